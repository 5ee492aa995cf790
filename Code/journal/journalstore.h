// Where the practice journal is kept: one SQLite file, written one committed record at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/glanceerror.h"
#include "journal/journalrecord.h"
#include "journal/trialrecord.h"

struct sqlite3;

namespace glancework {

// A journal a newer version of the program wrote: it is read, never written.
struct NewerJournal : GlanceError {
    NewerJournal() : GlanceError("the journal was written by a newer version of Glancework") {}
};

class JournalStore {
public:
    enum class Access { ReadWrite, ReadOnly };
    // The time that names a damaged journal moved aside.
    using Now = std::function<std::time_t()>;

    // The schema this program writes. Older journals are upgraded on opening, one step per version.
    static constexpr int kSchemaVersion = 5;
    // How long the journal waits for another window that holds it (writing a score, or making
    // or upgrading the journal as both start) before it gives up. A commit takes milliseconds,
    // but a loaded machine or a slow disk stretches it to seconds, and a score given up on is
    // lost; only a program that keeps the journal locked far longer makes a window wait this
    // long, on its own thread.
    static constexpr int kBusyTimeoutMs = 10000;

    // Opens the journal, for writing creating it and its folder when missing and upgrading an
    // older schema. A damaged file is moved aside under a dated name that no other file has, its
    // -wal and -shm files with it, and a new journal is started; movedAside() then names where it
    // went. Throws GlanceError with a plain reason ("the disk is full") when the journal cannot
    // be used, and NewerJournal, having written nothing, when a newer program wrote it.
    explicit JournalStore(const std::string& path, Access access = Access::ReadWrite,
                          const Now& now = [] { return std::time(nullptr); });
    ~JournalStore();
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    // A sketch whose PNG file is still to be written: the record it belongs to, the record's
    // time, the process that keeps it (this program's id when it was kept), the sketch's steps
    // (practice/sketch.h's bytes), and the number of the photo they name (0: none).
    struct SketchToWrite {
        std::int64_t record = 0;
        std::string time;
        long process = 0;
        std::string steps;
        std::int64_t photo = 0;
    };

    // Each returns once the change is committed to disk.
    // The record, with the steps of its sketch to write when there is one, in one commit: a score
    // kept never loses the sketch drawn before it, however soon the program ends.
    std::int64_t add(const JournalRecord& record, const std::string& sketchSteps = {}, std::int64_t sketchPhoto = 0);
    void replaceScore(std::int64_t id, int score);
    // What the user recalled of a stored record's picture, written after the score: the
    // description, and the sketch's file name. Empty stores none. With `written`, the steps kept
    // for the sketch's file are forgotten in the same commit: the file holds them.
    void setDescription(std::int64_t id, const std::string& description);
    void setSketch(std::int64_t id, const std::string& sketch, bool written = false);
    // Keeps the steps of a stored record's sketch until its file is written, in place of any kept
    // before, with the number of the kept photo they name (0: none); empty steps forget them.
    void keepSketchSteps(std::int64_t id, const std::string& steps, std::int64_t photo = 0);
    // Every sketch still to be written, oldest record first.
    std::vector<SketchToWrite> sketchesToWrite() const;

    // A photo of a paper sketch (practice/sketch.h's photoBytes), kept when it is given so that a
    // score's commit only names it. Returns its number.
    std::int64_t keepSketchPhoto(const std::string& pixels);
    // The photo of that number; empty when there is none.
    std::string sketchPhoto(std::int64_t id) const;
    // Forgets the photo unless a sketch still to be written names it: true once it is gone.
    bool forgetSketchPhoto(std::int64_t id);
    // The photos no sketch to write names, with the process that kept each.
    std::vector<std::pair<std::int64_t, long>> unusedSketchPhotos() const;

    std::int64_t addTrial(const TrialRecord& trial);

    // Oldest first.
    std::vector<JournalRecord> records() const;
    // The newest `count` records, oldest first.
    std::vector<JournalRecord> latest(std::size_t count) const;

    // The glance test's trials, oldest first: all, those of one run, or those of one kind of
    // question ("colour"). None in a journal older than the trials.
    std::vector<TrialRecord> trials() const;
    std::vector<TrialRecord> trialsOfRun(const std::string& run) const;
    std::vector<TrialRecord> trialsOfQuestion(const std::string& question) const;
    // The newest `count` trials of one kind of question, oldest first.
    std::vector<TrialRecord> latestTrialsOfQuestion(const std::string& question, std::size_t count) const;

    int schemaVersion() const;
    const std::string& movedAside() const { return movedAside_; }

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    void open(Access access);
    // Opens the file SQLite names so (a path or a URI) as the store's connection.
    sqlite3* connect(const std::string& name, int flags);
    void upgrade();
    // column := bytes (NULL when empty) in the record with this id.
    void setBytes(std::int64_t id, const char* column, const std::string& bytes);
    // The records in the order given ("ORDER BY … LIMIT ?"), at most limit (-1: all).
    std::vector<JournalRecord> select(const char* order, std::int64_t limit) const;
    // The trials whose column (a name of ours) holds the value, or all of them for none; only the
    // newest `newest` of them unless it is -1.
    std::vector<TrialRecord> selectTrials(const char* column, const std::string& value, std::int64_t newest = -1) const;

    std::string path_;
    std::string movedAside_;
    std::unique_ptr<sqlite3, Closer> db_;
};

// The name a damaged journal is moved to: journal.sqlite3 at 2026-06-17 14:03:22 local time
// becomes journal.damaged-2026-06-17-140322.sqlite3 in the same folder, and the second one moved
// aside in that second journal.damaged-2026-06-17-140322-2.sqlite3 (number 2).
std::string damagedJournalName(const std::string& path, std::int64_t unixTime, int number = 1);

} // namespace glancework
