/*
 * Moves whole files between memory and disk through raw descriptors, each closed on failure as
 * well as success. Reading goes through an object that owns its descriptor until it is destroyed
 * or handed over as a stream. Writing either creates a file that was not there or goes through a
 * staging file that a rename puts in place. Stamps let a caller notice a changed file without
 * reading it.
 */
#include "base/files.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/paths.h"

namespace glancework {

RegularFile::RegularFile(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        error_ = errno;
        return;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        // When fstat itself fails, info is still all zero, so the error becomes EACCES.
        error_ = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
    size_ = static_cast<std::uint64_t>(info.st_size);
}

RegularFile::~RegularFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

int RegularFile::readAtMost(std::size_t limit, std::string& text)
{
    if (descriptor_ < 0)
        return EBADF;
    char buffer[65536];
    while (text.size() < limit) {
        // Bytes already in text count towards the limit: with an empty text and a limit of
        // 100,000, a full first read of 65,536 leaves at most 34,464 for the next.
        const ssize_t got = ::read(descriptor_, buffer, std::min(sizeof buffer, limit - text.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return 0;
}

std::FILE* RegularFile::releaseAsStream()
{
    if (descriptor_ < 0)
        return nullptr;
    // Ownership leaves the object here, so the destructor cannot close a descriptor that the
    // stream now owns.
    const int descriptor = std::exchange(descriptor_, -1);
    std::FILE* stream = ::fdopen(descriptor, "rb");
    if (stream == nullptr) {
        error_ = errno;
        ::close(descriptor);
    }
    return stream;
}

int writeNewFile(const std::string& path, const void* data, std::size_t size, bool synced)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return errno;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // errno is saved before close can overwrite it; a write of nothing counts as a full
            // disk, since repeating it might never end.
            const int error = written < 0 ? errno : ENOSPC;
            ::close(descriptor);
            return error;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    if (synced && ::fsync(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        return error;
    }
    // Some file systems report a full disk only when the file is closed.
    return ::close(descriptor) == 0 ? 0 : errno;
}

int syncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int error = ::fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
    ::close(descriptor);
    return error;
}

int replaceFile(const std::string& path, const void* data, std::size_t size)
{
    // A name of this process's own: two windows saving at once each write their whole file.
    const std::string staging = path + "." + std::to_string(::getpid()) + ".new";
    ::unlink(staging.c_str());
    // O_EXCL would refuse a leftover from an earlier process with the same number, hence the
    // unlink first. Mode 0600 lets only the owner read or write the file, whatever the mode of the
    // one it replaces.
    const int descriptor = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return errno;
    int error = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0 && error == 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : ENOSPC;
            break;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    // Synced before the rename, or a power cut could leave the new name on a file whose bytes
    // never reached the disk.
    if (error == 0 && ::fsync(descriptor) != 0)
        error = errno;
    // Closed even after an error, of which the first is kept.
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(staging.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(staging.c_str());
        return error;
    }
    // The rename itself lasts once the folder that records it is on the disk.
    // The file is in place already: a folder that cannot be synced does not make the write fail.
    syncFolder(folderOf(path));
    return 0;
}

std::optional<FileStamp> fileStamp(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::optional<FileStamp>(FileStamp{}) : std::nullopt;
    const auto nanoseconds = [](const struct timespec& time) {
        // Seconds and nanoseconds join in one number: 2 s and 5 ns give 2,000,000,005.
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    return FileStamp{true,
                     static_cast<std::uint64_t>(info.st_dev),
                     static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::uint64_t>(info.st_size),
                     nanoseconds(info.st_mtim),
                     nanoseconds(info.st_ctim)};
}

} // namespace glancework
