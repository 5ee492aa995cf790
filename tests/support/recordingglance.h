// A window stand-in for the glance test that records what a run asks of it, so that tests drive
// a run event by event and check what it asked, in order; and the scenes such a window composes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glancetest/glanceelements.h"
#include "glancetest/glancerun.h"

namespace glancework::testing {

// Ten cut-outs of three kinds, each of a name of its own.
inline const std::vector<CutOut>& testCatalogue()
{
    static const std::vector<CutOut> catalogue = {
        {"birds", "blackbird", "birds/blackbird.png"}, {"birds", "robin", "birds/robin.png"},
        {"things", "cup", "things/cup.png"},           {"things", "key", "things/key.png"},
        {"fruit", "pear", "fruit/pear.png"},           {"fruit", "plum", "fruit/plum.png"},
        {"fruit", "fig", "fruit/fig.png"},             {"things", "pen", "things/pen.png"},
        {"birds", "wren", "birds/wren.png"},           {"things", "bell", "things/bell.png"},
    };
    return catalogue;
}

// What a composer of version 1 makes of a request: the catalogue's first objects, one to a
// quarter, each of a basic colour.
inline SceneTruth sceneAsComposed(int objects, std::uint32_t seed)
{
    static const SceneBox quarters[] = {{40, 40, 120, 90}, {440, 40, 120, 90}, {40, 340, 120, 90}, {440, 340, 120, 90}};
    SceneTruth scene{1, seed, 800, 600, "backgrounds/meadow.jpg", {}};
    for (int i = 0; i < objects; ++i) {
        const CutOut& cutOut = testCatalogue()[static_cast<std::size_t>(i)];
        const NamedColour& colour = basicColours()[static_cast<std::size_t>(i + 3)];
        scene.objects.push_back({cutOut.kind, cutOut.name, cutOut.file, quarters[i % 4], colour.swatch, colour.name});
    }
    return scene;
}

class RecordingGlance : public GlanceElements {
public:
    void composeScene(const SceneRequest& request, int objects, std::uint32_t seed) override
    {
        compositions.push_back({request, objects, seed});
        log.push_back("compose " + std::to_string(objects));
    }
    void flash(const Flash& flash) override
    {
        flashes.push_back(flash);
        log.push_back(std::string("flash ") + questionKindName(flash.kind) + " " + std::to_string(flash.frames) +
                      (flash.catchTrial ? " catch" : ""));
    }
    void ask(const Question& question) override
    {
        questions.push_back(question);
        log.push_back(std::string("ask ") + questionKindName(question.kind));
    }
    void showResults(const std::vector<KindResult>& shown) override
    {
        results = shown;
        log.push_back("results");
    }
    void showNotice(const std::string& notice) override { noticeShown = notice; }

    // Returns the log since the last call and starts a new one.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    struct Composition {
        SceneRequest request;
        int objects;
        std::uint32_t seed;
    };
    std::vector<std::string> log;
    std::vector<Composition> compositions;
    std::vector<Flash> flashes;
    std::vector<Question> questions;
    std::optional<std::vector<KindResult>> results;
    std::string noticeShown;
};

} // namespace glancework::testing
