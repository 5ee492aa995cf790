// The rules of a training cycle: one handler per event of the main window, acting on the window
// only through ElementOperations and keeping the view state they produce.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/timespan.h"
#include "jpeg/jpegdecoder.h"
#include "training/elementoperations.h"
#include "training/picturelibrary.h"
#include "training/viewstate.h"

namespace glancework {

// What the handlers need of the operating system, replaceable in tests.
struct Platform {
    std::function<std::string()> workingFolder;
    std::function<std::uint32_t()> tickCount; // milliseconds, wrapping at 2^32
    // Decodes a picture file for the box it is shown in, failing as loadJpegFile does; the practice
    // puts pictures decoded ahead in its place.
    using LoadPicture = std::function<Picture(const std::string& path, DecodeBox box)>;
    LoadPicture loadPicture = loadJpegFile;
};

Platform systemPlatform();

class FlashTraining {
public:
    explicit FlashTraining(ElementOperations& elements, Platform platform = systemPlatform());

    // Each handler runs its steps in order. A failing step throws GlanceError and ends the
    // handler there; the steps before it keep their effect.
    void FormCreate();
    void FileListBox1Change(const std::string& entry);
    void NewPicButtonClick();
    // The same handler with the picture given instead of drawn, for a practice session whose
    // queue decides what comes next: the random draw is left untouched, so the draws outside the
    // session go on as they would have.
    void NewPicButtonClick(const std::string& pictureFile);
    // The item chosen in the time span list; none when nothing is chosen there.
    void TimespanChange(std::optional<Span> chosen);
    void FlashPicButtonClick();
    void Timer1Timer();
    void JudgeResultsButtonClick();
    // The instructions panel and the picture frame take turns; nothing else changes.
    void ShowInstructionsButtonClick();
    void HideInstructionsButtonClick();

    // The window's countdown ran out. An expiry that arrives after the countdown was disabled
    // is dropped; otherwise Timer1Timer runs.
    void countdownExpired();
    // The layers are now shown in a box of another size (the window's picture box, the full
    // screen): each layer's picture is decoded again for it and repainted. A file that no longer
    // decodes leaves its layer showing the picture it had, stretched to the box; nothing is
    // reported, since no handler of the user's failed.
    void decodeLayersAgain();

    const ViewState& view() const { return view_; }
    const PictureLibrary& library() const { return library_; }
    bool FirstTimeThrough() const { return firstTimeThrough_; }

private:
    void show(Element element) { setVisible(element, true); }
    void hide(Element element) { setVisible(element, false); }
    void setVisible(Element element, bool visible);
    // NewPicButtonClick from showing the picture on: the steps after PictureFile is set.
    void loadNewPicture();
    void setFlashCaption(const char* caption);
    void showPictureFile(Element layer, const std::string& path);
    void setTimerEnabled(bool enabled);
    void setTimerInterval(Span span);

    ElementOperations& elements_;
    Platform platform_;
    ViewState view_;
    PictureLibrary library_;
    bool firstTimeThrough_ = true;
};

} // namespace glancework
