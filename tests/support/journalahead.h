#pragma once

// The data folder as a journal opened ahead finds it, for the practice's and the window's tests of
// what comes once it has opened; and SQL run on a journal's file from outside the program.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "journal/journalstore.h"
#include "jpegwriter.h"

namespace glancework::testing {

// Two good scores at 1/4 second in the journal, or else a file standing where the data folder
// should be, so the journal cannot open.
inline void prepareDataFolder(const std::string& dataFolder, const std::string& journal, bool scoresKept)
{
    std::filesystem::remove_all(dataFolder);
    if (scoresKept) {
        JournalStore store(journal);
        for (int score : {4, 3})
            store.add({0, "2026-06-17T10:00:00+02:00", "01-Random", "1.jpg", 250, 1, 250.0, score});
    } else {
        writeFile(dataFolder, std::string("a file where the journal's folder should be"));
    }
}

// Runs `sql` on the database at `path` behind the journal's back: an older schema, a newer
// version, rows as another process left them.
inline void execute(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace glancework::testing
