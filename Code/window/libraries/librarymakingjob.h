// Making one library from photos on a thread of its own, at idle priority: the window stays
// usable meanwhile and a flash never waits for it.
//
// The making thread shares no lock with the window's thread: it only stores its progress and its
// outcome in atomics, which the window reads on a timer. A lock it held while a busy machine kept
// it from running (an idle-priority thread runs only on time nobody else wants) would stall the
// window until it ran again; Qt's queued signals take such a lock, the posted-event queue's.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include <QObject>
#include <QString>
#include <QTimer>

#include "librarymaking/librarymaker.h"

class LibraryMakingJob : public QObject {
    Q_OBJECT
public:
    LibraryMakingJob(glancework::librarymaking::LibraryMaker::Request request, std::string description,
                     QObject* parent = nullptr);
    // Cancels a making still under way and waits for it to clean up: at most one photo's time.
    ~LibraryMakingJob() override;

    void start();
    // The making stops after the photo it is at and leaves nothing behind.
    void cancel();

    // What the making thread and the window share, and nothing else.
    struct Shared;

signals:
    void progressed(int done, int total);
    // The last signal: the sentence to show, and whether the library is in place.
    void finished(const QString& message, bool made);

private:
    void poll();

    glancework::librarymaking::LibraryMaker::Request request_;
    std::string description_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    QTimer poller_;
    int shownDone_ = -1;
};
