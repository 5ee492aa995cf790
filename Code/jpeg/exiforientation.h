// The EXIF Orientation tag, with which a camera says how to turn a photo it stored sideways or
// mirrored. The loader and the library tool both read it here.
#pragma once

#include <cstddef>

namespace glancework {

// The Orientation (1 to 8) that the body of one APP1 segment (the bytes after its length field)
// gives in its first image directory; 0 when the segment is no EXIF block, has no Orientation
// there, or is damaged where it would be read. Reads nothing outside the body and follows no
// offset but the one to that directory, so no block can make it loop or read far.
int exifOrientation(const unsigned char* app1Body, std::size_t size);

} // namespace glancework
