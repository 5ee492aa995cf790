// Start-up as a user sees it: from the start of the process to its window named "Glancework" on
// a virtual X display, and the program's resident memory a second later. Another build of the
// program (an earlier commit's) can be timed alternately with this one, so that both meet the
// same machine at the same moments.
//
//   build/bench/glancework_startup [--earlier PATH] [--program PATH] [--runs N] [--journal] [--lone]
//                                  [--screen WIDTHxHEIGHT]
//
// Each run starts the program in a fresh folder of its own, whose Categories is the source
// tree's (as a start from the repository's root sees it) and whose home and XDG_DATA_HOME are
// empty; with --journal the data folder already holds a journal of 500 scores over 50 days. The
// runs alternate the builds, each pair in the other order from the one before, after one start
// of each that is not counted (the first start after a build reads its files from the disk).
//
// Two times are taken: the window mapped, from the X server's own MapNotify on the root window
// (not by polling), and its first paint, from the screen that Xvfb keeps in a file, read without
// being a client. With --lone nothing else is connected to the display while the program starts,
// and the display starts afresh whenever its last client leaves, as an Xvfb started by hand or by
// xvfb-run does: then only the first paint is timed, and the window's name is checked after it.
// --program times another build in place of this one's. The defaults: 10 runs of each build, a
// screen of 1920 x 1080.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include "journal/journalstore.h"
#include "jpegwriter.h"
#include "timingfigures.h"
#include "xsession.h"

using namespace glancework::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Run {
    double mappedMs = 0; // 0 where it was not timed
    double paintedMs = 0;
    double residentMb = 0;
};

struct Build {
    std::string name;
    std::string program;
    std::vector<Run> runs;
    int failed = 0; // starts that ended before their window was painted
};

// A journal as weeks of practice leave it: 500 scores over 50 days, the spans stepping down.
void makeJournal(const std::string& path)
{
    glancework::JournalStore store(path);
    for (int i = 0; i < 500; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2026-%02d-%02dT%02d:%02d:00+02:00", 4 + i / 300, 1 + i / 10 % 30,
                      9 + i % 10, i % 60);
        static constexpr int kSpans[] = {1000, 500, 250, 100};
        const int span = kSpans[i * 4 / 500];
        const std::string picture = std::to_string(1 + i % 300) + ".jpg";
        store.add({0, time, "01-Random", picture, span, 1 + i % 3, span + 0.25, 1 + i % 4});
    }
}

// The resident set of a process, in MB (VmRSS of /proc/PID/status).
double residentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0;
}

// The screen as Xvfb keeps it in its file (XWD: a header of big-endian 32-bit fields, the
// colour map, then the pixels as the server holds them), mapped into this process.
class ScreenFile {
public:
    explicit ScreenFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0)
            throw std::runtime_error("cannot read the screen file " + path);
        size_ = static_cast<std::size_t>(status.st_size);
        data_ = static_cast<const unsigned char*>(::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0));
        ::close(fd);
        if (data_ == MAP_FAILED)
            throw std::runtime_error("cannot map the screen file " + path);
        bytesPerPixel_ = field(11) / 8;
        bytesPerLine_ = field(12);
        pixels_ = data_ + field(0) + field(19) * 12;
    }
    ~ScreenFile() { ::munmap(const_cast<unsigned char*>(data_), size_); }
    ScreenFile(const ScreenFile&) = delete;
    ScreenFile& operator=(const ScreenFile&) = delete;

    std::uint32_t pixel(int x, int y) const
    {
        std::uint32_t value = 0;
        const unsigned char* at =
            pixels_ + static_cast<std::size_t>(y) * bytesPerLine_ + static_cast<std::size_t>(x) * bytesPerPixel_;
        std::memcpy(&value, at, std::min<std::size_t>(bytesPerPixel_, sizeof value));
        return value;
    }

private:
    std::size_t field(int index) const
    {
        const unsigned char* at = data_ + 4 * index;
        return (std::size_t{at[0]} << 24) | (std::size_t{at[1]} << 16) | (std::size_t{at[2]} << 8) | at[3];
    }

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t bytesPerPixel_ = 4;
    std::size_t bytesPerLine_ = 0;
    const unsigned char* pixels_ = nullptr;
};

// Points spread over the middle of the screen, where the window (726 x 614, centred) lies in
// both builds; the window is painted once nearly all of them differ from the bare screen.
struct Probe {
    std::vector<std::pair<int, int>> points;
    std::vector<std::uint32_t> bare;

    Probe(const ScreenFile& screen, int width, int height)
    {
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 20; ++j)
                points.emplace_back(width / 2 - 300 + 30 * i + 7, height / 2 - 250 + 25 * j + 5);
        }
        for (const auto& [x, y] : points)
            bare.push_back(screen.pixel(x, y));
    }

    // Where the window's pixels happen to match the bare screen's, they cannot tell.
    bool painted(const ScreenFile& screen) const
    {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            changed += screen.pixel(points[i].first, points[i].second) != bare[i];
        return changed * 10 >= points.size() * 9;
    }
};

// Nothing when the program ended first, or after the timeout.
std::optional<Clock::time_point> waitForPaint(const ScreenFile& screen, const Probe& probe, Program& program,
                                              Clock::duration timeout)
{
    const auto end = Clock::now() + timeout;
    for (int look = 0; Clock::now() < end; ++look) {
        if (probe.painted(screen))
            return Clock::now();
        if (look % 100 == 99 && !program.running())
            return std::nullopt;
        std::this_thread::sleep_for(100us);
    }
    return std::nullopt;
}

// Waits for a top-level window with this name to be mapped; the time it was seen, or nothing when
// the program ended first or after the timeout. The root window's substructure events must have
// been selected before the program started.
std::optional<Clock::time_point> waitForMapped(Display* display, const char* title, Program& program,
                                               Clock::duration timeout)
{
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end && program.running()) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify)
                continue;
            const auto seen = Clock::now();
            char* name = nullptr;
            const bool named = XFetchName(display, event.xmap.window, &name) && name != nullptr &&
                               std::strcmp(name, title) == 0;
            if (name != nullptr)
                XFree(name);
            if (named)
                return seen;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, 100);
    }
    return std::nullopt;
}

struct Bench {
    const VirtualDisplay& display;
    const ScreenFile& screen;
    int width;
    int height;
    bool lone;
    std::string categories;
    std::string journal; // copied into each run's data folder; empty for none
    std::unique_ptr<XClient> watcher; // the client that sees the window mapped; none when lone

    bool run(Build& build, bool counted)
    {
        TempFolder folder;
        std::filesystem::create_directory_symlink(categories, folder.path() + "/Categories");
        const std::string data = folder.path() + "/home/.local/share";
        std::filesystem::create_directories(data);
        if (!journal.empty()) {
            std::filesystem::create_directories(data + "/glancework");
            std::filesystem::copy_file(journal, data + "/glancework/journal.sqlite3");
        }
        if (watcher)
            XSync(watcher->display(), True); // the events of an earlier run's window are no concern of this one
        const Probe probe(screen, width, height);

        const auto started = Clock::now();
        Program program(build.program, folder.path(), display.name());
        Run run;
        std::optional<Clock::time_point> mapped;
        if (watcher)
            mapped = waitForMapped(watcher->display(), "Glancework", program, 30s);
        const auto painted = !watcher || mapped ? waitForPaint(screen, probe, program, 30s) : std::nullopt;
        if (!painted) {
            if (program.running()) {
                std::fprintf(stderr, "%s: no window was painted within 30 s\n", build.program.c_str());
                return false;
            }
            std::fprintf(stderr, "%s: ended before its window was painted\n", build.program.c_str());
            build.failed += counted;
            if (lone)
                std::this_thread::sleep_for(1s);
            return true;
        }
        if (mapped)
            run.mappedMs = ms(*mapped - started);
        run.paintedMs = ms(*painted - started);
        // The window has settled by then: what is left to do at start has been done.
        std::this_thread::sleep_for(1s);
        run.residentMb = residentMb(program.pid());
        if (lone) {
            // Connected only now, while the program is: the display does not start afresh under it.
            XClient look(display.name());
            if (look.waitForWindow("Glancework", 0ms) == 0) {
                std::fprintf(stderr, "%s: what was painted is not a window named Glancework\n", build.program.c_str());
                return false;
            }
        }
        program.stop(10s);
        // With its last client gone the display starts afresh: that is no part of the next run's time.
        if (lone)
            std::this_thread::sleep_for(1s);
        if (counted)
            build.runs.push_back(run);
        if (std::getenv("GLANCEWORK_BENCH_VERBOSE") != nullptr)
            std::printf("  %-8s mapped %7.1f ms  painted %7.1f ms  %6.1f MB%s\n", build.name.c_str(), run.mappedMs,
                        run.paintedMs, run.residentMb, counted ? "" : " (not counted)");
        return true;
    }
};

std::vector<double> sorted(const Build& build, double Run::*figure)
{
    std::vector<double> values;
    for (const Run& run : build.runs)
        values.push_back(run.*figure);
    std::sort(values.begin(), values.end());
    return values;
}

// The value below which a share q of the sorted values lie, by nearest rank.
double quantile(const std::vector<double>& values, double q)
{
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

// The median, the middle half of the runs (the spread once a busy machine's worst moments are
// set aside) and the range.
void printFigure(const char* what, const std::vector<double>& values)
{
    std::printf("  %-22s median %6.1f ms, middle half %6.1f-%6.1f, range %6.1f-%6.1f\n", what, median(values),
                quantile(values, 0.25), quantile(values, 0.75), values.front(), values.back());
}

void report(const Build& build, bool lone)
{
    std::printf("%s (%s), n = %zu\n", build.name.c_str(), build.program.c_str(), build.runs.size());
    if (build.failed > 0)
        std::printf("  %d more starts ended before their window was painted\n", build.failed);
    if (build.runs.empty())
        return;
    if (!lone)
        printFigure("start to window mapped", sorted(build, &Run::mappedMs));
    printFigure("start to first paint", sorted(build, &Run::paintedMs));
    std::printf("  %-22s median %6.1f MB\n", "resident 1 s later", median(sorted(build, &Run::residentMb)));
}

} // namespace

int main(int argc, char** argv)
{
    std::string earlier;
    std::string program = BLINKFRAME_PATH;
    int runs = 10;
    bool withJournal = false, lone = false;
    int width = 1920, height = 1080;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--earlier") == 0 && i + 1 < argc)
            earlier = argv[++i];
        else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
            program = argv[++i];
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--journal") == 0)
            withJournal = true;
        else if (std::strcmp(argv[i], "--lone") == 0)
            lone = true;
        else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else {
            std::fprintf(stderr,
                         "usage: %s [--earlier PATH] [--program PATH] [--runs N] [--journal] [--lone]"
                         " [--screen WIDTHxHEIGHT]\n",
                         argv[0]);
            return 2;
        }
    }
    std::vector<Build> builds;
    if (!earlier.empty())
        builds.push_back({"earlier", earlier, {}});
    builds.push_back({"this", program, {}});

    TempFolder scratch;
    std::string journal;
    if (withJournal) {
        journal = scratch.path() + "/journal.sqlite3";
        makeJournal(journal);
    }
    const VirtualDisplay display(width, height, {.resetsWhenIdle = lone, .screenFileFolder = scratch.path()});
    const ScreenFile screen(scratch.path() + "/Xvfb_screen0");
    Bench bench{display, screen, width, height, lone, std::string(GLANCEWORK_SOURCE_DIR) + "/Categories", journal, {}};
    if (!lone) {
        bench.watcher = std::make_unique<XClient>(display.name());
        XSelectInput(bench.watcher->display(), DefaultRootWindow(bench.watcher->display()), SubstructureNotifyMask);
    }
    std::printf("start-up on a %dx%d Xvfb%s, a fresh data folder each run%s\n", width, height,
                lone ? " that starts afresh when its last client leaves, no other client" : " with a client watching",
                withJournal ? ", a journal of 500 scores already there" : "");
    for (Build& build : builds) {
        if (!bench.run(build, false))
            return 1;
    }
    // Each pair's two starts meet the machine at nearly the same moment: their ratio is spared
    // the load's drift over the whole run.
    std::vector<double> pairRatios;
    for (int i = 0; i < runs; ++i) {
        std::vector<std::size_t> before;
        for (const Build& build : builds)
            before.push_back(build.runs.size());
        for (std::size_t b = 0; b < builds.size(); ++b) {
            if (!bench.run(builds[i % 2 == 0 ? b : builds.size() - 1 - b], true))
                return 1;
        }
        if (builds.size() == 2 && builds[0].runs.size() > before[0] && builds[1].runs.size() > before[1])
            pairRatios.push_back(builds[1].runs.back().paintedMs / builds[0].runs.back().paintedMs);
    }
    for (const Build& build : builds)
        report(build, lone);
    if (builds.size() == 2 && !builds[0].runs.empty() && !builds[1].runs.empty()) {
        const auto ratio = [&](double Run::*figure) {
            return median(sorted(builds[1], figure)) / median(sorted(builds[0], figure));
        };
        std::printf("this / earlier, medians:");
        if (!lone)
            std::printf(" mapped %.3f,", ratio(&Run::mappedMs));
        std::printf(" first paint %.3f\n", ratio(&Run::paintedMs));
        std::sort(pairRatios.begin(), pairRatios.end());
        std::printf("this / earlier, first paint, pair by pair: median %.3f, middle half %.3f-%.3f\n",
                    median(pairRatios), quantile(pairRatios, 0.25), quantile(pairRatios, 0.75));
    }
    return 0;
}
