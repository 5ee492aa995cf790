/*
 * Drives a glance test run as a chain of stages moved on by calls from the window. A trial gets
 * its track and duration, then a composed scene or a library picture; that is flashed, the
 * question is put, and the answer updates the track, goes to the journal and starts the next
 * trial. A scene, flash or answer that arrives in the wrong stage is dropped, so a late or
 * repeated one changes nothing. One generator serves the whole run, so the order of the draws is
 * part of what a seed reproduces. When no track has more to ask, or the user stops, the results go
 * to the window.
 */
#include "glancetest/glancerun.h"

#include <algorithm>
#include <cmath>

#include "glancetest/earlierruns.h"

namespace glancework {
namespace {

std::string whole(double ms)
{
    return std::to_string(std::lround(ms));
}

} // namespace

struct GlanceRun::Track {
    QuestionKind kind;
    GlanceTrack measure;
    std::optional<PooledEstimate> earlier;
    std::string notAsked{}; // why the kind cannot be asked; empty while it can

    // A kind that cannot be asked counts as done, so the rounds pass over it while its track stays
    // in the list and still gets its sentence in the results.
    bool done() const { return !notAsked.empty() || measure.finished(); }
};

// The generator is seeded from settings_, since the parameter has been moved from by then; this
// relies on settings_ being declared ahead of draw_.
GlanceRun::GlanceRun(GlanceRunSettings settings, GlanceElements& window, PracticeJournal& journal)
    : settings_(std::move(settings)), window_(window), journal_(journal), draw_(settings_.seed)
{
    const std::vector<TrialRecord> trials = journal_.readTrials().trials;
    for (const QuestionKind kind : settings_.kinds) {
        // A kind listed twice gets one track, at its first place.
        if (track(kind) != nullptr)
            continue;
        const auto earlier = pooledEstimate(
            earlierRuns(trials, questionKindName(kind), settings_.mask, settings_.maskMs, settings_.id));
        // The pooled estimate is in log10 and the track takes ms: 2.3 becomes about 200 ms.
        const double priorMs = earlier ? std::pow(10.0, earlier->log10Ms) : GlanceTrack::kFirstPriorMs;
        tracks_.push_back(std::make_unique<Track>(Track{kind, GlanceTrack(settings_.display, priorMs), earlier}));
        if (kind == QuestionKind::Picture && settings_.pictures.files.size() < 4)
            tracks_.back()->notAsked = "the library has fewer than four pictures";
    }
    // Pictures of this library tested in earlier trials, for pictureToTest() to choose by; keep()
    // adds those of this run.
    for (const TrialRecord& trial : trials) {
        if (trial.question == questionKindName(QuestionKind::Picture) && trial.composerVersion == 0 &&
            trial.library == settings_.pictures.library)
            picturesTested_.push_back(trial.picture);
    }
}

GlanceRun::~GlanceRun() = default;

const GlanceTrack* GlanceRun::track(QuestionKind kind) const
{
    for (const auto& track : tracks_) {
        if (track->kind == kind)
            return &track->measure;
    }
    return nullptr;
}

GlanceRun::Track& GlanceRun::current()
{
    return *tracks_[current_];
}

void GlanceRun::start()
{
    if (stage_ == Stage::Ready)
        nextTrial();
}

// The last trial is cleared first: record() tells a scene from a picture by whether scene_ is set,
// and flashNow() sends a picture when picture_ is not empty, so a leftover of either would
// mislabel the new trial.
void GlanceRun::nextTrial()
{
    scene_.reset();
    picture_.clear();
    question_.reset();
    shownMs_.reset();
    framesCounted_.reset();
    refusedScenes_ = 0;
    // Rounds in which each kind still measuring comes once, in an order drawn anew.
    for (;;) {
        if (block_.empty()) {
            for (std::size_t i = 0; i < tracks_.size(); ++i) {
                if (!tracks_[i]->done())
                    block_.push_back(i);
            }
            // Nothing is left to measure, or no kinds were given at all.
            if (block_.empty()) {
                finish();
                return;
            }
            // Taken from the back: {0, 1, 2} shuffled to {2, 0, 1} asks track 1, then 0, then 2. A
            // track that finishes in this round is left out of the next.
            draw_.shuffle(block_);
        }
        current_ = block_.back();
        block_.pop_back();
        if (!current().done())
            break;
    }
    ++trial_;
    duration_ = current().measure.next(draw_);
    if (current().kind != QuestionKind::Picture) {
        composeScene();
        return;
    }
    const TestPictures& pictures = settings_.pictures;
    picture_ = pictureToTest(pictures, picturesTested_, draw_).value_or(std::string());
    question_ = askPicture(pictures, picture_, draw_);
    if (!question_) {
        current().notAsked = "the library has fewer than four pictures";
        // Nothing was shown, so the number is given back for the next trial. The kind now counts
        // as done, so the repeated call cannot choose it again and the recursion ends.
        --trial_;
        nextTrial();
        return;
    }
    flashNow();
}

void GlanceRun::composeScene()
{
    // Set before the window is called, so that a scene delivered from within that call is
    // accepted. A retry draws a new seed but keeps the trial's number and duration.
    stage_ = Stage::Composing;
    sceneSeed_ = draw_.next();
    const SceneRequest& request = sceneRequest(current().kind);
    window_.composeScene(request, objectsToCompose(request, draw_), sceneSeed_);
}

void GlanceRun::composed(const SceneTruth& scene)
{
    if (stage_ != Stage::Composing)
        return;
    question_ = askAbout(current().kind, scene, settings_.catalogue, draw_);
    if (!question_) {
        // With the limit at 20, the first 19 refusals ask for another scene and the twentieth
        // closes the kind for the rest of the run. nextTrial() resets the count, so refusals in
        // different trials do not add up.
        if (++refusedScenes_ < kMostRefusedScenes) {
            composeScene();
            return;
        }
        current().notAsked = "no scene allowed the question";
        --trial_;
        nextTrial();
        return;
    }
    scene_ = scene;
    flashNow();
}

void GlanceRun::flashNow()
{
    stage_ = Stage::Flashing;
    Flash flash{trial_, current().kind, duration_.frames, duration_.ms, duration_.catchTrial};
    if (!picture_.empty())
        flash.picture = settings_.pictures.folder + "/" + picture_;
    flash.mask = settings_.mask;
    flash.maskMs = settings_.maskMs;
    window_.flash(flash);
}

void GlanceRun::flashed(std::optional<double> shownMs, std::optional<int> framesCounted)
{
    if (stage_ != Stage::Flashing)
        return;
    // Kept even when empty: the record then shows that nothing was measured, while the track falls
    // back on the duration asked.
    shownMs_ = shownMs;
    framesCounted_ = framesCounted;
    stage_ = Stage::Asking;
    window_.ask(*question_);
}

void GlanceRun::answered(int option, double responseMs)
{
    // An option out of range leaves the question open, and a later valid one is still taken.
    if (stage_ != Stage::Asking || option < 1 || option > 4)
        return;
    const bool right = option == question_->correct;
    // Where the display did not say how long the scene was up, QUEST takes the duration asked.
    current().measure.answered(duration_, shownMs_.value_or(duration_.ms), right);
    // Made after the track has the answer, so that the record's threshold includes it, and before
    // nextTrial() clears the question.
    TrialRecord trial = record();
    trial.answer = option;
    trial.right = right;
    trial.responseMs = responseMs;
    keep(trial);
    nextTrial();
}

void GlanceRun::end(bool trialShown)
{
    if (stage_ == Stage::Over)
        return;
    // record() reads question_, which is empty before the first trial and while a scene is being
    // composed; in the stages let through here it is set. The threshold kept with an unanswered
    // trial is the one its track had before it.
    if (stage_ == Stage::Asking || (stage_ == Stage::Flashing && trialShown))
        keep(record());
    finish();
}

TrialRecord GlanceRun::record() const
{
    const Track& track = *tracks_[current_];
    TrialRecord trial;
    trial.run = settings_.id;
    trial.question = questionKindName(track.kind);
    if (scene_) {
        trial.composerVersion = scene_->composerVersion;
        trial.seed = scene_->seed;
    } else {
        trial.library = settings_.pictures.library;
        trial.picture = picture_;
    }
    trial.subject = question_->subject;
    trial.frames = duration_.frames;
    trial.requestedMs = duration_.ms;
    trial.shownMs = shownMs_;
    trial.shownFrames = framesCounted_;
    trial.refreshHz = settings_.display.refreshHz;
    trial.refreshRead = settings_.display.rateRead;
    trial.mask = settings_.mask;
    trial.maskMs = settings_.maskMs;
    trial.catchTrial = duration_.catchTrial;
    for (std::size_t i = 0; i < 4; ++i)
        trial.options[i] = question_->options[i].text;
    trial.correct = question_->correct;
    const ThresholdEstimate estimate = track.measure.estimate();
    trial.thresholdMs = estimate.ms;
    trial.thresholdLowMs = estimate.lowMs;
    trial.thresholdHighMs = estimate.highMs;
    return trial;
}

void GlanceRun::keep(const TrialRecord& record)
{
    // Noted before the journal is tried, so that this run remembers the picture even if the record
    // cannot be kept.
    if (!record.picture.empty())
        picturesTested_.push_back(record.picture);
    if (!journal_.keepTrial(record))
        window_.showNotice(journal_.notice());
}

void GlanceRun::finish()
{
    // Set before the window is told, so that whatever it calls back from there is dropped.
    stage_ = Stage::Over;
    results_.clear();
    for (const auto& track : tracks_)
        results_.push_back(resultOf(*track));
    window_.showResults(results_);
}

KindResult GlanceRun::resultOf(const Track& track) const
{
    KindResult result;
    result.kind = track.kind;
    result.trials = track.measure.trials();
    result.catchTrials = track.measure.catchTrials();
    result.catchMissed = track.measure.catchMissed();
    const QuestionKindWords& words = questionKindWords(track.kind);
    if (!track.notAsked.empty()) {
        result.sentence = std::string(words.many) + " were not tested: " + track.notAsked + ".";
        return result;
    }
    // QUEST's count includes catch trials, which result.trials leaves out, so the two can differ.
    if (track.measure.quest().trials() == 0) {
        result.sentence = std::string(words.many) + " were not measured: no question was answered.";
        return result;
    }
    result.measured = true;
    result.estimate = track.measure.estimate();
    const std::string trials = std::to_string(result.trials) + (result.trials == 1 ? " trial" : " trials");
    // QUEST's grid reaches 10 s while scenes stop at 2 s, so the estimate can lie beyond what was
    // shown: a mean of 3.4 is about 2512 ms.
    if (result.estimate.ms > GlanceTrack::kLongestMs) {
        result.sentence = std::string(words.result) + ": not within " + whole(GlanceTrack::kLongestMs) +
                          " ms, the longest the test shows; " + trials;
    } else {
        result.sentence = std::string(words.result) + ": " + whole(result.estimate.ms) + " ms, 90 % between " +
                          whole(result.estimate.lowMs) + " and " + whole(result.estimate.highMs) + " ms, " + trials;
    }
    // The earlier estimate was taken when the run was constructed, so this run's answers are not
    // in it.
    result.comparison = comparedWithEarlier(result.estimate, track.earlier);
    return result;
}

} // namespace glancework
