// A glance test run as the practice drives it: the run (glancetest/glancerun.h) decides what to
// ask and measures; this shows each trial through the picture box as the training's flash is
// shown, and keeps the training's own state out of the way meanwhile.
//
// A trial goes: the ready field (the field's grey with a fixation mark) on the cover while the
// scene and its mask are made on a worker; the scene in the main layer for its frames, timed by
// the flash's countdown and stopwatch and, where the display reports presentation, locked to its
// frames; the mask in the describe card's layer in the very next frame, for about 200 ms; the
// plain field on the cover with the question over it. The layers' pictures are the trial's while
// the run lasts; the practice puts the training's back when it ends.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flashtiming/flashtiming.h"
#include "glancetest/glanceelements.h"
#include "glancetest/glancerun.h"
#include "practice/glancetestelements.h"

namespace glancework {

class Practice;

class PracticeGlanceTest : private GlanceElements {
public:
    // How long the ready field stands before a scene: time to bring the eye to the mark. A scene
    // still being made keeps it longer.
    static constexpr int kReadyMs = 1000;
    // The mask stays about this long, in whole frames; its kind as the journal names it.
    static constexpr double kMaskAboutMs = 200;
    static constexpr char kMask[] = "phase-scrambled";

    PracticeGlanceTest(Practice& practice, GlanceTestElements& window, GlanceRunSettings settings);
    ~PracticeGlanceTest() override;
    PracticeGlanceTest(const PracticeGlanceTest&) = delete;
    PracticeGlanceTest& operator=(const PracticeGlanceTest&) = delete;

    // The mask's duration in whole frames of the display, as the run keeps it.
    static int maskMs(const Display& display);

    // The first trial.
    void begin();
    // The pictures asked for last, made for the box they were asked for; a failure ends the run
    // and throws as GlanceError.
    void prepared(const TrialPictures& pictures);
    // The flash's countdown ran out: the ready field's time, the scene's or the mask's.
    void countdownExpired();
    // What the display presented of the scene, locked to frames.
    void presented(const FlashTiming& timing);
    // An option chosen, 1 to 4, while the question is shown; anything else does nothing.
    void answered(int option);
    // The user ends the run, or the window closes: what was answered is kept, and a trial shown
    // and not answered without its answer. The results are shown unless `quietly`.
    void end(bool quietly = false);
    // The picture box moved (full screen or back): the trial's pictures are made again for it.
    void boxChanged();

    // The scene or its mask is on screen: what would change the picture box waits for its end.
    bool sceneOnScreen() const { return stage_ == Stage::Scene || stage_ == Stage::Mask; }
    bool over() const { return stage_ == Stage::Over; }
    // It ended with the window closing, or failing: no results are shown.
    bool quiet() const { return quiet_; }
    const Display& display() const { return display_; }
    // The box the run began in: the training's layers were fitted to it.
    DecodeBox startBox() const { return startBox_; }
    const GlanceRun& run() const { return *run_; }

private:
    enum class Stage { Ready, Scene, Mask, Asking, Over };
    // What the window was asked to make ready, to ask again for another box.
    struct Job {
        bool composed = true;
        SceneRequest request{};
        int objects = 0;
        std::uint32_t seed = 0;
        std::string picture{};
    };

    // What the run asks.
    void composeScene(const SceneRequest& request, int objects, std::uint32_t seed) override;
    void flash(const Flash& flash) override;
    void ask(const Question& question) override;
    void showResults(const std::vector<KindResult>& results) override;
    void showNotice(const std::string& notice) override;

    void askForPictures();
    // The ready field on the cover and its time counting down.
    void getReady();
    // Once the ready field's time is over, the run asked for the flash and its pictures are here.
    void flashWhenReady();
    void showScene();
    void showMask();
    void showField();
    DecodeBox box() const;

    Practice& practice_;
    GlanceTestElements& window_;
    Display display_;
    DecodeBox startBox_;
    std::unique_ptr<GlanceRun> run_;
    RandomDraw draw_;

    Stage stage_ = Stage::Ready;
    bool readyOver_ = false;
    // The pictures asked for, and once they came, what came: a job without them waits for them.
    std::optional<Job> job_;
    std::optional<TrialPictures> pictures_;
    // The plain field after the mask, in the pictures' mean grey, made with them.
    std::shared_ptr<const Picture> plainField_;
    // The composed scene's truth went to the run: a scene made again for another box keeps the
    // question made of it, since the same seed lays out the same objects at every size.
    bool truthGiven_ = false;
    std::optional<Flash> flash_;
    Rgb field_;
    std::optional<double> shownMs_;
    std::optional<FlashTiming> presentedTiming_;
    bool awaitingPresentation_ = false;
    std::chrono::steady_clock::time_point askedAt_{};
    bool quiet_ = false;
};

} // namespace glancework
