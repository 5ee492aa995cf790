// Flash timing as a user sees it: runs the real program on a virtual X display and reads the
// picture box from this second process. Prints the start-up time, and per span the picture's
// real time on screen against the span and the delay from the click to the picture.
//
//   build/bench/glancework_flashtiming [flashes per span, default 20]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "jpegwriter.h"
#include "xsession.h"

using namespace glancework::testing;
using namespace glancework::testing::window;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Span {
    const char* text;
    int index;
    int milliseconds;
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int flashes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    TempFolder folder;
    makeSolidColourLibrary(folder.path(), 640, 480);

    VirtualDisplay screen;
    XClient x(screen.name());
    const auto started = Clock::now();
    Program program(BLINKFRAME_PATH, folder.path(), screen.name());
    const unsigned long window = x.waitForWindow("Glancework", 30s);
    if (window == 0) {
        std::fprintf(stderr, "the window did not appear\n");
        return 1;
    }
    const Point origin = x.clientOrigin(window);
    const Point box = at(origin, kPictureBox);
    Clock::time_point shownAt;
    if (!x.waitForColour(box, kCover, 30s, &shownAt)) {
        std::fprintf(stderr, "the cover did not appear\n");
        return 1;
    }
    std::printf("start of the process to the window on screen: %.1f ms\n\n", ms(shownAt - started));

    x.click(at(origin, kNewPicture));
    std::this_thread::sleep_for(300ms);

    const Span spans[] = {
        {"1/10 second", 9, 100}, {"1/4 second", 8, 250}, {"1/2 second", 7, 500}, {"1 second", 6, 1000},
        {"5 seconds", 5, 5000},
    };
    std::printf("%-12s %4s %14s %14s %18s\n", "span", "n", "median error", "worst error", "median latency");
    for (const Span& span : spans) {
        chooseSpan(x, origin, span.index);

        std::vector<double> errors, latencies;
        // The pointer rests on the button before the click, as a user's does.
        x.moveTo(at(origin, kFlash));
        std::this_thread::sleep_for(100ms);
        for (int i = 0; i < flashes; ++i) {
            const auto clicked = Clock::now();
            x.pressAndRelease();
            Clock::time_point shown, covered;
            if (!x.waitForColour(box, kPicture, 5s, &shown) ||
                !x.waitForColour(box, kCard, std::chrono::milliseconds(span.milliseconds) + 5s, &covered)) {
                std::fprintf(stderr, "flash %d of %s went wrong\n", i + 1, span.text);
                return 1;
            }
            errors.push_back(ms(covered - shown) - span.milliseconds);
            if (std::getenv("GLANCEWORK_BENCH_VERBOSE"))
                std::printf("  %s flash %d: error %+.2f ms, latency %.2f ms\n", span.text, i + 1, errors.back(), ms(shown - clicked));
            latencies.push_back(ms(shown - clicked));
            std::this_thread::sleep_for(150ms);
        }
        const double worst = *std::max_element(errors.begin(), errors.end(),
                                               [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        std::printf("%-12s %4d %+11.2f ms %+11.2f ms %15.2f ms\n", span.text, flashes, median(errors), worst,
                    median(latencies));
    }
    x.click(at(origin, kExit));
    return program.waitForExit(10s) == 0 ? 0 : 1;
}
