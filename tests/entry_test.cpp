// The programs as a terminal meets them: glancework and Blinkframe asked for help, their version
// or something they do not know, and started where there is no display to open a window on.
// Also the rule that tells, before Qt starts, whether a display answers.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "applicationsetup.h"
#include "window/shared/displaycheck.h"
#include "jpegwriter.h"
#include "xsession.h"

using namespace glancework;
using namespace glancework::testing;
using namespace std::chrono_literals;

namespace {

// Takes the place of the process environment: a lookup by name that gives null for an unset
// variable and a non-null "" for one set to nothing, so the cases can tell the two apart. The
// pointers lead into this object's own strings and last as long as it does.
struct Environ {
    std::vector<std::pair<std::string, std::string>> variables;

    const char* operator()(const char* name) const
    {
        for (const auto& [variable, value] : variables) {
            if (variable == name)
                return value.c_str();
        }
        return nullptr;
    }
};

// One row of the table: what the program finds around it and a part of the reason it should give.
// The reason is matched as a substring, so a row may name just the words that matter to it.
struct DisplayCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> toQt; // after the program's path
    const char* missing;           // a part of the reason; empty: a display answers
};

class MissingDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(MissingDisplay, IsToldBeforeQtAbortsOnIt)
{
    const DisplayCase& c = GetParam();
    // The X displays :1 and :7 answer, and Wayland where the environment names "wayland-1".
    const Environ environment{c.environment};
    // Each probe call in order, so that a test can also check which displays were left alone.
    std::vector<std::string> asked;
    const DisplayProbes probes{
        [&](const char* display) {
            // A null display stands for whatever DISPLAY says. It needs a label of its own because
            // a std::string must not be built from null.
            asked.push_back(display ? display : "(DISPLAY)");
            return display != nullptr && std::set<std::string>{":1", ":7"}.count(display) > 0;
        },
        [&] {
            asked.push_back("(Wayland)");
            // The probe gets no argument, so it reads the name from the case's environment, as a
            // Wayland client would from the real one.
            const char* name = environment("WAYLAND_DISPLAY");
            return name != nullptr && std::string(name) == "wayland-1";
        },
    };
    std::vector<std::string> toQt{"glancework"};
    toQt.insert(toQt.end(), c.toQt.begin(), c.toQt.end());
    const std::string missing = missingDisplay(toQt, environment, probes);
    // An empty expectation has to be compared whole: find("") succeeds at position 0 in every
    // string and would let any reason pass.
    if (*c.missing == '\0') {
        EXPECT_EQ(missing, "") << c.what;
    } else {
        EXPECT_NE(missing.find(c.missing), std::string::npos) << c.what << ": " << missing;
    }
    // WAYLAND_SOCKET names a connection that is already open and serves one client. A probe that
    // connected through it would leave Qt nothing to connect with.
    if (environment("WAYLAND_SOCKET") != nullptr) {
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "(Wayland)"), 0) << "the handed-over socket was used up";
    }
}

// Some rows set a dead display beside a live one to show which source wins: with DISPLAY=:5 and
// "-display :7" the answer comes from :7, and with "wayland;xcb" the dead wayland-9 is passed over
// for :1. The tests are named by index, since gtest allows no spaces or punctuation in the names
// and `what` has both.
INSTANTIATE_TEST_SUITE_P(
    Environments, MissingDisplay,
    ::testing::Values(
        DisplayCase{"nothing set", {}, {}, "none was found (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        DisplayCase{"empty variables", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, {}, "none was found"},
        DisplayCase{"X answers", {{"DISPLAY", ":1"}}, {}, ""},
        DisplayCase{"X does not answer", {{"DISPLAY", ":5"}}, {}, "the X display \":5\" does not answer"},
        DisplayCase{"Wayland answers", {{"WAYLAND_DISPLAY", "wayland-1"}}, {}, ""},
        DisplayCase{"X is dead, Wayland answers", {{"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wayland-1"}}, {}, ""},
        DisplayCase{"both dead",
                    {{"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wayland-9"}},
                    {},
                    "the X display \":5\" does not answer, and the Wayland display \"wayland-9\" does not answer"},
        DisplayCase{"a Wayland session names no socket", {{"XDG_SESSION_TYPE", "wayland"}}, {},
                    "WAYLAND_DISPLAY is not set"},
        DisplayCase{"a socket handed over", {{"WAYLAND_SOCKET", "5"}}, {}, ""},
        DisplayCase{"offscreen needs none", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, ""},
        DisplayCase{"offscreen with options", {{"QT_QPA_PLATFORM", "offscreen:size=800x600"}}, {}, ""},
        DisplayCase{"X named, DISPLAY unset", {{"QT_QPA_PLATFORM", "xcb"}}, {}, "DISPLAY is not set"},
        DisplayCase{"X named, Wayland answers", {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-1"}}, {},
                    "DISPLAY is not set"},
        DisplayCase{"a list, its second answers",
                    {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-9"}}, {}, ""},
        DisplayCase{"-platform before the environment", {{"QT_QPA_PLATFORM", "xcb"}}, {"-platform", "offscreen"}, ""},
        DisplayCase{"-display before DISPLAY", {{"DISPLAY", ":5"}}, {"-display", ":7"}, ""},
        DisplayCase{"-display that does not answer", {{"DISPLAY", ":1"}}, {"-display", ":8"},
                    "the X display \":8\" does not answer"}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return "Case" + std::to_string(info.index); });

// An X server with no other client starts afresh when its last client leaves, and its atoms go
// with it: a mark made and left behind tells whether it has. Through xcb, which reports a
// connection that the server closes as it starts afresh, where Xlib would end the process.
constexpr char kMark[] = "GLANCEWORK_TEST_MARK";

// Whether the mark is there (made first when `make`); nothing when the server did not answer.
std::optional<bool> lookForMark(const std::string& display, bool make)
{
    // xcb_connect gives a connection object even when it fails, so failure is asked for
    // separately, and the object has to be disconnected in either case.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    std::optional<bool> there;
    if (xcb_connection_has_error(connection) == 0) {
        // The third argument is "only if it exists": 0 makes the atom when it is missing, 1 merely
        // looks and gets XCB_ATOM_NONE for a missing one.
        const auto cookie = xcb_intern_atom(connection, make ? 0 : 1, std::strlen(kMark), kMark);
        // No reply comes when the server closes the connection in between. `there` then stays
        // empty, which means "ask again" and not "no mark".
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
            there = reply->atom != XCB_ATOM_NONE;
            std::free(reply);
        }
    }
    // Leaving is part of the test: when this was the last client, the disconnect is what makes the
    // server start afresh.
    xcb_disconnect(connection);
    return there;
}

// While it starts afresh the server turns connections away.
bool markAnswered(const std::string& display, bool make)
{
    // The limit turns a server that never comes back into a failed test instead of one that hangs.
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end) {
        // The condition asks whether there was an answer, not whether the answer was yes: a false
        // inside the optional also ends the wait.
        if (const std::optional<bool> there = lookForMark(display, make))
            return *there;
        std::this_thread::yield();
    }
    throw std::runtime_error("the display " + display + " did not answer");
}

void leaveMark(const std::string& display)
{
    // The answer is dropped because the call makes the atom when it is missing; what counts is
    // that the server did reply.
    markAnswered(display, true);
}

// The server may take the next connection before it sees the last one leave: a later look, whose
// own leaving starts it afresh then, tells.
bool markStays(const std::string& display)
{
    // One look without the mark settles it, while the mark counts as staying only after three
    // looks that all found it.
    for (int look = 0; look < 3; ++look) {
        if (!markAnswered(display, false))
            return false;
    }
    return true;
}

TEST(DisplayProbe, KeptTheXServerDoesNotStartAfreshBeforeQtConnects)
{
    // The second row is the control: it shows that this server does drop the mark when nobody
    // holds a connection, without which the first row would prove nothing.
    const struct {
        bool kept;
        bool markStays;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        const VirtualDisplay screen(640, 480, {.resetsWhenIdle = true, .screenFileFolder = {}});
        // Declared after the screen, so it is destroyed first and the connection closes while its
        // server still runs.
        std::shared_ptr<void> connection;
        // Given a place to put it, the probe leaves its open connection there; given null, it
        // closes the connection before it returns.
        ASSERT_TRUE(connectingProbes(c.kept ? &connection : nullptr).x11(screen.name().c_str()));
        EXPECT_EQ(connection != nullptr, c.kept);
        leaveMark(screen.name());
        EXPECT_EQ(markStays(screen.name()), c.markStays) << (c.kept ? "kept" : "closed at once");
    }
}

// The same rule one level up: here the program's own check, not the test, must hold on to the
// connection after it has returned. The other variables are cleared so that DISPLAY alone decides.
TEST(DisplayProbe, TheProgramsCheckKeepsItsConnectionForQt)
{
    const VirtualDisplay screen(640, 480, {.resetsWhenIdle = true, .screenFileFolder = {}});
    ::setenv("DISPLAY", screen.name().c_str(), 1);
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("WAYLAND_SOCKET");
    const char* argv[] = {"Blinkframe", nullptr};
    ASSERT_FALSE(refuseWithoutDisplay(readCommandLine(1, argv)).has_value());
    leaveMark(screen.name());
    EXPECT_TRUE(markStays(screen.name())) << "the display started afresh after the program's check";
}

// What a program said and how it ended.
struct Said {
    int exitCode = -1;
    std::string out;
    std::string errors;
};

// The whole file as a string. The braces choose the constructor from two iterators, as iterators
// do not convert to characters.
std::string text(const std::string& path)
{
    const std::vector<unsigned char> bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Runs each real program as a child process, once per path given at the end of the file. Every
// test gets a new fixture and with it an empty scratch folder, so a test can tell from the data
// folder whether the program wrote anything.
class Entry : public ::testing::TestWithParam<const char*> {
protected:
    // The program with these arguments, its home in the scratch folder and no display at all
    // unless `environment` gives one.
    Said run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
    {
        // The shell is there to send the standard error to a file. The path becomes $0 and the
        // arguments "$@", so run({"--help"}) executes the program with --help and no quoting is
        // needed. Through exec the program replaces the shell, and the exit code waited for is its
        // own.
        std::vector<std::string> command{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>errors.txt", GetParam()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        // An entry with "=" sets a variable, a bare name removes it. The developer's own session
        // would otherwise give the program a display.
        std::vector<std::string> changes{"HOME=" + scratch.path(), "XDG_DATA_HOME=" + data, "DISPLAY",
                                         "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                                         "XDG_RUNTIME_DIR=" + scratch.path()};
        // Added last, so that a DISPLAY given by a test wins over its removal above.
        changes.insert(changes.end(), environment.begin(), environment.end());
        ::unlink((scratch.path() + "/out.txt").c_str());
        // One test may run the program several times in the same folder, hence the unlink of the
        // old output; errors.txt needs none, as the shell's redirection empties it.
        Program program(command, scratch.path(), changes, scratch.path() + "/out.txt");
        Said result;
        // Both files are read after the program has ended, when all it wrote is in them.
        result.exitCode = program.waitForExit(60s);
        result.out = text(scratch.path() + "/out.txt");
        result.errors = text(scratch.path() + "/errors.txt");
        return result;
    }

    // What follows the last slash. Without a slash rfind gives npos, and npos + 1 wraps to 0,
    // which keeps the whole path.
    std::string name() const
    {
        const std::string path = GetParam();
        return path.substr(path.rfind('/') + 1);
    }

    // Has to stay above `data`, whose initializer uses it: members are set up in the order they
    // are declared.
    TempFolder scratch;
    const std::string data = scratch.path() + "/data";
};

TEST_P(Entry, HelpAndVersionGoToTheStandardOutput)
{
    for (const char* option : {"--help", "-h"}) {
        const Said help = run({option});
        EXPECT_EQ(help.exitCode, 0) << option;
        EXPECT_EQ(help.errors, "") << option;
        // rfind with position 0 can match at the very start only, which makes it a test for a
        // prefix.
        EXPECT_EQ(help.out.rfind("Usage: " + name() + " [OPTION]...\n", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("N new picture"), std::string::npos) << help.out;
        // The journal's path follows XDG_DATA_HOME as set for this run, so the help names the file
        // this user would really get.
        EXPECT_NE(help.out.find(data + "/glancework/journal.sqlite3\n"), std::string::npos) << help.out;
    }
    const Said version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, name() + " " + GLANCEWORK_VERSION + "\n");
}

TEST_P(Entry, AnUnknownOptionGivesTheUsageOnTheStandardErrorAndExitCodeTwo)
{
    const Said bogus = run({"--bogus"});
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_EQ(bogus.out, "");
    EXPECT_EQ(bogus.errors.rfind(name() + ": unknown option \"--bogus\"\n", 0), 0u) << bogus.errors;
    EXPECT_NE(bogus.errors.find("Usage: " + name()), std::string::npos) << bogus.errors;
}

TEST_P(Entry, AGlanceTestOfNoKindIsRefusedWithTheKindsAndExitCodeTwo)
{
    const Said refused = run({"--glance-test", "shapes"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.errors, name() + ": there is no kind of question \"shapes\" for --glance-test; the kinds are "
                                       "objects, colour, place, count, picture and all\n");
    EXPECT_FALSE(std::filesystem::exists(data)) << "refused before anything was made";
    // A kind that is one goes on to the window, which needs a display.
    EXPECT_EQ(run({"--glance-test", "colour"}).exitCode, 1);
}

TEST_P(Entry, WithoutADisplaySaysSoAndExitsWithOne)
{
    // An X display number that no server holds here, and a Wayland socket that is not there.
    int free = 500;
    // A server leaves a socket and a lock file under its number; either one means that the number
    // may be taken.
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(free) + "-lock"))
        ++free;
    const std::string deadX = ":" + std::to_string(free);
    const struct {
        std::vector<std::string> environment;
        std::string said;
    } cases[] = {
        {{}, " needs a graphical display, but none was found (neither DISPLAY nor WAYLAND_DISPLAY is set). "},
        {{"DISPLAY=" + deadX, "WAYLAND_DISPLAY=nothing-here"},
         " needs a graphical display, but the X display \"" + deadX +
             "\" does not answer, and the Wayland display \"nothing-here\" does not answer. "},
        {{"QT_QPA_PLATFORM=xcb"}, " needs a graphical display, but DISPLAY is not set. "},
    };
    for (const auto& c : cases) {
        const Said started = run({}, c.environment);
        EXPECT_EQ(started.exitCode, 1) << c.said << "\n" << started.out << started.errors;
        EXPECT_NE(started.errors.find(name() + c.said), std::string::npos) << started.errors;
        // "qt.qpa" is the category under which Qt logs platform plugin trouble. Its absence shows
        // that the program gave up before Qt tried to open a display.
        EXPECT_EQ(started.errors.find("qt.qpa"), std::string::npos) << started.errors;
    }
    EXPECT_FALSE(std::filesystem::exists(data)) << "the program changed the user's folder before it knew of a display";
}

INSTANTIATE_TEST_SUITE_P(Programs, Entry, ::testing::Values(BLINKFRAME_PATH, GLANCEWORK_PATH),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The index follows the order of the Values above; swapping the paths
                             // means swapping these names too.
                             return info.index == 0 ? std::string("Blinkframe") : std::string("glancework");
                         });

} // namespace
