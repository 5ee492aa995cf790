// Loading a 24-megapixel photo: a full-size decode against the scaled decode the program uses.
#include <string>

#include <benchmark/benchmark.h>

#include "jpegdecoder.h"
#include "jpegwriter.h"
#include "viewstate.h"

namespace {

using namespace glancework;

// A 6000 x 4000 JPEG of about 9 MB, like a camera's, made once per run.
const std::string& largePhoto()
{
    static testing::TempFolder folder;
    static const std::string path = [] {
        const std::string file = folder.path() + "/large.jpg";
        testing::writeFile(file, testing::makeJpeg({.width = 6000, .height = 4000, .quality = 85}));
        return file;
    }();
    return path;
}

void decodeLargePhoto(benchmark::State& state, DecodeBox box)
{
    const std::string& path = largePhoto();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Picture picture = loadJpegFile(path, box);
        bytes = picture.pixels.size() * sizeof(picture.pixels[0]);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    state.counters["picture_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_FullSizeDecode(benchmark::State& state) { decodeLargePhoto(state, DecodeBox{0, 0}); }
void BM_ScaledDecode(benchmark::State& state) { decodeLargePhoto(state, DecodeBox{kLayerWidth, kLayerHeight}); }

BENCHMARK(BM_FullSizeDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaledDecode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
