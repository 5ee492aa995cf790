// Flash timing as a user sees it: runs the real program on a virtual X display and reads the
// picture box from this second process. Prints the start-up time, per span the picture's real
// time on screen against the span and the delay from the click to the picture, and last the
// program's own measure of flashes of 1/4 s as its journal keeps them (shown_ms), against the
// span and against the time on screen seen from here.
//
//   build/bench/glancework_flashtiming [flashes per span, default 20] [--making-library]
//                                      [--keys | --full-screen | --session] [--recall-pad]
//                                      [--screen WIDTHxHEIGHT] [--glance-test]
//
// With --making-library the flashes run while the window makes a library of 500 camera photos
// (6000 x 4000, 9 MB each) through its "New library…" dialog, typed in with XTest; each span
// also says how many of its flashes ran before the library was made. With --keys the spans are
// chosen with - and + and the flashes started with the space bar, as in the full-screen view,
// which --full-screen times (F11 after the first picture; the picture box is the middle of the
// screen): the two, alternated, compare the view with the window. Latency is then from the key.
// --session does as --keys in a practice session (a plan of one stage at 1/4 second, long enough
// for every flash, started with --session): the span steps, the flashes and the scores go through
// the session's own handling.
// With --recall-pad the flashes run with the recall pad open beside the window, holding a
// description and a line drawn after a first flash, the keyboard given back to the window with
// Esc; the screen must have room for it beside the window (--screen 1920x1080, for the runs
// without it too, to compare like with like). GLANCEWORK_PROGRAM names another build of the
// program to time (an older one, for a before and after).
// --glance-test times the glance test's scenes instead: runs whose first trial shows its scene
// for 1, 2, 3 and 6 frames (earlier runs in the journal put it there), each started with
// --glance-test and ended with Esc once its question is up; per duration, the scene's time on
// screen from its first look to its mask's against the frames asked, and the program's own
// measure (the trial's shown_ms) against it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <X11/Xlib.h>

#include "glanceonscreen.h"
#include "journal/journalstore.h"
#include "jpegwriter.h"
#include "timingfigures.h"
#include "xsession.h"

using namespace glancework::testing;
using namespace glancework::testing::window;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMakingPhotos = 500;

// One camera photo under many names (hard links: one file's room on the disk), as many photos
// cost the library maker.
std::string makeCameraPhotos(const std::string& folder)
{
    const std::string photos = folder + "/camera";
    std::filesystem::create_directories(photos);
    writeFile(photos + "/0.jpg", makeJpeg({.width = 6000, .height = 4000, .quality = 92}));
    for (int i = 1; i < kMakingPhotos; ++i)
        ::link((photos + "/0.jpg").c_str(), (photos + "/" + std::to_string(i) + ".jpg").c_str());
    return photos;
}

// Pictures the maker has written so far, in its hidden staging folder.
int photosDone(const std::string& categories)
{
    int done = 0;
    for (const auto& entry : std::filesystem::directory_iterator(categories)) {
        if (entry.path().filename().string().rfind(".07-Camera.new-", 0) == 0)
            done += static_cast<int>(std::distance(std::filesystem::directory_iterator(entry.path()),
                                                   std::filesystem::directory_iterator()));
    }
    return done;
}

// Opens "New library…", fills it in by keyboard and starts the making; the dialog is moved to
// the screen's corner, off the picture box that the flashes are read from.
bool startMakingLibrary(XClient& x, Point origin, const std::string& photos, int screenHeight)
{
    x.click(at(origin, kNewLibrary));
    const unsigned long dialog = x.waitForWindow("New library", 10s);
    if (dialog == 0)
        return false;
    std::this_thread::sleep_for(300ms);
    x.type(photos);
    x.key("Tab");
    x.type("07-Camera");
    x.key("Tab");
    x.type("Camera photos");
    x.key("Tab");
    x.key("Return");
    XWindowAttributes attributes{};
    XGetWindowAttributes(x.display(), dialog, &attributes);
    XMoveWindow(x.display(), dialog, 0, screenHeight - attributes.height);
    XSync(x.display(), False);
    std::this_thread::sleep_for(300ms);
    return true;
}

// The shown_ms column of the journal's CSV export, one value per record, oldest first.
std::vector<double> shownMsInJournal(const std::string& program, const std::string& folder)
{
    const std::string csv = folder + "/journal.csv";
    Program exporter({program, "--export-journal", csv}, folder,
                     {"HOME=" + folder + "/home", "XDG_DATA_HOME=" + folder + "/home/.local/share", "DISPLAY",
                      "WAYLAND_DISPLAY"});
    if (exporter.waitForExit(30s) != 0)
        return {};
    const std::vector<unsigned char> bytes = readBytes(csv);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<double> shown;
    std::size_t line = text.find("\r\n");
    while (line != std::string::npos && line + 2 < text.size()) {
        const std::size_t start = line + 2;
        line = text.find("\r\n", start);
        std::size_t field = start;
        for (int column = 0; column < 5; ++column)
            field = text.find(',', field) + 1;
        shown.push_back(std::atof(text.c_str() + field));
    }
    return shown;
}

// After a first flash of 1/10 second: D, a description and a line in the pad, then Esc, which
// gives the keyboard back to the window. The pad stays open beside the window.
bool openRecallPad(XClient& x, unsigned long window, Point origin, Point box)
{
    chooseSpan(x, origin, 9);
    XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
    if (!x.waitForFocus(window, 5s))
        return false;
    x.key("f");
    if (!x.waitForColour(box, kCard, 5s))
        return false;
    x.key("d");
    const unsigned long pad = x.waitForWindow("Glancework recall pad", 10s);
    if (pad == 0 || !x.waitForFocus(pad, 5s))
        return false;
    x.type("A red square, nothing else.");
    XWindowAttributes attributes{};
    XGetWindowAttributes(x.display(), pad, &attributes);
    const Point corner = x.clientOrigin(pad);
    const Point middle{corner.x + attributes.width / 2, corner.y + attributes.height * 2 / 3};
    x.drag({middle.x - 100, middle.y}, {middle.x + 100, middle.y}, 20);
    x.key("Escape");
    return x.waitForFocus(window, 5s);
}

constexpr char kSessionPlan[] = "Flash timing";

// The glance test's scenes of 1, 2, 3 and 6 frames, each the first trial of a run of its own.
int timeGlanceScenes(int trials, int screenWidth, int screenHeight)
{
    const char* path = std::getenv("GLANCEWORK_PROGRAM");
    VirtualDisplay screen(screenWidth, screenHeight);
    XClient x(screen.name());
    std::printf("the glance test's scenes in the window, each run started with --glance-test count\n");
    std::printf("%-7s %4s %7s %14s %14s %12s %22s\n", "frames", "n", "asked", "median error", "worst error",
                "catch left", "shown_ms less screen");
    for (const int frames : {1, 2, 3, 6}) {
        TempFolder folder;
        makeSolidColourLibrary(folder.path(), 64, 48);
        makeTimingScenery(folder.path());
        const std::string journal = folder.path() + "/home/.local/share/glancework/journal.sqlite3";
        writeEarlierRuns(journal, frames);
        std::vector<double> onScreen;
        for (int i = 0; i < trials; ++i) {
            Program program(path != nullptr ? path : BLINKFRAME_PATH, folder.path(), screen.name(), {},
                            {"--glance-test", "count"});
            const unsigned long window = x.waitForWindow("Glancework", 30s);
            if (window == 0) {
                std::fprintf(stderr, "the window did not appear\n");
                return 1;
            }
            const Point box = at(x.clientOrigin(window), {42, 82});
            XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
            const std::optional<GlanceTrialSeen> seen = seeGlanceTrial(x, box, 30s);
            if (!seen || !waitForGlanceQuestion(x, box, 10s)) {
                std::fprintf(stderr, "trial %d of %d frames went wrong\n", i + 1, frames);
                return 1;
            }
            onScreen.push_back(ms(seen->maskSeen - seen->sceneSeen));
            // Esc ends the run and keeps the trial; its results show when it is kept.
            x.key("Escape");
            if (x.waitForWindow("Glancework glance test results", 10s) == 0) {
                std::fprintf(stderr, "trial %d of %d frames: no results after Esc\n", i + 1, frames);
                return 1;
            }
            program.stop(5s);
        }
        std::vector<glancework::TrialRecord> kept;
        for (const glancework::TrialRecord& trial :
             glancework::JournalStore(journal, glancework::JournalStore::Access::ReadOnly).trials()) {
            if (trial.run.rfind("earlier-", 0) != 0)
                kept.push_back(trial);
        }
        if (kept.size() != onScreen.size()) {
            std::fprintf(stderr, "the journal holds %zu trials for %zu runs\n", kept.size(), onScreen.size());
            return 1;
        }
        std::vector<double> errors, programLessScreen;
        int catches = 0, asked = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].catchTrial) {
                ++catches;
                continue;
            }
            asked = kept[i].frames;
            errors.push_back(onScreen[i] - kept[i].requestedMs);
            if (kept[i].shownMs)
                programLessScreen.push_back(*kept[i].shownMs - onScreen[i]);
            if (std::getenv("GLANCEWORK_BENCH_VERBOSE"))
                std::printf("  %d frames asked: on screen %.2f ms, shown_ms %.2f\n", kept[i].frames, onScreen[i],
                            kept[i].shownMs.value_or(0));
        }
        const auto worst = [](const std::vector<double>& values) {
            return values.empty() ? 0.0
                                  : *std::max_element(values.begin(), values.end(), [](double a, double b) {
                                        return std::fabs(a) < std::fabs(b);
                                    });
        };
        std::printf("%-7d %4zu %7d %+11.2f ms %+11.2f ms %12d %+11.2f [%+.2f] ms\n", frames, errors.size(), asked,
                    errors.empty() ? 0.0 : median(errors), worst(errors), catches,
                    programLessScreen.empty() ? 0.0 : median(programLessScreen), worst(programLessScreen));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int flashes = 20;
    bool making = false, byKey = false, fullScreen = false, session = false, glance = false;
    bool recallPad = false;
    int screenWidth = 1280, screenHeight = 1024;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--making-library") == 0)
            making = true;
        else if (std::strcmp(argv[i], "--keys") == 0)
            byKey = true;
        else if (std::strcmp(argv[i], "--full-screen") == 0)
            byKey = fullScreen = true;
        else if (std::strcmp(argv[i], "--session") == 0)
            byKey = session = true;
        else if (std::strcmp(argv[i], "--recall-pad") == 0)
            recallPad = true;
        else if (std::strcmp(argv[i], "--glance-test") == 0)
            glance = true;
        else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &screenWidth, &screenHeight);
        else
            flashes = std::max(1, std::atoi(argv[i]));
    }
    if (glance)
        return timeGlanceScenes(flashes, screenWidth, screenHeight);
    TempFolder folder;
    makeSolidColourLibrary(folder.path(), 640, 480);
    // Where the program keeps what it makes for its user: Program gives it a home in the folder.
    const std::string data = folder.path() + "/home/.local/share";
    const std::string photos = making ? makeCameraPhotos(folder.path()) : std::string();
    const std::string madeLibrary = data + "/glancework/Categories/07-Camera";
    if (session) {
        // The spans' flashes take the first step, the scored ones one step each, and one step is
        // left so that the session is still running at the end.
        std::filesystem::create_directories(data + "/glancework");
        writeFile(data + "/glancework/plans.txt", std::string("glancework-plans 1\n\nplan ") + kSessionPlan
                                                      + "\nstage " + std::to_string(flashes + 3) + " 250\n");
    }

    VirtualDisplay screen(screenWidth, screenHeight);
    XClient x(screen.name());
    const auto started = Clock::now();
    const char* path = std::getenv("GLANCEWORK_PROGRAM");
    Program program(path != nullptr ? path : BLINKFRAME_PATH, folder.path(), screen.name(), {},
                    session ? std::vector<std::string>{"--session", kSessionPlan} : std::vector<std::string>{});
    const unsigned long window = x.waitForWindow("Glancework", 30s);
    if (window == 0) {
        std::fprintf(stderr, "the window did not appear\n");
        return 1;
    }
    const Point origin = x.clientOrigin(window);
    Point box = at(origin, kPictureBox);
    Clock::time_point shownAt;
    if (!x.waitForColour(box, kCover, 30s, &shownAt)) {
        std::fprintf(stderr, "the cover did not appear\n");
        return 1;
    }
    std::printf("start of the process to the window on screen: %.1f ms\n\n", ms(shownAt - started));

    Clock::time_point makingStarted;
    if (making) {
        makingStarted = Clock::now();
        if (!startMakingLibrary(x, origin, photos, screenHeight)) {
            std::fprintf(stderr, "the New library dialog did not appear\n");
            return 1;
        }
    }
    const auto madeYet = [&] { return making && std::filesystem::exists(madeLibrary); };
    std::optional<Clock::time_point> madeAt;

    // A session has drawn its first picture, at its stage's span (1/4 second).
    int chosen = session ? 8 : -1;
    if (session) {
        XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
        x.click(at(origin, kPictureBox));
    } else {
        x.click(at(origin, kNewPicture));
    }
    std::this_thread::sleep_for(300ms);
    if (recallPad) {
        if (!openRecallPad(x, window, origin, box)) {
            std::fprintf(stderr, "the recall pad did not open beside the window\n");
            return 1;
        }
        std::printf("with the recall pad open beside the window\n\n");
    }
    if (fullScreen) {
        x.key("F11");
        box = {screenWidth / 2, screenHeight / 2};
        if (!x.waitForColour(box, kCover, 10s)) {
            std::fprintf(stderr, "the full-screen view did not appear\n");
            return 1;
        }
        std::this_thread::sleep_for(300ms);
    }

    const SpanItem spans[] = {
        {"1/10 second", 9, 100}, {"1/4 second", 8, 250}, {"1/2 second", 7, 500}, {"1 second", 6, 1000},
        {"5 seconds", 5, 5000},
    };
    std::printf("%s\n", fullScreen ? "the full-screen view, flashes started with the space bar"
                       : session  ? "a practice session in the window, flashes started with the space bar"
                       : byKey    ? "the window, flashes started with the space bar"
                                  : "the window, flashes clicked");
    std::printf("%-12s %4s %14s %14s %18s%s\n", "span", "n", "median error", "worst error", "median latency",
                making ? "   while making" : "");
    for (const SpanItem& span : spans) {
        if (byKey)
            chooseSpanByKeys(x, chosen, span.index);
        else
            chooseSpan(x, origin, span.index);

        std::vector<double> errors, latencies;
        int duringMaking = 0;
        // The pointer rests on the button before the click, as a user's does.
        if (!byKey)
            x.moveTo(at(origin, kFlash));
        std::this_thread::sleep_for(100ms);
        for (int i = 0; i < flashes; ++i) {
            const auto clicked = Clock::now();
            if (byKey)
                x.key("space");
            else
                x.pressAndRelease();
            Clock::time_point shown, covered;
            if (!x.waitForColour(box, kPicture, 5s, &shown) ||
                !x.waitForColour(box, kCard, std::chrono::milliseconds(span.milliseconds) + 5s, &covered)) {
                std::fprintf(stderr, "flash %d of %s went wrong\n", i + 1, span.text);
                return 1;
            }
            errors.push_back(ms(covered - shown) - span.milliseconds);
            if (making && !madeAt) {
                if (madeYet())
                    madeAt = Clock::now();
                else
                    ++duringMaking;
            }
            if (std::getenv("GLANCEWORK_BENCH_VERBOSE"))
                std::printf("  %s flash %d: error %+.2f ms, latency %.2f ms\n", span.text, i + 1, errors.back(), ms(shown - clicked));
            latencies.push_back(ms(shown - clicked));
            std::this_thread::sleep_for(150ms);
        }
        const double worst = *std::max_element(errors.begin(), errors.end(),
                                               [](double a, double b) { return std::fabs(a) < std::fabs(b); });
        std::printf("%-12s %4d %+11.2f ms %+11.2f ms %15.2f ms", span.text, flashes, median(errors), worst,
                    median(latencies));
        if (making)
            std::printf("   %d of %d", duringMaking, flashes);
        std::printf("\n");
    }
    if (making) {
        if (madeAt)
            std::printf("\nthe library of %d photos was made in %.1f s\n", kMakingPhotos, ms(*madeAt - makingStarted) / 1000);
        else
            std::printf("\nthe library of %d photos was still being made after the last flash: %d photos done\n",
                        kMakingPhotos, photosDone(data + "/glancework/Categories"));
    }
    if (fullScreen) {
        x.key("Escape");
        box = at(origin, kPictureBox);
        if (!x.waitForColour(box, kCover, 10s) && !x.waitForColour(box, kCard, 1s)) {
            std::fprintf(stderr, "the window did not come back from the full-screen view\n");
            return 1;
        }
        std::this_thread::sleep_for(300ms);
    }

    // The program's own measure of each flash, as its journal keeps it: flashes of 1/4 s, each
    // judged and scored, against the span and against the time on screen seen from here.
    std::vector<double> screenShown;
    XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
    x.click(at(origin, kNewPicture));
    chooseSpan(x, origin, 8);
    for (int i = 0; i < flashes; ++i) {
        x.click(at(origin, kFlash));
        Clock::time_point shown, covered;
        if (!x.waitForColour(box, kPicture, 5s, &shown) || !x.waitForColour(box, kCard, 5s, &covered)) {
            std::fprintf(stderr, "scored flash %d went wrong\n", i + 1);
            return 1;
        }
        screenShown.push_back(ms(covered - shown));
        x.click(at(origin, kJudge));
        if (!x.waitForColour(box, kPicture, 5s)) {
            std::fprintf(stderr, "judging scored flash %d went wrong\n", i + 1);
            return 1;
        }
        x.key("3");
        // In a session the score has begun the next step.
        if (!session)
            x.click(at(origin, kNewPicture));
        std::this_thread::sleep_for(150ms);
    }
    x.click(at(origin, kExit));
    if (program.waitForExit(10s) != 0) {
        std::fprintf(stderr, "the program did not end with 0\n");
        return 1;
    }
    const std::vector<double> journalShown = shownMsInJournal(path != nullptr ? path : BLINKFRAME_PATH, folder.path());
    if (journalShown.size() != screenShown.size()) {
        std::fprintf(stderr, "the journal holds %zu records for %zu scored flashes\n", journalShown.size(),
                     screenShown.size());
        return 1;
    }
    std::vector<double> againstSpan, againstScreen;
    for (std::size_t i = 0; i < journalShown.size(); ++i) {
        againstSpan.push_back(journalShown[i] - 250.0);
        againstScreen.push_back(journalShown[i] - screenShown[i]);
        if (std::getenv("GLANCEWORK_BENCH_VERBOSE"))
            std::printf("  scored flash %zu: shown_ms %.2f, on screen %.2f ms\n", i + 1, journalShown[i], screenShown[i]);
    }
    const auto worst = [](const std::vector<double>& values) {
        return *std::max_element(values.begin(), values.end(),
                                 [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    };
    std::printf("\nthe journal's shown_ms, 1/4 s, n = %zu: against the span median %+.2f ms, worst %+.2f ms; "
                "against the screen median %+.2f ms, worst %+.2f ms\n",
                journalShown.size(), median(againstSpan), worst(againstSpan), median(againstScreen), worst(againstScreen));
    return 0;
}
