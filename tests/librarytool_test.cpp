// glancework-library run as users run it: a library made from a few photos must be one the
// program chooses, draws from and decodes; its refusals must leave the libraries as they were.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "jpeg/jpegdecoder.h"
#include "jpeg/picture.h"
#include "jpegwriter.h"
#include "librarymaking/librarywriter.h"
#include "training/picturelibrary.h"

using namespace glancework;
using namespace glancework::testing;
namespace fs = std::filesystem;

namespace {

// An exitCode of -1 means there was no ordinary exit status to read: popen failed, or the command
// did not end by exiting.
struct ToolRun {
    int exitCode;
    std::string output; // stdout and stderr together
};

// Makes one shell word of any text. Within single quotes the shell takes each character as it
// stands, except the quote itself, which has to close the word, stand escaped and open it again:
// it's becomes 'it'\''s'.
std::string quoted(const std::string& arg)
{
    std::string result = "'";
    for (char c : arg)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// environment: assignments put before the command, such as XDG_DATA_HOME=/tmp/x.
ToolRun runTool(const std::vector<std::string>& args, const std::string& environment = "")
{
    // The environment goes in unquoted, or the shell would take the assignment for the command's
    // name. A caller has to quote the value itself, as the XDG_DATA_HOME test does.
    std::string command = environment + " " + quoted(GLANCEWORK_LIBRARY_TOOL);
    for (const std::string& arg : args)
        command += " " + quoted(arg);
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, "popen failed"};
    std::string output;
    std::array<char, 4096> buffer;
    // Reads until fread gives 0, so all output is taken before pclose waits and the tool cannot
    // stall on a full pipe. Appending by length keeps zero bytes too.
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), got);
    // pclose waits for the command and returns its wait status. WEXITSTATUS has a meaning only
    // when WIFEXITED is true.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// The mean of one channel (16 red, 8 green, 0 blue) over a square of a decoded picture.
double meanChannel(const Picture& picture, int left, int top, int side, int shift)
{
    double sum = 0;
    // Pixels lie row after row, so (x, y) is at y * width + x. There is no bounds check: the
    // caller keeps the square inside the picture.
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x)
            sum += (picture.pixels[static_cast<std::size_t>(y) * picture.width + x] >> shift) & 0xFF;
    return sum / (side * side);
}

// With cutOut the colour fills only an ellipse over the middle three quarters, and the rest stays
// transparent. For 200 x 180 that is an ellipse of 150 x 135 starting at (25, 22).
void writePng(const std::string& path, int width, int height, QColor colour, bool cutOut)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(cutOut ? Qt::transparent : colour);
    if (cutOut) {
        // The painter ends with this block, so it has let go of the image before the image is
        // saved.
        QPainter painter(&image);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(width / 8, height / 8, width * 3 / 4, height * 3 / 4));
    }
    // A failed ASSERT in a helper returns from the helper only. The test is marked as failed but
    // runs on.
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}

// GoogleTest makes a new object of this class for each test, so each one works in its own root and
// no library carries over to the next.
class LibraryTool : public ::testing::Test {
protected:
    // Both folders lie under root and exist before the test body runs. Tests hand the tool full
    // paths below categories, which keeps its output inside the temporary folder.
    void SetUp() override
    {
        photos = root.path() + "/photos";
        categories = root.path() + "/Categories";
        fs::create_directories(photos);
        fs::create_directories(categories);
    }

    // Every file in Categories whose name starts with a dot: the tool's staging left behind.
    std::vector<std::string> hiddenLeftovers() const
    {
        std::vector<std::string> names;
        // Only the top level is searched, which is where the staging names lie. A directory
        // entry's name has at least one character, so front() has something to read.
        for (const auto& entry : fs::directory_iterator(categories))
            if (entry.path().filename().string().front() == '.')
                names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder root;
    std::string photos;
    std::string categories;
};

// Pictures are numbered in the order of the file names: a to d become 1.jpg to 4.jpg, and the text
// file takes no number. The checks go through PictureLibrary and loadJpegFile rather than only
// looking for files, so the result has to work for the program itself.
TEST_F(LibraryTool, MakesALibraryTheProgramChoosesDrawsFromAndDecodes)
{
    // The four sources differ in format and shape: wide, portrait, turned and smaller than the
    // frame. Each has to come out at 640 x 480.
    writePng(photos + "/a-wide.png", 1200, 500, QColor(200, 40, 40), false);
    writeFile(photos + "/b-portrait.jpg", makeJpeg({.width = 300, .height = 400}));
    // Stored on its side, 480 x 640, green growing downwards; orientation 6 turns it a quarter
    // clockwise, so shown upright the green grows from right to left.
    writeFile(photos + "/c-turned.jpg", withSegment(makeJpeg({.width = 480, .height = 640}), exifSegment(6, false)));
    // The pixels of this image are never set, as only its size and format matter here.
    ASSERT_TRUE(QImage(QSize(90, 70), QImage::Format_RGB32).save(QString::fromStdString(photos + "/d-tiny.bmp"), "BMP"));
    writeFile(photos + "/e-notes.txt", std::string("not a picture\n"));

    // The line break sits inside the quoted argument and reaches the tool as it is, so the
    // description comes back as two lines.
    const ToolRun run = runTool({"make", photos, categories + "/07-Holiday", "--description", "Our trip\nLook at the boats"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("skipping \"" + photos + "/e-notes.txt\""), std::string::npos) << run.output;

    PictureLibrary library;
    library.setDefaults(root.path());
    std::vector<std::string> description;
    // choose() hands the lines to the callback, which copies them out for the check after it.
    library.choose(root.path(), "07-Holiday-info.txt", [&](std::vector<std::string> lines) { description = lines; });
    EXPECT_EQ(description, (std::vector<std::string>{"Our trip", "Look at the boats"}));
    // Five files went in and one was skipped. ASSERT, as the loops below depend on the count.
    ASSERT_EQ(library.NumberOfPix, 4);
    // Put together piece by piece because a plain "Exif\0\0" literal would end at its first zero
    // byte when made into a string.
    const std::string exif = std::string("Exif") + '\0' + '\0';
    for (int number = 1; number <= library.NumberOfPix; ++number) {
        // setPictureFile() also leaves the path in PictureFile, and the raw bytes are read from
        // there below.
        const Picture picture = loadJpegFile(library.setPictureFile(number), {});
        EXPECT_EQ(picture.width, 640) << number;
        EXPECT_EQ(picture.height, 480) << number;
        const auto bytes = readBytes(library.PictureFile);
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), exif.begin(), exif.end()), bytes.end())
            << number << ".jpg carries an EXIF block: the program would turn it again";
    }
    // The seed makes the draws repeatable. Each drawn number must lead to a picture that decodes
    // at full width.
    library.seed(5);
    for (int draw = 0; draw < 20; ++draw)
        EXPECT_EQ(loadJpegFile(library.setPictureFile(library.drawNumber()), {}).width, 640);

    // c-turned.jpg is third by name. The two squares of 40 lie at mid height near the left and
    // right edges (x from 20 and from 580), and shift 8 picks green. A margin of 80 is far more
    // than JPEG loss gives, so it shows the direction of the turn.
    const Picture turned = loadJpegFile(categories + "/07-Holiday/3.jpg", {});
    EXPECT_GT(meanChannel(turned, 20, 220, 40, 8), meanChannel(turned, 580, 220, 40, 8) + 80)
        << "the EXIF orientation was not applied";
    EXPECT_EQ(hiddenLeftovers(), std::vector<std::string>{});
}

// A name without a slash is taken as a library below XDG_DATA_HOME. The data folder does not exist
// yet, so the tool has to create the whole path down to Categories.
TEST_F(LibraryTool, ABareNameMakesTheLibraryAmongTheUsersOwnAndSaysWhere)
{
    writeFile(photos + "/only.jpg", makeJpeg({.width = 800, .height = 600}));
    const std::string data = root.path() + "/data";
    const ToolRun run = runTool({"make", photos, "07-Holiday", "--description", "new"}, "XDG_DATA_HOME=" + quoted(data));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string library = data + "/glancework/Categories/07-Holiday";
    EXPECT_NE(run.output.find("Made \"" + library + "\""), std::string::npos) << run.output;
    // The first line of Category.ini is the number of pictures.
    EXPECT_EQ(readFirstLine(library + "/Category.ini"), "1");
    EXPECT_EQ(readDescription(library + "-info.txt"), "new\n");
    EXPECT_FALSE(fs::exists(categories + "/07-Holiday"));
}

// Baseline and progressive JPEGs store their data in a different order, so both have to be
// recognised as cut. Each pass uses its own library name, since a second making under the same
// name would be refused.
TEST_F(LibraryTool, SkipsADamagedPhotoAndNamesIt)
{
    // Cut off midway, as a copy that stopped: it would decode with its lower part grey.
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        auto cut = makeJpeg({.width = 640, .height = 480, .progressive = progressive});
        // The first half still opens like a whole JPEG, so a look at the first bytes would not
        // find the damage.
        cut.resize(cut.size() / 2);
        writeFile(photos + "/a-cut-off.jpg", cut);
        writeFile(photos + "/b-whole.jpg", makeJpeg({.width = 640, .height = 480}));
        const std::string library = categories + (progressive ? "/08-Progressive" : "/07-Baseline");
        const ToolRun run = runTool({"make", photos, library, "--description", "new"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("warning: skipping \"" + photos + "/a-cut-off.jpg\": damaged or cut short"),
                  std::string::npos)
            << run.output;
        // The count is 1, so the damaged photo took no number.
        EXPECT_EQ(readFirstLine(library + "/Category.ini"), "1");
    }
}

// The two libraries come from separate runs of the tool, so what they have in common can only come
// from the arguments and the source files, not from state kept in one process.
TEST_F(LibraryTool, ScenesComeOutTheSameForTheSameSeedWithBothCards)
{
    const std::string objects = root.path() + "/objects";
    const std::string backgrounds = root.path() + "/backgrounds";
    fs::create_directories(objects + "/fruit");
    fs::create_directories(objects + "/balls");
    fs::create_directories(backgrounds);
    writePng(objects + "/fruit/apple.png", 200, 180, QColor(220, 30, 30), true);
    writePng(objects + "/fruit/lemon.png", 160, 120, QColor(240, 220, 40), true);
    writePng(objects + "/balls/ball.png", 150, 150, QColor(30, 60, 220), true);
    // The only background is 16:9, while the scenes have to come out at 4:3.
    writeFile(backgrounds + "/meadow.jpg", makeJpeg({.width = 1600, .height = 900}));

    for (const char* name : {"01-Random", "02-Again"}) {
        const ToolRun run = runTool({"scenes", objects, backgrounds, categories + "/" + name, "--count", "6", "--seed",
                                     "7", "--objects", "2-3", "--cards", "--description", "Scenes"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    PictureLibrary library;
    library.choose(root.path(), "01-Random-info.txt", [](std::vector<std::string>) {});
    // --cards adds 0.jpg and 00.jpg to the folder. They are not counted, so the number stays at
    // the 6 asked for.
    ASSERT_EQ(library.NumberOfPix, 6);
    // The loop variable is a std::string rather than a char pointer, which lets the paths be
    // joined with +.
    for (const std::string name : {"1", "2", "3", "4", "5", "6", "0", "00"}) {
        const Picture picture = loadJpegFile(categories + "/01-Random/" + name + ".jpg", {});
        EXPECT_EQ(picture.width, 640) << name;
        EXPECT_EQ(picture.height, 480) << name;
        // Compares the files byte for byte, so the encoding has to repeat as well as the picture.
        EXPECT_EQ(readBytes(categories + "/01-Random/" + name + ".jpg"), readBytes(categories + "/02-Again/" + name + ".jpg"))
            << name << ".jpg differs for the same seed";
    }
}

// Large is 1920 x 1440, three times 640 x 480 each way and so nine times the area. The 800 x 450
// photo is smaller than that and has to be enlarged; the cards follow the size as well.
TEST_F(LibraryTool, ALargeLibraryHasPicturesAndCardsOfNineTimesTheArea)
{
    writeFile(photos + "/a-photo.jpg", makeJpeg({.width = 2400, .height = 1800}));
    writeFile(photos + "/b-small.jpg", makeJpeg({.width = 800, .height = 450}));
    const ToolRun run = runTool({"make", photos, categories + "/07-Large", "--size", "large", "--cards",
                                 "--description", "Detail"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string name : {"1", "2", "0", "00"}) {
        const Picture picture = loadJpegFile(categories + "/07-Large/" + name + ".jpg", {});
        EXPECT_EQ(picture.width, 1920) << name;
        EXPECT_EQ(picture.height, 1440) << name;
    }

    // A command line that makes no sense ends with exit code 2, while a refusal over the folders
    // ends with 1, as in RefusesAndLeavesEverythingAsItWas. Each pair holds the arguments and the
    // words expected in the output.
    const std::pair<std::vector<std::string>, const char*> misuses[] = {
        {{"make", photos, categories + "/08-Huge", "--size", "huge", "--description", "x"},
         "--size is standard or large, not \"huge\""},
        {{"scenes", photos, photos, categories + "/08-Huge", "--size", "large", "--description", "x"},
         "--size does not go with this mode"},
    };
    for (const auto& [args, message] : misuses) {
        const ToolRun refused = runTool(args);
        EXPECT_EQ(refused.exitCode, 2) << refused.output;
        EXPECT_NE(refused.output.find(message), std::string::npos) << refused.output;
        // Arguments are refused before anything is written, so the library's folder must not
        // exist.
        EXPECT_FALSE(fs::exists(categories + "/08-Huge"));
    }
}

struct RefusalCase {
    const char* name;
    const char* photos; // relative to the test's folder; "photos" holds only a text file
    bool libraryExists;
    // Only a part of the output. Two of the messages stop at the opening quote because the path
    // after it differs from run to run.
    const char* message;
};

// The existing library is tried with a folder that has no pictures either. The message about the
// library is expected, so that check comes before the one for pictures.
TEST_F(LibraryTool, RefusesAndLeavesEverythingAsItWas)
{
    const RefusalCase cases[] = {
        {"missing folder", "missing", false, "no folder \""},
        {"folder without pictures", "photos", false, "no pictures in \""},
        {"existing library", "photos", true, "already exists; add --overwrite"},
    };
    writeFile(photos + "/readme.txt", std::string("no pictures here\n"));
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string library = categories + "/09-Mine";
        // Every case uses the same name, so what the case before left is cleared first. Both calls
        // do nothing when there is nothing to remove.
        fs::remove_all(library);
        fs::remove(library + "-info.txt");
        if (c.libraryExists) {
            fs::create_directories(library);
            // No making here could write 12 pictures or the text "old", so finding both again
            // shows that the files were not rewritten.
            writeFile(library + "/Category.ini", std::string("12\n"));
            writeFile(library + "-info.txt", std::string("old\n"));
        }
        const ToolRun run = runTool({"make", root.path() + "/" + c.photos, library, "--description", "new"});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(fs::exists(library), c.libraryExists);
        if (c.libraryExists) {
            EXPECT_EQ(readFirstLine(library + "/Category.ini"), "12");
            EXPECT_EQ(readDescription(library + "-info.txt"), "old\n");
        }
        EXPECT_EQ(hiddenLeftovers(), std::vector<std::string>{});
    }
}

// The new library has one photo and so only 1.jpg. If the tool wrote into the old folder rather
// than replacing it, 12.jpg would still be there.
TEST_F(LibraryTool, OverwriteReplacesAnExistingLibrary)
{
    const std::string library = categories + "/09-Mine";
    fs::create_directories(library);
    writeFile(library + "/Category.ini", std::string("12\n"));
    writeFile(library + "/12.jpg", makeJpeg({}));
    writeFile(photos + "/only.jpg", makeJpeg({.width = 800, .height = 600}));

    const ToolRun run = runTool({"make", photos, library, "--description", "new", "--overwrite", "--fit", "letterbox"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readFirstLine(library + "/Category.ini"), "1");
    EXPECT_FALSE(fs::exists(library + "/12.jpg"));
    EXPECT_EQ(readDescription(library + "-info.txt"), "new\n");
    // While replacing, the old library lies aside under a hidden name, and that has to be gone at
    // the end too.
    EXPECT_EQ(hiddenLeftovers(), std::vector<std::string>{});
}

struct StagingCase {
    const char* name; // "DEAD" and "LIVE" stand for the id of an ended process and of this one
    // The kind matters as well as the name: a plain file or a link under the staging name of a
    // folder is not the writer's and stays.
    enum Kind { Folder, File, Link } kind;
    const char* after; // the name it has after the sweep; "" when it is gone
};

// A staging name ends in the id of the process that made it, and the sweep goes by whether that
// process still runs. The whole table is laid out in one folder and swept once, so the cases also
// have to leave each other alone.
TEST_F(LibraryTool, StagingOfMakingsThatNeverEndedGoesAndARunningMakingsStays)
{
    const StagingCase cases[] = {
        {".07-Killed.new-DEAD", StagingCase::Folder, ""},
        {".07-Killed-info.txt.new-DEAD", StagingCase::File, ""},
        {".07-Running.new-LIVE", StagingCase::Folder, ".07-Running.new-LIVE"},
        {".07-Running-info.txt.new-LIVE", StagingCase::File, ".07-Running-info.txt.new-LIVE"},
        {".07-Running.new-LIVE.old", StagingCase::Folder, ".07-Running.new-LIVE.old"},
        // Killed while replacing a library: the old one was moved aside and nothing took its place.
        {".08-Replaced.new-DEAD.old", StagingCase::Folder, "08-Replaced"},
        // Killed after the new one took its place: the old one goes.
        {".09-Done.new-DEAD.old", StagingCase::Folder, ""},
        // Killed after the library was put in place, before its description: that follows it.
        {".10-Placed-info.txt.new-DEAD", StagingCase::File, "10-Placed-info.txt"},
        // Not the writer's: left alone.
        {".07-Killed.new-0DEAD", StagingCase::Folder, ".07-Killed.new-0DEAD"},
        {".07-Killed.new-DEADx", StagingCase::Folder, ".07-Killed.new-DEADx"},
        {".new-DEAD", StagingCase::Folder, ".new-DEAD"},
        {".11-Link.new-DEAD", StagingCase::Link, ".11-Link.new-DEAD"},
        {".11-Note.new-DEAD", StagingCase::File, ".11-Note.new-DEAD"},
        {".cache", StagingCase::Folder, ".cache"},
    };
    // One id belongs to a process that has ended. The other is this test's own, which is sure to
    // be running during the sweep.
    const std::string dead = std::to_string(endedProcessId());
    const std::string live = std::to_string(::getpid());
    // Puts the ids in place of the words. With 4242 for DEAD, ".07-Killed.new-0DEAD" becomes
    // ".07-Killed.new-04242" and "DEADx" becomes "4242x"; neither is an id as the writer puts it.
    // The name is taken by value, so the table keeps its words.
    const auto named = [&](std::string name) {
        for (const auto& [word, id] : {std::pair{std::string("DEAD"), dead}, std::pair{std::string("LIVE"), live}})
            if (const auto at = name.find(word); at != std::string::npos)
                name.replace(at, word.size(), id);
        return name;
    };
    // The libraries that are already in place decide two cases: with 09-Done there, the old copy
    // is not needed, and with 10-Placed there, its description can follow.
    fs::create_directories(categories + "/09-Done");
    fs::create_directories(categories + "/10-Placed");
    // A running making of the same name must not keep the description of 10-Placed from going into
    // place.
    fs::create_directories(categories + "/.10-Placed.new-" + live); // another making's, of the same name
    std::vector<std::string> expected = {"09-Done", "10-Placed", ".10-Placed.new-" + live};
    for (const StagingCase& c : cases) {
        const std::string path = categories + "/" + named(c.name);
        if (c.kind == StagingCase::Folder) {
            fs::create_directories(path);
            writeFile(path + "/1.jpg", makeJpeg({}));
        } else if (c.kind == StagingCase::File) {
            writeFile(path, std::string("Scenes.\n"));
        } else {
            // The link leads to the photos folder, so a removal that followed it would take the
            // photos. The last check looks for them.
            fs::create_directory_symlink(photos, path);
        }
        // An empty name means gone, so nothing is added and a leftover would show as one name too
        // many.
        if (*c.after)
            expected.push_back(named(c.after));
    }

    // Called directly instead of through the tool, so that one sweep and nothing else acts on the
    // folder.
    librarymaking::removeAbandonedStaging(categories);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(categories))
        names.push_back(entry.path().filename().string());
    // A directory is read in no fixed order, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // The picture inside shows that the old folder itself was moved back, not an empty one made
    // under its name.
    EXPECT_TRUE(fs::exists(categories + "/08-Replaced/1.jpg"));
    EXPECT_EQ(readDescription(categories + "/10-Placed-info.txt"), "Scenes.\n");
    EXPECT_TRUE(fs::exists(photos)) << "a link was followed";
}

// The leftovers are of 07-Holiday and the new library is 08-Trip: a making clears what any ended
// making left in the folder, not only what bears its own name.
TEST_F(LibraryTool, ClearsWhatAKilledMakingLeftBeforeMaking)
{
    const std::string killed = categories + "/.07-Holiday.new-" + std::to_string(endedProcessId());
    fs::create_directories(killed);
    writeFile(killed + "/1.jpg", makeJpeg({}));
    // Takes the id from after the last '-' of the folder's name, so both leftovers belong to the
    // same ended process.
    writeFile(categories + "/.07-Holiday-info.txt.new-" + killed.substr(killed.rfind('-') + 1), std::string("half\n"));
    writeFile(photos + "/only.jpg", makeJpeg({.width = 800, .height = 600}));
    const ToolRun run = runTool({"make", photos, categories + "/08-Trip", "--description", "new"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(hiddenLeftovers(), std::vector<std::string>{});
}

} // namespace
