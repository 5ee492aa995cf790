// What the practice asks of the window's recall controls: "Describe…", the recall pad, and the
// sketches written to disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "jpeg/picture.h"

namespace glancework {

class Sketch;

// What the recall pad is for at a moment of the cycle.
enum class RecallStage {
    Waiting,   // nothing flashed yet to recall: the pad shows what it holds, read only
    Recalling, // after a flash: describe and sketch
    Comparing, // judged: the sketch beside the picture and over it; the description still open
};

// How the pad comes up, if at all.
enum class RecallShow {
    AsItIs,   // shown or not, as it was
    Beside,   // shown beside the window, the keyboard left where it was
    Focused,  // shown with its text box taking the keyboard
};

struct RecallView {
    RecallStage stage = RecallStage::Waiting;
    RecallShow show = RecallShow::AsItIs;
    // Comparing: the judged picture.
    std::shared_ptr<const Picture> picture;
};

class RecallElements {
public:
    virtual ~RecallElements() = default;

    // "Describe…", which opens the recall pad: offered while the describe card is up.
    virtual void offerDescribe(bool offered) = 0;
    virtual void showRecall(const RecallView& view) = 0;
    // A new attempt: the pad starts empty, without the last one's undo history.
    virtual void clearRecall() = 0;
    // The description the pad shows was not taken: it goes back to the one taken last, and the
    // message says why.
    virtual void refuseDescription(const std::string& message) = 0;
    // Writes the sketch as the PNG file `name` in `folder`, away from the thread that paints;
    // the practice hears how it went through Practice::sketchWritten, with the record.
    virtual void writeSketch(const Sketch& sketch, const std::string& folder, const std::string& name,
                             std::int64_t record) = 0;
    // Waits for the sketches being written, which then report: before the program ends.
    virtual void finishWriting() = 0;
};

} // namespace glancework
