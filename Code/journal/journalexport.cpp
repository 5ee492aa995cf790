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

void exportJournal(const std::string& journalPath, const std::string& file, std::ostream& out)
{
    std::vector<JournalRecord> records;
    int error = 0;
    if (pathKind(journalPath, error) != PathKind::Unreachable) {
        const JournalStore journal(journalPath, JournalStore::Access::ReadOnly);
        if (journal.schemaVersion() > 0)
            records = journal.records();
    } else if (error != ENOENT) {
        throw GlanceError("cannot read " + journalPath + ": " + std::strerror(error));
    }
    if (file == "-") {
        writeJournalCsv(records, out);
        out.flush();
        if (!out)
            throw GlanceError("cannot write the standard output");
        return;
    }
    std::ofstream csv(file, std::ios::binary | std::ios::trunc);
    if (csv)
        writeJournalCsv(records, csv);
    csv.close();
    if (!csv)
        throw GlanceError("cannot write " + file + ": " + std::strerror(errno));
}

} // namespace glancework
