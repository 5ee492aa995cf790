// The practice around the training rules, driven event by event with the recording window and a
// stand-in clock: the countdown and the frame lock, the flash's measured time on screen, the
// score row and the journal's records, the keys' span steps and the span to try next.
#include "practice/practice.h"

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/glanceerror.h"
#include "journal/journalstore.h"
#include "jpeg/jpegdecoder.h"
#include "jpegwriter.h"
#include "journalahead.h"
#include "practice/expiryestimate.h"
#include "practice/pictureahead.h"
#include "practicerig.h"
#include "recordingelements.h"
#include "trialtable.h"

using namespace glancework;
using namespace glancework::testing;
using namespace std::chrono_literals;
using Log = std::vector<std::string>;

namespace {

// Matches whole entries, not parts of them: a log that holds "start 60000" does not contain "start
// 6000". That makes the negative checks below mean that the exact call is absent.
bool contains(const Log& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// Decodes that stop at a gated path until the test lets them on, and tell the test where the
// worker is. The loader's pictures are one pixel that names their path.
class GatedLoads {
public:
    static std::uint32_t pixelOf(const std::string& path)
    {
        // The top byte is fixed and the low 24 bits come from the path's hash, so the same path
        // gives the same pixel throughout a run. Tests can therefore tell from a picture alone
        // which request it was made for.
        return 0xFF000000u | static_cast<std::uint32_t>(std::hash<std::string>{}(path) & 0xFFFFFF);
    }

    // A decode of this path begins: noted, and held here while the path is gated.
    void pass(const std::string& path)
    {
        std::unique_lock lock(mutex_);
        // Noted before the wait, so waitUntilBegun() can return while the decode is still held
        // here. Noting it afterwards would leave the test waiting for a worker that is itself
        // waiting for the test's release().
        began_.push_back(path);
        changed_.notify_all();
        // The wait gives up the mutex while it sleeps, which lets gate(), release() and
        // waitUntilBegun() run meanwhile. A path that is not gated meets the condition at once and
        // passes straight through.
        changed_.wait(lock, [&] { return !gated_.contains(path); });
    }
    PictureAhead::Load loader()
    {
        // The lambda keeps a pointer to this object, so the GatedLoads must outlive the
        // PictureAhead that calls it. The tests declare it first, and locals are destroyed in
        // reverse order. The box is ignored: the picture is one pixel whatever size was asked for.
        return [this](const std::string& path, DecodeBox) {
            pass(path);
            return Picture{1, 1, {pixelOf(path)}};
        };
    }
    void gate(const std::string& path)
    {
        // Gate a path before asking for its decode: one that is already past its wait is not
        // stopped. Nobody is notified, because adding a gate can let no waiter go on.
        const std::lock_guard lock(mutex_);
        gated_.insert(path);
    }
    void release(const std::string& path)
    {
        const std::lock_guard lock(mutex_);
        gated_.erase(path);
        // One condition variable serves both the held worker and a test in waitUntilBegun(), so
        // all are woken. Waking a single thread could pick one whose condition is still false and
        // leave the other asleep.
        changed_.notify_all();
    }
    // Waits until a decode of this path has begun; false only past a limit no machine needs.
    bool waitUntilBegun(const std::string& path)
    {
        std::unique_lock lock(mutex_);
        // Entries are never taken out of began_, so a path that was decoded once before satisfies
        // this at once. Use a fresh path to wait for a new decode.
        return changed_.wait_for(lock, std::chrono::minutes(10),
                                 [&] { return std::find(began_.begin(), began_.end(), path) != began_.end(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> gated_;
    std::vector<std::string> began_;
};

// The fixture adds counted and gated decodes to the rig. `practice` is inherited, and C++ destroys
// a derived class's members before its base's, so without the reset in the destructor a decoding
// worker could still call into `loads` after it had gone.
class PracticeCycle : public PracticeRig {
public:
    // The practice's worker may be decoding ahead through the loads' loader: it goes first.
    ~PracticeCycle() override { practice.reset(); }

    // The window's start, each picture's decode counted.
    Practice& open() { return PracticeRig::open(loads.loader()); }

    // The program's start: the journal opens on a thread of its own while FormCreate runs;
    // `opened` is made ready there once it has.
    Practice& openAhead(std::promise<void>& opened)
    {
        // The callback holds `opened` by reference, so the promise must live until the journal has
        // opened. A promise can be set only once, so each opening needs a new one.
        return PracticeRig::open(loads.loader(), 5489u, [&opened] { opened.set_value(); });
    }

    // A flash whose card reaches the screen `shown` after its picture.
    void flashToCardAfter(std::chrono::microseconds shown)
    {
        // The handler puts the picture up, then expire() lets the countdown end after `shown`.
        // With 100'250us the record is expected to hold 100.25 ms.
        practice->FlashPicButtonClick();
        expire(shown);
    }

    // The path "Get a new picture" draws next.
    std::string nextDraw() const
    {
        // Drawn on a copy, so the practice's own library does not move on. The next
        // NewPicButtonClick() is then expected to draw this same path, which holds only until that
        // draw: ask again after each one.
        PictureLibrary library = practice->training().library();
        return library.setPictureFile(library.drawNumber());
    }

    // Every picture decoded, and on which thread: the test's own is the window's; a gated one
    // waits to be let on.
    class Loads {
    public:
        Platform::LoadPicture loader()
        {
            return [this](const std::string& path, DecodeBox box) {
                {
                    // This lock ends with its inner block, before the gate. Held across
                    // gates.pass(), it would make count() block for as long as a decode is gated,
                    // and the test that should release the gate would hang. The decode is counted
                    // before the gate, so a gated one is already in the count.
                    const std::lock_guard lock(mutex_);
                    paths_.emplace_back(path, std::this_thread::get_id() == window_);
                }
                gates.pass(path);
                return loadJpegFile(path, box);
            };
        }
        // Of this path, or of any when empty; by the window's thread, or by any.
        int count(const std::string& path = "", bool byWindowOnly = false)
        {
            const std::lock_guard lock(mutex_);
            // The two filters combine: count(next) takes decodes of that path by either thread,
            // count(next, true) only those made on the window's thread, and count("", true) the
            // window's decodes of all paths. A difference between the first two is the worker's
            // share.
            return static_cast<int>(std::count_if(paths_.begin(), paths_.end(), [&](const auto& load) {
                return (path.empty() || load.first == path) && (!byWindowOnly || load.second);
            }));
        }

        GatedLoads gates;

    private:
        std::mutex mutex_;
        // Each path with whether the window's thread decoded it. The worker adds entries while the
        // test counts them, so both go through mutex_.
        std::vector<std::pair<std::string, bool>> paths_;
        // Taken when the fixture is constructed, which happens on the thread that runs the test.
        // Constructed elsewhere, the object would put the window's decodes down to the worker.
        std::thread::id window_ = std::this_thread::get_id();
    };

    Loads loads;
};

TEST_F(PracticeCycle, TheCountdownFollowsTheTrainingRulesAndOnlyAFlashIsLockedToFrames)
{
    open();
    // -1 stands for a countdown that is not running. Choosing a span before the flash must leave
    // it so.
    EXPECT_EQ(elements.armedFor, -1) << "disabled at start-up";
    practice->NewPicButtonClick();
    chooseSpan(1);
    EXPECT_EQ(elements.armedFor, -1) << "a stopped countdown only stores the interval";

    // take() hands over the log and empties it, so what is read next comes from the flash alone
    // and not from the draw or the choice of a span.
    elements.take();
    practice->FlashPicButtonClick();
    Log log = elements.take();
    EXPECT_TRUE(contains(log, "start 60000"));
    EXPECT_TRUE(contains(log, "lock 60000")) << "the picture has just been painted";

    practice->FlashPicButtonClick();
    chooseSpan(1);
    log = elements.take();
    EXPECT_FALSE(contains(log, "start 60000")) << "flashing again or the same span does not restart it";

    // Index 2 is 30 seconds, where index 1 was 1 minute. The countdown is already running, so the
    // new length must reach the timer at once instead of waiting for the next flash.
    chooseSpan(2);
    log = elements.take();
    EXPECT_TRUE(contains(log, "start 30000")) << "another span restarts it";
    EXPECT_FALSE(contains(log, "lock 30000")) << "under the cover: no picture to lock";

    practice->NewPicButtonClick();
    EXPECT_EQ(elements.armedFor, -1);
    // A copy, not a reference: a reference would follow the view, and the comparison after the
    // late expiry would then compare the view with itself.
    const ViewState before = practice->training().view();
    elements.take();
    practice->Timer1Timer(); // a late expiry is dropped
    EXPECT_EQ(practice->training().view().visible, before.visible);
    EXPECT_TRUE(elements.take().empty());
}

TEST_F(PracticeCycle, TheScoreRowIsOpenFromJudgingUntilTheNextPictureOrFlash)
{
    open();
    practice->NewPicButtonClick();
    chooseSpan(9);
    flashToCard();
    EXPECT_FALSE(elements.scoringShown);
    practice->JudgeResultsButtonClick();
    EXPECT_TRUE(elements.scoringShown);
    // No value means that the row is open with no score marked, which is different from a row that
    // is closed.
    EXPECT_EQ(elements.scoreShown, std::nullopt);

    practice->score(2);
    EXPECT_EQ(elements.scoreShown, 2);
    EXPECT_TRUE(elements.scoringShown) << "scoring does not move the cycle on";
    practice->FlashPicButtonClick(); // the handler itself: after judging its button is hidden
    EXPECT_FALSE(elements.scoringShown);

    flashToCard();
    practice->JudgeResultsButtonClick();
    EXPECT_TRUE(elements.scoringShown);
    EXPECT_EQ(elements.scoreShown, std::nullopt) << "a new judging starts unscored";
    practice->NewPicButtonClick();
    EXPECT_FALSE(elements.scoringShown);
}

TEST_F(PracticeCycle, ScoreKeysRecordTheJudgedPictureWithItsTimeOnScreenAndSuggestTheNextSpan)
{
    open();
    practice->NewPicButtonClick();
    chooseSpan(8);
    practice->FlashPicButtonClick();
    expire(250'413us);
    practice->JudgeResultsButtonClick();
    // Four scores for one judging, ending on 3 after 4, so the expected result is the last score
    // given and not the highest. Each replaces the one before it: the journal must end with one
    // record, not four.
    for (TrainingKey key : {TrainingKey::Score1, TrainingKey::Score2, TrainingKey::Score4, TrainingKey::Score3})
        practice->keyPressed(key);
    EXPECT_EQ(elements.scoreShown, 3);
    // A single good score at 1/4 second is not enough to move on, so the same span is suggested
    // again. With two good scores there, as in the start-up test further down, the suggestion
    // becomes 100 ms.
    EXPECT_EQ(elements.nextSpanShown, Span::ofMilliseconds(250));

    const auto stored = records();
    ASSERT_EQ(stored.size(), 1u) << "one record per judged picture";
    EXPECT_EQ(stored[0].score, 3);
    EXPECT_EQ(stored[0].library, "01-Random");
    // The record holds the bare file name, while the library's PictureFile is a path, hence the
    // cut before comparing.
    EXPECT_EQ(stored[0].picture, std::filesystem::path(practice->training().library().PictureFile).filename());
    EXPECT_EQ(stored[0].spanMs, 250);
    EXPECT_EQ(stored[0].flashes, 1);
    // 250'413us is 250.413 ms, which is stored as 250.41.
    EXPECT_EQ(stored[0].shownMs, 250.41) << "to the hundredth of a millisecond";
    EXPECT_EQ(stored[0].shownClock, ShownClock::Program);
    EXPECT_EQ(elements.noticeShown, "");
}

// One round of the test below. `journalInTheWay` puts a plain file where the data folder belongs,
// and `saved` is the flag expected beside each score that is taken.
struct ScoreTakenCase {
    const char* name;
    bool journalInTheWay;
    bool saved;
};

// The full-screen view shows each score as it is taken, as the score row would: a sign that
// tells too when the journal could not keep it.
TEST_F(PracticeCycle, EachScoreTakenIsToldWithWhetherTheJournalKeptIt)
{
    for (const ScoreTakenCase& c : {ScoreTakenCase{"a journal", false, true},
                                    ScoreTakenCase{"a file where the journal's folder should be", true, false}}) {
        SCOPED_TRACE(c.name);
        // The round before may have left a folder or a plain file under this name. Either would
        // spoil the next arrangement: the file could not be written over a folder, nor the folder
        // made over a file.
        std::filesystem::remove_all(folder.path() + "/data");
        if (c.journalInTheWay)
            writeFile(folder.path() + "/data", std::string("in the way"));
        // `elements` belongs to the fixture and outlives each round's practice, so scores told in
        // an earlier round would otherwise still be listed.
        elements.scoresTaken.clear();
        open();
        practice->NewPicButtonClick();
        chooseSpan(8);
        // Pressed before the flash, and score() is called again once the card is up. Both come
        // before judging, so neither may be told or recorded.
        practice->keyPressed(TrainingKey::Score3);
        flashToCard();
        practice->score(3);
        EXPECT_TRUE(elements.scoresTaken.empty()) << "nothing is judged yet: no score is taken";
        practice->JudgeResultsButtonClick();
        practice->keyPressed(TrainingKey::Score3);
        practice->keyPressed(TrainingKey::Score4);
        // Both scores are told, although the second replaces the first in the journal. The flag
        // follows the journal and not the score: with a file in the way the scores are still
        // shown, each marked as not kept.
        EXPECT_EQ(elements.scoresTaken, (std::vector<std::pair<int, bool>>{{3, c.saved}, {4, c.saved}}));
        if (c.saved) {
            EXPECT_EQ(records().size(), 1u);
        }
        // Ends this round's practice before the next round removes the data folder under it.
        practice.reset();
    }
}

// One way a flash can go, and the record that judging must then leave. The picture is under its
// cover and the 1/10 second span is chosen when `flash` is called.
struct FlashRecordCase {
    const char* name;
    // From the picture under the cover, span 1/10 second, to just before judging.
    std::function<void(PracticeCycle&)> flash;
    // The span chosen last before judging, in milliseconds, even if the flash began with another.
    // Full time is recorded as 0.
    int spanMs;
    int flashes;
    // Empty when the picture did not stay up until its card. The flash is still counted and
    // recorded, only without a time on screen.
    std::optional<double> shownMs;
};

TEST_F(PracticeCycle, AFlashIsMeasuredOnlyWhenItsPictureStayedUntilTheCard)
{
    const FlashRecordCase cases[] = {
        {"to the card", [](PracticeCycle& p) { p.flashToCardAfter(100'250us); }, 100, 1, 100.25},
        {"twice, the last measured",
         [](PracticeCycle& p) {
             // Two complete flashes of the same picture. The record counts both but keeps the time
             // of the second, 102 ms, and neither the first nor the sum of 203 ms.
             p.flashToCardAfter(101ms);
             p.flashToCardAfter(102ms);
         },
         100, 2, 102.0},
        {"judged during the flash",
         [](PracticeCycle& p) {
             // No expiry follows, so the card never comes up and there is no end to measure to.
             // The 1 minute chosen here is what gives the 60000 in the record.
             p.chooseSpan(1);
             p.practice->FlashPicButtonClick();
         },
         60000, 1, std::nullopt},
        {"another span chosen during it",
         [](PracticeCycle& p) {
             // The flash starts with 100 ms, and choosing 250 ms covers the picture and starts the
             // countdown again. The expiry after 250 ms therefore says nothing about how long the
             // picture was seen.
             p.practice->FlashPicButtonClick();
             p.chooseSpan(8);
             p.expire(250ms);
         },
         250, 1, std::nullopt},
        {"Full time chosen during it",
         [](PracticeCycle& p) {
             p.practice->FlashPicButtonClick();
             p.chooseSpan(0);
             p.expire(100ms);
         },
         0, 1, std::nullopt},
        {"its card hidden by the instructions",
         [](PracticeCycle& p) {
             p.practice->FlashPicButtonClick();
             p.practice->ShowInstructionsButtonClick();
             p.expire(100ms);
             p.practice->HideInstructionsButtonClick();
         },
         100, 1, std::nullopt},
    };
    for (const FlashRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before open(), so the practice starts without earlier scores and the one record
        // counted below comes from this round.
        std::filesystem::remove(journal);
        open();
        practice->NewPicButtonClick();
        chooseSpan(9);
        c.flash(*this);
        practice->JudgeResultsButtonClick();
        practice->score(2);
        const auto stored = records();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].spanMs, c.spanMs);
        EXPECT_EQ(stored[0].flashes, c.flashes);
        EXPECT_EQ(stored[0].shownMs, c.shownMs);
    }
}

TEST_F(PracticeCycle, AFlashLockedToFramesIsRecordedAsTheDisplayPresentedIt)
{
    // Says that a report from the display follows each flash. The record then takes the display's
    // figures when they come, and the program's own clock when they do not.
    elements.presentationFollows = true;
    open();
    practice->NewPicButtonClick();
    chooseSpan(8);
    flashToCard();
    // The card went out a frame late: the picture got 16 frames of the 15 the flash aimed at.
    practice->presented(FlashTiming{266'672us, 16, 15, 16'667us});
    // If this late report were taken, the first record would say 100 ms and 6 frames in place of
    // the figures already received.
    practice->presented(FlashTiming{100ms, 6, 6, 16'667us}); // no flash awaits a second report
    practice->JudgeResultsButtonClick();
    practice->score(3);

    practice->NewPicButtonClick();
    flashToCard();
    // The flash just made has not been reported when its picture is replaced. Its report arrives
    // next and must not be attached to the flash that follows, which gets no report at all.
    practice->NewPicButtonClick(); // a report that comes after a new picture is for no record
    practice->presented(FlashTiming{250ms, 15, 15, 16'667us});
    flashToCard();
    practice->JudgeResultsButtonClick();
    practice->score(4);

    const auto stored = records();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].shownClock, ShownClock::Compositor);
    // 16 frames of 16'667us make 266'672us, or 266.672 ms, stored to the hundredth as 266.67.
    EXPECT_EQ(stored[0].shownMs, 266.67);
    EXPECT_EQ(stored[0].frames, 16) << "the frames counted, not the frames wanted";
    // A missing frame length becomes 0, so the comparison fails with a message instead of the
    // optional throwing.
    EXPECT_NEAR(stored[0].frameMs.value_or(0), 16.667, 1e-9);
    // Had the stray report been kept, this record would carry the compositor's clock and 15
    // frames. The length alone could not show it, since both sources say 250 ms.
    EXPECT_EQ(stored[1].shownClock, ShownClock::Program);
    EXPECT_EQ(stored[1].shownMs, 250.0);
    EXPECT_EQ(stored[1].frames, std::nullopt);
}

// A starting choice, the keys pressed in order and the index expected at the end. Indices rise as
// spans get shorter: 0 is Full time, 1 is 1 minute and 9 is 1/10 second.
struct SpanKeyCase {
    const char* name;
    int chosen; // the list's index before the keys; -1: none
    std::vector<TrainingKey> keys;
    int after;
};

TEST_F(PracticeCycle, MinusAndPlusStepThroughTheSpanListAsChoosingThere)
{
    using K = TrainingKey;
    // Shorter adds one to the index and Longer takes one off, stopping at 0 and 9: from 7, two
    // presses of Shorter go through 8 to 9, and from 9 they stay there. With nothing chosen and no
    // suggestion from a journal, either key lands on 1.
    const SpanKeyCase cases[] = {
        {"shorter", 6, {K::Shorter}, 7},
        {"longer", 6, {K::Longer}, 5},
        {"nothing chosen: 1 minute", -1, {K::Shorter}, 1},
        {"nothing chosen, longer: 1 minute too", -1, {K::Longer}, 1},
        {"from Full time", 0, {K::Shorter}, 1},
        {"nothing longer than Full time", 0, {K::Longer}, 0},
        {"nothing shorter than 1/10 second", 9, {K::Shorter, K::Shorter}, 9},
        {"to the shortest", 7, {K::Shorter, K::Shorter}, 9},
    };
    for (const SpanKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new practice for each case, since the cases with nothing chosen depend on no span
        // being left over from the case before.
        open();
        practice->NewPicButtonClick();
        if (c.chosen >= 0)
            chooseSpan(c.chosen);
        for (TrainingKey key : c.keys)
            practice->keyPressed(key);
        EXPECT_EQ(elements.selectedSpan, c.after) << "shown as chosen in the list";
        EXPECT_EQ(practice->training().view().chosenSpan, Span::atIndex(c.after)) << "chosen as in the list";
    }

    open();
    elements.selectedSpan = -1;
    practice->keyPressed(K::Shorter);
    EXPECT_EQ(elements.selectedSpan, -1) << "the list is hidden before the first picture";
}

TEST_F(PracticeCycle, TheProgramKnowsWhereYouStandWhenItStarts)
{
    {
        // The store lives in a block of its own, so it is closed again before open() reads the
        // same journal.
        JournalStore store(journal);
        for (int score : {4, 3})
            store.add({0, "2026-06-17T10:00:00+02:00", "01-Random", "1.jpg", 250, 1, 250.0, score});
    }
    open();
    EXPECT_EQ(elements.nextSpanShown, Span::ofMilliseconds(100)) << "two good scores at 1/4 second: shorter";
    EXPECT_EQ(practice->training().view().chosenSpan, std::nullopt) << "no span is chosen by itself";
    EXPECT_EQ(elements.selectedSpan, -1);

    practice->NewPicButtonClick();
    // With a suggestion at hand the key takes it as it is. It does not step from it, which would
    // give 250 ms for Longer, nor fall back to 1 minute.
    practice->keyPressed(TrainingKey::Longer);
    EXPECT_EQ(practice->training().view().chosenSpan, Span::ofMilliseconds(100))
        << "with no span chosen, - and + choose the suggestion";
}

TEST_F(PracticeCycle, AGlanceTestThresholdIsHeededFromTheStartAndTheProgressWindowGetsTheTrials)
{
    const std::vector<TrialRecord> trials = trialsOf({.thresholdMs = 100});
    {
        // Closed at the end of its block, so the trials are in the journal before the practice
        // opens it.
        JournalStore store(journal);
        for (const TrialRecord& trial : trials)
            store.addTrial(trial);
    }
    open();
    // Twice 100 ms is 200 ms, which the list does not offer. It lies between the last two entries,
    // 250 ms and 100 ms, and the longer is suggested.
    EXPECT_EQ(elements.nextSpanShown, Span::ofMilliseconds(250)) << "no score yet: start at twice the objects threshold";
    practice->ProgressButtonClick();
    EXPECT_EQ(elements.progressTrialsShown, trials.size());
}

TEST_F(PracticeCycle, TroubleWithTheJournalIsToldAtStart)
{
    // A plain file under the folder's name makes creating the folder fail. The practice must still
    // open, with a notice and without a suggestion.
    writeFile(folder.path() + "/data", std::string("a file where the journal's folder should be"));
    open();
    EXPECT_EQ(elements.noticeShown,
              "Scores are not being saved: the folder " + folder.path() + "/data cannot be made.");
    EXPECT_EQ(elements.nextSpanShown, std::nullopt);
}

TEST_F(PracticeCycle, WithTheJournalOpenedAheadWhereYouStandIsToldOnceItHasOpened)
{
    // `next` and `notice` are what the window must show after the opening has been reported.
    // Before that, both cases must look alike: no suggestion and no notice.
    const struct {
        const char* name;
        bool scoresKept; // else a file stands where the journal's folder should be
        std::optional<Span> next;
        std::string notice;
    } cases[] = {
        {"two good scores at 1/4 second", true, Span::ofMilliseconds(100), ""},
        {"a file in the way", false, std::nullopt,
         "Scores are not being saved: the folder " + folder.path() + "/data cannot be made."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepareDataFolder(folder.path() + "/data", journal, c.scoresKept);
        // The elements keep what the round before showed. Without these resets the first round's
        // 100 ms would be read as a suggestion made before the journal opened.
        elements.nextSpanShown.reset();
        elements.noticeShown.clear();
        std::promise<void> opened;
        openAhead(opened);
        EXPECT_EQ(elements.nextSpanShown, std::nullopt) << "FormCreate does not wait for the journal";
        EXPECT_EQ(elements.noticeShown, "");
        // The limit turns an opening that never signals into a failed test instead of one that
        // hangs.
        ASSERT_EQ(opened.get_future().wait_for(60s), std::future_status::ready) << "told when it has opened";
        // Readiness alone changes nothing on screen. The suggestion and the notice reach the
        // elements through this call, made on the test's own thread.
        practice->journalOpened();
        EXPECT_EQ(elements.nextSpanShown, c.next);
        EXPECT_EQ(elements.noticeShown, c.notice);
        // The practice goes before `opened`, which its callback refers to and which ends with this
        // round.
        practice.reset();
    }
}

TEST_F(PracticeCycle, AKeyPressedWhileTheJournalOpensAheadChoosesItsSuggestion)
{
    prepareDataFolder(folder.path() + "/data", journal, true);
    std::promise<void> opened;
    openAhead(opened);
    practice->NewPicButtonClick();
    // Nothing has waited for the opening yet, so the journal may or may not be ready here. The key
    // must give the same result either way, which means waiting for the journal if it is still
    // opening.
    practice->keyPressed(TrainingKey::Longer);
    EXPECT_EQ(practice->training().view().chosenSpan, Span::ofMilliseconds(100))
        << "the suggestion is waited for, not passed over";
    EXPECT_EQ(elements.nextSpanShown, Span::ofMilliseconds(100));
    // Keeps `opened` alive until it has been signalled, and lets journalOpened() come after the
    // opening as it does in the program.
    opened.get_future().wait();
    practice->journalOpened();
    EXPECT_EQ(elements.nextSpanShown, Span::ofMilliseconds(100)) << "still the same";
}

TEST_F(PracticeCycle, TheCountdownExpiresAsEarlyAsItsCardTakesToReachTheScreen)
{
    open();
    EXPECT_EQ(elements.lead, ExpiryEstimate::kFirst);
    practice->NewPicButtonClick();
    chooseSpan(9);
    // Makes the card take 2 ms to paint. It is the first time learned, and the median of one value
    // is that value, so it replaces the starting estimate entirely.
    elements.paintTakes = 2ms;
    flashToCard();
    EXPECT_EQ(elements.lead, 2ms);
}

TEST_F(PracticeCycle, APicturePreparedAheadIsTakenInsteadOfDecodedAtTheDraw)
{
    open();
    // Found before preparing, because a prepared picture is used only if the draw arrives at the
    // same path.
    const std::string next = nextDraw();
    practice->prepareNextPicture(next);
    ASSERT_TRUE(practice->waitForNextPicture());
    EXPECT_EQ(loads.count(next), 1);
    // Together with the total of 1 above, no decode on the window's thread means that the single
    // decode was the worker's.
    EXPECT_EQ(loads.count(next, true), 0) << "decoded by the worker";

    practice->NewPicButtonClick();
    EXPECT_EQ(practice->training().library().PictureFile, next);
    EXPECT_EQ(loads.count(next), 1) << "taken, not decoded again";
    const auto& picture = practice->training().view().layer(Element::MainImage).picture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 480) << "fitted to the box it is shown in";
    EXPECT_EQ(picture->height, 360);
    EXPECT_FALSE(practice->waitForNextPicture()) << "nothing is left to take";

    // Nothing was prepared for this draw, so the window's thread has to decode the picture itself.
    practice->NewPicButtonClick();
    EXPECT_EQ(loads.count(practice->training().library().PictureFile, true), 1) << "not prepared: decoded at the draw";
}

struct PreparedCase {
    const char* name;
    // Makes the next picture's file what the case needs; returns the path to prepare.
    std::function<std::string(const std::string& next, const std::string& folder)> arrange;
};

// Whatever was prepared, the draw ends as it would have without: the same elements changed in
// the same order, the same message, the same picture.
TEST_F(PracticeCycle, AStaleOrFailingPreparedPictureChangesNothingOfTheDraw)
{
    // Returns a function that holds the content by value, as this parameter is gone by the time a
    // case calls it.
    const auto breakWith = [](std::string content) {
        return [content](const std::string& next, const std::string&) {
            // The entry is removed rather than overwritten. Where it is a symbolic link to 1.jpg,
            // as the end of each round leaves it, writing through it would spoil the picture
            // behind the link.
            std::filesystem::remove(next);
            writeFile(next, content);
            return next;
        };
    };
    const PreparedCase cases[] = {
        {"another picture prepared", [](const std::string&, const std::string& folder) {
             return folder + "/Categories/01-Random/7.jpg";
         }},
        {"missing", [](const std::string& next, const std::string&) {
             std::filesystem::remove(next);
             return next;
         }},
        {"no JPEG", breakWith("not a picture")},
        {"refused by the decoder", breakWith("\xFF\xD8\x12\x34\x56")},
    };
    for (const PreparedCase& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // The path is found from a freshly opened practice. Each draw below opens again and so
        // begins at the same point, which lets two separate draws be compared.
        const std::string prepared = c.arrange(nextDraw(), folder.path());
        struct Outcome {
            Log log;
            std::string message;
            std::string file;
            std::vector<std::uint32_t> pixels;
        };
        // Runs one draw from a fresh start, with or without preparing first, and gathers what can
        // be seen of it. The log also holds what opening wrote, which is the same for both.
        const auto draw = [&](bool prepare) {
            open();
            if (prepare) {
                practice->prepareNextPicture(prepared);
                // True for the files that cannot be decoded as well: it tells that the worker is
                // done with the request, not that there is a picture.
                EXPECT_TRUE(practice->waitForNextPicture());
            }
            Outcome outcome;
            try {
                practice->NewPicButtonClick();
            } catch (const GlanceError& error) {
                // A draw that fails is an outcome too. The message stays empty on success, and the
                // log and the drawn file are read either way, so a failure that came at a
                // different point would show.
                outcome.message = error.message();
            }
            outcome.log = elements.take();
            outcome.file = practice->training().library().PictureFile;
            if (const auto& picture = practice->training().view().layer(Element::MainImage).picture)
                outcome.pixels = picture->pixels;
            return outcome;
        };
        const Outcome plain = draw(false), ahead = draw(true);
        EXPECT_EQ(ahead.log, plain.log);
        EXPECT_EQ(ahead.message, plain.message);
        EXPECT_EQ(ahead.file, plain.file);
        EXPECT_EQ(ahead.pixels, plain.pixels);
        // Puts a readable picture back under the drawn name for the next round. Removing a file
        // that is already missing is no error here, and the link's relative target is looked up in
        // the link's own folder.
        std::filesystem::remove(plain.file);
        std::filesystem::create_symlink("1.jpg", plain.file);
    }
}

TEST_F(PracticeCycle, NothingIsDecodedWhileAFlashIsOnScreen)
{
    open();
    practice->NewPicButtonClick();
    chooseSpan(9);
    // The count after the draw is the base: the picture is already decoded, so the flash has
    // nothing left to load.
    const int decoded = loads.count();
    practice->FlashPicButtonClick();
    practice->prepareNextPicture(nextDraw());
    // The wait does not block while decoding is held back. It returns false, and the request stays
    // and is carried out once the card is up.
    EXPECT_FALSE(practice->waitForNextPicture()) << "held back until the card is up";
    EXPECT_EQ(loads.count(), decoded);
    expire(100ms);
    // Only the window's decodes are compared, since the worker may already be busy with the
    // prepared picture by now.
    EXPECT_EQ(loads.count("", true), decoded) << "neither the flash nor its card decodes";
    EXPECT_TRUE(practice->waitForNextPicture());

    // Asked for while the worker sleeps, as above, a worker that ignored the hold would seldom
    // wake before the test looked. Here it is awake: a decode asked for while the card was up is
    // under way when the next flash begins, and the one asked for during that flash waits for
    // its card.
    const std::string underWay = folder.path() + "/Categories/01-Random/7.jpg";
    const std::string during = folder.path() + "/Categories/01-Random/8.jpg";
    // Gated before it is asked for, so the worker is sure to stop inside this decode.
    loads.gates.gate(underWay);
    practice->prepareNextPicture(underWay);
    ASSERT_TRUE(loads.gates.waitUntilBegun(underWay));
    practice->FlashPicButtonClick();
    practice->prepareNextPicture(during);
    // Let go during the flash: the worker finishes this decode and looks for the next request
    // while the hold is on.
    loads.gates.release(underWay);
    EXPECT_FALSE(practice->waitForNextPicture()) << "decoded during the flash";
    EXPECT_EQ(loads.count(during), 0);
    expire(100ms);
    EXPECT_TRUE(practice->waitForNextPicture());
    EXPECT_EQ(loads.count(during), 1);
}

TEST_F(PracticeCycle, FullScreenDecodesTheLayersForItsBoxAndWaitsForAFlashToEnd)
{
    // Reads the sizes of the three layers afresh on each call, so the same check serves before and
    // after the box changes.
    const auto sizes = [this] {
        std::vector<std::pair<int, int>> sizes;
        for (Element layer : {Element::MainImage, Element::NowDescribeImage, Element::BlankImage}) {
            const auto& picture = practice->training().view().layer(layer).picture;
            sizes.emplace_back(picture->width, picture->height);
        }
        return sizes;
    };
    using Sizes = std::vector<std::pair<int, int>>;
    open();
    practice->NewPicButtonClick();
    chooseSpan(9);
    // Prepared for the window's box. Entering full screen makes that size wrong, so the picture
    // has to be decoded again or the next draw could not use it.
    practice->prepareNextPicture(nextDraw());
    elements.take();
    practice->keyPressed(TrainingKey::FullScreen);
    Log log = elements.take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "full screen");
    for (const char* layer : {"MainImage", "NowDescribeImage", "BlankImage"})
        EXPECT_TRUE(contains(log, std::string("picture ") + layer)) << layer;
    // Three equal pairs, one for each layer: the count comes first, then the value.
    EXPECT_EQ(sizes(), Sizes(3, {1024, 768}));
    ASSERT_TRUE(practice->waitForNextPicture()) << "prepared again for the new box";
    const std::string next = nextDraw();
    practice->NewPicButtonClick();
    EXPECT_EQ(loads.count(next, true), 0) << "taken at the draw";
    EXPECT_EQ(practice->training().view().layer(Element::MainImage).picture->width, 1024);

    practice->FlashPicButtonClick();
    elements.take();
    practice->keyPressed(TrainingKey::FullScreen);
    EXPECT_TRUE(elements.take().empty()) << "not during the flash";
    EXPECT_TRUE(elements.fullScreen);
    expire(100ms);
    log = elements.take();
    const auto card = std::find(log.begin(), log.end(), "repaint NowDescribeImage");
    const auto window = std::find(log.begin(), log.end(), "window");
    // A missing card would be end(), which is not before the window, so this check catches that as
    // well. A missing window would pass here, and the next check is there for it.
    EXPECT_TRUE(card < window) << "after the card, at the flash's end";
    ASSERT_NE(window, log.end());
    EXPECT_EQ(sizes(), Sizes(3, {480, 360}));

    practice->setFullScreen(false);
    EXPECT_TRUE(elements.take().empty()) << "nothing to change";
}

TEST_F(PracticeCycle, ProgressSessionsAndTheRecallPadLeaveFullScreenBeforeTheirWindowOpens)
{
    struct Case {
        TrainingKey key;
        const char* opens;
    };
    // Each opens beside the main window, where full screen would hide it.
    for (const Case& c : {Case{TrainingKey::Progress, "progress"}, Case{TrainingKey::Session, "session window 01-Random"},
                          Case{TrainingKey::Describe, "recall recalling focused"}}) {
        SCOPED_TRACE(c.opens);
        open();
        practice->NewPicButtonClick();
        chooseSpan(9);
        flashToCard();
        practice->keyPressed(TrainingKey::FullScreen);
        ASSERT_TRUE(elements.fullScreen);
        // Drops the entries of entering full screen, so that the "window" found below is the one
        // written on leaving it.
        elements.take();
        practice->keyPressed(c.key);
        const Log log = elements.take();
        const auto window = std::find(log.begin(), log.end(), "window");
        const auto opened = std::find(log.begin(), log.end(), c.opens);
        ASSERT_NE(opened, log.end());
        // The opening entry is known to be present, so a missing "window", being end(), fails this
        // comparison too.
        EXPECT_TRUE(window < opened) << "full screen is left first";
        EXPECT_FALSE(elements.fullScreen);
    }
}

TEST_F(PracticeCycle, ClosingTheWindowStopsTheMakingKeepsTheRecallAndLeavesFullScreen)
{
    open();
    practice->NewPicButtonClick();
    practice->keyPressed(TrainingKey::FullScreen);
    elements.take();
    practice->FormClose();
    const Log log = elements.take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "stop making") << "before anything else goes";
    const auto written = std::find(log.begin(), log.end(), "finish writing");
    EXPECT_NE(written, log.end()) << "the sketches being written are waited for";
    // The search starts at the writing entry, so leaving full screen counts only if it comes after
    // the sketches have been waited for.
    EXPECT_NE(std::find(written, log.end(), "window"), log.end()) << "full screen is left";
    EXPECT_FALSE(elements.fullScreen);
}

// Times in the order they are learned, and the estimate expected after the last of them.
struct EstimateCase {
    const char* name;
    std::vector<std::chrono::microseconds> took;
    std::chrono::microseconds estimate;
};

TEST(PictureAhead, AStaleDecodeEndingLateIsNeverTakenForTheNewerRequest)
{
    GatedLoads loads;
    PictureAhead ahead(loads.loader());
    const DecodeBox box{480, 360};
    // Both paths are gated, so the test can stand at two exact points: the worker inside the stale
    // decode, then inside the newer one.
    loads.gate("first");
    loads.gate("second");
    ahead.prepare("first", box);
    ASSERT_TRUE(loads.waitUntilBegun("first"));
    // Asked for while the first decode is still held. That decode cannot be recalled, so its
    // result has to be discarded when it ends.
    ahead.prepare("second", box);
    loads.release("first");
    ASSERT_TRUE(loads.waitUntilBegun("second")) << "the newer request follows the stale one";
    // The worker is in the second decode: what the first made is no picture of the second.
    const std::optional<Picture> early = ahead.take("second", box);
    EXPECT_FALSE(early.has_value()) << "the first picture was taken for the second";
    loads.release("second");

    // Asked for again, so that the rest does not depend on what the early, empty-handed take did
    // to the request.
    ahead.prepare("second", box);
    ASSERT_TRUE(ahead.waitUntilReady());
    const std::optional<Picture> taken = ahead.take("second", box);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->pixels, std::vector<std::uint32_t>{GatedLoads::pixelOf("second")});
}

TEST(PictureAhead, NothingBeginsWhileHeldAndTheHeldPictureFollowsOnceLetGo)
{
    std::atomic<bool> held = false;
    std::atomic<int> beganWhileHeld = 0;
    GatedLoads loads;
    PictureAhead ahead([&, load = loads.loader()](const std::string& path, DecodeBox box) {
        // Runs on the worker's thread at the start of each decode, adding 1 if the hold is on and
        // 0 if not. The test sets `held` from its own thread, hence the atomics.
        beganWhileHeld += held;
        return load(path, box);
    });
    const DecodeBox box{480, 360};
    // The worker free while held, and free the moment a decode under way ends.
    held = true;
    ahead.hold(true);
    ahead.prepare("asked while held", box);
    EXPECT_FALSE(ahead.waitUntilReady());
    // Cleared before the hold is lifted. In the other order the worker could begin in between, and
    // a permitted decode would be counted as a forbidden one.
    held = false;
    ahead.hold(false);
    ASSERT_TRUE(ahead.waitUntilReady());

    loads.gate("under way");
    ahead.prepare("under way", box);
    // Makes sure that this decode has passed the counter before `held` is set, so it is not
    // counted although it is still running during the hold.
    ASSERT_TRUE(loads.waitUntilBegun("under way"));
    held = true;
    ahead.hold(true);
    ahead.prepare("next", box);
    loads.release("under way");
    EXPECT_FALSE(ahead.waitUntilReady()) << "the worker went on to the next picture while held";
    held = false;
    ahead.hold(false);
    ASSERT_TRUE(ahead.waitUntilReady());
    const std::optional<Picture> next = ahead.take("next", box);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->pixels, std::vector<std::uint32_t>{GatedLoads::pixelOf("next")});
    EXPECT_EQ(beganWhileHeld, 0) << "a decode began while the worker was held";
}

// With an even number the later of the two middle values is taken: 300 and 700 give 700. Values
// are capped before the median, so 300, 50'000 and 60'000 become 300, 8000 and 8000, which gives
// 8000.
TEST(ExpiryEstimate, IsTheMedianOfTheLastFiveCappedAtEightMilliseconds)
{
    // In the last case the three stalls have dropped out, leaving 100 to 500 with 300 in the
    // middle. Had all eight values counted, the result would be 500.
    const EstimateCase cases[] = {
        {"one", {700us}, 700us},
        {"two: the later of the middle", {700us, 300us}, 700us},
        {"three", {900us, 100us, 400us}, 400us},
        {"a stall counts as 8 ms", {300us, 50'000us, 60'000us}, 8000us},
        {"only the last five", {9000us, 9000us, 9000us, 100us, 200us, 300us, 400us, 500us}, 300us},
    };
    for (const EstimateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new estimate for each case, as the values learned in one would otherwise still be
        // among the last five of the next.
        ExpiryEstimate estimate;
        for (auto took : c.took)
            estimate.learn(took);
        EXPECT_EQ(estimate.current(), c.estimate);
    }
}

} // namespace
