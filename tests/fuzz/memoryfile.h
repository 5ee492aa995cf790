// A regular file in memory that a fuzz target refills with each input, so the program's own
// file-reading path (open, fstat, read) runs without touching the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace glancework::fuzzing {

class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("glancework-fuzz", MFD_CLOEXEC)), path_("/proc/self/fd/" + std::to_string(fd_))
    {
        if (fd_ < 0)
            std::abort();
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // A path whose opening gives a fresh reader of the current content.
    const std::string& path() const { return path_; }

    void fill(const std::uint8_t* data, std::size_t size)
    {
        if (::ftruncate(fd_, 0) != 0)
            std::abort();
        for (std::size_t done = 0; done < size;) {
            const ssize_t written = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (written <= 0)
                std::abort();
            done += static_cast<std::size_t>(written);
        }
    }

private:
    int fd_;
    std::string path_;
};

} // namespace glancework::fuzzing
