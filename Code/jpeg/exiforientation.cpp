#include "jpeg/exiforientation.h"

#include <cstdint>
#include <cstring>

namespace glancework {
namespace {

constexpr unsigned char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr unsigned kOrientationTag = 0x0112;
constexpr unsigned kShortType = 3;
constexpr std::size_t kEntryBytes = 12;

// Reads the TIFF block's numbers in its own byte order, and says whether a range lies inside it.
class TiffReader {
public:
    TiffReader(const unsigned char* data, std::size_t size, bool littleEndian)
        : data_(data), size_(size), little_(littleEndian)
    {
    }
    bool has(std::size_t offset, std::size_t bytes) const { return offset <= size_ && bytes <= size_ - offset; }
    unsigned u16(std::size_t at) const
    {
        return little_ ? data_[at] | data_[at + 1] << 8 : data_[at] << 8 | data_[at + 1];
    }
    std::uint32_t u32(std::size_t at) const
    {
        const std::uint32_t first = u16(at), second = u16(at + 2);
        return little_ ? second << 16 | first : first << 16 | second;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    bool little_;
};

} // namespace

int exifOrientation(const unsigned char* app1Body, std::size_t size)
{
    if (size < sizeof kExifHeader + 8 || std::memcmp(app1Body, kExifHeader, sizeof kExifHeader) != 0)
        return 0;
    const unsigned char* tiff = app1Body + sizeof kExifHeader;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return 0;
    const TiffReader read(tiff, size - sizeof kExifHeader, little);
    if (read.u16(2) != 42)
        return 0;
    const std::size_t directory = read.u32(4);
    if (!read.has(directory, 2))
        return 0;
    const std::size_t entries = read.u16(directory);
    // A count that runs past the block marks it as damaged, even where the tag comes first.
    if (!read.has(directory + 2, entries * kEntryBytes))
        return 0;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * kEntryBytes;
        if (read.u16(entry) != kOrientationTag)
            continue;
        // A SHORT's value sits in the first two bytes of the entry's value field.
        const unsigned value = read.u16(entry + 8);
        const bool sound = read.u16(entry + 2) == kShortType && read.u32(entry + 4) == 1 && value >= 1 && value <= 8;
        return sound ? static_cast<int>(value) : 0;
    }
    return 0;
}

} // namespace glancework
