// One practice session under way: its plan, the pictures it shows in their order, how far it has
// come, and what was scored in it, for the review at its end.
#pragma once

#include <ctime>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/timespan.h"
#include "sessionplans/sessionplan.h"

namespace glancework {

// Between the parts of a session's line: the full screen view splits the line on it.
inline constexpr char kSessionLineSeparator[] = " \u00B7 ";

struct SessionPicture {
    std::string path;
    // The span it is flashed at; none: the span the scores so far suggest.
    std::optional<Span> span;
    int stage = 0;
};

// A picture as it was scored in a session.
struct ScoredPicture {
    std::string path;
    int spanMs = 0;
    int score = 0;
    std::optional<double> shownMs; // its last flash's time on screen, where it was measured
    bool saved = true;             // its score is in the journal
};

// What the review at a session's end shows.
struct SessionReview {
    std::string id;
    SessionPlan plan;
    int planned = 0; // pictures
    std::vector<ScoredPicture> pictures;
};

class Session {
public:
    // A session id says when it started and is unique: the local time, the process and how many
    // sessions the process started before it, "2026-06-17T14:03:22+02:00-4711-1".
    static std::string makeId(std::time_t start, long processId, int serial);

    Session(std::string id, SessionPlan plan, std::vector<SessionPicture> pictures);

    const std::string& id() const { return id_; }
    const SessionPlan& plan() const { return plan_; }
    std::size_t step() const { return step_; }
    std::size_t steps() const { return pictures_.size(); }
    const SessionPicture& current() const { return pictures_[step_]; }
    // The picture after the current one; null at the last.
    const SessionPicture* following() const;

    // On to the next picture; false when the current one was the last.
    bool advance();
    // The current picture begins a stage after the first.
    bool beginsStage() const;

    // "Warm-up · picture 4 of 13 · 1/2 second"
    std::string status(Span span) const;
    // "Warm-up · pause 25 s · next: 5 at 1/2 second"
    std::string pauseStatus(int secondsLeft) const;

    void scored(ScoredPicture picture) { review_.pictures.push_back(std::move(picture)); }
    const SessionReview& review() const { return review_; }

private:
    std::string id_;
    SessionPlan plan_;
    std::vector<SessionPicture> pictures_;
    std::size_t step_ = 0;
    SessionReview review_;
};

} // namespace glancework
