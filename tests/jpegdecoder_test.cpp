/*
 * Drives the JPEG decoder through loadJpegFile, which takes a path, and decodeJpeg, which takes
 * bytes in memory, and checks the size, colours, turning, damage mark and error message that come
 * back. Inputs are mostly made on the spot with makeJpeg and then altered: a segment is put in,
 * the declared size forged, the scans repeated or the data cut short. Failures are compared by
 * text through messageOf, where an empty string stands for success. The later tests look at the
 * limit on decoding work: scansOf reads the scan layout out of a file's headers and chargeOf adds
 * up scanCharge over it, so that huge photos can be judged without being encoded.
 */
#include "jpeg/jpegdecoder.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/glanceerror.h"
#include "jpegwriter.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

// Gives the message of the GlanceError that the action throws, or an empty string if it returns
// normally. An exception of another type is not caught here and fails the calling test.
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const GlanceError& error) {
        return error.message();
    }
    return "";
}

// Pixels are laid out as 0xAARRGGBB. Alpha must be exactly 0xFF, while red, green and blue may
// each be off by the tolerance, since JPEG is lossy.
void expectColourNear(std::uint32_t pixel, std::uint32_t rgb, int tolerance)
{
    EXPECT_EQ(pixel >> 24, 0xFFu) << "opaque";
    for (int shift : {16, 8, 0}) {
        const int got = static_cast<int>((pixel >> shift) & 0xFF);
        const int want = static_cast<int>((rgb >> shift) & 0xFF);
        EXPECT_NEAR(got, want, tolerance) << std::hex << "pixel " << pixel << " wanted " << rgb;
    }
}

struct KindCase {
    const char* name;
    JpegColour colour;
    bool progressive;
    bool arithmetic;
    std::uint32_t expected; // what a solid 0x3366CC comes back as
};

TEST(JpegDecoder, LoadsEveryKindOfJpeg)
{
    // The grey cases expect the luma of this colour: 0.299 x 51 + 0.587 x 102 + 0.114 x 204 =
    // 98.4, which is 0x62 in all three channels.
    constexpr std::uint32_t kColour = 0x3366CC;
    const KindCase cases[] = {
        {"rgb", JpegColour::Rgb, false, false, kColour},
        {"progressive", JpegColour::Rgb, true, false, kColour},
        {"arithmetic", JpegColour::Rgb, false, true, kColour},
        {"progressive arithmetic", JpegColour::Rgb, true, true, kColour},
        {"grey", JpegColour::Grey, false, false, 0x626262},
        {"grey progressive", JpegColour::Grey, true, false, 0x626262},
        {"cmyk", JpegColour::CmykInverted, false, false, kColour},
        {"cmyk progressive", JpegColour::CmykInverted, true, false, kColour},
        {"cmyk without Adobe marker, inks as they are", JpegColour::CmykPlain, false, false, kColour},
    };
    TempFolder folder;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = makeJpeg({.width = 40, .height = 30, .colour = c.colour, .progressive = c.progressive,
                                     .arithmetic = c.arithmetic, .solid = kColour});
        const std::string path = folder.path() + "/picture.jpg";
        writeFile(path, bytes);
        const Picture picture = loadJpegFile(path, DecodeBox{480, 360});
        // These stop the test on a mismatch, because the first and last pixels are read by index
        // below.
        ASSERT_EQ(picture.width, 40);
        ASSERT_EQ(picture.height, 30);
        ASSERT_EQ(picture.pixels.size(), 40u * 30u);
        expectColourNear(picture.pixels[0], c.expected, 4);
        expectColourNear(picture.pixels[40 * 30 - 1], c.expected, 4);
        EXPECT_FALSE(picture.damaged);
        // Reading from a file and from memory must agree to the pixel for intact data, not just
        // within the tolerance.
        EXPECT_EQ(decodeJpeg(bytes.data(), bytes.size(), DecodeBox{480, 360}).pixels, picture.pixels);
    }
}

TEST(JpegDecoder, ScalesDownToTheSmallestEighthThatCoversTheBox)
{
    struct Case {
        int width, height, boxWidth, boxHeight, expectedWidth, expectedHeight;
        // Rows that give only six numbers are stored upright.
        int orientation = 1;
    };
    // The scale is the smallest number of eighths at which both sides, rounded up, reach the box,
    // and never more than 8/8. For 800 x 600, 4/8 gives 400 x 300, which falls short, so 5/8 is
    // taken. For 3841 x 2881, 1/8 gives 480.1 x 360.1, rounded up to 481 x 361.
    const Case cases[] = {
        {4000, 3000, 480, 360, 500, 375},   // 1/8
        {2000, 1500, 480, 360, 500, 375},   // 2/8
        {1000, 720, 480, 360, 500, 360},    // 4/8, the height just covers
        {640, 480, 480, 360, 480, 360},     // 6/8: exactly the box
        {800, 600, 480, 360, 500, 375},     // 5/8
        {200, 100, 480, 360, 200, 100},     // smaller than the box: as it is
        {3841, 2881, 480, 360, 481, 361},   // rounding up keeps it covering
        {4000, 3000, 0, 0, 4000, 3000},     // no box: full size
        // A portrait photo, stored upright or on its side, comes out alike and covers the box.
        {3000, 4000, 480, 360, 750, 1000},
        {4000, 3000, 480, 360, 750, 1000, 6},
        {640, 480, 480, 360, 480, 640, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " turned " + std::to_string(c.orientation));
        const auto bytes = withSegment(makeJpeg({.width = c.width, .height = c.height, .quality = 50}),
                                       exifSegment(c.orientation, false));
        // The box applies to the picture as shown, after turning. 640 x 480 with orientation 8 is
        // shown 480 wide only at full size, as 7/8 would give 420; without the turn 6/8 is enough.
        const Picture picture = decodeJpeg(bytes.data(), bytes.size(), DecodeBox{c.boxWidth, c.boxHeight});
        EXPECT_EQ(picture.width, c.expectedWidth);
        EXPECT_EQ(picture.height, c.expectedHeight);
        EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(c.expectedWidth) * c.expectedHeight);
    }
}

// Which of the four quarter colours each corner of a picture shows: top left, top right,
// bottom left, bottom right.
std::array<int, 4> cornersOf(const Picture& picture)
{
    // Needs a picture with at least one pixel: for an empty one these would be -1 and the lookups
    // below would leave the array.
    const int right = picture.width - 1, bottom = picture.height - 1;
    const std::pair<int, int> corners[4] = {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}};
    std::array<int, 4> found{};
    for (int corner = 0; corner < 4; ++corner) {
        const auto [x, y] = corners[corner];
        const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
        // Squared distance over red, green and blue, leaving alpha out. Picking the nearest colour
        // rather than an equal one allows for compression loss.
        const auto distance = [pixel](std::uint32_t colour) {
            int sum = 0;
            for (int shift : {16, 8, 0}) {
                const int d = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
                sum += d * d;
            }
            return sum;
        };
        // The zero-initialised entry already names quarter 0 as the best so far, so the search
        // starts at 1. On a tie the lower quarter stays.
        for (int quarter = 1; quarter < 4; ++quarter)
            if (distance(kQuarterColours[quarter]) < distance(kQuarterColours[found[corner]]))
                found[corner] = quarter;
    }
    return found;
}

// What a 64 x 32 picture of four coloured quarters must look like after turning. For a quarter
// clockwise the corners are 2 0 3 1: the stored bottom left comes to the top left, and the stored
// top left to the top right.
struct Turn {
    int width, height;         // of the picture shown, stored as 64 x 32
    std::array<int, 4> corners; // the stored quarters 0 1 / 2 3 as cornersOf finds them shown
};

// By EXIF orientation, from 1.
constexpr Turn kTurns[8] = {
    {64, 32, {0, 1, 2, 3}}, // as stored
    {64, 32, {1, 0, 3, 2}}, // mirrored
    {64, 32, {3, 2, 1, 0}}, // half round
    {64, 32, {2, 3, 0, 1}}, // upside down
    {32, 64, {0, 2, 1, 3}}, // mirrored along the diagonal from top left
    {32, 64, {2, 0, 3, 1}}, // a quarter clockwise
    {32, 64, {3, 1, 2, 0}}, // mirrored along the other diagonal
    {32, 64, {1, 3, 0, 2}}, // a quarter anticlockwise
};

// The orientation must be from 1 to 8, as it indexes kTurns directly.
void expectTurned(const Picture& picture, int orientation)
{
    const Turn& turn = kTurns[orientation - 1];
    EXPECT_EQ(picture.width, turn.width);
    EXPECT_EQ(picture.height, turn.height);
    // An empty picture has already failed the size checks above, and cornersOf cannot take one.
    if (!picture.isEmpty()) {
        EXPECT_EQ(cornersOf(picture), turn.corners);
    }
}

TEST(JpegDecoder, TurnsThePictureAsItsExifOrientationSays)
{
    TempFolder folder;
    const auto stored = makeJpeg({.width = 64, .height = 32, .quarters = true});
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        // The segment goes in ahead of the first quantisation table (marker DB). Passing a
        // different second argument for odd and even orientations exercises both forms of the Exif
        // block.
        const auto bytes = withSegment(stored, exifSegment(orientation, orientation % 2 == 0), 0xDB);
        writeFile(folder.path() + "/turned.jpg", bytes);
        // The box is larger than the picture either way up, so nothing is scaled and the sizes in
        // kTurns hold as they stand.
        const Picture picture = loadJpegFile(folder.path() + "/turned.jpg", DecodeBox{480, 360});
        expectTurned(picture, orientation);
        EXPECT_EQ(decodeJpeg(bytes.data(), bytes.size(), DecodeBox{480, 360}).pixels, picture.pixels);
    }
}

TEST(JpegDecoder, FindsTheOrientationInAnyApp1SegmentBeforeTheImageData)
{
    const auto stored = makeJpeg({.width = 64, .height = 32, .quarters = true});
    const auto progressive = makeJpeg({.width = 64, .height = 32, .progressive = true, .arithmetic = true, .quarters = true});
    const auto six = exifSegment(6, false);
    const std::string xmpBody = std::string("http://ns.adobe.com/xap/1.0/") + '\0' + "<x/>";
    // A segment's length counts its own two bytes but not the marker. The high byte is the zero in
    // the prefix, so the body may be at most 253 bytes; here it is 33, giving a length of 35. The
    // explicit 3 keeps that zero, at which a plain C string would end.
    const std::string xmpSegment = std::string("\xFF\xE1\0", 3) + static_cast<char>(xmpBody.size() + 2) + xmpBody;
    const std::vector<unsigned char> xmp(xmpSegment.begin(), xmpSegment.end());
    auto damaged = six;
    // Spoils the entry count, so the block still looks like Exif at its start but cannot be read
    // through. The picture must then load unturned instead of failing.
    damaged[kExifOffsets.entryCount] = 0xFF;
    // Where two segments are put in, the one added last goes in front of the first E1 marker. So
    // the XMP segment precedes the Exif block, and in the case with two Exif blocks orientation 6
    // precedes 3 and must win.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        int orientation;
    } cases[] = {
        {"before the JFIF marker", withSegment(stored, six), 6},
        {"between the tables and the frame", withSegment(stored, six, 0xC0), 6},
        {"between the frame and the scan", withSegment(stored, six, 0xDA), 6},
        {"after an XMP segment", withSegment(withSegment(stored, six, 0xDB), xmp, 0xE1), 6},
        {"the first of two", withSegment(withSegment(stored, exifSegment(3, true), 0xDB), six, 0xE1), 6},
        {"progressive, arithmetic-coded", withSegment(progressive, exifSegment(8, true), 0xDB), 8},
        {"a damaged block: as stored, no error", withSegment(stored, damaged, 0xDB), 1},
        // The decode size is chosen before the first scan: a block further on would turn the
        // picture out of the box it was scaled for.
        {"after the first scan: as stored", withSegmentBeforeScan(progressive, six, 2), 1},
        {"before the last scan: as stored", withSegmentBeforeScan(progressive, six, 10), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectTurned(decodeJpeg(c.bytes.data(), c.bytes.size(), DecodeBox{480, 360}), c.orientation);
    }
}

TEST(JpegDecoder, ReportsEachKindOfFailure)
{
    TempFolder folder;
    const std::string dir = folder.path();
    const auto good = makeJpeg({.width = 64, .height = 48});
    const auto progressive = makeJpeg({.width = 64, .height = 48, .progressive = true});

    writeFile(dir + "/text.jpg", std::string("hello, not a picture"));
    writeFile(dir + "/png.jpg", std::vector<unsigned char>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    // One byte is too short to hold the two-byte start marker, so this counts as a wrong format.
    // The next file has the whole marker and gets past that check, to fail in decoding.
    writeFile(dir + "/one-byte.jpg", std::vector<unsigned char>{0xFF});
    writeFile(dir + "/only-soi.jpg", std::vector<unsigned char>{0xFF, 0xD8});
    auto garbage = std::vector<unsigned char>{0xFF, 0xD8, 0x12, 0x34, 0x56, 0x78, 0x9A};
    writeFile(dir + "/garbage.jpg", garbage);
    auto badHeader = good;
    // frameHeaderOffset points at the height in the frame header, and the sample precision is the
    // byte just before it.
    badHeader[frameHeaderOffset(good) - 1] = 7; // sample precision 7 bits
    writeFile(dir + "/bad-precision.jpg", badHeader);
    // 12-bit samples: legal JPEG, but not for libjpeg's 8-bit interface.
    for (const auto& [name, bytes] : {std::pair{"12-bit", good}, std::pair{"12-bit-progressive", progressive}}) {
        auto twelveBit = bytes;
        twelveBit[frameHeaderOffset(bytes) - 1] = 12;
        writeFile(dir + "/" + name + ".jpg", twelveBit);
    }
    std::filesystem::create_directories(dir + "/folder.jpg");
    // A link to itself cannot be resolved. The second one has the loop in a folder of the path
    // instead of in the file's own name.
    std::filesystem::create_symlink(dir + "/loop.jpg", dir + "/loop.jpg");
    std::filesystem::create_symlink(dir + "/loop", dir + "/loop");
    // A picture that was there when it was listed and drawn, and is gone when it is loaded.
    writeFile(dir + "/vanishing.jpg", good);
    std::filesystem::create_symlink(dir + "/vanishing.jpg", dir + "/vanished.jpg");
    std::filesystem::remove(dir + "/vanishing.jpg");
    ::mkfifo((dir + "/pipe.jpg").c_str(), 0644);
    // A socket cannot be opened like a file, and opening a pipe for reading normally waits for a
    // writer. Both must come back with an error and not hang the test.
    makeSocket(dir + "/socket.jpg");

    // There are three kinds of message. What cannot be opened as a regular file names its path,
    // data that does not begin with FF D8 is a wrong format, and whatever fails after that is a
    // JPEG error.
    const std::pair<std::string, std::string> cases[] = {
        {dir + "/missing.jpg", "Unable to open file \"" + dir + "/missing.jpg\""},
        {dir + "/folder.jpg", "Unable to open file \"" + dir + "/folder.jpg\""},
        {dir + "/no-such-folder/1.jpg", "Unable to open file \"" + dir + "/no-such-folder/1.jpg\""},
        {dir + "/text.jpg", "Wrong image format"},
        {dir + "/png.jpg", "Wrong image format"},
        {dir + "/one-byte.jpg", "Wrong image format"},
        {dir + "/only-soi.jpg", "JPEG error"},
        {dir + "/garbage.jpg", "JPEG error"},
        {dir + "/bad-precision.jpg", "JPEG error"},
        {dir + "/12-bit.jpg", "JPEG error"},
        {dir + "/12-bit-progressive.jpg", "JPEG error"},
        {dir + "/loop.jpg", "Unable to open file \"" + dir + "/loop.jpg\""},
        {dir + "/loop/1.jpg", "Unable to open file \"" + dir + "/loop/1.jpg\""},
        {dir + "/vanished.jpg", "Unable to open file \"" + dir + "/vanished.jpg\""},
        {dir + "/pipe.jpg", "Unable to open file \"" + dir + "/pipe.jpg\""},
        {dir + "/socket.jpg", "Unable to open file \"" + dir + "/socket.jpg\""},
    };
    for (const auto& [path, message] : cases)
        EXPECT_EQ(messageOf([&] { loadJpegFile(path, DecodeBox{480, 360}); }), message) << path;
}

TEST(JpegDecoder, EmptyFileIsAnEmptyPicture)
{
    TempFolder folder;
    writeFile(folder.path() + "/empty.jpg", std::string());
    const Picture picture = loadJpegFile(folder.path() + "/empty.jpg", DecodeBox{480, 360});
    // No bytes at all is not an error, unlike the single byte in the test above: the load returns
    // normally and gives a picture without pixels.
    EXPECT_TRUE(picture.isEmpty());
    EXPECT_TRUE(picture.pixels.empty());
}

TEST(JpegDecoder, FileCutShortLoadsWithTheRestFilledIn)
{
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        auto bytes = makeJpeg({.width = 256, .height = 256, .progressive = progressive});
        // Half the bytes still include the headers, so the full size is known and only image data
        // is missing. That must set the damaged mark, not throw.
        bytes.resize(bytes.size() / 2);
        const Picture picture = decodeJpeg(bytes.data(), bytes.size(), DecodeBox{480, 360});
        EXPECT_EQ(picture.width, 256);
        EXPECT_EQ(picture.height, 256);
        EXPECT_TRUE(picture.damaged);
    }
}

TEST(JpegDecoder, DamagedDataIsMarkedAndComesOutTheSameSizeFromAFileAndFromMemory)
{
    // Found by fuzzing: its damaged Huffman data decodes to other pixels when read from a file in
    // blocks than from memory (libjpeg-turbo's fast decoder needs a full buffer). Both are marked.
    const std::string path = std::string(GLANCEWORK_TEST_DATA) + "/damaged_huffman_4106_bytes.jpg";
    const auto bytes = readBytes(path);
    const Picture fromFile = loadJpegFile(path, DecodeBox{480, 360});
    const Picture fromMemory = decodeJpeg(bytes.data(), bytes.size(), DecodeBox{480, 360});
    EXPECT_TRUE(fromFile.damaged);
    EXPECT_TRUE(fromMemory.damaged);
    // Only the sizes have to agree here. Comparing the pixels would fail, for the reason given
    // above.
    EXPECT_EQ(fromFile.width, fromMemory.width);
    EXPECT_EQ(fromFile.height, fromMemory.height);
}

TEST(JpegDecoder, RefusesAHeaderTooLargeToDecode)
{
    // Height and width as the frame header stores them, big-endian.
    const std::pair<const char*, std::array<unsigned char, 4>> sizes[] = {
        {"65500 x 65500", {0xFF, 0xDC, 0xFF, 0xDC}},
        // Too thin for any scaling: 65500 x 718 pixels would be decoded whole, 180 MB.
        {"65500 x 718", {0x02, 0xCE, 0xFF, 0xDC}},
        {"718 x 65500", {0xFF, 0xDC, 0x02, 0xCE}},
    };
    for (const auto& [name, size] : sizes) {
        for (bool progressive : {false, true}) {
            SCOPED_TRACE(std::string(name) + (progressive ? " progressive" : " baseline"));
            auto bytes = makeJpeg({.width = 64, .height = 48, .progressive = progressive});
            // Overwrites height and width in place, so 02 CE FF DC declares 718 rows of 65500
            // pixels. The image data still belongs to 64 x 48, but too little data alone gives a
            // damaged picture and no error, so the refusal comes from the declared size.
            std::copy(size.begin(), size.end(), bytes.begin() + static_cast<std::ptrdiff_t>(frameHeaderOffset(bytes)));
            EXPECT_EQ(messageOf([&] { decodeJpeg(bytes.data(), bytes.size(), DecodeBox{480, 360}); }), "JPEG error");
        }
    }
}

} // namespace

TEST(JpegDecoder, LoadsLargeProgressiveArithmeticPhotos)
{
    // The 6.4 million blocks are 825 x 550 for a component, times 14: two of the ten scans go over
    // all three components and the other eight over one.
    const struct {
        const char* name;
        JpegSpec spec;
    } cases[] = {
        {"29 MP 4:4:4, 6.4 million blocks over its 10 scans", {.width = 6600, .height = 4400, .chroma = Chroma::Sub444}},
        {"24 MP 4:4:4", {.width = 6000, .height = 4000, .chroma = Chroma::Sub444}},
        {"24 MP 4:2:2", {.width = 6000, .height = 4000, .chroma = Chroma::Sub422}},
        {"24 MP 4:2:0", {.width = 6000, .height = 4000}},
        {"12 MP 4:2:0", {.width = 4000, .height = 3000}},
    };
    // Taken by value, because the table is const and the settings common to all rows are filled in
    // on the copy.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        c.spec.progressive = c.spec.arithmetic = true;
        c.spec.quality = 50;
        c.spec.solid = 0x3366CC;
        const auto bytes = makeJpeg(c.spec);
        Picture picture;
        // An empty message means nothing was thrown. After a throw the picture would still be
        // empty, and the size checks below would fail as well.
        EXPECT_EQ(messageOf([&] { picture = decodeJpeg(bytes.data(), bytes.size(), DecodeBox{480, 360}); }), "");
        // Each size divides evenly by 8 and still covers the box at 1/8: 4000 x 3000, the
        // smallest, becomes 500 x 375.
        EXPECT_EQ(picture.width, c.spec.width / 8);
        EXPECT_EQ(picture.height, c.spec.height / 8);
    }
}

TEST(JpegDecoder, RefusesScansThatWouldKeepItBusyForSeconds)
{
    const auto progressive = makeJpeg({.width = 64, .height = 48, .progressive = true});
    const auto arithmetic = makeJpeg({.width = 64, .height = 48, .progressive = true, .arithmetic = true});
    // At 9000 x 9000 pixels the same scans would go over hundreds of millions of blocks.
    const auto forged = [](const std::vector<unsigned char>& bytes) { return withDeclaredSize(bytes, 9000, 9000); };
    const auto slow = readBytes(std::string(GLANCEWORK_TEST_DATA) + "/slow_arithmetic_4120x26628.jpg");
    // An empty message means the picture loads. The small file has 10 scans, so 40 copies make 400
    // and 100 make 1000. The latter go over only some 38,000 blocks of 64 x 48 pixels, yet are
    // refused: the number of scans is limited as well as the work.
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* message;
    } cases[] = {
        {"400 scans of a small picture cost little", withScansRepeated(progressive, 40), ""},
        {"1000 scans of a small picture are too many", withScansRepeated(progressive, 100), "JPEG error"},
        {"400 scans forged to 9000 x 9000", forged(withScansRepeated(progressive, 40)), "JPEG error"},
        {"the same, arithmetic-coded", forged(withScansRepeated(arithmetic, 40)), "JPEG error"},
        // Found by fuzzing: 142 bytes, arithmetic-coded, declaring 4120 x 26628 CMYK pixels. Past
        // its data libjpeg-turbo goes on decoding every block from zero bytes, seconds in all.
        {"142 bytes declaring 4120 x 26628", slow, "JPEG error"},
        {"the same declaring a tenth fewer pixels", withDeclaredSize(slow, 4120, 24000), "JPEG error"},
        // Each MCU holds four blocks of brightness and one of each colour: 2.4 million blocks.
        {"a sequential one forged to 12288 x 8192 with 4:2:0 chroma",
         withDeclaredSize(makeJpeg({.width = 64, .height = 48, .arithmetic = true}), 12288, 8192), "JPEG error"},
    };
    for (const auto& c : cases) {
        // Empty input would decode to an empty picture without an error and so say nothing about
        // the limits.
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        EXPECT_EQ(messageOf([&] { decodeJpeg(c.bytes.data(), c.bytes.size(), DecodeBox{480, 360}); }), c.message)
            << c.name;
    }
}

TEST(JpegDecoder, RefusesAFileTooLargeToBeAPhotoWithoutReadingIt)
{
    // A picture with a gap of zero bytes after its first marker: the decoder skips the gap.
    TempFolder folder;
    const auto good = makeJpeg({.width = 64, .height = 48});
    // Builds the file in three steps that must keep their order: the start marker, zeros up to gap
    // + 2 bytes, then the rest of the picture. The whole is gap + good.size() bytes long.
    const auto withGap = [&](const std::string& path, long long gap) {
        writeFile(path, std::vector<unsigned char>(good.begin(), good.begin() + 2));
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(gap) + 2); // sparse: no disk used
        // Append mode writes after the gap. Opening for plain output would empty the file first.
        std::ofstream(path, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(good.data()) + 2, static_cast<std::streamsize>(good.size() - 2));
    };
    // The small gap must load, which shows that the zeros do no harm and that the next file is
    // refused for its size alone.
    withGap(folder.path() + "/gap.jpg", 1 << 20);
    EXPECT_EQ(loadJpegFile(folder.path() + "/gap.jpg", DecodeBox{480, 360}).width, 64);
    // With the picture's own bytes added to the gap, the file is just over the limit.
    withGap(folder.path() + "/huge.jpg", kMaxFileBytes);
    EXPECT_EQ(messageOf([&] { loadJpegFile(folder.path() + "/huge.jpg", DecodeBox{480, 360}); }), "JPEG error");
}

namespace {

// The scans of a JPEG file as the decoder charges them, read from its frame and scan headers.
std::vector<ScanGeometry> scansOf(const std::vector<unsigned char>& jpeg)
{
    // Filled in by the frame header and then copied for each scan, so the frame header has to come
    // before the first scan, as it does in a JPEG file.
    ScanGeometry frame;
    std::vector<int> componentIds;
    std::vector<ScanGeometry> scans;
    // Skips the two-byte start marker, which has no length field.
    std::size_t at = 2;
    while (at + 3 < jpeg.size()) {
        const unsigned char marker = jpeg[at + 1];
        // Entropy-coded data, a stuffed zero after an FF byte, or a restart marker.
        if (jpeg[at] != 0xFF || marker == 0 || (marker >= 0xD0 && marker <= 0xD7)) {
            // Moves on a single byte, so that the search for the next real marker works at any
            // alignment within the coded data.
            ++at;
            continue;
        }
        if (marker == 0xD9)
            break;
        // Past the two marker bytes and the two length bytes.
        const unsigned char* body = &jpeg[at + 4];
        // Frame headers are C0 to CF except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // conditioning), which would be misread as sizes.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // body[0] is the sample precision; height comes before width, both big-endian.
            frame.height = body[1] << 8 | body[2];
            frame.width = body[3] << 8 | body[4];
            frame.progressive = marker == 0xC2 || marker == 0xCA;
            // With CC ruled out above, the frame markers from C9 on are the arithmetic-coded ones;
            // CA is both progressive and arithmetic.
            frame.arithmetic = marker >= 0xC9;
            for (int c = 0; c < body[5]; ++c) {
                componentIds.push_back(body[6 + 3 * c]);
                // Horizontal sampling is in the high half of the byte and vertical in the low
                // half: 0x21 gives {2, 1}, as for brightness at 4:2:2.
                frame.frame.push_back({body[7 + 3 * c] >> 4, body[7 + 3 * c] & 0x0F});
            }
        } else if (marker == 0xDA) {
            ScanGeometry scan = frame;
            for (int c = 0; c < body[0]; ++c) {
                const auto id = std::find(componentIds.begin(), componentIds.end(), body[1 + 2 * c]);
                // Scans name components by id, whereas inScan holds positions in the frame. Ids
                // often start at 1, so id 1 becomes index 0. The frame must have declared the id,
                // or the index would lie one past its components.
                scan.inScan.push_back(static_cast<int>(id - componentIds.begin()));
            }
            scans.push_back(scan);
        }
        // The length includes its own two bytes, so 2 more for the marker lead to the next
        // segment. After a scan header this is the start of the coded data, which the loop then
        // steps through.
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return scans;
}

long long chargeOf(const std::vector<ScanGeometry>& scans)
{
    long long charge = 0;
    for (const ScanGeometry& scan : scans)
        charge += scanCharge(scan);
    return charge;
}

} // namespace

TEST(JpegDecoder, ChargesEachScanForTheBlocksOfItsComponentsAtTheirSampledSize)
{
    // A scan of one component goes over its own blocks, a quarter of the brightness's at 4:2:0;
    // a scan of several goes over whole MCUs, horizontal x vertical blocks of each component.
    const std::vector<Sampling> chroma420 = {{2, 2}, {1, 1}, {1, 1}}, chroma422 = {{2, 1}, {1, 1}, {1, 1}};
    // Expected charges are written as blocks across x blocks down x blocks per MCU, and a
    // Huffman-coded block counts as 1. In the 4:2:2 row 65 / 16 rounds up to 5 and 49 / 8 to 7, so
    // 35 MCUs of 4 blocks make 140.
    const struct {
        const char* name;
        ScanGeometry scan;
        long long charge;
    } cases[] = {
        {"blue alone: 32 x 24 pixels", {.width = 64, .height = 48, .frame = chroma420, .inScan = {1}}, 4 * 3},
        {"brightness alone", {.width = 64, .height = 48, .frame = chroma420, .inScan = {0}}, 8 * 6},
        {"all three: 12 MCUs of 16 x 16", {.width = 64, .height = 48, .frame = chroma420, .inScan = {0, 1, 2}},
         4 * 3 * (4 + 1 + 1)},
        {"4:2:2, 35 MCUs of 16 x 8, the last column and row padded",
         {.width = 65, .height = 49, .frame = chroma422, .inScan = {0, 1, 2}}, 5 * 7 * (2 + 1 + 1)},
        {"progressive, arithmetic-coded",
         {.width = 64, .height = 48, .frame = {{1, 1}}, .inScan = {0}, .progressive = true, .arithmetic = true},
         8 * 6 * kProgressiveArithmeticBlockCost},
        {"sequential, arithmetic-coded", {.width = 64, .height = 48, .frame = {{1, 1}}, .inScan = {0}, .arithmetic = true},
         8 * 6 * kArithmeticBlockCost},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scanCharge(c.scan), c.charge) << c.name;
}

TEST(JpegDecoder, LetsThroughTheScansOfEveryPhotoTheMemoryLimitAdmitsAndNoMore)
{
    // The scans libjpeg writes for each kind of picture, as a small file shows them, charged at
    // the size given: what the decoder would charge before decoding such a photo.
    struct Row {
        const char* name;
        JpegSpec kind;
        int width, height;
        int copies; // of all the scans, as a hostile file repeats them
        bool loads;
    };
    const JpegSpec progressive420{.progressive = true, .arithmetic = true};
    const JpegSpec progressive444{.progressive = true, .arithmetic = true, .chroma = Chroma::Sub444};
    const JpegSpec progressiveGrey{.colour = JpegColour::Grey, .progressive = true, .arithmetic = true};
    const JpegSpec progressiveCmyk{.colour = JpegColour::CmykInverted, .progressive = true, .arithmetic = true};
    const JpegSpec sequential420{.arithmetic = true};
    const JpegSpec baselineCmyk{.colour = JpegColour::CmykInverted};
    // At two bytes a coefficient, the largest 4:4:4, grey and CMYK progressive pictures each need
    // 268,173,312 bytes, just under 256 MiB. These must load, while smaller or equal ones with
    // their scans doubled must not. For sequential 4:2:0, 11600 x 7712 makes 2.10 million blocks
    // and passes, and 12288 x 8192 makes 2.36 million and does not.
    const Row rows[] = {
        {"29 MP 4:4:4", progressive444, 6600, 4400, 1, true},
        {"42 MP 4:2:0", progressive420, 7952, 5304, 1, true},
        {"56 MP 4:2:0", progressive420, 9168, 6112, 1, true},
        // The largest of each kind whose coefficients fit in the decoder's memory.
        {"45 MP 4:4:4, the largest", progressive444, 8192, 5456, 1, true},
        {"89 MP 4:2:0, the largest: its colour scans cover a quarter of the blocks", progressive420, 11600, 7712, 1,
         true},
        {"134 MP grey, the largest", progressiveGrey, 16384, 8184, 1, true},
        {"33 MP CMYK, the largest", progressiveCmyk, 6144, 5456, 1, true},
        {"89 MP 4:2:0 sequential, as large as a progressive one", sequential420, 11600, 7712, 1, true},
        {"70 MP 4:2:0 sequential", sequential420, 10240, 6840, 1, true},
        {"200 MP CMYK baseline, the largest picture", baselineCmyk, 17320, 11547, 1, true},
        {"45 MP 4:4:4 with its scans twice over", progressive444, 8192, 5456, 2, false},
        {"56 MP 4:2:0 with its scans twice over", progressive420, 9168, 6112, 2, false},
        {"101 MP 4:2:0 sequential: each MCU holds four blocks of brightness", sequential420, 12288, 8192, 1, false},
    };
    for (const Row& row : rows) {
        JpegSpec spec = row.kind;
        // One full MCU at 4:2:0 is enough: the scan headers list the same components at any size,
        // so only width and height need replacing below. This avoids encoding pictures of up to
        // 200 megapixels.
        spec.width = 16;
        spec.height = 16;
        std::vector<ScanGeometry> scans = scansOf(withScansRepeated(makeJpeg(spec), row.copies));
        // Without scans the charge would be 0, and the rows that should load would pass without
        // testing anything.
        ASSERT_FALSE(scans.empty()) << row.name;
        for (ScanGeometry& scan : scans) {
            scan.width = row.width;
            scan.height = row.height;
        }
        // Checked both ways, so raising a block cost or lowering the limit breaks the rows that
        // load, and the opposite change breaks those that must be refused.
        EXPECT_EQ(chargeOf(scans) <= kMaxScanCharge, row.loads) << row.name << ": " << chargeOf(scans);
    }
    // The 142-byte file fuzzing found: arithmetic-coded, declaring 4120 x 26628 CMYK pixels.
    const auto slow = readBytes(std::string(GLANCEWORK_TEST_DATA) + "/slow_arithmetic_4120x26628.jpg");
    // Charged at the size its own header declares, with no replacement.
    EXPECT_GT(chargeOf(scansOf(slow)), kMaxScanCharge);
}
