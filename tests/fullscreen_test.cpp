// The full-screen view, offscreen on a wide screen at twice the layout's scale: the layers in the
// largest 4:3 box, decoded for it in device pixels, the keys there, and Esc and F11 back to the
// window with every layer in its place; the key J named over the card, each score shown as it is
// taken, and a session's line in letters sized to the screen.
#include "unit1.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "applicationsetup.h"
#include "window/picturebox/pictureboxcontrols.h"
#include "window/picturebox/fullscreenview.h"
#include "jpegwriter.h"
#include "windowrig.h"
#include "window/picturebox/picturelayer.h"
#include "window/picturebox/precisecountdown.h"
#include "window/sessions/readycue.h"
#include "window/sessions/sessioncontrols.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

// The screen the tests run on: 3840 x 2160 device pixels at a scale of 2.
constexpr QSize kScreen(1920, 1080);
// main() multiplies kScreen by this to get the screen's size in device pixels (1920 x 2 = 3840)
// and gives the same factor to Qt, which divides it out again. Both products are cast to int, so a
// new value must keep them whole.
constexpr double kScale = 2.0;

// The box is x, y, width and height in the screen's own coordinates.
struct BoxCase {
    QSize screen;
    QRect box;
};

// Height limits a wide screen: 1366 x 768 gives 768 x 4 / 3 = 1024 wide, and the 342 left over is
// split into margins of 171. Width limits a narrow one: 1280 x 1024 gives 960 high with 32 above
// and below. An odd remainder rounds the offset down, as 213 gives 106 for 1280 x 800, and the 1 x
// 1 screen still gets a box that isn't empty.
TEST(FullScreenView, TheLayersTakeTheLargestFourByThreeBoxOfTheScreen)
{
    const BoxCase cases[] = {
        {{1920, 1080}, {240, 0, 1440, 1080}},
        {{3840, 2160}, {480, 0, 2880, 2160}},
        {{1280, 1024}, {0, 32, 1280, 960}},
        {{1024, 768}, {0, 0, 1024, 768}},
        {{1366, 768}, {171, 0, 1024, 768}},
        {{1280, 800}, {106, 0, 1067, 800}},  // 1066.7 wide: the nearest whole width that fits
        {{2560, 1080}, {560, 0, 1440, 1080}}, // ultra-wide
        {{1080, 1920}, {0, 555, 1080, 810}},  // turned upright
        {{1, 1}, {0, 0, 1, 1}},
    };
    for (const BoxCase& c : cases)
        EXPECT_EQ(FullScreenView::largestBox(c.screen), c.box) << c.screen.width() << " x " << c.screen.height();
}

class FullScreen : public WindowRig {
protected:
    FullScreen() : window(openShown()) {}

    // Listed from the bottom of the stack to the top. The F11 test relies on this order when it
    // checks that each layer's place among its siblings is higher than the one before.
    std::vector<PictureLayer*> layers() const
    {
        return {window->MainImage, window->NowDescribeImage, window->BlankImage};
    }

    std::unique_ptr<TGlancework> window;
};

TEST_F(FullScreen, F11ShowsTheLayersInTheLargestBoxDecodedAtDevicePixelsAndTakesThemBack)
{
    ASSERT_EQ(window->screen()->size(), kScreen);
    ASSERT_EQ(window->devicePixelRatioF(), kScale);
    window->NewPicButtonClick();
    // Taken before F11, since the layers must come back to exactly this geometry.
    const QRect home = window->MainImage->geometry();
    // Qt keeps sibling widgets in stacking order in children(), the later ones on top. The layers
    // have to return below this label; merely being appended to the group box again would put them
    // over it.
    const int above = static_cast<int>(window->PictureGroupBox->children().indexOf(static_cast<QObject*>(window->YouWontSeeItLabel)));

    press(Qt::Key_F11);
    FullScreenView* view = window->pictureBoxControls().fullScreenView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_TRUE(view->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(view->box(), QRect(240, 0, 1440, 1080));
    for (PictureLayer* layer : layers()) {
        SCOPED_TRACE(layer->objectName().toStdString());
        EXPECT_TRUE(view->isAncestorOf(layer));
        EXPECT_EQ(layer->size(), QSize(1440, 1080));
        EXPECT_EQ(layer->image().size(), QSize(2880, 2160)) << "decoded for the box in device pixels";
    }
    // The image is 2880 x 2160, so this is the pixel at its middle: opaque, with 200 in each of
    // red, green and blue.
    EXPECT_EQ(window->BlankImage->image().pixel(1440, 1080), 0xFFC8C8C8);

    press(Qt::Key_F11);
    EXPECT_EQ(window->pictureBoxControls().fullScreenView(), nullptr);
    // The view is still read here, after the controls have stopped returning it, so leaving full
    // screen must not delete it on the spot.
    EXPECT_FALSE(view->isVisible());
    // Starts below every valid index, so the first layer passes even as the group box's first
    // child.
    int previous = -1;
    for (PictureLayer* layer : layers()) {
        SCOPED_TRACE(layer->objectName().toStdString());
        EXPECT_EQ(layer->parentWidget(), window->PictureGroupBox);
        EXPECT_EQ(layer->geometry(), home);
        // 960 x 720 device pixels are 480 x 360 in the layout at the scale of 2.
        EXPECT_EQ(layer->image().size(), QSize(960, 720)) << "decoded again for the window's box";
        const int at = static_cast<int>(window->PictureGroupBox->children().indexOf(static_cast<QObject*>(layer)));
        EXPECT_GT(at, previous) << "stacked as before";
        EXPECT_LT(at, above);
        previous = at;
    }
    EXPECT_TRUE(failures.empty());
}

// Esc has three outcomes here: nothing in the window, a delayed exit when pressed during a flash,
// and the exit itself once the card is up. The single press made during the flash has to be
// remembered, because no other follows before the view is expected to go.
TEST_F(FullScreen, TheKeysActThereAndEscLeavesAfterTheFlash)
{
    press(Qt::Key_Escape);
    EXPECT_EQ(window->pictureBoxControls().fullScreenView(), nullptr) << "in the window Esc is nobody's yet";
    press(Qt::Key_F11);
    ASSERT_NE(window->pictureBoxControls().fullScreenView(), nullptr);
    // Focus reaches the new window through the event loop, so the test waits for it before it
    // sends the keys meant for the view.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == window->pictureBoxControls().fullScreenView()->windowHandle(); }));
    press(Qt::Key_N);
    EXPECT_FALSE(window->training().library().PictureFile.empty());
    window->Timespan->setCurrentIndex(8);
    window->TimespanChange();
    press(Qt::Key_Space);
    // Stops the test if the flash isn't running, as the Esc below would then say nothing about a
    // press made during one.
    ASSERT_TRUE(window->Timer1->isActive()) << "the flash runs";
    press(Qt::Key_Escape);
    EXPECT_NE(window->pictureBoxControls().fullScreenView(), nullptr) << "not during the flash";
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->pictureBoxControls().fullScreenView() == nullptr; }, 5000))
        << "left once the card is up";
    EXPECT_TRUE(window->pictureBoxControls().isShown(Element::NowDescribeImage));
    EXPECT_TRUE(window->PictureGroupBox->isAncestorOf(window->NowDescribeImage));
    EXPECT_TRUE(failures.empty());
}

TEST_F(FullScreen, ASessionsPlanShowsItFullScreenWithItsReadyCueAndTheFirstEscOnlyLeaves)
{
    SessionPlan plan{.name = "Close up", .stages = {{3, *Span::atIndex(8)}}, .readyCue = true, .fullScreen = true};
    window->SessionStart(plan);
    ASSERT_NE(window->practice().session(), nullptr);
    FullScreenView* view = window->pictureBoxControls().fullScreenView();
    ASSERT_NE(view, nullptr) << "the plan asks for full screen";
    ASSERT_TRUE(QTest::qWaitFor([view] { return QGuiApplication::focusWindow() == view->windowHandle(); }));

    const auto* status = view->findChild<QLabel*>(QStringLiteral("FullScreenStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Close up\npicture 1 of 3\n"))) << status->text().toStdString();
    EXPECT_FALSE(status->geometry().intersects(view->box())) << "in the surround, clear of the picture";

    press(Qt::Key_Space);
    ReadyCue* cue = window->sessionControls().Cue;
    EXPECT_TRUE(cue->isShown());
    EXPECT_TRUE(view->isAncestorOf(cue)) << "the cue lies over the cover where the cover is";
    EXPECT_TRUE(cue->isVisible());
    // mapTo needs the view to be an ancestor of the cue, as checked above. For this box both sides
    // come to (959, 539), as QRect rounds its centre down.
    EXPECT_EQ(cue->mapTo(view, cue->rect().center()), view->box().center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->pictureBoxControls().isShown(Element::NowDescribeImage); }, 5000))
        << "the flash follows the cue, and its card";

    press(Qt::Key_Escape);
    EXPECT_EQ(window->pictureBoxControls().fullScreenView(), nullptr);
    EXPECT_NE(window->practice().session(), nullptr) << "the first Esc leaves full screen only";
    EXPECT_TRUE(window->PictureGroupBox->isAncestorOf(cue));
    // The second Esc is meant for the window, so it waits until focus has come back from the view.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    press(Qt::Key_Escape);
    EXPECT_EQ(window->practice().session(), nullptr) << "the second ends the session";
    EXPECT_TRUE(failures.empty());
}

// Full screen shows neither "Judge your results" nor the score row: the view names the key over
// the card while it can be pressed, and shows each score for a moment as it is taken.
TEST_F(FullScreen, TheCardNamesTheKeyThatJudgesAndEachScoreTakenIsShown)
{
    press(Qt::Key_F11);
    FullScreenView* view = window->pictureBoxControls().fullScreenView();
    ASSERT_NE(view, nullptr);
    press(Qt::Key_N);
    chooseSpan(*window, 8);
    press(Qt::Key_Space);
    // Read with no wait after the key, so the hint must be kept back from the start of the flash
    // and not cleared by some later event.
    EXPECT_EQ(view->judgeHint(), "") << "not over the picture during the flash";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->Timer1->isActive(); }, 5000)) << "the flash did not end";
    // The timer's end and the hint are awaited separately, because the hint may come an event or
    // more after the timer has stopped.
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->judgeHint().isEmpty(); }));
    EXPECT_EQ(view->judgeHint(), "Press J to judge your results");

    press(Qt::Key_Space);
    EXPECT_EQ(view->judgeHint(), "") << "gone before the picture of the next flash is painted";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->Timer1->isActive(); }, 5000)) << "the flash did not end";
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->judgeHint().isEmpty(); }));
    press(Qt::Key_J);
    EXPECT_EQ(view->judgeHint(), "");
    EXPECT_EQ(view->scoreTaken(), "");
    press(Qt::Key_3);
    EXPECT_EQ(view->scoreTaken(), "Scored: 3 Most of it");
    press(Qt::Key_2);
    EXPECT_EQ(view->scoreTaken(), "Scored: 2 The gist") << "the score that replaced it";
    // The minute is only a ceiling: qWaitFor returns as soon as the text is empty.
    EXPECT_TRUE(QTest::qWaitFor([view] { return view->scoreTaken().isEmpty(); }, 60000)) << "it goes by itself";
    press(Qt::Key_4);
    // Asserted so that a score is certainly on show when the next flash starts; otherwise the
    // check after Space could pass with nothing to clear.
    ASSERT_EQ(view->scoreTaken(), "Scored: 4 Every detail");
    press(Qt::Key_N);
    chooseSpan(*window, 8);
    press(Qt::Key_Space);
    EXPECT_EQ(view->scoreTaken(), "") << "gone before the next flash's picture is painted";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->Timer1->isActive(); }, 5000)) << "the flash did not end";

    press(Qt::Key_F11);
    press(Qt::Key_4);
    EXPECT_EQ(view->scoreTaken(), "") << "the window has its score row";
    EXPECT_TRUE(failures.empty());
}

// The box fills the full height of this screen, so the line has only the 240 pixel margins at its
// sides. It must lie inside the view, outside the box, and still show each of its parts unbroken.
TEST_F(FullScreen, ASessionsLineStandsBesideTheBoxInLettersSizedToTheScreenAPartALine)
{
    SessionPlan plan{.name = "Close up", .stages = {{12, *Span::atIndex(8)}}, .recallLimitSeconds = 2, .fullScreen = true};
    window->SessionStart(plan);
    FullScreenView* view = window->pictureBoxControls().fullScreenView();
    ASSERT_NE(view, nullptr);
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->pictureBoxControls().isShown(Element::NowDescribeImage); }, 5000));
    const auto* status = view->findChild<QLabel*>(QStringLiteral("FullScreenStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "Close up\npicture 1 of 12\n1/4 second\njudge in 2 s") << "no part broken in two";
    // Gives a hint that was already queued the chance to appear, so that the empty text below
    // isn't just a matter of reading too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->judgeHint(), "") << "J does nothing while the recall limit runs";
    EXPECT_FALSE(status->geometry().intersects(view->box()));
    EXPECT_TRUE(view->rect().contains(status->geometry()));
    // Rules out an empty or invalid size hint, which would meet the width check below without
    // proving anything.
    EXPECT_GE(status->sizeHint().width(), 1) << status->text().toStdString();
    EXPECT_LE(status->sizeHint().width(), status->width()) << "every line whole";
    // 1080 pixels high: letters of at least 18 pixels, not the window's 13.
    EXPECT_GE(status->font().pixelSize(), view->box().height() / 60);
    // Letters about twice the window's, with 4 pixels allowed for rounding: a window font 17 high
    // asks for at least 30.
    EXPECT_GE(QFontMetrics(status->font()).height(), 2 * QFontMetrics(window->font()).height() - 4);
    EXPECT_TRUE(QTest::qWaitFor([view] { return !view->judgeHint().isEmpty(); }, 60000)) << "named once the limit is over";
    EXPECT_TRUE(failures.empty());
}

TEST_F(FullScreen, AFailureIsReportedOverTheViewAndClosingTheViewClosesTheWindow)
{
    // Removed after the window has opened, so it is the N pressed in full screen that runs into
    // the missing folder.
    std::filesystem::remove_all(folder.path() + "/Categories/01-Random");
    press(Qt::Key_F11);
    FullScreenView* view = window->pictureBoxControls().fullScreenView();
    ASSERT_NE(view, nullptr);
    press(Qt::Key_N);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failureParents.front(), view) << "where the user is looking";

    view->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(view->isVisible());
}

} // namespace

// The order matters: Qt reads the platform and the scale factor while QApplication is constructed,
// so the screen file and both variables must be ready before it. The temporary folder is declared
// first and so outlives the application.
int main(int argc, char** argv)
{
    TempFolder home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    prepareEnvironment();
    // With logicalDpi equal to logicalBaseDpi the screen adds no scaling of its own, which leaves
    // QT_SCALE_FACTOR as the only source of the ratio of 2.
    const std::string screens = home.path() + "/screens.json";
    writeFile(screens, "{\"screens\": [{\"name\": \"wide\", \"x\": 0, \"y\": 0, \"width\": "
                           + std::to_string(static_cast<int>(kScreen.width() * kScale)) + ", \"height\": "
                           + std::to_string(static_cast<int>(kScreen.height() * kScale))
                           + ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96}]}");
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    QApplication application(argc, argv);
    applyApplicationLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
