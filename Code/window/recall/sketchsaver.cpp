/*
 * Hands sketches to a writing thread through a locked queue and brings the results back through a
 * second one. The thread takes a job, encodes and writes it without the lock, then queues report()
 * on the object's own thread, which emits the signals.
 */
#include "window/recall/sketchsaver.h"

#include <utility>

#include "practice/sketchfiles.h"
#include "window/recall/sketchimage.h"

SketchSaver::SketchSaver(QObject* parent) : QObject(parent), thread_([this] { work(); }) {}

// Waiting jobs are still written, but their outcomes are no longer signalled; call finish() first
// to get them.
SketchSaver::~SketchSaver()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SketchSaver::save(const glancework::Sketch& sketch, const std::string& folder, const std::string& name,
                       std::int64_t record)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back({sketch, folder, name, record});
    }
    wake_.notify_one();
}

void SketchSaver::finish()
{
    {
        std::unique_lock lock(mutex_);
        // The job being written has already left the queue, so an empty queue alone does not mean
        // done.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    report();
}

void SketchSaver::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();

        if (swept_.insert(job.folder).second)
            glancework::sweepPartialSketches(job.folder);
        const QByteArray png = sketchPng(job.sketch);
        const std::string reason =
            png.isEmpty() ? std::string("the sketch could not be made into a PNG file")
                          : glancework::writeSketchFile(job.folder, job.name, png.toStdString());

        lock.lock();
        outcomes_.push_back({job.record, job.name, reason});
        busy_ = false;
        idle_.notify_all();
        QMetaObject::invokeMethod(this, &SketchSaver::report, Qt::QueuedConnection);
    }
}

void SketchSaver::report()
{
    std::deque<Outcome> outcomes;
    {
        const std::lock_guard lock(mutex_);
        // Taken out under the lock and emitted after it, so that a slot may call save() without
        // deadlock.
        outcomes.swap(outcomes_);
    }
    for (const Outcome& outcome : outcomes)
        emit written(outcome.record, outcome.name, outcome.reason);
}
