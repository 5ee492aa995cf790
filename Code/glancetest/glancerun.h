// One run of the glance test: the kinds of question it tests, each with a track of its own, which
// kind comes next (interleaved at random, so that the user cannot tell what will be asked and
// looks at the whole scene), the trials and their records in the journal, and the results.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glancetest/glanceelements.h"
#include "glancetest/glancetrack.h"
#include "glancetest/questions.h"
#include "journal/practicejournal.h"

namespace glancework {

struct GlanceRunSettings {
    // Unique among runs: when it started, the process and a count, as a session's id.
    std::string id;
    std::vector<QuestionKind> kinds;
    Display display;
    std::string mask; // the mask's kind, as the window names it
    int maskMs = 0;
    std::vector<CutOut> catalogue{}; // the cut-outs the objects question draws its others from
    TestPictures pictures{};         // the library the picture question shows
    std::uint32_t seed = 0;          // every draw of the run follows from it
};

class GlanceRun {
public:
    // When no scene allows the question of a kind this many times in a row, the kind is left out.
    static constexpr int kMostRefusedScenes = 20;

    // The earlier runs the journal holds set each track's prior and are compared with at the end.
    GlanceRun(GlanceRunSettings settings, GlanceElements& window, PracticeJournal& journal);
    ~GlanceRun();

    // The first trial.
    void start();
    // The scene the window composed, as asked.
    void composed(const SceneTruth& scene);
    // The scene and its mask are over: the scene was on screen for shownMs, as the display
    // reported it or else as the program's clock measured it, in framesCounted frames where the
    // display counted them; nothing where neither measured it.
    void flashed(std::optional<double> shownMs, std::optional<int> framesCounted);
    // The user chose an option (1 to 4) this long after the question came.
    void answered(int option, double responseMs);
    // The user ends the run: a trial shown and not answered is kept without its answer; one whose
    // flash was asked for but never came to the screen (`trialShown` false) is not kept.
    void end(bool trialShown = true);

    bool over() const { return stage_ == Stage::Over; }
    int trial() const { return trial_; } // the current trial's number, from 1
    const std::vector<KindResult>& results() const { return results_; }
    // The kind's track; null for a kind the run does not test.
    const GlanceTrack* track(QuestionKind kind) const;

private:
    enum class Stage { Ready, Composing, Flashing, Asking, Over };
    struct Track;

    void nextTrial();
    void composeScene();
    void flashNow();
    // The trial's record with what is known of it so far.
    TrialRecord record() const;
    void keep(const TrialRecord& record);
    void finish();
    KindResult resultOf(const Track& track) const;
    Track& current();

    GlanceRunSettings settings_;
    GlanceElements& window_;
    PracticeJournal& journal_;
    RandomDraw draw_;
    std::vector<std::unique_ptr<Track>> tracks_;
    std::vector<std::size_t> block_; // the tracks still to come in this round, last first
    std::vector<std::string> picturesTested_; // the library's, oldest first

    Stage stage_ = Stage::Ready;
    int trial_ = 0;
    std::size_t current_ = 0; // the current trial's track
    TrialDuration duration_;
    std::uint32_t sceneSeed_ = 0;
    std::optional<SceneTruth> scene_;
    std::string picture_; // the library picture shown, its file name
    std::optional<Question> question_;
    std::optional<double> shownMs_;
    std::optional<int> framesCounted_;
    int refusedScenes_ = 0;
    std::vector<KindResult> results_;
};

} // namespace glancework
