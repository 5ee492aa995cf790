// The real program as a Wayland client of Weston, which runs inside Xvfb: clicks go in through
// Weston's seat, and Weston's own timeline tells in which of its frames the picture and the card
// first showed, and the practice journal what the program made of it.
#include <chrono>
#include <cmath>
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

TEST(OnAWaylandCompositor, QuarterSecondFlashesLastTheirWholeNumberOfFrames)
{
    TempFolder folder;
    makeSolidColourLibrary(folder.path(), 64, 48);
    VirtualDisplay screen;
    std::unique_ptr<WestonSession> weston;
    try {
        weston = std::make_unique<WestonSession>(screen.name(), WestonSession::Client::Wayland);
    } catch (const WestonUnavailable& reason) {
        GTEST_SKIP() << "Weston cannot start here, so there is no compositor to flash on. " << reason.what();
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
        std::chrono::steady_clock::time_point picture, card;
    };
    std::vector<Seen> flashes(5);
    for (Seen& flash : flashes) {
        x.pressAndRelease();
        ASSERT_TRUE(x.waitForColour(box, kPicture, 5s, &flash.picture, 24, 500us)) << "no picture";
        ASSERT_TRUE(x.waitForColour(box, kCard, 5s, &flash.card, 24, 500us)) << "no card";
        std::this_thread::sleep_for(150ms);
    }
    std::this_thread::sleep_for(100ms);

    const std::vector<OutputFrame> frames = weston->frames();
    const std::vector<int> window = weston->surfacesNamed("Glancework");
    int judged = 0;
    for (const Seen& seen : flashes) {
        const auto flash = flashOnOutput(frames, window, seen.picture, seen.card, 250ms);
        ASSERT_TRUE(flash) << "the timeline does not tell the frames of a flash";
        // Frames the output did not paint while the machine was busy count no time.
        if (flash->paused)
            continue;
        ++judged;
        // The whole number of frames nearest the span; where the span is within a tenth of a
        // frame of halfway between two, either. A frame more or less is a whole frame off.
        const double spanInFrames = 250.0 / std::chrono::duration<double, std::milli>(flash->period).count();
        EXPECT_LE(std::abs(flash->frames - spanInFrames), 0.6)
            << flash->frames << " frames for a span of " << spanInFrames << " frames: the picture was presented for "
            << std::chrono::duration<double, std::milli>(flash->presented).count() << " ms";
    }
    EXPECT_GE(judged, 3) << "the output paused during most flashes";

    // The journal keeps the last flash as the compositor presented it.
    x.click(at(*origin, kJudge));
    std::this_thread::sleep_for(300ms);
    x.key("3");
    std::this_thread::sleep_for(300ms);
    x.click(at(*origin, kExit));
    EXPECT_EQ(program.waitForExit(10s), 0);
    const auto records = glancework::JournalStore(folder.path() + "/home/.local/share/glancework/journal.sqlite3",
                                                  glancework::JournalStore::Access::ReadOnly)
                             .records();
    ASSERT_EQ(records.size(), 1u);
    const auto last = flashOnOutput(frames, window, flashes.back().picture, flashes.back().card, 250ms);
    EXPECT_EQ(records[0].shownClock, glancework::ShownClock::Compositor);
    EXPECT_EQ(records[0].frames, last->frames);
    ASSERT_TRUE(records[0].shownMs);
    const double presentedMs = std::chrono::duration<double, std::milli>(last->presented).count();
    EXPECT_NEAR(*records[0].shownMs, presentedMs, 0.5) << "the journal's time on screen is the compositor's";
}

} // namespace
