// Whether the display that Qt is about to open answers, asked before any QApplication exists:
// where Qt reaches none it ends the process with an abort ("could not connect to display").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/userdatafolder.h"

namespace glancework {

// Whether a display answers a connection: an X display by name (null: the one DISPLAY names),
// and the Wayland display the environment names (wayland-0 when it names none).
struct DisplayProbes {
    std::function<bool(const char* display)> x11;
    std::function<bool()> wayland;
};

// The probes that connect. The X display's connection, where it answers, is handed to `keep` when
// one is given, else closed at once. An X server with no other client (an Xvfb) starts afresh
// when its last client leaves: Qt's own connection then waits tens of milliseconds for it, or,
// made at that very moment, is turned away. Held until Qt has connected, it spares both.
DisplayProbes connectingProbes(std::shared_ptr<void>* keep = nullptr);

// Why Qt will find no display, as the end of a sentence ("none was found (neither DISPLAY nor
// WAYLAND_DISPLAY is set)"); empty when a display answers, and when Qt is to use a platform that
// needs none, such as QT_QPA_PLATFORM=offscreen. qtArguments: what QApplication will be given,
// whose -platform and -display Qt obeys before the environment.
std::string missingDisplay(const std::vector<std::string>& qtArguments, const Environment& environment = ::getenv,
                           const DisplayProbes& probes = connectingProbes());

} // namespace glancework
