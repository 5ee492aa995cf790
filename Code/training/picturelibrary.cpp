/*
 * Reads a category from disk and picks pictures from it. Choosing an entry reads its description,
 * hands the lines to the caller, derives the category's folder from the entry's name and takes the
 * number of pictures from the first line of Category.ini. Drawing then scales a random value to
 * that number, and setPictureFile turns the result into a path. Reads are bounded, and failures
 * come out as GlanceError with a short message. The folder and the count are shared between these
 * steps, so a draw follows the category chosen last.
 */
#include "training/picturelibrary.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <limits>

#include "base/files.h"
#include "base/glanceerror.h"
#include "base/paths.h"

namespace glancework {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // The slash is kept, so a file directly under the root gives "/" and not an empty path.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

[[noreturn]] void throwCountFileError(const std::string& path, int error)
{
    switch (error) {
    case ENOENT:
        // The same error code covers a missing file and a missing folder; looking at the folder
        // tells them apart.
        throw GlanceError(isFolder(folderOf(path)) ? "File not found" : "Invalid filename");
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        throw GlanceError("Invalid filename");
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENXIO: // a socket
        throw GlanceError("Access denied");
    default:
        throw GlanceError(std::strerror(error));
    }
}

// The largest cut at or before `at` that does not split a UTF-8 sequence; bytes that are not
// UTF-8 are cut where asked.
std::size_t characterBoundary(std::string_view text, std::size_t at)
{
    // A UTF-8 character has at most three continuation bytes, so three steps back are enough to
    // reach its first byte. A cut at 1 inside a two-byte "é" moves to 0.
    for (int back = 0; back < 3 && at > 0 && at < text.size(); ++back, --at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            break;
    }
    return at;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Larger than any base in use, so the caller's one comparison rejects foreign characters along
    // with digits too high for the base.
    return 99;
}

} // namespace

// Accepts CR, LF and the pair as one line end each. "a\r\n\r\nb" gives "a", an empty line and "b",
// while a line end at the very end of the text adds no further line.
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
    RegularFile file(path);
    if (!file)
        throwCountFileError(path, file.error());

    std::string line;
    // One byte beyond the limit is asked for, so that convertCount can see that a line is too long
    // and not take its beginning for the number.
    if (const int error = file.readAtMost(kMaxCountLine + 1, line); error != 0)
        throwCountFileError(path, error);
    // Without a terminator the search gives npos, and the minimum keeps the whole text.
    line.resize(std::min(line.size(), line.find_first_of(std::string_view("\r\n\x1A", 3))));
    return line;
}

std::string readDescription(const std::string& path)
{
    RegularFile file(path);
    if (!file)
        throw unableToOpen(path);

    std::string text;
    if (file.readAtMost(kMaxDescriptionBytes + 1, text) != 0)
        throw unableToOpen(path);
    if (text.size() <= kMaxDescriptionBytes)
        return text;

    // A whole line is the preferred place to cut; only a text without a line end in range is cut
    // inside a line. The extra byte read above lets characterBoundary see whether the cut falls
    // within a character.
    const std::size_t lineEnd = text.find_last_of("\r\n", kMaxDescriptionBytes - 1);
    text.resize(lineEnd != std::string::npos ? lineEnd + 1 : characterBoundary(text, kMaxDescriptionBytes));
    text += kEllipsis;
    return text;
}

// Takes leading blanks, a sign, a base prefix and digits up to the end of the line; a trailing
// blank is an error. "$1F" gives 31, "%101" gives 5 and "&17" gives 15.
std::int32_t convertCount(const std::string& line)
{
    const auto invalid = [&line] {
        const std::string quoted = line.size() <= kMaxCountLine
                                       ? line
                                       : line.substr(0, characterBoundary(line, kMaxCountLine)) + std::string(kEllipsis);
        return GlanceError("\"" + quoted + "\" is an invalid integer");
    };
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
    // Nothing is left after the sign or prefix, as in "-" or "$": that is no number.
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
        // The value was within 32 bits before this step, so even times 16 it fits in 64 and the
        // limit test sees the true result.
        value = value * base + digit;
        if (value > limit)
            throw invalid();
    }
    const auto bits = static_cast<std::uint32_t>(value);
    // Negating as unsigned wraps without overflow, so "-2147483648" works; "$FFFFFFFF" comes out
    // as -1.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

// Treats r as a fraction of 2^32: with a count of 10 and r at 2^31, the product shifts down to 5
// and the result is 6. A positive count gives 1 to count, zero gives 1, and -3 gives -1 to 1.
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

// The steps take effect one by one. If the description cannot be read, FileDir is left at the
// categories folder; if the count fails, the new folder stands beside the previous NumberOfPix.
void PictureLibrary::choose(const std::string& workingFolder, const std::string& entry,
                            const std::function<void(std::vector<std::string>)>& showDescription)
{
    FileDir = workingFolder + "/Categories/";
    const std::string memoFile = FileDir + entry;
    showDescription(splitLines(readDescription(memoFile)));
    // Bytes, not characters: a name ending in non-ASCII letters may be cut inside one, and the
    // file system is then asked for exactly those bytes.
    FileDir = memoFile.substr(0, memoFile.size() - std::min(memoFile.size(), kDescriptionSuffixBytes));
    const std::string iniFile = FileDir + "/Category.ini";
    NumberOfPix = convertCount(readFirstLine(iniFile));
}

std::int32_t PictureLibrary::drawNumber()
{
    // The qualification is needed because the member's own name hides the free function.
    return glancework::drawNumber(NumberOfPix, static_cast<std::uint32_t>(generator_()));
}

const std::string& PictureLibrary::setPictureFile(std::int32_t number)
{
    PictureFile = picturePath(number);
    return PictureFile;
}

} // namespace glancework
