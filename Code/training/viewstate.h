// Everything the handlers change on screen, as plain data a test can read after every step.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/timespan.h"
#include "jpeg/picture.h"
#include "training/elementoperations.h"
#include "training/instructions.h"

namespace glancework {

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
    // The time span list's chosen item; none before the first choice.
    std::optional<Span> chosenSpan;
    bool timerEnabled = true;
    // The countdown's interval is this span's milliseconds: the span a flash started now lasts.
    Span countdownSpan = Span::atStart();
};

} // namespace glancework
