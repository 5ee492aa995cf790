#include "practice/sketch.h"

#include <algorithm>
#include <utility>

namespace glancework {

float Sketch::widthAt(const SketchStroke& stroke, const SketchPoint& point)
{
    const float pressure = std::clamp(point.pressure, 0.F, 1.F);
    // 0.2 at no pressure, 1 at the mouse's, 2 at full pressure: linear on each side of the mouse.
    const float scale = pressure <= kMousePressure ? 0.2F + 0.8F * pressure / kMousePressure
                                                   : 1.F + (pressure - kMousePressure) / (1.F - kMousePressure);
    return stroke.width * scale;
}

void Sketch::begin(SketchTool tool, float width, SketchPoint at)
{
    end();
    drawing_ = true;
    current_ = SketchStroke{tool, width, {at}};
}

bool Sketch::extend(SketchPoint to)
{
    if (!drawing_ || (current_.points.back().x == to.x && current_.points.back().y == to.y))
        return false;
    current_.points.push_back(to);
    return true;
}

void Sketch::end()
{
    if (!std::exchange(drawing_, false))
        return;
    SketchStep step;
    step.stroke = std::move(current_);
    current_ = SketchStroke{};
    add(std::move(step));
}

void Sketch::clear()
{
    end();
    if (visibleSteps().empty())
        return;
    add(SketchStep{SketchStep::Kind::Clear, {}, nullptr});
}

void Sketch::usePhoto(std::shared_ptr<const Picture> photo)
{
    end();
    add(SketchStep{SketchStep::Kind::Photo, {}, std::move(photo)});
}

bool Sketch::undo()
{
    end();
    if (done_ == 0)
        return false;
    --done_;
    return true;
}

bool Sketch::redo()
{
    end();
    if (done_ == steps_.size())
        return false;
    ++done_;
    return true;
}

bool Sketch::canUndo() const
{
    return done_ > 0 || drawing_;
}

std::vector<const SketchStep*> Sketch::visibleSteps() const
{
    std::size_t first = done_;
    while (first > 0 && steps_[first - 1]->kind == SketchStep::Kind::Stroke)
        --first;
    if (first > 0 && steps_[first - 1]->kind == SketchStep::Kind::Photo)
        --first;
    std::vector<const SketchStep*> visible;
    for (std::size_t i = first; i < done_; ++i)
        visible.push_back(steps_[i].get());
    return visible;
}

bool Sketch::isBlank() const
{
    if (drawing_ && current_.tool == SketchTool::Pen)
        return false;
    const auto steps = visibleSteps();
    return std::none_of(steps.begin(), steps.end(), [](const SketchStep* step) {
        return step->kind == SketchStep::Kind::Photo || step->stroke.tool == SketchTool::Pen;
    });
}

void Sketch::add(SketchStep step)
{
    steps_.resize(done_);
    steps_.push_back(std::make_shared<const SketchStep>(std::move(step)));
    done_ = steps_.size();
}

} // namespace glancework
