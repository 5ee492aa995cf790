// The window's part in the glance test, beside the main window's layout: the "Glance test…"
// button, the window to choose a run in, the question over the picture box, the results beside
// the main window, and the scenes and library pictures made ready with their masks on workers.
// They show what the practice tells them; the window routes their events to the practice.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QRect>

#include "practice/glancetestelements.h"
#include "scenes/scenecomposer.h"

class GlanceQuestionView;
class GlanceResultsWindow;
class GlanceTestWindow;
class QPushButton;
class QWidget;

namespace glancework::scenes {
class SceneAhead;
class SceneParts;
} // namespace glancework::scenes

class GlanceTestControls : public QObject, public glancework::GlanceTestElements {
    Q_OBJECT
public:
    struct Places {
        QWidget* client;
        QRect button;
        // The question lies over the picture box, a child of its frame.
        QWidget* pictureFrame;
        QRect pictureBox;
        // The training's controls, which rest while a run lasts.
        std::vector<QWidget*> training;
    };
    GlanceTestControls(const Places& places, QWidget* window);
    ~GlanceTestControls() override;

    void showGlanceTestWindow(const std::string& libraryName, const std::vector<glancework::QuestionKind>& kinds) override;
    void glanceRunStarted() override;
    void glanceRunEnded() override;
    std::vector<glancework::CutOut> openScenery(const std::string& workingFolder) override;
    std::optional<double> refreshRate() const override;
    void composeScene(const glancework::SceneRequest& request, int objects, std::uint32_t seed,
                      glancework::DecodeBox box) override;
    void prepareLibraryPicture(const std::string& path, std::uint32_t maskSeed, glancework::DecodeBox box) override;
    void showQuestion(const glancework::Question& question, glancework::Rgb field) override;
    void hideQuestion() override;
    void showGlanceResults(const std::vector<glancework::KindResult>& results,
                           const glancework::Display& display) override;

    QPushButton* GlanceTestButton;
    GlanceQuestionView* Question;
    GlanceTestWindow* Chooser = nullptr;
    GlanceResultsWindow* Results = nullptr;

signals:
    // Start in the window to choose a run in.
    void startRequested(const std::vector<glancework::QuestionKind>& kinds);
    // An option of the question clicked.
    void optionChosen(int option);
    // What was asked for last, made ready (or why it could not be).
    void prepared(const glancework::TrialPictures& pictures);

private:
    // On the window's thread, after the worker composed a scene of these settings.
    void sceneComposed(const glancework::scenes::SceneSettings& settings);

    QWidget* window_;
    std::vector<QWidget*> training_;
    // Each training control's enabled state before the run.
    std::vector<bool> trainingEnabled_;

    std::string sceneryFolder_;
    std::unique_ptr<glancework::scenes::SceneParts> parts_;
    std::unique_ptr<glancework::scenes::SceneAhead> ahead_;
    // The scene asked for last, while it is awaited.
    std::optional<glancework::scenes::SceneSettings> wanted_;
    // Every request numbered: only the last one's pictures are reported.
    std::uint64_t requests_ = 0;
};
