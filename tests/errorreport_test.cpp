// The error dialog's text.
#include "window/shared/errorreport.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(ErrorDialog, TextAddsAFinalFullStopOnlyWhereItIsMissing)
{
    const QString buttons = "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
    // An empty message stays empty, with no lone full stop before the buttons' text. In the last
    // case the quotes and the inner space must come through unchanged, and only the end of the
    // message decides about the full stop.
    const std::pair<std::string, QString> cases[] = {
        {"", buttons},
        {"File not found", "File not found." + buttons},
        {"Ends with one.", "Ends with one." + buttons},
        {"\"12 \" is an invalid integer", "\"12 \" is an invalid integer." + buttons},
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(errorDialogText(message), text) << message;
    EXPECT_EQ(errorDialogTitle(), "glancework_window_tests");
}

} // namespace
