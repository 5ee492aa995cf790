// What the window asks of a display that reports when it presented each frame: whether a
// repaint of the picture box reached a frame, and a flash's card timed in whole frames. Built
// only where the platform has such reports (a Wayland compositor's presentation times); without
// them the window keeps to its own clock.
#pragma once

#include <chrono>
#include <memory>

#include <QObject>

#include "flashtiming/flashtiming.h"

class QWidget;

class FramePresentation : public QObject {
    Q_OBJECT
public:
    // None unless the window is shown where the display reports presentation.
    static std::unique_ptr<FramePresentation> forWindow(QWidget* window);

    // The window is on screen: whatever follows its frames is set up.
    virtual void prepare() = 0;
    // Right after a repaint of the picture box that reached the screen: its frame is followed.
    // `card`: the repaint showed the describe card; true when that card is a locked flash's,
    // whose presentation will tell what the flash got.
    virtual bool painted(bool card) = 0;
    // The last repaint put the flash's picture on screen, to stay `span`: the card is locked to
    // whole frames after it. False when the display does not report presentation.
    virtual bool lock(std::chrono::milliseconds span) = 0;
    // The countdown was stopped or restarted; a card that has gone out is still followed.
    virtual void unlock() = 0;
    // The frame period as presentations have shown it, or as the screen states it.
    virtual std::chrono::nanoseconds period() const = 0;

signals:
    // The frame before the one the card is due for has begun: the card goes out now.
    void cardDue();
    // What a locked flash got on screen, once its card was presented.
    void flashPresented(const glancework::FlashTiming& timing);
};
