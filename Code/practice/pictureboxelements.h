// What the practice asks of the main window's layout and its picture box: the training rules'
// operations on the elements by name (but the library list's folder, which the library controls
// answer), the time span list's choice, the countdown's finer settings, the full-screen view, and
// whether the picture may be judged yet.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/timespan.h"
#include "jpeg/jpegdecoder.h"
#include "jpeg/picture.h"
#include "training/elementoperations.h"

namespace glancework {

class PictureBoxElements {
public:
    virtual ~PictureBoxElements() = default;

    // As the training rules ask them (ElementOperations).
    virtual void setVisible(Element element, bool visible) = 0;
    virtual void setCaption(Element button, const std::string& caption) = 0;
    virtual void setPicture(Element layer, std::shared_ptr<const Picture> picture) = 0;
    virtual Painted repaintNow(Element layer) = 0;
    virtual void setInstructionsText(const std::vector<std::string>& lines) = 0;
    virtual void startCountdown(int milliseconds) = 0;
    virtual void stopCountdown() = 0;
    virtual double screenScale() const = 0;
    virtual DecodeBox pictureBox() const = 0;

    // The time span list shows this item as chosen, as a choice there would.
    virtual void selectSpan(Span span) = 0;
    // The countdown delivers its expiry this much before its deadline, so that the describe card
    // is on screen on time.
    virtual void setCountdownLead(std::chrono::steady_clock::duration lead) = 0;
    // The countdown just started times a flash whose picture has just reached the screen: where
    // the display reports its frames, the card is locked to whole frames after the picture.
    virtual void lockToFrames(int milliseconds) = 0;
    // The cover, the picture and the card fill the largest 4:3 box of the screen, on a dark
    // surround, or go back to the window's picture box.
    virtual void setFullScreen(bool fullScreen) = 0;
    // Whether "Judge your results" can be pressed; not while a session's recall limit runs.
    virtual void allowJudging(bool allowed) = 0;
};

} // namespace glancework
