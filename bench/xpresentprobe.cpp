// Whether an X11 client under Xwayland can learn when its drawing reached the screen through the
// Present extension. A plain X window is filled with a new colour again and again, as Qt's
// backing store draws; right after each fill the window asks Present for the next frame
// (NotifyMSC), and Weston's timeline tells when the fill was really presented.
//
//   build/bench/glancework_xpresentprobe [fills, default 40]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <xcb/present.h>
#include <xcb/xcb.h>

#include "timingfigures.h"
#include "westonsession.h"
#include "xsession.h"

using namespace glancework::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Waits for Present's CompleteNotify; its UST in microseconds on the monotonic clock.
std::optional<Clock::time_point> waitForComplete(xcb_connection_t* connection)
{
    // Blocks until the server sends something. A null event means the connection has broken, so
    // the loop ends and the caller gets nullopt instead of a time.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        // The mask drops the top bit, which marks an event sent by another client. Extension
        // events share one response type, so the event_type field is read only once that type is
        // known.
        const bool complete = (event->response_type & 0x7f) == XCB_GE_GENERIC &&
                              reinterpret_cast<xcb_present_complete_notify_event_t*>(event)->event_type ==
                                  XCB_PRESENT_EVENT_COMPLETE_NOTIFY;
        // Copied out before the event is freed; the value counts only when complete is true.
        const auto ust = reinterpret_cast<xcb_present_complete_notify_event_t*>(event)->ust;
        std::free(event);
        // On Linux steady_clock counts from the same start as the monotonic clock, so the server's
        // number becomes a time point without an offset and can be subtracted from Clock::now().
        if (complete)
            return Clock::time_point(std::chrono::microseconds(ust));
    }
    return std::nullopt;
}

} // namespace

// One Present request is outstanding at a time, so each completion belongs to the request sent
// just before it. The rounds only collect times; they are matched with Weston's frames after the
// last one.
int main(int argc, char** argv)
{
    // An argument that is no number reads as 0 and is raised to 1, so the loop runs at least once.
    const int fills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    VirtualDisplay screen;
    WestonSession weston(screen.name(), WestonSession::Client::X11);
    weston.keepRepainting();
    // Asked for before the first fill, since the frames read at the end must reach back to it.
    weston.recordTimeline();

    const std::string xwayland = weston.xwaylandDisplay();
    // xcb_connect does not return null on failure; the error has to be asked for on the connection
    // it returns.
    xcb_connection_t* connection = xcb_connect(xwayland.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot reach Xwayland on %s\n", xwayland.c_str());
        return 1;
    }
    xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t white = root->white_pixel;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root->root, 100, 100, 300, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual, XCB_CW_BACK_PIXEL, &white);
    // The same title finds the window's surfaces in Weston's timeline below, so both uses must
    // stay one string.
    const std::string title = "presentprobe";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.c_str());
    xcb_map_window(connection, window);
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, window, 0, nullptr);
    // The version is asked for ahead of the other Present requests. The reply belongs to the
    // caller and has to be freed; free also takes the null of a failed query.
    std::free(xcb_present_query_version_reply(connection, xcb_present_query_version(connection, 1, 2), nullptr));
    // Without this selection no CompleteNotify would come and waitForComplete would block for
    // good.
    xcb_present_select_input(connection, xcb_generate_id(connection), window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    xcb_flush(connection);
    // Leaves time for the window to be mapped and shown, so that its first appearance is not taken
    // for a fill.
    std::this_thread::sleep_for(2s);

    std::vector<Clock::time_point> filled, completed;
    for (int i = 0; i < fills; ++i) {
        // The window's frame counter now, then a fill, then the next frame.
        xcb_present_notify_msc(connection, window, 0, 0, 0, 0);
        xcb_flush(connection);
        // Takes the first request's completion off the queue; left there, it would be mistaken for
        // the one that follows the fill.
        waitForComplete(connection);
        // The extra wait runs from 0 to 25.926 ms in seven steps: round 3 sleeps 262.963 ms, round
        // 7 is back at 250. The fills thus fall at different points of the screen's refresh.
        std::this_thread::sleep_for(250ms + std::chrono::microseconds(4'321 * (i % 7)));
        // Neighbouring rounds differ in colour, so each fill changes what the window shows.
        const std::uint32_t colour = i % 2 ? 0xFF0000 : 0x0000FF;
        xcb_change_gc(connection, context, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t whole{0, 0, 300, 300};
        xcb_poly_fill_rectangle(connection, window, context, 1, &whole);
        // Read when the fill is queued but before the flush below, so the delays include the way
        // to the server.
        filled.push_back(Clock::now());
        // Target 1 has long passed, and a divisor of 1 then asks for the next frame; the divisor
        // of 0 in the request above is answered at once.
        xcb_present_notify_msc(connection, window, 1, 1, 1, 0);
        xcb_flush(connection);
        // No time comes back only when the connection is gone, and then later rounds get none
        // either. So completed may be shorter than filled, but equal indexes still mean the same
        // fill.
        if (const auto ust = waitForComplete(connection))
            completed.push_back(*ust);
    }
    // Gives the last fill time to be presented and to enter the timeline.
    std::this_thread::sleep_for(200ms);

    const std::vector<OutputFrame> frames = weston.frames();
    const std::vector<int> probe = weston.surfacesNamed(title);
    std::vector<double> toComplete, toPresented, completeToPresented;
    for (std::size_t i = 0; i < filled.size() && i < completed.size(); ++i) {
        // The fill's frame is the first one begun after it that damaged a surface with the probe's
        // title; a frame already under way at the fill is passed over.
        const auto shown = std::find_if(frames.begin(), frames.end(), [&](const OutputFrame& frame) {
            return frame.begun > filled[i] && std::any_of(frame.damaged.begin(), frame.damaged.end(), [&](int id) {
                       return std::find(probe.begin(), probe.end(), id) != probe.end();
                   });
        });
        // A default time point stands for a frame without a presentation time. Skipping the whole
        // round keeps the three lists equally long.
        if (shown == frames.end() || shown->presented == Clock::time_point{})
            continue;
        toComplete.push_back(ms(completed[i] - filled[i]));
        toPresented.push_back(ms(shown->presented - filled[i]));
        // Positive when the fill reached the screen after Present's completion: 10 ms to complete
        // and 24 ms to presented give 14.
        completeToPresented.push_back(toPresented.back() - toComplete.back());
    }
    // The minimum and maximum below are dereferenced, so the lists must not be empty.
    if (toPresented.empty()) {
        std::fprintf(stderr, "the timeline showed none of the fills\n");
        return 1;
    }
    std::printf("%zu fills of an X window under Xwayland, in ms after the fill:\n", toPresented.size());
    std::printf("  Present's next frame completed: median %.2f [%.2f, %.2f]\n", median(toComplete),
                *std::min_element(toComplete.begin(), toComplete.end()),
                *std::max_element(toComplete.begin(), toComplete.end()));
    std::printf("  the fill presented by Weston:   median %.2f [%.2f, %.2f]\n", median(toPresented),
                *std::min_element(toPresented.begin(), toPresented.end()),
                *std::max_element(toPresented.begin(), toPresented.end()));
    std::printf("  from Present's completion to the presentation: median %.2f [%.2f, %.2f]\n",
                median(completeToPresented), *std::min_element(completeToPresented.begin(), completeToPresented.end()),
                *std::max_element(completeToPresented.begin(), completeToPresented.end()));
    xcb_disconnect(connection);
    return 0;
}
