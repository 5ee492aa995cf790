/*
 * Follows a glance trial from outside, by reading single pixels of the picture box from the X
 * display, and prepares the scenery and the journal that make a trial predictable. All waits go
 * through one polling loop, which checks a condition until a deadline. A trial is followed in a
 * fixed order: the ready field, then the scene once the mark is gone, then the mask once the
 * scene's colours change. The wait therefore has to begin before the ready field goes, or that
 * trial is missed.
 */
#include "glanceonscreen.h"

#include <array>
#include <filesystem>
#include <functional>
#include <thread>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "journal/journalstore.h"
#include "scenefolder.h"

namespace glancework::testing {

namespace {

using Clock = std::chrono::steady_clock;

// What the program shows around a scene, in the box's own pixels.
constexpr Point kMiddle{240, 180};
// 15 pixels right of the middle, where the mark's dark centre has given way to its light rim.
constexpr Point kRim{255, 180};
constexpr Point kCorner{2, 2};
// 60 pixels right of the middle, outside the rim, where the plain field shows again.
constexpr Point kBeside{300, 180};
constexpr std::uint32_t kMark = 0x141414, kRimColour = 0xEBEBEB;
// Where the scene is looked at for its mask: apart, so that the mask's noise is not alike there.
constexpr std::array<Point, 4> kProbes{{{120, 90}, {360, 90}, {120, 270}, {360, 270}}};

// Turns a place in the box into a place on the display.
Point in(Point box, Point at)
{
    return {box.x + at.x, box.y + at.y};
}

} // namespace

bool until(const std::function<bool()>& condition, Clock::time_point end, std::chrono::microseconds pause)
{
    // The condition is checked before the clock, so it gets at least one try even when the
    // deadline has passed, and a late success still counts. A pause of zero polls without
    // sleeping, for the finest timing.
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
    }
    return true;
}

bool glanceReadyUp(XClient& x, Point box)
{
    // The field is recognised by being alike in the corner and beside the mark, not by a set
    // colour.
    return coloursNear(x.pixel(in(box, kMiddle)), kMark, 24) && coloursNear(x.pixel(in(box, kRim)), kRimColour, 24) &&
        coloursNear(x.pixel(in(box, kCorner)), x.pixel(in(box, kBeside)), 4);
}

bool glanceQuestionUp(XClient& x, Point box)
{
    // The options start 117 pixels apart. Each is probed 3 pixels in, at 17, 134, 251 and 368,
    // inside its white margin and left of its picture.
    for (const int left : {14, 131, 248, 365}) {
        if (!coloursNear(x.pixel(in(box, {left + 3, 158})), 0xFFFFFF, 8))
            return false;
    }
    // Column 240 lies in the gap just before the third option at 248, so the plain field must show
    // through there.
    return coloursNear(x.pixel(in(box, kCorner)), x.pixel(in(box, {240, 158})), 4);
}

void makeTimingScenery(const std::string& folder)
{
    makeSceneFolder(folder + "/Scenery");
    // The new image starts with undefined pixels. The 16 x 12 squares of 100 pixels cover it
    // completely.
    QImage squares(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&squares);
    for (int y = 0; y < 1200; y += 100) {
        // Neighbours differ in colour: the square at 0,0 has an even sum and is blue, the one at
        // 100,0 an odd sum and is red.
        for (int x = 0; x < 1600; x += 100)
            painter.fillRect(x, y, 100, 100, ((x + y) / 100) % 2 ? QColor(0xC0, 0x30, 0x30) : QColor(0x30, 0x30, 0xC0));
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    std::filesystem::remove(folder + "/Scenery/backgrounds/grey.png");
    squares.save(QString::fromStdString(folder + "/Scenery/backgrounds/squares.png"), "PNG");
}

void writeEarlierRuns(const std::string& journalPath, int frames)
{
    std::filesystem::create_directories(std::filesystem::path(journalPath).parent_path());
    JournalStore store(journalPath);
    // Three frames, for example, come to 50 ms.
    const double ms = frames * 1000.0 / 60;
    for (int run = 1; run <= 3; ++run) {
        for (int trial = 1; trial <= 10; ++trial) {
            TrialRecord record;
            // The seconds are padded to two digits, 7 becoming 07, so that the times keep one
            // format and sort in order.
            record.time = "2026-12-0" + std::to_string(run) + "T10:00:" + (trial < 10 ? "0" : "") +
                std::to_string(trial) + "+00:00";
            record.run = "earlier-" + std::to_string(run);
            record.question = "count";
            record.composerVersion = 1;
            // Gives each trial its own seed: 101 to 110, 201 to 210 and 301 to 310.
            record.seed = static_cast<std::uint32_t>(run * 100 + trial);
            record.frames = frames;
            record.requestedMs = ms;
            record.refreshHz = 60;
            record.refreshRead = true;
            record.mask = "phase-scrambled";
            record.maskMs = 200;
            record.options = {"1", "2", "3", "4"};
            record.correct = 2;
            record.answer = 2;
            record.right = true;
            record.responseMs = 800;
            // Each trial carries the same estimate with narrow bounds of 3 percent, 48.5 to 51.5
            // ms around 50.
            record.thresholdMs = ms;
            record.thresholdLowMs = ms * 0.97;
            record.thresholdHighMs = ms * 1.03;
            store.addTrial(record);
        }
    }
}

std::optional<GlanceTrialSeen> seeGlanceTrial(XClient& x, Point box, std::chrono::milliseconds timeout,
                                              std::chrono::microseconds pause)
{
    // One deadline for all three waits; a slow start leaves less time for the rest.
    const auto end = Clock::now() + timeout;
    // Nothing is timed yet, so a millisecond between looks is enough here. The caller's pause
    // applies to the two changes that are measured.
    if (!until([&] { return glanceReadyUp(x, box); }, end, std::chrono::microseconds(1000)))
        return std::nullopt;
    GlanceTrialSeen seen;
    if (!until([&] { return !coloursNear(x.pixel(in(box, kMiddle)), kMark, 24); }, end, pause))
        return std::nullopt;
    // The time is taken before the probes are read, so that those four reads do not delay it.
    seen.sceneSeen = Clock::now();
    std::array<std::uint32_t, kProbes.size()> scene{};
    for (std::size_t i = 0; i < kProbes.size(); ++i)
        scene[i] = x.pixel(in(box, kProbes[i]));
    const auto changed = [&] {
        for (std::size_t i = 0; i < kProbes.size(); ++i) {
            // One probe that differs is enough, since the mask may happen to resemble the scene at
            // some of them.
            if (!coloursNear(x.pixel(in(box, kProbes[i])), scene[i], 40))
                return true;
        }
        return false;
    };
    if (!until(changed, end, pause))
        return std::nullopt;
    seen.maskSeen = Clock::now();
    return seen;
}

bool waitForGlanceQuestion(XClient& x, Point box, std::chrono::milliseconds timeout)
{
    return until([&] { return glanceQuestionUp(x, box); }, Clock::now() + timeout, std::chrono::microseconds(1000));
}

} // namespace glancework::testing
