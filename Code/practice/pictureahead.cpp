#include "practice/pictureahead.h"

#include <utility>

#include "base/threadpriority.h"

namespace glancework {

PictureAhead::PictureAhead(Load load) : load_(std::move(load)) {}

PictureAhead::~PictureAhead()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread* thread : {&worker_, &reaper_}) {
        if (thread->joinable())
            thread->join();
    }
}

void PictureAhead::prepare(const std::string& path, DecodeBox box)
{
    {
        const std::lock_guard lock(mutex_);
        wanted_ = Request{path, box, ++requests_};
        started_ = done_ = false;
        // One prepared and never taken goes the way of every picture let go of.
        if (picture_)
            disposals_.push_back(std::move(picture_));
        failure_ = nullptr;
        if (!disposals_.empty() && !reaper_.joinable())
            reaper_ = std::thread([this] { reap(); });
        if (!worker_.joinable())
            worker_ = std::thread([this] { work(); });
    }
    changed_.notify_all();
}

void PictureAhead::dispose(std::shared_ptr<const Picture> picture)
{
    if (!picture)
        return;
    {
        const std::lock_guard lock(mutex_);
        disposals_.push_back(std::move(picture));
        if (!reaper_.joinable())
            reaper_ = std::thread([this] { reap(); });
    }
    changed_.notify_all();
}

void PictureAhead::hold(bool held)
{
    {
        const std::lock_guard lock(mutex_);
        if (held_ == held)
            return;
        held_ = held;
    }
    changed_.notify_all();
}

std::optional<Picture> PictureAhead::take(const std::string& path, DecodeBox box)
{
    std::optional<Picture> picture;
    std::exception_ptr failure;
    {
        const std::lock_guard lock(mutex_);
        if (!wanted_ || wanted_->path != path || wanted_->box.width != box.width || wanted_->box.height != box.height)
            return std::nullopt;
        if (done_ && picture_)
            picture = std::move(*picture_);
        failure = failure_;
        wanted_.reset();
        started_ = done_ = false;
        picture_.reset();
        failure_ = nullptr;
    }
    changed_.notify_all();
    if (failure)
        std::rethrow_exception(failure);
    return picture;
}

bool PictureAhead::waitUntilReady() const
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !wanted_ || done_ || (held_ && !started_ && !decoding_); });
    return wanted_ && done_;
}

void PictureAhead::work()
{
    lowerThisThreadsPriority();
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || (wanted_ && !started_ && !held_); });
        if (stopping_)
            return;
        const Request request = *wanted_;
        started_ = decoding_ = true;
        lock.unlock();
        std::shared_ptr<Picture> picture;
        std::exception_ptr failure;
        try {
            picture = std::make_shared<Picture>(load_(request.path, request.box));
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        decoding_ = false;
        // Asked for something else meanwhile, or taken undecoded: what was made is dropped.
        if (wanted_ && wanted_->number == request.number) {
            picture_ = std::move(picture);
            failure_ = failure;
            done_ = true;
        }
        changed_.notify_all();
    }
}

void PictureAhead::reap()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !disposals_.empty(); });
        std::vector<std::shared_ptr<const Picture>> gone;
        gone.swap(disposals_);
        lock.unlock();
        gone.clear();
        lock.lock();
        if (stopping_ && disposals_.empty())
            return;
    }
}

} // namespace glancework
