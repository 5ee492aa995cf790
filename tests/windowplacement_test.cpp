// Where a window of the program's own opens: beside the main window where there is room, never
// over the picture box where the screen allows, then over the least of the program's windows, a
// gap off the screen's edge; and a window that can be narrower is narrowed to stay beside.
#include "window/shared/windowplacement.h"

#include <vector>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

struct PlacementCase {
    const char* name;
    QRect screen;
    QRect window; // the main window's frame
    int expectedLeft; // -1: anywhere that leaves the picture box clear
};

TEST(WindowPlacement, BesideTheWindowWhereThereIsRoomElseClearOfThePictureBox)
{
    const QSize dialog(476, 290);
    const PlacementCase cases[] = {
        {"room on the right", QRect(0, 0, 1920, 1080), QRect(597, 200, 728, 644), 597 + 728 + 8},
        {"room on the left only", QRect(0, 0, 1920, 1080), QRect(1150, 200, 728, 644), 1150 - 8 - 476},
        {"a second screen to the right", QRect(1920, 0, 1920, 1080), QRect(2517, 200, 728, 644), 2517 + 728 + 8},
        {"no room beside: 1280 x 1024", QRect(0, 0, 1280, 1024), QRect(277, 205, 728, 644), -1},
        {"no room beside: 1366 x 768", QRect(0, 0, 1366, 768), QRect(319, 62, 728, 644), -1},
        {"no room beside: a panel on the left", QRect(60, 0, 1220, 1024), QRect(300, 40, 728, 644), -1},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The picture box, 42,82 into the window's client area below a title bar of 26.
        const QRect box(c.window.topLeft() + QPoint(1 + 42, 26 + 82), QSize(480, 360));
        const QRect placed(placeBeside(dialog, c.window, box, c.screen), dialog);
        EXPECT_TRUE(c.screen.contains(placed)) << placed.x() << "," << placed.y();
        EXPECT_FALSE(placed.intersects(box)) << placed.x() << "," << placed.y();
        if (c.expectedLeft >= 0) {
            EXPECT_EQ(placed.left(), c.expectedLeft);
            EXPECT_EQ(placed.top(), c.window.top());
        }
    }
}

struct NoRoomCase {
    const char* name;
    QRect screen;
    QRect window;
    QRect box;
    QPoint expected;
};

// With no room beside the window, each screen has one side where the new window covers less of
// the main window but some of the picture box, and another clear of the box over more of the
// window: the box comes first.
TEST(WindowPlacement, WithNoRoomBesideClearOfThePictureBoxComesBeforeLessOfTheWindow)
{
    const QSize dialog(300, 300);
    const NoRoomCase cases[] = {
        {"the box on the left, the wider margin too", QRect(0, 0, 1150, 800), QRect(100, 0, 1000, 800),
         QRect(120, 0, 500, 800), {1150 - 8 - 300, 0}},
        {"the box on the right, the wider margin too", QRect(0, 0, 1150, 800), QRect(50, 0, 1000, 800),
         QRect(530, 0, 500, 800), {8, 0}},
        {"the box at the top, the margin above it", QRect(0, 0, 1200, 900), QRect(0, 100, 1200, 800),
         QRect(0, 120, 1200, 400), {8, 900 - 8 - 300}},
    };
    for (const NoRoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed(placeBeside(dialog, c.window, c.box, c.screen), dialog);
        EXPECT_FALSE(placed.intersects(c.box)) << placed.x() << "," << placed.y();
        EXPECT_EQ(placed.left(), c.expected.x());
        if (c.expected.y() > 0) {
            EXPECT_EQ(placed.top(), c.expected.y());
        }
    }
}

TEST(WindowPlacement, WithNoPlaceClearOfTheBoxItCoversTheLeastOfIt)
{
    const QRect screen(0, 0, 800, 600);
    const QRect window(0, 0, 800, 600);
    const QRect box(40, 100, 480, 360);
    const QRect placed(placeBeside(QSize(476, 290), window, box, screen), QSize(476, 290));
    EXPECT_TRUE(screen.contains(placed));
    // Against the right edge, its gap off it, the least it can cover of the box.
    EXPECT_EQ(placed.left(), 800 - 8 - 476);
}

struct OthersCase {
    const char* name;
    QRect screen;
    std::vector<QRect> others; // the program's other windows on screen
    QPoint expected;
};

// The session window or the review opening while the recall pad is up: without a window manager
// they would lie exactly on it and read as one window.
TEST(WindowPlacement, OverNoneOfTheProgramsOpenWindowsWhereThereIsRoom)
{
    const QSize frame(560, 340);
    const QRect window(597, 200, 728, 644);
    const QRect box(window.topLeft() + QPoint(43, 108), QSize(480, 360));
    const QRect pad(597 + 728 + 8, 200, 560, 680);
    const OthersCase cases[] = {
        {"the recall pad right of the window: left of it", QRect(0, 0, 1920, 1080), {pad}, {597 - 8 - 560, 200}},
        {"the pad on the right, attempts on the left: below the window", QRect(0, 0, 1920, 1200),
         {pad, QRect(8, 200, 560, 560)}, {597, 200 + 644 + 8}},
        {"the pad on the right, attempts on the left: beside the pad", QRect(0, 0, 2560, 1080),
         {pad, QRect(8, 200, 560, 560)}, {pad.right() + 1 + 8, 200}},
    };
    for (const OthersCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed(placeBeside(frame, window, box, c.screen, c.others), frame);
        EXPECT_EQ(placed.topLeft(), c.expected);
        EXPECT_FALSE(placed.intersects(window));
        for (const QRect& other : c.others)
            EXPECT_FALSE(placed.intersects(other));
    }

    // No room clear of them all: clear of the box, over the least of the windows, never on the pad.
    const QRect screen(0, 0, 1920, 1080);
    const QRect placed(placeBeside(frame, window, box, screen, {pad, QRect(8, 200, 560, 560)}), frame);
    EXPECT_TRUE(screen.contains(placed));
    EXPECT_FALSE(placed.intersects(box));
    EXPECT_NE(placed.topLeft(), pad.topLeft());
    EXPECT_LT(placed.intersected(pad).height() * placed.intersected(pad).width(), frame.width() * frame.height() / 2);
}

TEST(WindowPlacement, KeepsAGapOffTheScreensEdgeWhereTheFrameFitsWithIt)
{
    const QRect screen(0, 0, 1366, 768);
    const QRect window(0, 0, 1366, 768); // maximised: no place clear of it
    const QRect box(43, 108, 480, 360);
    for (const QSize frame : {QSize(760, 560), QSize(600, 752), QSize(1366, 300)}) {
        SCOPED_TRACE(std::to_string(frame.width()) + " x " + std::to_string(frame.height()));
        const QRect placed(placeBeside(frame, window, box, screen), frame);
        EXPECT_TRUE(screen.contains(placed));
        const bool gapAcross = frame.width() + 16 <= screen.width();
        const bool gapDown = frame.height() + 16 <= screen.height();
        EXPECT_GE(placed.left() - screen.left(), gapAcross ? 8 : 0);
        EXPECT_GE(screen.right() - placed.right(), gapAcross ? 8 : 0);
        EXPECT_GE(placed.top() - screen.top(), gapDown ? 8 : 0);
        EXPECT_GE(screen.bottom() - placed.bottom(), gapDown ? 8 : 0);
    }
}

TEST(WindowPlacement, AWindowThatCanBeNarrowerIsNarrowedToStayBesideTheMainWindow)
{
    QWidget mainWindow;
    const QRect screen = mainWindow.screen()->availableGeometry();
    mainWindow.setGeometry(screen.left(), screen.top(), screen.width() / 2, screen.height() / 2);
    // Less the gaps to the main window and to the screen's edge.
    const int room = screen.right() - mainWindow.frameGeometry().right() - 8 - 8;
    struct Case {
        const char* name;
        int narrowest;
        bool beside;
    };
    for (const Case& c : {Case{"narrowed", room / 2, true}, Case{"too wide to narrow", room + 50, false}}) {
        SCOPED_TRACE(c.name);
        QWidget review(&mainWindow, Qt::Window);
        review.setMinimumWidth(c.narrowest);
        review.resize(room + 100, 200);
        placeBeside(&review, &mainWindow, &mainWindow);
        EXPECT_EQ(review.width(), c.beside ? room : room + 100);
        if (c.beside) {
            EXPECT_FALSE(review.geometry().intersects(mainWindow.frameGeometry()));
        }
    }
}

// The windows on screen are found by themselves: a window opened while another of the program's
// is up goes clear of it.
TEST(WindowPlacement, AWindowOpensClearOfTheProgramsWindowsOnScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget mainWindow;
    mainWindow.setGeometry(screen.left() + screen.width() / 3, screen.top() + 8, screen.width() / 3, screen.height() / 3);
    mainWindow.show();
    QWidget pad(&mainWindow, Qt::Window);
    pad.setGeometry(mainWindow.geometry().translated(mainWindow.width() + 8, 0));
    pad.show();
    QWidget hidden(&mainWindow, Qt::Window);
    hidden.setGeometry(mainWindow.geometry().translated(-mainWindow.width() - 8, 0));

    QWidget sessions(&mainWindow, Qt::Window);
    sessions.resize(mainWindow.width() - 16, mainWindow.height());
    placeBeside(&sessions, &mainWindow, &mainWindow);
    EXPECT_FALSE(sessions.geometry().intersects(pad.geometry()));
    EXPECT_FALSE(sessions.geometry().intersects(mainWindow.geometry()));
    EXPECT_EQ(sessions.geometry().top(), mainWindow.geometry().top()) << "beside, as a window not shown is no window";
}

} // namespace
