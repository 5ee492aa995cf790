// Writes the fuzz targets' seed corpora, made from the same generated JPEGs and count lines the
// unit tests use: fuzzseeds <folder> makes <folder>/jpeg, <folder>/count and <folder>/library.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "jpegwriter.h"

using namespace glancework::testing;
using Bytes = std::vector<unsigned char>;

namespace {

// The bytes from the frame header's height field on (`from` < 0: before it) replaced.
Bytes withFrameBytes(Bytes jpeg, std::ptrdiff_t from, const Bytes& replacement)
{
    // The sum is kept signed because `from` may be negative: -1 reaches the sample precision, the
    // one byte just before the height.
    const auto at = static_cast<std::ptrdiff_t>(frameHeaderOffset(jpeg)) + from;
    // Overwriting instead of inserting keeps the file's length and every later offset as they
    // were. The caller must choose a replacement that ends within the picture.
    std::copy(replacement.begin(), replacement.end(), jpeg.begin() + at);
    return jpeg;
}

std::vector<Bytes> jpegSeeds()
{
    std::vector<Bytes> seeds;
    for (JpegColour colour : {JpegColour::Grey, JpegColour::Rgb, JpegColour::CmykInverted}) {
        seeds.push_back(makeJpeg({.width = 24, .height = 16, .colour = colour}));
        seeds.push_back(makeJpeg({.width = 24, .height = 16, .colour = colour, .progressive = true}));
        seeds.push_back(makeJpeg({.width = 24, .height = 16, .colour = colour, .arithmetic = true}));
    }
    seeds.push_back(makeJpeg({.width = 24, .height = 16, .progressive = true, .arithmetic = true}));
    // Big enough to be decoded at 1/2 and 1/8 of its size.
    seeds.push_back(makeJpeg({.width = 1000, .height = 720, .quality = 10, .solid = 0x808080}));
    // Both sizes come down to 500 x 360: 1000 / 2 by 720 / 2 above, and 4000 / 8 by 2880 / 8 here.
    seeds.push_back(makeJpeg({.width = 4000, .height = 2880, .quality = 10, .solid = 0x808080}));

    const Bytes small = makeJpeg({.width = 24, .height = 16});
    const Bytes progressive = makeJpeg({.width = 24, .height = 16, .progressive = true});
    seeds.emplace_back(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(small.size() / 2));
    seeds.emplace_back(progressive.begin(), progressive.begin() + static_cast<std::ptrdiff_t>(progressive.size() / 2));
    // Height and width take two bytes each, high byte first, so 0xFF, 0xDC is 255 * 256 + 220 =
    // 65500. The scan data stays that of a 24 x 16 picture.
    seeds.push_back(withFrameBytes(small, 0, {0xFF, 0xDC, 0xFF, 0xDC}));       // 65500 x 65500
    seeds.push_back(withFrameBytes(progressive, 0, {0xFF, 0xDC, 0xFF, 0xDC}));
    seeds.push_back(withFrameBytes(small, -1, {12}));                // 12-bit samples
    seeds.push_back({0xFF, 0xD8});

    // EXIF orientations, sound and damaged.
    const Bytes quarters = makeJpeg({.width = 24, .height = 16, .quarters = true});
    const Bytes six = exifSegment(6, false);
    seeds.push_back(withSegment(quarters, six, 0xDB));
    seeds.push_back(withSegment(progressive, exifSegment(8, true)));
    Bytes cut(six.begin(), six.begin() + static_cast<std::ptrdiff_t>(kExifOffsets.value));
    // A segment's length counts its own two bytes but not the two of the marker, hence the - 2.
    // Matching it to the shortened size keeps the segment itself well formed, so only the EXIF
    // data inside is incomplete.
    cut[3] = static_cast<unsigned char>(cut.size() - 2);
    // The directory offset 0xFFFFFFF0 is so near the 32-bit limit that adding 16 wraps to 0. The
    // last item is a segment of length 2, which is the length field and nothing else.
    for (const Bytes& damaged :
         {cut, withExifField(six, kExifOffsets.directory, 0xFFFFFFF0, 4), withExifField(six, kExifOffsets.entryCount, 0xFFFF, 2),
          withExifField(six, kExifOffsets.type, 4, 2), withExifField(six, kExifOffsets.nextDirectory, 8, 4),
          withExifField(six, kExifOffsets.byteOrder, 0x494D, 2), Bytes{0xFF, 0xE1, 0x00, 0x02}})
        seeds.push_back(withSegment(quarters, damaged, 0xDB));
    return seeds;
}

std::vector<std::string> countSeeds()
{
    // The byte order mark is a literal of its own because a hex escape takes in all hex digits
    // after it, so the 1 and 2 would become part of it.
    return {"12",    "  12\r\n", "\t-7\n",  "$1F\x1Arest", "0x7FFFFFFF", "%1010\n99", "&17", "-2147483648",
            "12 \r\n", "\r\n12", "\xEF\xBB\xBF" "12", "+-1", "99999999999", std::string(300, '7')};
}

// Packs one input in the order in which the library target's Reader takes it apart, so the two
// must change together. The entry has to be shorter than 48 bytes, as the target takes its length
// mod 48, and the count at most 255.
std::string libraryInput(std::uint8_t shape, const std::string& entry, const std::string& description,
                         const std::string& count, const Bytes& picture)
{
    std::string input;
    input += static_cast<char>(shape);
    input += static_cast<char>(entry.size());
    input += entry;
    // Low byte first: a description of 300 bytes is written as 44 and 1, since 1 * 256 + 44 = 300.
    input += static_cast<char>(description.size() & 0xFF);
    input += static_cast<char>(description.size() >> 8);
    input += description;
    input += static_cast<char>(count.size());
    input += count;
    input.append(picture.begin(), picture.end());
    return input;
}

std::vector<std::string> librarySeeds()
{
    // These are the bits of the target's Shape enum, repeated here by value, so a change there has
    // to be made here too.
    constexpr std::uint8_t kGood = 1 | 2 | 4 | 32; // description, folder, count file, pictures
    const Bytes picture = makeJpeg({.width = 16, .height = 12});
    const std::string text = "Birds at the feeder.\r\nCount them.\n";
    // The target finds the library folder by cutting 9 bytes off the description's path.
    // "nine-char" is exactly 9 long, which leaves the Categories folder itself, and the "Obst"
    // entry has 14 bytes, of which 5 stay: the cut falls inside the first two-byte letter.
    return {
        libraryInput(kGood, "Birds-info.txt", text, "4\r\n", picture),
        libraryInput(kGood, "Birds-info.txt", text, "$3", Bytes{0xFF, 0xD8, 0xFF}),
        libraryInput(kGood & ~4, "NoCount-info.txt", text, "", picture),
        libraryInput(1, "Missing-info.txt", text, "", {}),
        libraryInput(kGood, "Bad-info.txt", text, "12 \r\n", picture),
        libraryInput(kGood | 8, "Odd-info.txt", text, "", picture),
        libraryInput(2 | 4, "Gone-info.txt", "", "2", picture),
        libraryInput(1 | 2 | 64, "Loop-info.txt", text, "", {}),
        libraryInput(16 | 2 | 4, "Dir-info.txt", "", "1", picture),
        libraryInput(128 | 2 | 4, "Self-info.txt", "", "1", picture),
        libraryInput(kGood, "nine-char", text, "1", picture),
        libraryInput(kGood, "Obst\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", text, "1", picture),
        libraryInput(kGood, "Bad\xFF\xFEname-info.txt", "\xFF\xFE\x00 not UTF-8", "1", picture),
        libraryInput(kGood, "Two\nlines-info.txt", text, "1", picture),
    };
}

// Takes seeds held as strings or as bytes, since each is copied into Bytes from its iterators.
// Files are numbered from 1, and nothing already in the folder is removed first.
template <typename Seeds>
void writeAll(const std::filesystem::path& folder, const Seeds& seeds)
{
    std::filesystem::create_directories(folder);
    int number = 0;
    for (const auto& seed : seeds)
        writeFile((folder / ("seed-" + std::to_string(++number))).string(), Bytes(seed.begin(), seed.end()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    writeAll(folder / "jpeg", jpegSeeds());
    writeAll(folder / "count", countSeeds());
    writeAll(folder / "library", librarySeeds());
    return 0;
}
