// The window on a Wayland compositor that reports presentation: what each repaint of the picture
// box got on screen, and a flash's card timed in whole frames.
//
// The frames are told by a surface of the program's own, one fully transparent pixel in the
// window's corner. It is committed, asking for its presentation, right after every repaint of
// the picture box, in the same burst of requests as the window's commit, so both reach the same
// frame; the window's own commit cannot be followed, since a later one of Qt's (a button's look)
// can replace it before the frame and its presentation is then never told. During a locked
// flash the pixel is committed once per frame, each commit when the compositor is done with the
// frame of the one before, so the frames are counted as they come; the card goes out during the
// frame before the one it is due for. Nothing of Qt's own state goes out through these commits,
// and nothing here waits for the compositor: its events arrive through Qt's event loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "flashtiming/flashtiming.h"
#include "flashtiming/framelock.h"
#include "window/picturebox/framepresentation.h"

class QWidget;
struct wl_buffer;
struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;
struct wp_presentation;
struct wp_presentation_feedback;

class WaylandPresentation : public FramePresentation {
public:
    // None unless the window is shown through Wayland.
    static std::unique_ptr<WaylandPresentation> forWindow(QWidget* window);
    ~WaylandPresentation() override;

    // The frame surface is put in the window's corner, to be mapped with its next commit.
    void prepare() override;
    bool painted(bool card) override;
    bool lock(std::chrono::milliseconds span) override;
    void unlock() override;
    std::chrono::nanoseconds period() const override { return frames_.period(); }

private:
    // One commit followed to the screen: its presentation feedback and its frame callback.
    struct Commit {
        WaylandPresentation* owner = nullptr;
        struct wp_presentation_feedback* feedback = nullptr;
        wl_callback* frame = nullptr;
        // The flash and the link of its chain this commit is, when it is one.
        std::uint64_t flash = 0;
        int link = -1;
    };

    WaylandPresentation(QWidget* window, wl_display* display);
    wl_surface* windowSurface() const;
    void release(Commit* commit);
    // A link of the running flash's chain, not of one that has ended.
    bool ofRunningFlash(const Commit& commit) const { return commit.link >= 0 && commit.flash == flash_; }
    bool ensureFrameSurface();
    void destroyFrameSurface();
    // Commits the frame surface, following it to the screen.
    Commit* commitFrame();

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void globalRemoved(void*, wl_registry*, std::uint32_t) {}
    static void presented(void* data, struct wp_presentation_feedback* feedback, std::uint32_t secondsHigh,
                          std::uint32_t secondsLow, std::uint32_t nanoseconds, std::uint32_t refresh,
                          std::uint32_t sequenceHigh, std::uint32_t sequenceLow, std::uint32_t flags);
    static void discarded(void* data, struct wp_presentation_feedback* feedback);
    static void frameDone(void* data, wl_callback* callback, std::uint32_t time);

    QWidget* window_;
    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wp_presentation* presentation_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_subcompositor* subcompositor_ = nullptr;
    wl_shm* shm_ = nullptr;

    // The frame clock: a transparent pixel in the window's top-left corner.
    wl_surface* frameSurface_ = nullptr;
    wl_subsurface* frameSubsurface_ = nullptr;
    wl_buffer* frameBuffer_ = nullptr;
    wl_surface* frameParent_ = nullptr;

    std::vector<std::unique_ptr<Commit>> commits_;
    // The frame of the last repaint of the picture box.
    Commit* lastPaint_ = nullptr;
    glancework::FrameLock frames_;
    std::uint64_t flash_ = 0;
    int cardLink_ = -1;
    bool cardDue_ = false;
};
