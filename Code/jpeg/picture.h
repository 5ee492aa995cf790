// A decoded picture, held in the pixel layout the window paints with.
#pragma once

#include <cstdint>
#include <vector>

namespace glancework {

// Pixels are 32-bit 0xAARRGGBB words with alpha always 0xFF, row after row without padding:
// the layout of QImage::Format_RGB32, so the window can wrap it without converting.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // The decoder met corrupt data and shows what it could make of it. Where, is up to the
    // decoder's buffering: the same damaged bytes may come out differently from a file and from
    // memory.
    bool damaged = false;

    bool isEmpty() const { return width == 0 || height == 0; }
};

} // namespace glancework
