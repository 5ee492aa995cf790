#pragma once

// The data folder as a journal opened ahead finds it, for the practice's and the window's tests of
// what comes once it has opened.

#include <filesystem>
#include <string>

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

} // namespace glancework::testing
