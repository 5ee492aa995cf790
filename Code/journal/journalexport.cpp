/*
 * Reads one kind of record from the journal and writes it as CSV to a file or to the given stream.
 * The two exports differ only in the reader and writer they hand to exportCsv. Reading finishes
 * before the target is opened, so a journal that cannot be read leaves an existing file untouched.
 */
#include "journal/journalexport.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/glanceerror.h"
#include "base/paths.h"
#include "journal/journalcsv.h"
#include "journal/journalstore.h"

namespace glancework {
namespace {

// Reads the records with `read` from the journal, read only, and writes them with `write`.
template <typename Records, typename Read, typename Write>
void exportCsv(const std::string& journalPath, const std::string& file, std::ostream& out, Read read, Write write)
{
    Records records;
    int error = 0;
    if (pathKind(journalPath, error) != PathKind::Unreachable) {
        const JournalStore journal(journalPath, JournalStore::Access::ReadOnly);
        // At schema version 0 nothing is queried, and the empty list gives the header alone.
        if (journal.schemaVersion() > 0)
            records = read(journal);
    } else if (error != ENOENT) {
        throw GlanceError("cannot read " + journalPath + ": " + std::strerror(error));
    }
    if (file == "-") {
        write(records, out);
        // Buffered output may fail only when flushed, so the flush precedes the test.
        out.flush();
        if (!out)
            throw GlanceError("cannot write the standard output");
        return;
    }
    // Binary mode keeps the CR LF line ends from being translated.
    std::ofstream csv(file, std::ios::binary | std::ios::trunc);
    if (csv)
        write(records, csv);
    // Closing writes out what is still buffered, so a full disk may show only here. A failed open
    // also leaves the stream failed, and the one test below covers both.
    csv.close();
    if (!csv)
        throw GlanceError("cannot write " + file + ": " + std::strerror(errno));
}

} // namespace

void exportJournal(const std::string& journalPath, const std::string& file, std::ostream& out)
{
    exportCsv<std::vector<JournalRecord>>(
        journalPath, file, out, [](const JournalStore& journal) { return journal.records(); }, writeJournalCsv);
}

void exportTrials(const std::string& journalPath, const std::string& file, std::ostream& out)
{
    exportCsv<std::vector<TrialRecord>>(
        journalPath, file, out, [](const JournalStore& journal) { return journal.trials(); }, writeTrialsCsv);
}

} // namespace glancework
