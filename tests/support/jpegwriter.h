// Makes small JPEG files for tests and benchmarks with libjpeg's compressor, so no binary
// fixture has to be kept for what a few lines can make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glancework::testing {

// CMYK comes in two kinds: inks stored inverted, as Photoshop writes them and says so in its
// Adobe marker, and inks stored as they are, without the marker.
enum class JpegColour { Grey, Rgb, CmykInverted, CmykPlain };

// How much the colour components are shrunk against the brightness.
enum class Chroma { Sub420, Sub422, Sub444 };

// The colours of the four quarters of a picture made with `quarters`: top left, top right,
// bottom left, bottom right.
inline constexpr std::uint32_t kQuarterColours[4] = {0xE02020, 0x20C020, 0x2020E0, 0xE0E020};

struct JpegSpec {
    int width = 64;
    int height = 48;
    JpegColour colour = JpegColour::Rgb;
    bool progressive = false;
    bool arithmetic = false;
    Chroma chroma = Chroma::Sub420;
    int quality = 90;
    // Every pixel this colour (0xRRGGBB) when set; otherwise a gradient.
    std::int64_t solid = -1;
    // Each quarter of the picture in its own colour of kQuarterColours.
    bool quarters = false;
    // Black and white columns one pixel wide, when set: detail that only a full-size decode keeps.
    bool pixelStripes = false;
};

std::vector<unsigned char> makeJpeg(const JpegSpec& spec);

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
void writeFile(const std::string& path, const std::string& text);
std::vector<unsigned char> readBytes(const std::string& path);

// A working folder's default library, Categories/01-Random: its cover (00.jpg), its card (0.jpg)
// and the 300 pictures its count gives it, all one picture, linked so the disk holds it once.
void makeDefaultLibrary(const std::string& workingFolder, const std::vector<unsigned char>& cover,
                        const std::vector<unsigned char>& card, const std::vector<unsigned char>& picture);

// Byte offset of the first start-of-frame marker's height field (FF C0..C2, then length and
// precision), for tests that forge a header.
std::size_t frameHeaderOffset(const std::vector<unsigned char>& jpeg);

// An APP1 segment, marker and length included, holding an EXIF block whose first image
// directory has the Orientation tag alone. kExifOffsets says where its fields are.
std::vector<unsigned char> exifSegment(int orientation, bool littleEndian);
struct ExifOffsets {
    std::size_t byteOrder = 10, magic = 12, directory = 14, entryCount = 18, tag = 20, type = 22, count = 24,
                value = 28, nextDirectory = 32;
};
inline constexpr ExifOffsets kExifOffsets;
// The segment with the field of `bytes` bytes at `offset` set to `value` in its byte order.
std::vector<unsigned char> withExifField(std::vector<unsigned char> segment, std::size_t offset, std::uint32_t value,
                                         int bytes);

// The file with a marker segment put before its first marker of the given kind, or right after
// the start-of-image marker for 0.
std::vector<unsigned char> withSegment(const std::vector<unsigned char>& jpeg, const std::vector<unsigned char>& segment,
                                       unsigned char beforeMarker = 0);

// The file with a marker segment put before its scan of the given number, from 1, where a
// progressive file has tables and other segments between its scans.
std::vector<unsigned char> withSegmentBeforeScan(const std::vector<unsigned char>& jpeg,
                                                 const std::vector<unsigned char>& segment, int scan);

// The same file with its frame header declaring another size, its data left as it is.
std::vector<unsigned char> withDeclaredSize(std::vector<unsigned char> jpeg, int width, int height);

// The same file with all its scans, and the tables between them, repeated `times` times.
std::vector<unsigned char> withScansRepeated(const std::vector<unsigned char>& jpeg, int times);

// A Unix socket at the path, as a server leaves behind: a file that no one can open.
void makeSocket(const std::string& path);

// The id of a process that has ended and been reaped, as a killed program leaves its id: the
// system gives an id out again only after going through all the others.
long endedProcessId();

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace glancework::testing
