#include "westonsession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace glancework::testing {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string lastLines(const std::string& text, std::size_t count)
{
    std::size_t start = text.size();
    for (std::size_t lines = 0; start > 0 && lines <= count; --start) {
        if (text[start - 1] == '\n')
            ++lines;
    }
    return text.substr(start);
}

// The integer after `"key":` in one line of the timeline, or -1.
long long field(const std::string& line, const char* key)
{
    const std::string quoted = std::string("\"") + key + "\":";
    const auto at = line.find(quoted);
    if (at == std::string::npos)
        return -1;
    return std::atoll(line.c_str() + at + quoted.size());
}

// A `"key":[seconds, nanoseconds]` stamp of the timeline (CLOCK_MONOTONIC, as the steady clock).
bool stamp(const std::string& line, const char* key, Clock::time_point* time)
{
    const std::string quoted = std::string("\"") + key + "\":[";
    const auto at = line.find(quoted);
    long long seconds = 0, nanoseconds = 0;
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at + quoted.size(), "%lld, %lld", &seconds, &nanoseconds) != 2)
        return false;
    *time = Clock::time_point(std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds));
    return true;
}

std::string name(const std::string& line)
{
    const std::string key = "\"N\":\"";
    const auto at = line.find(key);
    if (at == std::string::npos)
        return {};
    const auto end = line.find('"', at + key.size());
    return line.substr(at + key.size(), end - at - key.size());
}

} // namespace

namespace {

// The output frame that first showed what was on screen at `seen`: the last one painted before
// then that put new content of the surfaces on the output, so a late look at the screen cannot
// count a later frame.
std::optional<std::size_t> frameShowing(const std::vector<OutputFrame>& frames, Clock::time_point seen,
                                        const std::vector<int>& surfaces)
{
    auto frame = std::upper_bound(frames.begin(), frames.end(), seen,
                                  [](Clock::time_point t, const OutputFrame& f) { return t < f.begun; });
    while (frame != frames.begin()) {
        --frame;
        if (seen - frame->begun > 100ms)
            break;
        if (std::any_of(frame->damaged.begin(), frame->damaged.end(), [&](int id) {
                return std::find(surfaces.begin(), surfaces.end(), id) != surfaces.end();
            }))
            return static_cast<std::size_t>(frame - frames.begin());
    }
    return std::nullopt;
}

} // namespace

std::optional<FlashOnOutput> flashOnOutput(const std::vector<OutputFrame>& frames, const std::vector<int>& surfaces,
                                           Clock::time_point pictureSeen, Clock::time_point cardSeen,
                                           std::chrono::milliseconds span)
{
    const auto picture = frameShowing(frames, pictureSeen, surfaces);
    const auto card = frameShowing(frames, cardSeen, surfaces);
    if (!picture || !card || *card <= *picture || frames[*card].presented == Clock::time_point{})
        return std::nullopt;
    FlashOnOutput flash;
    flash.frames = static_cast<int>(*card - *picture);
    flash.picturePresented = frames[*picture].presented;
    flash.presented = frames[*card].presented - flash.picturePresented;
    // The period the output kept during the flash: a compositor that paints on timers keeps no
    // fixed one. The mean of its frames, leaving out pauses of more than one and a half of the
    // usual frame (the machine was busy), which then mark the flash. Then the wanted frames are
    // those nearest the span.
    std::vector<Clock::duration> intervals;
    for (std::size_t frame = *picture; frame < *card; ++frame)
        intervals.push_back(frames[frame + 1].presented - frames[frame].presented);
    auto sorted = intervals;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const Clock::duration usual = sorted[sorted.size() / 2];
    Clock::duration sum{};
    long counted = 0;
    for (const Clock::duration interval : intervals) {
        if (interval * 2 > usual * 3) {
            flash.paused = true;
            continue;
        }
        sum += interval;
        ++counted;
    }
    flash.period = sum / counted;
    flash.wanted = std::max<int>(
        1, static_cast<int>(std::lround(std::chrono::duration<double>(span) / std::chrono::duration<double>(flash.period))));
    return flash;
}

WestonSession::WestonSession(const std::string& xDisplay, Client clients, int width, int height)
    : clients_(clients), width_(width), height_(height), socket_("glancework-" + std::to_string(::getpid()))
{
    ::chmod(runtime_.path().c_str(), 0700);
    const std::string log = runtime_.path() + "/weston.log";
    // The x11 backend takes a frame as presented 10 ms after painting it, and paints the next
    // one the repaint window before a 60 Hz refresh after that: with a 10 ms window its frames
    // come every 16.7 ms or a little more, as a 60 Hz display's do (with the 7 ms default, every
    // 19.7 ms or so). Windows appear without animation, so what is on screen is where it stays.
    const std::string config = runtime_.path() + "/weston.ini";
    writeFile(config, std::string("[core]\nrepaint-window=10\n"
                                  "[shell]\nanimation=none\nstartup-animation=none\nclose-animation=none\n"));
    std::vector<std::string> command = {"weston",
                                        "--backend=x11-backend.so",
                                        "--use-pixman",
                                        "--width=" + std::to_string(width),
                                        "--height=" + std::to_string(height),
                                        "--socket=" + socket_,
                                        "--config=" + config,
                                        "--idle-time=0",
                                        "--debug",
                                        "--log=" + log};
    if (clients == Client::X11)
        command.push_back("--xwayland");
    weston_ = std::make_unique<Program>(command, runtime_.path(),
                                        std::vector<std::string>{"DISPLAY=" + xDisplay,
                                                                 "XDG_RUNTIME_DIR=" + runtime_.path(),
                                                                 "WAYLAND_DISPLAY", "WAYLAND_SOCKET"},
                                        runtime_.path() + "/weston.out");
    // Ready once its socket is there and, with Xwayland, it has said on which display.
    bool ready = false;
    const auto end = Clock::now() + 60s;
    while (!ready && weston_->running() && Clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        if (!std::filesystem::exists(runtime_.path() + "/" + socket_))
            continue;
        if (clients == Client::Wayland) {
            ready = true;
            continue;
        }
        const std::string text = readWhole(log);
        const std::string said = "xserver listening on display ";
        const auto at = text.find(said);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            xwayland_ = text.substr(at + said.size(), text.find('\n', at) - at - said.size());
            ready = true;
        }
    }
    if (!ready) {
        const bool installed = weston_->running() || weston_->waitForExit(0ms) != 127;
        weston_->stop(5s);
        if (!installed)
            throw WestonUnavailable("Weston is not installed (the weston package)");
        throw std::runtime_error("Weston did not come up:\n" + lastLines(readWhole(log), 8) +
                                 lastLines(readWhole(runtime_.path() + "/weston.out"), 8));
    }
}

WestonSession::~WestonSession()
{
    for (auto& helper : helpers_)
        helper->stop(2s);
    weston_->stop(5s);
}

std::vector<std::string> WestonSession::clientEnvironment() const
{
    if (clients_ == Client::Wayland)
        return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_.path(), "QT_QPA_PLATFORM=wayland", "DISPLAY"};
    return {"DISPLAY=" + xwayland_, "XDG_RUNTIME_DIR=" + runtime_.path(), "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY"};
}

void WestonSession::enterPointer(XClient& x)
{
    x.moveTo({width_ + 20, height_ + 20});
    std::this_thread::sleep_for(100ms);
    x.moveTo({width_ / 2, height_ / 2});
    std::this_thread::sleep_for(100ms);
}

void WestonSession::keepRepainting()
{
    helpers_.push_back(std::make_unique<Program>(
        std::vector<std::string>{"weston-simple-shm"}, runtime_.path(),
        std::vector<std::string>{"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_.path(), "DISPLAY"},
        runtime_.path() + "/simple-shm.out"));
}

void WestonSession::recordTimeline()
{
    timelinePath_ = runtime_.path() + "/timeline.json";
    helpers_.push_back(std::make_unique<Program>(
        std::vector<std::string>{"weston-debug", "-o", timelinePath_, "timeline"}, runtime_.path(),
        std::vector<std::string>{"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_.path(), "DISPLAY"},
        runtime_.path() + "/weston-debug.out"));
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end && (frames_.size() < 2)) {
        std::this_thread::sleep_for(20ms);
        readTimeline();
    }
}

std::vector<OutputFrame> WestonSession::frames()
{
    readTimeline();
    return frames_;
}

std::vector<SurfaceCommit> WestonSession::commits()
{
    readTimeline();
    return commits_;
}

std::vector<int> WestonSession::surfacesNamed(const std::string& text)
{
    readTimeline();
    std::vector<int> ids;
    for (const auto& [id, description] : surfaces_) {
        if (description.find(text) != std::string::npos)
            ids.push_back(id);
    }
    return ids;
}

void WestonSession::readTimeline()
{
    if (timelinePath_.empty())
        return;
    std::ifstream file(timelinePath_, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(timelineRead_));
    std::string line;
    while (std::getline(file, line)) {
        if (file.eof()) {
            // Half a line: Weston is still writing it.
            partialLine_ += line;
            break;
        }
        line = partialLine_ + line;
        partialLine_.clear();
        const std::string event = name(line);
        Clock::time_point time;
        if (event.empty() && line.find("\"type\":\"weston_surface\"") != std::string::npos) {
            const std::string key = "\"desc\":\"";
            const auto at = line.find(key);
            if (at != std::string::npos)
                surfaces_.emplace_back(static_cast<int>(field(line, "id")),
                                       line.substr(at + key.size(), line.rfind('"') - at - key.size()));
        } else if (event == "core_repaint_begin" && stamp(line, "T", &time)) {
            frames_.push_back({time, {}, {}});
        } else if (event == "core_commit_damage" && stamp(line, "T", &time)) {
            commits_.push_back({time, static_cast<int>(field(line, "ws"))});
        } else if (event == "core_flush_damage" && !frames_.empty()) {
            frames_.back().damaged.push_back(static_cast<int>(field(line, "ws")));
        } else if (event == "core_repaint_finished" && stamp(line, "vblank_monotonic", &time)) {
            // Frames are presented in the order they were painted; the first stamp recorded can
            // belong to a frame painted before recording began.
            if (presentedFrames_ < frames_.size() && frames_[presentedFrames_].begun <= time)
                frames_[presentedFrames_++].presented = time;
        }
    }
    file.clear();
    timelineRead_ = static_cast<std::size_t>(file.tellg());
}

} // namespace glancework::testing
