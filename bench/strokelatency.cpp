// From a pointer move to the stroke on screen, as a user sees it: runs the real program on a
// virtual X display, opens the recall pad after a flash, and moves the pointer with the button
// held down in short steps across the paper, XTest's synthetic input; each step's end is read
// from the screen until the ink is there. Prints the median, the 95th percentile and the worst
// delay against a frame at 60 Hz.
//
//   build/bench/glancework_strokelatency [moves, default 400]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "jpegwriter.h"
#include "timingfigures.h"
#include "xsession.h"

using namespace glancework::testing;
using namespace glancework::testing::window;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kInk = 0x1C1C1C;
constexpr double kFrameMs = 1000.0 / 60;

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    const int moves = argc > 1 ? std::max(10, std::atoi(argv[1])) : 400;
    TempFolder folder;
    makeSolidColourLibrary(folder.path(), 640, 480);
    VirtualDisplay screen(1920, 1080);
    XClient x(screen.name());
    Program program(BLINKFRAME_PATH, folder.path(), screen.name());
    const unsigned long window = x.waitForWindow("Glancework", 30s);
    if (window == 0) {
        std::fprintf(stderr, "the window did not appear\n");
        return 1;
    }
    const Point origin = x.clientOrigin(window);
    const Point box = at(origin, kPictureBox);
    if (!x.waitForColour(box, kCover, 30s)) {
        std::fprintf(stderr, "the cover did not appear\n");
        return 1;
    }
    XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
    x.waitForFocus(window, 5s);
    x.key("n");
    chooseSpan(x, origin, 9);
    XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
    x.waitForFocus(window, 5s);
    x.key("f");
    if (!x.waitForColour(box, kCard, 5s)) {
        std::fprintf(stderr, "the card did not come\n");
        return 1;
    }
    x.key("d");
    const unsigned long pad = x.waitForWindow("Glancework recall pad", 10s);
    if (pad == 0 || !x.waitForFocus(pad, 5s)) {
        std::fprintf(stderr, "the pad did not open\n");
        return 1;
    }
    std::optional<Point> paper;
    for (int tries = 0; tries < 100 && !paper; ++tries) {
        paper = x.findArea(0xFFFFFF, 300, 220, {1920, 1080});
        if (!paper)
            std::this_thread::sleep_for(50ms);
    }
    if (!paper) {
        std::fprintf(stderr, "no paper in the pad\n");
        return 1;
    }
    int width = 0, height = 0;
    while (coloursNear(x.pixel({paper->x + width, paper->y + 10}), 0xFFFFFF, 8))
        ++width;
    while (coloursNear(x.pixel({paper->x + 10, paper->y + height}), 0xFFFFFF, 8))
        ++height;

    // Rows across the paper, 8 pixels a step, each row 16 pixels below the last: every step
    // ends on white paper.
    constexpr int kStep = 8, kRow = 16, kMargin = 12;
    std::vector<double> delays;
    Point at {paper->x + kMargin, paper->y + kMargin};
    x.moveTo(at);
    XTestFakeButtonEvent(x.display(), 1, True, CurrentTime);
    XFlush(x.display());
    std::this_thread::sleep_for(100ms);
    for (int i = 0; i < moves; ++i) {
        if (at.x + kStep > paper->x + width - kMargin) {
            XTestFakeButtonEvent(x.display(), 1, False, CurrentTime);
            at = {paper->x + kMargin, at.y + kRow};
            if (at.y > paper->y + height - kMargin)
                break;
            x.moveTo(at);
            XTestFakeButtonEvent(x.display(), 1, True, CurrentTime);
            XFlush(x.display());
            std::this_thread::sleep_for(50ms);
        }
        at.x += kStep;
        const auto moved = Clock::now();
        x.moveTo(at);
        Clock::time_point inked;
        if (!x.waitForColour(at, kInk, 2s, &inked, 60)) {
            std::fprintf(stderr, "move %d never reached the screen\n", i + 1);
            return 1;
        }
        delays.push_back(ms(inked - moved));
        // A hand's pace: a pen reports 100 to 200 moves a second.
        std::this_thread::sleep_for(5ms);
    }
    XTestFakeButtonEvent(x.display(), 1, False, CurrentTime);
    XFlush(x.display());

    std::printf("paper %d x %d on screen; %zu pointer moves with the button down\n", width, height, delays.size());
    std::printf(
        "move to ink on screen: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms; a frame at 60 Hz is %.1f ms\n",
        median(delays), percentile(delays, 0.95), *std::max_element(delays.begin(), delays.end()), kFrameMs);
    std::printf("moves slower than a frame: %zd of %zu\n",
        std::count_if(delays.begin(), delays.end(), [](double d) { return d > kFrameMs; }), delays.size());
    program.stop(5s);
    return 0;
}
