// Loading a 24-megapixel photo: the program's scaled decode against libjpeg-turbo's own decode
// of the same file at full size and at 1/8. (The program itself refuses to decode 24 megapixels
// at full size: it never shows more than 480 x 360.)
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

void BM_ScaledDecode(benchmark::State& state)
{
    const std::string& path = largePhoto();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Picture picture = loadJpegFile(path, DecodeBox{kLayerWidth, kLayerHeight});
        bytes = picture.pixels.size() * sizeof(picture.pixels[0]);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
    state.counters["picture_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The reference: the plain libjpeg loop any program would write, at 1/denominator of the size.
void BM_LibjpegTurboDecode(benchmark::State& state)
{
    const auto denominator = static_cast<unsigned>(state.range(0));
    std::size_t bytes = 0;
    const std::string& path = largePhoto();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr errors{};
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        cinfo.scale_num = 1;
        cinfo.scale_denom = denominator;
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
        bytes = pixels.size();
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["picture_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

BENCHMARK(BM_ScaledDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboDecode)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
