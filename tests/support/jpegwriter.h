// Makes small JPEG files for tests and benchmarks with libjpeg's compressor, so no binary
// fixture has to be kept for what a few lines can make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glancework::testing {

enum class JpegColour { Grey, Rgb, CmykInverted };

struct JpegSpec {
    int width = 64;
    int height = 48;
    JpegColour colour = JpegColour::Rgb;
    bool progressive = false;
    bool arithmetic = false;
    int quality = 90;
    // Every pixel this colour (0xRRGGBB) when set; otherwise a gradient.
    std::int64_t solid = -1;
};

std::vector<unsigned char> makeJpeg(const JpegSpec& spec);

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
void writeFile(const std::string& path, const std::string& text);
std::vector<unsigned char> readBytes(const std::string& path);

// Byte offset of the first start-of-frame marker's height field (FF C0..C2, then length and
// precision), for tests that forge a header.
std::size_t frameHeaderOffset(const std::vector<unsigned char>& jpeg);

// The same file with all its scans, and the tables between them, repeated `times` times.
std::vector<unsigned char> withScansRepeated(const std::vector<unsigned char>& jpeg, int times);

// A Unix socket at the path, as a server leaves behind: a file that no one can open.
void makeSocket(const std::string& path);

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
