// Decoding JPEG files into pictures ready to paint, through libjpeg-turbo's libjpeg API.
#pragma once

#include <cstddef>
#include <string>

#include "jpeg/picture.h"

namespace glancework {

// The box a picture is shown in. Decoding uses libjpeg's DCT scaling down to the smallest scale
// (in eighths) whose result still covers this box, so a large photo costs a fraction of a full
// decode and holds a few megabytes. A box of 0 x 0 asks for the full size.
struct DecodeBox {
    int width = 0;
    int height = 0;
};

// Pictures declaring more pixels than this are refused with "JPEG error": beyond it a decode
// takes seconds and a multi-scan file needs gigabytes of coefficient memory.
inline constexpr long long kMaxSourcePixels = 200'000'000;
// Ceiling on what libjpeg itself may allocate for one decode: a progressive file holds all its
// coefficients, 144 MB for a 24-megapixel photo without chroma subsampling.
inline constexpr long kMaxDecoderMemory = 256L * 1024 * 1024;
// Pictures whose decoded size, after scaling, would exceed this are refused with "JPEG error"
// before anything is allocated. Only a picture too thin to be scaled down, such as a forged
// header of 65500 x 700 in a file of a few hundred bytes, comes near it; it would otherwise
// hold 180 MB of pixels for a 480 x 360 box.
inline constexpr long long kMaxOutputPixels = 16LL * 1024 * 1024;
// Progressive files with more scans than this are refused: each scan goes over every block of
// its components, so a hostile file of thousands of tiny scans would hang the program.
inline constexpr int kMaxScans = 500;
// Nor may the 8 x 8 blocks that the scans go over, each scan counting the blocks of the
// components it covers, exceed this: otherwise a file of 28 kB that declares 9000 x 9000 pixels
// and repeats its scans 480 times keeps the program busy for 5 seconds. A 50-megapixel
// progressive photo with the usual 10 scans and 4:2:0 chroma needs an eighth of it.
inline constexpr long long kMaxScanBlocks = 50'000'000;
// An arithmetic-coded block costs libjpeg-turbo several times a Huffman-coded one and counts so.
// In a sequential scan, which decodes the whole block, it counts this much: a 142-byte
// arithmetic-coded file declaring 4120 x 26628 pixels otherwise takes 4 seconds, decoding every
// block from nothing. A 48-megapixel sequential photo with 4:2:0 chroma loads, in the seconds its
// data takes.
inline constexpr long long kArithmeticBlockCost = 32;
// A progressive scan decodes a band of each block, or one more bit of it, for a quarter to a third
// of that time, and its arithmetic-coded blocks count this much. A 24-megapixel progressive
// photo without chroma subsampling, 5.25 million blocks over its 10 scans, loads.
inline constexpr long long kProgressiveArithmeticBlockCost = 8;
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
