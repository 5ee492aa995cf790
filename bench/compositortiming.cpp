// Flash timing on a compositing desktop, counted in the compositor's own frames. Runs the real
// program under Weston (inside Xvfb, input by XTest through Weston's seat), once as an X11 client
// through Xwayland and once as a native Wayland client, flashes each span again and again, and
// reads from Weston's timeline which output frame first showed the picture and which the card.
// A client that draws every frame keeps the output repainting on a steady rhythm, as a display
// refreshes. The last flash of each span is judged and scored, and what the practice journal kept
// of it (its clock, frames and shown_ms) is set against the timeline.
//
//   build/bench/glancework_compositortiming [xwayland|wayland|both] [flashes per span, default 40]
//                                           [--full-screen | --glance-test]
//
// GLANCEWORK_BENCH_VERBOSE=1 prints every flash and the frames around it; GLANCEWORK_BENCH_KEYS=1
// starts the flashes with the space bar instead of a click (the window manager then has no click
// to act on); --full-screen times the full-screen view (F11 after the first picture), its spans
// chosen with - and + and its flashes started with the space bar; GLANCEWORK_PROGRAM names
// another build of the program to time (an older one, for a before and after).
// --glance-test times the glance test's scenes instead, of 1, 2, 3 and 6 frames (the flashes per
// span are the trials per duration): each the first trial of a run started with --glance-test
// (earlier runs in the journal put it at that duration), ended with Esc once its question is up.
// The timeline tells the frames from the one that first showed the scene to the one that first
// showed its mask, and the journal what the program kept of the trial.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "glanceonscreen.h"
#include "journal/journalstore.h"
#include "jpegwriter.h"
#include "timingfigures.h"
#include "westonsession.h"
#include "xsession.h"

using namespace glancework::testing;
using namespace glancework::testing::window;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr SpanItem kSpans[] = {
    {"1/10 second", 9, 100},
    {"1/4 second", 8, 250},
    {"1/2 second", 7, 500},
    {"1 second", 6, 1000},
};

struct Flash {
    Clock::time_point clicked, pictureSeen, cardSeen;
};

constexpr auto kLookPause = std::chrono::microseconds(500);

// Weston's output, at the X display's top left: the full-screen view fills it.
constexpr int kOutputWidth = 1024, kOutputHeight = 768;

// Every output frame and commit of the program's surface around one flash, in milliseconds
// from the click.
void traceFlash(const Flash& flash, const std::vector<OutputFrame>& frames, const std::vector<SurfaceCommit>& commits,
                const std::vector<int>& ours)
{
    const auto from = flash.clicked - 50ms, to = flash.cardSeen + 50ms;
    const auto isOurs = [&](int id) { return std::find(ours.begin(), ours.end(), id) != ours.end(); };
    std::string line = "    ";
    std::size_t c = 0;
    for (const OutputFrame& frame : frames) {
        for (; c < commits.size() && commits[c].time < frame.begun; ++c) {
            if (isOurs(commits[c].surface) && commits[c].time >= from && commits[c].time <= to)
                line += "commit@" + std::to_string(static_cast<int>(ms(commits[c].time - flash.clicked))) + " ";
        }
        if (frame.begun < from || frame.begun > to)
            continue;
        const bool shown = std::any_of(frame.damaged.begin(), frame.damaged.end(), isOurs);
        line += (shown ? "[F" : "[f") + std::to_string(static_cast<int>(ms(frame.begun - flash.clicked))) + "] ";
    }
    std::printf("%s\n    seen: picture@%.1f card@%.1f\n", line.c_str(), ms(flash.pictureSeen - flash.clicked),
                ms(flash.cardSeen - flash.clicked));
}

bool runMode(WestonSession::Client client, int flashes, bool fullScreen)
{
    const bool verbose = std::getenv("GLANCEWORK_BENCH_VERBOSE") != nullptr;
    const bool byKey = fullScreen || std::getenv("GLANCEWORK_BENCH_KEYS") != nullptr;
    const char* modeName = client == WestonSession::Client::X11 ? "X11 client through Xwayland" : "native Wayland client";
    TempFolder folder;
    makeSolidColourLibrary(folder.path(), 640, 480);

    VirtualDisplay screen;
    WestonSession weston(screen.name(), client, kOutputWidth, kOutputHeight);
    weston.keepRepainting();
    weston.recordTimeline();
    const char* path = std::getenv("GLANCEWORK_PROGRAM");
    Program program(path != nullptr ? path : BLINKFRAME_PATH, folder.path(), "", weston.clientEnvironment());

    XClient x(screen.name());
    weston.enterPointer(x);
    const std::optional<Point> found = waitForClientOrigin(x, {1024, 768}, 30s);
    if (!found) {
        std::fprintf(stderr, "%s: the window did not appear\n", modeName);
        return false;
    }
    const Point origin = *found;
    Point box = at(origin, kPictureBox);

    x.click(at(origin, kNewPicture));
    std::this_thread::sleep_for(300ms);
    int chosen = -1;
    if (fullScreen) {
        x.key("F11");
        box = {kOutputWidth / 2, kOutputHeight / 2};
        if (!x.waitForColour(box, kCover, 10s, nullptr, 24, kLookPause)) {
            std::fprintf(stderr, "%s: the full-screen view did not appear\n", modeName);
            return false;
        }
        std::this_thread::sleep_for(500ms);
    }

    std::printf("%s%s%s\n", modeName, fullScreen ? ", the full-screen view" : "",
                byKey ? ", flashes started with the space bar" : "");
    // off: in brackets, those of them whose span lies within a tenth of a frame of halfway
    // between two whole numbers of frames. paused: flashes during which the output paused (of
    // them off, in brackets). Click to presented: median [worst].
    std::printf("%-12s %4s %8s %10s %-22s %7s %7s %26s %22s\n", "span", "n", "period", "wanted", "frames lasted",
                "off >=1", "paused", "presented ms: median [range]", "click to presented ms");
    bool complete = true;
    // The last flash of each span, as the timeline tells it, judged and scored so that the
    // journal keeps it.
    std::vector<std::pair<const SpanItem*, FlashOnOutput>> scored;
    for (const SpanItem& span : kSpans) {
        // A first flash, not counted, shows that the span was taken (through Xwayland the list
        // now and then misses it while the window manager hands the focus on) and gives the
        // flash button the keyboard focus.
        bool warmedUp = false;
        for (int attempt = 0; attempt < 3 && !warmedUp; ++attempt) {
            if (fullScreen) {
                chooseSpanByKeys(x, chosen, span.index);
                x.key("space");
            } else {
                chooseSpan(x, origin, span.index);
                std::this_thread::sleep_for(500ms);
                x.moveTo(at(origin, kFlash));
                std::this_thread::sleep_for(100ms);
                x.pressAndRelease();
            }
            warmedUp = x.waitForColour(box, kCard, std::chrono::milliseconds(span.milliseconds) + 2s, nullptr, 24,
                                       kLookPause);
            std::this_thread::sleep_for(300ms);
        }

        std::vector<Flash> done;
        for (int i = 0; i < flashes; ++i) {
            Flash flash;
            flash.clicked = Clock::now();
            if (byKey)
                x.key("space");
            else
                x.pressAndRelease();
            // The timeline tells when each frame was presented; the screen is read only to know
            // which frames showed the picture and the card, so a look every half millisecond will do.
            if (!x.waitForColour(box, kPicture, 5s, &flash.pictureSeen, 24, kLookPause) ||
                !x.waitForColour(box, kCard, std::chrono::milliseconds(span.milliseconds) + 5s, &flash.cardSeen, 24,
                                 kLookPause)) {
                std::fprintf(stderr, "flash %d of %s went wrong: the picture box at (%d, %d) shows %06x\n", i + 1,
                             span.text, box.x, box.y, x.pixel(box));
                complete = false;
                break;
            }
            done.push_back(flash);
            // A pause that is no whole number of frames, so clicks fall at every point of a frame.
            std::this_thread::sleep_for(150ms + std::chrono::microseconds(4'321 * (i % 7)));
        }
        std::this_thread::sleep_for(100ms);

        const std::vector<OutputFrame> frames = weston.frames();
        const std::vector<int> ours = weston.surfacesNamed("Glancework");
        std::map<int, int> lasted;
        std::vector<double> presented, latency, periods;
        std::map<int, int> wanted;
        int off = 0, unknown = 0, stalled = 0, offPaused = 0, offHalfway = 0;
        std::optional<FlashOnOutput> last;
        for (std::size_t i = 0; i < done.size(); ++i) {
            const auto flash =
                flashOnOutput(frames, ours, done[i].pictureSeen, done[i].cardSeen, std::chrono::milliseconds(span.milliseconds));
            if (i + 1 == done.size())
                last = flash;
            if (!flash) {
                ++unknown;
                continue;
            }
            ++lasted[flash->frames];
            ++wanted[flash->wanted];
            periods.push_back(ms(flash->period));
            off += flash->frames != flash->wanted;
            stalled += flash->paused;
            offPaused += flash->frames != flash->wanted && flash->paused;
            // Where the span lies within a tenth of a frame of halfway between two whole numbers
            // of frames, either is as near.
            const double spanInFrames = span.milliseconds / ms(flash->period);
            offHalfway += flash->frames != flash->wanted && std::fabs(flash->frames - spanInFrames) <= 0.6;
            presented.push_back(ms(flash->presented));
            latency.push_back(ms(flash->picturePresented - done[i].clicked));
            if (verbose) {
                std::printf("  %s flash %zu: %d frames of %d wanted (period %.2f ms%s), presented %.2f ms, click to "
                            "presented %.2f ms, on the X display %.2f ms\n",
                            span.text, i + 1, flash->frames, flash->wanted, periods.back(),
                            flash->paused ? ", output paused" : "", presented.back(), latency.back(),
                            ms(done[i].cardSeen - done[i].pictureSeen));
                traceFlash(done[i], frames, weston.commits(), ours);
            }
        }
        const auto join = []<typename Value>(const std::map<Value, int>& counts) {
            std::string text;
            for (const auto& [value, times] : counts)
                text += (text.empty() ? "" : " ") + std::to_string(value) + "x" + std::to_string(times);
            return text;
        };
        std::string histogram = join(lasted);
        if (unknown)
            histogram += " ?x" + std::to_string(unknown);
        if (presented.empty()) {
            std::printf("%-12s %4zu %8s %10s %-22s\n", span.text, done.size(), "-", "-", histogram.c_str());
            continue;
        }
        char range[64];
        std::snprintf(range, sizeof range, "%.1f [%.1f, %.1f]", median(presented),
                      *std::min_element(presented.begin(), presented.end()),
                      *std::max_element(presented.begin(), presented.end()));
        std::printf("%-12s %4zu %8.2f %10s %-22s %7s %7s %26s %13.1f [%.1f]\n", span.text, done.size(), median(periods),
                    join(wanted).c_str(), histogram.c_str(),
                    (std::to_string(off + unknown) + " (" + std::to_string(offHalfway) + ")").c_str(),
                    (std::to_string(stalled) + " (" + std::to_string(offPaused) + ")").c_str(), range, median(latency),
                    *std::max_element(latency.begin(), latency.end()));
        if (last && done.size() == static_cast<std::size_t>(flashes)) {
            x.click(at(origin, kJudge));
            if (x.waitForColour(box, kPicture, 5s, nullptr, 24, kLookPause)) {
                x.key("3");
                scored.emplace_back(&span, *last);
            }
            x.click(at(origin, kNewPicture));
            std::this_thread::sleep_for(300ms);
        }
    }
    std::printf("\n");
    if (fullScreen) {
        x.key("Escape");
        std::this_thread::sleep_for(500ms);
    }
    x.click(at(origin, kExit));
    program.waitForExit(10s);

    // What the journal kept of each span's last flash, against the timeline: the frames it
    // counted, and its shown_ms less the time from the picture's presentation to the card's.
    const auto records = glancework::JournalStore(folder.path() + "/home/.local/share/glancework/journal.sqlite3",
                                                  glancework::JournalStore::Access::ReadOnly)
                             .records();
    if (records.size() != scored.size()) {
        std::fprintf(stderr, "%s: the journal holds %zu records for %zu scored flashes\n", modeName, records.size(),
                     scored.size());
        return false;
    }
    std::printf("the journal against the timeline, each span's last flash\n");
    std::printf("%-12s %-10s %16s %16s %12s %14s\n", "span", "clock", "frames: journal", "timeline", "shown_ms",
                "less presented");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& [span, flash] = scored[i];
        const glancework::JournalRecord& record = records[i];
        std::printf("%-12s %-10s %16s %16d %12.2f %+14.3f\n", span->text, glancework::shownClockName(record.shownClock),
                    record.frames ? std::to_string(*record.frames).c_str() : "-", flash.frames,
                    record.shownMs.value_or(0), record.shownMs.value_or(0) - ms(flash.presented));
    }
    std::printf("\n");
    return complete;
}

// The glance test's scenes of 1, 2, 3 and 6 frames in the window, each the first trial of a run of
// its own, counted in the output's frames.
bool runGlanceMode(WestonSession::Client client, int trials)
{
    const char* modeName = client == WestonSession::Client::X11 ? "X11 client through Xwayland" : "native Wayland client";
    const char* path = std::getenv("GLANCEWORK_PROGRAM");
    VirtualDisplay screen;
    WestonSession weston(screen.name(), client, kOutputWidth, kOutputHeight);
    weston.keepRepainting();
    weston.recordTimeline();
    XClient x(screen.name());
    weston.enterPointer(x);
    std::printf("%s, the glance test's scenes in the window\n", modeName);
    // off: scenes whose mask came in another frame than the one after the scene's last asked.
    std::printf("%-7s %4s %7s %-22s %7s %7s %26s %16s\n", "frames", "n", "asked", "frames lasted", "off >=1",
                "paused", "presented ms: median [range]", "journal frames");
    bool complete = true;
    for (const int frames : {1, 2, 3, 6}) {
        TempFolder folder;
        makeSolidColourLibrary(folder.path(), 64, 48);
        makeTimingScenery(folder.path());
        const std::string journal = folder.path() + "/home/.local/share/glancework/journal.sqlite3";
        writeEarlierRuns(journal, frames);
        std::vector<std::optional<FlashOnOutput>> seen;
        int retries = 0;
        for (int i = 0; i < trials; ++i) {
            Program program(path != nullptr ? path : BLINKFRAME_PATH, folder.path(), "", weston.clientEnvironment(),
                            {"--glance-test", "count"});
            // The first trial's ready field, of the first field's grey, fills the picture box.
            const std::optional<Point> origin = waitForClientOrigin(x, {kOutputWidth, kOutputHeight}, 30s, 0x808080);
            const Point box = origin ? at(*origin, {42, 82}) : Point{};
            const std::optional<GlanceTrialSeen> trial =
                origin ? seeGlanceTrial(x, box, 30s, kLookPause) : std::nullopt;
            const char* wrong = !origin ? "the window did not appear"
                : !trial                ? "its scene and mask were not seen"
                : !waitForGlanceQuestion(x, box, 10s) ? "its question was not seen"
                                                      : nullptr;
            if (wrong != nullptr) {
                std::fprintf(stderr, "%s: trial %d of %d frames: %s; the picture box's middle shows %06x\n", modeName,
                             i + 1, frames, wrong, x.pixel(at(box, {240, 180})));
                program.stop(5s);
                std::this_thread::sleep_for(500ms);
                // Nothing of it was kept: it is run again, a few times at most.
                if (++retries <= 3) {
                    --i;
                    continue;
                }
                complete = false;
                seen.emplace_back();
                continue;
            }
            x.key("Escape");
            std::this_thread::sleep_for(300ms);
            const auto span = std::chrono::milliseconds(std::lround(frames * 1000.0 / 60));
            seen.push_back(flashOnOutput(weston.frames(), weston.surfacesNamed("Glancework"), trial->sceneSeen,
                                         trial->maskSeen, span));
            program.stop(5s);
            // Weston takes the stopped program's window away before the next one's is looked for.
            std::this_thread::sleep_for(500ms);
        }
        std::vector<glancework::TrialRecord> kept;
        for (const glancework::TrialRecord& trial :
             glancework::JournalStore(journal, glancework::JournalStore::Access::ReadOnly).trials()) {
            if (trial.run.rfind("earlier-", 0) != 0)
                kept.push_back(trial);
        }
        const bool journalComplete = kept.size() == seen.size();
        std::map<int, int> lasted;
        std::vector<double> presented;
        int counted = 0, asked = 0, off = 0, paused = 0, unknown = 0, journalAgrees = 0, journalTold = 0;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            // A catch trial shows its scene for a second: it measures no brief scene.
            if ((journalComplete && kept[i].catchTrial) || (seen[i] && ms(seen[i]->presented) > 500))
                continue;
            if (!seen[i]) {
                ++unknown;
                continue;
            }
            ++counted;
            asked = journalComplete ? kept[i].frames : frames;
            ++lasted[seen[i]->frames];
            off += seen[i]->frames != asked;
            paused += seen[i]->paused;
            presented.push_back(ms(seen[i]->presented));
            if (journalComplete && kept[i].shownFrames) {
                ++journalTold;
                journalAgrees += *kept[i].shownFrames == seen[i]->frames;
            }
            if (std::getenv("GLANCEWORK_BENCH_VERBOSE"))
                std::printf("  %d frames asked: %d on the output%s, presented %.2f ms; journal %s frames, %.2f ms\n", asked,
                            seen[i]->frames, seen[i]->paused ? " (output paused)" : "", presented.back(),
                            journalComplete && kept[i].shownFrames ? std::to_string(*kept[i].shownFrames).c_str() : "-",
                            journalComplete ? kept[i].shownMs.value_or(0) : 0.0);
        }
        std::string histogram;
        for (const auto& [count, times] : lasted)
            histogram += (histogram.empty() ? "" : " ") + std::to_string(count) + "x" + std::to_string(times);
        if (unknown)
            histogram += " ?x" + std::to_string(unknown);
        char range[64] = "-";
        if (!presented.empty())
            std::snprintf(range, sizeof range, "%.1f [%.1f, %.1f]", median(presented),
                          *std::min_element(presented.begin(), presented.end()),
                          *std::max_element(presented.begin(), presented.end()));
        const std::string journalFrames =
            journalComplete ? std::to_string(journalAgrees) + " of " + std::to_string(journalTold) + " agree" : "incomplete";
        std::printf("%-7d %4d %7d %-22s %7d %7d %26s %16s\n", frames, counted, asked, histogram.c_str(), off + unknown,
                    paused, range, journalFrames.c_str());
    }
    std::printf("\n");
    return complete;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto option = std::find(args.begin(), args.end(), "--full-screen");
    const bool fullScreen = option != args.end();
    if (fullScreen)
        args.erase(option);
    const auto glanceOption = std::find(args.begin(), args.end(), "--glance-test");
    const bool glance = glanceOption != args.end();
    if (glance)
        args.erase(glanceOption);
    const std::string mode = !args.empty() ? args[0] : "both";
    const int flashes = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 40;
    if (mode != "xwayland" && mode != "wayland" && mode != "both") {
        std::fprintf(stderr, "usage: %s [xwayland|wayland|both] [flashes per span] [--full-screen | --glance-test]\n",
                     argv[0]);
        return 2;
    }
    bool complete = true;
    try {
        if (glance) {
            if (mode != "wayland")
                complete = runGlanceMode(WestonSession::Client::X11, flashes) && complete;
            if (mode != "xwayland")
                complete = runGlanceMode(WestonSession::Client::Wayland, flashes) && complete;
        } else {
            if (mode != "wayland")
                complete = runMode(WestonSession::Client::X11, flashes, fullScreen) && complete;
            if (mode != "xwayland")
                complete = runMode(WestonSession::Client::Wayland, flashes, fullScreen) && complete;
        }
    } catch (const std::exception& reason) {
        std::fprintf(stderr, "%s\n", reason.what());
        return 1;
    }
    return complete ? 0 : 1;
}
