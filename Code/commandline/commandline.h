// The command line of glancework and Blinkframe alike: the program's own options, one row each in
// a table, and Qt's own options, which go on to Qt as they came. No Qt here: what needs no window
// is answered before there is any.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace glancework {

// What the program's own options ask for.
struct Options {
    bool help = false;
    bool version = false;
    std::optional<std::string> exportJournal;
    std::optional<std::string> exportTrials;
    // The name of the session plan to start at once.
    std::optional<std::string> session;
    // A glance test to start at once: the kind of question as the journal names it, "all", or
    // empty for the objects question.
    std::optional<std::string> glanceTest;
};

// A command line taken apart.
struct CommandLine {
    // The name the program was started by, without its folder: the start of every message.
    std::string program;
    Options options;
    // The first argument and Qt's own options, in their order, for QApplication.
    std::vector<std::string> qtArguments;
    // What is wrong with the line, as a sentence; empty when nothing is.
    std::string mistake;
    // Whether the usage goes with the mistake: an option unknown or without its value, not a
    // value that an option refused.
    bool showUsage = false;
};

CommandLine readCommandLine(int argc, const char* const* argv);

// A place the usage names, such as where the picture libraries are.
struct Place {
    std::string what;
    std::string path; // or where it is in words; empty: there is none (no home folder)
};

// The usage: the options, the keys and where the journal, the session plans, the sketches and
// these places are.
std::string usage(const std::string& program, const std::vector<Place>& places);

// Answers what the line asks that needs no window: a mistake (a glance test's kind that is none
// among them) or a session plan that does not exist with exit code 2, the usage or the version with 0, the journal's or the trials' export
// with 0 or 1, a session plan that the plans file keeps from being read with 1. Nothing when the
// window is to start.
std::optional<int> answerWithoutWindow(const CommandLine& line, const std::vector<Place>& places, std::ostream& out,
                                       std::ostream& errors);

} // namespace glancework
