#include "window/libraries/librarymakingjob.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

#include <QStringList>

#include "base/threadpriority.h"
#include "window/shared/bytetext.h"

using glancework::librarymaking::LibraryMaker;
using glancework::librarymaking::MakingError;

// What the making thread tells the window. The message and made are written before finished is
// set, and read only after it is seen set.
struct LibraryMakingJob::Shared {
    std::atomic<bool> cancelled = false;
    std::atomic<int> done = 0;
    std::atomic<int> total = -1;
    std::atomic<bool> finished = false;
    QString message;
    bool made = false;
};

namespace {

QString baseName(const std::string& path)
{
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
        return QStringLiteral("There are no pictures in \"%1\". Glancework reads %2.")
            .arg(fromBytes(request.photos), fromBytes(glancework::librarymaking::readableFormats()));
    case MakingError::Reason::NoRoom:
        return QStringLiteral("There is no room left on the disk for the library, so nothing was made.");
    case MakingError::Reason::Other:
        break;
    }
    QString message = fromBytes(error.what());
    if (!message.isEmpty())
        message[0] = message[0].toUpper();
    return message + QLatin1Char('.');
}

// The damaged photos by name, a few of them, so the user can find them; empty when none was.
QString damagedSentence(const std::vector<LibraryMaker::Skipped>& skipped)
{
    constexpr qsizetype kNamed = 3;
    QStringList names;
    for (const LibraryMaker::Skipped& photo : skipped) {
        if (photo.damaged)
            names.append(QStringLiteral("\"%1\"").arg(baseName(photo.path)));
    }
    if (names.isEmpty())
        return {};
    if (names.size() == 1)
        return QStringLiteral(" %1 is damaged or cut short and was skipped.").arg(names.front());
    const qsizetype count = names.size();
    QString listed;
    if (count > kNamed + 1) {
        listed = names.mid(0, kNamed).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(count - kNamed);
    } else {
        listed = names.mid(0, count - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.back();
    }
    return QStringLiteral(" %1 photos are damaged or cut short and were skipped: %2.").arg(count).arg(listed);
}

QString madeMessage(const LibraryMaker& maker, const std::string& library)
{
    QString message = QStringLiteral("Made \"%1\" with %2 pictures in %3.")
                          .arg(baseName(library))
                          .arg(maker.writer().count())
                          .arg(fromBytes(library.substr(0, library.rfind('/'))));
    const auto& skipped = maker.skipped();
    if (const auto others = std::count_if(skipped.begin(), skipped.end(), [](const auto& file) { return !file.damaged; });
        others > 0)
        message += others == 1 ? QStringLiteral(" 1 file was not a picture and was skipped.")
                               : QStringLiteral(" %1 files were not pictures and were skipped.").arg(others);
    return message + damagedSentence(skipped);
}

void makeLibrary(const LibraryMaker::Request& request, const std::string& description, LibraryMakingJob::Shared& shared)
{
    QString message;
    bool made = false;
    std::vector<LibraryMaker::Skipped> skipped;
    // The maker leaves its scope before the outcome is told, so nothing half-made is left then.
    try {
        LibraryMaker maker(request);
        shared.total = static_cast<int>(maker.photoCount());
        while (!shared.cancelled && maker.makeNext())
            shared.done = static_cast<int>(maker.photosDone());
        skipped = maker.skipped();
        if (shared.cancelled) {
            message = QStringLiteral("Cancelled: nothing was made.");
        } else {
            maker.commit(description);
            made = true;
            message = madeMessage(maker, request.library);
        }
    } catch (const MakingError& error) {
        // Damaged photos may be why there are none to make a library of.
        message = plainMessage(error, request) + damagedSentence(skipped);
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Out of memory: nothing was made.");
    } catch (const std::exception& error) {
        message = fromBytes(error.what());
    }
    shared.message = message;
    shared.made = made;
    shared.finished.store(true, std::memory_order_release);
}

} // namespace

LibraryMakingJob::LibraryMakingJob(LibraryMaker::Request request, std::string description, QObject* parent)
    : QObject(parent),
      request_(std::move(request)),
      description_(std::move(description)),
      shared_(std::make_shared<Shared>())
{
    connect(&poller_, &QTimer::timeout, this, &LibraryMakingJob::poll);
}

LibraryMakingJob::~LibraryMakingJob()
{
    if (!thread_.joinable())
        return;
    // A finished making has cleaned up already and its thread only has to end, which a busy
    // machine may keep it from doing for a while: it ends on its own.
    if (shared_->finished.load(std::memory_order_acquire)) {
        thread_.detach();
        return;
    }
    cancel();
    thread_.join();
}

void LibraryMakingJob::cancel()
{
    shared_->cancelled = true;
}

void LibraryMakingJob::start()
{
    thread_ = std::thread([request = request_, description = description_, shared = shared_] {
        glancework::idleThisThread();
        makeLibrary(request, description, *shared);
    });
    poller_.start(100);
}

void LibraryMakingJob::poll()
{
    // finished first: once it is seen set, the counts read after it are the last ones stored. Read
    // the other way round, a making that ends between the two reads is shown one photo short.
    const bool ended = shared_->finished.load(std::memory_order_acquire);
    const int total = shared_->total;
    const int done = shared_->done;
    if (total >= 0 && done != shownDone_) {
        shownDone_ = done;
        emit progressed(done, total);
    }
    if (ended) {
        poller_.stop();
        const QString message = shared_->message;
        emit finished(message, shared_->made);
    }
}
