// From the key that asks for the next picture to its cover on screen: the real window on a
// virtual X display, driven with XTest from a second thread that reads the screen, as a user's
// key and eye would. Each configuration runs in a process of its own, on a screen of its size;
// within it the draws alternate between a picture decoded at the draw, as outside a session, and
// one decoded ahead, as a session's next picture is.
//
//   build/bench/glancework_nextcover [draws per configuration, default 20]
//
// The key is N after the picture was shown in full ("Full time"). The session rows run a real
// practice session instead: each step is flashed (1/10 second), judged, and then scored with the
// key 3, which writes the score to the journal and draws the session's next picture, decoded ahead
// while the card and the judged picture were shown; the time is from that key to the cover. For
// the pictures decoded ahead it also says where the time went, in medians: from the key to the
// window's getting it, from there to the cover's paint beginning, and from there to the cover on
// screen (the paint, and the X server's copy of it). Two session rows give each step a sketch
// before its score, drawn or a photo of a paper sketch: the score keeps what the sketch needs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMetaObject>

#include "applicationsetup.h"
#include "jpegwriter.h"
#include "window/picturebox/picturelayer.h"
#include "practice/sketch.h"
#include "sessionplans/sessionplan.h"
#include "timingfigures.h"
#include "unit1.h"
#include "xsession.h"

using namespace glancework;
using namespace glancework::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

struct Configuration {
    const char* name;
    int screenWidth, screenHeight;
    int pictureWidth, pictureHeight;
    bool fullScreen;
    bool session = false;
    enum class Sketched { No, Drawn, Photo } sketched = Sketched::No;
};

const Configuration kConfigurations[] = {
    {"window, 640 x 480 pictures", 1280, 1024, 640, 480, false},
    {"window, 24 MP photos", 1280, 1024, 6000, 4000, false},
    {"full screen 1920 x 1080, 640 x 480 pictures", 1920, 1080, 640, 480, true},
    {"full screen 3840 x 2160, 1920 x 1440 pictures", 3840, 2160, 1920, 1440, true},
    {"full screen 3840 x 2160, 24 MP photos", 3840, 2160, 6000, 4000, true},
    {"session, window, 640 x 480 pictures", 1280, 1024, 640, 480, false, true},
    {"session, full screen 3840 x 2160, 24 MP photos", 3840, 2160, 6000, 4000, true, true},
    {"session, window, 640 x 480, a drawn sketch", 1280, 1024, 640, 480, false, true, Configuration::Sketched::Drawn},
    {"session, window, 640 x 480, a photo sketch", 1280, 1024, 640, 480, false, true, Configuration::Sketched::Photo},
};

// A busy sketch: 40 strokes of 50 points, the last one different for each step.
Sketch drawnSketch(int step)
{
    Sketch sketch;
    for (int s = 0; s < 40; ++s) {
        sketch.begin(SketchTool::Pen, Sketch::kPenWidths[1], {20.F + 20 * s, 40.F, 0.5F});
        for (int p = 1; p < 50; ++p)
            sketch.extend({20.F + 20 * s + p % 7, 40.F + 12 * p + step % 5, 0.3F + 0.01F * p});
        sketch.end();
    }
    return sketch;
}

// A photo of a paper sketch as large as a sketch, with a stroke drawn over it.
Sketch photoSketch(int step)
{
    auto photo = std::make_shared<Picture>();
    photo->width = Sketch::kWidth;
    photo->height = Sketch::kHeight;
    photo->pixels.resize(std::size_t(photo->width) * std::size_t(photo->height));
    for (std::size_t i = 0; i < photo->pixels.size(); ++i)
        photo->pixels[i] = 0xFF000000u | std::uint32_t((i * 2654435761u + std::size_t(step)) >> 8 & 0xFFFFFF);
    Sketch sketch;
    sketch.usePhoto(photo);
    sketch.begin(SketchTool::Pen, Sketch::kPenWidths[0], {10, 10, 0.5F});
    sketch.extend({900, 700, 0.5F});
    sketch.end();
    return sketch;
}

// Runs on the GUI thread and waits for it.
template <typename Work>
void onWindow(TGlancework& window, Work work)
{
    QMetaObject::invokeMethod(&window, work, Qt::BlockingQueuedConnection);
}

struct Draws {
    std::vector<double> atTheDraw, ahead;
    // Of the draws decoded ahead: key to the window, the window to the paint, the paint to the screen.
    std::vector<double> toWindow, toPaint, toScreen;
};

// When the window got the key N, and when the cover's paint began, on the GUI thread.
class Moments : public QObject {
public:
    explicit Moments(QWidget* cover) : cover_(cover) {}
    std::atomic<Clock::rep> key{0}, paint{0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto now = Clock::now().time_since_epoch().count();
        if (event->type() == QEvent::ShortcutOverride && key == 0
            && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_N || static_cast<QKeyEvent*>(event)->key() == Qt::Key_3))
            key = now;
        else if (event->type() == QEvent::Paint && watched == cover_ && key != 0 && paint == 0)
            paint = now;
        return false;
    }

private:
    QWidget* cover_;
};

double since(Clock::rep from, Clock::rep to)
{
    return ms(Clock::duration(to - from));
}

// Presses the key once the screen has settled and times it to the cover on screen; with `split`,
// also where that time went.
bool timeToCover(XClient& x, Moments& moments, Point box, const char* key, std::vector<double>& times, Draws* split)
{
    std::this_thread::sleep_for(100ms);
    moments.key = moments.paint = 0;
    const auto pressed = Clock::now();
    x.key(key);
    Clock::time_point covered;
    if (!x.waitForColour(box, window::kCover, 10s, &covered)) {
        std::fprintf(stderr, "the cover did not come\n");
        return false;
    }
    times.push_back(ms(covered - pressed));
    if (split != nullptr && moments.key != 0 && moments.paint != 0) {
        split->toWindow.push_back(since(pressed.time_since_epoch().count(), moments.key));
        split->toPaint.push_back(since(moments.key, moments.paint));
        split->toScreen.push_back(since(moments.paint, covered.time_since_epoch().count()));
    }
    return true;
}

// Without a window manager the window takes the keys once it took a click.
void takeKeys(TGlancework& window, XClient& x)
{
    QPoint margin;
    onWindow(window, [&] { margin = window.mapToGlobal(QPoint(10, 300)); });
    x.click({margin.x(), margin.y()});
    std::this_thread::sleep_for(300ms);
}

// Where the picture is on the screen, in the window or full screen.
Point pictureBoxCentre(TGlancework& window)
{
    Point box;
    onWindow(window, [&] {
        const QPoint at = window.MainImage->mapToGlobal(window.MainImage->rect().center());
        box = {at.x(), at.y()};
    });
    return box;
}

// The driver: shows the picture in full, maybe prepares the next, presses N and times the cover.
bool drive(TGlancework& window, Moments& moments, const std::string& display, int draws, bool fullScreen,
           Draws& out)
{
    XClient x(display);
    takeKeys(window, x);
    x.key("n");
    std::this_thread::sleep_for(300ms);
    if (fullScreen) {
        x.key("F11");
        std::this_thread::sleep_for(1s);
    }
    const Point box = pictureBoxCentre(window);
    for (int i = 0; i < 2 * draws; ++i) {
        const bool ahead = i % 2 == 1;
        onWindow(window, [&] {
            window.Timespan->setCurrentIndex(0);
            window.TimespanChange();
            if (ahead) {
                PictureLibrary library = window.training().library();
                window.prepareNextPicture(library.setPictureFile(library.drawNumber()));
            }
        });
        const auto shown = Clock::now() + 10s;
        while (coloursNear(x.pixel(box), window::kCover, 24) && Clock::now() < shown)
            std::this_thread::sleep_for(1ms);
        if (ahead && !window.practice().waitForNextPicture()) {
            std::fprintf(stderr, "the next picture was not decoded ahead\n");
            return false;
        }
        if (!timeToCover(x, moments, box, "n", ahead ? out.ahead : out.atTheDraw, ahead ? &out : nullptr))
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// The driver of a session: each step flashed, judged and scored with 3, the time from the score
// key to the next step's cover.
bool driveSession(TGlancework& window, Moments& moments, const std::string& display, int draws, bool fullScreen,
                  Configuration::Sketched sketched, Draws& out)
{
    XClient x(display);
    takeKeys(window, x);
    onWindow(window, [&] {
        SessionPlan plan{.name = "Next cover", .stages = {{draws + 1, *Span::atIndex(9)}}, .fullScreen = fullScreen};
        window.SessionStart(plan);
    });
    std::this_thread::sleep_for(1s);
    const Point box = pictureBoxCentre(window);
    const auto waitWhile = [&](std::uint32_t colour) {
        const auto until = Clock::now() + 10s;
        while (coloursNear(x.pixel(box), colour, 24))
            if (Clock::now() > until)
                return false;
        return true;
    };
    for (int i = 0; i < draws; ++i) {
        x.key("space");
        if (!waitWhile(window::kCover) || !x.waitForColour(box, window::kCard, 10s)) {
            std::fprintf(stderr, "flash %d did not come\n", i + 1);
            return false;
        }
        x.key("j");
        if (!waitWhile(window::kCard)) {
            std::fprintf(stderr, "judging %d showed nothing\n", i + 1);
            return false;
        }
        if (!window.practice().waitForNextPicture()) {
            std::fprintf(stderr, "the next picture was not decoded ahead\n");
            return false;
        }
        if (sketched != Configuration::Sketched::No) {
            const Sketch sketch = sketched == Configuration::Sketched::Drawn ? drawnSketch(i) : photoSketch(i);
            onWindow(window, [&] { window.SketchChange(sketch); });
        }
        if (!timeToCover(x, moments, box, "3", out.ahead, &out))
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

int runConfiguration(const Configuration& c, int draws)
{
    TempFolder folder;
    makeDefaultLibrary(folder.path(), makeJpeg({.width = 640, .height = 480, .solid = window::kCover}),
                       makeJpeg({.width = 640, .height = 480, .solid = window::kCard}),
                       makeJpeg({.width = c.pictureWidth, .height = c.pictureHeight, .quality = 85}));
    VirtualDisplay screen(c.screenWidth, c.screenHeight);
    ::setenv("DISPLAY", screen.name().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    useHomeIn(folder.path());
    prepareEnvironment();
    int argc = 1;
    char name[] = "glancework_nextcover";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    applyApplicationLook();
    TGlancework window(Platform{[&folder] { return folder.path(); }, [] { return 1u; }},
                       [](QWidget*, const std::string& message) { std::fprintf(stderr, "failure: %s\n", message.c_str()); });
    window.show();
    Moments moments(window.BlankImage);
    application.installEventFilter(&moments);

    Draws times;
    bool done = false;
    std::thread driver([&] {
        done = c.session ? driveSession(window, moments, screen.name(), draws, c.fullScreen, c.sketched, times)
                         : drive(window, moments, screen.name(), draws, c.fullScreen, times);
        QMetaObject::invokeMethod(&application, [] { QApplication::quit(); });
    });
    application.exec();
    driver.join();
    if (!done)
        return 1;
    const auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    if (c.session)
        std::printf("%-48s %8s %8s %10.2f %8.2f   %5.2f + %5.2f + %5.2f\n", c.name, "-", "-", median(times.ahead),
                    worst(times.ahead), median(times.toWindow), median(times.toPaint), median(times.toScreen));
    else
        std::printf("%-48s %8.2f %8.2f %10.2f %8.2f   %5.2f + %5.2f + %5.2f\n", c.name, median(times.atTheDraw),
                    worst(times.atTheDraw), median(times.ahead), worst(times.ahead), median(times.toWindow),
                    median(times.toPaint), median(times.toScreen));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--configuration") == 0)
        return runConfiguration(kConfigurations[std::atoi(argv[2])], std::atoi(argv[3]));
    const int draws = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::printf("N (in a session 3) to the cover, ms  decoded at the draw: median   worst  ahead: median    worst"
                "   key + draw + paint\n");
    std::fflush(stdout);
    // A process of its own for each: one application on one display of the configuration's size.
    const auto run = [&](std::size_t i) {
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string index = std::to_string(i), count = std::to_string(draws);
            ::execl("/proc/self/exe", argv[0], "--configuration", index.c_str(), count.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        std::fflush(stdout);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    int failed = 0;
    // Now and then Xvfb takes a display number whose socket another server still holds: once more.
    for (std::size_t i = 0; i < std::size(kConfigurations); ++i)
        failed += !run(i) && !run(i);
    return failed == 0 ? 0 : 1;
}
