// What the practice asks of the window's progress controls: the score row, the span to try next,
// the journal's notice, and the progress window.
#pragma once

#include <optional>
#include <string>

#include "base/timespan.h"
#include "journal/practicejournal.h"

namespace glancework {

class ProgressElements {
public:
    virtual ~ProgressElements() = default;

    // The score row: shown while the judged picture can be scored, with the score it was given.
    virtual void showScoring(bool open, std::optional<int> score) = 0;
    // A score key or button was taken for the judged picture, its score saved in the journal or
    // not: a sign of it where the score row is not to be seen (full screen, or a session that
    // moves on at once).
    virtual void showScoreTaken(int score, bool saved) = 0;
    // "Next: …", the span to try next; none leaves it hidden.
    virtual void showNextSpan(std::optional<Span> span) = 0;
    // One sentence about the journal; empty hides it.
    virtual void showNotice(const std::string& notice) = 0;
    // The progress window with every record (or why not all are there), the glance test's trials
    // (likewise), today as a day number, and the journal's path, which its export reads.
    virtual void showProgress(const JournalReading& reading, const TrialReading& trials, int today,
                              const std::string& journalPath) = 0;
};

} // namespace glancework
