// The real program as a Wayland client of Weston, which runs inside Xvfb: clicks go in through
// Weston's seat, and Weston's own timeline tells in which of its frames the picture and the card
// first showed, and the practice journal what the program made of it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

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

// Whether `ms` is the time from the presentation stamp of one output frame to that of a later
// one, among the frames painted between `from` and `to`, to the journal's hundredth of a
// millisecond: a time the compositor measured, and none of the program's own clock.
bool isBetweenPresentations(const std::vector<OutputFrame>& frames, Clock::time_point from, Clock::time_point to,
                            double ms)
{
    const auto within = [&](const OutputFrame& frame) {
        return frame.begun >= from && frame.begun <= to && frame.presented != Clock::time_point{};
    };
    for (std::size_t first = 0; first < frames.size(); ++first) {
        for (std::size_t second = first + 1; second < frames.size(); ++second) {
            const double between =
                std::chrono::duration<double, std::milli>(frames[second].presented - frames[first].presented).count();
            if (within(frames[first]) && within(frames[second]) && std::abs(between - ms) <= 0.005 + 1e-9)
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
    Program program(BLINKFRAME_PATH, folder.path(), "", weston->clientEnvironment());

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
        Clock::time_point clicked, picture, card;
    };
    std::vector<Seen> flashes(3);
    for (Seen& flash : flashes) {
        flash.clicked = Clock::now();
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
    // and timed from one of its presentation stamps to another.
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
    EXPECT_TRUE(isBetweenPresentations(frames, flashes.back().clicked, flashes.back().card, *records[0].shownMs))
        << *records[0].shownMs << " ms is no time between two of the output's presentations during the flash";
}

} // namespace
