// "Get a new picture" in the real window (offscreen): draw, decode and prepare the picture for
// painting, with a textured 640 x 480 picture, with the shipped libraries and with a
// 24-megapixel camera photo; and how much memory the first load adds at its peak.
//
//   build/bench/glancework_newpicture_bench
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include "applicationsetup.h"
#include "jpegwriter.h"
#include "unit1.h"

namespace {

using namespace glancework;

// A libraries folder whose default library holds 300 copies of one photo.
std::string libraryOf(const std::vector<unsigned char>& photo, const std::string& name)
{
    static testing::TempFolder root;
    const std::string folder = root.path() + "/" + name;
    testing::makeDefaultLibrary(folder, testing::makeJpeg({.width = 640, .height = 480, .solid = 0xC8C8C8}),
                                testing::makeJpeg({.width = 640, .height = 480, .solid = 0x2040A0}), photo);
    return folder;
}

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return 0;
}

TGlancework::FailureReport failOnError()
{
    return [](QWidget*, const std::string& message) { throw std::runtime_error(message); };
}

void newPicture(benchmark::State& state, const std::string& folder)
{
    TGlancework window(Platform{[folder] { return folder; }, [] { return 1u; }}, failOnError());
    for (auto _ : state)
        window.NewPicButtonClick();
}

// Run in a fresh process, where no earlier allocation can hide the load's: the peak memory the
// first "Get a new picture" adds to a started program.
int measurePeakMemory(const std::string& folder)
{
    TGlancework window(Platform{[folder] { return folder; }, [] { return 1u; }}, failOnError());
    { std::ofstream("/proc/self/clear_refs") << "5"; } // resets the high-water mark
    const long before = statusKilobytes("VmRSS:");
    window.NewPicButtonClick();
    std::printf("%s: the first new picture adds %.1f MB at its peak\n", folder.c_str(),
                static_cast<double>(statusKilobytes("VmHWM:") - before) / 1024.0);
    return 0;
}

void reportPeakMemory(const std::string& folder)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/proc/self/exe", "glancework_newpicture_bench", "--peak-memory", folder.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::waitpid(child, nullptr, 0);
}

const std::string& smallLibrary()
{
    static const std::string folder =
        libraryOf(testing::makeJpeg({.width = 640, .height = 480, .quality = 85}), "small");
    return folder;
}

const std::string& cameraLibrary()
{
    static const std::string folder =
        libraryOf(testing::makeJpeg({.width = 6000, .height = 4000, .quality = 85}), "camera");
    return folder;
}

void BM_NewPicture640x480(benchmark::State& state) { newPicture(state, smallLibrary()); }
// The libraries the program ships, from the repository root.
void BM_NewPictureShipped(benchmark::State& state) { newPicture(state, GLANCEWORK_SOURCE_DIR); }
void BM_NewPictureCamera24MP(benchmark::State& state) { newPicture(state, cameraLibrary()); }

BENCHMARK(BM_NewPicture640x480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewPictureShipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewPictureCamera24MP)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    prepareEnvironment();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string(argv[1]) == "--peak-memory") {
        QApplication application(argc, argv);
        applyApplicationLook();
        return measurePeakMemory(argv[2]);
    }
    reportPeakMemory(smallLibrary());
    reportPeakMemory(cameraLibrary());

    QApplication application(argc, argv);
    applyApplicationLook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
