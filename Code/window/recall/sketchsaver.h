// Writes sketches as PNG files on a thread of its own, one after another in the order asked,
// so that the thread that paints never waits for a disk; each outcome comes back to the
// window's thread as a signal.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <QObject>

#include "practice/sketch.h"

class SketchSaver : public QObject {
    Q_OBJECT
public:
    explicit SketchSaver(QObject* parent = nullptr);
    // Finishes what was asked first: a sketch being written is never cut off.
    ~SketchSaver() override;

    void save(const glancework::Sketch& sketch, const std::string& folder, const std::string& name,
              std::int64_t record);
    // Waits until every sketch asked for is written (or failed) and reports each, before this
    // returns: for the program's end.
    void finish();

signals:
    // reason: empty when the file was written, else why not ("the disk is full").
    void written(std::int64_t record, const std::string& name, const std::string& reason);

private:
    struct Job {
        glancework::Sketch sketch;
        std::string folder;
        std::string name;
        std::int64_t record;
    };
    struct Outcome {
        std::int64_t record;
        std::string name;
        std::string reason;
    };
    void work();
    void report();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::deque<Outcome> outcomes_;
    bool busy_ = false;
    bool stopping_ = false;
    std::set<std::string> swept_; // folders whose leftovers are gone, on the writing thread
    std::thread thread_;
};
