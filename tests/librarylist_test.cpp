// The library list in the window: it reports only a changed entry, and entry names reach the
// handler as their bytes.
#include "window/libraries/librarylist.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <QTextEdit>

#include "windowrig.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

using Window = WindowRig;

TEST_F(Window, TheLibraryListReportsOnlyAChangedEntry)
{
    writeFile(folder.path() + "/Categories/Broken-info.txt", std::string("No folder behind this one."));
    std::filesystem::create_directories(folder.path() + "/Categories/a-folder");
    writeFile(folder.path() + "/Categories/.hidden", std::string("x"));
    writeFile(folder.path() + "/Categories/zebra-info.txt", std::string("z"));
    writeFile(folder.path() + "/Categories/Apple-info.txt", std::string("a"));
    writeFile(folder.path() + "/Categories/Mango-info.txt", std::string("m")); // after "link" only ignoring case
    std::filesystem::create_symlink("Apple-info.txt", folder.path() + "/Categories/link-info.txt");
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    EXPECT_EQ(window->FileListBox1->entries(),
              (std::vector<std::string>{"01-Random-info.txt", "Apple-info.txt", "Broken-info.txt", "link-info.txt",
                                        "Mango-info.txt", "zebra-info.txt"}));
    EXPECT_TRUE(window->FileListBox1->selectedItems().isEmpty());

    clickEntry(*window, "Broken-info.txt");
    ASSERT_EQ(failures.size(), 1u) << "the folder behind it is missing";
    EXPECT_EQ(failures[0], "Invalid filename");
    EXPECT_EQ(window->InstructionsMemo->toPlainText(), "No folder behind this one.");

    clickEntry(*window, "Broken-info.txt");
    QTest::keyClick(window->FileListBox1, Qt::Key_Space);
    EXPECT_EQ(failures.size(), 1u) << "the entry reported last is not reported again";

    QTest::keyClick(window->FileListBox1, Qt::Key_Up); // to Apple-info.txt, whose folder is missing too
    EXPECT_EQ(window->training().library().FileDir, folder.path() + "/Categories/Apple");
    EXPECT_EQ(failures.size(), 2u);
    clickEntry(*window, "Broken-info.txt");
    EXPECT_EQ(failures.size(), 3u) << "another entry and back repeats the attempt";
}

TEST_F(Window, EntryNamesReachTheHandlerAsTheirBytes)
{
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
        EXPECT_EQ(window->training().library().FileDir,
                  folder.path() + "/Categories/" + entry.substr(0, entry.size() - 9));
    }
    EXPECT_EQ(window->InstructionsMemo->toPlainText(), "Newline name.");
    const auto listed = window->FileListBox1->findItems("two", Qt::MatchStartsWith);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_FALSE(listed.front()->text().contains('\n')) << "a row stays one line";
}

} // namespace
