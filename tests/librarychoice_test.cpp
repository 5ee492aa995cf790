// Choosing a library in a small tree made by the test: the description, the cut of the entry
// name, the count file, and what every failure leaves behind.
#include "training/picturelibrary.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/glanceerror.h"
#include "jpeg/jpegdecoder.h"
#include "jpegwriter.h"

using namespace glancework;
using glancework::testing::makeJpeg;
using glancework::testing::makeSocket;
using glancework::testing::TempFolder;
using glancework::testing::writeFile;

namespace {

// Each test gets a fresh temporary tree and a fresh library, fills the tree with description files
// and count files, runs one or more choices through choose() and then checks three things: the
// returned message, the library's FileDir and NumberOfPix, and the lines handed to the callback.
// The library and the shown lines live as long as the test, so a later choice in the same test
// starts from what the earlier one left.
class LibraryChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        categories = root.path() + "/Categories";
        std::filesystem::create_directories(categories);
        library.setDefaults(root.path());
        shown.reset();
    }

    // Writes the count bytes as given, with no line end added, so callers control exactly how the
    // line ends. An existing folder is no error, which lets a loop call this again for the same
    // name with another count.
    void addLibrary(const std::string& folder, const std::string& count)
    {
        std::filesystem::create_directories(categories + "/" + folder);
        writeFile(categories + "/" + folder + "/Category.ini", count);
    }

    // Runs the choice and returns the failure's message, empty when it succeeded.
    std::string choose(const std::string& entry)
    {
        // Only GlanceError becomes a message; an exception of another type escapes and fails the
        // test. The shown lines are not cleared here, so a test that must know whether this very
        // call showed a description resets them first.
        try {
            library.choose(root.path(), entry, [this](std::vector<std::string> lines) { shown = std::move(lines); });
        } catch (const GlanceError& error) {
            return error.message();
        }
        return "";
    }

    TempFolder root;
    std::string categories;
    PictureLibrary library;
    // Without a value the callback never ran, which differs from a callback that was given no
    // lines.
    std::optional<std::vector<std::string>> shown;
};

TEST_F(LibraryChoice, ReadsDescriptionFolderAndCount)
{
    // The text mixes CR LF, a lone CR and a lone LF. Each ends one line, CR LF counts once, and
    // the final LF adds no empty fifth line.
    writeFile(categories + "/Animals-info.txt", "Animals\r\nspot the\rdifferences\nnow\n");
    addLibrary("Animals", "12\r\nignored second line\n");

    EXPECT_EQ(choose("Animals-info.txt"), "");
    EXPECT_EQ(shown, (std::vector<std::string>{"Animals", "spot the", "differences", "now"}));
    EXPECT_EQ(library.FileDir, categories + "/Animals");
    EXPECT_EQ(library.NumberOfPix, 12);
    library.seed(1);
    // Finding the prefix at position 0 is a starts-with check. The number drawn is left open; only
    // the folder in front of it matters.
    EXPECT_EQ(library.setPictureFile(library.drawNumber()).rfind(categories + "/Animals/", 0), 0u);
}

struct CutCase {
    const char* entry;
    const char* folder; // created with a count file of 7, relative to the working folder
    const char* expectedFileDir;
};

// The cut counts bytes and ignores what they are, so "-info.txt" goes only because it happens to
// be 9 bytes long. "Obst" with five two-byte letters has 14 bytes, and 14 - 9 leaves the 5 bytes
// "Obst" plus 0xC3.
TEST_F(LibraryChoice, CutsNineBytesOffTheWholePath)
{
    const CutCase cases[] = {
        // 16 ASCII characters: the folder of the first 7.
        {"Flowers-info.txt", "Categories/Flowers", "/Categories/Flowers"},
        // Exactly 9: the libraries folder itself, its count file looked up with "//".
        {"nine-char", "Categories", "/Categories/"},
        // A name ending in five two-byte letters loses 4.5 of them: the folder name ends in the
        // first byte of the fifth, and the file system gets exactly those bytes.
        {"Obst\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", "Categories/Obst\xC3", "/Categories/Obst\xC3"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.entry);
        writeFile(categories + "/" + c.entry, "about it");
        std::filesystem::create_directories(root.path() + "/" + c.folder);
        writeFile(root.path() + "/" + c.folder + "/Category.ini", "7");
        // A value other than 7 is put back before each choice, so a 7 left over from the previous
        // row can't pass for a fresh read.
        library.NumberOfPix = 300;
        EXPECT_EQ(choose(c.entry), "");
        EXPECT_EQ(library.FileDir, root.path() + c.expectedFileDir);
        EXPECT_EQ(library.NumberOfPix, 7);
    }
}

// A null pointer means the item is not created, while an empty countFile creates an empty file. A
// row with a countFile needs a folder too, because the count file's path is built from it.
struct FailureCase {
    const char* name;
    const char* entry;
    const char* descriptionFile; // written in Categories when set
    const char* folder;          // created in Categories when set
    const char* countFile;       // the count file's bytes, written when set
    std::string message;         // "%" stands for the working folder
    const char* expectedFileDir; // relative to the working folder
};

// The expected values fix the order of the steps: the description is opened while FileDir is still
// "/Categories/", then the name is cut and the count read. So a count failure leaves FileDir at
// the new folder and the description already shown, but NumberOfPix untouched. For "abc" the cut
// reaches into the parent: "/Categories/abc" has 15 characters, and 15 - 9 leaves "/Categ".
TEST_F(LibraryChoice, EveryFailureHasItsMessageAndKeepsTheEarlierSteps)
{
    // The byte-order mark and the 12 are separate literals because a hex escape takes every hex
    // digit that follows, so "\xBF12" would be read as one oversized escape.
    const FailureCase cases[] = {
        {"missing description", "Nope-info.txt", nullptr, "Nope", "5",
         "Unable to open file \"%/Categories/Nope-info.txt\"", "/Categories/"},
        {"folder without count file", "NoCount-info.txt", "NoCount-info.txt", "NoCount", nullptr,
         "File not found", "/Categories/NoCount"},
        {"no folder", "Missing-info.txt", "Missing-info.txt", nullptr, nullptr, "Invalid filename",
         "/Categories/Missing"},
        {"short name cuts into Categories", "abc", "abc", nullptr, nullptr, "Invalid filename", "/Categ"},
        {"blank after the number", "Trail-info.txt", "Trail-info.txt", "Trail", "12 \r\n",
         "\"12 \" is an invalid integer", "/Categories/Trail"},
        {"empty count file", "Empty-info.txt", "Empty-info.txt", "Empty", "", "\"\" is an invalid integer",
         "/Categories/Empty"},
        {"byte-order mark", "Bom-info.txt", "Bom-info.txt", "Bom", "\xEF\xBB\xBF" "12\r\n",
         "\"\xEF\xBB\xBF" "12\" is an invalid integer", "/Categories/Bom"},
        {"empty first line", "Blank-info.txt", "Blank-info.txt", "Blank", "\r\n12\r\n",
         "\"\" is an invalid integer", "/Categories/Blank"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.descriptionFile)
            writeFile(categories + "/" + c.descriptionFile, std::string("text of ") + c.name);
        if (c.folder)
            std::filesystem::create_directories(categories + "/" + c.folder);
        if (c.countFile)
            writeFile(categories + "/" + c.folder + "/Category.ini", std::string(c.countFile));
        library.NumberOfPix = 300;
        // Clears the previous row's lines, so a value afterwards proves that this choice showed
        // its description before failing.
        shown.reset();

        std::string expected = c.message;
        // Only the first "%" is replaced, which is enough because no message holds more than one.
        if (const auto at = expected.find('%'); at != std::string::npos)
            expected.replace(at, 1, root.path());
        EXPECT_EQ(choose(c.entry), expected);
        EXPECT_EQ(library.FileDir, root.path() + c.expectedFileDir);
        EXPECT_EQ(library.NumberOfPix, 300);
        if (c.descriptionFile)
            EXPECT_EQ(shown, std::vector<std::string>{std::string("text of ") + c.name});
        else
            EXPECT_FALSE(shown.has_value());
    }
}

// Leading blanks are accepted, "$" starts a hexadecimal number ($1F = 31) and "%" a binary one
// (%1010 = 10). The line may also end with the file, as "-7" does, and a negative count is stored
// as it stands.
TEST_F(LibraryChoice, CountLineEndsAtCrLfOrCtrlZ)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"  12\n", 12}, {"$1F\x1Arest", 31}, {"40\r", 40}, {"-7", -7}, {"%1010\n99", 10},
    };
    for (const auto& [count, value] : cases) {
        SCOPED_TRACE(count);
        writeFile(categories + "/Lines-info.txt", "x");
        addLibrary("Lines", count);
        EXPECT_EQ(choose("Lines-info.txt"), "");
        // No reset is needed between rows, since neighbouring values differ and a stale count
        // would show up.
        EXPECT_EQ(library.NumberOfPix, value);
    }
}

struct OddFileCase {
    const char* name;
    std::function<void(const std::string& categories)> make; // the tree for "Odd-info.txt"
    std::string message;                                     // "%" stands for Categories
};

// Whatever stands in place of the description gives the same open error with its path. For the
// count file the message depends on the obstacle: a folder, pipe or socket is denied, a dangling
// link counts as a missing file, and a folder that can't be resolved makes the name invalid.
TEST_F(LibraryChoice, FilesThatAreNotPlainFilesFailWithTheirMessage)
{
    // Supplies a good description and folder, so that the choice gets as far as the count file.
    // Rows that break the description itself leave it out.
    const auto withDescription = [](const std::string& categories) {
        writeFile(categories + "/Odd-info.txt", "x");
        std::filesystem::create_directories(categories + "/Odd");
    };
    // Nothing ever writes to the pipes. A plain blocking open for reading would wait forever for a
    // writer, so these rows also check that the choice returns at all.
    const OddFileCase cases[] = {
        {"description is a folder", [](const std::string& c) { std::filesystem::create_directories(c + "/Odd-info.txt"); },
         "Unable to open file \"%/Odd-info.txt\""},
        {"description is a pipe", [](const std::string& c) { ::mkfifo((c + "/Odd-info.txt").c_str(), 0644); },
         "Unable to open file \"%/Odd-info.txt\""},
        {"description links to itself",
         [](const std::string& c) { std::filesystem::create_symlink(c + "/Odd-info.txt", c + "/Odd-info.txt"); },
         "Unable to open file \"%/Odd-info.txt\""},
        {"count file is a folder",
         [&](const std::string& c) {
             withDescription(c);
             std::filesystem::create_directories(c + "/Odd/Category.ini");
         },
         "Access denied"},
        {"count file is a pipe",
         [&](const std::string& c) {
             withDescription(c);
             ::mkfifo((c + "/Odd/Category.ini").c_str(), 0644);
         },
         "Access denied"},
        {"description is a socket", [](const std::string& c) { makeSocket(c + "/Odd-info.txt"); },
         "Unable to open file \"%/Odd-info.txt\""},
        {"count file is a socket",
         [&](const std::string& c) {
             withDescription(c);
             makeSocket(c + "/Odd/Category.ini");
         },
         "Access denied"},
        {"count file has vanished, its link stays",
         [&](const std::string& c) {
             withDescription(c);
             std::filesystem::create_symlink(c + "/Odd/gone.ini", c + "/Odd/Category.ini");
         },
         "File not found"},
        {"library folder links to itself",
         [](const std::string& c) {
             writeFile(c + "/Odd-info.txt", "x");
             // The link is its own target, so resolving any path through it ends in a loop error,
             // and the result is the same message as for a folder that doesn't exist.
             std::filesystem::create_symlink(c + "/Odd", c + "/Odd");
         },
         "Invalid filename"},
    };
    for (const OddFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row builds the same names with different kinds of files, so the tree must be
        // emptied first. Removal deletes symbolic links without following them, so the self-links
        // do no harm here.
        std::filesystem::remove_all(categories);
        std::filesystem::create_directories(categories);
        c.make(categories);
        library.NumberOfPix = 300;

        std::string expected = c.message;
        if (const auto at = expected.find('%'); at != std::string::npos)
            expected.replace(at, 1, categories);
        EXPECT_EQ(choose("Odd-info.txt"), expected);
        EXPECT_EQ(library.NumberOfPix, 300);
    }
}

TEST_F(LibraryChoice, UnreadableFilesAreReportedLikeMissingOnes)
{
    // Permission bits don't stop root from reading, so both expected failures would not occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeFile(categories + "/Locked-info.txt", "x");
    addLibrary("Locked", "5");
    std::filesystem::permissions(categories + "/Locked/Category.ini", std::filesystem::perms::none);
    EXPECT_EQ(choose("Locked-info.txt"), "Access denied");

    // The count file is still locked at this point, so getting the description's message shows
    // that the description is opened first.
    std::filesystem::permissions(categories + "/Locked-info.txt", std::filesystem::perms::none);
    EXPECT_EQ(choose("Locked-info.txt"), "Unable to open file \"" + categories + "/Locked-info.txt\"");
}

TEST_F(LibraryChoice, ACountLineOfAMillionCharactersIsQuotedByItsStart)
{
    writeFile(categories + "/Long-info.txt", "x");
    addLibrary("Long", std::string(1'000'000, '7') + "\n");
    // The reader stops one character past the limit instead of loading the whole line. The message
    // then quotes kMaxCountLine characters and puts an ellipsis in place of the rest.
    EXPECT_EQ(readFirstLine(categories + "/Long/Category.ini"), std::string(kMaxCountLine + 1, '7'));
    EXPECT_EQ(choose("Long-info.txt"), "\"" + std::string(kMaxCountLine, '7') + "\u2026\" is an invalid integer");
    // 300 is what the library holds after SetUp, as this test never assigns a count.
    EXPECT_EQ(library.NumberOfPix, 300);
}

// Lines of "line 00000" and so on, 11 bytes each with the LF.
std::string numberedLines(std::size_t count)
{
    std::string text;
    // The buffer takes the 11 bytes and the terminator with room to spare. Lines keep their 11
    // bytes only up to number 99999, which the caller's count stays below.
    char line[16];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "line %05zu\n", i);
        text += line;
    }
    return text;
}

// A cut falls after the last whole line that fits, or, when there is no line break, before the
// character that would be split; an ellipsis follows. With a limit of 1,048,576 bytes, 95,325
// lines take 1,048,575, so the next line has just one byte inside the limit and is dropped whole.
TEST_F(LibraryChoice, ADescriptionTooLongToShowIsCutAfterItsFirstMebibyte)
{
    constexpr std::size_t kFittingLines = kMaxDescriptionBytes / 11;
    // One line more than fits, so that the limit falls inside text and not in the zero bytes
    // behind it.
    const std::string lines = numberedLines(kFittingLines + 1);
    const std::string umlaut = "\xC3\xA4";
    struct Case {
        const char* name;
        std::string start;    // the file's first bytes
        std::size_t size;     // the file's size: past the start it is sparse, all zero bytes
        std::string expected; // what readDescription gives
    };
    const Case cases[] = {
        {"exactly the limit", std::string(kMaxDescriptionBytes, 'a'), kMaxDescriptionBytes,
         std::string(kMaxDescriptionBytes, 'a')},
        {"several hundred megabytes of lines", lines, 300'000'000,
         lines.substr(0, kFittingLines * 11) + "\u2026"},
        {"one long line cut before a letter that would be split",
         std::string(kMaxDescriptionBytes - 1, 'a') + umlaut, kMaxDescriptionBytes + 1,
         std::string(kMaxDescriptionBytes - 1, 'a') + "\u2026"},
        {"one long line cut before a 4-byte character that would be split",
         std::string(kMaxDescriptionBytes - 3, 'a') + "\U0001F600", kMaxDescriptionBytes + 1,
         std::string(kMaxDescriptionBytes - 3, 'a') + "\u2026"},
    };
    const std::string path = categories + "/Big-info.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.start);
        // Growing the file this way fills it with zero bytes without writing them, so a 300 MB
        // file costs little time or, where the file system supports sparse files, space.
        std::filesystem::resize_file(path, c.size);
        const std::string text = readDescription(path);
        // Not EXPECT_EQ: a failure would print a mebibyte.
        EXPECT_TRUE(text == c.expected) << text.size() << " bytes, ending in " << text.substr(text.size() - 20);
    }

    writeFile(path, lines);
    std::filesystem::resize_file(path, 300'000'000);
    addLibrary("Big", "3");
    EXPECT_EQ(choose("Big-info.txt"), "");
    ASSERT_TRUE(shown.has_value());
    // All fitting lines plus the ellipsis, which follows a line feed and therefore becomes a line
    // of its own.
    EXPECT_EQ(shown->size(), kFittingLines + 1);
    EXPECT_EQ(shown->back(), "\u2026");
}

// Names must pass through as raw bytes: two folders are not valid UTF-8 and two hold a line break,
// yet the cut and the file lookups must still hit them exactly.
TEST_F(LibraryChoice, NamesThatAreNotUtf8OrHoldALineBreakWork)
{
    const char* const folders[] = {"Bad\xFF\xFE", "Two\nlines", "Cut\rhere", "\xC3("};
    for (const char* folder : folders) {
        // Printing through googletest escapes the odd bytes and line breaks, which keeps the trace
        // readable.
        SCOPED_TRACE(::testing::PrintToString(std::string(folder)));
        const std::string entry = std::string(folder) + "-info.txt";
        writeFile(categories + "/" + entry, "about it");
        addLibrary(folder, "1");
        // The only picture is number 1, matching the count of 1, so the draw has to give 1 for the
        // load below to succeed.
        writeFile(categories + "/" + folder + "/1.jpg", makeJpeg({}));

        EXPECT_EQ(choose(entry), "");
        EXPECT_EQ(library.FileDir, categories + "/" + folder);
        EXPECT_EQ(library.NumberOfPix, 1);
        // Decoding the picture proves that the built path opens the real file, which comparing
        // strings alone would not.
        EXPECT_EQ(loadJpegFile(library.setPictureFile(library.drawNumber()), DecodeBox{480, 360}).width, 64);
    }
}

TEST_F(LibraryChoice, ChoosingAgainAfterAFailureWorks)
{
    writeFile(categories + "/Birds-info.txt", "birds");
    std::filesystem::create_directories(categories + "/Birds");
    EXPECT_EQ(choose("Birds-info.txt"), "File not found");
    // The failed choice has already moved FileDir to the new folder. The second choice uses the
    // same library object without any reset and must not be disturbed by that.
    EXPECT_EQ(library.FileDir, categories + "/Birds");

    writeFile(categories + "/Birds/Category.ini", "40\n");
    EXPECT_EQ(choose("Birds-info.txt"), "");
    EXPECT_EQ(library.NumberOfPix, 40);
}

} // namespace
