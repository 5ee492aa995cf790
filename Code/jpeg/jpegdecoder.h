// Decoding JPEG files into pictures ready to paint, through libjpeg-turbo's libjpeg API.
#pragma once

#include <cstddef>
#include <string>

#include "jpeg/picture.h"
#include "jpeg/scancharge.h"

namespace glancework {

// The box a picture is shown in. Decoding uses libjpeg's DCT scaling down to the smallest scale
// (in eighths) whose result still covers this box, so a large photo costs a fraction of a full
// decode and holds a few megabytes. A box of 0 x 0 asks for the full size.
struct DecodeBox {
    int width = 0;
    int height = 0;

    bool operator==(const DecodeBox&) const = default;
};

// Pictures declaring more pixels than this are refused with "JPEG error": beyond it a decode
// takes seconds and a multi-scan file needs gigabytes of coefficient memory.
inline constexpr long long kMaxSourcePixels = 200'000'000;
// Ceiling on what libjpeg itself may allocate for one decode: a progressive file holds all its
// coefficients, 144 MB for a 24-megapixel photo without chroma subsampling.
inline constexpr long kMaxDecoderMemory = 256L * 1024 * 1024;
// So a progressive file, or any of several scans, holds at most this many 8 x 8 blocks of 16-bit
// coefficients: a photo of 44 megapixels without chroma subsampling, 89 with 4:2:0 chroma.
inline constexpr long long kMaxCoefficientBlocks = kMaxDecoderMemory / (64 * 2);
// Pictures whose decoded size, after scaling, would exceed this are refused with "JPEG error"
// before anything is allocated. Only a picture too thin to be scaled down, such as a forged
// header of 65500 x 700 in a file of a few hundred bytes, comes near it; it would otherwise
// hold 180 MB of pixels for a 480 x 360 box.
inline constexpr long long kMaxOutputPixels = 16LL * 1024 * 1024;
// Progressive files with more scans than this are refused: each scan goes over every block of
// its components, so a hostile file of thousands of tiny scans would hang the program.
inline constexpr int kMaxScans = 500;
// Nor may the scans together charge more than this (scancharge.h: each scan its blocks times
// their cost), or a file of a few kilobytes that declares a large picture and repeats its scans
// keeps the program busy for many seconds. It is what the largest progressive arithmetic-coded
// photo the memory limit lets through costs when libjpeg wrote it: 6 passes over each block at
// most, a few seconds. So every such photo loads, and any file is refused before it costs more.
inline constexpr long long kMaxScanCharge = 6 * kProgressiveArithmeticBlockCost * kMaxCoefficientBlocks;
// Files larger than this are refused with "JPEG error" without being read: the decoder reads
// past any garbage looking for the next marker, 200 MB a second, and no photo comes near it.
inline constexpr long long kMaxFileBytes = 256LL * 1024 * 1024;

// Loads a JPEG file. Throws GlanceError with "Unable to open file "<path>"" when the file cannot
// be opened or read, "Wrong image format" when it does not start with FF D8, and "JPEG error"
// when the decoder rejects it. An empty file gives an empty picture; a file cut short decodes
// with the missing part filled in. The picture comes out turned and mirrored as its EXIF
// orientation says, the way picture viewers show it, and scaled to cover the box that way up;
// a damaged EXIF block counts as none.
Picture loadJpegFile(const std::string& path, DecodeBox box);

// The same for bytes already in memory.
Picture decodeJpeg(const unsigned char* data, std::size_t size, DecodeBox box);

} // namespace glancework
