#include "picturelibrary.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "glanceerror.h"

namespace glancework {
namespace {

constexpr std::size_t kMaxCountLine = 255;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Opens a file for reading, refusing anything but a regular file. O_NONBLOCK keeps a FIFO
// planted in a library from blocking the program. Returns -1 with errno set on failure.
int openRegularFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

[[noreturn]] void throwCountFileError(const std::string& path, int error)
{
    switch (error) {
    case ENOENT:
        throw GlanceError(isDirectory(folderOf(path)) ? "File not found" : "Invalid filename");
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        throw GlanceError("Invalid filename");
    case EACCES:
    case EPERM:
    case EISDIR:
        throw GlanceError("Access denied");
    default:
        throw GlanceError(std::strerror(error));
    }
}

ssize_t readSome(int fd, char* buffer, std::size_t size)
{
    ssize_t got;
    do {
        got = ::read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

} // namespace

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string readFirstLine(const std::string& path)
{
    FileDescriptor file(openRegularFile(path));
    if (file.get() < 0)
        throwCountFileError(path, errno);

    std::string line;
    char buffer[4096];
    for (;;) {
        const ssize_t got = readSome(file.get(), buffer, sizeof buffer);
        if (got < 0)
            throwCountFileError(path, errno);
        if (got == 0)
            return line;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\r' || buffer[i] == '\n' || buffer[i] == '\x1A')
                return line;
            line.push_back(buffer[i]);
        }
    }
}

std::string readWholeFile(const std::string& path)
{
    FileDescriptor file(openRegularFile(path));
    if (file.get() < 0)
        throw unableToOpen(path);

    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = readSome(file.get(), buffer, sizeof buffer);
        if (got < 0)
            throw unableToOpen(path);
        if (got == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::int32_t convertCount(const std::string& line)
{
    const auto invalid = [&line] { return GlanceError("\"" + line + "\" is an invalid integer"); };
    if (line.size() > kMaxCountLine)
        throw invalid();

    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        negative = line[i++] == '-';

    int base = 10;
    if (i < line.size()) {
        switch (line[i]) {
        case '$':
        case 'x':
        case 'X':
            base = 16;
            ++i;
            break;
        case '%':
            base = 2;
            ++i;
            break;
        case '&':
            base = 8;
            ++i;
            break;
        case '0':
            if (i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
                base = 16;
                i += 2;
            }
            break;
        default:
            break;
        }
    }
    if (i == line.size())
        throw invalid();

    // Decimal must fit the signed range (one more for the magnitude of the most negative
    // value); the other bases may fill all 32 bits, read as a two's complement pattern.
    const std::uint64_t limit = base == 10 ? std::uint64_t{0x7FFFFFFF} + (negative ? 1 : 0) : 0xFFFFFFFFu;
    std::uint64_t value = 0;
    for (; i < line.size(); ++i) {
        const int digit = digitValue(line[i]);
        if (digit >= base)
            throw invalid();
        value = value * base + digit;
        if (value > limit)
            throw invalid();
    }
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::int32_t drawNumber(std::int32_t count, std::uint32_t r)
{
    // Both products fit in 64 bits; >> on a negative value is an arithmetic shift (floor) in C++20.
    const std::int64_t scale = count >= 0 ? count : std::int64_t{count} + 1;
    return static_cast<std::int32_t>((scale * static_cast<std::int64_t>(r)) >> 32) + 1;
}

std::string PictureLibrary::setDefaults(const std::string& workingFolder)
{
    Dir = workingFolder;
    FileDir = Dir + "/Categories/01-Random/";
    return Dir + "/Categories";
}

void PictureLibrary::choose(const std::string& workingFolder, const std::string& entry,
                            const std::function<void(std::vector<std::string>)>& showDescription)
{
    FileDir = workingFolder + "/Categories/";
    const std::string memoFile = FileDir + entry;
    showDescription(splitLines(readWholeFile(memoFile)));
    // Bytes, not characters: a name ending in non-ASCII letters may be cut inside one, and the
    // file system is then asked for exactly those bytes.
    FileDir = memoFile.substr(0, memoFile.size() - std::min(memoFile.size(), kDescriptionSuffixBytes));
    const std::string iniFile = FileDir + "/Category.ini";
    NumberOfPix = convertCount(readFirstLine(iniFile));
}

std::int32_t PictureLibrary::drawNumber()
{
    return glancework::drawNumber(NumberOfPix, static_cast<std::uint32_t>(generator_()));
}

const std::string& PictureLibrary::setPictureFile(std::int32_t number)
{
    PictureFile = FileDir + "/" + std::to_string(number) + ".jpg";
    return PictureFile;
}

} // namespace glancework
