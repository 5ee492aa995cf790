// The sketch as data: strokes, erasing, clearing, a photo, and undo and redo over them.
#include "practice/sketch.h"

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using namespace glancework;

namespace {

// Runs a script of steps: pen and eraser (a stroke of three points), clear, photo, undo, redo,
// and begin (a pen stroke left in progress).
void run(Sketch& sketch, const std::string& script)
{
    // Steps are separated by white space, so an empty script runs no step and leaves the sketch as
    // it was.
    std::istringstream steps(script);
    for (std::string step; steps >> step;) {
        if (step == "pen" || step == "eraser" || step == "begin") {
            // The first point comes with begin and the other two with extend, each at another
            // place, since a point that repeats the last position would not be added.
            sketch.begin(step == "eraser" ? SketchTool::Eraser : SketchTool::Pen, 7.F, {10, 10, 0.5F});
            sketch.extend({20, 15, 0.5F});
            sketch.extend({30, 30, 0.5F});
            if (step != "begin")
                sketch.end();
        } else if (step == "clear") {
            sketch.clear();
        } else if (step == "photo") {
            // The pixel list has to hold width times height values, here 4 x 3 = 12.
            sketch.usePhoto(std::make_shared<const Picture>(Picture{4, 3, std::vector<std::uint32_t>(12, 0xFF808080)}));
        } else if (step == "undo") {
            sketch.undo();
        } else if (step == "redo") {
            sketch.redo();
        } else {
            // FAIL returns from this function only, which is why it has to return void. The caller
            // goes on with the steps run so far, and the test is marked as failed.
            FAIL() << "no such step: " << step;
        }
    }
}

// The visible steps: P a pen stroke, E an eraser stroke, photo.
std::string visible(const Sketch& sketch)
{
    std::string shown;
    // A stroke in progress is not among the visible steps: the script "begin" gives an empty
    // string here although the sketch is not blank.
    for (const SketchStep* step : sketch.visibleSteps()) {
        if (!shown.empty())
            shown += ' ';
        if (step->kind == SketchStep::Kind::Photo)
            shown += "photo";
        else if (step->kind == SketchStep::Kind::Clear)
            shown += "clear"; // never visible
        else
            shown += step->stroke.tool == SketchTool::Pen ? 'P' : 'E';
    }
    return shown;
}

// One script with the state expected after its last step; visible is in the notation of the
// function above.
struct SketchCase {
    const char* script;
    const char* visible;
    bool canUndo;
    bool canRedo;
    bool blank;
};

TEST(Sketch, StrokesUndoAndRedo)
{
    // A photo or a clear hides what came before it but does not discard it. After "pen photo pen"
    // only "photo P" shows, yet "pen photo undo" brings back the first P. In "pen clear pen undo"
    // the undo takes the second pen stroke and leaves the clear on top, so nothing shows while
    // both undo and redo are possible. A redo with nothing left to bring back, the third in the
    // fifth case, changes nothing.
    const SketchCase cases[] = {
        {"", "", false, false, true},
        {"pen", "P", true, false, false},
        {"pen pen undo", "P", true, true, false},
        {"pen pen undo undo redo", "P", true, true, false},
        {"pen pen undo undo redo redo redo", "P P", true, false, false},
        {"pen undo pen", "P", true, false, false},          // a new stroke drops what could be redone
        {"pen eraser", "P E", true, false, false},
        {"eraser", "E", true, false, true},                 // the eraser alone leaves white paper
        {"pen clear", "", true, false, true},
        {"pen clear undo", "P", true, true, false},
        {"clear", "", false, false, true},                  // nothing to wipe: no step to undo
        {"pen clear clear undo", "P", true, true, false},   // the second clear had nothing to wipe
        {"pen photo pen", "photo P", true, false, false},
        {"pen photo undo", "P", true, true, false},
        {"pen photo clear undo undo", "P", true, true, false},
        {"pen clear pen undo", "", true, true, true},
        {"begin", "", true, false, false},                  // a pen stroke in progress shows
        {"begin undo", "", false, true, true},              // it ends, then is undone
        {"pen begin redo", "P P", true, false, false},      // redo ends it too
    };
    for (const SketchCase& c : cases) {
        // Puts the script into the message of each failure below, as the checks are the same for
        // every case.
        SCOPED_TRACE(c.script);
        Sketch sketch;
        run(sketch, c.script);
        EXPECT_EQ(visible(sketch), c.visible);
        EXPECT_EQ(sketch.canUndo(), c.canUndo);
        EXPECT_EQ(sketch.canRedo(), c.canRedo);
        EXPECT_EQ(sketch.isBlank(), c.blank);
    }
}

TEST(Sketch, AStrokeKeepsItsPointsAndPressuresAndACopyKeepsItsState)
{
    Sketch sketch;
    EXPECT_FALSE(sketch.extend({1, 1, 0.5F})) << "no stroke in progress";
    sketch.begin(SketchTool::Pen, 3.F, {1, 2, 0.1F});
    // Only the position decides whether a point is the same. The new pressure of 0.9 is dropped
    // with it, and the first point keeps its 0.1, as the list of points further down shows.
    EXPECT_FALSE(sketch.extend({1, 2, 0.9F})) << "the same point again adds nothing";
    EXPECT_TRUE(sketch.extend({5, 6, 0.9F}));
    sketch.end();
    // Taken before the undo, so the copy must still show the stroke while the original shows none.
    const Sketch copy = sketch;
    sketch.undo();

    // A fatal check, because front on an empty list is undefined.
    ASSERT_EQ(copy.visibleSteps().size(), 1u);
    const SketchStroke& stroke = copy.visibleSteps().front()->stroke;
    EXPECT_EQ(stroke.width, 3.F);
    EXPECT_EQ(stroke.points, (std::vector<SketchPoint>{{1, 2, 0.1F}, {5, 6, 0.9F}}));
    EXPECT_TRUE(sketch.visibleSteps().empty());
}

TEST(Sketch, PressureSetsTheWidth)
{
    const SketchStroke stroke{SketchTool::Pen, 10.F, {}};
    // The stroke's own width of 10 is what a mouse draws. No pressure gives a fifth of it, 2, and
    // full pressure twice as much, 20, so even the lightest touch leaves a line.
    EXPECT_FLOAT_EQ(Sketch::widthAt(stroke, {0, 0, 0.F}), 2.F);
    EXPECT_FLOAT_EQ(Sketch::widthAt(stroke, {0, 0, Sketch::kMousePressure}), 10.F);
    EXPECT_FLOAT_EQ(Sketch::widthAt(stroke, {0, 0, 1.F}), 20.F);
    // A pressure of 3 counts as 1.
    EXPECT_FLOAT_EQ(Sketch::widthAt(stroke, {0, 0, 3.F}), 20.F) << "a driver's odd value is held to the range";
}

// What a sketch paints, in full: each visible step's kind, tool, width and points, a photo's
// size and pixels, and a stroke in progress last.
std::string painted(const Sketch& sketch)
{
    std::ostringstream out;
    const auto stroke = [&](const SketchStroke& each) {
        // A stream prints six significant digits by default, enough for the values used here, such
        // as 719.75 and 959.5, to come out exactly.
        out << (each.tool == SketchTool::Pen ? "pen " : "eraser ") << each.width;
        for (const SketchPoint& point : each.points)
            out << " " << point.x << "," << point.y << "," << point.pressure;
        out << "\n";
    };
    // Whatever is no photo is written as a stroke. That holds because a clear is never among the
    // visible steps.
    for (const SketchStep* step : sketch.visibleSteps()) {
        if (step->kind == SketchStep::Kind::Photo) {
            out << "photo " << step->photo->width << "x" << step->photo->height;
            for (const std::uint32_t pixel : step->photo->pixels)
                out << " " << pixel;
            out << "\n";
        } else {
            stroke(step->stroke);
        }
    }
    // A stroke in progress gets the same line as a finished one. A sketch saved in the middle of a
    // stroke therefore compares equal to the one read back, where that stroke has ended.
    if (const SketchStroke* inProgress = sketch.strokeInProgress())
        stroke(*inProgress);
    return out.str();
}

// The parameter is a script for run.
class SketchAsBytes : public ::testing::TestWithParam<const char*> {};

TEST_P(SketchAsBytes, ComeBackAsTheSketchThatShows)
{
    Sketch sketch;
    // The script runs before and after a stroke of odd values, so its steps meet both an empty
    // sketch and one with content. With "pen begin" the second run leaves a stroke in progress,
    // and the sketch is saved in that state.
    run(sketch, GetParam());
    sketch.begin(SketchTool::Pen, 3.5F, {0.25F, 719.75F, 0.01F}); // odd values, at the paper's edge
    sketch.extend({959.5F, 0, 1.F});
    sketch.end();
    run(sketch, GetParam());
    const std::optional<Sketch> back = sketchFromBytes(sketchBytes(sketch));
    ASSERT_TRUE(back);
    // What shows is compared, not the history: steps that were undone or covered are no part of
    // the text.
    EXPECT_EQ(painted(*back), painted(sketch));
    EXPECT_EQ(back->isBlank(), sketch.isBlank());
    EXPECT_FALSE(back->drawing()) << "a stroke in progress comes back ended";
}

// Between them the scripts end on a blank sheet, on an undone step, on a photo with strokes over
// it and on a stroke in progress.
INSTANTIATE_TEST_SUITE_P(Scripts, SketchAsBytes,
                         ::testing::Values("", "pen", "eraser", "pen eraser pen undo", "pen clear", "photo pen",
                                           "pen photo eraser", "photo clear pen", "pen begin", "photo undo"));

TEST(SketchAsBytes, APhotoKeptElsewhereIsNamedByItsNumberAndComesBackThroughIt)
{
    const auto photo = std::make_shared<const Picture>(Picture{4, 3, std::vector<std::uint32_t>(12, 0xFF806040)});
    Sketch sketch;
    sketch.usePhoto(photo);
    run(sketch, "pen");
    // The number is wider than 32 bits: its high word is 256 and its low word 7, so losing or
    // swapping either changes it.
    const std::int64_t number = (std::int64_t{1} << 40) + 7; // both words of it count
    const std::string named = sketchBytes(sketch, number);
    // Twelve pixels of four bytes are 48 bytes. The form that names the photo must be more than 40
    // bytes shorter, which it could not be with the pixels still inside.
    EXPECT_LT(named.size(), sketchBytes(sketch).size() - 40) << "no pixels";
    // This compares pointers: the sketch shares the picture it was given and makes no copy.
    EXPECT_EQ(shownPhoto(sketch), photo);

    std::int64_t askedFor = 0;
    // The lookup hands back a new picture made from the photo's own bytes, so the check of what is
    // painted compares pixels and not the same object with itself.
    const std::optional<Sketch> back = sketchFromBytes(named, [&](std::int64_t asked) {
        askedFor = asked;
        return photoFromBytes(photoBytes(*photo));
    });
    ASSERT_TRUE(back);
    EXPECT_EQ(askedFor, number);
    EXPECT_EQ(painted(*back), painted(sketch));
    // The whole sketch is refused when its photo cannot be had; it does not come back with the
    // strokes alone.
    EXPECT_FALSE(sketchFromBytes(named)) << "no way to the photo";
    EXPECT_FALSE(sketchFromBytes(named, [](std::int64_t) { return nullptr; })) << "the photo is gone";

    // One pixel wider than a sketch may be, with a matching count of pixels, so the size is the
    // only thing to object to.
    EXPECT_EQ(photoBytes(Picture{Sketch::kWidth + 1, 1, std::vector<std::uint32_t>(Sketch::kWidth + 1)}), "")
        << "larger than a sketch";
    // One byte too many is refused just as missing bytes are.
    EXPECT_EQ(photoFromBytes(photoBytes(*photo) + "x"), nullptr);
    EXPECT_EQ(photoFromBytes(photoBytes(*photo).substr(0, 20)), nullptr);
    EXPECT_EQ(shownPhoto(Sketch{}), nullptr);
}

TEST(SketchAsBytes, BytesThatAreNoSketchGiveNone)
{
    Sketch sketch;
    run(sketch, "photo pen eraser");
    const std::string bytes = sketchBytes(sketch);
    EXPECT_TRUE(sketchFromBytes(bytes));
    // Every shorter length is tried, from no bytes at all to one byte short, so a cut that falls
    // exactly between two steps has to be noticed as well.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(sketchFromBytes(bytes.substr(0, cut))) << "cut short at " << cut;
    // The length and the steps stay as they were; only the first three bytes are wrong.
    EXPECT_FALSE(sketchFromBytes("PNG" + bytes.substr(3)));
    EXPECT_FALSE(sketchFromBytes(bytes + '\x01')) << "more than its steps";
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first of them. These eight bytes are the start of a sketch that announces one step, and
    // each case below adds a bad one.
    const std::string oneStep = std::string("GWS1\x01\x00\x00\x00", 8);
    EXPECT_FALSE(sketchFromBytes(oneStep + '\x07')) << "an unknown step";
    // A stroke of no points, and one whose count of points runs past the end.
    EXPECT_FALSE(sketchFromBytes(oneStep + std::string("\x01\x00", 2) + std::string(4, '\0') + std::string(4, '\0')));
    // The count reads 2147483647, low byte first, with no points behind it. It has to be checked
    // against the bytes that are left before it is relied on.
    EXPECT_FALSE(sketchFromBytes(oneStep + std::string("\x01\x00", 2) + std::string(4, '\0') + "\xFF\xFF\xFF\x7F"));
    // A photo larger than the sketch.
    EXPECT_FALSE(sketchFromBytes(oneStep + '\x02' + "\xFF\xFF\x00\x00" + std::string("\x01\x00\x00\x00", 4)));
}

} // namespace
