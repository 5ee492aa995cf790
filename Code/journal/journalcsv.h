// The journal as CSV (RFC 4180), for spreadsheets and scripts.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journalrecord.h"
#include "journal/trialrecord.h"

namespace glancework {

inline constexpr std::string_view kJournalCsvHeader =
    "time,library,picture,span_ms,flashes,shown_ms,score,shown_clock,frames,frame_ms,session,plan,description,sketch";

// The bytes as UTF-8, with each byte that is not part of a well-formed UTF-8 character
// replaced by U+FFFD.
std::string validUtf8(std::string_view bytes);

// One field: quoted, with its quotes doubled, when it holds a comma, a quote, CR or LF.
std::string csvField(std::string_view text);

// The header line, then one line per record; lines end in CR LF. span_ms is "full" for Full
// time, shown_ms has two decimals and is empty when there is no measure; shown_clock says what
// measured it ("program" or "compositor"), and frames and frame_ms (three decimals) are the
// display frames the picture was shown for where the compositor counted them. session and plan
// name the practice session the score belongs to, description and sketch what the user recalled
// (the sketch as its file name); each is empty where there is none.
void writeJournalCsv(const std::vector<JournalRecord>& records, std::ostream& out);

inline constexpr std::string_view kTrialsCsvHeader =
    "time,run,question,picture,frames,requested_ms,shown_ms,refresh_hz,mask,mask_ms,options,correct,answer,right,"
    "response_ms,threshold_ms,threshold_low_ms,threshold_high_ms,subject,shown_frames,refresh_read,catch";

// The glance test's trials as CSV, a line each after the header, as writeJournalCsv writes.
// picture is a composed scene as "scene:VERSION:SEED" or a library picture as "LIBRARY/FILE";
// options are the four as the question named them, joined by "|"; correct and answer are 1 to 4
// and right is 1 or 0, the answer and right empty when the run ended before the answer. shown_ms
// and shown_frames are empty where the display reported no measure; refresh_read is 0 where the
// rate was assumed, catch 1 for a catch trial; subject is the object a colour or place question
// named.
void writeTrialsCsv(const std::vector<TrialRecord>& trials, std::ostream& out);

} // namespace glancework
