// A practice session's plan: stages of pictures, each at one span, and the options around every
// flash (a ready cue, a recall limit, a pause between stages, the full-screen view). Four plans
// come with the program; the user's own are kept by PlanStore.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/timespan.h"

namespace glancework {

struct SessionStage {
    int pictures = 1;
    Span span = Span::atStart(); // a span that flashes: Full time shows no flash to practise with

    bool operator==(const SessionStage&) const = default;
};

struct SessionPlan {
    enum class Kind {
        // The stages in order, with pictures of the chosen library.
        Stages,
        // The first stage's count of pictures of the chosen library, the first at the span to try
        // next and each later one at the span that the scores so far suggest; its span is unused.
        WhereYouStand,
        // The pictures due for review, of every library, each at the span it was last scored at;
        // no stages.
        Review,
    };

    std::string name; // one line of UTF-8
    Kind kind = Kind::Stages;
    std::vector<SessionStage> stages;
    // A fixation mark in the middle of the cover for a second before each flash.
    bool readyCue = false;
    // Seconds on the describe card before the picture may be judged; 0: at once.
    int recallLimitSeconds = 0;
    // Seconds of rest before each stage but the first; 0: none.
    int pauseSeconds = 0;
    bool fullScreen = false;
    // Comes with the program: it can be copied, not changed or deleted.
    bool builtIn = false;

    bool operator==(const SessionPlan&) const = default;
};

inline constexpr std::size_t kMaxPlanNameBytes = 60;
inline constexpr int kMaxStages = 20;
inline constexpr int kMaxStagePictures = 500;
inline constexpr int kMaxRecallLimitSeconds = 600;
inline constexpr int kMaxPauseSeconds = 3600;
inline constexpr int kReadyCueMilliseconds = 1000;

// Warm-up, Speed ladder, Where you stand and Review, in that order.
std::vector<SessionPlan> builtInPlans();

// The built-in plans followed by the user's.
std::vector<SessionPlan> allPlans(const std::vector<SessionPlan>& userPlans);

// How many pictures the plan shows; none known before it starts for Review.
int plannedPictures(const SessionPlan& plan);

// In words, for the session window: "3 at 5 seconds, 5 at 1 second, 5 at 1/2 second; a ready cue".
std::string describePlan(const SessionPlan& plan);

// Names that plans already have, to be looked up whatever the letter case: as quick with
// thousands of plans as with four.
class PlanNames {
public:
    PlanNames() = default;
    explicit PlanNames(const std::vector<SessionPlan>& plans);

    // The first plan of a name keeps it: a later one that differs only in case is not taken.
    void add(const std::string& name);
    // The name taken that is this one but for letter case; null when none is.
    const std::string* find(const std::string& name) const;

private:
    std::unordered_map<std::string, std::string> byCaselessName_;
};

// What is wrong with the plan as one of `others` (the plans it must not share a name with), as a
// sentence for the user; empty when nothing is.
std::string planProblem(const SessionPlan& plan, const std::vector<SessionPlan>& others);
// The same, with the names of the others.
std::string planProblem(const SessionPlan& plan, const PlanNames& taken);

// The plan of that name: the same bytes, or else the same but for letter case; null when none has
// it.
const SessionPlan* findPlan(const std::vector<SessionPlan>& plans, const std::string& name);

// The same name but for letter case, in any script ("Übung" and "ÜBUNG", "Straße" and
// "STRASSE"), and however the accents are encoded: two plans may not be told apart by case alone.
bool samePlanName(const std::string& one, const std::string& other);

} // namespace glancework
