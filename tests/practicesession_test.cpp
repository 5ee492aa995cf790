// Practice sessions driven event by event in the practice layer, with the recording window and a
// stand-in clock: each step's picture from the queue under the cover at its stage's span, the
// score moving on to the next step, a stage change, Esc midway, the ready cue, the recall limit,
// the pause, and the journal's records of the session.
#include "practice/practice.h"

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/glanceerror.h"
#include "journal/journalstore.h"
#include "journal/journaltime.h"
#include "jpeg/jpegdecoder.h"
#include "jpegwriter.h"
#include "practicerig.h"
#include "recordingelements.h"

using namespace glancework;
using namespace glancework::testing;
using namespace std::chrono_literals;
using Log = std::vector<std::string>;

namespace {

// Plays whole practice sessions by sending Practice the keys, timer events and handler calls a
// user's session would produce. A step goes from flash to card to judging to score, and the score
// draws the next picture, begins a pause or ends the session. The recording window keeps the
// status line, the armed timers and the reviews, while the stored records are read back from the
// journal. Several tests write records to that journal first, because suggested spans and due
// pictures are worked out from it. Time passes only when a test runs out a timer, so exact
// durations can be expected.
bool contains(const Log& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// Sets the name and stages alone; kind, ready cue, recall limit, pause and full screen keep their
// defaults until a test changes them.
SessionPlan plan(std::string name, std::vector<SessionStage> stages)
{
    SessionPlan made;
    made.name = std::move(name);
    made.stages = std::move(stages);
    return made;
}

// The number must be one of the program's spans, because the optional is dereferenced without a
// check.
Span span(int milliseconds)
{
    return *Span::ofMilliseconds(milliseconds);
}

// Adds to the rig the two things these tests repeat: taking a step by keys, and asking which
// picture is current.
class SessionRun : public PracticeRig {
public:
    // One step as the keys take it: flash, the card, judging, the score.
    void stepWithKeys(int score)
    {
        // Expects a picture armed under the cover. In a pause the flash key would end the pause
        // instead of flashing, and under a recall limit the judge key would be refused, so tests
        // with those take such steps by hand.
        practice->keyPressed(TrainingKey::Flash);
        expire();
        practice->keyPressed(TrainingKey::Judge);
        // Relies on Score1 to Score4 following one another in the enum: a score of 3 gives Score1
        // + 2. Scores run from 1 to 4.
        practice->keyPressed(static_cast<TrainingKey>(static_cast<int>(TrainingKey::Score1) + score - 1));
    }

    // Refers to the library's own string, which changes with the next draw; tests that compare
    // pictures over several steps keep copies.
    const std::string& pictureFile() const { return practice->training().library().PictureFile; }
};

// Four pictures in two stages: 1 and 2 at 500 ms, 3 and 4 at 100 ms. Two are scored, the third is
// left judged but unscored, and then the same Practice goes on to free training and a second
// session, to show that nothing is carried over.
TEST_F(SessionRun, RunsItsStagesStepByStepAndEscEndsItMidwayWithItsScoresKept)
{
    open();
    // An empty string means that the session has started; otherwise the text is the reason it
    // could not.
    ASSERT_EQ(practice->startSession(plan("Two by two", {{2, span(500)}, {2, span(100)}})), "");
    Log log = elements.take();
    EXPECT_TRUE(contains(log, "picture MainImage")) << "the step draws its picture, no key pressed";
    EXPECT_TRUE(contains(log, "select 1/2 second")) << "at its stage's span";
    EXPECT_TRUE(elements.isShown(Element::BlankImage));
    EXPECT_TRUE(elements.isShown(Element::FlashPicButton)) << "armed, even as the run's first picture";
    EXPECT_EQ(elements.sessionStatus, "Two by two \u00B7 picture 1 of 4 \u00B7 1/2 second");

    std::set<std::string> pictures{pictureFile()};
    stepWithKeys(3);
    EXPECT_EQ(elements.sessionStatus, "Two by two \u00B7 picture 2 of 4 \u00B7 1/2 second")
        << "the score begins the next step";
    EXPECT_TRUE(elements.isShown(Element::BlankImage)) << "its picture under the cover";
    EXPECT_FALSE(elements.scoringShown);
    pictures.insert(pictureFile());

    stepWithKeys(2);
    EXPECT_EQ(elements.sessionStatus, "Two by two \u00B7 picture 3 of 4 \u00B7 1/10 second") << "the next stage";
    // 9 is the position of 1/10 second in the list of spans. The next check makes sure that the
    // flash itself uses the span, not just the list on screen.
    EXPECT_EQ(elements.selectedSpan, 9);
    EXPECT_EQ(practice->training().view().countdownSpan.milliseconds(), 100);
    pictures.insert(pictureFile());
    EXPECT_EQ(pictures.size(), 3u) << "no picture twice";

    // Step 3 is flashed and judged, then the user presses Esc before scoring it.
    practice->keyPressed(TrainingKey::Flash);
    expire();
    practice->keyPressed(TrainingKey::Judge);
    // Esc after judging withdraws the scoring, so the Score4 that follows must write no record.
    // That is why two are expected below.
    practice->keyPressed(TrainingKey::EndSession);
    EXPECT_EQ(practice->session(), nullptr);
    EXPECT_EQ(elements.sessionStatus, "");
    EXPECT_FALSE(elements.scoringShown) << "the unscored picture is not scored outside its session";
    practice->keyPressed(TrainingKey::Score4);

    ASSERT_EQ(elements.reviews.size(), 1u);
    const SessionReview& review = elements.reviews[0];
    EXPECT_EQ(review.plan.name, "Two by two");
    // The plan's full length is kept beside the two pictures scored, so the review can show that
    // the session was cut short.
    EXPECT_EQ(review.planned, 4);
    ASSERT_EQ(review.pictures.size(), 2u);
    EXPECT_EQ(review.pictures[0].score, 3);
    EXPECT_EQ(review.pictures[1].score, 2);
    EXPECT_EQ(review.pictures[1].spanMs, 500);
    // Exact, because the test's clock moves by just the armed time.
    EXPECT_EQ(review.pictures[1].shownMs, 500.0);

    std::vector<JournalRecord> stored = records();
    ASSERT_EQ(stored.size(), 2u) << "what was scored stays, and nothing more";
    EXPECT_EQ(stored[0].session, review.id);
    EXPECT_EQ(stored[1].session, review.id);
    EXPECT_EQ(stored[0].plan, "Two by two");
    EXPECT_NE(stored[0].picture, stored[1].picture);
    EXPECT_TRUE(review.id.starts_with(localTimestamp(1781700000))) << review.id;

    // Outside a session again: "Get a new picture" draws at random, the scores belong to no session.
    practice->keyPressed(TrainingKey::NewPicture);
    practice->keyPressed(TrainingKey::Flash);
    expire();
    practice->keyPressed(TrainingKey::Judge);
    practice->keyPressed(TrainingKey::Score4);
    // In free training the scores stay up for the judged picture, whereas in a session they would
    // give way to the next one.
    EXPECT_TRUE(elements.scoringShown) << "outside a session a score does not move on";
    stored = records();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].session, "");
    EXPECT_EQ(stored[2].plan, "");
    practice->keyPressed(TrainingKey::EndSession); // nothing to end
    EXPECT_EQ(elements.reviews.size(), 1u);

    ASSERT_EQ(practice->startSession(plan("Again", {{1, span(250)}})), "");
    EXPECT_NE(practice->session()->id(), review.id) << "each session its own id";
    // A plan of one picture: its score is also the last, so the session ends and is reviewed
    // without Esc.
    stepWithKeys(1);
    EXPECT_EQ(practice->session(), nullptr) << "the last score ends the session";
    EXPECT_EQ(elements.reviews.size(), 2u);
}

// Differs from Esc after judging: with the card still up the picture stays in play. Its score is
// then stored without session or plan, and the review counts just the one scored before Esc.
TEST_F(SessionRun, EscWhileTheCardIsUpLeavesThePictureToBeJudgedAndScoredOutsideTheSession)
{
    open();
    ASSERT_EQ(practice->startSession(plan("Short", {{3, span(250)}})), "");
    stepWithKeys(3);
    practice->keyPressed(TrainingKey::Flash);
    expire();
    practice->keyPressed(TrainingKey::EndSession);
    ASSERT_EQ(practice->session(), nullptr);
    practice->keyPressed(TrainingKey::Judge);
    practice->keyPressed(TrainingKey::Score2);

    const std::vector<JournalRecord> stored = records();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].plan, "Short");
    EXPECT_EQ(stored[1].session, "") << "scored after its session ended";
    EXPECT_EQ(stored[1].plan, "");
    EXPECT_EQ(stored[1].score, 2);
    ASSERT_EQ(elements.reviews.size(), 1u);
    EXPECT_EQ(elements.reviews[0].pictures.size(), 1u);
}

// SessionStart is the window's way in. Where startSession returns its reason, this one opens the
// session window and shows the refusal there.
TEST_F(SessionRun, APlanThatCannotStartShowsTheSessionWindowWithWhyAndThePlanChosen)
{
    open();
    SessionPlan review = builtInPlans().back();
    // Guards the use of back(): if the built-in plans were reordered, the test would stop here
    // instead of refusing some other plan.
    ASSERT_EQ(review.kind, SessionPlan::Kind::Review);
    practice->SessionStart(review);
    EXPECT_EQ(practice->session(), nullptr);
    const Log log = elements.take();
    const auto shown = std::find(log.begin(), log.end(), "session window 01-Random");
    ASSERT_NE(shown, log.end());
    // The search begins at the window's own entry, so a refusal logged before it would not be
    // found.
    EXPECT_NE(std::find(shown, log.end(), "refuse session Review"), log.end()) << "told after the window is shown";
    EXPECT_EQ(elements.sessionRefusal, "No picture is due for review today.");
    EXPECT_EQ(elements.duePictures, 0);

    EXPECT_FALSE(practice->SessionStartNamed("No such plan"));
    EXPECT_TRUE(practice->SessionStartNamed("speed LADDER")) << "letter case aside";
    ASSERT_NE(practice->session(), nullptr);
    EXPECT_EQ(practice->session()->plan().name, "Speed ladder");
    EXPECT_TRUE(logged("session started"));
}

// Checks that the next picture is decoded on the worker while the card is up, so that scoring need
// not wait for a decode. The loader notes which files are decoded on the window's thread, and the
// new picture must not be among them.
TEST_F(SessionRun, TheNextStepsPictureIsDecodedAheadWhileTheCardIsUp)
{
    // The loader is called on the window's thread and on the worker's.
    std::mutex mutex;
    std::vector<std::string> decodedAtTheDraw;
    const std::thread::id window = std::this_thread::get_id();
    // The practice's worker may be in a decode still: it goes before what its loader uses.
    struct Ending {
        // Locals are destroyed in reverse order, so this must stay below the mutex, the list and
        // the thread id: its destructor ends the practice while they still exist, even when an
        // ASSERT leaves the test early.
        std::unique_ptr<Practice>& practice;
        ~Ending() { practice.reset(); }
    } ending{practice};
    // Takes the place of the rig's practice to bring in its own loader, with a fixed seed and
    // time. FormCreate is therefore called here directly.
    practice = std::make_unique<Practice>(
        elements,
        Platform{[this] { return folder.path(); }, [] { return 5489u; },
                 [&](const std::string& path, DecodeBox box) {
                     // Decodes on the worker are the ones hoped for, and go unrecorded.
                     if (std::this_thread::get_id() == window) {
                         const std::lock_guard lock(mutex);
                         decodedAtTheDraw.push_back(path);
                     }
                     return loadJpegFile(path, box);
                 }},
        journal, [this] { return elements.now; }, [] { return std::time_t(1781700000); });
    practice->FormCreate();
    ASSERT_EQ(practice->startSession(plan("Ahead", {{3, span(250)}})), "");

    // Two of the three steps, because after the third there is no next picture to prepare.
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        practice->keyPressed(TrainingKey::Flash);
        expire();
        // Waits for the worker to finish. Without it the score could come before the picture was
        // ready, and the result would depend on the machine's speed.
        EXPECT_TRUE(practice->waitForNextPicture()) << "the card is up: the next step's picture is under way";
        practice->keyPressed(TrainingKey::Judge);
        {
            // The lock is confined to this block. The score key below may call the loader on this
            // same thread, and locking a std::mutex twice from one thread would hang or worse.
            const std::lock_guard lock(mutex);
            decodedAtTheDraw.clear();
        }
        practice->keyPressed(TrainingKey::Score3);
        const std::lock_guard lock(mutex);
        // Only the new current picture is looked for; other files may be decoded at the score
        // without failing the test.
        EXPECT_EQ(std::count(decodedAtTheDraw.begin(), decodedAtTheDraw.end(), pictureFile()), 0)
            << "taken as it was prepared, not decoded at the score";
    }
}

// Cue, recall limit and pause take turns on one timer, separate from the flash countdown. The test
// fires it by hand and checks that the keys which could cut a wait short are refused, except for F
// in the pause.
TEST_F(SessionRun, TheReadyCueTheRecallLimitAndThePauseWaitOnTheSessionsTimer)
{
    open();
    SessionPlan timed = plan("Timed", {{1, span(500)}, {1, span(100)}});
    timed.readyCue = true;
    timed.recallLimitSeconds = 2;
    timed.pauseSeconds = 3;
    ASSERT_EQ(practice->startSession(timed), "");
    elements.take();

    practice->keyPressed(TrainingKey::Flash);
    EXPECT_TRUE(elements.readyCue) << "the mark first";
    // -1 stands for a timer that is not armed.
    EXPECT_EQ(elements.armedFor, -1) << "no flash yet";
    EXPECT_EQ(elements.sessionTimerFor, kReadyCueMilliseconds);
    practice->keyPressed(TrainingKey::Flash);
    EXPECT_EQ(elements.armedFor, -1) << "a second press does not flash through the cue";
    // The cue's time is over. This event, and not the key press, starts the flash.
    practice->SessionTimerTimer();
    Log log = elements.take();
    ASSERT_TRUE(contains(log, "no ready cue"));
    EXPECT_LT(std::find(log.begin(), log.end(), "no ready cue"), std::find(log.begin(), log.end(), "repaint MainImage"))
        << "the mark is gone before the picture comes";
    EXPECT_EQ(elements.armedFor, 500);
    EXPECT_FALSE(elements.judgingAllowed) << "not during the flash either";

    expire();
    EXPECT_EQ(elements.sessionStatus, "Timed \u00B7 picture 1 of 2 \u00B7 1/2 second \u00B7 judge in 2 s");
    EXPECT_EQ(elements.sessionTimerFor, 1000) << "the recall limit counts down a second at a time";
    // Button and key reach judging by different ways, so both are tried before the limit is over.
    practice->JudgeResultsButtonClick();
    practice->keyPressed(TrainingKey::Judge);
    EXPECT_TRUE(elements.isShown(Element::NowDescribeImage)) << "the card stays until the limit";
    practice->SessionTimerTimer();
    EXPECT_EQ(elements.sessionStatus, "Timed \u00B7 picture 1 of 2 \u00B7 1/2 second \u00B7 judge in 1 s");
    EXPECT_EQ(elements.sessionTimerFor, 1000);
    // The limit of 2 seconds takes two ticks: the first leaves "judge in 1 s", the second allows
    // judging and clears the countdown from the status.
    practice->SessionTimerTimer();
    EXPECT_TRUE(elements.judgingAllowed);
    EXPECT_EQ(elements.sessionStatus, "Timed \u00B7 picture 1 of 2 \u00B7 1/2 second");
    practice->keyPressed(TrainingKey::Judge);
    EXPECT_TRUE(elements.isShown(Element::MainImage));

    practice->keyPressed(TrainingKey::Score4);
    EXPECT_EQ(elements.sessionStatus, "Timed \u00B7 pause 3 s \u00B7 next: 1 at 1/10 second");
    EXPECT_EQ(elements.sessionTimerFor, 1000) << "the pause too";
    EXPECT_TRUE(elements.isShown(Element::MainImage)) << "the judged picture stays during the pause";
    // The judged picture is still in view, but its score is already stored; a second one must
    // neither replace it nor add a record.
    practice->keyPressed(TrainingKey::Score1);
    EXPECT_EQ(records().back().score, 4) << "a score key in the pause scores nothing";
    practice->SessionTimerTimer();
    EXPECT_EQ(elements.sessionStatus, "Timed \u00B7 pause 2 s \u00B7 next: 1 at 1/10 second");
    EXPECT_EQ(elements.sessionTimerFor, 1000);
    // The key is used up by ending the pause: picture 2 comes up under its cover and is not
    // flashed yet. The session's timer is stopped with it, so no late tick can arrive.
    practice->keyPressed(TrainingKey::Flash);
    EXPECT_EQ(elements.sessionStatus, "Timed \u00B7 picture 2 of 2 \u00B7 1/10 second") << "F ends the pause";
    EXPECT_TRUE(elements.isShown(Element::BlankImage));
    EXPECT_EQ(elements.sessionTimerFor, -1);
}

// "Next:" under the picture box says what the session does next, not what free training would
// suggest from the latest scores: here 1/10 second, after two good scores at 1/4 second.
TEST_F(SessionRun, NextSaysTheSpanTheSessionFlashesItsNextPictureAt)
{
    {
        // The block closes the store before open(), so that Practice finds both scores when it
        // reads the journal.
        JournalStore store(journal);
        for (int score : {4, 3})
            store.add({0, "2026-06-16T10:00:00+02:00", "01-Random", "1.jpg", 250, 1, 250.0, score});
    }
    open();
    ASSERT_EQ(elements.nextSpanShown, span(100));
    SessionPlan ladder = plan("Ladder", {{1, span(5000)}, {2, span(1000)}});
    // The pause falls between stages, not between pictures: it comes after picture 1, but picture
    // 3 follows picture 2 at once because both belong to the second stage.
    ladder.pauseSeconds = 2;
    ASSERT_EQ(practice->startSession(ladder), "");
    // Picture 1 is current, so what is shown is already the span of picture 2.
    EXPECT_EQ(elements.nextSpanShown, span(1000)) << "picture 2, the next stage's first";
    stepWithKeys(3);
    ASSERT_TRUE(practice->session()->plan().pauseSeconds > 0 && elements.sessionStatus.find("pause") != std::string::npos);
    EXPECT_EQ(elements.nextSpanShown, span(1000)) << "in the pause: the stage it leads to";
    practice->keyPressed(TrainingKey::Flash);
    EXPECT_EQ(elements.sessionStatus, "Ladder \u00B7 picture 2 of 3 \u00B7 1 second");
    EXPECT_EQ(elements.nextSpanShown, span(1000)) << "picture 3";
    stepWithKeys(4);
    EXPECT_EQ(elements.sessionStatus, "Ladder \u00B7 picture 3 of 3 \u00B7 1 second");
    EXPECT_EQ(elements.nextSpanShown, std::nullopt) << "the last picture: nothing follows";
    stepWithKeys(4);
    EXPECT_EQ(practice->session(), nullptr);
    EXPECT_EQ(elements.nextSpanShown, practice->journal().suggestedSpan()) << "free training's suggestion again";
    // The session's own scores feed the suggestion: two good ones at 1 second move it one span
    // down, to 500 ms.
    EXPECT_EQ(elements.nextSpanShown, span(500)) << "two good scores at 1 second";

    // This plan has no fixed spans, so the session and the suggestion have to agree.
    ASSERT_EQ(practice->startSession(builtInPlans()[2]), "");
    EXPECT_EQ(elements.nextSpanShown, practice->journal().suggestedSpan())
        << "Where you stand leaves the next span to the scores";
}

// Plays the same short session twice, with a working journal and with one that cannot be written.
// The session must run to its review either way, with each picture marked as saved or not.
TEST_F(SessionRun, TheReviewSaysWhichScoresTheJournalDidNotKeep)
{
    for (const bool journalInTheWay : {false, true}) {
        SCOPED_TRACE(journalInTheWay ? "a file where the journal's folder should be" : "a journal");
        std::filesystem::remove_all(folder.path() + "/data");
        // A plain file under the folder's name keeps the folder from being created, so storing
        // fails.
        if (journalInTheWay)
            writeFile(folder.path() + "/data", std::string("in the way"));
        // The rig's window outlives both rounds, so the first round's review has to go before
        // reviews are counted again.
        elements.reviews.clear();
        open();
        ASSERT_EQ(practice->startSession(plan("Two", {{2, span(500)}})), "");
        stepWithKeys(3);
        stepWithKeys(1);
        ASSERT_EQ(elements.reviews.size(), 1u);
        ASSERT_EQ(elements.reviews[0].pictures.size(), 2u);
        for (const ScoredPicture& picture : elements.reviews[0].pictures)
            EXPECT_EQ(picture.saved, !journalInTheWay);
        // Lets go of the practice before the next round removes the data folder from under it.
        practice.reset();
    }
}

// The last score ends the session without Esc, and that way too has to leave full screen first.
// reviewedInFullScreen holds the state at the moment the review opened, which the final state
// alone could not show.
TEST_F(SessionRun, AFullScreenPlanEndedByItsLastScoreIsBackInTheWindowBeforeItsReview)
{
    open();
    SessionPlan whole = plan("Whole screen", {{2, span(100)}});
    whole.fullScreen = true;
    ASSERT_EQ(practice->startSession(whole), "");
    EXPECT_TRUE(elements.fullScreen);
    stepWithKeys(3);
    EXPECT_TRUE(elements.fullScreen) << "midway it stays";
    stepWithKeys(2);
    EXPECT_FALSE(elements.fullScreen);
    ASSERT_EQ(elements.reviews.size(), 1u);
    EXPECT_FALSE(elements.reviewedInFullScreen[0]) << "the review must not open behind the full-screen view";
}

// Here the journal's suggestion sets the span for each picture. It starts at 1/10 second from the
// two stored scores, goes back to 1/4 second after a 1, and returns to 1/10 after two scores of 3.
TEST_F(SessionRun, WhereYouStandFollowsTheSuggestedSpanAfterEachScore)
{
    {
        JournalStore store(journal);
        for (int score : {4, 3})
            store.add({0, "2026-06-16T10:00:00+02:00", "01-Random", "1.jpg", 250, 1, 250.0, score});
    }
    open();
    const SessionPlan whereYouStand = builtInPlans()[2];
    ASSERT_EQ(practice->startSession(whereYouStand), "");
    EXPECT_EQ(elements.selectedSpan, span(100).index()) << "two good scores at 1/4 second: 1/10 second";
    EXPECT_EQ(elements.sessionStatus, "Where you stand \u00B7 picture 1 of 10 \u00B7 1/10 second");
    stepWithKeys(1);
    EXPECT_EQ(elements.selectedSpan, span(250).index()) << "a miss: one longer";
    stepWithKeys(3);
    stepWithKeys(3);
    EXPECT_EQ(elements.selectedSpan, span(100).index()) << "two good scores: one shorter";
}

TEST_F(SessionRun, ReviewFlashesAPictureMissedAtFullTimeForTheLongestSpan)
{
    open();
    {
        JournalStore store(journal);
        // Shown in full, never flashed, and missed: due 16 June.
        store.add({0, "2026-06-15T10:00:00+02:00", "01-Random", "8.jpg", 0, 0, std::nullopt, 1});
    }
    ASSERT_EQ(practice->startSession(builtInPlans()[3]), "");
    EXPECT_EQ(pictureFile(), folder.path() + "/Categories/01-Random/8.jpg");
    EXPECT_EQ(elements.selectedSpan, Span::longestFlash().index()) << "Full time shows no flash to practise with";
    EXPECT_EQ(elements.sessionStatus, "Review \u00B7 picture 1 of 1 \u00B7 1 minute");
    practice->keyPressed(TrainingKey::Flash);
    // The longest flash is one minute, armed as 60000 ms.
    EXPECT_EQ(elements.armedFor, 60000) << "the picture is flashed";
}

// Goes through a review across two libraries, then a repeat of its misses. A picture falls due the
// day after a miss, and a session takes the due ones by day whichever library they are in.
TEST_F(SessionRun, ReviewShowsTheDuePicturesOfEveryLibraryAndPractiseAgainTheMissedOnes)
{
    const std::string animals = folder.path() + "/Categories/02-Animals";
    // The second library holds just these two files, made before open(). The record for 5.jpg
    // below therefore has no file behind it.
    std::filesystem::create_directories(animals);
    for (const char* name : {"4.jpg", "6.jpg"})
        writeFile(animals + "/" + name, makeJpeg({.width = 16, .height = 12}));
    open();
    EXPECT_EQ(practice->startSession(builtInPlans()[3]), "No picture is due for review today.");
    EXPECT_EQ(practice->session(), nullptr);
    {
        JournalStore store(journal);
        store.add({0, "2026-06-15T10:00:00+02:00", "02-Animals", "6.jpg", 100, 1, 100.0, 1});  // due 16 June
        store.add({0, "2026-06-12T10:00:00+02:00", "01-Random", "8.jpg", 1000, 1, 1000.0, 2}); // due 13 June
        store.add({0, "2026-06-16T10:00:00+02:00", "02-Animals", "4.jpg", 250, 1, 250.0, 2});  // due 17 June, today
        store.add({0, "2026-06-16T10:00:00+02:00", "02-Animals", "5.jpg", 250, 1, 250.0, 2});  // gone from the library
        store.add({0, "2026-06-17T08:00:00+02:00", "01-Random", "9.jpg", 500, 1, 500.0, 1});  // due tomorrow
    }
    // The count comes from the journal alone and includes 5.jpg, while the session started next
    // plans for the three pictures that exist.
    EXPECT_EQ(practice->duePictureCount(), 4);
    ASSERT_EQ(practice->startSession(builtInPlans()[3]), "");
    EXPECT_EQ(elements.sessionStatus, "Review \u00B7 picture 1 of 3 \u00B7 1 second") << "oldest due first";
    EXPECT_EQ(pictureFile(), folder.path() + "/Categories/01-Random/8.jpg");
    // A 4 takes 8.jpg off the due list, while the 2 and the 1 that follow are misses and put their
    // pictures off until tomorrow.
    stepWithKeys(4);
    EXPECT_EQ(pictureFile(), animals + "/6.jpg");
    EXPECT_EQ(elements.selectedSpan, span(100).index()) << "at the span it was missed at";
    stepWithKeys(2);
    EXPECT_EQ(pictureFile(), animals + "/4.jpg");
    stepWithKeys(1);
    ASSERT_EQ(elements.reviews.size(), 1u);
    EXPECT_EQ(practice->duePictureCount(), 1)
        << "8.jpg reviewed well, 6.jpg and 4.jpg missed again and due tomorrow: only 5.jpg, gone from its library";

    // Takes the pictures scored 1 or 2 from the review, in the same order and at their own spans:
    // 6.jpg at 1/10 second and 4.jpg at 1/4. 8.jpg, scored 4, is left out.
    ASSERT_EQ(practice->practiseAgain(elements.reviews[0]), "");
    EXPECT_EQ(elements.sessionStatus, "Review (again) \u00B7 picture 1 of 2 \u00B7 1/10 second");
    EXPECT_EQ(pictureFile(), animals + "/6.jpg");
    stepWithKeys(4);
    EXPECT_EQ(pictureFile(), animals + "/4.jpg");
    EXPECT_EQ(elements.selectedSpan, span(250).index());
    // false leaves out the review, although a picture has been scored.
    practice->endSession(false);
    EXPECT_EQ(elements.reviews.size(), 1u) << "the window closing shows no review";
    EXPECT_EQ(records().back().plan, "Review (again)");

    // A copy with its scores raised to 3, which leaves nothing to repeat; practiseAgain then
    // returns a reason instead of starting.
    SessionReview allGood = elements.reviews[0];
    for (ScoredPicture& picture : allGood.pictures)
        picture.score = 3;
    EXPECT_EQ(practice->practiseAgain(allGood), "No picture of the session was scored 1 or 2.");
}

// Draws three pictures twice, once with a session between the first and the second. If the session
// took numbers from the free draw's generator, the later draws would differ.
TEST_F(SessionRun, LeavesTheRandomDrawAsItWouldHaveBeen)
{
    const auto drawsAround = [this](bool session) {
        // Opening again starts the draw from the beginning, so that the two lists can be compared.
        open();
        std::vector<std::string> drawn;
        practice->NewPicButtonClick();
        drawn.push_back(pictureFile());
        if (session) {
            EXPECT_EQ(practice->startSession(builtInPlans()[0]), "");
            stepWithKeys(3);
            practice->keyPressed(TrainingKey::EndSession);
        }
        practice->NewPicButtonClick();
        drawn.push_back(pictureFile());
        practice->NewPicButtonClick();
        drawn.push_back(pictureFile());
        return drawn;
    };
    EXPECT_EQ(drawsAround(true), drawsAround(false));
}

// The files are found and counted but cannot be decoded, so the session tries one after another
// until none is left, then ends and reports by throwing.
TEST_F(SessionRun, APictureThatCannotBeLoadedIsSkippedAndReported)
{
    std::filesystem::create_directories(folder.path() + "/Categories/Small");
    writeFile(folder.path() + "/Categories/Small-info.txt", std::string("Three pictures."));
    writeFile(folder.path() + "/Categories/Small/Category.ini", std::string("3"));
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        writeFile(folder.path() + "/Categories/Small/" + name, std::string("no JPEG at all"));
    open();
    practice->FileListBox1Change("Small-info.txt");
    try {
        practice->startSession(plan("Broken", {{2, span(500)}}));
        ADD_FAILURE() << "no failure reported";
    } catch (const GlanceError& error) {
        // The file's number is left open, because the order of the session's queue is not fixed
        // here; the folder and the reason are compared.
        EXPECT_TRUE(error.message().starts_with("The session skipped " + folder.path() + "/Categories/Small/"))
            << error.message();
        EXPECT_TRUE(error.message().ends_with(": Wrong image format")) << error.message();
    }
    EXPECT_EQ(practice->session(), nullptr) << "no picture could be shown: the session is over";
    EXPECT_EQ(elements.sessionStatus, "");

    EXPECT_TRUE(elements.reviews.empty()) << "nothing was scored to review";
    // Turns 01-Random into a library that counts no pictures. That is known before anything is
    // loaded, so it comes back as a returned reason and not as an exception.
    writeFile(folder.path() + "/Categories/01-Random-info.txt", std::string("Random."));
    writeFile(folder.path() + "/Categories/01-Random/Category.ini", std::string("0"));
    practice->FileListBox1Change("01-Random-info.txt");
    EXPECT_EQ(practice->startSession(plan("Empty", {{2, span(500)}})),
              "The library 01-Random has no pictures to practise with.");
}

} // namespace
