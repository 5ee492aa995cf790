// The picture libraries on disk: the current library, its picture count, the library choice
// and the random draw of a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace glancework {

// Splits text at CR LF, lone CR and lone LF. A line end at the very end adds no empty line.
std::vector<std::string> splitLines(std::string_view text);

// The longest count line that can still hold a count.
inline constexpr std::size_t kMaxCountLine = 255;
// A description is a few paragraphs; past this much the text area would take ages to lay out
// what is most likely not text at all (a video renamed by mistake), so only the start is shown.
inline constexpr std::size_t kMaxDescriptionBytes = 1024 * 1024;

// The first line of a count file as bytes, up to the first CR, LF or Ctrl-Z, and never more than
// kMaxCountLine + 1 bytes of it: enough to tell a line too long to be a count, without reading a
// gigabyte written on one line. Throws "File not found" when the folder exists but the file does
// not, "Invalid filename" when the folder does not exist, "Access denied" when the file may not
// be read.
std::string readFirstLine(const std::string& path);

// The text of a description file: the whole file when it holds at most kMaxDescriptionBytes;
// otherwise the lines that fit in that many bytes (or, without a line end there, that many bytes
// cut between two characters), followed by "…" to show that there is more. Throws
// "Unable to open file "<path>"".
std::string readDescription(const std::string& path);

// A count line as a 32-bit signed integer: leading blanks and tabs, one optional sign, an
// optional base prefix ("$", "x", "X", "0x", "0X" hexadecimal, "%" binary, "&" octal) and digits,
// nothing after them. Throws "\"<line>\" is an invalid integer" otherwise; a line longer than
// kMaxCountLine is quoted by its first kMaxCountLine bytes and "…".
std::int32_t convertCount(const std::string& line);

// A number from 1 to count (from count + 2 to 1 for a negative count) for one 32-bit output r of
// the generator: floor(count * r / 2^32) + 1.
std::int32_t drawNumber(std::int32_t count, std::uint32_t r);

class PictureLibrary {
public:
    // The bytes after a library's folder name in its description file's name.
    static constexpr std::size_t kDescriptionSuffixBytes = 9;
    static constexpr std::int32_t kDefaultCount = 300;

    // The process-wide library state; the names are the ones users' bug reports and the
    // documentation use.
    std::string Dir;
    std::string FileDir;
    std::int32_t NumberOfPix = kDefaultCount;
    std::string PictureFile;

    // Dir and FileDir for the default library; returns the folder the library list shows.
    std::string setDefaults(const std::string& workingFolder);
    std::string coverPath() const { return FileDir + "00.jpg"; }
    std::string cardPath() const { return FileDir + "0.jpg"; }

    // Makes the library named by a list entry current. showDescription receives the lines of the
    // entry's description file as soon as they are read; a later failure does not undo it, nor
    // the change of FileDir before it.
    void choose(const std::string& workingFolder, const std::string& entry,
                const std::function<void(std::vector<std::string>)>& showDescription);

    void seed(std::uint32_t value) { generator_.seed(value); }
    std::int32_t drawNumber();
    // FileDir + "/" + number + ".jpg".
    std::string picturePath(std::int32_t number) const { return FileDir + "/" + std::to_string(number) + ".jpg"; }
    // PictureFile := picturePath(number).
    const std::string& setPictureFile(std::int32_t number);

private:
    std::mt19937 generator_;
};

} // namespace glancework
