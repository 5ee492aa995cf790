// The practice journal as the training cycle meets it: which picture is being judged, how it
// was flashed, its score, the span to try next, and what the user must be told about the journal.
#pragma once

#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "journal/journalrecord.h"
#include "journal/journalstore.h"
#include "journal/spansuggestion.h"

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

class PracticeJournal {
public:
    using Now = std::function<std::time_t()>;

    // The journal is opened by open() or openAhead(), or else when it is first needed.
    explicit PracticeJournal(std::string path, Now now = [] { return std::time(nullptr); });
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
    // is committed to disk when this returns, or notice() tells why it could not be. Does
    // nothing while scoring is closed or for a score outside 1 to 4.
    void score(int score);

    // What the user wrote down of the judged picture: the record a first score stores holds it.
    void recalled(const std::string& description);
    // The judged picture's record once a score stored it (0 before), and the record's time.
    std::int64_t recordId() const { return recordId_; }
    const std::string& recordTime() const { return recordTime_; }
    // Changes what a stored record holds of what was recalled (see JournalStore): true once it is
    // committed, false when notice() tells why it could not be.
    bool describeRecord(std::int64_t record, const std::string& description);
    bool sketchRecord(std::int64_t record, const std::string& sketch);

    bool scoringOpen() const { return scoringOpen_; }
    std::optional<int> currentScore() const { return currentScore_; }
    // The picture being judged as its record holds it, but for its time and score.
    const JournalRecord& picture() const { return picture_; }
    // The span to try next, once there is a score.
    std::optional<Span> suggestedSpan() const { return suggestion_; }
    // One plain sentence about the journal for the user: that scores are not being saved and
    // why (told once a run, and cleared when a score is saved again), or that a damaged journal
    // was moved aside; empty when there is nothing to say.
    const std::string& notice() const { return notice_; }

    // Every record, oldest first, read through the journal this run writes, or read only where
    // that cannot be opened (a folder Glancework may not write in); the problem says why none or
    // only the newest are there: the journal cannot be read, or a damaged one was moved aside.
    JournalReading readAll();
    const std::string& path() const { return path_; }

private:
    JournalStore* store();
    // Runs a change of the stored journal; a failure goes to the notice.
    template <typename Change>
    bool change(Change&& change);
    void notSaved(const std::string& reason);

    std::string path_;
    Now now_;
    std::unique_ptr<JournalStore> store_;
    std::future<std::unique_ptr<JournalStore>> opening_; // started by openAhead()
    std::thread opener_;

    // What the picture's record will hold, but for its time and score.
    JournalRecord picture_;
    std::string session_;
    std::string plan_;
    bool scoringOpen_ = false;
    std::optional<int> currentScore_;
    std::int64_t recordId_ = 0; // the judged picture's record, once it is stored
    std::string recordTime_;

    std::vector<ScoredSpan> history_; // the latest scores, the last one first to go
    bool historyLoaded_ = false;
    std::optional<Span> suggestion_;
    std::string notice_;
    bool toldNotSaved_ = false;
    std::string openFailure_; // why the journal could not be opened for writing
};

} // namespace glancework
