// One piece of work done ahead on a worker thread of low priority while the user looks at
// something else, so that what it makes costs nothing once it is wanted: the next picture
// decoded, the next scene composed. The latest request is the one worked on; what an earlier one
// made is let go of; a result is given only for exactly the request it was made for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/threadpriority.h"

namespace glancework {

// Request must be comparable with ==.
template <typename Request, typename Result>
class WorkAhead {
public:
    // Runs on the worker, which starts with the first request.
    using Make = std::function<Result(const Request&)>;
    // Lets go of what was made and never taken, outside the lock; none: it is destroyed there.
    using Drop = std::function<void(Result&&)>;
    // Told on the worker, outside the lock, once the work for the request still wanted is done
    // (made or failed): take() then gives it without waiting for the worker.
    using Done = std::function<void(const Request&)>;

    explicit WorkAhead(Make make, Drop drop = nullptr, Done done = nullptr)
        : make_(std::move(make)), drop_(std::move(drop)), whenDone_(std::move(done))
    {
    }
    ~WorkAhead() { stop(); }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    // Ends the worker, after the work under way; nothing is made afterwards.
    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    // This is the work to do next, in place of any asked for before. Work under way for another
    // request is left to finish, and what it made is let go of.
    void prepare(Request request)
    {
        std::optional<Result> replaced;
        {
            const std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            wanted_ = Wanted{std::move(request), ++requests_};
            started_ = done_ = false;
            replaced = std::exchange(result_, std::nullopt);
            failure_ = nullptr;
            if (!worker_.joinable())
                worker_ = std::thread([this] { work(); });
        }
        changed_.notify_all();
        letGo(replaced);
    }

    // While held, the worker begins nothing (a flash is on screen); work under way finishes.
    void hold(bool held)
    {
        {
            const std::lock_guard lock(mutex_);
            if (held_ == held)
                return;
            held_ = held;
        }
        changed_.notify_all();
    }

    // What take() does with the request asked for while its work is not done yet.
    enum class Unfinished {
        Forget, // forgets it: the caller does the work itself rather than wait for a thread of low priority
        Keep,   // keeps it: the worker goes on, and waitUntilReady() waits for it
    };

    // What was made for the request asked for, when it is exactly this one and is done: the result,
    // or the failure its making threw, thrown again; either way it is taken and not given again.
    // Nothing for another request.
    std::optional<Result> take(const Request& request, Unfinished unfinished)
    {
        std::optional<Result> result;
        std::exception_ptr failure;
        {
            const std::lock_guard lock(mutex_);
            if (!wanted_ || !(wanted_->request == request) || (!done_ && unfinished == Unfinished::Keep))
                return std::nullopt;
            result = std::exchange(result_, std::nullopt);
            failure = std::exchange(failure_, nullptr);
            wanted_.reset();
            started_ = done_ = false;
        }
        changed_.notify_all();
        if (failure)
            std::rethrow_exception(failure);
        return result;
    }

    // Blocks until the work asked for last is done and returns true; false at once when none is
    // asked for, and when the worker is held before it began and has no work under way. Any thread
    // may wait.
    bool waitUntilReady() const
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !wanted_ || done_ || (held_ && !started_ && !working_); });
        return wanted_ && done_;
    }

private:
    struct Wanted {
        Request request;
        std::uint64_t number = 0;
    };

    void work()
    {
        lowerThisThreadsPriority();
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || (wanted_ && !started_ && !held_); });
            if (stopping_)
                return;
            const Wanted wanted = *wanted_;
            started_ = working_ = true;
            lock.unlock();
            std::optional<Result> result;
            std::exception_ptr failure;
            try {
                result.emplace(make_(wanted.request));
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            working_ = false;
            // Asked for something else meanwhile, or taken unfinished: what was made is let go of.
            const bool kept = wanted_ && wanted_->number == wanted.number;
            if (kept) {
                result_ = std::exchange(result, std::nullopt);
                failure_ = failure;
                done_ = true;
            }
            changed_.notify_all();
            if (result || (kept && whenDone_)) {
                lock.unlock();
                letGo(result);
                if (kept && whenDone_)
                    whenDone_(wanted.request);
                lock.lock();
            }
        }
    }

    void letGo(std::optional<Result>& result)
    {
        if (result && drop_)
            drop_(std::move(*result));
        result.reset();
    }

    Make make_;
    Drop drop_;
    Done whenDone_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::optional<Wanted> wanted_;
    std::uint64_t requests_ = 0;
    bool started_ = false; // the worker has begun the wanted work
    bool done_ = false;    // and finished it: result_ or failure_ holds the outcome
    bool working_ = false; // the worker is at work, for the wanted request or an earlier one
    std::optional<Result> result_;
    std::exception_ptr failure_;
    bool held_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace glancework
