// A glance test run as the practice drives it, with the recording window: the layers a trial
// shows in their order, the countdown and stopwatch that time the scene, the keys during a run,
// and the training as it was once the run ends.
#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/glanceerror.h"
#include "journal/journalstore.h"
#include "practice/glancefields.h"
#include "practicerig.h"
#include "recordingglance.h"

using namespace glancework;
using namespace glancework::testing;
using namespace std::chrono_literals;

namespace {

// Runs the glance test through Practice against a window double that writes down requests, so a
// test can read the order of layers, timers and questions as strings. A trial is advanced by hand:
// GlanceTestStart asks for a scene, expire runs out the current countdown, and makeReady plays the
// picture maker by calling glancePrepared. toQuestion strings these together, and an answer leads
// to the next trial. The elements object holds the clock and the latest requests, while finished
// trials are read back from the journal. The field tests at the end need no Practice and compare
// pixels of plainField and readyField.
class GlanceTestPractice : public PracticeRig {
protected:
    // Filled before the test body calls open(), so that a test wanting no scene parts can still
    // clear it in between.
    GlanceTestPractice() { elements.catalogue = testCatalogue(); }

    static std::shared_ptr<const Picture> solid(DecodeBox box, Rgb colour)
    {
        return std::make_shared<const Picture>(plainField(box, colour));
    }

    // Hands back what the window was asked to make ready last, made for the box it was asked for.
    void makeReady()
    {
        TrialPictures pictures;
        // rfind with position 0 is a prefix test: a request starting with "compose" is for a made
        // scene, anything else here is a library picture, which gets no truth.
        if (elements.lastAsked.rfind("compose", 0) == 0) {
            // The reference is used up inside this block, before glancePrepared, which may ask for
            // another scene and so add to compositions.
            const RecordingElements::Composition& asked = elements.compositions.back();
            // The box must be the one asked for: Practice turns down pictures made for another box
            // and asks again.
            pictures.box = asked.box;
            // Rebuilding the truth from the same object count and seed is what makes the
            // question's correct answer equal asked.objects.
            pictures.truth = sceneAsComposed(asked.objects, asked.seed);
        } else {
            pictures.box = elements.libraryPictures.back().box;
        }
        pictures.scene = solid(pictures.box, {200, 30, 30});
        pictures.mask = solid(pictures.box, {90, 140, 60});
        // A grey of its own, unlike the scene and the mask, so a test can tell that the question
        // really took its field from these pictures.
        pictures.field = {101, 101, 101};
        practice->glancePrepared(pictures);
    }

    // From the ready field to the question: its time, the pictures, the scene's frames, the mask's.
    void toQuestion()
    {
        // The ready field's countdown is run out before the pictures arrive, so makeReady itself
        // brings up the scene. The next two expiries then end the scene and the mask. Since an
        // answer leads straight into another ready field, this can be called again for the
        // following trial.
        expire();
        makeReady();
        expire();
        expire();
        // A failed ASSERT returns from this helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(elements.questionShown) << "no question";
    }

    // Opens the journal afresh on each call, so the tests see what was stored and not what
    // Practice holds in memory.
    std::vector<TrialRecord> trials() const { return JournalStore(journal).trials(); }
};

// Follows one trial from start to answer. Since take() empties the log, each comparison covers
// just the requests made since the previous one, and the exact lists pin their order too.
TEST_F(GlanceTestPractice, ATrialShowsTheSceneThenTheMaskInTheVeryNextPaintThenTheFieldAndTheQuestion)
{
    open();
    practice->GlanceTestStart({QuestionKind::Count});
    ASSERT_NE(practice->glanceRun(), nullptr);
    // A copy, because the answer below leads to a further composition while this one is still
    // needed for comparison.
    const RecordingElements::Composition asked = elements.compositions.at(0);
    EXPECT_EQ(elements.take(),
              (std::vector<std::string>{"glance run started", "picture BlankImage", "show BlankImage",
                                        "repaint BlankImage", "hide NowDescribeImage", "hide MainImage", "start 1000",
                                        "compose " + std::to_string(asked.objects) + " at 480x360"}))
        << "the ready field on the cover while the scene is made";

    // The ready field's time is over before the scene is made: the scene comes when it is.
    expire();
    // Running out of ready time without a scene asks nothing of the window; the run has to
    // remember it, so that the pictures are shown as soon as they come.
    EXPECT_TRUE(elements.take().empty());
    // Makes painting cost time. The 216.9 ms expected below, and not 219.9, shows that a paint is
    // not added to the scene's measured time.
    elements.paintTakes = 3ms;
    makeReady();
    // Read back instead of written as a number, because a catch trial may be given another
    // duration than an ordinary first trial.
    const int sceneMs = elements.armedFor;
    // The cover is hidden and the scene shown before the one repaint, and the countdown starts
    // after it, so the scene's time does not run while it is still being painted.
    EXPECT_EQ(elements.take(),
              (std::vector<std::string>{"picture MainImage", "picture NowDescribeImage", "hide BlankImage",
                                        "show MainImage", "repaint MainImage", "start " + std::to_string(sceneMs),
                                        "lock " + std::to_string(sceneMs)}));

    // Its countdown runs out a little late: the stopwatch measures what was really shown.
    expire(216'900us);
    // The scene's hiding and the mask's showing share one repaint, which leaves no frame between
    // them. The plain field is loaded after that repaint, where it cannot delay the mask. 12
    // frames at 60 Hz are 12 * 1000 / 60 = 200 ms.
    EXPECT_EQ(elements.take(), (std::vector<std::string>{"hide MainImage", "show NowDescribeImage",
                                                         "repaint NowDescribeImage", "picture BlankImage", "start 200"}))
        << "the mask at once, for 12 frames at 60 Hz, the plain field under it";
    EXPECT_FALSE(elements.questionShown) << "no question during the mask";
    expire();
    // The field is painted before the mask is hidden; the other way round, the box would be
    // uncovered for a moment between mask and question.
    EXPECT_EQ(elements.take(), (std::vector<std::string>{"show BlankImage", "repaint BlankImage",
                                                         "hide NowDescribeImage", "question count"}));
    EXPECT_EQ(elements.questionField, (Rgb{101, 101, 101})) << "the question lies on the scene's field";
    EXPECT_EQ(elements.questionShown->correct, asked.objects);

    // Moves the clock between question and click, which has to come back as a response time of 640
    // ms.
    elements.now += 640ms;
    practice->GlanceOptionClick(elements.questionShown->correct);
    const std::vector<TrialRecord> kept = trials();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].question, "count");
    // The journal keeps the exact length of the frames while the timer takes whole milliseconds:
    // 13 frames would be kept as 216.67 and armed as 217. Hence the rounding in the next check.
    EXPECT_DOUBLE_EQ(kept[0].requestedMs, kept[0].frames * 1000.0 / 60);
    EXPECT_EQ(std::lround(kept[0].requestedMs), sceneMs);
    ASSERT_TRUE(kept[0].shownMs);
    EXPECT_DOUBLE_EQ(*kept[0].shownMs, 216.9);
    EXPECT_EQ(kept[0].shownFrames, std::nullopt) << "the display reported no frames";
    EXPECT_EQ(kept[0].mask, "phase-scrambled");
    EXPECT_EQ(kept[0].maskMs, 200);
    EXPECT_TRUE(kept[0].refreshRead);
    EXPECT_EQ(kept[0].answer, asked.objects);
    EXPECT_TRUE(kept[0].right);
    EXPECT_DOUBLE_EQ(kept[0].responseMs.value_or(0), 640.0);
    const std::vector<std::string> next = elements.take();
    // Two entries at least, so that front and back below are different requests.
    ASSERT_GE(next.size(), 2u);
    EXPECT_EQ(next.front(), "hide question");
    EXPECT_EQ(next.back().rfind("compose", 0), 0u) << "the next trial's scene is asked for";
}

TEST_F(GlanceTestPractice, WhereTheDisplayReportsTheSceneItsFramesAreKept)
{
    open();
    practice->GlanceTestStart({QuestionKind::Count});
    // Announces that a report will come, and is set before the scene goes up.
    elements.presentationFollows = true;
    expire();
    makeReady();
    expire(212ms);
    // The report arrives after the scene's countdown has ended and the mask is up, and must still
    // reach the trial it belongs to. 200'300 microseconds are kept as 200.3 ms.
    practice->presented({std::chrono::microseconds(200'300), 12, 12, std::chrono::microseconds(16'690)});
    expire();
    // A score key answers the question during a run. Whether 2 is right does not matter here,
    // since the trial is kept either way.
    practice->keyPressed(TrainingKey::Score2);
    const std::vector<TrialRecord> kept = trials();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_DOUBLE_EQ(kept[0].shownMs.value_or(0), 200.3) << "the compositor's measure, not the program's 212 ms";
    EXPECT_EQ(kept[0].shownFrames, 12);
}

// Checks that a run shuts out the training's input by both ways in, the keys and the window's
// handlers, and then that the run's own keys still work.
TEST_F(GlanceTestPractice, DuringARunOnlyTheKeysOneToFourEscAndF11Act)
{
    open();
    practice->GlanceTestStart({QuestionKind::Count});
    ASSERT_NO_FATAL_FAILURE(toQuestion());
    // Empties the log, so that whatever appears in the loop was caused by the key under test.
    elements.take();
    for (const TrainingKey key : {TrainingKey::NewPicture, TrainingKey::Flash, TrainingKey::Judge, TrainingKey::Shorter,
                                  TrainingKey::Longer, TrainingKey::Progress, TrainingKey::Session,
                                  TrainingKey::Describe, TrainingKey::GlanceTest}) {
        SCOPED_TRACE(static_cast<int>(key));
        practice->keyPressed(key);
        EXPECT_TRUE(elements.take().empty());
    }
    // Nor do the training's buttons and lists.
    practice->NewPicButtonClick();
    // These calls do not pass through keyPressed, so filtering keys there would not be enough: the
    // handlers have to hold back during a run too.
    practice->FlashPicButtonClick();
    practice->JudgeResultsButtonClick();
    practice->TimespanChange(Span::atIndex(7));
    practice->ShowInstructionsButtonClick();
    // Scoring directly does nothing in a run, whereas the key Score3 below is taken as the answer
    // 3.
    practice->score(3);
    practice->ProgressButtonClick();
    practice->SessionButtonClick();
    practice->GlanceTestButtonClick();
    practice->FileListBox1Change("01-Random-info.txt");
    EXPECT_TRUE(elements.take().empty());
    EXPECT_TRUE(elements.questionShown) << "the question is still asked";

    // With the question up, full screen takes effect at once; while a scene or mask is showing it
    // has to wait.
    practice->keyPressed(TrainingKey::FullScreen);
    EXPECT_TRUE(logged("full screen"));
    EXPECT_TRUE(elements.fullScreen);
    practice->keyPressed(TrainingKey::Score3);
    EXPECT_EQ(trials().size(), 1u) << "3 answered";
    elements.take();
    practice->keyPressed(TrainingKey::EndSession);
    EXPECT_EQ(practice->glanceRun(), nullptr) << "Esc ended the run";
    EXPECT_TRUE(elements.glanceResults);
    EXPECT_FALSE(elements.fullScreen) << "the results open beside the window: full screen is left";
    const std::vector<std::string> ended = elements.take();
    EXPECT_EQ(std::count(ended.begin(), ended.end(), "picture BlankImage"), 2)
        << "the training's cover given back, then decoded once for the window's box";
    // The cover must fit the window's 480x360 box again, not the full-screen box the run ended in.
    EXPECT_EQ(practice->training().view().layer(Element::BlankImage).picture->width, 480);
}

// A run borrows the layers the training uses. This test records what they showed, ends a run
// midway and expects the same picture of things, with the training able to continue from that very
// step.
TEST_F(GlanceTestPractice, EscKeepsWhatWasAnsweredAndGivesTheTrainingBackAsItWas)
{
    open();
    // The card of a flash is up when the run starts.
    practice->NewPicButtonClick();
    chooseSpan(8);
    flashToCard();
    // Visibility is noted per layer as well as through boxShows, because a hidden layer left
    // switched on beneath the card would not show up in boxShows.
    const std::array<bool, 3> shownBefore = {elements.isShown(Element::MainImage),
                                              elements.isShown(Element::NowDescribeImage),
                                              elements.isShown(Element::BlankImage)};
    const Element onScreen = elements.boxShows();
    ASSERT_EQ(onScreen, Element::NowDescribeImage);
    practice->GlanceTestStart({QuestionKind::Count, QuestionKind::Place});
    // The answers are 1 and 2 whatever the right ones are; the test counts trials, not hits.
    for (int answer = 1; answer <= 2; ++answer) {
        ASSERT_NO_FATAL_FAILURE(toQuestion());
        practice->GlanceOptionClick(answer);
    }
    elements.take();
    // Esc while the third trial's scene is still being made: it was never shown.
    practice->keyPressed(TrainingKey::EndSession);
    EXPECT_EQ(practice->glanceRun(), nullptr);
    EXPECT_EQ(trials().size(), 2u) << "the two answered, not the one never shown";
    const std::vector<std::string> ended = elements.take();
    // The ready field's countdown is stopped before anything else, so it cannot fire into the
    // training afterwards. The results come last, once the training's layers are back.
    EXPECT_EQ(ended.front(), "stop");
    EXPECT_NE(std::find(ended.begin(), ended.end(), "glance run ended"), ended.end());
    EXPECT_EQ(ended.back(), "glance results");
    ASSERT_TRUE(elements.glanceResults);
    EXPECT_EQ(elements.glanceResults->size(), 2u) << "both kinds' results";
    EXPECT_EQ(elements.isShown(Element::MainImage), shownBefore[0]);
    EXPECT_EQ(elements.isShown(Element::NowDescribeImage), shownBefore[1]);
    EXPECT_EQ(elements.isShown(Element::BlankImage), shownBefore[2]);
    EXPECT_EQ(elements.boxShows(), onScreen) << "the describe card is up again";
    EXPECT_TRUE(std::find(ended.begin(), ended.end(), "repaint NowDescribeImage") != ended.end());

    // The training goes on: the card is judged, the picture scored.
    practice->keyPressed(TrainingKey::Judge);
    // Judging works only if the training still knows that its flash is over and its card is up, so
    // this checks its state and not just its layers.
    EXPECT_EQ(elements.boxShows(), Element::MainImage);
    practice->keyPressed(TrainingKey::Score3);
    EXPECT_EQ(records().size(), 1u);
}

// The counterpart to ending before a scene is shown: here the scene has been seen, so the trial is
// stored with its measured time and an empty answer.
TEST_F(GlanceTestPractice, EndingWhileTheQuestionIsAskedKeepsTheTrialWithoutItsAnswer)
{
    open();
    practice->GlanceTestStart({QuestionKind::Count});
    ASSERT_NO_FATAL_FAILURE(toQuestion());
    practice->endGlanceTest();
    const std::vector<TrialRecord> kept = trials();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].answer, std::nullopt);
    EXPECT_TRUE(kept[0].shownMs) << "it was shown, and measured";
    EXPECT_FALSE(elements.questionShown);
}

// Closing still stores the trial that was under way, but must not open a results window over a
// program that is going away.
TEST_F(GlanceTestPractice, ClosingTheWindowEndsTheRunWithoutResults)
{
    open();
    practice->GlanceTestStart({QuestionKind::Count});
    ASSERT_NO_FATAL_FAILURE(toQuestion());
    practice->FormClose();
    EXPECT_EQ(practice->glanceRun(), nullptr);
    EXPECT_EQ(trials().size(), 1u);
    EXPECT_FALSE(elements.glanceResults);
}

// One of three pictures is scored first, because a session with a score is one that would normally
// end in a review. Starting the run has to end it quietly.
TEST_F(GlanceTestPractice, StartingARunEndsASessionWithoutItsReview)
{
    open();
    SessionPlan quick;
    quick.name = "Quick";
    // ofMilliseconds gives an optional, so the number must be one of the program's spans; 500 is.
    quick.stages = {{3, *Span::ofMilliseconds(500)}};
    ASSERT_EQ(practice->startSession(quick), "");
    ASSERT_NE(practice->session(), nullptr);
    flashToCard();
    practice->JudgeResultsButtonClick();
    practice->score(3);
    practice->GlanceTestStart({QuestionKind::Count});
    EXPECT_EQ(practice->session(), nullptr);
    EXPECT_TRUE(elements.reviews.empty());
    EXPECT_NE(practice->glanceRun(), nullptr);
}

// A start asked for in mid-flash is put off, not dropped: the flash runs its full time, and the
// countdown that brings up the card also starts the run. The flashed picture is left unscored, so
// no record is written.
TEST_F(GlanceTestPractice, AStartDuringAFlashWaitsForItsCard)
{
    open();
    practice->NewPicButtonClick();
    chooseSpan(7);
    practice->FlashPicButtonClick();
    practice->GlanceTestStart({QuestionKind::Count});
    EXPECT_EQ(practice->glanceRun(), nullptr);
    EXPECT_FALSE(logged("glance run started"));
    expire();
    EXPECT_NE(practice->glanceRun(), nullptr);
    EXPECT_TRUE(logged("glance run started"));
    EXPECT_EQ(records().size(), 0u);
}

// Changing the box in mid-scene would disturb the timing, so the key press is held until the
// question appears. Pictures fit one box, so a change while they are being made calls for new
// ones.
TEST_F(GlanceTestPractice, FullScreenWaitsForTheMasksEndAndTheTrialIsMadeAgainForItsBox)
{
    open();
    practice->GlanceTestStart({QuestionKind::Count});
    expire();
    makeReady();
    elements.take();
    // During the scene: nothing changes until the mask is over.
    practice->keyPressed(TrainingKey::FullScreen);
    EXPECT_TRUE(elements.take().empty());
    // The first expiry moves from scene to mask, the second from mask to question, and the held
    // key press is carried out with the second.
    expire();
    EXPECT_FALSE(elements.fullScreen) << "not during the mask either";
    expire();
    EXPECT_TRUE(elements.fullScreen);
    EXPECT_TRUE(elements.questionShown);
    practice->GlanceOptionClick(1);
    EXPECT_EQ(elements.compositions.back().box.width, 1024) << "the next scene is made for the full-screen box";

    // Back to the window while that scene is being made: it is made again for the window's box,
    // and the one made for full screen is not taken.
    elements.take();
    practice->keyPressed(TrainingKey::FullScreen);
    EXPECT_EQ(elements.compositions.back().box.width, 480);
    const std::vector<std::string> back = elements.take();
    EXPECT_EQ(back.front(), "window");
    TrialPictures stale;
    stale.box = {1024, 768};
    stale.scene = solid(stale.box, {1, 2, 3});
    // One picture can serve as scene and mask, since this delivery is meant to be turned down for
    // its box.
    stale.mask = stale.scene;
    stale.truth = sceneAsComposed(2, 1);
    practice->glancePrepared(stale);
    EXPECT_EQ(elements.take().back(), "compose " + std::to_string(elements.compositions.back().objects) + " at 480x360")
        << "asked again for the box it is in";
    expire();
    // Takes the latest composition, now made for 480x360, so it is accepted. The ready time has
    // already run out, and the scene appears at once.
    makeReady();
    EXPECT_TRUE(logged("repaint MainImage"));
}

TEST_F(GlanceTestPractice, AFailureToMakeTheSceneEndsTheRunAndSaysWhy)
{
    open();
    practice->GlanceTestStart({QuestionKind::Count});
    TrialPictures failed;
    // The window's own box, so the delivery is not turned down as one made for another size.
    failed.box = {480, 360};
    failed.failure = "no background of the scene parts can be read";
    try {
        practice->glancePrepared(failed);
        FAIL() << "no failure";
    } catch (const GlanceError& error) {
        // The reason given by the picture maker is passed on behind a fixed opening. The checks
        // below show that the run was already closed when the error reached the caller.
        EXPECT_EQ(error.message(), "The glance test ended: no background of the scene parts can be read");
    }
    EXPECT_EQ(practice->glanceRun(), nullptr);
    EXPECT_FALSE(elements.glanceResults) << "the error says what there is to say";
    EXPECT_TRUE(logged("glance run ended"));
}

TEST_F(GlanceTestPractice, WithoutScenePartsOnlyThePictureQuestionRuns)
{
    elements.catalogue.clear();
    open();
    // One kind that needs scene parts is enough to refuse the whole start, even though the picture
    // question beside it could run alone.
    EXPECT_THROW(practice->GlanceTestStart({QuestionKind::Objects, QuestionKind::Picture}), GlanceError);
    EXPECT_EQ(practice->glanceRun(), nullptr);
    EXPECT_EQ(elements.sceneryOpenedIn, folder.path()) << "looked for in the working folder";
    practice->GlanceTestStart({QuestionKind::Picture});
    ASSERT_NE(practice->glanceRun(), nullptr);
    // Just the folder is compared, because the picture is drawn from the library. This request
    // also sends makeReady down its branch for library pictures.
    EXPECT_EQ(elements.lastAsked.rfind("prepare " + folder.path() + "/Categories/01-Random/", 0), 0u)
        << elements.lastAsked;
    ASSERT_NO_FATAL_FAILURE(toQuestion());
    EXPECT_EQ(elements.questionShown->kind, QuestionKind::Picture);
}

// One display rate with the durations it should lead to. An empty stated rate means that the
// display gives none; hz is then the assumed 60 and read is false, which the trial records.
struct RateCase {
    std::optional<double> stated;
    double hz;
    bool read;
    int firstMs; // 200 ms in whole frames
    int maskMs;
};

class GlanceTestRates : public GlanceTestPractice, public ::testing::WithParamInterface<RateCase> {};

TEST_P(GlanceTestRates, DurationsAreWholeFramesOfTheRateReadOrOf60HzSaidToBeAssumed)
{
    const RateCase rate = GetParam();
    // Set before open(), so the rate is there whenever Practice asks for it.
    elements.statedRate = rate.stated;
    open();
    practice->GlanceTestStart({QuestionKind::Count});
    expire();
    makeReady();
    expire();
    // The scene has just run out, so the countdown now armed is the mask's.
    EXPECT_EQ(elements.armedFor, rate.maskMs);
    expire();
    practice->GlanceOptionClick(1);
    const std::vector<TrialRecord> kept = trials();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_DOUBLE_EQ(kept[0].refreshHz, rate.hz);
    EXPECT_EQ(kept[0].refreshRead, rate.read);
    EXPECT_EQ(kept[0].maskMs, rate.maskMs);
    // A catch trial need not have the usual first duration, so just the check on whole frames
    // applies to it.
    if (!kept[0].catchTrial) {
        EXPECT_EQ(std::lround(kept[0].requestedMs), rate.firstMs);
    }
    EXPECT_DOUBLE_EQ(kept[0].requestedMs * rate.hz / 1000, kept[0].frames) << "a whole number of frames";
}

// 200 ms at 144 Hz would be 28.8 frames; the nearest whole number is 29, which lasts 201.4 ms and
// is armed as 201. At 60 and 75 Hz, 12 and 15 frames come to exactly 200.
INSTANTIATE_TEST_SUITE_P(Rates, GlanceTestRates,
                         ::testing::Values(RateCase{60.0, 60, true, 200, 200}, RateCase{144.0, 144, true, 201, 201},
                                           RateCase{std::nullopt, 60, false, 200, 200},
                                           RateCase{75.0, 75, true, 200, 200}));

// The fixed seed gives the same answers on each run of the test. The limit of 100 keeps a run that
// fails to end from looping for ever.
TEST_F(GlanceTestPractice, ARunAnsweredAtRandomEndsByItselfWithItsResults)
{
    open();
    practice->GlanceTestStart({QuestionKind::Count});
    std::mt19937 random(7);
    int answered = 0;
    while (practice->glanceRun() != nullptr && answered < 100) {
        ASSERT_NO_FATAL_FAILURE(toQuestion());
        practice->GlanceOptionClick(static_cast<int>(random() % 4) + 1);
        ++answered;
    }
    EXPECT_EQ(practice->glanceRun(), nullptr) << "still running after " << answered << " answers";
    ASSERT_TRUE(elements.glanceResults);
    const KindResult& counts = elements.glanceResults->at(0);
    EXPECT_LE(counts.trials, GlanceTrack::kMostTrials);
    // Each answer is counted once, either as an ordinary trial or as a catch trial; the limit
    // kMostTrials is checked against the ordinary ones alone.
    EXPECT_EQ(answered, counts.trials + counts.catchTrials);
    // Picking one of four at random is right about a quarter of the time, too seldom for the
    // durations to come down.
    EXPECT_GT(counts.estimate.ms, 1000.0) << "random answers send the estimate to the longest durations";
    EXPECT_TRUE(logged("glance run ended"));
}

struct FieldCase {
    DecodeBox box;
    int arm; // the mark's arm, from the middle pixel
};

class GlanceFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GlanceFields, TheReadyFieldIsTheGreyWithAMarkInItsMiddleSizedToTheBox)
{
    const FieldCase c = GetParam();
    // Three slightly different values, so that swapped channels would be noticed: 97, 98 and 99
    // are 0x61, 0x62 and 0x63, giving 0xFF616263 with full alpha.
    const Rgb grey{97, 98, 99};
    const Picture plain = plainField(c.box, grey);
    ASSERT_EQ(plain.width, c.box.width);
    ASSERT_EQ(plain.height, c.box.height);
    EXPECT_TRUE(std::all_of(plain.pixels.begin(), plain.pixels.end(), [](std::uint32_t p) { return p == 0xFF616263u; }));

    const Picture ready = readyField(c.box, grey);
    // Pixels lie row by row, so (x, y) is at y * width + x.
    const auto at = [&](int x, int y) { return ready.pixels[static_cast<std::size_t>(y * ready.width + x)]; };
    const int x = c.box.width / 2, y = c.box.height / 2;
    EXPECT_EQ(at(x, y), 0xFF141414u) << "the dark cross in the middle";
    EXPECT_EQ(at(x + c.arm, y), 0xFF141414u) << "to the arm's end";
    EXPECT_EQ(at(x, y - c.arm), 0xFF141414u);
    EXPECT_EQ(at(x + c.arm + 1, y), 0xFFEBEBEBu) << "in a light rim";
    // Three arms out is clear of the mark yet inside the box, even in the smallest: 32 + 3 * 3 =
    // 41 of 64.
    EXPECT_EQ(at(x + 3 * c.arm, y), 0xFF616263u) << "on the plain grey";
    EXPECT_EQ(at(0, 0), 0xFF616263u);
    EXPECT_EQ(at(c.box.width - 1, c.box.height - 1), 0xFF616263u);
}

// The arm grows with the box: 1440x1080 is three times 480x360, and 42 is three times 14. In
// proportion 64x48 would get less than 2, but the expected arm there is 3, which keeps the mark
// visible.
INSTANTIATE_TEST_SUITE_P(Boxes, GlanceFields,
                         ::testing::Values(FieldCase{{480, 360}, 14}, FieldCase{{1440, 1080}, 42},
                                           FieldCase{{2880, 2160}, 84}, FieldCase{{64, 48}, 3}));

} // namespace
