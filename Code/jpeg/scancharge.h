// What the decoder counts for each scan of a JPEG file before decoding it, so that a file made to
// keep the decoder busy for long is refused early (the limit is kMaxScanCharge in jpegdecoder.h).
#pragma once

#include <vector>

namespace glancework {

// The cost of going over one 8 x 8 block in one scan, in Huffman-coded blocks, so that the count
// follows time. A progressive arithmetic-coded scan takes about twice as long per block as a
// Huffman-coded one; a sequential arithmetic-coded scan decodes the whole block at once, 4 to 10
// times as long. Its weight is that of the 6 progressive passes over the block that libjpeg's
// scripts write at most, so a sequential arithmetic-coded photo may be as large as a progressive
// one.
inline constexpr long long kHuffmanBlockCost = 1;
inline constexpr long long kProgressiveArithmeticBlockCost = 2;
inline constexpr long long kArithmeticBlockCost = 12;

// A component's sampling factors, as the frame header gives them.
struct Sampling {
    int horizontal = 1;
    int vertical = 1;
};

// One scan as the charge sees it: the frame's size, the sampling of each of its components, and
// which of them (indices into `frame`) the scan covers.
struct ScanGeometry {
    long long width = 0;
    long long height = 0;
    std::vector<Sampling> frame;
    std::vector<int> inScan;
    bool progressive = false;
    bool arithmetic = false;
};

// The 8 x 8 blocks the scan goes over, times the cost of one. A scan of one component goes over
// that component's blocks alone, at its own sampled size; a scan of several goes over whole MCUs,
// each holding horizontal x vertical blocks of each component, padding at the edges included.
long long scanCharge(const ScanGeometry& scan);

} // namespace glancework
