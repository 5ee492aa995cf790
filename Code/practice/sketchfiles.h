// The sketches folder (sketchesFolderBeside the journal): one PNG file for each scored picture
// that has a sketch, named after its journal record and written so that a crash never leaves
// half a file under that name.
#pragma once

#include <cstdint>
#include <string>

namespace glancework {

// The file name of a record's sketch, from the record's time and number: the record 42 of
// 2026-06-17T14:03:22+02:00 has 2026-06-17-140322-42.png.
std::string sketchFileName(const std::string& recordTime, std::int64_t record);

// Writes the bytes as folder/name, making the folder when it is missing: whole under a temporary
// name first, synced, then renamed over any earlier version of the file in one step, and the
// rename synced, so that a record that names the file once this returns never names a missing
// or half file, a power cut included. Returns an empty string, or why the file could not be
// written ("the disk is full"); no partial file is left.
std::string writeSketchFile(const std::string& folder, const std::string& name, const std::string& bytes);

// Removes the temporary files that writes in programs no longer running left in the folder.
void sweepPartialSketches(const std::string& folder);

} // namespace glancework
