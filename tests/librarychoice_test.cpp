// Choosing a library in a small tree made by the test: the description, the cut of the entry
// name, the count file, and what every failure leaves behind.
#include "picturelibrary.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "glanceerror.h"
#include "jpegwriter.h"

using namespace glancework;
using glancework::testing::TempFolder;
using glancework::testing::writeFile;

namespace {

class LibraryChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        categories = root.path() + "/Categories";
        std::filesystem::create_directories(categories);
        library.setDefaults(root.path());
        shown.reset();
    }

    void addLibrary(const std::string& folder, const std::string& count)
    {
        std::filesystem::create_directories(categories + "/" + folder);
        writeFile(categories + "/" + folder + "/Category.ini", count);
    }

    // Runs the choice and returns the failure's message, empty when it succeeded.
    std::string choose(const std::string& entry)
    {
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
    std::optional<std::vector<std::string>> shown;
};

TEST_F(LibraryChoice, ReadsDescriptionFolderAndCount)
{
    writeFile(categories + "/Animals-info.txt", "Animals\r\nspot the\rdifferences\nnow\n");
    addLibrary("Animals", "12\r\nignored second line\n");

    EXPECT_EQ(choose("Animals-info.txt"), "");
    EXPECT_EQ(shown, (std::vector<std::string>{"Animals", "spot the", "differences", "now"}));
    EXPECT_EQ(library.FileDir, categories + "/Animals");
    EXPECT_EQ(library.NumberOfPix, 12);
    library.seed(1);
    EXPECT_EQ(library.setPictureFile(library.drawNumber()).rfind(categories + "/Animals/", 0), 0u);
}

struct CutCase {
    const char* entry;
    const char* folder; // created with a count file of 7, relative to the working folder
    const char* expectedFileDir;
};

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
        library.NumberOfPix = 300;
        EXPECT_EQ(choose(c.entry), "");
        EXPECT_EQ(library.FileDir, root.path() + c.expectedFileDir);
        EXPECT_EQ(library.NumberOfPix, 7);
    }
}

struct FailureCase {
    const char* name;
    const char* entry;
    const char* descriptionFile; // written in Categories when set
    const char* folder;          // created in Categories when set
    const char* countFile;       // the count file's bytes, written when set
    std::string message;         // "%" stands for the working folder
    const char* expectedFileDir; // relative to the working folder
};

TEST_F(LibraryChoice, EveryFailureHasItsMessageAndKeepsTheEarlierSteps)
{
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
        shown.reset();

        std::string expected = c.message;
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
        EXPECT_EQ(library.NumberOfPix, value);
    }
}

TEST_F(LibraryChoice, CountFileThatIsAFolderIsAccessDenied)
{
    writeFile(categories + "/Odd-info.txt", "x");
    std::filesystem::create_directories(categories + "/Odd/Category.ini");
    EXPECT_EQ(choose("Odd-info.txt"), "Access denied");
    EXPECT_EQ(library.FileDir, categories + "/Odd");
}

TEST_F(LibraryChoice, UnreadableCountFileIsAccessDenied)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeFile(categories + "/Locked-info.txt", "x");
    addLibrary("Locked", "5");
    std::filesystem::permissions(categories + "/Locked/Category.ini", std::filesystem::perms::none);
    EXPECT_EQ(choose("Locked-info.txt"), "Access denied");
}

TEST_F(LibraryChoice, ChoosingAgainAfterAFailureWorks)
{
    writeFile(categories + "/Birds-info.txt", "birds");
    std::filesystem::create_directories(categories + "/Birds");
    EXPECT_EQ(choose("Birds-info.txt"), "File not found");
    EXPECT_EQ(library.FileDir, categories + "/Birds");

    writeFile(categories + "/Birds/Category.ini", "40\n");
    EXPECT_EQ(choose("Birds-info.txt"), "");
    EXPECT_EQ(library.NumberOfPix, 40);
}

} // namespace
