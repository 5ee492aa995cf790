// A virtual X display for tests and benchmarks that drive the real program from outside: start
// Xvfb, start the program in a folder, find its windows, click, press keys and read the screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "jpegwriter.h"

typedef struct _XDisplay Display;

namespace glancework::testing {

struct DisplayOptions {
    // Whether the server starts afresh each time its last client leaves, as an Xvfb started by
    // hand or by xvfb-run does; the tests' displays never do.
    bool resetsWhenIdle = false;
    // A folder where Xvfb keeps its screen as a file (XWD), which can be read without being a
    // client; empty for none.
    std::string screenFileFolder;
};

class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1280, int height = 1024, const DisplayOptions& options = {});
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; } // ":N"

private:
    TempFolder logFolder_; // what Xvfb says, for when it does not start
    pid_t server_ = -1;
    std::string name_;
};

// In a child process about to start the program: HOME and XDG_DATA_HOME in the folder, so that
// what the program keeps for its user (the practice journal) stays there.
void useHomeIn(const std::string& folder);

// A child process, killed if still running at the end. environment: "NAME=value" sets a variable
// for it, a bare "NAME" removes one.
class Program {
public:
    // The program in a folder with DISPLAY set and its home there too (useHomeIn), the
    // environment's changes after that, with these arguments; its output (both streams) to a
    // file when one is named, else to the test's.
    Program(const std::string& path, const std::string& folder, const std::string& display,
            const std::vector<std::string>& environment = {}, const std::vector<std::string>& arguments = {},
            const std::string& output = "");
    // Any command in a folder, with these changes to the environment and its output (both
    // streams) to a file.
    Program(const std::vector<std::string>& command, const std::string& folder,
            const std::vector<std::string>& environment, const std::string& output = "/dev/null");
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit code, or -1 when it has not ended within the timeout (or ended by a signal).
    int waitForExit(std::chrono::milliseconds timeout);
    bool running();
    // Asks it to end (SIGTERM) and waits; kills it when it has not ended within the timeout.
    void stop(std::chrono::milliseconds timeout);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

struct Point {
    int x = 0;
    int y = 0;
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // A viewable top-level window with this title; 0 when none appears within the timeout.
    unsigned long waitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    std::vector<std::string> windowTitles();
    // Where a window's client area starts, in screen coordinates.
    Point clientOrigin(unsigned long window);

    void click(Point at);
    // Pointer already on the spot, as a user's is before clicking: press and release only.
    void moveTo(Point at);
    void pressAndRelease();
    // Presses the left button at `from`, moves to `to` in even steps and releases it there, as
    // a hand draws a line.
    void drag(Point from, Point to, int steps);
    // Whether the keyboard goes to this window (or one inside it) within the timeout.
    bool waitForFocus(unsigned long window, std::chrono::milliseconds timeout);
    void key(const char* keysymName);
    // Types plain ASCII text, with Shift where a character needs it.
    void type(const std::string& text);
    // 0xRRGGBB of one screen pixel.
    std::uint32_t pixel(Point at);
    // The top-left corner of an area of the colour at least width x height pixels large, looked
    // for in the screen's first `extent` pixels across and down; nothing when there is none.
    std::optional<Point> findArea(std::uint32_t rgb, int width, int height, Point extent);
    // Polls a pixel until it has the colour (within a tolerance per channel); returns the time
    // it was first seen, or nothing after the timeout. A pause between looks leaves the CPU to
    // others where a look every few tenths of a millisecond is enough.
    bool waitForColour(Point at, std::uint32_t rgb, std::chrono::milliseconds timeout,
                       std::chrono::steady_clock::time_point* seen = nullptr, int tolerance = 24,
                       std::chrono::microseconds pause = {});

    Display* display() const { return display_; }

private:
    Display* display_ = nullptr;
    // One shared-memory pixel for reading the screen without copying through the socket.
    struct Shm;
    Shm* shm_ = nullptr;
};

bool coloursNear(std::uint32_t a, std::uint32_t b, int tolerance);

// The program's window as the on-screen tests and benchmarks see it.
namespace window {

// Solid colours of the fixture library's cover, card and pictures.
constexpr std::uint32_t kCover = 0xC8C8C8;
constexpr std::uint32_t kCard = 0x2040A0;
constexpr std::uint32_t kPicture = 0xD02020;

// Centres of elements in the window's client area.
constexpr Point kPictureBox{282, 262};
constexpr Point kNewPicture{616, 374};
constexpr Point kTimespan{616, 437};
constexpr Point kFlash{618, 470};
constexpr Point kJudge{616, 503};
constexpr Point kExit{616, 556};
constexpr Point kNewLibrary{658, 31};

// scale: device pixels per layout pixel, as QT_SCALE_FACTOR sets it.
inline Point at(Point origin, Point inClient, int scale = 1)
{
    return {origin.x + scale * inClient.x, origin.y + scale * inClient.y};
}

// A default library in folder/Categories/01-Random: cover, card and 300 pictures in the solid
// colours above, each picture width x height.
void makeSolidColourLibrary(const std::string& folder, int width, int height);

// Where the window's client area starts, found by its picture box showing the cover (or another
// colour over its whole top row and left column), at the same place twice in a row, somewhere in
// the screen's first `extent` pixels across and down; nothing when the window has not appeared
// within the timeout.
std::optional<Point> waitForClientOrigin(XClient& x, Point extent, std::chrono::milliseconds timeout,
                                         std::uint32_t boxColour = kCover);

// An item of the time span list.
struct SpanItem {
    const char* text;
    int index;
    int milliseconds;
};

// Opens the time span list and chooses the item with this index by keyboard.
void chooseSpan(XClient& x, Point origin, int index, int scale = 1);

// Chooses the item with this index with the keys - and + alone, as in the full-screen view, from
// the item chosen before (-1: none yet; then - takes "1 minute", which a fresh journal suggests
// nothing against), and keeps it in `chosen`.
void chooseSpanByKeys(XClient& x, int& chosen, int index);

} // namespace window

} // namespace glancework::testing
