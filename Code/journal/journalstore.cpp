#include "journal/journalstore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <sqlite3.h>

#include "base/clock.h"
#include "base/errorreason.h"
#include "base/glanceerror.h"
#include "base/paths.h"
#include "base/process.h"
#include "base/userdatafolder.h"

namespace glancework {
namespace {

// A file SQLite cannot read as a database: moved aside, never repaired or deleted.
struct Damaged : GlanceError {
    Damaged() : GlanceError("the journal is damaged") {}
};

// A file SQLite needs beside the journal cannot be opened.
struct CannotOpen : GlanceError {
    using GlanceError::GlanceError;
};

// Another connection holds a lock that this one needs.
struct Busy : GlanceError {
    Busy() : GlanceError("the journal is in use by another program") {}
};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

[[noreturn]] void fail(sqlite3* db, int code, const std::string& path)
{
    switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw Damaged();
    case SQLITE_FULL:
        throw GlanceError("the disk is full");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw Busy();
    default:
        break;
    }
    std::string reason;
    if (const int error = db ? sqlite3_system_errno(db) : 0; error != 0)
        reason = writingFailure(error, folderOf(path));
    else if ((code & 0xFF) == SQLITE_READONLY || (code & 0xFF) == SQLITE_PERM)
        reason = "Glancework may not write in " + folderOf(path);
    else
        reason = std::string("the journal cannot be used (") + sqlite3_errstr(code) + ")";
    if ((code & 0xFF) == SQLITE_CANTOPEN)
        throw CannotOpen(reason);
    throw GlanceError(reason);
}

// Each step upgrades the schema by one version: step i turns version i into version i + 1.
// A later column is one more step here.
const char* const kUpgrades[] = {
    "CREATE TABLE scores ("
    " id INTEGER PRIMARY KEY,"
    " time TEXT NOT NULL,"
    " library BLOB NOT NULL,"
    " picture BLOB NOT NULL,"
    " span_ms INTEGER,"
    " flashes INTEGER NOT NULL,"
    " shown_ms REAL,"
    " score INTEGER NOT NULL CHECK (score BETWEEN 1 AND 4))",
    // Which clock measured shown_ms, and the display frames where the compositor counted them.
    // Every earlier measure was the program's own.
    "ALTER TABLE scores ADD COLUMN shown_clock TEXT;"
    "ALTER TABLE scores ADD COLUMN frames INTEGER;"
    "ALTER TABLE scores ADD COLUMN frame_ms REAL;"
    "UPDATE scores SET shown_clock = 'program' WHERE shown_ms IS NOT NULL",
    // The practice session and plan a score belongs to, and what the user recalled of the
    // picture: a description and the file name of a sketch. Earlier scores have none.
    "ALTER TABLE scores ADD COLUMN session TEXT;"
    "ALTER TABLE scores ADD COLUMN plan BLOB;"
    "ALTER TABLE scores ADD COLUMN description BLOB;"
    "ALTER TABLE scores ADD COLUMN sketch BLOB",
    // The glance test's trials, one row each. The scene is a composer's version and seed, or a
    // library and a picture; the shown measure, the answer and its time are NULL where there are
    // none.
    "CREATE TABLE trials ("
    " id INTEGER PRIMARY KEY,"
    " time TEXT NOT NULL,"
    " run TEXT NOT NULL,"
    " question TEXT NOT NULL,"
    " composer_version INTEGER,"
    " seed INTEGER,"
    " library BLOB,"
    " picture BLOB,"
    " subject BLOB,"
    " frames INTEGER NOT NULL,"
    " requested_ms REAL NOT NULL,"
    " shown_ms REAL,"
    " shown_frames INTEGER,"
    " refresh_hz REAL NOT NULL,"
    " refresh_read INTEGER NOT NULL,"
    " mask TEXT NOT NULL,"
    " mask_ms INTEGER NOT NULL,"
    " catch_trial INTEGER NOT NULL,"
    " option1 BLOB NOT NULL,"
    " option2 BLOB NOT NULL,"
    " option3 BLOB NOT NULL,"
    " option4 BLOB NOT NULL,"
    " correct INTEGER NOT NULL CHECK (correct BETWEEN 1 AND 4),"
    " answer INTEGER CHECK (answer BETWEEN 1 AND 4),"
    " was_right INTEGER NOT NULL,"
    " response_ms REAL,"
    " threshold_ms REAL NOT NULL,"
    " threshold_low_ms REAL NOT NULL,"
    " threshold_high_ms REAL NOT NULL);"
    "CREATE INDEX trials_by_run ON trials (run);"
    "CREATE INDEX trials_by_question ON trials (question, mask, mask_ms)",
    // The steps of a score's sketch, kept in the commit that stores the score until its PNG file
    // is written and named in the score; the next start writes those a program ended before
    // writing. A photo of a paper sketch is kept on its own when it is given, so that the score's
    // commit only names it. process: the program that keeps them, whose writing is left to it
    // while it runs.
    "CREATE TABLE sketch_photos ("
    " id INTEGER PRIMARY KEY,"
    " process INTEGER NOT NULL,"
    " pixels BLOB NOT NULL);"
    "CREATE TABLE sketches_to_write ("
    " score INTEGER PRIMARY KEY,"
    " process INTEGER NOT NULL,"
    " steps BLOB NOT NULL,"
    " photo INTEGER REFERENCES sketch_photos (id))",
};
static_assert(std::size(kUpgrades) == JournalStore::kSchemaVersion);

void execute(sqlite3* db, const char* sql, const std::string& path)
{
    if (const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); code != SQLITE_OK)
        fail(db, code, path);
}

// Runs work in one IMMEDIATE transaction: committed when it returns, rolled back when it throws.
template <class Work>
void immediately(sqlite3* db, const std::string& path, Work&& work)
{
    execute(db, "BEGIN IMMEDIATE", path);
    try {
        work();
        execute(db, "COMMIT", path);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Statement prepare(sqlite3* db, const char* sql, const std::string& path)
{
    sqlite3_stmt* statement = nullptr;
    if (const int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); code != SQLITE_OK)
        fail(db, code, path);
    return Statement(statement, &sqlite3_finalize);
}

// The path as an SQLite URI's file name: each byte but letters, digits, "/" and "-._~" as %XX.
std::string uriPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::strchr("/-._~", c) != nullptr) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    return encoded;
}

// The first column of the first row, as text.
std::string firstValue(sqlite3* db, const char* sql, const std::string& path)
{
    Statement statement = prepare(db, sql, path);
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_DONE)
        return {};
    if (code != SQLITE_ROW)
        fail(db, code, path);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return text ? text : "";
}

// Switching to write-ahead logging takes the file's exclusive lock without waiting through the
// busy handler, so a second window making the journal at the same moment is told at once that
// it is busy: it tries again for as long as the busy handler would wait.
std::string switchToWriteAheadLog(sqlite3* db, const std::string& path)
{
    constexpr int kRetryMs = 5;
    for (int waited = 0;; waited += kRetryMs) {
        try {
            return firstValue(db, "PRAGMA journal_mode=WAL", path);
        } catch (const Busy&) {
            if (waited >= JournalStore::kBusyTimeoutMs)
                throw;
        }
        sqlite3_sleep(kRetryMs);
    }
}

void bindBytes(sqlite3_stmt* statement, int index, const std::string& bytes)
{
    // Zero-length blobs would bind as NULL with a null pointer; the columns do not take NULL.
    sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

std::string columnBytes(sqlite3_stmt* statement, int column)
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

void step(sqlite3* db, sqlite3_stmt* statement, const std::string& path)
{
    if (const int code = sqlite3_step(statement); code != SQLITE_DONE)
        fail(db, code, path);
}

} // namespace

std::string damagedJournalName(const std::string& path, std::int64_t unixTime, int number)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = path.substr(folder.size());
    std::string extension;
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        extension = name.substr(dot);
        name.resize(dot);
    }
    const std::time_t time = static_cast<std::time_t>(unixTime);
    const std::tm local = localTime(time).calendar;
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string count = number > 1 ? "-" + std::to_string(number) : std::string();
    return folder + name + ".damaged-" + stamp + count + extension;
}

void JournalStore::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

JournalStore::JournalStore(const std::string& path, Access access, const Now& now) : path_(path)
{
    try {
        open(access);
    } catch (const Damaged&) {
        if (sqlite3* db = db_.get()) {
            // Closing would checkpoint the log into the damaged file and delete it: both belong
            // aside as they are.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            int keep = 1;
            sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        }
        db_.reset();
        if (access == Access::ReadOnly)
            throw;
        // Never over another one: a second damaged journal in the same second gets a number.
        const std::time_t time = now();
        std::string aside = damagedJournalName(path_, time);
        for (int n = 2; pathExists(aside) || pathExists(aside + "-wal") || pathExists(aside + "-shm"); ++n)
            aside = damagedJournalName(path_, time, n);
        if (const int error = renamePath(path_, aside); error != 0)
            throw GlanceError("the journal is damaged and cannot be moved aside (" +
                              writingFailure(error, folderOf(path_)) + ")");
        // Its write-ahead log and shared memory belong to it: a new journal must not replay them.
        for (const char* suffix : {"-wal", "-shm"}) {
            if (pathExists(path_ + suffix))
                renamePath(path_ + suffix, aside + suffix);
        }
        movedAside_ = aside;
        open(access);
    }
}

JournalStore::~JournalStore() = default;

void JournalStore::open(Access access)
{
    if (access == Access::ReadWrite) {
        if (const int error = makeFolders(folderOf(path_)); error != 0)
            throw GlanceError(writingFailure(error, folderOf(path_)));
    }
    const int flags = access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    sqlite3* db = connect(path_, flags);
    if (access == Access::ReadOnly) {
        try {
            firstValue(db, "PRAGMA user_version", path_); // reads the header: a damaged file fails here
        } catch (const CannotOpen&) {
            // Reading a journal that keeps a write-ahead log takes its -shm file, which a folder
            // Glancework may not write in cannot hold. With no log there to replay, the file is
            // the whole journal: it is read as it lies, without locks.
            if (pathExists(path_ + "-wal"))
                throw;
            db = connect("file:" + uriPath(path_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
            firstValue(db, "PRAGMA user_version", path_);
        }
        return;
    }
    // A newer program's journal is left as it lies: even switching its log would write to it.
    if (schemaVersion() > kSchemaVersion)
        throw NewerJournal();
    // Write-ahead logging: another window reads while this one writes, and a process killed
    // mid-write leaves a log that the next opening rolls back or completes. FULL syncs the log
    // at every commit, so a committed score survives a power cut too.
    if (switchToWriteAheadLog(db, path_) != "wal")
        throw GlanceError("the journal cannot keep a write-ahead log in " + folderOf(path_));
    execute(db, "PRAGMA synchronous=FULL", path_);
    if (firstValue(db, "PRAGMA quick_check", path_) != "ok")
        throw Damaged();
    upgrade();
}

sqlite3* JournalStore::connect(const std::string& name, int flags)
{
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    db_.reset(db);
    if (code != SQLITE_OK)
        fail(db, code, path_);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

void JournalStore::upgrade()
{
    sqlite3* db = db_.get();
    if (schemaVersion() == kSchemaVersion)
        return;
    // IMMEDIATE: a second window opening at the same moment waits instead of upgrading twice.
    immediately(db, path_, [&] {
        const int version = schemaVersion();
        if (version > kSchemaVersion)
            throw NewerJournal();
        for (int from = version; from < kSchemaVersion; ++from)
            execute(db, kUpgrades[from], path_);
        execute(db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), path_);
    });
}

std::vector<TrialRecord> JournalStore::trials() const
{
    return selectTrials(nullptr, {});
}

std::vector<TrialRecord> JournalStore::trialsOfRun(const std::string& run) const
{
    return selectTrials("run", run);
}

std::vector<TrialRecord> JournalStore::trialsOfQuestion(const std::string& question) const
{
    return selectTrials("question", question);
}

std::vector<TrialRecord> JournalStore::latestTrialsOfQuestion(const std::string& question, std::size_t count) const
{
    return selectTrials("question", question, static_cast<std::int64_t>(count));
}

std::vector<TrialRecord> JournalStore::selectTrials(const char* column, const std::string& value, std::int64_t newest) const
{
    constexpr int kFirstWithTrials = 4;
    if (schemaVersion() < kFirstWithTrials)
        return {};
    sqlite3* db = db_.get();
    std::string sql = "SELECT id, time, run, question, composer_version, seed, library, picture, subject, frames,"
                      " requested_ms, shown_ms, shown_frames, refresh_hz, refresh_read, mask, mask_ms, catch_trial,"
                      " option1, option2, option3, option4, correct, answer, was_right, response_ms, threshold_ms,"
                      " threshold_low_ms, threshold_high_ms FROM trials";
    // The newest along the table itself, which stops once it has them: through an index SQLite
    // would sort every trial that matches first.
    if (newest >= 0)
        sql += " NOT INDEXED";
    if (column != nullptr)
        sql += std::string(" WHERE ") + column + " = ?";
    sql += newest < 0 ? " ORDER BY id" : " ORDER BY id DESC LIMIT ?";
    Statement query = prepare(db, sql.c_str(), path_);
    if (column != nullptr)
        sqlite3_bind_text(query.get(), 1, value.c_str(), -1, SQLITE_TRANSIENT);
    if (newest >= 0)
        sqlite3_bind_int64(query.get(), column != nullptr ? 2 : 1, newest);
    const auto optionalDouble = [](sqlite3_stmt* row, int column) {
        return sqlite3_column_type(row, column) == SQLITE_NULL ? std::nullopt
                                                                : std::optional(sqlite3_column_double(row, column));
    };
    const auto optionalInt = [](sqlite3_stmt* row, int column) {
        return sqlite3_column_type(row, column) == SQLITE_NULL ? std::nullopt
                                                                : std::optional(sqlite3_column_int(row, column));
    };
    std::vector<TrialRecord> found;
    int code;
    while ((code = sqlite3_step(query.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = query.get();
        TrialRecord trial;
        trial.id = sqlite3_column_int64(row, 0);
        trial.time = columnBytes(row, 1);
        trial.run = columnBytes(row, 2);
        trial.question = columnBytes(row, 3);
        trial.composerVersion = sqlite3_column_int(row, 4);
        trial.seed = static_cast<std::uint32_t>(sqlite3_column_int64(row, 5));
        trial.library = columnBytes(row, 6);
        trial.picture = columnBytes(row, 7);
        trial.subject = columnBytes(row, 8);
        trial.frames = sqlite3_column_int(row, 9);
        trial.requestedMs = sqlite3_column_double(row, 10);
        trial.shownMs = optionalDouble(row, 11);
        trial.shownFrames = optionalInt(row, 12);
        trial.refreshHz = sqlite3_column_double(row, 13);
        trial.refreshRead = sqlite3_column_int(row, 14) != 0;
        trial.mask = columnBytes(row, 15);
        trial.maskMs = sqlite3_column_int(row, 16);
        trial.catchTrial = sqlite3_column_int(row, 17) != 0;
        for (int i = 0; i < 4; ++i)
            trial.options[static_cast<std::size_t>(i)] = columnBytes(row, 18 + i);
        trial.correct = sqlite3_column_int(row, 22);
        trial.answer = optionalInt(row, 23);
        trial.right = sqlite3_column_int(row, 24) != 0;
        trial.responseMs = optionalDouble(row, 25);
        trial.thresholdMs = sqlite3_column_double(row, 26);
        trial.thresholdLowMs = sqlite3_column_double(row, 27);
        trial.thresholdHighMs = sqlite3_column_double(row, 28);
        found.push_back(std::move(trial));
    }
    if (code != SQLITE_DONE)
        fail(db, code, path_);
    if (newest >= 0)
        std::reverse(found.begin(), found.end());
    return found;
}

int JournalStore::schemaVersion() const
{
    return std::stoi("0" + firstValue(db_.get(), "PRAGMA user_version", path_));
}

std::int64_t JournalStore::add(const JournalRecord& record, const std::string& sketchSteps, std::int64_t sketchPhoto)
{
    sqlite3* db = db_.get();
    if (!sketchSteps.empty()) {
        std::int64_t id = 0;
        immediately(db, path_, [&] {
            id = add(record);
            keepSketchSteps(id, sketchSteps, sketchPhoto);
        });
        return id;
    }
    Statement insert = prepare(db,
                               "INSERT INTO scores (time, library, picture, span_ms, flashes, shown_ms, score,"
                               " shown_clock, frames, frame_ms, session, plan, description, sketch)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               path_);
    sqlite3_bind_text(insert.get(), 1, record.time.c_str(), -1, SQLITE_TRANSIENT);
    bindBytes(insert.get(), 2, record.library);
    bindBytes(insert.get(), 3, record.picture);
    if (record.spanMs > 0)
        sqlite3_bind_int(insert.get(), 4, record.spanMs);
    sqlite3_bind_int(insert.get(), 5, record.flashes);
    if (record.shownMs)
        sqlite3_bind_double(insert.get(), 6, *record.shownMs);
    sqlite3_bind_int(insert.get(), 7, record.score);
    if (record.shownMs)
        sqlite3_bind_text(insert.get(), 8, shownClockName(record.shownClock), -1, SQLITE_STATIC);
    if (record.frames)
        sqlite3_bind_int(insert.get(), 9, *record.frames);
    if (record.frameMs)
        sqlite3_bind_double(insert.get(), 10, *record.frameMs);
    // Empty stays NULL: a score outside a session, or with nothing recalled, stores none of them.
    int column = 11;
    for (const std::string* text : {&record.session, &record.plan, &record.description, &record.sketch}) {
        if (!text->empty())
            bindBytes(insert.get(), column, *text);
        ++column;
    }
    step(db, insert.get(), path_);
    return sqlite3_last_insert_rowid(db);
}

void JournalStore::replaceScore(std::int64_t id, int score)
{
    sqlite3* db = db_.get();
    Statement update = prepare(db, "UPDATE scores SET score = ? WHERE id = ?", path_);
    sqlite3_bind_int(update.get(), 1, score);
    sqlite3_bind_int64(update.get(), 2, id);
    step(db, update.get(), path_);
}

void JournalStore::setDescription(std::int64_t id, const std::string& description)
{
    setBytes(id, "description", description);
}

void JournalStore::setSketch(std::int64_t id, const std::string& sketch, bool written)
{
    if (!written) {
        setBytes(id, "sketch", sketch);
        return;
    }
    sqlite3* db = db_.get();
    immediately(db, path_, [&] {
        setBytes(id, "sketch", sketch);
        keepSketchSteps(id, {});
    });
}

void JournalStore::keepSketchSteps(std::int64_t id, const std::string& steps, std::int64_t photo)
{
    sqlite3* db = db_.get();
    Statement change = prepare(db,
                               steps.empty() ? "DELETE FROM sketches_to_write WHERE score = ?"
                                             : "INSERT OR REPLACE INTO sketches_to_write (score, process, steps, photo)"
                                               " VALUES (?, ?, ?, ?)",
                               path_);
    sqlite3_bind_int64(change.get(), 1, id);
    if (!steps.empty()) {
        sqlite3_bind_int64(change.get(), 2, processId());
        bindBytes(change.get(), 3, steps);
        if (photo != 0)
            sqlite3_bind_int64(change.get(), 4, photo);
    }
    step(db, change.get(), path_);
}

std::vector<JournalStore::SketchToWrite> JournalStore::sketchesToWrite() const
{
    sqlite3* db = db_.get();
    Statement query = prepare(db,
                              "SELECT scores.id, scores.time, sketches_to_write.process, sketches_to_write.steps,"
                              " sketches_to_write.photo"
                              " FROM sketches_to_write JOIN scores ON scores.id = sketches_to_write.score"
                              " ORDER BY scores.id",
                              path_);
    std::vector<SketchToWrite> found;
    int code;
    while ((code = sqlite3_step(query.get())) == SQLITE_ROW) {
        found.push_back({sqlite3_column_int64(query.get(), 0), columnBytes(query.get(), 1),
                         static_cast<long>(sqlite3_column_int64(query.get(), 2)), columnBytes(query.get(), 3),
                         sqlite3_column_int64(query.get(), 4)});
    }
    if (code != SQLITE_DONE)
        fail(db, code, path_);
    return found;
}

std::int64_t JournalStore::keepSketchPhoto(const std::string& pixels)
{
    sqlite3* db = db_.get();
    Statement keep = prepare(db, "INSERT INTO sketch_photos (process, pixels) VALUES (?, ?)", path_);
    sqlite3_bind_int64(keep.get(), 1, processId());
    bindBytes(keep.get(), 2, pixels);
    step(db, keep.get(), path_);
    return sqlite3_last_insert_rowid(db);
}

std::string JournalStore::sketchPhoto(std::int64_t id) const
{
    sqlite3* db = db_.get();
    Statement query = prepare(db, "SELECT pixels FROM sketch_photos WHERE id = ?", path_);
    sqlite3_bind_int64(query.get(), 1, id);
    const int code = sqlite3_step(query.get());
    if (code == SQLITE_ROW)
        return columnBytes(query.get(), 0);
    if (code != SQLITE_DONE)
        fail(db, code, path_);
    return {};
}

bool JournalStore::forgetSketchPhoto(std::int64_t id)
{
    sqlite3* db = db_.get();
    Statement forget = prepare(db,
                               "DELETE FROM sketch_photos WHERE id = ?1"
                               " AND NOT EXISTS (SELECT 1 FROM sketches_to_write WHERE photo = ?1)",
                               path_);
    sqlite3_bind_int64(forget.get(), 1, id);
    step(db, forget.get(), path_);
    Statement left = prepare(db, "SELECT 1 FROM sketch_photos WHERE id = ?", path_);
    sqlite3_bind_int64(left.get(), 1, id);
    const int code = sqlite3_step(left.get());
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        fail(db, code, path_);
    return code == SQLITE_DONE;
}

std::vector<std::pair<std::int64_t, long>> JournalStore::unusedSketchPhotos() const
{
    sqlite3* db = db_.get();
    Statement query = prepare(db,
                              "SELECT id, process FROM sketch_photos WHERE NOT EXISTS"
                              " (SELECT 1 FROM sketches_to_write WHERE photo = sketch_photos.id) ORDER BY id",
                              path_);
    std::vector<std::pair<std::int64_t, long>> found;
    int code;
    while ((code = sqlite3_step(query.get())) == SQLITE_ROW)
        found.emplace_back(sqlite3_column_int64(query.get(), 0), static_cast<long>(sqlite3_column_int64(query.get(), 1)));
    if (code != SQLITE_DONE)
        fail(db, code, path_);
    return found;
}

void JournalStore::setBytes(std::int64_t id, const char* column, const std::string& bytes)
{
    sqlite3* db = db_.get();
    const std::string sql = std::string("UPDATE scores SET ") + column + " = ? WHERE id = ?";
    Statement update = prepare(db, sql.c_str(), path_);
    if (!bytes.empty())
        bindBytes(update.get(), 1, bytes);
    sqlite3_bind_int64(update.get(), 2, id);
    step(db, update.get(), path_);
}

std::int64_t JournalStore::addTrial(const TrialRecord& trial)
{
    sqlite3* db = db_.get();
    Statement insert = prepare(db,
                               "INSERT INTO trials (time, run, question, composer_version, seed, library, picture,"
                               " subject, frames, requested_ms, shown_ms, shown_frames, refresh_hz, refresh_read, mask,"
                               " mask_ms, catch_trial, option1, option2, option3, option4, correct, answer, was_right,"
                               " response_ms, threshold_ms, threshold_low_ms, threshold_high_ms)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               path_);
    sqlite3_stmt* row = insert.get();
    sqlite3_bind_text(row, 1, trial.time.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(row, 2, trial.run.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(row, 3, trial.question.c_str(), -1, SQLITE_TRANSIENT);
    // A composed scene or a library picture: the other pair stays NULL.
    if (trial.composerVersion != 0) {
        sqlite3_bind_int(row, 4, trial.composerVersion);
        sqlite3_bind_int64(row, 5, trial.seed);
    } else {
        bindBytes(row, 6, trial.library);
        bindBytes(row, 7, trial.picture);
    }
    if (!trial.subject.empty())
        bindBytes(row, 8, trial.subject);
    sqlite3_bind_int(row, 9, trial.frames);
    sqlite3_bind_double(row, 10, trial.requestedMs);
    if (trial.shownMs)
        sqlite3_bind_double(row, 11, *trial.shownMs);
    if (trial.shownFrames)
        sqlite3_bind_int(row, 12, *trial.shownFrames);
    sqlite3_bind_double(row, 13, trial.refreshHz);
    sqlite3_bind_int(row, 14, trial.refreshRead ? 1 : 0);
    sqlite3_bind_text(row, 15, trial.mask.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(row, 16, trial.maskMs);
    sqlite3_bind_int(row, 17, trial.catchTrial ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        bindBytes(row, 18 + i, trial.options[static_cast<std::size_t>(i)]);
    sqlite3_bind_int(row, 22, trial.correct);
    if (trial.answer)
        sqlite3_bind_int(row, 23, *trial.answer);
    sqlite3_bind_int(row, 24, trial.right ? 1 : 0);
    if (trial.responseMs)
        sqlite3_bind_double(row, 25, *trial.responseMs);
    sqlite3_bind_double(row, 26, trial.thresholdMs);
    sqlite3_bind_double(row, 27, trial.thresholdLowMs);
    sqlite3_bind_double(row, 28, trial.thresholdHighMs);
    step(db, row, path_);
    return sqlite3_last_insert_rowid(db);
}

std::vector<JournalRecord> JournalStore::records() const
{
    return select("ORDER BY id LIMIT ?", -1);
}

std::vector<JournalRecord> JournalStore::latest(std::size_t count) const
{
    auto newestFirst = select("ORDER BY id DESC LIMIT ?", static_cast<std::int64_t>(count));
    std::reverse(newestFirst.begin(), newestFirst.end());
    return newestFirst;
}

std::vector<JournalRecord> JournalStore::select(const char* order, std::int64_t limit) const
{
    sqlite3* db = db_.get();
    const std::string sql = std::string("SELECT id, time, library, picture, span_ms, flashes, shown_ms, score,"
                                        " shown_clock, frames, frame_ms, session, plan, description, sketch"
                                        " FROM scores ") + order;
    Statement query = prepare(db, sql.c_str(), path_);
    sqlite3_bind_int64(query.get(), 1, limit);
    std::vector<JournalRecord> found;
    int code;
    while ((code = sqlite3_step(query.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = query.get();
        JournalRecord record;
        record.id = sqlite3_column_int64(row, 0);
        record.time = columnBytes(row, 1);
        record.library = columnBytes(row, 2);
        record.picture = columnBytes(row, 3);
        record.spanMs = sqlite3_column_int(row, 4);
        record.flashes = sqlite3_column_int(row, 5);
        if (sqlite3_column_type(row, 6) != SQLITE_NULL)
            record.shownMs = sqlite3_column_double(row, 6);
        record.score = sqlite3_column_int(row, 7);
        if (columnBytes(row, 8) == shownClockName(ShownClock::Compositor))
            record.shownClock = ShownClock::Compositor;
        if (sqlite3_column_type(row, 9) != SQLITE_NULL)
            record.frames = sqlite3_column_int(row, 9);
        if (sqlite3_column_type(row, 10) != SQLITE_NULL)
            record.frameMs = sqlite3_column_double(row, 10);
        record.session = columnBytes(row, 11);
        record.plan = columnBytes(row, 12);
        record.description = columnBytes(row, 13);
        record.sketch = columnBytes(row, 14);
        found.push_back(std::move(record));
    }
    if (code != SQLITE_DONE)
        fail(db, code, path_);
    return found;
}

} // namespace glancework
