// The real program as a Wayland client of Weston, which runs inside Xvfb: clicks go in through
// Weston's seat, Weston's own timeline tells in which of its frames the picture and the card
// first showed, the program's log of its Wayland events which presentation stamps it was sent,
// and the practice journal what the program made of them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "journal/journalstore.h"
#include "jpegwriter.h"
#include "westonsession.h"
#include "xsession.h"

using namespace glancework::testing;
using namespace glancework::testing::window;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the timeline has the presentation stamp of every output frame painted up to `until`.
bool waitForPresentations(WestonSession& weston, Clock::time_point until, std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    do {
        const std::vector<OutputFrame> frames = weston.frames();
        const auto after =
            std::find_if(frames.begin(), frames.end(), [&](const OutputFrame& frame) { return frame.begun > until; });
        if (after != frames.begin() && std::prev(after)->presented != Clock::time_point{})
            return true;
        std::this_thread::sleep_for(5ms);
    } while (Clock::now() < end);
    return false;
}

// The presentation stamps the compositor sent the program (nanoseconds on its presentation
// clock, exactly as sent), read from the program's WAYLAND_DEBUG log: those it took after the
// button press `back` presses before its last one, up to the next press. Weston's timeline cannot
// give them: it writes each stamp converted to CLOCK_MONOTONIC, from readings of two clocks that
// a loaded machine can hold apart, so its stamps are off by as long as Weston was held up.
std::vector<std::int64_t> presentationsAfterPress(const std::string& log, std::size_t back)
{
    // The first arguments of an event of this interface, when the line is one.
    const auto arguments = [](const std::string& line, const char* interface, const char* event, unsigned (&values)[4],
                              int count) {
        const auto object = line.find(interface);
        const auto call = line.find(event, object == std::string::npos ? line.size() : object);
        if (call == std::string::npos || line.find(" -> ") != std::string::npos)
            return false;
        const char* text = line.c_str() + call + std::char_traits<char>::length(event);
        return std::sscanf(text, "%u, %u, %u, %u", &values[0], &values[1], &values[2], &values[3]) >= count;
    };
    std::ifstream file(log);
    std::vector<std::vector<std::int64_t>> afterEachPress;
    for (std::string line; std::getline(file, line);) {
        unsigned values[4] = {};
        if (arguments(line, "wl_pointer", ".button(", values, 4) && values[3] == 1)
            afterEachPress.emplace_back();
        else if (!afterEachPress.empty() && arguments(line, "wp_presentation_feedback", ".presented(", values, 3))
            afterEachPress.back().push_back(((std::int64_t{values[0]} << 32 | values[1]) * 1'000'000'000) + values[2]);
    }
    return afterEachPress.size() > back ? afterEachPress[afterEachPress.size() - 1 - back] : std::vector<std::int64_t>{};
}

// Whether `ms` is the time from one of the stamps to a later one, to the journal's hundredth of
// a millisecond: a time the compositor measured, and none of the program's own clock.
bool isBetweenPresentations(const std::vector<std::int64_t>& stamps, double ms)
{
    for (std::size_t first = 0; first < stamps.size(); ++first) {
        for (std::size_t second = first + 1; second < stamps.size(); ++second) {
            if (std::abs(static_cast<double>(stamps[second] - stamps[first]) / 1e6 - ms) <= 0.005 + 1e-9)
                return true;
        }
    }
    return false;
}

TEST(OnAWaylandCompositor, FlashesAreCountedInTheCompositorsFramesAndJournalledAsItPresentedThem)
{
    TempFolder folder;
    makeSolidColourLibrary(folder.path(), 64, 48);
    VirtualDisplay screen;
    std::unique_ptr<WestonSession> weston;
    try {
        weston = std::make_unique<WestonSession>(screen.name(), WestonSession::Client::Wayland);
    } catch (const WestonUnavailable& reason) {
        GTEST_SKIP() << "There is no compositor to flash on. " << reason.what();
    }
    weston->keepRepainting();
    weston->recordTimeline();
    std::vector<std::string> environment = weston->clientEnvironment();
    environment.push_back("WAYLAND_DEBUG=client");
    const std::string log = folder.path() + "/wayland.log";
    Program program(BLINKFRAME_PATH, folder.path(), "", environment, {}, log);

    XClient x(screen.name());
    weston->enterPointer(x);
    const auto origin = waitForClientOrigin(x, {1024, 768}, 30s);
    ASSERT_TRUE(origin) << "the window did not appear";
    const Point box = at(*origin, kPictureBox);
    x.click(at(*origin, kNewPicture));
    std::this_thread::sleep_for(300ms);
    chooseSpan(x, *origin, 8); // "1/4 second"
    std::this_thread::sleep_for(500ms);
    x.moveTo(at(*origin, kFlash));
    std::this_thread::sleep_for(100ms);

    struct Seen {
        Clock::time_point picture, card;
    };
    std::vector<Seen> flashes(3);
    for (Seen& flash : flashes) {
        x.pressAndRelease();
        ASSERT_TRUE(x.waitForColour(box, kPicture, 5s, &flash.picture, 24, 500us)) << "no picture";
        ASSERT_TRUE(x.waitForColour(box, kCard, 5s, &flash.card, 24, 500us)) << "no card";
        std::this_thread::sleep_for(150ms);
    }
    ASSERT_TRUE(waitForPresentations(*weston, flashes.back().card, 10s)) << "the timeline stopped";

    // Each flash reached the output as frames of its own: the picture's, then the card's, a
    // whole number of frames later. How near that number is to the span is the benchmark's
    // figure (glancework_compositortiming), which depends on the machine's load.
    const std::vector<OutputFrame> frames = weston->frames();
    const std::vector<int> window = weston->surfacesNamed("Glancework");
    for (const Seen& seen : flashes) {
        const auto flash = flashOnOutput(frames, window, seen.picture, seen.card, 250ms);
        ASSERT_TRUE(flash) << "the timeline does not tell the frames of a flash";
        EXPECT_GE(flash->frames, 1);
        EXPECT_GT(flash->presented, Clock::duration::zero());
    }

    // The journal keeps the last flash as the compositor presented it: counted in its frames,
    // and timed from one of its presentation stamps to another. Its stamps reached the program
    // after the flash's press and before the judging one: the timeline had the card's frame
    // presented before the judging click.
    x.click(at(*origin, kJudge));
    ASSERT_TRUE(x.waitForColour(box, kPicture, 5s)) << "judging did not bring the picture back";
    x.key("3");
    x.click(at(*origin, kExit));
    EXPECT_EQ(program.waitForExit(10s), 0);
    const auto records = glancework::JournalStore(folder.path() + "/home/.local/share/glancework/journal.sqlite3",
                                                  glancework::JournalStore::Access::ReadOnly)
                             .records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].shownClock, glancework::ShownClock::Compositor);
    ASSERT_TRUE(records[0].frames);
    EXPECT_GE(*records[0].frames, 1);
    ASSERT_TRUE(records[0].frameMs);
    EXPECT_GT(*records[0].frameMs, 0.0);
    ASSERT_TRUE(records[0].shownMs);
    // The presses: ..., the last flash's, the judging's, the exit's.
    const std::vector<std::int64_t> stamps = presentationsAfterPress(log, 2);
    EXPECT_GE(stamps.size(), 2u) << "the program's log holds no presentations of the last flash";
    EXPECT_TRUE(isBetweenPresentations(stamps, *records[0].shownMs))
        << *records[0].shownMs << " ms is no time between two of the compositor's presentations during the flash";
}

} // namespace
