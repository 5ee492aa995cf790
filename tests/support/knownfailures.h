// The failure messages the training logic is meant to show; any other one is a fault.
#pragma once

#include <string>
#include <string_view>

namespace glancework::testing {

inline bool isKnownFailureMessage(std::string_view message)
{
    for (std::string_view fixed : {"File not found", "Invalid filename", "Access denied", "Wrong image format",
                                   "JPEG error"}) {
        if (message == fixed)
            return true;
    }
    return (message.starts_with("Unable to open file \"") && message.ends_with("\""))
           || (message.starts_with("\"") && message.ends_with("\" is an invalid integer"));
}

} // namespace glancework::testing
