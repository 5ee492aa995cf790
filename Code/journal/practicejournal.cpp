/*
 * Carries one picture at a time through drawing, flashing, judging and scoring, and keeps the
 * outcome in the stored journal. pictureDrawn(), flashed() and presented() fill a pending record,
 * judged() opens scoring, and score() stores the record or changes its score. Access for writing
 * goes through store(), which opens the journal on first need or takes up an opening begun by
 * openAhead(). When it cannot be opened, scores still shape the suggested span in memory, and a
 * notice tells the user why nothing is saved.
 */
#include "journal/practicejournal.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "base/glanceerror.h"
#include "base/paths.h"
#include "base/process.h"
#include "base/threadpriority.h"
#include "base/userdatafolder.h"
#include "journal/journaltime.h"

namespace glancework {
namespace {

// The suggestion looks at the last two scores.
constexpr std::size_t kHistory = 2;

std::string fileName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The library's folder name: the folder the picture is in, without the extra "/" that the
// default library's folder ends in.
std::string folderName(const std::string& picturePath)
{
    // For "/home/u/Pictures//a.jpg" this leaves "/home/u/Pictures//", the loop strips both
    // slashes, and the last part, "Pictures", is the library. Without the stripping the name would
    // come out empty.
    std::string folder = picturePath.substr(0, picturePath.size() - fileName(picturePath).size());
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return fileName(folder);
}

} // namespace

std::string sketchesFolderBeside(const std::string& journalPath)
{
    if (journalPath.empty())
        return {};
    const auto slash = journalPath.rfind('/');
    return (slash == std::string::npos ? std::string(".") : journalPath.substr(0, slash)) + "/sketches";
}

PracticeJournal::PracticeJournal(std::string path, Now now, ObjectsThreshold objectsThreshold)
    : path_(std::move(path)), now_(std::move(now)), readObjectsThreshold_(std::move(objectsThreshold))
{
}

PracticeJournal::~PracticeJournal()
{
    // Destroying a thread that is still joinable would end the program. The join also waits for
    // the `opened` callback, so whatever that uses must live until then.
    if (opener_.joinable())
        opener_.join();
}

std::string PracticeJournal::defaultPath()
{
    const std::string folder = userDataFolder();
    return folder.empty() ? std::string() : folder + "/journal.sqlite3";
}

void PracticeJournal::open()
{
    // store() may have worked out the suggestion itself while taking up an opening made ahead, and
    // that one is kept.
    if (store() != nullptr && !suggestion_)
        suggestion_ = suggestSpan(history_, objectsThreshold());
}

void PracticeJournal::openAhead(std::function<void()> opened)
{
    // Nothing to start: the callback then runs at once on the caller's thread, not on one of its
    // own.
    if (store_ || opening_.valid() || path_.empty()) {
        opened();
        return;
    }
    // The path and the clock are copied in, so the thread reads no member of this object while its
    // owner goes on using it.
    std::packaged_task<std::unique_ptr<JournalStore>()> opening([path = path_, now = now_] {
        // No one waits for it yet: the rest of the program comes first.
        lowerThisThreadsPriority();
        return std::make_unique<JournalStore>(path, JournalStore::Access::ReadWrite, now);
    });
    // Taken before the task is moved into the thread, after which it could no longer be asked for.
    std::future<std::unique_ptr<JournalStore>> result = opening.get_future();
    try {
        // Told once the outcome, a failure too, can be taken up without waiting: a thread of low
        // priority must not keep the one that takes it up waiting.
        opener_ = std::thread([opening = std::move(opening), opened]() mutable {
            opening();
            opened();
        });
        // Set only once the thread has started. Otherwise store() would find a valid future whose
        // task was destroyed unrun, instead of opening the journal itself.
        opening_ = std::move(result);
    } catch (const std::system_error&) {
        opened(); // no thread to be had: open() opens it
    }
}

void PracticeJournal::pictureDrawn(const std::string& picturePath)
{
    // The whole pending record starts afresh. The session and plan outlast a picture, so they are
    // kept in members of their own and copied in again below.
    picture_ = JournalRecord{};
    sketchSteps_.clear();
    sketchPhoto_ = 0;
    picture_.library = folderName(picturePath);
    picture_.picture = fileName(picturePath);
    picture_.session = session_;
    picture_.plan = plan_;
    closeScoring();
}

void PracticeJournal::setSession(const std::string& session, const std::string& plan)
{
    session_ = session;
    plan_ = plan;
    picture_.session = session;
    picture_.plan = plan;
}

void PracticeJournal::flashed(Span span, std::optional<double> shownMs)
{
    // Flashes add up over the picture, while the span and the times describe the last flash alone.
    // Frame figures of an earlier flash are dropped, so presented() has to come after this call.
    ++picture_.flashes;
    picture_.spanMs = span.milliseconds();
    picture_.shownMs = shownMs;
    picture_.shownClock = ShownClock::Program;
    picture_.frames.reset();
    picture_.frameMs.reset();
    closeScoring();
}

void PracticeJournal::presented(double shownMs, int frames, double frameMs)
{
    picture_.shownMs = shownMs;
    picture_.shownClock = ShownClock::Compositor;
    picture_.frames = frames;
    picture_.frameMs = frameMs;
}

void PracticeJournal::judged()
{
    scoringOpen_ = true;
    currentScore_.reset();
    // With no record number, the next score adds a new record instead of changing the previous
    // one.
    recordId_ = 0;
    store(); // opened now, so that trouble with it is told before the user scores
}

void PracticeJournal::closeScoring()
{
    scoringOpen_ = false;
    currentScore_.reset();
    recordId_ = 0;
}

bool PracticeJournal::score(int score)
{
    if (!scoringOpen_ || score < 1 || score > 4)
        return false;
    // Called before the history is touched, because opening the journal can fill history_ with
    // stored scores that the suggestion below takes into account.
    JournalStore* journal = store();
    // A second score for the same picture corrects the last entry. Scoring 2 and then 3 leaves one
    // entry with 3, so one picture never counts twice in the suggestion.
    if (currentScore_ && !history_.empty())
        history_.back().score = score;
    else
        history_.push_back({picture_.spanMs, score});
    if (history_.size() > kHistory)
        history_.erase(history_.begin());
    currentScore_ = score;
    // Worked out before the check for a journal, so the training goes on adapting when nothing can
    // be saved.
    suggestion_ = suggestSpan(history_, objectsThreshold());
    if (journal == nullptr)
        return false;
    try {
        // If adding fails, recordId_ stays 0, and scoring the picture again tries to add the
        // record once more.
        if (recordId_ != 0) {
            journal->replaceScore(recordId_, score);
        } else {
            // A copy, so that picture_ stays free of a time and a score.
            JournalRecord record = picture_;
            record.time = localTimestamp(now_());
            record.score = score;
            recordId_ = journal->add(record, sketchSteps_, sketchPhoto_);
            recordTime_ = record.time;
        }
        // Only the text is cleared. toldNotSaved_ stays set, so a later failure in this run gives
        // no second notice.
        if (toldNotSaved_)
            notice_.clear();
        return true;
    } catch (const GlanceError& error) {
        notSaved(error.message());
        return false;
    }
}

template <typename Change>
bool PracticeJournal::change(Change&& change)
{
    // The callers below hand results out through captured variables. On failure those keep their
    // starting value, so 0, an empty string or false is what the caller gets.
    JournalStore* journal = store();
    if (journal == nullptr)
        return false;
    try {
        change(*journal);
        return true;
    } catch (const GlanceError& error) {
        notSaved(error.message());
        return false;
    }
}

void PracticeJournal::recalled(const std::string& description, const std::string& sketchSteps, std::int64_t sketchPhoto)
{
    // Only held here until a first score adds the record. Replacing a score passes none of it on,
    // so later changes need describeRecord() or keepSketchSteps().
    picture_.description = description;
    sketchSteps_ = sketchSteps;
    sketchPhoto_ = sketchPhoto;
}

bool PracticeJournal::describeRecord(std::int64_t record, const std::string& description)
{
    return change([&](JournalStore& journal) { journal.setDescription(record, description); });
}

bool PracticeJournal::sketchRecord(std::int64_t record, const std::string& sketch, bool written)
{
    return change([&](JournalStore& journal) { journal.setSketch(record, sketch, written); });
}

bool PracticeJournal::keepSketchSteps(std::int64_t record, const std::string& steps, std::int64_t photo)
{
    return change([&](JournalStore& journal) { journal.keepSketchSteps(record, steps, photo); });
}

std::int64_t PracticeJournal::keepSketchPhoto(const std::string& pixels)
{
    std::int64_t number = 0;
    change([&](JournalStore& journal) { number = journal.keepSketchPhoto(pixels); });
    return number;
}

std::string PracticeJournal::sketchPhoto(std::int64_t number)
{
    std::string pixels;
    change([&](JournalStore& journal) { pixels = journal.sketchPhoto(number); });
    return pixels;
}

bool PracticeJournal::forgetSketchPhoto(std::int64_t number)
{
    bool gone = false;
    change([&](JournalStore& journal) { gone = journal.forgetSketchPhoto(number); });
    return gone;
}

std::vector<JournalStore::SketchToWrite> PracticeJournal::sketchesLeft()
{
    // This process's own id counts as ended, since at the start it can only stem from an earlier
    // program. Called later, this would also take the run's own unused photos for leftovers and
    // forget them.
    const auto ended = [](long process) { return process == processId() || !processRunning(process); };
    std::vector<JournalStore::SketchToWrite> left;
    change([&](JournalStore& journal) {
        for (const auto& [photo, process] : journal.unusedSketchPhotos()) {
            if (ended(process))
                journal.forgetSketchPhoto(photo);
        }
        left = journal.sketchesToWrite();
    });
    // Sketches of programs still running are left out of the answer only; the journal keeps them.
    std::erase_if(left, [&](const JournalStore::SketchToWrite& sketch) { return !ended(sketch.process); });
    return left;
}

bool PracticeJournal::keepTrial(TrialRecord trial)
{
    trial.time = localTimestamp(now_());
    return change([&](JournalStore& journal) {
        journal.addTrial(trial);
        // Reached only when addTrial() did not throw. The two flags put off the work: the next
        // suggestedSpan() reads the threshold again, once, however many trials were kept in
        // between.
        thresholdRead_ = false;
        trialKept_ = true;
    });
}

std::optional<Span> PracticeJournal::suggestedSpan() const
{
    if (trialKept_) {
        trialKept_ = false;
        suggestion_ = suggestSpan(history_, objectsThreshold());
    }
    return suggestion_;
}

std::optional<double> PracticeJournal::objectsThreshold() const
{
    // Before the journal is open, the value at hand is returned without being marked as read, so
    // the first call after the opening still reads it.
    if (thresholdRead_ || !store_ || !readObjectsThreshold_)
        return objectsThreshold_;
    // Set before reading, so a failed read is not repeated on each call, but only after another
    // trial is kept.
    thresholdRead_ = true;
    try {
        objectsThreshold_ = readObjectsThreshold_(*store_);
    } catch (const GlanceError&) {
        // The threshold only bounds the suggestion; without it the scores alone suggest.
        objectsThreshold_.reset();
    }
    return objectsThreshold_;
}

template <typename Records, typename Read>
std::pair<Records, std::string> PracticeJournal::readEvery(const std::string& what, Read read)
{
    const auto cannotShow = [&](const std::string& reason) {
        return std::pair<Records, std::string>({}, "Your " + what + " cannot be shown: " + reason + ".");
    };
    if (path_.empty())
        return cannotShow("there is no home folder to keep them in");
    // The journal open for writing is preferred. Failing that, the code below opens the file a
    // second time, read only, for this one reading.
    if (JournalStore* journal = store()) {
        std::pair<Records, std::string> reading;
        try {
            reading.first = read(*journal);
        } catch (const GlanceError& error) {
            return cannotShow(error.message());
        }
        // The records in hand are then those of the new journal alone, so they are returned
        // together with a sentence about the rest.
        if (!journal->movedAside().empty()) {
            reading.second = "Your earlier " + what + " are not shown: the journal was damaged, so it was moved aside as " +
                             fileName(journal->movedAside()) + " and a new one was started.";
        }
        return reading;
    }
    // Nothing was ever kept there, and nothing can be.
    if (!pathExists(path_))
        return cannotShow(openFailure_);
    try {
        const JournalStore journal(path_, JournalStore::Access::ReadOnly);
        // An empty file, made but never written: nothing yet.
        return {journal.schemaVersion() > 0 ? read(journal) : Records(), {}};
    } catch (const GlanceError& error) {
        return cannotShow(error.message());
    }
}

JournalReading PracticeJournal::readAll()
{
    // The function takes a const journal, so that it fits both the store open for writing and the
    // read-only one.
    auto [records, problem] =
        readEvery<std::vector<JournalRecord>>("scores", [](const JournalStore& journal) { return journal.records(); });
    return {std::move(records), std::move(problem)};
}

TrialReading PracticeJournal::readTrials()
{
    auto [trials, problem] =
        readEvery<std::vector<TrialRecord>>("trials", [](const JournalStore& journal) { return journal.trials(); });
    return {std::move(trials), std::move(problem)};
}

JournalStore* PracticeJournal::store()
{
    if (store_)
        return store_.get();
    if (newer_)
        return nullptr;
    if (path_.empty()) {
        notSaved("there is no home folder to keep them in");
        return nullptr;
    }
    // Noted beforehand, because get() leaves the future invalid.
    const bool ahead = opening_.valid();
    try {
        // get() waits for the thread and rethrows what its opening threw, so both ways of opening
        // share the handlers below. After a failure made ahead, the next call opens the journal
        // directly.
        store_ = ahead ? opening_.get() : std::make_unique<JournalStore>(path_, JournalStore::Access::ReadWrite, now_);
    } catch (const NewerJournal& error) {
        // For the whole run: each further try to open it for writing would be one more lock on
        // a journal that is not this program's to write.
        newer_ = true;
        openFailure_ = error.message();
        notSaved(error.message());
        return nullptr;
    } catch (const GlanceError& error) {
        // Unlike a newer journal, this failure is not final: the next call tries again. The reason
        // is stored each time, though the notice is given once.
        openFailure_ = error.message();
        notSaved(error.message());
        return nullptr;
    }
    if (!store_->movedAside().empty()) {
        notice_ = "The journal was damaged, so it was moved aside as " + fileName(store_->movedAside()) +
                  " and a new one was started.";
    }
    if (!historyLoaded_) {
        // Set before reading, so that a failure is not tried again and stored scores cannot be put
        // in twice.
        historyLoaded_ = true;
        try {
            // Scores of this run that came before the journal could be opened follow the stored ones.
            std::vector<ScoredSpan> recent;
            for (const JournalRecord& record : store_->latest(kHistory))
                recent.push_back({record.spanMs, record.score});
            recent.insert(recent.end(), history_.begin(), history_.end());
            // With stored scores 2 and 4 and a 3 from this run, recent holds 2, 4, 3 and the last
            // two, 4 and 3, stay. This relies on latest() giving the older score first.
            history_.assign(recent.end() - static_cast<long>(std::min(recent.size(), kHistory)), recent.end());
        } catch (const GlanceError&) {
            // The history only sharpens the first suggestion; its reading failing costs nothing else.
        }
    }
    // Whoever takes up an opening made ahead finds a suggestion ready. store_ is already set here,
    // so objectsThreshold() can read from it.
    if (ahead && !suggestion_)
        suggestion_ = suggestSpan(history_, objectsThreshold());
    return store_.get();
}

void PracticeJournal::notSaved(const std::string& reason)
{
    if (toldNotSaved_)
        return;
    toldNotSaved_ = true;
    // The reason goes in the middle of a sentence, so it must come without a full stop of its own.
    notice_ = "Scores are not being saved: " + reason + ".";
}

} // namespace glancework
