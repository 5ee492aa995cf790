// A sketch of what the user saw, as data: pen and eraser strokes, clearing, a photo of a paper
// sketch, and undo and redo over these steps. The window paints it; nothing here knows pixels
// but the photo's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jpeg/picture.h"

namespace glancework {

// A point of a stroke in sketch pixels (0 to Sketch::kWidth across, 0 to Sketch::kHeight down),
// with the pen's pressure from 0 to 1; a mouse presses at kMousePressure.
struct SketchPoint {
    float x = 0;
    float y = 0;
    float pressure = 0.5F;

    bool operator==(const SketchPoint&) const = default;
};

enum class SketchTool { Pen, Eraser };

struct SketchStroke {
    SketchTool tool = SketchTool::Pen;
    float width = 0; // at the mouse's pressure
    std::vector<SketchPoint> points;
};

// One step of the sketch, as undo and redo take them.
struct SketchStep {
    enum class Kind { Stroke, Clear, Photo };
    Kind kind = Kind::Stroke;
    SketchStroke stroke;                  // Stroke
    std::shared_ptr<const Picture> photo; // Photo: already fitted into the sketch, centred on white
};

class Sketch {
public:
    // The picture box's proportions, 4:3, at twice its size: a sketch is kept and saved this large.
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 720;
    static constexpr float kMousePressure = 0.5F;
    // The pen's three widths and the eraser's, in sketch pixels at the mouse's pressure.
    static constexpr std::array<float, 3> kPenWidths = {3.F, 7.F, 16.F};
    static constexpr float kEraserWidth = 32.F;

    // A stroke's width at one of its points: its width scaled by the pressure, from a fifth of it
    // at the lightest touch to twice it at the firmest.
    static float widthAt(const SketchStroke& stroke, const SketchPoint& point);

    // A stroke from this point; one still in progress ends first.
    void begin(SketchTool tool, float width, SketchPoint at);
    // The stroke in progress goes on to this point; false (nothing added) without a stroke in
    // progress or at the point where it already is.
    bool extend(SketchPoint to);
    // The stroke in progress becomes a step of the sketch.
    void end();
    bool drawing() const { return drawing_; }
    // The stroke in progress; null when there is none.
    const SketchStroke* strokeInProgress() const { return drawing_ ? &current_ : nullptr; }

    // Wipes the sketch as one step, undone as one; does nothing to a sketch with nothing to wipe.
    void clear();
    // The photo, fitted into the sketch, becomes the sketch: what was there before is gone, as
    // one step.
    void usePhoto(std::shared_ptr<const Picture> photo);

    // Each ends a stroke in progress first; false when there is nothing to undo or redo.
    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const { return done_ < steps_.size(); }

    // The steps to paint, in order, from the last clear or photo in effect on. A stroke in
    // progress is not among them.
    std::vector<const SketchStep*> visibleSteps() const;
    // Whether the sketch shows nothing: no pen stroke and no photo among the visible steps, nor
    // a pen stroke in progress (the eraser alone leaves white paper).
    bool isBlank() const;

private:
    void add(SketchStep step);

    // Shared between copies: a copy of the sketch (what the practice keeps) costs pointers only.
    std::vector<std::shared_ptr<const SketchStep>> steps_;
    std::size_t done_ = 0; // steps_[0, done_) are in effect; the rest can be redone
    bool drawing_ = false;
    SketchStroke current_;
};

// The sketch as it shows (its visible steps, and a stroke in progress as ended) as bytes, and
// back: what the journal keeps of a sketch until its PNG file is written. With a photoNumber, the
// photo the sketch shows is kept elsewhere under that number (photoBytes) and the bytes name it
// instead of holding its pixels; photoOf gives it back by its number. Bytes that are no sketch
// of this form, or name a photo that photoOf does not give, give none.
using PhotoOf = std::function<std::shared_ptr<const Picture>(std::int64_t number)>;
std::string sketchBytes(const Sketch& sketch, std::int64_t photoNumber = 0);
std::optional<Sketch> sketchFromBytes(const std::string& bytes, const PhotoOf& photoOf = {});

// The photo of a paper sketch that the sketch shows; null when it shows none.
std::shared_ptr<const Picture> shownPhoto(const Sketch& sketch);
// A photo's size and pixels as bytes (none for a photo larger than a sketch), and back (null
// for bytes that are no photo).
std::string photoBytes(const Picture& photo);
std::shared_ptr<const Picture> photoFromBytes(const std::string& bytes);

} // namespace glancework
