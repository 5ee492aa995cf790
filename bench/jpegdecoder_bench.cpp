// Loading large photos: the program's scaled decode against libjpeg-turbo's own decode of
// the same file, in this process and as `djpeg -scale 1/8`; and how soon the files made to keep
// the decoder busy are refused. (The program itself refuses to decode 24 megapixels at full
// size: it never shows more than 480 x 360.)
//
//   build/bench/glancework_bench [photo.jpg ...]    further photos are timed like the made ones
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>

#include "base/glanceerror.h"
#include "jpeg/jpegdecoder.h"
#include "jpegwriter.h"
#include "training/viewstate.h"

extern char** environ;

namespace {

using namespace glancework;
using Bytes = std::vector<unsigned char>;

testing::TempFolder& folder()
{
    static testing::TempFolder made;
    return made;
}

Bytes progressiveArithmetic(int width, int height, testing::Chroma chroma)
{
    return testing::makeJpeg(
        {.width = width, .height = height, .progressive = true, .arithmetic = true, .chroma = chroma, .quality = 85});
}

// Each photo is made once per run, when a benchmark first needs it: 6000 x 4000 pixels of about
// 9 MB, like a camera's, baseline and progressive arithmetic-coded; and larger progressive
// arithmetic-coded ones, up to the largest that the decoder's memory limit lets through (a
// progressive file holds all its coefficients).
const std::map<std::string, std::function<Bytes()>> kMadePhotos = {
    {"baseline", [] { return testing::makeJpeg({.width = 6000, .height = 4000, .quality = 85}); }},
    {"progressive_arithmetic_420", [] { return progressiveArithmetic(6000, 4000, testing::Chroma::Sub420); }},
    {"progressive_arithmetic_444", [] { return progressiveArithmetic(6000, 4000, testing::Chroma::Sub444); }},
    {"progressive_arithmetic_444_29mp", [] { return progressiveArithmetic(6600, 4400, testing::Chroma::Sub444); }},
    {"progressive_arithmetic_420_56mp", [] { return progressiveArithmetic(9168, 6112, testing::Chroma::Sub420); }},
    {"progressive_arithmetic_444_largest", [] { return progressiveArithmetic(8192, 5456, testing::Chroma::Sub444); }},
    {"progressive_arithmetic_420_largest", [] { return progressiveArithmetic(11600, 7712, testing::Chroma::Sub420); }},
};

const std::string& madePhoto(const std::string& name)
{
    static std::map<std::string, std::string> paths;
    auto found = paths.find(name);
    if (found == paths.end()) {
        const std::string path = folder().path() + "/" + name + ".jpg";
        testing::writeFile(path, kMadePhotos.at(name)());
        found = paths.emplace(name, path).first;
    }
    return found->second;
}

// The files that the decoder's work limits are there for, each refused with "JPEG error".
Bytes hostileFile(const std::string& name)
{
    const Bytes progressive = testing::makeJpeg({.width = 64, .height = 48, .progressive = true});
    const Bytes arithmetic = testing::makeJpeg({.width = 64, .height = 48, .progressive = true, .arithmetic = true});
    if (name == "arithmetic_142_bytes_4120x26628")
        return testing::readBytes(std::string(GLANCEWORK_TEST_DATA) + "/slow_arithmetic_4120x26628.jpg");
    if (name == "1000_scans_64x48")
        return testing::withScansRepeated(progressive, 100);
    if (name == "400_scans_forged_9000x9000")
        return testing::withDeclaredSize(testing::withScansRepeated(progressive, 40), 9000, 9000);
    if (name == "400_scans_forged_9000x9000_arithmetic")
        return testing::withDeclaredSize(testing::withScansRepeated(arithmetic, 40), 9000, 9000);
    // The largest 4:2:0 picture the memory limit lets through: what a hostile file can cost at most.
    return testing::withDeclaredSize(testing::withScansRepeated(arithmetic, 40), 11600, 7712);
}

void load(benchmark::State& state, std::function<std::string()> path)
{
    const std::string file = path();
    std::string outcome;
    for (auto _ : state) {
        try {
            const Picture picture = loadJpegFile(file, DecodeBox{kLayerWidth, kLayerHeight});
            outcome = std::to_string(picture.width) + "x" + std::to_string(picture.height);
            benchmark::DoNotOptimize(picture.pixels.data());
        } catch (const GlanceError& error) {
            outcome = "refused: " + error.message();
        }
    }
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, ", %.1f MB", static_cast<double>(std::filesystem::file_size(file)) / 1e6);
    state.SetLabel(outcome + megabytes);
}

// The reference: the plain libjpeg loop any program would write, at 1/denominator of the size.
void libjpegTurbo(benchmark::State& state, std::function<std::string()> path, unsigned denominator)
{
    const std::string file = path();
    for (auto _ : state) {
        std::FILE* input = std::fopen(file.c_str(), "rb");
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr errors{};
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, input);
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
        std::fclose(input);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// libjpeg-turbo's own program, as a user would run it; the time includes starting it.
void djpeg(benchmark::State& state, std::function<std::string()> path)
{
    std::string file = path();
    std::string program = "djpeg", scaleOption = "-scale", scale = "1/8", outputOption = "-outfile", output = "/dev/null";
    char* const argv[] = {program.data(), scaleOption.data(), scale.data(), outputOption.data(), output.data(), file.data(),
                          nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (::posix_spawnp(&child, "djpeg", nullptr, nullptr, argv, environ) != 0 || ::waitpid(child, &status, 0) != child ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("djpeg failed; it comes with libjpeg-turbo-progs (scripts/setup.sh installs it)");
            return;
        }
    }
}

void refusal(benchmark::State& state, const std::string& name)
{
    const Bytes bytes = hostileFile(name);
    std::string outcome;
    for (auto _ : state) {
        try {
            const Picture picture = decodeJpeg(bytes.data(), bytes.size(), DecodeBox{kLayerWidth, kLayerHeight});
            outcome = "loaded " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
        } catch (const GlanceError& error) {
            outcome = error.message();
        }
    }
    state.SetLabel(outcome + ", " + std::to_string(bytes.size()) + " bytes");
}

void registerPhoto(const std::string& name, std::function<std::string()> path, bool fullSize)
{
    benchmark::RegisterBenchmark(("Load/" + name).c_str(), load, path)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LibjpegTurbo_1_8/" + name).c_str(), libjpegTurbo, path, 8u)
        ->Unit(benchmark::kMillisecond);
    if (fullSize)
        benchmark::RegisterBenchmark(("LibjpegTurbo_full/" + name).c_str(), libjpegTurbo, path, 1u)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Djpeg_1_8/" + name).c_str(), djpeg, path)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const auto& [name, make] : kMadePhotos)
        registerPhoto(name, [name = name] { return madePhoto(name); }, name == "baseline");
    for (int i = 1; i < argc; ++i)
        registerPhoto(argv[i], [path = std::string(argv[i])] { return path; }, false);
    for (const char* name : {"arithmetic_142_bytes_4120x26628", "1000_scans_64x48", "400_scans_forged_9000x9000",
                             "400_scans_forged_9000x9000_arithmetic", "400_scans_forged_11600x7712_arithmetic"})
        benchmark::RegisterBenchmark((std::string("Refusal/") + name).c_str(), refusal, std::string(name))
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
