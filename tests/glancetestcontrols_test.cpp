// The glance test's controls in the window, offscreen: a run through the picture box answered by
// keys, the question's options as each kind shows them, the window to choose a run in, the
// results, and the question full screen.
#include "window/glancetest/glancetestcontrols.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "journal/journalstore.h"
#include "scenefolder.h"
#include "window/glancetest/glancequestionview.h"
#include "window/glancetest/glanceresultswindow.h"
#include "window/glancetest/glancetestwindow.h"
#include "window/picturebox/fullscreenview.h"
#include "window/picturebox/pictureboxcontrols.h"
#include "window/picturebox/picturelayer.h"
#include "windowrig.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

// The window with scene parts of its own in its working folder.
class GlanceTestInTheWindow : public WindowRig {
protected:
    // Runs before each test body, so a window opened there finds the scene parts in place. A test
    // that wants none removes the folder before it opens its window.
    GlanceTestInTheWindow() { makeSceneFolder(folder.path() + "/Scenery"); }

    // isHidden asks for the view's own hidden state, whatever its parents are doing, so the answer
    // holds both in the window and full screen.
    static bool questionUp(const TGlancework& window) { return !window.glanceTestControls().Question->isHidden(); }
    static QRgb middleOf(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }
    // Compares channel by channel and ignores alpha. With the default tolerance a grey of 200
    // matches anything from 192 to 208 in each channel; pictures decoded from JPEG are given more
    // room.
    static bool near(QRgb one, QRgb other, int tolerance = 8)
    {
        return std::abs(qRed(one) - qRed(other)) <= tolerance && std::abs(qGreen(one) - qGreen(other)) <= tolerance &&
            std::abs(qBlue(one) - qBlue(other)) <= tolerance;
    }
};

TEST_F(GlanceTestInTheWindow, ARunAsksOverThePictureBoxTheKeysAnswerAndEscGivesTheTrainingBack)
{
    auto window = openShown();
    GlanceTestControls& glance = window->glanceTestControls();
    ASSERT_TRUE(window->GlanceTestStartNamed("count"));
    ASSERT_NE(window->practice().glanceRun(), nullptr);
    for (QWidget* control : std::vector<QWidget*>{window->NewPicButton, window->FileListBox1, glance.GlanceTestButton})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString() << " rests during the run";
    // The mark is compared exactly, without near(), and the same value shows further down that the
    // next trial has begun.
    EXPECT_EQ(middleOf(window->BlankImage->image()), 0xFF141414u) << "the ready field's mark";

    // qWaitFor keeps the event loop turning, so the run's timers can fire. The 20 seconds are only
    // a limit: the wait ends as soon as the question is up. Without a question the key below would
    // answer nothing, hence the ASSERT.
    ASSERT_TRUE(QTest::qWaitFor([&] { return questionUp(*window); }, 20000)) << "no question";
    EXPECT_EQ(glance.Question->geometry(), window->MainImage->geometry()) << "over the picture box";
    EXPECT_EQ(glance.Question->prompt(), "How many objects were there?");
    // Options count from 0 and their texts from 1, so key 2 takes the option at index 1, reading
    // "2", and the journal gets the answer 2.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(glance.Question->options()[static_cast<std::size_t>(i)].text, QString::number(i + 1));
    // The ready field had its mark in the middle. A middle equal to a pixel near the corner shows
    // that the mark is gone.
    const QImage& field = window->BlankImage->image();
    EXPECT_EQ(field.pixel(3, 3), middleOf(field)) << "the plain field under the question";

    // No wait follows: by the time the key press returns, the question is hidden, the trial is
    // written and the next ready field is drawn.
    press(Qt::Key_2);
    EXPECT_FALSE(questionUp(*window));
    EXPECT_EQ(middleOf(window->BlankImage->image()), 0xFF141414u) << "the next trial's ready field";
    // A second store opened on the same journal reads the trial back while the run is still going,
    // so an answer has to be written when it is given and not when the run ends.
    const std::vector<TrialRecord> trials = JournalStore(journal).trials();
    ASSERT_EQ(trials.size(), 1u);
    EXPECT_EQ(trials[0].answer, 2);
    EXPECT_EQ(trials[0].question, "count");
    EXPECT_FALSE(trials[0].refreshRead) << "an offscreen screen states no rate";
    EXPECT_DOUBLE_EQ(trials[0].refreshHz, 60);
    // The measured time is optional and must be checked before it is dereferenced below.
    ASSERT_TRUE(trials[0].shownMs) << "the program measured the scene";
    EXPECT_GT(*trials[0].shownMs, 0);

    // Esc comes during the second trial, before its question. The run ends there, and the results
    // rest on the one answer given.
    press(Qt::Key_Escape);
    EXPECT_EQ(window->practice().glanceRun(), nullptr);
    ASSERT_TRUE(glance.Results);
    EXPECT_TRUE(glance.Results->isVisible());
    const QString results = glance.Results->text()->text();
    EXPECT_TRUE(results.contains("Counts taken at a glance: ")) << results.toStdString();
    EXPECT_TRUE(results.contains("60 Hz was assumed")) << results.toStdString();
    EXPECT_TRUE(window->NewPicButton->isEnabled());
    EXPECT_TRUE(glance.GlanceTestButton->isEnabled());
    EXPECT_TRUE(window->FlashPicButton->isHidden()) << "the training as it was: no picture drawn, nothing to flash";
    EXPECT_TRUE(near(middleOf(window->BlankImage->image()), 0xFFC8C8C8u)) << "the training's cover again";
    // The message after << is evaluated only when the check fails, and then the list has an entry,
    // so front() is never called on an empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(GlanceTestInTheWindow, EachKindShowsItsOptionsAndAClickChoosesOne)
{
    auto window = openShown();
    GlanceTestControls& glance = window->glanceTestControls();
    // No run is started in this test, so it opens the scene parts itself, giving the folder that
    // holds Scenery. The cut-outs' paths below are relative to those parts.
    ASSERT_FALSE(glance.openScenery(folder.path()).empty());
    const std::string library = folder.path() + "/Categories/01-Random/";

    Question objects{QuestionKind::Objects, "Which of these was in the picture?"};
    objects.options = {QuestionOption{"apple", "objects/fruit/apple.png"}, {"ball", "objects/balls/ball.png"},
                       {"fern", "objects/plants/fern.png"}, {"owl", "objects/birds/owl.png"}};
    glance.showQuestion(objects, {128, 128, 128});
    const auto& shown = glance.Question->options();
    // Only the first three cut-outs have a readable file. The owl's picture stays null and its
    // text takes over, so the option can still be told from the others.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(shown[i].picture.isNull()) << "the cut-out's thumbnail " << i;
    EXPECT_TRUE(near(shown[0].picture.pixel(shown[0].picture.width() / 2, shown[0].picture.height() / 2),
                     swatchOf("red").rgb()))
        << "the apple's own";
    EXPECT_TRUE(shown[3].picture.isNull());
    EXPECT_EQ(shown[3].text, "owl") << "a cut-out that cannot be read is named";

    Question colour{QuestionKind::Colour, "What colour was the apple?", "apple"};
    // The empty braces fill the place of the file path, so that the colour lands in the third
    // member.
    colour.options = {QuestionOption{"red", {}, Rgb{200, 30, 30}}, {"blue", {}, Rgb{30, 30, 200}},
                      {"green", {}, Rgb{30, 160, 30}}, {"yellow", {}, Rgb{230, 220, 40}}};
    glance.showQuestion(colour, {128, 128, 128});
    ASSERT_TRUE(glance.Question->options()[1].swatch);
    EXPECT_EQ(*glance.Question->options()[1].swatch, QColor(30, 30, 200));

    Question place{QuestionKind::Place, "Where was the apple?", "apple"};
    place.options = {QuestionOption{"top left"}, {"top right"}, {"bottom left"}, {"bottom right"}};
    glance.showQuestion(place, {128, 128, 128});
    // A place option carries the number of its quarter, counted in reading order: top left 0, top
    // right 1, bottom left 2, bottom right 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(glance.Question->options()[static_cast<std::size_t>(i)].quarter, i);

    Question pictures{QuestionKind::Picture, "Which of these pictures did you see?"};
    // Library pictures come with their full path, unlike the cut-outs. The last one cannot be read
    // and falls back to its file name, as the owl did.
    pictures.options = {QuestionOption{"1.jpg", library + "1.jpg"}, {"2.jpg", library + "2.jpg"},
                        {"3.jpg", library + "3.jpg"}, {"400.jpg", library + "400.jpg"}};
    glance.showQuestion(pictures, {128, 128, 128});
    EXPECT_TRUE(near(glance.Question->options()[0].picture.pixel(2, 2), 0xFFD02020u, 24)) << "the library's picture";
    EXPECT_EQ(glance.Question->options()[3].text, "400.jpg");

    // A spy records only what is emitted after it is made, so it has to exist before the first
    // click.
    QSignalSpy chosen(&glance, &GlanceTestControls::optionChosen);
    const QSize box = glance.Question->size();
    // optionRect works from the view's size and an index, so the test clicks where the view lays
    // out option 3. That option has a name and no picture, and can be chosen all the same.
    QTest::mouseClick(glance.Question, Qt::LeftButton, {}, GlanceQuestionView::optionRect(box, 3).center());
    // Four pixels below the top edge, halfway across, lies outside the options. The count is taken
    // after both clicks, so a signal from this one would make it 2.
    QTest::mouseClick(glance.Question, Qt::LeftButton, {}, QPoint(box.width() / 2, 4));
    ASSERT_EQ(chosen.count(), 1) << "a click between the options chooses none";
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 3);
    glance.hideQuestion();
    EXPECT_TRUE(glance.Question->isHidden());
}

TEST_F(GlanceTestInTheWindow, TheWindowToChooseARunInStartsTheKindsTicked)
{
    auto window = openShown();
    press(Qt::Key_G);
    GlanceTestControls& glance = window->glanceTestControls();
    ASSERT_TRUE(glance.Chooser);
    ASSERT_TRUE(glance.Chooser->isVisible());
    EXPECT_EQ(glance.Chooser->chosenKinds(), std::vector<QuestionKind>{QuestionKind::Objects}) << "at first, objects";
    EXPECT_TRUE(glance.Chooser->kindBox(QuestionKind::Picture)->text().contains("01-Random"));

    // Objects was the only kind ticked, so this leaves none, and the start button must go dead at
    // once.
    glance.Chooser->kindBox(QuestionKind::Objects)->setChecked(false);
    EXPECT_FALSE(glance.Chooser->startButton()->isEnabled()) << "nothing to ask";
    glance.Chooser->kindBox(QuestionKind::Place)->setChecked(true);
    glance.Chooser->kindBox(QuestionKind::Count)->setChecked(true);
    // click() does nothing on a disabled button, so a run afterwards also proves that ticking a
    // kind enabled the button again.
    glance.Chooser->startButton()->click();
    ASSERT_NE(window->practice().glanceRun(), nullptr);
    // track gives null for a kind the run does not ask, which is how the unticked Objects is told
    // from the two ticked kinds.
    EXPECT_NE(window->practice().glanceRun()->track(QuestionKind::Place), nullptr);
    EXPECT_NE(window->practice().glanceRun()->track(QuestionKind::Count), nullptr);
    EXPECT_EQ(window->practice().glanceRun()->track(QuestionKind::Objects), nullptr);
    EXPECT_FALSE(glance.Chooser->isVisible()) << "it goes once the run starts";

    press(Qt::Key_Escape);
    press(Qt::Key_G);
    // The earlier default was Objects alone, so this list can only come from the run just started.
    EXPECT_EQ(glance.Chooser->chosenKinds(), (std::vector<QuestionKind>{QuestionKind::Place, QuestionKind::Count}))
        << "the kinds started last";
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(GlanceTestInTheWindow, WithoutScenePartsARunOfScenesIsRefusedInWords)
{
    // Undoes the fixture's constructor, and has to come before the window opens.
    std::filesystem::remove_all(folder.path() + "/Scenery");
    auto window = openShown();
    window->GlanceTestStart({QuestionKind::Objects});
    EXPECT_EQ(window->practice().glanceRun(), nullptr);
    // Exactly one message is expected, and the size is asserted first because the next line reads
    // entry 0.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("the folder Scenery"), std::string::npos) << failures[0];
}

TEST_F(GlanceTestInTheWindow, TheQuestionGoesFullScreenWithThePictureBox)
{
    auto window = openShown();
    window->GlanceTestStartNamed("count");
    ASSERT_TRUE(QTest::qWaitFor([&] { return questionUp(*window); }, 20000)) << "no question";
    GlanceQuestionView* question = window->glanceTestControls().Question;
    // Kept from before F11, to compare with the place the view returns to after full screen.
    const QRect inWindow = question->geometry();
    press(Qt::Key_F11);
    FullScreenView* view = window->pictureBoxControls().fullScreenView();
    ASSERT_NE(view, nullptr);
    // window() gives the top-level ancestor, so the same question view has moved into the
    // full-screen window; it is not a second one.
    EXPECT_EQ(question->window(), view);
    EXPECT_EQ(question->size(), view->box().size());
    EXPECT_FALSE(question->isHidden());
    // The image is measured in device pixels and the box in logical ones: at a ratio of 2, a box
    // of 1200 by 900 needs an image of 2400 by 1800.
    EXPECT_EQ(window->BlankImage->image().size(), view->box().size() * window->BlankImage->devicePixelRatioF())
        << "the field made again for the full-screen box";

    QTest::keyClick(view, Qt::Key_1);
    EXPECT_FALSE(questionUp(*window)) << "the keys answer full screen";
    // In the window Esc ends the run. Full screen it must be used up by leaving full screen, or
    // one key press would also lose the run. The view pointer is not used after this.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(window->pictureBoxControls().fullScreenView(), nullptr) << "the first Esc leaves full screen";
    EXPECT_EQ(question->geometry(), inWindow);
    EXPECT_NE(window->practice().glanceRun(), nullptr) << "and the run goes on";
    EXPECT_TRUE(failures.empty()) << failures.front();
}

} // namespace
