/*
 * Drives one library making on a worker thread and turns every way it can end into one sentence
 * for the window. start() creates the thread, run() takes the maker from photo to photo with a
 * progress signal after each, and the finished signal closes it with the message. The request and
 * the description are set before the thread exists and only read afterwards; the atomic cancel
 * flag is what the two threads share while it runs.
 */
#include "librarymakingjob.h"

#include <new>

#include <QThread>

using glancework::librarymaking::LibraryMaker;
using glancework::librarymaking::MakingError;

namespace {

QString fromBytes(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString baseName(const std::string& path)
{
    // Without a slash, rfind gives npos and adding 1 wraps it to 0, so a bare name comes back
    // whole; "/home/trip" gives "trip".
    return fromBytes(path.substr(path.rfind('/') + 1));
}

// The tool's messages name its options and its own words; the window says the same plainly.
QString plainMessage(const MakingError& error, const LibraryMaker::Request& request)
{
    switch (error.reason()) {
    case MakingError::Reason::NoFolder:
        return QStringLiteral("There is no folder \"%1\".").arg(fromBytes(request.photos));
    case MakingError::Reason::LibraryExists:
        return QStringLiteral("You already have a library named \"%1\". Choose another name.").arg(baseName(request.library));
    case MakingError::Reason::NoPictures:
        // Both values go in with one arg call, so a "%2" inside the folder's name is not taken for
        // the second placeholder.
        return QStringLiteral("There are no pictures in \"%1\". Glancework reads %2.")
            .arg(fromBytes(request.photos), fromBytes(glancework::librarymaking::readableFormats()));
    case MakingError::Reason::NoRoom:
        return QStringLiteral("There is no room left on the disk for the library, so nothing was made.");
    case MakingError::Reason::Other:
        break;
    }
    // Any other reason is told in the maker's own words, made a sentence: a capital at the start
    // and a full stop at the end.
    QString message = fromBytes(error.what());
    if (!message.isEmpty())
        message[0] = message[0].toUpper();
    return message + QLatin1Char('.');
}

} // namespace

LibraryMakingJob::LibraryMakingJob(LibraryMaker::Request request, std::string description, QObject* parent)
    : QObject(parent), request_(std::move(request)), description_(std::move(description))
{
}

LibraryMakingJob::~LibraryMakingJob()
{
    // The thread works on this object's members, so it must end before they go. Cancelling first
    // keeps the wait from lasting until the whole library is made.
    if (thread_) {
        cancel();
        thread_->wait();
    }
}

void LibraryMakingJob::start()
{
    thread_.reset(QThread::create([this] { run(); }));
    // Linux runs an idle-priority thread only on time no other thread wants (SCHED_IDLE).
    thread_->start(QThread::IdlePriority);
}

bool LibraryMakingJob::running() const
{
    return thread_ && thread_->isRunning();
}

void LibraryMakingJob::run()
{
    QString message;
    bool made = false;
    // The maker leaves its scope before the last signal, so nothing half-made is left by then.
    try {
        LibraryMaker maker(request_);
        const int total = static_cast<int>(maker.photoCount());
        emit progressed(0, total);
        // The flag is read before each photo, so a cancel lets the one at hand finish and starts
        // no other.
        while (!cancelled_ && maker.makeNext())
            emit progressed(static_cast<int>(maker.photosDone()), total);
        // A cancel that arrives after the last photo still keeps commit from being called; one
        // that arrives later changes nothing.
        if (cancelled_) {
            message = QStringLiteral("Cancelled: nothing was made.");
        } else {
            maker.commit(description_);
            made = true;
            message = QStringLiteral("Made \"%1\" with %2 pictures in %3.")
                          .arg(baseName(request_.library))
                          .arg(maker.writer().count())
                          .arg(fromBytes(request_.library.substr(0, request_.library.rfind('/'))));
            if (const auto skipped = maker.skipped().size(); skipped > 0)
                message += skipped == 1 ? QStringLiteral(" 1 file was not a picture and was skipped.")
                                        : QStringLiteral(" %1 files were not pictures and were skipped.").arg(skipped);
        }
    } catch (const MakingError& error) {
        message = plainMessage(error, request_);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and show
        // its bare text.
        message = QStringLiteral("Out of memory: nothing was made.");
    } catch (const std::exception& error) {
        message = fromBytes(error.what());
    }
    emit finished(message, made);
}
