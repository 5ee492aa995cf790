#include "practice/sketch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace glancework {
namespace {

// "GWS" and the form's version, the number of steps, then each step: a kind byte; a stroke's
// tool byte, width and points (x, y, pressure); a photo's width, height and pixels. Numbers are
// little-endian 32-bit words, floats by their bits. The count tells bytes cut short between two
// steps.
constexpr char kMagic[] = "GWS1";
constexpr unsigned char kStroke = 1;
constexpr unsigned char kPhoto = 2;

void putWord(std::string& bytes, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>(word >> shift & 0xFF);
}

// A photo's pixels: a copy on a little-endian machine, where the words are already so.
void putWords(std::string& bytes, const std::vector<std::uint32_t>& words)
{
    if constexpr (std::endian::native == std::endian::little) {
        bytes.append(reinterpret_cast<const char*>(words.data()), words.size() * 4);
    } else {
        for (const std::uint32_t word : words)
            putWord(bytes, word);
    }
}

void putFloat(std::string& bytes, float value)
{
    putWord(bytes, std::bit_cast<std::uint32_t>(value));
}

void putStroke(std::string& bytes, const SketchStroke& stroke)
{
    bytes += static_cast<char>(kStroke);
    bytes += static_cast<char>(stroke.tool == SketchTool::Eraser ? 1 : 0);
    putFloat(bytes, stroke.width);
    putWord(bytes, static_cast<std::uint32_t>(stroke.points.size()));
    for (const SketchPoint& point : stroke.points) {
        putFloat(bytes, point.x);
        putFloat(bytes, point.y);
        putFloat(bytes, point.pressure);
    }
}

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool atEnd() const { return at_ == bytes_.size(); }
    bool has(std::size_t count) const { return bytes_.size() - at_ >= count; }
    unsigned char byte() { return static_cast<unsigned char>(bytes_[at_++]); }
    std::uint32_t word()
    {
        std::uint32_t word = 0;
        for (int shift = 0; shift < 32; shift += 8)
            word |= std::uint32_t{byte()} << shift;
        return word;
    }
    float number() { return std::bit_cast<float>(word()); }
    void words(std::vector<std::uint32_t>& words)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(words.data(), bytes_.data() + at_, words.size() * 4);
            at_ += words.size() * 4;
        } else {
            for (std::uint32_t& each : words)
                each = word();
        }
    }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

} // namespace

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

std::string sketchBytes(const Sketch& sketch)
{
    std::string bytes(kMagic, sizeof kMagic - 1);
    const auto steps = sketch.visibleSteps();
    std::size_t size = bytes.size();
    for (const SketchStep* step : steps)
        size += 16 + step->stroke.points.size() * 12 + (step->photo ? step->photo->pixels.size() * 4 : 0);
    bytes.reserve(size);
    const std::size_t countAt = bytes.size();
    putWord(bytes, 0);
    std::uint32_t count = 0;
    for (const SketchStep* step : steps) {
        if (step->kind == SketchStep::Kind::Stroke) {
            ++count;
            putStroke(bytes, step->stroke);
        } else if (step->kind == SketchStep::Kind::Photo && step->photo &&
                   step->photo->pixels.size() == std::size_t(step->photo->width) * std::size_t(step->photo->height)) {
            const Picture& photo = *step->photo;
            ++count;
            bytes += static_cast<char>(kPhoto);
            putWord(bytes, static_cast<std::uint32_t>(photo.width));
            putWord(bytes, static_cast<std::uint32_t>(photo.height));
            putWords(bytes, photo.pixels);
        }
    }
    if (const SketchStroke* stroke = sketch.strokeInProgress()) {
        ++count;
        putStroke(bytes, *stroke);
    }
    std::string counted;
    putWord(counted, count);
    bytes.replace(countAt, counted.size(), counted);
    return bytes;
}

std::optional<Sketch> sketchFromBytes(const std::string& bytes)
{
    if (bytes.compare(0, sizeof kMagic - 1, kMagic) != 0)
        return std::nullopt;
    Reader read(bytes);
    for (std::size_t i = 0; i < sizeof kMagic - 1; ++i)
        read.byte();
    if (!read.has(4))
        return std::nullopt;
    Sketch sketch;
    for (std::uint32_t steps = read.word(); steps > 0; --steps) {
        if (read.atEnd())
            return std::nullopt;
        const unsigned char kind = read.byte();
        if (kind == kStroke && read.has(1 + 4 + 4)) {
            const SketchTool tool = read.byte() == 1 ? SketchTool::Eraser : SketchTool::Pen;
            const float width = read.number();
            const std::uint32_t count = read.word();
            if (count == 0 || !read.has(std::size_t{count} * 12))
                return std::nullopt;
            for (std::uint32_t i = 0; i < count; ++i) {
                const SketchPoint point{read.number(), read.number(), read.number()};
                if (i == 0)
                    sketch.begin(tool, width, point);
                else
                    sketch.extend(point);
            }
            sketch.end();
        } else if (kind == kPhoto && read.has(8)) {
            auto photo = std::make_shared<Picture>();
            const std::uint32_t width = read.word();
            const std::uint32_t height = read.word();
            // No photo is larger than the sketch it is fitted into.
            if (width > Sketch::kWidth || height > Sketch::kHeight || !read.has(std::size_t{width} * height * 4))
                return std::nullopt;
            photo->width = static_cast<int>(width);
            photo->height = static_cast<int>(height);
            photo->pixels.resize(std::size_t{width} * height);
            read.words(photo->pixels);
            sketch.usePhoto(std::move(photo));
        } else {
            return std::nullopt;
        }
    }
    if (!read.atEnd())
        return std::nullopt;
    return sketch;
}

void Sketch::add(SketchStep step)
{
    steps_.resize(done_);
    steps_.push_back(std::make_shared<const SketchStep>(std::move(step)));
    done_ = steps_.size();
}

} // namespace glancework
