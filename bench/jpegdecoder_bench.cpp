// Loading a 24-megapixel photo: a full-size decode and libjpeg-turbo's own scaled decode against
// the scaled decode the program uses.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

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

// The reference: the plain libjpeg loop any program would write for a 1/8 decode of a file.
void BM_LibjpegTurboScaledDecode(benchmark::State& state)
{
    const std::string& path = largePhoto();
    std::vector<unsigned char> row;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr errors{};
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        cinfo.scale_num = 1;
        cinfo.scale_denom = 8;
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        std::vector<unsigned char> pixels(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height * 4);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rows[1] = {pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 4};
            jpeg_read_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.data());
    }
}

BENCHMARK(BM_FullSizeDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaledDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboScaledDecode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
