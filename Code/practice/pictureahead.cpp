/*
 * Runs two threads: a worker that decodes the next picture, and a reaper that lets go of pictures
 * no longer shown, including decoded ones nobody took. The mutex guards the list of disposals, the
 * stopping flag and the late start of the reaper.
 */
#include "practice/pictureahead.h"

#include <utility>

namespace glancework {

PictureAhead::PictureAhead(Load load)
    : ahead_([load = std::move(load)](const Request& request) { return load(request.path, request.box); },
             // One decoded and never taken goes the way of every picture let go of.
             [this](Picture&& picture) { dispose(std::make_shared<const Picture>(std::move(picture))); })
{
}

PictureAhead::~PictureAhead()
{
    // The worker stops first, while the reaper can still receive what it made; then the reaper is
    // told to stop, and it empties its list before it ends.
    ahead_.stop();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (reaper_.joinable())
        reaper_.join();
}

void PictureAhead::prepare(const std::string& path, DecodeBox box)
{
    ahead_.prepare({path, box});
}

void PictureAhead::dispose(std::shared_ptr<const Picture> picture)
{
    if (!picture)
        return;
    {
        const std::lock_guard lock(mutex_);
        disposals_.push_back(std::move(picture));
        // The reaper starts with the first picture let go of, under the lock, so two callers
        // cannot both start it.
        if (!reaper_.joinable())
            reaper_ = std::thread([this] { reap(); });
    }
    changed_.notify_all();
}

std::optional<Picture> PictureAhead::take(const std::string& path, DecodeBox box)
{
    using Ahead = WorkAhead<Request, Picture>;
    return ahead_.take({path, box}, Ahead::Unfinished::Forget);
}

void PictureAhead::reap()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !disposals_.empty(); });
        std::vector<std::shared_ptr<const Picture>> gone;
        gone.swap(disposals_);
        // Pictures are freed with the lock released, so that a caller of dispose() never waits for
        // memory to be given back.
        lock.unlock();
        gone.clear();
        lock.lock();
        // Pictures handed in while the lock was free get another round before the thread ends.
        if (stopping_ && disposals_.empty())
            return;
    }
}

} // namespace glancework
