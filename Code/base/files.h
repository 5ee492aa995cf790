// Reading and writing whole files, as the program does with libraries and pictures. Failures
// come back as the errno value that <cerrno> names (0: none), as in base/paths.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace glancework {

// A regular file open for reading, closed when it goes.
class RegularFile {
public:
    // Opens without waiting, so that a FIFO planted in a library cannot block the program, and
    // keeps only a regular file: a folder fails with EISDIR, any other kind with EACCES.
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // 0 while the file is open, else why it did not open.
    int error() const { return error_; }
    explicit operator bool() const { return error_ == 0; }

    // Its size in bytes as it was opened.
    std::uint64_t size() const { return size_; }

    // Appends the file's bytes to text until the file ends or text holds `limit` bytes. Returns 0,
    // or the errno of a read that failed.
    int readAtMost(std::size_t limit, std::string& text);

    // Hands the file over as a stdio stream at its start, for a library that reads one (libjpeg):
    // the caller closes it with fclose. Null, the file closed, when no stream can be made.
    std::FILE* releaseAsStream();

private:
    int descriptor_ = -1;
    int error_ = 0;
    std::uint64_t size_ = 0;
};

// Writes a file that must not exist yet (an existing one fails with EEXIST, left as it was), with
// the permissions a user's new file gets. Returns 0 or the errno; a full disk may show only when
// the file is closed, and is reported then. A failure may leave the file partly written. With
// `synced`, its bytes are on the disk when it returns.
int writeNewFile(const std::string& path, const void* data, std::size_t size, bool synced = false);

// Puts a folder's entries on the disk: a file renamed into it before stays there after a power
// cut. Returns 0 (also where the file system has no such sync) or the errno.
int syncFolder(const std::string& folder);

// Puts a file with these bytes at path, in place of the one there if any, in one step: written
// beside it under a name of its own, synced to the disk, then renamed over it, so that a crash
// or a full disk leaves the old file or the new one whole. Returns 0 or the errno; on failure
// nothing of the new file is left behind.
int replaceFile(const std::string& path, const void* data, std::size_t size);

// What tells one state of a file from another without reading it: which file is at the path, its
// size and its last change. A file written again in place, at its old size, within the file
// system's clock tick would look the same; one put in its place by a rename never does.
struct FileStamp {
    bool exists = false; // the rest are 0 when nothing is there
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of what is at path, through links; none when that cannot be told (a folder on the way
// that may not be entered), while a path with nothing there has a stamp of its own.
std::optional<FileStamp> fileStamp(const std::string& path);

} // namespace glancework
