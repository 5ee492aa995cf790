/*
 * Times flashes by the compositor's frames, using a transparent one-pixel subsurface whose commits
 * ask for a frame callback and presentation feedback. painted() commits it beside a picture's
 * paint, lock() makes the latest such commit link 0 of a flash, and frameDone() adds links until
 * FrameLock calls for the card. cardDue then brings the card's paint, and its painted() call adds
 * the closing link, whose feedback yields the flash's timing. A Commit lives until both answers
 * are in, and flash_ marks which flash it belongs to.
 */
#include "window/picturebox/waylandpresentation.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

#include "presentation-time-client-protocol.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace {

// Zero stands for an unknown rate; 60 Hz gives 16,666,666 ns, the fraction being cut off.
std::chrono::nanoseconds nominalPeriod(const QWidget* window)
{
    const QScreen* screen = window->screen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    return rate > 1.0 ? std::chrono::nanoseconds(static_cast<long long>(1e9 / rate)) : std::chrono::nanoseconds::zero();
}

} // namespace

std::unique_ptr<FramePresentation> FramePresentation::forWindow(QWidget* window)
{
    return WaylandPresentation::forWindow(window);
}

std::unique_ptr<WaylandPresentation> WaylandPresentation::forWindow(QWidget* window)
{
    // The native lookups below make sense on Qt's Wayland platform only; elsewhere the caller gets
    // none and keeps to its own clock.
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return nullptr;
    // This is Qt's own connection, borrowed: the destructor destroys the objects made on it but
    // never disconnects it.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native != nullptr ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                                      : nullptr;
    if (display == nullptr)
        return nullptr;
    return std::unique_ptr<WaylandPresentation>(new WaylandPresentation(window, display));
}

WaylandPresentation::WaylandPresentation(QWidget* window, wl_display* display)
    : window_(window), display_(display), frames_(nominalPeriod(window))
{
    // The globals arrive through Qt's dispatch of the default queue, long before a first flash.
    static const wl_registry_listener listener{&WaylandPresentation::global, &WaylandPresentation::globalRemoved};
    // The listener is static because libwayland keeps its address, not a copy. Until global() has
    // bound the interfaces, painted() returns false and no flash can be locked.
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    wl_display_flush(display_);
}

WaylandPresentation::~WaylandPresentation()
{
    // Requests still unanswered are destroyed with their commits, since their listeners hold
    // pointers to them.
    for (const auto& commit : commits_) {
        if (commit->feedback != nullptr)
            wp_presentation_feedback_destroy(commit->feedback);
        if (commit->frame != nullptr)
            wl_callback_destroy(commit->frame);
    }
    destroyFrameSurface();
    if (presentation_ != nullptr)
        wp_presentation_destroy(presentation_);
    if (shm_ != nullptr)
        wl_shm_destroy(shm_);
    if (subcompositor_ != nullptr)
        wl_subcompositor_destroy(subcompositor_);
    if (compositor_ != nullptr)
        wl_compositor_destroy(compositor_);
    wl_registry_destroy(registry_);
    wl_display_flush(display_);
}

void WaylandPresentation::global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                                 std::uint32_t)
{
    auto* self = static_cast<WaylandPresentation*>(data);
    // The first global of each kind is kept and others are passed over. Version 1 is bound
    // whatever the compositor offers, so only requests and events of that version may be used.
    if (std::strcmp(interface, wp_presentation_interface.name) == 0 && self->presentation_ == nullptr)
        self->presentation_ = static_cast<wp_presentation*>(wl_registry_bind(registry, name, &wp_presentation_interface, 1));
    else if (std::strcmp(interface, wl_compositor_interface.name) == 0 && self->compositor_ == nullptr)
        self->compositor_ = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && self->subcompositor_ == nullptr)
        self->subcompositor_ =
            static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0 && self->shm_ == nullptr)
        self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

wl_surface* WaylandPresentation::windowSurface() const
{
    // A widget has no window handle until its native window is made, so no surface is an ordinary
    // answer here.
    QWindow* window = window_->windowHandle();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (window == nullptr || native == nullptr)
        return nullptr;
    return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
}

// Each callback ends with this call, after clearing its own pointer; whichever comes second frees
// the commit. The caller must not touch the commit afterwards.
void WaylandPresentation::release(Commit* commit)
{
    if (commit->feedback != nullptr || commit->frame != nullptr)
        return;
    // Keeps lock() from using a freed commit. It also means that a lock asked for after both
    // answers have arrived is refused.
    if (lastPaint_ == commit)
        lastPaint_ = nullptr;
    commits_.erase(std::find_if(commits_.begin(), commits_.end(), [commit](const auto& c) { return c.get() == commit; }));
}

void WaylandPresentation::prepare()
{
    // Building the surface now spares the first flash that work. If it cannot be built yet,
    // painted() tries again.
    ensureFrameSurface();
}

bool WaylandPresentation::painted(bool card)
{
    if (presentation_ == nullptr || !ensureFrameSurface())
        return false;
    // Commits for any paint, not just the card's, because a picture's paint becomes the start of a
    // flash only when lock() is called afterwards.
    Commit* commit = commitFrame();
    lastPaint_ = commit;
    if (!card || !cardDue_)
        return false;
    // Cleared so that painting the card a second time does not add another closing link.
    cardDue_ = false;
    commit->flash = flash_;
    commit->link = cardLink_;
    return true;
}

bool WaylandPresentation::lock(std::chrono::milliseconds span)
{
    // Needs a paint still awaiting an answer and not yet part of a flash: a link of zero or more
    // means it was used already.
    if (lastPaint_ == nullptr || lastPaint_->link >= 0)
        return false;
    // The new number sets this flash's commits apart from earlier ones, whose answers may still be
    // on their way.
    ++flash_;
    cardDue_ = false;
    // Matches no link, so no result is sent before the card has its place in the chain.
    cardLink_ = -1;
    frames_.start(span);
    lastPaint_->flash = flash_;
    lastPaint_->link = 0;
    return true;
}

void WaylandPresentation::unlock()
{
    // The lock may still be running after stop(). A card already due then keeps its mark, so that
    // its paint can still be linked and reported.
    frames_.stop();
    if (!frames_.running())
        cardDue_ = false;
}

bool WaylandPresentation::ensureFrameSurface()
{
    // Qt makes the window a new surface when it is shown again.
    wl_surface* parent = windowSurface();
    // The usual case, and cheap enough for every paint. A different parent means that the old
    // subsurface belongs to a surface no longer used, so all of it is rebuilt.
    if (parent != nullptr && frameParent_ == parent)
        return true;
    destroyFrameSurface();
    if (parent == nullptr || presentation_ == nullptr || compositor_ == nullptr || subcompositor_ == nullptr ||
        shm_ == nullptr)
        return false;
    const int file = ::memfd_create("glancework-frame-clock", MFD_CLOEXEC);
    if (file < 0)
        return false;
    // One pixel, fully transparent (premultiplied zero).
    if (::ftruncate(file, 4) != 0) {
        ::close(file);
        return false;
    }
    // Four bytes hold the single pixel. Growing the new file filled them with zeros, so nothing
    // has to be written or mapped.
    wl_shm_pool* pool = wl_shm_create_pool(shm_, file, 4);
    frameBuffer_ = wl_shm_pool_create_buffer(pool, 0, 1, 1, 4, WL_SHM_FORMAT_ARGB8888);
    // Pool and descriptor can go at once: the buffer keeps the memory in use, and libwayland
    // duplicated the descriptor for sending.
    wl_shm_pool_destroy(pool);
    ::close(file);

    frameSurface_ = wl_compositor_create_surface(compositor_);
    frameSubsurface_ = wl_subcompositor_get_subsurface(subcompositor_, frameSurface_, parent);
    // Its own commits take effect at once, independent of the window's.
    wl_subsurface_set_desync(frameSubsurface_);
    // An empty input region lets mouse and touch through to the window beneath. The surface takes
    // a copy, so the region can be destroyed straight away.
    wl_region* nothing = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(frameSurface_, nothing);
    wl_region_destroy(nothing);
    // Attached once; later commits bring no new buffer and keep showing this one.
    wl_surface_attach(frameSurface_, frameBuffer_, 0, 0);
    wl_surface_damage(frameSurface_, 0, 0, 1, 1);
    wl_surface_commit(frameSurface_);
    frameParent_ = parent;
    return true;
}

void WaylandPresentation::destroyFrameSurface()
{
    // The subsurface role goes before the surface that carries it. All pointers are cleared below,
    // so this can be called repeatedly and ensureFrameSurface() can start afresh.
    if (frameSubsurface_ != nullptr)
        wl_subsurface_destroy(frameSubsurface_);
    if (frameSurface_ != nullptr)
        wl_surface_destroy(frameSurface_);
    if (frameBuffer_ != nullptr)
        wl_buffer_destroy(frameBuffer_);
    frameSubsurface_ = nullptr;
    frameSurface_ = nullptr;
    frameBuffer_ = nullptr;
    frameParent_ = nullptr;
}

WaylandPresentation::Commit* WaylandPresentation::commitFrame()
{
    static const wp_presentation_feedback_listener feedbackListener{
        [](void*, struct wp_presentation_feedback*, wl_output*) {}, &WaylandPresentation::presented,
        &WaylandPresentation::discarded};
    static const wl_callback_listener frameListener{&WaylandPresentation::frameDone};

    // Held by pointer because the listeners keep its address, which must stay the same while
    // commits_ grows or shrinks.
    auto commit = std::make_unique<Commit>();
    commit->owner = this;
    // Feedback and frame callback are both asked for before the commit, as they apply to the next
    // commit of the surface.
    commit->feedback = wp_presentation_feedback(presentation_, frameSurface_);
    wp_presentation_feedback_add_listener(commit->feedback, &feedbackListener, commit.get());
    commit->frame = wl_surface_frame(frameSurface_);
    wl_callback_add_listener(commit->frame, &frameListener, commit.get());
    wl_surface_commit(frameSurface_);
    // Sent now; left in the buffer, the commit could miss the frame it is meant to time.
    wl_display_flush(display_);
    commits_.push_back(std::move(commit));
    return commits_.back().get();
}

void WaylandPresentation::presented(void* data, struct wp_presentation_feedback* feedback, std::uint32_t secondsHigh,
                                    std::uint32_t secondsLow, std::uint32_t nanoseconds, std::uint32_t refresh,
                                    std::uint32_t sequenceHigh, std::uint32_t sequenceLow, std::uint32_t)
{
    auto* commit = static_cast<Commit*>(data);
    WaylandPresentation* self = commit->owner;
    wp_presentation_feedback_destroy(feedback);
    commit->feedback = nullptr;
    if (self->ofRunningFlash(*commit)) {
        glancework::Presentation presentation;
        // The 64-bit seconds come in two halves: high 1 and low 5 make 4,294,967,301.
        const auto seconds = (static_cast<std::uint64_t>(secondsHigh) << 32) | secondsLow;
        presentation.time = std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
        presentation.refresh = std::chrono::nanoseconds(refresh);
        // A counter of zero means the output keeps none.
        if (const auto sequence = (static_cast<std::uint64_t>(sequenceHigh) << 32) | sequenceLow; sequence != 0)
            presentation.sequence = sequence;
        self->frames_.presented(commit->link, presentation);
        // Only the card's link completes a flash, and even then the lock may have no result to
        // give.
        if (commit->link == self->cardLink_) {
            if (const auto timing = self->frames_.result())
                emit self->flashPresented(*timing);
        }
    }
    self->release(commit);
}

void WaylandPresentation::discarded(void* data, struct wp_presentation_feedback* feedback)
{
    auto* commit = static_cast<Commit*>(data);
    WaylandPresentation* self = commit->owner;
    wp_presentation_feedback_destroy(feedback);
    commit->feedback = nullptr;
    // This commit never reached the screen, and the lock is told so. Its frame callback may still
    // be pending, in which case release() keeps the commit.
    if (self->ofRunningFlash(*commit))
        self->frames_.discarded(commit->link);
    self->release(commit);
}

void WaylandPresentation::frameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* commit = static_cast<Commit*>(data);
    WaylandPresentation* self = commit->owner;
    wl_callback_destroy(callback);
    commit->frame = nullptr;
    if (self->ofRunningFlash(*commit)) {
        // The lock decides after each frame of the chain. If link 0 is answered with Frame, link 1
        // is committed; if link 1 is answered with Card, the card's paint becomes link 2.
        switch (self->frames_.frameDone(commit->link)) {
        case glancework::FrameLock::Next::Frame: {
            Commit* next = self->commitFrame();
            next->flash = self->flash_;
            next->link = commit->link + 1;
            break;
        }
        case glancework::FrameLock::Next::Card:
            // Both marks are set before the signal, so that painted() recognises the card however
            // soon its paint follows.
            self->cardLink_ = commit->link + 1;
            self->cardDue_ = true;
            emit self->cardDue();
            break;
        case glancework::FrameLock::Next::Nothing:
            break;
        }
    }
    self->release(commit);
}
