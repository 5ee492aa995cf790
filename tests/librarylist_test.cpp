// The library list in the window: it reports only a changed entry, entry names reach the handler
// as their bytes, and a library made or removed while the window is open shows at once.
#include "window/libraries/librarylist.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "base/paths.h"
#include "windowrig.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

using Window = WindowRig;

// A chosen entry shows itself in two ways here: the library's FileDir follows it, and a missing
// folder behind it adds one message to failures. Since the entries chosen here have no folder, the
// length of failures counts how often a choice was reported.
TEST_F(Window, TheLibraryListReportsOnlyAChangedEntry)
{
    writeFile(folder.path() + "/Categories/Broken-info.txt", std::string("No folder behind this one."));
    // A folder and a dot name lie among the description files. Neither may appear in entries().
    std::filesystem::create_directories(folder.path() + "/Categories/a-folder");
    writeFile(folder.path() + "/Categories/.hidden", std::string("x"));
    writeFile(folder.path() + "/Categories/zebra-info.txt", std::string("z"));
    writeFile(folder.path() + "/Categories/Apple-info.txt", std::string("a"));
    // Compared by bytes, 'M' (0x4D) comes before 'l' (0x6C) and Mango would stand above link, so
    // this pair tells the two orders apart.
    writeFile(folder.path() + "/Categories/Mango-info.txt", std::string("m")); // after "link" only ignoring case
    // The target is relative, so it resolves inside Categories. A link to a description file is
    // listed like a file.
    std::filesystem::create_symlink("Apple-info.txt", folder.path() + "/Categories/link-info.txt");
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    EXPECT_EQ(window->FileListBox1->entries(),
              (std::vector<std::string>{"01-Random-info.txt", "Apple-info.txt", "Broken-info.txt", "link-info.txt",
                                        "Mango-info.txt", "zebra-info.txt"}));
    EXPECT_TRUE(window->FileListBox1->selectedItems().isEmpty());

    clickEntry(*window, "Broken-info.txt");
    // ASSERT, because failures[0] is read next and must exist.
    ASSERT_EQ(failures.size(), 1u) << "the folder behind it is missing";
    EXPECT_EQ(failures[0], "Invalid filename");
    EXPECT_EQ(window->InstructionsMemo->toPlainText(), "No folder behind this one.");

    // A second click and the Space key both choose the current row again, so the count has to stay
    // at 1.
    clickEntry(*window, "Broken-info.txt");
    QTest::keyClick(window->FileListBox1, Qt::Key_Space);
    EXPECT_EQ(failures.size(), 1u) << "the entry reported last is not reported again";

    // The arrow key moves the choice without the mouse. FileDir is the entry's path without
    // "-info.txt", and it is set even though the folder is missing.
    QTest::keyClick(window->FileListBox1, Qt::Key_Up); // to Apple-info.txt, whose folder is missing too
    EXPECT_EQ(window->training().library().FileDir, folder.path() + "/Categories/Apple");
    EXPECT_EQ(failures.size(), 2u);
    // Only the last reported entry is remembered. Apple came in between, so Broken counts as
    // changed again and failures goes from 2 to 3.
    clickEntry(*window, "Broken-info.txt");
    EXPECT_EQ(failures.size(), 3u) << "another entry and back repeats the attempt";
}

TEST_F(Window, EntryNamesReachTheHandlerAsTheirBytes)
{
    // The '-' ends the hex escape, so exactly one byte, 0xE9, follows "caf". Decoding the name as
    // UTF-8 and encoding it again would lose that byte.
    const std::string latin1 = "caf\xE9-info.txt"; // not UTF-8
    const std::string newline = "two\nlines-info.txt";
    writeFile(folder.path() + "/Categories/" + latin1, std::string("Latin-1 name."));
    writeFile(folder.path() + "/Categories/" + newline, std::string("Newline name."));
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto entries = window->FileListBox1->entries();
    ASSERT_NE(std::find(entries.begin(), entries.end(), latin1), entries.end());
    ASSERT_NE(std::find(entries.begin(), entries.end(), newline), entries.end());

    for (const std::string& entry : {latin1, newline}) {
        clickEntry(*window, entry);
        // 9 is the length of "-info.txt": the 13 bytes of the first name leave the 4 of "caf\xE9".
        EXPECT_EQ(window->training().library().FileDir,
                  folder.path() + "/Categories/" + entry.substr(0, entry.size() - 9));
    }
    EXPECT_EQ(window->InstructionsMemo->toPlainText(), "Newline name.");
    // Looked up by its first letters, as the row's text differs from the file name where the
    // newline was.
    const auto listed = window->FileListBox1->findItems("two", Qt::MatchStartsWith);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_FALSE(listed.front()->text().contains('\n')) << "a row stays one line";
}

// The library tool, in a process of its own, makes a library while the window is open: it is
// listed without a restart, the chosen entry stays chosen, and nothing counts as a new choice.
TEST_F(Window, ALibraryMadeOrRemovedWhileTheWindowIsOpenShowsAndTheChosenEntryStays)
{
    const std::string categories = folder.path() + "/Categories";
    writeFile(categories + "/05-Flowers-info.txt", std::string("Flowers."));
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    clickEntry(*window, "05-Flowers-info.txt");
    // Set up after the first click, so that choice is not counted and the count starts at 0.
    const QSignalSpy reports(window->FileListBox1, &LibraryList::fileChanged);
    // Reads the entries anew on each call, so it can serve as a condition to wait on.
    const auto listed = [&window](const std::string& entry) {
        const auto entries = window->FileListBox1->entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    };
    // Gives an empty string when no row or more than one is selected, so either case fails the
    // comparisons below.
    const auto chosen = [&window] {
        const auto selected = window->FileListBox1->selectedItems();
        return selected.size() == 1 ? selected.front()->text().toStdString() : std::string();
    };

    // As the tool makes one: its folder under a hidden name, renamed, then its description.
    ASSERT_EQ(makeFolder(categories + "/.07-Holiday.new-42"), 0);
    ASSERT_EQ(renamePath(categories + "/.07-Holiday.new-42", categories + "/07-Holiday"), 0);
    writeFile(categories + "/07-Holiday-info.txt", std::string("Our holiday."));
    // qWaitFor runs the event loop while it polls and returns as soon as the entry shows. The
    // minute is only the upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed("07-Holiday-info.txt"); }, 60000)) << "not listed";
    EXPECT_EQ(window->FileListBox1->entries(),
              (std::vector<std::string>{"01-Random-info.txt", "05-Flowers-info.txt", "07-Holiday-info.txt"}));
    EXPECT_EQ(chosen(), "05-Flowers-info.txt");
    clickEntry(*window, "05-Flowers-info.txt");
    EXPECT_EQ(reports.count(), 0) << "the entry reported last is not reported again";

    // Only the description goes, and its folder is not touched: the description file alone decides
    // whether a library is listed.
    ASSERT_EQ(removeFile(categories + "/01-Random-info.txt"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed("01-Random-info.txt"); }, 60000)) << "still listed";
    EXPECT_EQ(chosen(), "05-Flowers-info.txt");
    EXPECT_EQ(reports.count(), 0) << "choosing stays the user's";
    clickEntry(*window, "07-Holiday-info.txt");
    // A real change is counted, which shows that the zeros above came from a working spy.
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(window->training().library().FileDir, categories + "/07-Holiday");
}

} // namespace
