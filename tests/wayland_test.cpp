// The program on Wayland: a headless Weston of its own, the window started through the same entry
// as the program's, shown natively (no XWayland) and closed.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "applicationsetup.h"
#include "jpegwriter.h"
#include "xsession.h"

using namespace glancework::testing;
using namespace std::chrono_literals;

namespace {

// What the check in the running application saw.
struct Seen {
    bool exposed = false;
    std::string platform;
    int polls = 0;
};
// Shared between the timer's callback and the test body. It is global because the pre-routine and
// the callback are plain functions without arguments; the test reads it after runWindow has
// returned.
Seen seen;

// Runs in the application's event loop: once the window is on the compositor's screen, closes it
// as its close box would; gives up after 20 seconds.
void closeOnceShown()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // Exposed is stronger than visible: the window system has to have put the window on show.
        if (window->title() == QStringLiteral("Glancework") && window->isExposed())
            seen.exposed = true;
    }
    seen.platform = QGuiApplication::platformName().toStdString();
    // 400 polls of 50 ms make the 20 seconds. Giving up closes the windows as well, so the event
    // loop ends and the test fails on its expectations instead of hanging.
    if (seen.exposed || ++seen.polls > 400) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
        return;
    }
    // Each call arms only the next one, so polling stops by itself once the windows are closed.
    QTimer::singleShot(50, qApp, closeOnceShown);
}

void watchTheWindow()
{
    // This runs while the application object is being constructed, before there is a window; the
    // timer fires only once the event loop turns.
    QTimer::singleShot(50, qApp, closeOnceShown);
}

// A compositor that is either ready or gone when the constructor returns: running() is true once
// its socket exists, otherwise problem() says why. Its runtime folder is closed to other users, as
// XDG_RUNTIME_DIR must be, and is declared before the server so that it is removed after it.
class Weston {
public:
    Weston() : socket_("glancework-test-" + std::to_string(::getpid()))
    {
        ::chmod(runtime_.path().c_str(), 0700);
        const std::string log = runtime_.path() + "/weston.log";
        server_ = std::make_unique<Program>(
            std::vector<std::string>{"weston", "--backend=headless-backend.so", "--socket=" + socket_, "--idle-time=0",
                                     "--no-config"},
            runtime_.path(), std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_.path()}, log);
        // The socket file is the sign that clients can connect. It is looked for every 20 ms, for
        // at most 10 seconds, and an early end of the process stops the wait at once.
        const auto end = std::chrono::steady_clock::now() + 10s;
        struct stat info {};
        while (::stat((runtime_.path() + "/" + socket_).c_str(), &info) != 0) {
            if (!server_->running() || std::chrono::steady_clock::now() > end) {
                // The process is ended before its log is read, so the text is complete, and the
                // empty pointer is what makes running() false.
                server_.reset(); // ended, or killed now that it is given up on
                std::ifstream text(log);
                problem_ = std::string(std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>());
                if (problem_.empty())
                    problem_ = "weston did not start (is the weston package installed?)";
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    ~Weston()
    {
        if (server_)
            server_->stop(5s);
    }
    bool running() const { return server_ != nullptr; }
    const std::string& problem() const { return problem_; }
    const std::string& runtime() const { return runtime_.path(); }
    const std::string& socket() const { return socket_; }

private:
    TempFolder runtime_;
    std::string socket_;
    std::unique_ptr<Program> server_;
    std::string problem_;
};

TEST(Wayland, TheWindowShowsNativelyAndTheProgramEndsWithZeroWhenItIsClosed)
{
    // Declared first, so the compositor is destroyed last, after the window's run and the picture
    // folder.
    Weston weston;
    if (!weston.running())
        GTEST_SKIP() << "Weston cannot start here, so there is no Wayland to test on:\n" << weston.problem();

    TempFolder folder;
    window::makeSolidColourLibrary(folder.path(), 64, 48);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    ::setenv("HOME", folder.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder.path() + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", weston.runtime().c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", weston.socket().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "wayland", 1);
    ::unsetenv("DISPLAY");

    // runWindow builds the application and blocks until it ends, so the check has to be registered
    // before the call. The environment is set before it too, because Qt picks its platform when
    // the application is constructed.
    qAddPreRoutine(watchTheWindow);
    const char* argv[] = {"Blinkframe", nullptr};
    EXPECT_EQ(runWindow(glancework::readCommandLine(1, argv)), 0);
    // With DISPLAY unset there is no X server to fall back on; the platform name confirms that the
    // window was a native one.
    EXPECT_EQ(seen.platform, "wayland");
    EXPECT_TRUE(seen.exposed) << "the window never reached the compositor's screen";
}

} // namespace
