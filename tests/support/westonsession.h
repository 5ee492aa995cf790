// A Wayland desktop for tests and benchmarks: Weston inside an X display (its x11 backend, drawn
// by the CPU), with Xwayland when asked, input through the X display's pointer and keyboard, and
// the compositor's own timeline of output frames.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "jpegwriter.h"
#include "xsession.h"

namespace glancework::testing {

// Weston is not installed on this machine.
class WestonUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One repaint of the output, on CLOCK_MONOTONIC (the steady clock).
struct OutputFrame {
    std::chrono::steady_clock::time_point begun;
    // Weston's presentation stamp for it.
    std::chrono::steady_clock::time_point presented;
    // The surfaces whose new content this repaint put on the output.
    std::vector<int> damaged;
};

// A surface's commit of new content.
struct SurfaceCommit {
    std::chrono::steady_clock::time_point time;
    int surface = -1;
};

// One flash as the output showed it.
struct FlashOnOutput {
    // Output frames from the one that first showed the picture to the one that first showed the card.
    int frames = 0;
    // round(span / period), at least 1.
    int wanted = 0;
    // The output's mean frame period during the flash, pauses left out: a compositor that paints
    // on timers keeps no fixed one.
    std::chrono::steady_clock::duration period{};
    // One of the output's frames during the flash took more than one and a half of its usual
    // ones (the machine was busy), so its frames do not measure the time the picture was shown.
    bool paused = false;
    // From the picture's presentation stamp to the card's.
    std::chrono::steady_clock::duration presented{};
    std::chrono::steady_clock::time_point picturePresented;
};

// Reads a flash off the output's frames: the frames that first showed what the screen showed at
// `pictureSeen` and at `cardSeen`, that is the last ones painted before then that put new
// content of `surfaces` on the output. Nothing when the frames do not tell.
std::optional<FlashOnOutput> flashOnOutput(const std::vector<OutputFrame>& frames, const std::vector<int>& surfaces,
                                           std::chrono::steady_clock::time_point pictureSeen,
                                           std::chrono::steady_clock::time_point cardSeen,
                                           std::chrono::milliseconds span);

class WestonSession {
public:
    enum class Client { Wayland, X11 };

    // Starts Weston as a window of the X display, its output width x height at the display's
    // top-left corner. Throws WestonUnavailable when Weston is not installed, and
    // std::runtime_error with its log when it does not come up.
    WestonSession(const std::string& xDisplay, Client clients, int width = 1024, int height = 768);
    ~WestonSession();
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    // The environment a client of this session needs, as Program takes it: the Wayland socket,
    // or Xwayland's display.
    std::vector<std::string> clientEnvironment() const;
    // Xwayland's X display (":N"), for X11 clients.
    const std::string& xwaylandDisplay() const { return xwayland_; }

    // Weston's x11 backend moves its pointer by the X pointer's steps, from where the X pointer
    // last entered its window: this brings the X pointer in afresh, so the two agree.
    void enterPointer(XClient& x);

    // Starts a client that draws a new frame at every output frame, as a busy desktop does: the
    // output then repaints on a steady rhythm, the way a display refreshes.
    void keepRepainting();

    // Starts recording Weston's timeline; frames() returns every output frame recorded since.
    void recordTimeline();
    std::vector<OutputFrame> frames();
    std::vector<SurfaceCommit> commits();
    // The timeline's ids of the surfaces whose description holds this text (a window's title).
    std::vector<int> surfacesNamed(const std::string& text);

private:
    void readTimeline();

    TempFolder runtime_;
    Client clients_;
    int width_, height_;
    std::string socket_;
    std::string xwayland_;
    std::unique_ptr<Program> weston_;
    std::vector<std::unique_ptr<Program>> helpers_;
    std::string timelinePath_;
    std::size_t timelineRead_ = 0;
    std::string partialLine_;
    std::vector<OutputFrame> frames_;
    std::vector<SurfaceCommit> commits_;
    std::size_t presentedFrames_ = 0;
    std::vector<std::pair<int, std::string>> surfaces_;
};

} // namespace glancework::testing
