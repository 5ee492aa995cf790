// The next picture, decoded ahead on a worker thread of low priority while the user looks at
// something else, so that showing it costs no decoding.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/workahead.h"
#include "jpeg/jpegdecoder.h"
#include "jpeg/picture.h"

namespace glancework {

class PictureAhead {
public:
    using Load = std::function<Picture(const std::string& path, DecodeBox box)>;

    // `load` makes a picture ready to show; it runs on the worker, which starts with the first
    // picture asked for.
    explicit PictureAhead(Load load);
    // Waits for a decode under way, at most one picture's time.
    ~PictureAhead();
    PictureAhead(const PictureAhead&) = delete;
    PictureAhead& operator=(const PictureAhead&) = delete;

    // This picture, for this box, is the one to decode next, in place of any asked for before. A
    // decode of another one under way is left to finish, and what it made is dropped.
    void prepare(const std::string& path, DecodeBox box);
    // While held, the worker starts no decode (a flash is on screen); one under way finishes.
    void hold(bool held) { ahead_.hold(held); }
    // A picture no longer shown is let go of on a thread of ordinary priority, so that the time
    // the system takes to take its memory back (up to tens of milliseconds for a full-screen
    // picture on a busy machine) is not spent on the way to the screen. Not on the decoding
    // worker: a thread of low priority that holds the allocator's lock while others run would
    // hold up the window's own allocations.
    void dispose(std::shared_ptr<const Picture> picture);
    // The picture asked for, when it is exactly this path and box and is decoded: the picture, or
    // the failure its decode threw, thrown again. Either way it is taken: asking for it again
    // gives nothing. Nothing for another picture; nothing, and this one forgotten, when it is not
    // decoded yet (the caller decodes it itself rather than wait for a thread of low priority).
    std::optional<Picture> take(const std::string& path, DecodeBox box);
    // Blocks until the picture asked for last is decoded and returns true; false at once when
    // none is asked for, and when the worker is held with no decode under way. Any thread may
    // wait.
    bool waitUntilReady() const { return ahead_.waitUntilReady(); }

private:
    struct Request {
        std::string path;
        DecodeBox box;

        bool operator==(const Request&) const = default;
    };

    void reap();

    // Before the worker, which gives the reaper what it made and no one took.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<const Picture>> disposals_;
    bool stopping_ = false;
    std::thread reaper_;
    WorkAhead<Request, Picture> ahead_;
};

} // namespace glancework
