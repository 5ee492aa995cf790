// Everything the handlers change on screen, as plain data a test can read after every step.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "elementoperations.h"
#include "instructions.h"
#include "picture.h"

namespace glancework {

struct TimeSpan {
    const char* text;
    int milliseconds; // 0: the picture stays shown
};

inline constexpr std::array<TimeSpan, 10> kTimeSpans = {{
    {"Full time", 0},
    {"1 minute", 60000},
    {"30 seconds", 30000},
    {"15 seconds", 15000},
    {"10 seconds", 10000},
    {"5 seconds", 5000},
    {"1 second", 1000},
    {"1/2 second", 500},
    {"1/4 second", 250},
    {"1/10 second", 100},
}};

inline constexpr int kLayerWidth = 480;
inline constexpr int kLayerHeight = 360;

inline constexpr const char* kFlashCaptionAtLayout = "Flash the picture";
inline constexpr const char* kFlashCaptionNew = "Flash picture";
inline constexpr const char* kFlashCaptionRunning = "Flash picture again";
inline constexpr const char* kFlashCaptionAfter = "Flash again";

struct LayerState {
    std::shared_ptr<const Picture> picture; // null: the layer shows nothing
    std::string file;                       // the file it was loaded from
};

struct ViewState {
    ViewState() : instructions(builtInInstructions()) { visible.fill(true); }

    bool isVisible(Element element) const { return visible[static_cast<std::size_t>(element)]; }
    const LayerState& layer(Element element) const { return layers[layerIndex(element)]; }
    LayerState& layer(Element element) { return layers[layerIndex(element)]; }
    static std::size_t layerIndex(Element element)
    {
        return static_cast<std::size_t>(element) - static_cast<std::size_t>(Element::MainImage);
    }

    std::array<bool, kElementCount> visible{}; // every element is shown in the layout
    std::string flashCaption = kFlashCaptionAtLayout;
    std::array<LayerState, 3> layers;          // MainImage, NowDescribeImage, BlankImage
    std::vector<std::string> instructions;
    std::string listFolder;
    int timespanIndex = -1;
    bool timerEnabled = true;
    int timerInterval = 1000;
};

} // namespace glancework
