// The one kind of failure the training logic raises: its message is what the user is shown.
#pragma once

#include <stdexcept>
#include <string>

namespace glancework {

class GlanceError : public std::runtime_error {
public:
    explicit GlanceError(const std::string& message) : std::runtime_error(message), message_(message) {}

    // The whole message: it may quote bytes from a file, a NUL among them, which what() would cut.
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// "Unable to open file "/path/x.jpg"": the message for any file that cannot be opened or read.
inline GlanceError unableToOpen(const std::string& path)
{
    return GlanceError("Unable to open file \"" + path + "\"");
}

} // namespace glancework
