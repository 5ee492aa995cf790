// Whole training cycles driven event by event, with the view state and the order of visible
// effects checked after each step.
#include "training/flashtraining.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/glanceerror.h"
#include "jpegwriter.h"
#include "recordingelements.h"

using namespace glancework;
using namespace glancework::testing;
using Log = std::vector<std::string>;

namespace {

// A FlashTraining on a real library in a temporary folder, with RecordingElements in place of the
// window. Each visible effect is logged as a line of text, and `armedFor` holds the running
// countdown's interval in milliseconds, or -1 when none runs. No time passes: a test calls
// expire() when the countdown is to end.
class Training : public ::testing::Test {
protected:
    Training()
    {
        random = root.path() + "/Categories/01-Random";
        makeDefaultLibrary(root.path(), makeJpeg({.width = 16, .height = 12, .solid = 0xEEEEEE}),
                           makeJpeg({.width = 16, .height = 12, .solid = 0x2040A0}), makeJpeg({.width = 16, .height = 12}));
    }

    // The root folder and the tick count that seeds the draw. With 5489 fixed, the pictures drawn
    // from 300 are 245 and then 41 in every run.
    Platform platform()
    {
        return Platform{[this] { return root.path(); }, [] { return 5489u; }};
    }

    // Opens the form and throws its log away, so that a test's first take() holds just the effects
    // of its own steps.
    void start()
    {
        training.FormCreate();
        elements.take();
    }

    // What the window's timer does when the interval has passed.
    void expire()
    {
        ASSERT_GE(elements.armedFor, 0) << "no countdown is running";
        // Cleared before the handler runs, as the interval is over by then; cleared afterwards, it
        // would hide a countdown that the handler had started.
        elements.armedFor = -1;
        training.countdownExpired();
    }

    // Elements in neither list are not checked, so a test names those that matter to its step.
    void expectShown(std::initializer_list<Element> shown, std::initializer_list<Element> hidden)
    {
        for (Element element : shown)
            EXPECT_TRUE(training.view().isVisible(element)) << elementName(element) << " should be shown";
        for (Element element : hidden)
            EXPECT_FALSE(training.view().isVisible(element)) << elementName(element) << " should be hidden";
    }

    // Calls a handler that takes no arguments and gives the message of its GlanceError, or "" when
    // it went through. Exceptions of other types pass on and fail the test.
    std::string failureOf(void (FlashTraining::*handler)())
    {
        try {
            (training.*handler)();
        } catch (const GlanceError& error) {
            return error.message();
        }
        return "";
    }

    TempFolder root;
    std::string random;
    // Declared before `training`, which is built on it and must be destroyed first.
    RecordingElements elements;
    FlashTraining training{elements, platform()};
};

using E = Element;

TEST_F(Training, FormCreateSetsTheStartState)
{
    training.FormCreate();
    const ViewState& view = training.view();
    // The cover BlankImage is up, while the span list and the flash and judge buttons wait for a
    // picture to be drawn.
    expectShown({E::LogoText, E::LogoPic, E::HideInstructionsButton, E::InstructionsMemo, E::PictureGroupBox,
                 E::ExitButton, E::ShowInstructionsButton, E::NewPicButton, E::YouWontSeeItLabel, E::BlankImage,
                 E::MainTitleLabel, E::Label1, E::Label2, E::FileListBox1},
                {E::InstructionsGroupBox, E::Timespan, E::SelectTimeLabel, E::FlashPicButton, E::JudgeResultsButton,
                 E::NowDescribeImage, E::MainImage});
    EXPECT_FALSE(view.timerEnabled);
    EXPECT_EQ(view.countdownSpan.milliseconds(), 1000);
    EXPECT_EQ(view.listFolder, root.path() + "/Categories");
    EXPECT_EQ(view.layer(E::BlankImage).file, random + "/00.jpg");
    EXPECT_EQ(view.layer(E::NowDescribeImage).file, random + "/0.jpg");
    EXPECT_EQ(view.layer(E::MainImage).picture, nullptr);
    EXPECT_EQ(view.flashCaption, "Flash the picture");
    EXPECT_TRUE(training.FirstTimeThrough());
    EXPECT_EQ(training.library().Dir, root.path());
    EXPECT_EQ(training.library().FileDir, random + "/");
    EXPECT_EQ(training.library().NumberOfPix, 300);

    const Log log = elements.take();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "folder " + root.path() + "/Categories");
    const Log tail(log.end() - 7, log.end());
    // The cover is shown, loaded and painted before the card and the picture's box are dealt with.
    // The next test relies on this order to tell how far a failed start got.
    EXPECT_EQ(tail, (Log{"show BlankImage", "picture BlankImage", "repaint BlankImage", "hide NowDescribeImage",
                         "picture NowDescribeImage", "repaint NowDescribeImage", "hide MainImage"}));
}

TEST_F(Training, FormCreateWithoutCoverOrCardStopsThereAndTheWindowCanStillOpen)
{
    std::filesystem::remove(random + "/00.jpg");
    // The cover is the first file loaded. Its failure leaves the hiding of the card and of
    // MainImage undone, so all three layers are still visible, without pictures.
    EXPECT_EQ(failureOf(&FlashTraining::FormCreate), "Unable to open file \"" + random + "/00.jpg\"");
    expectShown({E::BlankImage, E::NowDescribeImage, E::MainImage}, {E::FlashPicButton, E::Timespan});
    EXPECT_EQ(training.view().layer(E::BlankImage).picture, nullptr);
    EXPECT_EQ(training.view().layer(E::NowDescribeImage).picture, nullptr);
    EXPECT_FALSE(training.view().timerEnabled);

    RecordingElements otherElements;
    FlashTraining other(otherElements, platform());
    // Now the cover is back and the card is gone, so the start gets one step further: the card is
    // hidden before its file is loaded, but MainImage, hidden last, is still visible.
    std::filesystem::remove(random + "/0.jpg");
    writeFile(random + "/00.jpg", makeJpeg({}));
    try {
        other.FormCreate();
        FAIL() << "the card is missing";
    } catch (const GlanceError& error) {
        EXPECT_EQ(error.message(), "Unable to open file \"" + random + "/0.jpg\"");
    }
    EXPECT_TRUE(other.view().isVisible(E::MainImage));
    EXPECT_FALSE(other.view().isVisible(E::NowDescribeImage));
    EXPECT_NE(other.view().layer(E::BlankImage).picture, nullptr);
}

TEST_F(Training, OneWholeCycle)
{
    start();

    training.NewPicButtonClick();
    const std::string picture = training.library().PictureFile;
    // The first number for seed 5489 is 3499211612, and floor(300 * 3499211612 / 2^32) + 1 = 245.
    // The start folder already ends in a slash and another is put before the number, hence the
    // two.
    EXPECT_EQ(picture, random + "//245.jpg");
    EXPECT_EQ(training.view().layer(E::MainImage).file, picture);
    // The cover goes up before the new picture is loaded, so the picture is not given away. In
    // this first round the flash button stays hidden until a span is chosen.
    EXPECT_EQ(elements.take(), (Log{"show BlankImage", "picture MainImage", "repaint MainImage", "show SelectTimeLabel",
                                    "hide NowDescribeImage", "show Timespan", "caption FlashPicButton Flash picture",
                                    "hide JudgeResultsButton"}));
    expectShown({E::BlankImage, E::Timespan, E::SelectTimeLabel, E::NewPicButton},
                {E::FlashPicButton, E::JudgeResultsButton, E::NowDescribeImage, E::MainImage});
    EXPECT_FALSE(training.FirstTimeThrough());

    training.TimespanChange(Span::atIndex(7));
    EXPECT_EQ(training.view().countdownSpan.milliseconds(), 500);
    EXPECT_FALSE(training.view().timerEnabled);
    EXPECT_EQ(elements.armedFor, -1) << "a stopped countdown only stores the interval";
    expectShown({E::FlashPicButton, E::BlankImage, E::Timespan, E::SelectTimeLabel}, {E::MainImage});
    elements.take();

    training.FlashPicButtonClick();
    // The picture is painted before the countdown starts; the other way round, the time spent
    // painting would be taken from the 500 ms.
    EXPECT_EQ(elements.take(), (Log{"hide NowDescribeImage", "hide BlankImage", "show MainImage", "repaint MainImage",
                                    "start 500", "caption FlashPicButton Flash picture again", "show NewPicButton",
                                    "show JudgeResultsButton"}));
    EXPECT_TRUE(training.view().timerEnabled);

    expire();
    // The expiry brings the picture up and paints it once more, then stops the countdown and swaps
    // the picture for the card. The buttons follow after the card is painted, so they do not delay
    // it.
    EXPECT_EQ(elements.take(), (Log{"show MainImage", "hide NowDescribeImage", "hide BlankImage", "repaint MainImage",
                                    "stop", "hide MainImage", "show NowDescribeImage", "repaint NowDescribeImage",
                                    "show NewPicButton", "caption FlashPicButton Flash again", "show FlashPicButton",
                                    "show JudgeResultsButton"}));
    expectShown({E::NowDescribeImage, E::FlashPicButton, E::JudgeResultsButton}, {E::MainImage, E::BlankImage});
    EXPECT_FALSE(training.view().timerEnabled);
    EXPECT_EQ(training.view().flashCaption, "Flash again");

    training.JudgeResultsButtonClick();
    // Judging shows the picture without a countdown and takes away all that could flash it again;
    // the way on is a new picture.
    EXPECT_EQ(elements.take(), (Log{"hide NowDescribeImage", "hide BlankImage", "show MainImage", "repaint MainImage",
                                    "show NewPicButton", "hide FlashPicButton", "hide JudgeResultsButton",
                                    "hide Timespan", "hide SelectTimeLabel"}));
    expectShown({E::MainImage, E::NewPicButton},
                {E::BlankImage, E::NowDescribeImage, E::FlashPicButton, E::JudgeResultsButton, E::Timespan});
}

// The first new picture ends FirstTimeThrough. From then on the flash button comes with the
// picture, even when no span has been chosen yet.
TEST_F(Training, FromTheSecondPictureTheFlashButtonIsArmedAtOnce)
{
    start();
    training.NewPicButtonClick();
    EXPECT_FALSE(training.view().isVisible(E::FlashPicButton));
    training.NewPicButtonClick();
    EXPECT_TRUE(training.view().isVisible(E::FlashPicButton));
    EXPECT_EQ(training.view().flashCaption, "Flash picture");
    training.FlashPicButtonClick();
    EXPECT_EQ(elements.armedFor, 1000) << "no span chosen yet: the start interval";
}

TEST_F(Training, SpanChangedDuringAFlash)
{
    start();
    training.NewPicButtonClick();
    training.TimespanChange(Span::atIndex(8));
    training.FlashPicButtonClick();
    elements.take();

    // The same span: the picture is covered, the countdown runs on.
    training.TimespanChange(Span::atIndex(8));
    expectShown({E::BlankImage}, {E::MainImage});
    // There is neither a "start" nor a "stop" among these effects: choosing the span already in
    // use leaves the countdown as it was.
    EXPECT_EQ(elements.take(), (Log{"show FlashPicButton", "show BlankImage", "hide NowDescribeImage",
                                    "hide MainImage", "show SelectTimeLabel", "show Timespan"}));
    // Another span: covered and restarted with the new interval.
    training.TimespanChange(Span::atIndex(9));
    EXPECT_EQ(elements.armedFor, 100);
    // The second effect, before the cover goes up, is the restart.
    EXPECT_EQ(elements.take()[1], "start 100");

    // The picture is painted once more just before the card covers it.
    expire();
    const Log log = elements.take();
    // The span change had covered the picture, so this repaint makes it visible again for a moment
    // before the card.
    EXPECT_EQ(Log(log.begin(), log.begin() + 4),
              (Log{"show MainImage", "hide NowDescribeImage", "hide BlankImage", "repaint MainImage"}));
    expectShown({E::NowDescribeImage}, {E::MainImage, E::BlankImage});

    // Judge after a span change that followed a flash: the cover goes.
    training.FlashPicButtonClick();
    // Puts the cover over a flash that is still running, so judging has both a cover to remove and
    // a countdown to stop.
    training.TimespanChange(Span::atIndex(3));
    training.JudgeResultsButtonClick();
    expectShown({E::MainImage}, {E::BlankImage, E::NowDescribeImage});
    EXPECT_FALSE(training.view().timerEnabled);
}

TEST_F(Training, FullTimeDuringAFlashLeavesTheCountdownRunning)
{
    start();
    training.NewPicButtonClick();
    training.TimespanChange(Span::atIndex(5));
    training.FlashPicButtonClick();
    // Index 0 is "Full time": it shows the picture and hides the flash button, but stores no
    // interval. The 5000 ms of index 5 run on, and their expiry brings the card and the button
    // back.
    training.TimespanChange(Span::atIndex(0));
    expectShown({E::MainImage}, {E::FlashPicButton, E::JudgeResultsButton, E::BlankImage, E::NowDescribeImage});
    EXPECT_TRUE(training.view().timerEnabled);
    EXPECT_EQ(elements.armedFor, 5000);
    expire();
    expectShown({E::NowDescribeImage, E::FlashPicButton}, {E::MainImage});

    // After "Full time" a new picture is armed with the span chosen before it.
    training.TimespanChange(Span::atIndex(0));
    training.NewPicButtonClick();
    expectShown({E::FlashPicButton, E::BlankImage}, {E::NowDescribeImage});
    training.FlashPicButtonClick();
    // The stored span is still that of index 5, since "Full time" did not replace it.
    EXPECT_EQ(elements.armedFor, 5000);
}

TEST_F(Training, FlashingAgainWhileTheCountdownRunsDoesNotLengthenIt)
{
    start();
    training.NewPicButtonClick();
    training.TimespanChange(Span::atIndex(6));
    training.FlashPicButtonClick();
    elements.take();
    training.FlashPicButtonClick();
    // An interval started again would count from the second click and keep the picture up longer
    // than the chosen span.
    for (const std::string& entry : elements.take())
        EXPECT_NE(entry.rfind("start", 0), 0u) << "restarted: " << entry;
    expire();
    EXPECT_TRUE(training.view().isVisible(E::NowDescribeImage));
}

TEST_F(Training, NewPictureDuringAFlashStopsTheCountdownAndDropsALateExpiry)
{
    start();
    training.NewPicButtonClick();
    training.TimespanChange(Span::atIndex(7));
    training.FlashPicButtonClick();
    training.NewPicButtonClick();
    EXPECT_EQ(elements.armedFor, -1);
    EXPECT_FALSE(training.view().timerEnabled);
    expectShown({E::BlankImage, E::FlashPicButton}, {E::NowDescribeImage, E::JudgeResultsButton});

    const ViewState before = training.view();
    elements.take();
    // Called directly, since expire() insists on a running countdown. The handler has to notice
    // for itself that the countdown was stopped, or the card would cover the new round.
    training.countdownExpired(); // already queued when the countdown was stopped
    EXPECT_TRUE(elements.take().empty());
    EXPECT_EQ(training.view().visible, before.visible);
}

TEST_F(Training, EachStartSeedsTheDrawFromTheTickCount)
{
    // The standard MT19937 first gives 1791095845 for seed 1 and 1872583848 for seed 2, so the
    // first draws of 300 are 126 and 131. Unseeded, every start would draw 245.
    const struct {
        // For tick 1, floor(300 * 1791095845 / 2^32) + 1 = 126. The third start repeats the first
        // tick and must repeat its draw, which shows that nothing carries over from one start to
        // the next.
        std::uint32_t tick;
        int first;
    } starts[] = {{1, 126}, {2, 131}, {1, 126}};
    for (const auto& start : starts) {
        RecordingElements otherElements;
        FlashTraining other(otherElements, Platform{[this] { return root.path(); }, [&start] { return start.tick; }});
        other.FormCreate();
        other.NewPicButtonClick();
        EXPECT_EQ(other.library().PictureFile, random + "//" + std::to_string(start.first) + ".jpg") << "tick " << start.tick;
    }
}

TEST_F(Training, APictureThatFailsToLoadEndsTheHandlerAfterThePathIsSet)
{
    start();
    training.NewPicButtonClick();
    training.TimespanChange(Span::atIndex(7));
    training.FlashPicButtonClick();
    // Held to compare the picture itself afterwards, not just its file name.
    const auto previous = training.view().layer(E::MainImage).picture;

    // The second draw for seed 5489 is floor(300 * 581869302 / 2^32) + 1 = 41.
    std::filesystem::remove(random + "/41.jpg");
    EXPECT_EQ(failureOf(&FlashTraining::NewPicButtonClick), "Unable to open file \"" + random + "//41.jpg\"");
    // The new path is stored before the load is tried, so after the failure it names a file that
    // is not the picture in MainImage.
    EXPECT_EQ(training.library().PictureFile, random + "//41.jpg");
    EXPECT_FALSE(training.view().timerEnabled);
    EXPECT_EQ(elements.armedFor, -1);
    EXPECT_EQ(training.view().layer(E::MainImage).picture, previous);
    EXPECT_EQ(training.view().flashCaption, "Flash picture again");
    // The failed handler got as far as stopping the countdown and showing the cover. What comes
    // after the load did not happen: the caption and the judge button are still those of the last
    // flash, and MainImage is visible along with the cover.
    expectShown({E::BlankImage, E::MainImage, E::JudgeResultsButton, E::FlashPicButton}, {});
}

TEST_F(Training, ChoosingALibraryChangesTheDescriptionTheFolderAndTheCount)
{
    const std::string categories = root.path() + "/Categories";
    // "Single-info.txt" holds the description, and the folder "Single" beside it the pictures,
    // with their count in Category.ini.
    writeFile(categories + "/Single-info.txt", std::string("One picture only.\r\nLook hard.\r\n"));
    std::filesystem::create_directories(categories + "/Single");
    writeFile(categories + "/Single/Category.ini", std::string("1\r\n"));
    writeFile(categories + "/Single/1.jpg", makeJpeg({}));
    writeFile(categories + "/Broken-info.txt", std::string("No count file here."));
    std::filesystem::create_directories(categories + "/Broken");
    start();

    training.FileListBox1Change("Single-info.txt");
    EXPECT_EQ(training.view().instructions, (std::vector<std::string>{"One picture only.", "Look hard."}));
    EXPECT_EQ(elements.take(), Log{"text 2 lines"});
    // With a count of 1 the draw floor(1 * n / 2^32) + 1 gives 1 for every 32-bit n. This folder
    // is kept without a final slash, so the path has a single one.
    for (int i = 0; i < 5; ++i) {
        training.NewPicButtonClick();
        EXPECT_EQ(training.library().PictureFile, categories + "/Single/1.jpg");
    }

    // A folder without a count file: the draw uses the new folder with the old count.
    try {
        training.FileListBox1Change("Broken-info.txt");
        FAIL() << "no count file";
    } catch (const GlanceError& error) {
        EXPECT_EQ(error.message(), "File not found");
    }
    // The description was replaced before the count was looked for, so the error leaves the new
    // text and the new folder with the count of 1 from "Single". The next draw therefore asks for
    // 1.jpg in "Broken".
    EXPECT_EQ(training.view().instructions, std::vector<std::string>{"No count file here."});
    EXPECT_EQ(training.library().NumberOfPix, 1);
    EXPECT_EQ(failureOf(&FlashTraining::NewPicButtonClick), "Unable to open file \"" + categories + "/Broken/1.jpg\"");
}

} // namespace
