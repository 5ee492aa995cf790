#include "window/shared/displaycheck.h"

#include <string_view>

#include <xcb/xcb.h>
#ifdef GLANCEWORK_WAYLAND_BUILT
#include <wayland-client.h>
#endif

namespace glancework {
namespace {

// The value of Qt's last `option VALUE` among the arguments, or null.
const char* qtArgument(const std::vector<std::string>& qtArguments, std::string_view option)
{
    const char* value = nullptr;
    for (std::size_t i = 1; i + 1 < qtArguments.size(); ++i) {
        if (qtArguments[i] == option)
            value = qtArguments[++i].c_str();
    }
    return value;
}

std::string described(const char* variable, const char* value, const char* kind)
{
    if (value == nullptr)
        return std::string(variable) + " is not set";
    return std::string("the ") + kind + " display \"" + value + "\" does not answer";
}

} // namespace

DisplayProbes connectingProbes(std::shared_ptr<void>* keep)
{
    return {
        [keep](const char* display) {
            const auto disconnect = [](void* opened) { xcb_disconnect(static_cast<xcb_connection_t*>(opened)); };
            std::shared_ptr<void> connection(xcb_connect(display, nullptr), disconnect);
            const bool answers = xcb_connection_has_error(static_cast<xcb_connection_t*>(connection.get())) == 0;
            if (answers && keep != nullptr)
                *keep = std::move(connection);
            return answers;
        },
        [] {
#ifdef GLANCEWORK_WAYLAND_BUILT
            wl_display* display = wl_display_connect(nullptr);
            if (display == nullptr)
                return false;
            wl_display_disconnect(display);
#endif
            // Built without the Wayland client, the program cannot ask: Qt's own connection
            // tries, as it would without this check.
            return true;
        },
    };
}

std::string missingDisplay(const std::vector<std::string>& qtArguments, const Environment& environment,
                           const DisplayProbes& probes)
{
    const auto variable = [&environment](const char* name) -> const char* {
        const char* value = environment(name);
        return value != nullptr && *value != '\0' ? value : nullptr;
    };
    const char* platform = qtArgument(qtArguments, "-platform");
    if (platform == nullptr)
        platform = variable("QT_QPA_PLATFORM");
    const char* x11Display = qtArgument(qtArguments, "-display");
    if (x11Display == nullptr)
        x11Display = variable("DISPLAY");

    bool x11 = false;
    bool wayland = false;
    if (platform == nullptr) {
        // Qt's choice when none is named: X, or Wayland where the session is one.
        x11 = x11Display != nullptr;
        const char* session = variable("XDG_SESSION_TYPE");
        wayland = variable("WAYLAND_DISPLAY") != nullptr || variable("WAYLAND_SOCKET") != nullptr ||
            (session != nullptr && std::string_view(session) == "wayland");
        if (!x11 && !wayland)
            return "none was found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    } else {
        // A list such as "wayland;xcb" is tried in its order; each name may carry options after ":".
        const std::string_view names(platform);
        for (std::size_t start = 0; start < names.size();) {
            const std::size_t end = std::min(names.find(';', start), names.size());
            const std::string_view entry = names.substr(start, end - start);
            const std::string_view name = entry.substr(0, entry.find(':'));
            start = end + 1;
            if (name.empty())
                continue;
            if (name == "xcb")
                x11 = true;
            else if (name.substr(0, 7) == "wayland")
                wayland = true;
            else
                return {}; // offscreen, minimal, vnc, eglfs: Qt needs no display of ours for them
        }
    }
    // A socket the compositor handed over is Qt's to take: a probe would use it up.
    if (wayland && variable("WAYLAND_SOCKET") != nullptr)
        return {};
    if ((x11 && probes.x11(x11Display)) || (wayland && probes.wayland()))
        return {};
    std::string reasons;
    if (x11)
        reasons = described("DISPLAY", x11Display, "X");
    if (wayland)
        reasons +=
            (reasons.empty() ? "" : ", and ") + described("WAYLAND_DISPLAY", variable("WAYLAND_DISPLAY"), "Wayland");
    return reasons;
}

} // namespace glancework
