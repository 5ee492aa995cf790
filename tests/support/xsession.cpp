/*
 * Drives a real program on a virtual X screen: a forked Xvfb supplies the display name, a forked
 * child runs the program on it, and a separate X connection sends input through XTest and reads
 * pixels back. Input calls queue events and flush them without waiting for the program, so a
 * caller learns the outcome by polling for a window, the focus or a colour. The window helpers at
 * the end build on this, turning layout positions into screen positions from an origin found by
 * the picture box's colour. The display has to be up before a program or client connects, and has
 * to outlive them.
 */
#include "xsession.h"

#include "jpegwriter.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace glancework::testing {

namespace {

// In a child process: it is killed when the test's process ends, however that ends, so that no
// X server or program is left behind holding the test's output open.
void endWithParent(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died between the fork and the prctl, and then the death signal would not
    // come. A changed parent id shows this, so the child leaves by itself.
    if (::getppid() != parent)
        ::_exit(126);
}

} // namespace

// Returns once the server has named its display, or throws with the child already reaped. A
// constructor that throws gets no destructor call, so each failure path has to clean up here.
VirtualDisplay::VirtualDisplay(int width, int height, const DisplayOptions& options)
{
    // Xvfb picks a free display number itself and writes it to the pipe, then a newline, once it
    // accepts clients. The pipe is read up to that newline before it is closed: Xvfb takes a
    // failed write of the newline as fatal and exits, though it has already named its display.
    int pipeEnds[2];
    // Close-on-exec keeps these descriptors out of the programs started later. The copy that dup2
    // makes at descriptor 3 does not carry the flag, so it survives the exec, and its number has
    // to match the one after -displayfd.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string log = logFolder_.path() + "/xvfb.log";
    // The list borrows its pointers from screen and options, so both must stay alive until the
    // exec. It is filled before the fork, which leaves the child little to do but redirect and
    // exec.
    std::vector<const char*> arguments{"Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp"};
    if (!options.resetsWhenIdle)
        arguments.push_back("-noreset");
    if (!options.screenFileFolder.empty()) {
        arguments.push_back("-fbdir");
        arguments.push_back(options.screenFileFolder.c_str());
    }
    arguments.push_back(nullptr);
    const pid_t parent = ::getpid();
    server_ = ::fork();
    if (server_ == 0) {
        endWithParent(parent);
        ::dup2(pipeEnds[1], 3);
        const int devNull = ::open("/dev/null", O_WRONLY);
        // The server's stderr goes to a log that is read back if it fails to start; its stdout is
        // dropped.
        const int logFile = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(devNull, 1);
        ::dup2(logFile, 2);
        ::execvp("Xvfb", const_cast<char* const*>(arguments.data()));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (server_ < 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error("fork failed");
    }
    std::string written;
    // One deadline covers the whole wait: each poll gets what is left of the 60 seconds, and an
    // interrupted poll goes round again with a newly computed remainder.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (written.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready{pipeEnds[0], POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        char part[16];
        // The parent has closed its own write end, so a server that dies early gives end of file
        // here, and the loop ends at once rather than after the full minute. The number may also
        // come in pieces, which are joined until the newline is there.
        const ssize_t got = polled > 0 ? ::read(pipeEnds[0], part, sizeof part) : 0;
        if (got <= 0)
            break;
        written.append(part, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    // A missing newline stands for a timeout, an early exit and a read error alike. Killing is
    // harmless if the child has already exited: it is not reaped yet, so its id is still its own,
    // and waitpid then gives its real status, 127 being what the child returns when the exec
    // fails.
    if (written.find('\n') == std::string::npos) {
        ::kill(server_, SIGKILL);
        int status = 0;
        ::waitpid(server_, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            throw std::runtime_error("Xvfb is not installed (the xvfb package)");
        const std::vector<unsigned char> said = readBytes(log);
        // The end of the log is what gets quoted, at most its last 2000 bytes.
        const std::size_t shown = std::min<std::size_t>(said.size(), 2000);
        throw std::runtime_error("Xvfb did not start: " + std::string(said.end() - static_cast<long>(shown), said.end()));
    }
    // atoi stops at the newline, so "99\n" becomes ":99".
    name_ = ":" + std::to_string(std::atoi(written.c_str()));
}

VirtualDisplay::~VirtualDisplay()
{
    // SIGTERM rather than SIGKILL lets the server remove its lock file and socket; the wait then
    // blocks until it is gone.
    if (server_ > 0) {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
    }
}

// Overwrites the variables of the calling process itself, which is why it belongs after a fork.
void useHomeIn(const std::string& folder)
{
    ::setenv("HOME", (folder + "/home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder + "/home/.local/share").c_str(), 1);
}

namespace {

// In a child process: "NAME=value" sets a variable, a bare "NAME" removes one.
void changeEnvironment(const std::vector<std::string>& environment)
{
    for (const std::string& variable : environment) {
        // The first equals sign splits, so "A=b=c" sets A to "b=c", and "A=" sets A to an empty
        // value rather than removing it.
        const auto equals = variable.find('=');
        if (equals == std::string::npos)
            ::unsetenv(variable.c_str());
        else
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
}

} // namespace

Program::Program(const std::string& path, const std::string& folder, const std::string& display,
                 const std::vector<std::string>& environment, const std::vector<std::string>& arguments,
                 const std::string& output)
{
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        endWithParent(parent);
        // A relative program path is resolved after this change of folder, so it counts from
        // there. Exit code 126 tells a failed setup from 127, a failed exec; waitForExit hands on
        // both like the program's own codes.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        // The caller's changes come last so that they can override or remove what is set here. The
        // two variables removed before them could make Qt choose a platform other than the X
        // display.
        useHomeIn(folder);
        ::setenv("DISPLAY", display.c_str(), 1);
        ::unsetenv("QT_QPA_PLATFORM");
        ::unsetenv("WAYLAND_DISPLAY");
        changeEnvironment(environment);
        if (!output.empty()) {
            const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(file, 1);
            ::dup2(file, 2);
        }
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
}

// Unlike the other constructor, this one searches PATH for the command and leaves HOME and DISPLAY
// as inherited unless the environment changes them. The command needs at least one element, its
// name.
Program::Program(const std::vector<std::string>& command, const std::string& folder,
                 const std::vector<std::string>& environment, const std::string& output)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        endWithParent(parent);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        changeEnvironment(environment);
        const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(file, 1);
        ::dup2(file, 2);
        ::execvp(arguments[0], arguments.data());
        ::_exit(127);
    }
}

Program::~Program()
{
    // Asking first reaps a child that has already ended, so the signal goes to one that still
    // holds this id. SIGKILL gives it no chance to finish its work; call stop before this where
    // that matters.
    if (running()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// More than a question: the call that finds the child ended also reaps it and keeps its raw wait
// status. From then on status_ is no longer -1 and waitpid is not called again for an id the
// system may have given away. A failed fork counts as not running.
bool Program::running()
{
    if (pid_ <= 0 || status_ != -1)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

void Program::stop(std::chrono::milliseconds timeout)
{
    if (!running())
        return;
    ::kill(pid_, SIGTERM);
    // A result of -1 means either still running or ended by a signal, as a plain SIGTERM death is,
    // so running has to tell the two apart before the kill. The status is stored so that later
    // calls know the child is reaped.
    if (waitForExit(timeout) == -1 && running()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
}

int Program::waitForExit(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The child is looked at before the clock, so even a zero timeout notices one that has already
    // ended.
    while (running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (status_ == -1 || !WIFEXITED(status_))
        return -1;
    return WEXITSTATUS(status_);
}

// The image's data pointer is the attached segment itself: the server writes the pixel there and
// XGetPixel reads it in place.
struct XClient::Shm {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
};

namespace {

// Xlib has one error handler for the whole process, so this is shared by the clients rather than
// kept in each.
XErrorHandler defaultErrorHandler = nullptr;

// Windows come and go while a test looks through them: a dialog that closes between the listing
// of the screen's windows and a question about one of them makes that question fail with
// BadWindow, for which Xlib's default handler would end the test's process.
int ignoreVanishedWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow)
        return 0;
    return defaultErrorHandler(display, error);
}

} // namespace

XClient::XClient(const std::string& display)
{
    // Installed once. A second call would return ignoreVanishedWindows as the previous handler,
    // and that function would then call itself without end on any error other than BadWindow.
    if (defaultErrorHandler == nullptr)
        defaultErrorHandler = XSetErrorHandler(ignoreVanishedWindows);
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr)
        throw std::runtime_error("cannot open display " + display);
    // Shared memory is optional: returning early leaves shm_ null, and pixel then reads through
    // the socket.
    if (!XShmQueryExtension(display_))
        return;
    auto shm = std::make_unique<Shm>();
    const int screen = DefaultScreen(display_);
    shm->image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                                 nullptr, &shm->segment, 1, 1);
    if (shm->image == nullptr)
        return;
    shm->segment.shmid = ::shmget(IPC_PRIVATE, static_cast<size_t>(shm->image->bytes_per_line * shm->image->height),
                                  IPC_CREAT | 0600);
    shm->segment.shmaddr = shm->image->data = static_cast<char*>(::shmat(shm->segment.shmid, nullptr, 0));
    shm->segment.readOnly = False;
    const bool attached = XShmAttach(display_, &shm->segment);
    // The server has to have attached before the segment is marked for removal. Once marked, it
    // disappears with its last detachment, so it does not stay behind even if the test is killed.
    XSync(display_, False);
    ::shmctl(shm->segment.shmid, IPC_RMID, nullptr);
    if (attached)
        shm_ = shm.release();
    else {
        ::shmdt(shm->segment.shmaddr);
        XDestroyImage(shm->image);
    }
}

XClient::~XClient()
{
    if (shm_) {
        XShmDetach(display_, &shm_->segment);
        // Destroying an image made by XShmCreateImage does not free the segment's memory, so the
        // segment is detached separately.
        XDestroyImage(shm_->image);
        ::shmdt(shm_->segment.shmaddr);
        delete shm_;
    }
    XCloseDisplay(display_);
}

std::vector<std::string> XClient::windowTitles()
{
    std::vector<std::string> titles;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    // Lists the direct children of the root, which is where top-level windows are when no window
    // manager puts frames around them.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return titles;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        char* name = nullptr;
        // A window that closes between these calls makes one of them return zero, and it is passed
        // over like one that is hidden or has no name.
        if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(display_, children[i], &name) && name) {
            titles.emplace_back(name);
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return titles;
}

unsigned long XClient::waitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Looks at least once, even with a zero timeout. The title must match exactly, and as X lists
    // children from the bottom of the stack up, the lowest of several matches is taken.
    do {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && found == 0; ++i) {
                XWindowAttributes attributes;
                char* name = nullptr;
                if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable &&
                    XFetchName(display_, children[i], &name) && name) {
                    if (title == name)
                        found = children[i];
                    XFree(name);
                }
            }
            if (children)
                XFree(children);
        }
        if (found)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

Point XClient::clientOrigin(unsigned long window)
{
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
}

void XClient::click(Point at)
{
    moveTo(at);
    pressAndRelease();
}

void XClient::moveTo(Point at)
{
    // Screen -1 means the one the pointer is already on.
    XTestFakeMotionEvent(display_, -1, at.x, at.y, CurrentTime);
    XFlush(display_);
}

void XClient::pressAndRelease()
{
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
}

void XClient::drag(Point from, Point to, int steps)
{
    moveTo(from);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    // Multiplying before dividing keeps the steps even and the last one exact: from 10 to 20 in 4
    // steps gives 12, 15, 17 and 20. With no steps the button is pressed and released at the
    // start.
    for (int step = 1; step <= steps; ++step)
        XTestFakeMotionEvent(display_, -1, from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps,
                             CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
}

bool XClient::waitForFocus(unsigned long window, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        // The focus may be given to a window inside the top-level one.
        for (Window at = focus; at != 0 && at != DefaultRootWindow(display_) && at != PointerRoot;) {
            // Climbs from the focused window through its parents, so focus on an inner widget
            // counts for the window around it. The climb ends at the root, or at once when nothing
            // holds the focus.
            if (at == window)
                return true;
            Window root, parent, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, at, &root, &parent, &children, &count))
                break;
            if (children)
                XFree(children);
            at = parent;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

void XClient::key(const char* keysymName)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
}

void XClient::type(const std::string& text)
{
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (const char c : text) {
        char name[2] = {c, 0};
        // Letters and digits are keysym names themselves, but punctuation is not: "-" finds
        // nothing, and its character value 0x2D is used, which is the keysym for minus.
        KeySym symbol = XStringToKeysym(name);
        if (symbol == NoSymbol)
            symbol = static_cast<KeySym>(static_cast<unsigned char>(c)); // Latin-1 keysyms are the characters
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        // A character that no key on the current layout produces is left out.
        if (code == 0)
            continue;
        // Compares with what the key gives unshifted: for "A" that is "a", so Shift is held; for
        // "a" it is the same, so it is not.
        const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    }
    XFlush(display_);
}

std::uint32_t XClient::pixel(Point at)
{
    // The point has to be on the screen: X answers a read outside it with BadMatch, which the
    // error handler passes on. A failed read below returns 0, the same value as black.
    if (shm_ && XShmGetImage(display_, DefaultRootWindow(display_), shm_->image, at.x, at.y, AllPlanes))
        return static_cast<std::uint32_t>(XGetPixel(shm_->image, 0, 0)) & 0xFFFFFF;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    const auto value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

std::optional<Point> XClient::findArea(std::uint32_t rgb, int width, int height, Point extent)
{
    // The whole extent is fetched once, so the many pixel tests below run on a local copy of one
    // moment.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(extent.x),
                              static_cast<unsigned>(extent.y), AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    const auto matches = [&](int x, int y) {
        return coloursNear(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF, rgb, 8);
    };
    std::optional<Point> found;
    // The first row with a long enough run, then whether the run's first column goes down far enough.
    for (int y = 0; y + height <= extent.y && !found; ++y) {
        int run = 0;
        for (int x = 0; x < extent.x && !found; ++x) {
            run = matches(x, y) ? run + 1 : 0;
            // With a width of 3, matches at 4, 5 and 6 bring the run to 3 at x = 6, so left is 4.
            // If that column is too short, the run goes on and column 5 is tried next. The top row
            // and left column alone are tested, so the inside may hold other colours.
            if (run < width)
                continue;
            const int left = x - width + 1;
            int down = 0;
            while (down < height && matches(left, y + down))
                ++down;
            if (down == height)
                found = Point{left, y};
        }
    }
    XDestroyImage(image);
    return found;
}

bool coloursNear(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0}) {
        // The limit is inclusive and applies to each channel alone: with a tolerance of 8, 0xC8
        // matches 0xC0 but not 0xBF.
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference > tolerance || difference < -tolerance)
            return false;
    }
    return true;
}

bool XClient::waitForColour(Point at, std::uint32_t rgb, std::chrono::milliseconds timeout,
                            std::chrono::steady_clock::time_point* seen, int tolerance, std::chrono::microseconds pause)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        const std::uint32_t now = pixel(at);
        if (coloursNear(now, rgb, tolerance)) {
            // Taken after the pixel has been read, so the time includes the read itself; on a
            // timeout the caller's variable is left as it was.
            if (seen)
                *seen = std::chrono::steady_clock::now();
            return true;
        }
        if (pause > std::chrono::microseconds::zero())
            std::this_thread::sleep_for(pause);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

void window::makeSolidColourLibrary(const std::string& folder, int width, int height)
{
    makeDefaultLibrary(folder, makeJpeg({.width = width, .height = height, .solid = kCover}),
                       makeJpeg({.width = width, .height = height, .solid = kCard}),
                       makeJpeg({.width = width, .height = height, .solid = kPicture}));
}

std::optional<Point> window::waitForClientOrigin(XClient& x, Point extent, std::chrono::milliseconds timeout,
                                                 std::uint32_t boxColour)
{
    // The picture box is taken as 480 x 360 around its centre, which puts its corner at (42, 82)
    // in the client area. A corner found at (142, 182) therefore means an origin of (100, 100).
    constexpr Point kBoxCorner{kPictureBox.x - 240, kPictureBox.y - 180};
    std::optional<Point> corner, before;
    for (const auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The previous find moves to before as the new one comes in, so at least two looks are
        // needed, and a miss between two finds starts the comparison again. A window still moving
        // into place is not accepted.
        before = std::exchange(corner, x.findArea(boxColour, 470, 350, extent));
        if (corner && before && corner->x == before->x && corner->y == before->y)
            return Point{corner->x - kBoxCorner.x, corner->y - kBoxCorner.y};
    }
    return std::nullopt;
}

void window::chooseSpan(XClient& x, Point origin, int index, int scale)
{
    x.click(at(origin, kTimespan, scale));
    // Gives the list time to open, since the keys go to whatever has the focus when they arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Starting from the first item makes the result independent of the earlier choice: index 2 is
    // Home, Down, Down, Return.
    x.key("Home");
    for (int i = 0; i < index; ++i)
        x.key("Down");
    x.key("Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void window::chooseSpanByKeys(XClient& x, int& chosen, int index)
{
    using namespace std::chrono_literals;
    if (chosen < 0) {
        x.key("minus");
        chosen = 1;
        std::this_thread::sleep_for(50ms);
    }
    // Minus moves one item down the list and plus one up, so going from 1 to 4 takes three presses
    // of minus. The position is counted here, not read from the program, so a key that gets lost
    // would put chosen out of step.
    for (; chosen != index; chosen += chosen < index ? 1 : -1) {
        x.key(chosen < index ? "minus" : "plus");
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(250ms);
}

} // namespace glancework::testing
