// The window's elements as the training logic knows them, and the operations it asks of them.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "jpeg/jpegdecoder.h"
#include "jpeg/picture.h"

namespace glancework {

// In the order the window creates them; a later element lies above an earlier one.
enum class Element {
    InstructionsGroupBox,
    InstructionsMemo,
    HideInstructionsButton,
    PictureGroupBox,
    MainImage,
    NowDescribeImage,
    BlankImage,
    YouWontSeeItLabel,
    Timespan,
    SelectTimeLabel,
    NewPicButton,
    FlashPicButton,
    JudgeResultsButton,
    MainTitleLabel,
    ShowInstructionsButton,
    Label1,
    ExitButton,
    LogoText,
    LogoPic,
    FileListBox1,
    Label2,
};
inline constexpr std::size_t kElementCount = static_cast<std::size_t>(Element::Label2) + 1;

const char* elementName(Element element);

// How a repaint of a picture layer went.
struct Painted {
    // The picture box on screen now shows the layer: it was painted there, not skipped because a
    // layer above hides it, because nothing there changed, or because the frame is hidden.
    bool reachedScreen = false;
    // Right after the paint reached the screen.
    std::chrono::steady_clock::time_point at{};
    // The display will report when it really showed this paint (a compositor that reports
    // presentation, for the describe card of a flash locked to frames).
    bool presentationFollows = false;
};

// What the window does for the training logic. Every call takes effect before it returns.
class ElementOperations {
public:
    virtual ~ElementOperations() = default;

    // Hiding a frame hides what is inside it without changing their own flags.
    virtual void setVisible(Element element, bool visible) = 0;
    virtual void setCaption(Element button, const std::string& caption) = 0;
    // Replaces a layer's picture, shown centred and stretched to the layer's whole box.
    virtual void setPicture(Element layer, std::shared_ptr<const Picture> picture) = 0;
    // The layer is on screen when this returns, not at the next idle time; says how the paint
    // went, so that what is measured of it is measured below the window.
    virtual Painted repaintNow(Element layer) = 0;
    virtual void setInstructionsText(const std::vector<std::string>& lines) = 0;
    virtual void setListFolder(const std::string& folder) = 0;
    // One expiry after the given time, replacing any pending one; the window reports it by
    // calling FlashTraining::countdownExpired() from its event loop.
    virtual void startCountdown(int milliseconds) = 0;
    virtual void stopCountdown() = 0;
    // Device pixels per layout pixel on the window's screen: pictures are decoded for the layers'
    // size in device pixels, so a high-density screen shows their detail.
    virtual double screenScale() const { return 1.0; }
    // The box the picture layers are shown in, in device pixels: every picture is decoded for it.
    // The window's picture box at its screen's scale, unless the layers are shown elsewhere.
    virtual DecodeBox pictureBox() const;
};

} // namespace glancework
