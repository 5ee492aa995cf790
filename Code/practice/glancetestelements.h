// What the practice asks of the window's glance test controls: the window to choose a run in, the
// scenes and library pictures made ready with their masks on a worker, the question over the
// picture box, and the results beside the main window. The scene and its mask are shown through
// the picture box's layers, as a flash's picture and card are.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glancetest/glanceelements.h"
#include "glancetest/glancetrack.h"
#include "glancetest/questions.h"
#include "glancetest/scenetruth.h"
#include "jpeg/jpegdecoder.h"
#include "jpeg/picture.h"

namespace glancework {

// A trial's pictures, made for the box they are shown in (device pixels).
struct TrialPictures {
    DecodeBox box;
    std::shared_ptr<const Picture> scene;
    std::shared_ptr<const Picture> mask;
    // The grey of the scene's mean brightness: the plain field after the mask.
    Rgb field;
    // What a composed scene holds; none for a library picture.
    std::optional<SceneTruth> truth;
    // Why the pictures could not be made, in words for the user; empty when they were.
    std::string failure{};
};

class GlanceTestElements {
public:
    virtual ~GlanceTestElements() = default;

    // The window to choose the kinds of question and start a run, beside the main window. The
    // picture question shows pictures of this library; `kinds` are chosen there at first.
    virtual void showGlanceTestWindow(const std::string& libraryName, const std::vector<QuestionKind>& kinds) = 0;
    // A run started: the window to choose it goes, the keyboard comes back to the main window, and
    // the training's controls rest until the run ends.
    virtual void glanceRunStarted() = 0;
    virtual void glanceRunEnded() = 0;
    // The scene parts beside the installed program, else in this working folder: the catalogue of
    // their cut-outs; empty when there are none.
    virtual std::vector<CutOut> openScenery(const std::string& workingFolder) = 0;
    // The display's refresh rate as the screen states it; none when it states none.
    virtual std::optional<double> refreshRate() const = 0;
    // A scene composed for the box on a worker, with its mask; it comes back through
    // Practice::glancePrepared. A request replaces any made before.
    virtual void composeScene(const SceneRequest& request, int objects, std::uint32_t seed, DecodeBox box) = 0;
    // A library picture fitted to the box, with its mask, made the same way.
    virtual void prepareLibraryPicture(const std::string& path, std::uint32_t maskSeed, DecodeBox box) = 0;
    // The question over the picture box, on the plain field, until hidden: on screen when this
    // returns, so that the answer is timed from when the options were shown.
    virtual void showQuestion(const Question& question, Rgb field) = 0;
    virtual void hideQuestion() = 0;
    // The results of a run, beside the main window. `display` says whether its rate was read.
    virtual void showGlanceResults(const std::vector<KindResult>& results, const Display& display) = 0;
};

} // namespace glancework
