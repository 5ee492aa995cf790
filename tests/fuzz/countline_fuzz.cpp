// Bytes as a count file: its first line read the program's way and converted, and the bytes
// themselves converted as a line; a decimal count must agree with strtoll.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/glanceerror.h"
#include "memoryfile.h"
#include "training/picturelibrary.h"

using namespace glancework;

namespace {

// Aborts instead of using assert, so that the checks hold in builds with NDEBUG too and the fuzzer
// records the input as a crash.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Accepts blanks, one optional sign and then digits to the end; a lone "-" or a trailing space
// fails. A NUL byte fails too, so strtoll on c_str() sees the whole line.
bool isPlainDecimal(const std::string& line)
{
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return false;
    if (line[i] == '+' || line[i] == '-')
        ++i;
    return i < line.size() && line.find_first_not_of("0123456789", i) == std::string::npos;
}

void convert(const std::string& line)
{
    try {
        const std::int32_t value = convertCount(line);
        check(line.size() <= kMaxCountLine);
        if (isPlainDecimal(line)) {
            errno = 0;
            check(std::strtoll(line.c_str(), nullptr, 10) == value && errno == 0);
        }
    } catch (const GlanceError& error) {
        const std::string& message = error.message();
        const std::string tail = "\" is an invalid integer";
        if (line.size() <= kMaxCountLine) {
            check(message == "\"" + line + tail);
            if (isPlainDecimal(line)) {
                errno = 0;
                const long long value = std::strtoll(line.c_str(), nullptr, 10);
                // A plain decimal may be refused only for its range: 2147483648 is past INT32_MAX,
                // and ERANGE covers what even long long can't hold.
                check(errno == ERANGE || value < INT32_MIN || value > INT32_MAX);
            }
        } else {
            // An overlong line may be cut in the message: the opening quote, up to kMaxCountLine
            // characters, three more, then the tail.
            check(message.front() == '"' && message.size() <= 1 + kMaxCountLine + 3 + tail.size());
            check(message.compare(message.size() - tail.size(), tail.size(), tail) == 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzing::MemoryFile file;
    file.fill(data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string line = readFirstLine(file.path());
    // One character over the limit is allowed, which is enough for convertCount to refuse the line
    // as too long.
    check(line.size() <= kMaxCountLine + 1);
    check(bytes.compare(0, line.size(), line) == 0);
    check(line.find_first_of(std::string("\r\n\x1A", 3)) == std::string::npos);
    convert(line);
    convert(bytes);
    return 0;
}
