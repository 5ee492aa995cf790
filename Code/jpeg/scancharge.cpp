/*
 * Prices one scan as the number of 8 x 8 blocks it goes over times a weight for its entropy
 * coding. The largest sampling factors come from the whole frame, even for components outside the
 * scan, since they fix how many pixels an MCU spans.
 */
#include "jpeg/scancharge.h"

#include <algorithm>
#include <cstddef>

namespace glancework {
namespace {

long long roundUpDivide(long long value, long long divisor)
{
    return (value + divisor - 1) / divisor;
}

} // namespace

long long scanCharge(const ScanGeometry& scan)
{
    int maxHorizontal = 1, maxVertical = 1;
    for (const Sampling& sampling : scan.frame) {
        maxHorizontal = std::max(maxHorizontal, sampling.horizontal);
        maxVertical = std::max(maxVertical, sampling.vertical);
    }
    long long blocks = 0;
    // The two branches can differ at the edges. With 2 x 2 luma, 1 x 1 chroma and a width of 17,
    // luma alone is 34 / 16, so 3 blocks across, but interleaved it is 2 MCUs of 2 blocks, so 4.
    if (scan.inScan.size() == 1) {
        // As libjpeg sizes a component: its share of the pixels, rounded up to whole blocks.
        const Sampling& sampling = scan.frame.at(static_cast<std::size_t>(scan.inScan[0]));
        blocks = roundUpDivide(scan.width * sampling.horizontal, 8LL * maxHorizontal) *
                 roundUpDivide(scan.height * sampling.vertical, 8LL * maxVertical);
    } else {
        const long long mcus =
            roundUpDivide(scan.width, 8LL * maxHorizontal) * roundUpDivide(scan.height, 8LL * maxVertical);
        long long blocksPerMcu = 0;
        for (int component : scan.inScan) {
            const Sampling& sampling = scan.frame.at(static_cast<std::size_t>(component));
            blocksPerMcu += sampling.horizontal * sampling.vertical;
        }
        blocks = mcus * blocksPerMcu;
    }
    const long long cost = !scan.arithmetic ? kHuffmanBlockCost
                           : scan.progressive ? kProgressiveArithmeticBlockCost
                                              : kArithmeticBlockCost;
    return blocks * cost;
}

} // namespace glancework
