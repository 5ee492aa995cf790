// `--export-journal FILE` and `--export-trials FILE`: the journal's scores or the glance test's
// trials as CSV without a window, for scripts and backups.
#pragma once

#include <ostream>
#include <string>

namespace glancework {

// Writes every record of the journal at journalPath as CSV to the file, or to `out` when the
// file is "-". A journal that does not exist yet gives the header line alone. Throws GlanceError
// when the journal cannot be read or the file cannot be written.
void exportJournal(const std::string& journalPath, const std::string& file, std::ostream& out);

// The same for every trial of the glance test.
void exportTrials(const std::string& journalPath, const std::string& file, std::ostream& out);

} // namespace glancework
