// A window stand-in for the glance test that records what a run asks of it, so that tests drive
// a run event by event and check what it asked, in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glancetest/glanceelements.h"
#include "glancetest/glancerun.h"

namespace glancework::testing {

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
