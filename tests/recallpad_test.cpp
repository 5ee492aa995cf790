// The recall pad offscreen: where it opens and who has the keyboard, the keys in it, the canvas's
// mouse and pen input, a description refused whole, a sketch's PNG file, and Attempts.
#include "unit1.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabletEvent>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "window/picturebox/pictureboxcontrols.h"
#include "window/progress/attemptslist.h"
#include "window/recall/comparisonview.h"
#include "journal/journalstore.h"
#include "jpegwriter.h"
#include "windowrig.h"
#include "window/picturebox/picturelayer.h"
#include "practice/sketchfiles.h"
#include "window/picturebox/precisecountdown.h"
#include "window/recall/recallcontrols.h"
#include "window/recall/recallpad.h"
#include "window/recall/sketchcanvas.h"
#include "window/recall/sketchimage.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

// Waits until this window has the keyboard. (QTest::qWaitForWindowActive counts a window active
// while a window it is transient for is, so it does not tell the pad from the main window.)
bool becomesActive(QWidget* window)
{
    // The wait runs the event loop, since activation arrives as an event; on a timeout it returns
    // false, which the caller has to check.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Each test on this fixture starts with an open, shown and active main window. The window is a
// member of the derived class, so it is destroyed before the WindowRig part of the fixture.
class Pad : public WindowRig {
protected:
    Pad()
    {
        window = open();
        // The offscreen screen is small: the window moves so that its right has room for the pad.
        const QRect screen = window->screen()->availableGeometry();
        // With the screen's left at 0 the window starts at x = -440, partly off the screen, which
        // leaves that much more room to its right.
        window->move(screen.left() - 440, screen.top());
        window->show();
        // A constructor cannot use ASSERT_*, which returns from the function, so a failure here is
        // recorded and the test body still runs.
        EXPECT_TRUE(becomesActive(window.get()));
    }

    // A new picture flashed for 1/10 second, to its card.
    void toTheCard()
    {
        window->NewPicButtonClick();
        chooseSpan(*window, 9);
        flashToCard(*window);
    }

    // Returns null after a recorded failure when D opened no pad. ASSERT_* needs a void function,
    // so each test checks the pointer itself before using it.
    RecallPad* openPad()
    {
        QTest::keyClick(window.get(), Qt::Key_D);
        RecallPad* pad = window->recallControls().pad();
        EXPECT_NE(pad, nullptr);
        if (pad) {
            EXPECT_TRUE(becomesActive(pad));
        }
        return pad;
    }

    std::unique_ptr<TGlancework> window;
};

TEST_F(Pad, DescribeAfterAFlashOpensThePadBesideTheWindowWithTheKeyboardInItsTextBox)
{
    QPushButton* describe = window->recallControls().DescribeButton;
    QTest::keyClick(window.get(), Qt::Key_D);
    EXPECT_EQ(window->recallControls().pad(), nullptr) << "nothing flashed yet";
    // A fatal failure inside a helper leaves only that helper; this macro is what ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(toTheCard());
    EXPECT_TRUE(describe->isVisible());
    EXPECT_EQ(describe->text(), "Describe…");

    RecallPad* pad = openPad();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), pad->descriptionEdit());
    // The picture's rectangle is taken in screen coordinates, the same ones the frame geometry of
    // a top-level window uses, so the two can be compared.
    const QRect box(window->MainImage->mapToGlobal(QPoint(0, 0)), window->MainImage->size());
    EXPECT_FALSE(pad->frameGeometry().intersects(box));
    EXPECT_FALSE(pad->frameGeometry().intersects(window->frameGeometry()));
    EXPECT_TRUE(window->screen()->availableGeometry().contains(pad->frameGeometry()));
    const QRect paper = pad->canvas()->paper();
    // Multiplied crosswise, 4:3 is tested exactly in integers: 400 x 300 gives 1200 on both sides,
    // while 401 x 300 gives 1203 and fails.
    EXPECT_EQ(paper.width() * 3, paper.height() * 4) << "the picture's proportions";

    // Judging takes the open pad on to its comparison stage, with the picture of the main window
    // in it.
    window->JudgeResultsButtonClick();
    EXPECT_FALSE(describe->isVisible());
    EXPECT_EQ(pad->stage(), RecallStage::Comparing);
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(pad->comparison()->picture().pixel(10, 10) & 0xFFFFFF,
              window->MainImage->image().pixel(10, 10) & 0xFFFFFF);
    EXPECT_TRUE(failures.empty());
}

TEST_F(Pad, OnlyEscOfTheWindowsKeysActsInThePadAndScoreKeysScoreOutsideItsTextBox)
{
    ASSERT_NO_FATAL_FAILURE(toTheCard());
    RecallPad* pad = openPad();
    ASSERT_NE(pad, nullptr);
    // The text holds J, which judges when the main window gets it further down, and a digit, which
    // scores outside the text box. Here they must end up as plain text, in the pad and in the
    // practice alike.
    QTest::keyClicks(pad->descriptionEdit(), "n f j 1 p");
    EXPECT_EQ(pad->description(), "n f j 1 p");
    EXPECT_TRUE(window->pictureBoxControls().isShown(Element::NowDescribeImage)) << "still the card: J did not judge";
    EXPECT_EQ(window->practice().recall().description(), "n f j 1 p");

    // Esc hands the keyboard back to the main window without closing the pad or losing its text:
    // the same pad is activated again below and still holds the description.
    QTest::keyClick(pad->descriptionEdit(), Qt::Key_Escape);
    ASSERT_TRUE(becomesActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_J);
    EXPECT_TRUE(window->pictureBoxControls().isShown(Element::MainImage));

    pad->activateWindow();
    ASSERT_TRUE(becomesActive(pad));
    QSlider* slider = pad->comparison()->opacitySlider();
    // Any widget but the text box would do for this; a slider has no use for digit keys itself, so
    // the 3 is left to act as a score.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_3);
    EXPECT_EQ(window->practice().journal().currentScore(), 3);
    QTest::keyClick(pad->descriptionEdit(), Qt::Key_4);
    EXPECT_EQ(window->practice().journal().currentScore(), 3) << "in the text box a digit is text";
    EXPECT_EQ(pad->description(), "n f j 1 p4");
}

TEST_F(Pad, TheCanvasDrawsWithTheMouseAndThePenAndUndoesAndRedoes)
{
    ASSERT_NO_FATAL_FAILURE(toTheCard());
    RecallPad* pad = openPad();
    ASSERT_NE(pad, nullptr);
    SketchCanvas* canvas = pad->canvas();
    const QRect paper = canvas->paper();
    // Both points are fractions of the paper, so the stroke runs from a quarter to three quarters
    // of its width at mid-height, whatever size the pad gave the canvas.
    const QPoint from = paper.topLeft() + QPoint(paper.width() / 4, paper.height() / 2);
    const QPoint to = paper.topLeft() + QPoint(paper.width() * 3 / 4, paper.height() / 2);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    EXPECT_EQ(QApplication::focusWidget(), pad->descriptionEdit()) << "drawing leaves the keyboard where it was";

    // A pen's tip with its pressure, then its eraser end.
    QPointingDevice pen(QStringLiteral("pen"), 1001, QInputDevice::DeviceType::Stylus,
                        QPointingDevice::PointerType::Pen,
                        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    // Besides its name and id, this device differs from the pen only in its pointer type, so that
    // is what has to select the eraser tool.
    QPointingDevice eraser(QStringLiteral("eraser"), 1002, QInputDevice::DeviceType::Stylus,
                           QPointingDevice::PointerType::Eraser,
                           QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    // Sends one tablet event straight to the canvas, with its position in both widget and screen
    // coordinates. On release the left button is the one that changed but is no longer held, hence
    // NoButton. sendEvent delivers at once and does not take ownership, so the event can live on
    // the stack.
    const auto tablet = [&](const QPointingDevice& device, QEvent::Type type, QPoint at, qreal pressure) {
        QTabletEvent event(type, &device, QPointF(at), QPointF(canvas->mapToGlobal(at)), pressure, 0, 0, 0, 0, 0, {},
                           Qt::LeftButton, type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        QApplication::sendEvent(canvas, &event);
    };
    // The pen goes first, then the eraser over the same vertical line, which crosses the mouse's
    // stroke at mid-height. This order decides which step is which in the checks below.
    for (const QPointingDevice* device : {&pen, &eraser}) {
        const QPoint down = paper.topLeft() + QPoint(paper.width() / 2, paper.height() / 4);
        tablet(*device, QEvent::TabletPress, down, 0.9);
        tablet(*device, QEvent::TabletMove, down + QPoint(0, paper.height() / 2), 0.9);
        tablet(*device, QEvent::TabletRelease, down + QPoint(0, paper.height() / 2), 0);
    }
    auto steps = canvas->sketch().visibleSteps();
    // Erasing is a step of its own and removes none of the earlier ones: mouse, pen and eraser
    // make three.
    ASSERT_EQ(steps.size(), 3u);
    const SketchStroke& mouse = steps[0]->stroke;
    EXPECT_EQ(mouse.tool, SketchTool::Pen);
    // The press and the move give one point each; the release, at the same place as the move, adds
    // none.
    EXPECT_EQ(mouse.points.size(), 2u);
    // Points are kept in the sketch's own kWidth x kHeight units and not in canvas pixels. The
    // tolerance of 2 takes up the rounding to whole pixels.
    EXPECT_NEAR(mouse.points.front().x, Sketch::kWidth / 4.0, 2);
    EXPECT_NEAR(mouse.points.back().x, Sketch::kWidth * 3 / 4.0, 2);
    EXPECT_NEAR(mouse.points.back().y, Sketch::kHeight / 2.0, 2);
    EXPECT_EQ(mouse.points.front().pressure, Sketch::kMousePressure);
    EXPECT_EQ(steps[1]->stroke.tool, SketchTool::Pen);
    // The release came with pressure 0, yet the last point must keep the 0.9 of the move, or the
    // stroke would end with no pressure.
    EXPECT_FLOAT_EQ(steps[1]->stroke.points.back().pressure, 0.9F);
    EXPECT_EQ(steps[2]->stroke.tool, SketchTool::Eraser);
    EXPECT_EQ(window->practice().recall().sketch().visibleSteps().size(), 3u) << "each stroke reached the practice";

    // Outside the text box Ctrl+Z undoes a step of the sketch, Ctrl+Shift+Z redoes it; inside,
    // they are the text's.
    pad->descriptionEdit()->clearFocus();
    // Two undos take the three steps down to one, and the redo brings back the second.
    QTest::keyClick(pad, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(pad, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(canvas->sketch().visibleSteps().size(), 1u);
    QTest::keyClick(pad, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(canvas->sketch().visibleSteps().size(), 2u);
    // Clearing can itself be undone: one undo after it brings back both steps that were visible
    // before, not just the last of them.
    QTest::mouseClick(pad->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(canvas->sketch().isBlank());
    QTest::mouseClick(pad->undoButton(), Qt::LeftButton);
    EXPECT_EQ(canvas->sketch().visibleSteps().size(), 2u);
}

TEST_F(Pad, ADescriptionTooLongIsRefusedWholeWithAMessage)
{
    ASSERT_NO_FATAL_FAILURE(toTheCard());
    RecallPad* pad = openPad();
    ASSERT_NE(pad, nullptr);
    QTest::keyClicks(pad->descriptionEdit(), "A van.");
    // The text box already holds 6 characters, so this single insertion would make 10 006. It must
    // be dropped entirely, not cut to the 9 994 that would still fit.
    pad->descriptionEdit()->insertPlainText(QString(10000, QLatin1Char('x')));
    // The wait runs the event loop, so the old text may be put back after the insertion has
    // returned.
    ASSERT_TRUE(QTest::qWaitFor([pad] { return pad->description() == "A van."; }));
    EXPECT_TRUE(pad->messageLabel()->isVisible());
    EXPECT_TRUE(pad->messageLabel()->text().startsWith("A description holds at most 10 000 characters"))
        << pad->messageLabel()->text().toStdString();
    EXPECT_EQ(window->practice().recall().description(), "A van.");
    // Typing on without moving the cursor also shows that the refusal left it at the end of the
    // restored text.
    QTest::keyClicks(pad->descriptionEdit(), " White.");
    EXPECT_FALSE(pad->messageLabel()->isVisible()) << "gone with the next change taken";
    EXPECT_EQ(window->practice().recall().description(), "A van. White.");
}

TEST(SketchFile, APngRoundTripKeepsTheStrokeAndTheErasedPart)
{
    Sketch sketch;
    // A horizontal stroke at y = 360 is crossed by an eraser stroke at x = 600. The pixels read
    // below lie on the stroke alone, at the crossing, and away from both.
    sketch.begin(SketchTool::Pen, Sketch::kPenWidths[2], {100, 360, 0.5F});
    sketch.extend({860, 360, 0.5F});
    sketch.end();
    sketch.begin(SketchTool::Eraser, Sketch::kEraserWidth, {600, 300, 0.5F});
    sketch.extend({600, 420, 0.5F});
    sketch.end();

    TempFolder folder;
    const QByteArray png = sketchPng(sketch);
    ASSERT_EQ(writeSketchFile(folder.path() + "/sketches", "1.png", png.toStdString()), "");
    const QImage read(QString::fromStdString(folder.path() + "/sketches/1.png"), "PNG");
    ASSERT_EQ(read.size(), QSize(Sketch::kWidth, Sketch::kHeight));
    EXPECT_LT(qGray(read.pixel(300, 360)), 64) << "the stroke";
    EXPECT_EQ(read.pixel(600, 360) & 0xFFFFFF, 0xFFFFFFu) << "erased";
    EXPECT_EQ(read.pixel(300, 200) & 0xFFFFFF, 0xFFFFFFu) << "the paper";
    // QImage's equality also compares the formats, and the PNG reader picks its own, so the image
    // is converted before the comparison.
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), sketchImage(sketch)) << "PNG keeps every pixel";
}

TEST(SketchFile, APhotoOfAPaperSketchIsFittedWholeAndCentredOnThePaper)
{
    // Wider than the picture's proportions: it fills the width, with paper above and below.
    QImage photo(800, 200, QImage::Format_ARGB32);
    // The photo is 4:1 and the paper 4:3, so at full width the photo is only a quarter as high as
    // it is wide. Its colour (200, 30, 30) is the 0xC81E1E expected below.
    photo.fill(QColor(200, 30, 30));
    Sketch sketch;
    sketch.usePhoto(fittedPhoto(photo));
    const QImage image = sketchImage(sketch);
    EXPECT_EQ(image.pixel(Sketch::kWidth / 2, Sketch::kHeight / 2) & 0xFFFFFF, 0xC81E1Eu);
    EXPECT_EQ(image.pixel(2, Sketch::kHeight / 2) & 0xFFFFFF, 0xC81E1Eu) << "the whole width";
    EXPECT_EQ(image.pixel(Sketch::kWidth / 2, 100) & 0xFFFFFF, 0xFFFFFFu) << "paper above";
    EXPECT_EQ(image.pixel(Sketch::kWidth / 2, Sketch::kHeight - 100) & 0xFFFFFF, 0xFFFFFFu) << "and below";
    EXPECT_FALSE(sketch.isBlank());
}

// Where each view of the comparison shows its paper: the largest 4:3 area of the view, centred.
QRect paperOf(const QWidget* view)
{
    // A view of 700 x 450 first gives h = 525, which is too high, so h becomes 450 and w 600, with
    // a margin of 50 on the left. This has to match the layout of the views, or the pixels read
    // would miss the paper.
    int w = view->width(), h = w * 3 / 4;
    if (h > view->height()) {
        h = view->height();
        w = h * 4 / 3;
    }
    return {(view->width() - w) / 2, (view->height() - h) / 2, w, h};
}

TEST(Comparison, TheMirroredSketchStaysOnItsPaperWithLeftAndRightSwapped)
{
    // A dark mark on the left of the paper, from an eighth to a quarter of its width.
    QImage sketch(Sketch::kWidth, Sketch::kHeight, QImage::Format_RGB32);
    sketch.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is handed to the view.
    QPainter(&sketch).fillRect(QRect(Sketch::kWidth / 8, 300, Sketch::kWidth / 8, 120), Qt::black);
    ComparisonView view;
    view.setSketch(sketch);
    // Wide: each view is wider than 4:3, so that the paper has a margin on either side.
    for (const QSize size : {QSize(1400, 500), QSize(700, 900)}) {
        view.resize(size);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        for (QWidget* panel : {view.sketchView(), view.overlayView()}) {
            SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                         (panel == view.sketchView() ? ", the sketch" : ", the sketch over the picture"));
            const QRect paper = paperOf(panel);
            const int y = paper.top() + paper.height() / 2;
            // The mark covers 2/16 to 4/16 of the width, so its middle is at 3/16 and its mirror
            // image at 13/16. On paper 640 wide, that is 120 and 520 from the paper's left edge.
            const int left = paper.left() + paper.width() * 3 / 16;
            const int right = paper.left() + paper.width() * 13 / 16;
            for (const bool mirrored : {false, true}) {
                view.mirrorSwitch()->setChecked(mirrored);
                // The grabbed image is read with the panel's own coordinates, so both must have
                // the same scale.
                const QImage shown = panel->grab().toImage();
                EXPECT_LT(qGray(shown.pixel(mirrored ? right : left, y)), 64) << "the mark, mirrored " << mirrored;
                EXPECT_GT(qGray(shown.pixel(mirrored ? left : right, y)), 192) << "paper, mirrored " << mirrored;
                EXPECT_GT(qGray(shown.pixel(paper.left() + paper.width() / 2, y)), 192) << "paper in the middle";
            }
        }
        view.mirrorSwitch()->setChecked(false);
    }
}

// Unlike Pad, this fixture opens no window by itself: the test has to fill the journal before the
// program starts.
class SketchLeft : public WindowRig {};

TEST_F(SketchLeft, AScoreKeptJustBeforeTheProgramEndedGetsItsSketchAtTheNextStart)
{
    Sketch sketch;
    sketch.begin(SketchTool::Pen, Sketch::kPenWidths[2], {100, 100, 0.5F});
    sketch.extend({860, 620, 0.9F});
    sketch.end();
    JournalRecord scored{0, "2026-06-17T14:03:22+02:00", "01-Random", "7.jpg", 250, 1, 251.0, 3};
    // The score is stored with the sketch's bytes but no file name, the state left when a program
    // ends between keeping a score and writing its PNG. The id returned here becomes part of the
    // file's name.
    const std::int64_t id = JournalStore(journal).add(scored, sketchBytes(sketch));

    auto window = open();
    // The name takes the date and time as written in the record, without converting the offset:
    // 14:03:22 becomes 140322, and an id of 1 would give 2026-06-17-140322-1.png.
    const std::string name = "2026-06-17-140322-" + std::to_string(id) + ".png";
    // Each poll reads the journal through a new store, so it sees what the window has saved by
    // then. The limit is ten minutes, but the wait ends as soon as the name is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return JournalStore(journal).records()[0].sketch == name; }, 600000));
    // Nothing waits between the name appearing in the journal and this read, so the file must be
    // complete before its name is recorded.
    const QImage read(QString::fromStdString(folder.path() + "/data/sketches/" + name), "PNG");
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), sketchImage(sketch));
    EXPECT_TRUE(JournalStore(journal).sketchesToWrite().empty());
}

TEST(Attempts, NewestFirstFilteredByLibraryAndSpanAndEachOpensItsComparison)
{
    TempFolder folder;
    const std::string libraries = folder.path() + "/Categories";
    std::filesystem::create_directories(libraries + "/01-Random");
    std::filesystem::create_directories(libraries + "/02-Animals");
    // Only 7.jpg and 3.jpg exist, and s.png is the only sketch written. The third record names
    // 9.jpg and gone.png, which are missing on purpose for the last part of the test.
    writeFile(libraries + "/01-Random/7.jpg", makeJpeg({.solid = 0xD02020}));
    writeFile(libraries + "/02-Animals/3.jpg", makeJpeg({.solid = 0x20B040}));
    Sketch sketch;
    sketch.begin(SketchTool::Pen, 7.F, {10, 10, 0.5F});
    sketch.extend({900, 700, 0.5F});
    sketch.end();
    ASSERT_EQ(writeSketchFile(folder.path() + "/sketches", "s.png", sketchPng(sketch).toStdString()), "");

    const auto record = [](std::int64_t id, const char* time, const char* library, const char* picture, int spanMs,
                           const char* description, const char* sketch) {
        JournalRecord r;
        r.id = id;
        r.time = time;
        r.library = library;
        r.picture = picture;
        r.spanMs = spanMs;
        r.score = 3;
        r.description = description;
        r.sketch = sketch;
        return r;
    };
    const std::vector<JournalRecord> records = {
        record(1, "2026-06-17T14:03:22+02:00", "01-Random", "7.jpg", 250, "Red.", "s.png"),
        record(2, "2026-06-17T14:05:00+02:00", "02-Animals", "3.jpg", 250, "", ""),
        record(3, "2026-06-18T09:00:00+02:00", "01-Random", "9.jpg", 100, "", "gone.png"),
    };
    // The records are handed over directly below. The sketches are found in the "sketches" folder
    // beside the journal's path.
    AttemptsList list(folder.path() + "/journal.sqlite3", nullptr);
    list.setLibrariesFolder(libraries);
    list.showRecords(records);
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.recordAt(0)->id, 3) << "newest first";
    EXPECT_EQ(list.recordAt(2)->id, 1);

    // Entries are looked up by their text, so the test does not depend on their order in the
    // filter.
    list.libraryFilter()->setCurrentIndex(list.libraryFilter()->findText("01-Random"));
    EXPECT_EQ(list.rowCount(), 2);
    // The filters combine: the library leaves records 3 and 1, and of these only record 1 has a
    // span of 250 ms, listed as 1/4 second.
    list.spanFilter()->setCurrentIndex(list.spanFilter()->findText("1/4 second"));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.recordAt(0)->id, 1);

    // The row counts within the filtered list, so row 0 is now record 1.
    list.openAttempt(0);
    ComparisonView* comparison = list.attemptComparison();
    ASSERT_NE(comparison, nullptr);
    // JPEG is lossy, so the red may differ by up to 8 from 0xD0, that is, lie between 200 and 216.
    EXPECT_NEAR(qRed(comparison->picture().pixel(20, 20)), 0xD0, 8) << "the red picture";
    EXPECT_EQ(comparison->sketch().size(), QSize(Sketch::kWidth, Sketch::kHeight));
    EXPECT_EQ(list.attemptDescription()->toPlainText(), "Red.");

    // The first entry of each filter lets every record through, so row 0 is the newest again,
    // record 3 with its missing files.
    list.spanFilter()->setCurrentIndex(0);
    list.libraryFilter()->setCurrentIndex(0);
    list.openAttempt(0);
    // The comparison opened earlier is used again for this attempt, so the red picture and its
    // sketch must be gone, each replaced by a message.
    EXPECT_TRUE(comparison->picture().isNull());
    EXPECT_TRUE(comparison->pictureMissing().startsWith("The picture is no longer at"))
        << comparison->pictureMissing().toStdString();
    EXPECT_TRUE(comparison->sketch().isNull());
    EXPECT_TRUE(comparison->sketchMissing().startsWith("The sketch is no longer at"));
}

} // namespace
