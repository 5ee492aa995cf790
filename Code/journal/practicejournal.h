// The practice journal as the training cycle meets it: which picture is being judged, how it
// was flashed, its score, the span to try next, and what the user must be told about the journal.
#pragma once

#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "journal/journalrecord.h"
#include "journal/journalstore.h"
#include "journal/spansuggestion.h"
#include "journal/trialrecord.h"

namespace glancework {

// Where a journal's records find their sketches (JournalRecord::sketch): the folder "sketches"
// beside it; empty without a journal.
std::string sketchesFolderBeside(const std::string& journalPath);
// The records for the progress window, and a sentence for the user when they are not all the
// scores there were.
struct JournalReading {
    std::vector<JournalRecord> records; // oldest first
    std::string problem;                // empty when the records are the whole journal
};

// The glance test's trials as readAll() gives the scores.
struct TrialReading {
    std::vector<TrialRecord> trials; // oldest first
    std::string problem;
};

class PracticeJournal {
public:
    using Now = std::function<std::time_t()>;
    // The glance test's objects threshold in ms as the journal's trials tell it, none before there
    // is one: the suggested span heeds it (suggestSpan). Given by the glance test, a floor above.
    using ObjectsThreshold = std::function<std::optional<double>(const JournalStore&)>;

    // The journal is opened by open() or openAhead(), or else when it is first needed.
    explicit PracticeJournal(std::string path, Now now = [] { return std::time(nullptr); },
                             ObjectsThreshold objectsThreshold = {});
    ~PracticeJournal();

    // journal.sqlite3 in the user's data folder; empty when the user has no home folder.
    static std::string defaultPath();

    // Opens the journal now, and suggests the span to try next from its latest scores, as a score
    // would. Trouble with the journal goes to notice().
    void open();
    // As open(), on a thread of its own of low priority, which calls `opened` when it is done:
    // making a new journal syncs to the disk several times, and an old one is checked whole.
    // Whatever needs the journal meanwhile waits for it, and finds the span suggested then.
    void openAhead(std::function<void()> opened);
    // Whether an opening started ahead has not been taken up yet: open() takes it up.
    bool openingAhead() const { return opening_.valid(); }

    // A new picture was drawn and loaded from this path: nothing of the last one is scored now.
    void pictureDrawn(const std::string& picturePath);
    // A flash of the picture is over: its span, and its time on screen when the program
    // measured it.
    void flashed(Span span, std::optional<double> shownMs);
    // The compositor has told how long the last flash's picture was shown: from its first frame
    // to the card's, in frames of frameMs. This measure replaces the program's.
    void presented(double shownMs, int frames, double frameMs);
    // The scores from now on, the judged picture's included, belong to this practice session of
    // this plan; empty ones end it.
    void setSession(const std::string& session, const std::string& plan);
    // The picture is shown for judging: it can be scored until the next picture or flash.
    void judged();
    void closeScoring();

    // Records the judged picture's score, or replaces the score it was given before; the record
    // is committed to disk when this returns true, or notice() tells why it could not be. Does
    // nothing while scoring is closed or for a score outside 1 to 4.
    bool score(int score);

    // What the user wrote down of the judged picture, and the steps of their sketch (empty: none)
    // with the number of the kept photo they name (0: none): the record a first score stores
    // holds the description, and keeps the steps in the same commit until the sketch's file is
    // written.
    void recalled(const std::string& description, const std::string& sketchSteps = {}, std::int64_t sketchPhoto = 0);
    // The judged picture's record once a score stored it (0 before), and the record's time.
    std::int64_t recordId() const { return recordId_; }
    const std::string& recordTime() const { return recordTime_; }
    // Changes what a stored record holds of what was recalled (see JournalStore): true once it is
    // committed, false when notice() tells why it could not be.
    bool describeRecord(std::int64_t record, const std::string& description);
    // With `written`, the file holds the sketch's latest steps, which are forgotten.
    bool sketchRecord(std::int64_t record, const std::string& sketch, bool written = false);
    bool keepSketchSteps(std::int64_t record, const std::string& steps, std::int64_t photo = 0);
    // A photo of a paper sketch kept as it is given (see JournalStore): its number, or 0 when
    // notice() tells why it could not be kept.
    std::int64_t keepSketchPhoto(const std::string& pixels);
    std::string sketchPhoto(std::int64_t number);
    // Forgets the photo unless a sketch still to be written names it: true once it is gone.
    bool forgetSketchPhoto(std::int64_t number);
    // At the start: the sketches that programs no longer running left to write, this one's id
    // included (an earlier program's), while another window's are its own to write; the photos
    // such programs kept that no sketch names are forgotten. None without a journal to write.
    std::vector<JournalStore::SketchToWrite> sketchesLeft();

    bool scoringOpen() const { return scoringOpen_; }
    std::optional<int> currentScore() const { return currentScore_; }
    // The picture being judged as its record holds it, but for its time and score.
    const JournalRecord& picture() const { return picture_; }
    // The span to try next, once there is a score or an objects threshold.
    std::optional<Span> suggestedSpan() const;
    // One plain sentence about the journal for the user: that scores are not being saved and
    // why (told once a run, and cleared when a score is saved again), or that a damaged journal
    // was moved aside; empty when there is nothing to say.
    const std::string& notice() const { return notice_; }

    // Keeps a trial of the glance test, stamped with the time now: true once it is committed,
    // false when notice() tells why it could not be.
    bool keepTrial(TrialRecord trial);

    // Every record, oldest first, read through the journal this run writes, or read only where
    // that cannot be opened (a folder Glancework may not write in, a journal of a newer version);
    // the problem says why none or only the newest are there: the journal cannot be read, or a
    // damaged one was moved aside.
    JournalReading readAll();
    // The same for the glance test's trials.
    TrialReading readTrials();
    const std::string& path() const { return path_; }

private:
    JournalStore* store();
    // Runs a change of the stored journal; a failure goes to the notice.
    template <typename Change>
    bool change(Change&& change);
    void notSaved(const std::string& reason);
    // The objects threshold, read from the open journal when first needed and again after a trial.
    std::optional<double> objectsThreshold() const;
    // What readAll() and readTrials() share: `what` names the records in the problem's sentence.
    template <typename Records, typename Read>
    std::pair<Records, std::string> readEvery(const std::string& what, Read read);

    std::string path_;
    Now now_;
    std::unique_ptr<JournalStore> store_;
    std::future<std::unique_ptr<JournalStore>> opening_; // started by openAhead()
    std::thread opener_;

    // What the picture's record will hold, but for its time and score, and its sketch's steps.
    JournalRecord picture_;
    std::string sketchSteps_;
    std::int64_t sketchPhoto_ = 0;
    std::string session_;
    std::string plan_;
    bool scoringOpen_ = false;
    std::optional<int> currentScore_;
    std::int64_t recordId_ = 0; // the judged picture's record, once it is stored
    std::string recordTime_;

    std::vector<ScoredSpan> history_; // the latest scores, the last one first to go
    bool historyLoaded_ = false;
    ObjectsThreshold readObjectsThreshold_;
    // Worked out again only when asked for after a trial was kept: a run keeps a trial every few
    // seconds, and reading every objects trial each time would be wasted.
    mutable std::optional<Span> suggestion_;
    mutable std::optional<double> objectsThreshold_;
    mutable bool thresholdRead_ = false;
    mutable bool trialKept_ = false;
    std::string notice_;
    bool toldNotSaved_ = false;
    std::string openFailure_; // why the journal could not be opened for writing
    bool newer_ = false;      // a newer version wrote it: it is only read
};

} // namespace glancework
