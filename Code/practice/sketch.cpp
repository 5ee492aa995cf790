/*
 * Keeps a sketch as a history of steps and turns what it shows into bytes and back. Drawing goes
 * through begin(), extend() and end(); the stroke under way lives in current_ and becomes a step
 * only at end(), which the other changes call first. done_ divides the steps in force from the
 * undone ones, and visibleSteps() picks from the former what still shows. sketchBytes() stores
 * only that, so a sketch read back lacks its earlier history; sketchFromBytes() rebuilds it
 * through the same drawing calls and returns nothing when the bytes do not fit the form.
 */
#include "practice/sketch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace glancework {
namespace {

// "GWS" and the form's version, the number of steps, then each step: a kind byte; a stroke's
// tool byte, width and points (x, y, pressure); a photo's width, height and pixels, or the
// number it is kept under elsewhere. Numbers are little-endian 32-bit words (a photo's number
// two of them, the low first), floats by their bits. The count tells bytes cut short between
// two steps.
constexpr char kMagic[] = "GWS1";
constexpr unsigned char kStroke = 1;
constexpr unsigned char kPhoto = 2;
constexpr unsigned char kPhotoKept = 3;

void putWord(std::string& bytes, std::uint32_t word)
{
    // 300 becomes the bytes 2C 01 00 00 on any machine, which Reader::word() puts together again.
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

bool wholePhoto(const Picture& photo)
{
    // The pixel count must match the size, since the reader takes the length from width and height
    // alone.
    return photo.width > 0 && photo.height > 0 && photo.width <= Sketch::kWidth && photo.height <= Sketch::kHeight &&
           photo.pixels.size() == std::size_t(photo.width) * std::size_t(photo.height);
}

void putPhoto(std::string& bytes, const Picture& photo)
{
    putWord(bytes, static_cast<std::uint32_t>(photo.width));
    putWord(bytes, static_cast<std::uint32_t>(photo.height));
    putWords(bytes, photo.pixels);
}

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool atEnd() const { return at_ == bytes_.size(); }
    // Reads must be covered by this or a like check: byte() and word() test nothing themselves,
    // and at_ past the end would make the subtraction wrap.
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
    // A photo's size and pixels; null when they are no photo of a sketch.
    std::shared_ptr<Picture> photo()
    {
        if (!has(8))
            return nullptr;
        const std::uint32_t width = word();
        const std::uint32_t height = word();
        // No photo is larger than the sketch it is fitted into.
        if (width == 0 || height == 0 || width > Sketch::kWidth || height > Sketch::kHeight ||
            !has(std::size_t{width} * height * 4))
            return nullptr;
        // Size and length were tested first, so nothing is allocated for pixels that are not
        // there.
        auto photo = std::make_shared<Picture>();
        photo->width = static_cast<int>(width);
        photo->height = static_cast<int>(height);
        photo->pixels.resize(std::size_t{width} * height);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(photo->pixels.data(), bytes_.data() + at_, photo->pixels.size() * 4);
            at_ += photo->pixels.size() * 4;
        } else {
            for (std::uint32_t& pixel : photo->pixels)
                pixel = word();
        }
        return photo;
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
    // A point at the same place is dropped even when its pressure differs. back() has a point to
    // read because begin() puts the first one in.
    if (!drawing_ || (current_.points.back().x == to.x && current_.points.back().y == to.y))
        return false;
    current_.points.push_back(to);
    return true;
}

void Sketch::end()
{
    // Lowers the flag and tests its old value, so a call with no stroke open adds nothing.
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
    // A stroke under way becomes a step first, so undo takes back exactly that stroke, and redo
    // can bring it back.
    end();
    if (done_ == 0)
        return false;
    --done_;
    return true;
}

bool Sketch::redo()
{
    // Ending an open stroke drops the undone steps through add(), so nothing is left to redo in
    // that case.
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
    // Walks back over strokes to the last Clear or Photo. For Photo, Stroke, Clear, Stroke, Stroke
    // it stops at index 3 and yields the last two; a Photo at the boundary is included, a Clear is
    // not. So a photo can only be the first visible step.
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
    // Eraser strokes alone count as blank, as there is nothing under them.
    return std::none_of(steps.begin(), steps.end(), [](const SketchStep* step) {
        return step->kind == SketchStep::Kind::Photo || step->stroke.tool == SketchTool::Pen;
    });
}

std::string sketchBytes(const Sketch& sketch, std::int64_t photoNumber)
{
    std::string bytes(kMagic, sizeof kMagic - 1);
    const auto steps = sketch.visibleSteps();
    std::size_t size = bytes.size() + 4;
    // 16 bytes cover the fixed part of a step: a stroke needs 10, a photo 9 with either its size
    // or its number. Only the reservation depends on this.
    for (const SketchStep* step : steps)
        size += 16 + step->stroke.points.size() * 12 + (step->photo && photoNumber == 0 ? step->photo->pixels.size() * 4 : 0);
    bytes.reserve(size);
    const std::size_t countAt = bytes.size();
    // A placeholder: photos that fail wholePhoto() are left out, so the count is known only after
    // the loop and then replaces these four bytes.
    putWord(bytes, 0);
    std::uint32_t count = 0;
    for (const SketchStep* step : steps) {
        if (step->kind == SketchStep::Kind::Stroke) {
            ++count;
            putStroke(bytes, step->stroke);
        } else if (step->kind == SketchStep::Kind::Photo && step->photo && wholePhoto(*step->photo)) {
            ++count;
            if (photoNumber != 0) {
                bytes += static_cast<char>(kPhotoKept);
                putWord(bytes, static_cast<std::uint32_t>(photoNumber));
                putWord(bytes, static_cast<std::uint32_t>(static_cast<std::uint64_t>(photoNumber) >> 32));
            } else {
                bytes += static_cast<char>(kPhoto);
                putPhoto(bytes, *step->photo);
            }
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

std::optional<Sketch> sketchFromBytes(const std::string& bytes, const PhotoOf& photoOf)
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
        // Tool, width and point count take 9 bytes; with fewer left this branch is passed over and
        // the last else rejects the bytes.
        if (kind == kStroke && read.has(1 + 4 + 4)) {
            const SketchTool tool = read.byte() == 1 ? SketchTool::Eraser : SketchTool::Pen;
            const float width = read.number();
            const std::uint32_t count = read.word();
            // Tested before any point is read, so a false count cannot lead past the end; a stroke
            // without points is rejected because begin() needs one.
            if (count == 0 || !read.has(std::size_t{count} * 12))
                return std::nullopt;
            for (std::uint32_t i = 0; i < count; ++i) {
                // Braces fix the order of the three reads from left to right, which function
                // arguments would not.
                const SketchPoint point{read.number(), read.number(), read.number()};
                if (i == 0)
                    sketch.begin(tool, width, point);
                else
                    sketch.extend(point);
            }
            sketch.end();
        } else if (kind == kPhoto) {
            std::shared_ptr<Picture> photo = read.photo();
            if (!photo)
                return std::nullopt;
            sketch.usePhoto(std::move(photo));
        } else if (kind == kPhotoKept && read.has(8)) {
            // Read in a statement of its own, because the operands of | have no fixed order.
            const std::uint64_t low = read.word();
            const auto number = static_cast<std::int64_t>(low | std::uint64_t{read.word()} << 32);
            std::shared_ptr<const Picture> photo = photoOf ? photoOf(number) : nullptr;
            if (!photo)
                return std::nullopt;
            sketch.usePhoto(std::move(photo));
        } else {
            return std::nullopt;
        }
    }
    if (!read.atEnd())
        return std::nullopt;
    return sketch;
}

std::shared_ptr<const Picture> shownPhoto(const Sketch& sketch)
{
    const auto steps = sketch.visibleSteps();
    return !steps.empty() && steps.front()->kind == SketchStep::Kind::Photo ? steps.front()->photo : nullptr;
}

std::string photoBytes(const Picture& photo)
{
    std::string bytes;
    if (!wholePhoto(photo))
        return bytes;
    bytes.reserve(8 + photo.pixels.size() * 4);
    putPhoto(bytes, photo);
    return bytes;
}

std::shared_ptr<const Picture> photoFromBytes(const std::string& bytes)
{
    Reader read(bytes);
    std::shared_ptr<Picture> photo = read.photo();
    // Left-over bytes also mean that this is no photo.
    return photo && read.atEnd() ? photo : nullptr;
}

void Sketch::add(SketchStep step)
{
    // Drops undone steps: with 5 steps and done_ at 3, a new one becomes the fourth and redo has
    // nothing left.
    steps_.resize(done_);
    steps_.push_back(std::make_shared<const SketchStep>(std::move(step)));
    done_ = steps_.size();
}

} // namespace glancework
