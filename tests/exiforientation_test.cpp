/*
 * Feeds exifOrientation a table of EXIF segment bodies, whole and damaged, and expects the
 * orientation or 0 for none. exifSegment builds a whole segment in either byte order,
 * withExifField overwrites a single field of it, and bodyOf cuts off what the loader would not
 * hand over. Most damaged rows thus differ from a readable segment in one place, which is what the
 * 0 is owed to.
 */
#include "jpeg/exiforientation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jpegwriter.h"

using namespace glancework;
using namespace glancework::testing;
using Bytes = std::vector<unsigned char>;

namespace {

// A segment's body, what the loader hands over: the bytes after the marker and length field.
Bytes bodyOf(const Bytes& segment)
{
    // Two bytes of marker and two of length. Offsets in kExifOffsets count from the marker, so in
    // a body they are 4 less.
    return Bytes(segment.begin() + 4, segment.end());
}

struct TagCase {
    const char* name;
    Bytes body;
    int orientation;
};

TEST(ExifOrientation, ReadsTheTagInEitherByteOrderAndTakesDamageForNone)
{
    const Bytes big = exifSegment(6, false), little = exifSegment(8, true);
    const std::string xmp = "http://ns.adobe.com/xap/1.0/";
    Bytes cutInsideTheEntry = bodyOf(big);
    // Keeps the first byte of the value and drops the rest: the entry begins inside the block but
    // does not end there.
    cutInsideTheEntry.resize(kExifOffsets.value - 4 + 1);
    // A next-directory offset of 8 points back at the first directory. Offset 25 is the last byte
    // of a 26-byte block: 8 of header, 2 of entry count, 12 of entry and 4 of next offset.
    const TagCase cases[] = {
        {"big-endian 6", bodyOf(big), 6},
        {"little-endian 8", bodyOf(little), 8},
        {"little-endian 1", bodyOf(exifSegment(1, true)), 1},
        {"a loop back to the first directory is never followed",
         bodyOf(withExifField(big, kExifOffsets.nextDirectory, 8, 4)), 6},
        {"no body", {}, 0},
        {"XMP, not EXIF", Bytes(xmp.begin(), xmp.end()), 0},
        {"only the EXIF header", Bytes(big.begin() + 4, big.begin() + 10), 0},
        {"cut inside the entry", cutInsideTheEntry, 0},
        {"neither byte order", bodyOf(withExifField(big, kExifOffsets.byteOrder, 0x494D, 2)), 0},
        {"not 42", bodyOf(withExifField(big, kExifOffsets.magic, 43, 2)), 0},
        {"directory past the end", bodyOf(withExifField(big, kExifOffsets.directory, 0xFFFFFFF0, 4)), 0},
        {"directory at the last byte", bodyOf(withExifField(big, kExifOffsets.directory, 25, 4)), 0},
        {"more entries than the block holds", bodyOf(withExifField(little, kExifOffsets.entryCount, 0xFFFF, 2)), 0},
        {"no Orientation", bodyOf(withExifField(big, kExifOffsets.tag, 0x0110, 2)), 0},
        {"a LONG", bodyOf(withExifField(big, kExifOffsets.type, 4, 2)), 0},
        {"two values", bodyOf(withExifField(big, kExifOffsets.count, 2, 4)), 0},
        {"0", bodyOf(exifSegment(0, false)), 0},
        {"9", bodyOf(exifSegment(9, true)), 0},
    };
    for (const TagCase& c : cases) {
        // A copy of exactly the body's size, so the sanitizers see any read past it.
        const std::vector<unsigned char> body(c.body);
        // An empty vector may give a null pointer here, so the size has to be looked at before any
        // byte.
        EXPECT_EQ(exifOrientation(body.data(), body.size()), c.orientation) << c.name;
    }
}

} // namespace
