// Making one library from photos on a thread of its own, at idle priority: the window stays
// usable meanwhile and a flash never waits for it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <QObject>
#include <QString>

#include "librarymaker.h"

class QThread;

class LibraryMakingJob : public QObject {
    Q_OBJECT
public:
    LibraryMakingJob(glancework::librarymaking::LibraryMaker::Request request, std::string description,
                     QObject* parent = nullptr);
    // Cancels a making still under way and waits for it to clean up: at most one photo's time.
    ~LibraryMakingJob() override;

    void start();
    // The making stops after the photo it is at and leaves nothing behind.
    void cancel() { cancelled_ = true; }
    bool running() const;

signals:
    // Sent from the making thread; connections to the window's objects are queued.
    void progressed(int done, int total);
    // The last signal: the sentence to show, and whether the library is in place.
    void finished(const QString& message, bool made);

private:
    void run();

    glancework::librarymaking::LibraryMaker::Request request_;
    std::string description_;
    std::atomic<bool> cancelled_ = false;
    std::unique_ptr<QThread> thread_;
};
