// The real executable on a virtual display, driven from outside with clicks and keys, checked by
// reading the picture box from the screen.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "jpegwriter.h"
#include "xsession.h"

using namespace glancework::testing;
using namespace glancework::testing::window;
using namespace std::chrono_literals;

namespace {

class EndToEnd : public ::testing::Test {
protected:
    void makeLibraries() { makeSolidColourLibrary(folder.path(), 64, 48); }

    TempFolder folder;
    VirtualDisplay screen;
    XClient x{screen.name()};
};

TEST_F(EndToEnd, AWholeTrainingCycleOnScreen)
{
    makeLibraries();
    Program program(BLINKFRAME_PATH, folder.path(), screen.name());
    const unsigned long window = x.waitForWindow("Glancework", 20s);
    ASSERT_NE(window, 0u) << "the window did not appear";
    const Point origin = x.clientOrigin(window);
    const Point box = at(origin, kPictureBox);
    ASSERT_TRUE(x.waitForColour(box, kCover, 5s)) << std::hex << x.pixel(box);

    x.click(at(origin, kNewPicture));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(coloursNear(x.pixel(box), kCover, 24)) << "the new picture stays under the cover";

    chooseSpan(x, origin, 6); // "1 second"
    EXPECT_TRUE(coloursNear(x.pixel(box), kCover, 24));

    x.click(at(origin, kFlash));
    std::chrono::steady_clock::time_point shown, covered;
    ASSERT_TRUE(x.waitForColour(box, kPicture, 5s, &shown)) << "the flash did not show the picture";
    ASSERT_TRUE(x.waitForColour(box, kCard, 10s, &covered)) << "the describe card did not follow";
    std::cout << "picture on screen for "
              << std::chrono::duration<double, std::milli>(covered - shown).count() << " ms (span 1000 ms)\n";

    x.click(at(origin, kJudge));
    EXPECT_TRUE(x.waitForColour(box, kPicture, 5s)) << "judging did not bring the picture back";

    x.click(at(origin, kExit));
    EXPECT_EQ(program.waitForExit(10s), 0);
}

TEST_F(EndToEnd, ExitDuringAFlashEndsWithZero)
{
    makeLibraries();
    Program program(BLINKFRAME_PATH, folder.path(), screen.name());
    const unsigned long window = x.waitForWindow("Glancework", 20s);
    ASSERT_NE(window, 0u);
    const Point origin = x.clientOrigin(window);
    ASSERT_TRUE(x.waitForColour(at(origin, kPictureBox), kCover, 5s));

    x.click(at(origin, kNewPicture));
    chooseSpan(x, origin, 1); // "1 minute"
    x.click(at(origin, kFlash));
    ASSERT_TRUE(x.waitForColour(at(origin, kPictureBox), kPicture, 5s));
    x.click(at(origin, kExit));
    EXPECT_EQ(program.waitForExit(10s), 0);
}

TEST_F(EndToEnd, WithoutLibrariesTheErrorIsReportedAndTheWindowStillOpens)
{
    Program program(BLINKFRAME_PATH, folder.path(), screen.name());
    const unsigned long dialog = x.waitForWindow("Blinkframe", 20s);
    ASSERT_NE(dialog, 0u) << "no error dialog";
    x.key("Return"); // OK
    const unsigned long window = x.waitForWindow("Glancework", 10s);
    ASSERT_NE(window, 0u) << "the window did not open after the error";

    // The close box: the window manager's request to close.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(x.display(), "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x.display(), "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x.display(), window, False, NoEventMask, &close);
    XFlush(x.display());
    EXPECT_EQ(program.waitForExit(10s), 0);
}

} // namespace
