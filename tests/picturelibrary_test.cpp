/*
 * Checks how the text of a picture library becomes counts and how its picture numbers and paths
 * are made. Tables of literal cases fix which count lines convert, which raise a GlanceError and
 * how that error quotes the line, and where splitLines cuts a text. The draw is tested first as
 * plain scaling of a generator output, then through a seeded PictureLibrary, whose result follows
 * the same formula. The two library tests each build their own PictureLibrary, so seed and paths
 * do not pass between them.
 */
#include "training/picturelibrary.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/glanceerror.h"

using namespace glancework;

namespace {

struct CountCase {
    std::string line;
    std::int32_t value;
};

// Without it gtest prints the case's raw bytes, padding too, which were never written.
void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << ::testing::PrintToString(c.line) << " is " << c.value;
}

class CountAccepted : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountAccepted, Converts)
{
    EXPECT_EQ(convertCount(GetParam().line), GetParam().value) << "line: " << GetParam().line;
}

// Blanks and tabs may lead, then a sign, then a base mark: $, x or 0x for hexadecimal, % for
// binary, & for octal. So -$1F is -(16 + 15) = -31 and &17 is 8 + 7 = 15. The last case has 255
// bytes, the greatest length that still converts.
INSTANTIATE_TEST_SUITE_P(Lines, CountAccepted,
    ::testing::Values(
        CountCase{"12", 12}, CountCase{"  12", 12}, CountCase{"\t \t12", 12}, CountCase{"+12", 12},
        CountCase{"-12", -12}, CountCase{"0012", 12}, CountCase{"0", 0}, CountCase{"-0", 0},
        CountCase{"$1F", 31}, CountCase{"x1f", 31}, CountCase{"X1F", 31}, CountCase{"0x1F", 31},
        CountCase{"0X1f", 31}, CountCase{"-$1F", -31}, CountCase{"%101", 5}, CountCase{"&17", 15},
        CountCase{"2147483647", INT_MAX}, CountCase{"-2147483648", INT_MIN},
        // The other bases fill all 32 bits and are read as signed.
        CountCase{"$FFFFFFFF", -1}, CountCase{"$80000000", INT_MIN}, CountCase{"$7FFFFFFF", INT_MAX},
        CountCase{"%11111111111111111111111111111111", -1}, CountCase{"&37777777777", -1},
        CountCase{"$00000000000000000001", 1},
        CountCase{std::string(254, '0') + "7", 7}));

class CountRejected : public ::testing::TestWithParam<std::string> {};

TEST_P(CountRejected, ReportsTheLineInQuotes)
{
    const std::string& line = GetParam();
    try {
        convertCount(line);
        FAIL() << "accepted: " << line;
    } catch (const GlanceError& error) {
        EXPECT_EQ(error.message(), "\"" + line + "\" is an invalid integer");
    }
}

// Blanks may come before a count but not after it. The literal with the byte order mark is split,
// as \xBF12 would be read as one long escape. $100000000 and &40000000000 are both 2^32, one more
// than 32 bits hold. The last string is given its length, which keeps its NUL byte.
INSTANTIATE_TEST_SUITE_P(Lines, CountRejected,
    ::testing::Values("", " ", "12 ", "12a", "1 2", "\xEF\xBB\xBF" "12", "+", "-", "+-1", "--1", "$", "0x",
                      "x", "%", "&", "%2", "&8", "$G", "2147483648", "-2147483649", "99999999999",
                      "$100000000", "&40000000000", "%111111111111111111111111111111111",
                      std::string("1\0", 2)));

// Above 255 bytes the content no longer matters: 256 zeros would otherwise be 0, and 255 blanks
// before a 1 would be 1.
TEST(ConvertCount, QuotesALineTooLongToBeACountByItsStart)
{
    const std::string umlaut = "\xC3\xA4";
    const std::pair<std::string, std::string> cases[] = {
        {std::string(256, '0'), std::string(255, '0')},
        {std::string(255, ' ') + "1", std::string(255, ' ')},
        {std::string(1000, '7'), std::string(255, '7')},
        // The cut at 255 bytes would split the letter that starts at byte 254: it goes whole.
        {std::string(254, 'a') + umlaut + "b", std::string(254, 'a')},
        {std::string(253, 'a') + umlaut + "b", std::string(253, 'a') + umlaut},
        // A 4-byte character from byte 252 on: the cut at 255 falls on its last byte.
        {std::string(252, 'a') + "\U0001F600b", std::string(252, 'a')},
    };
    for (const auto& [line, start] : cases) {
        try {
            convertCount(line);
            FAIL() << "accepted a line of " << line.size() << " bytes";
        } catch (const GlanceError& error) {
            EXPECT_EQ(error.message(), "\"" + start + "\u2026\" is an invalid integer");
        }
    }
}

// A line end closes a line and does not separate two, so "a\n" is one line and an empty text has
// none. LF followed by CR is two ends, hence the empty line between a and b. The byte order mark
// stays, and convertCount refuses it.
TEST(SplitLines, CrLfAndLoneCrAndLfAllEndLines)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\r\r", {"", ""}},
        {"\xEF\xBB\xBFkeep the mark\r\n", {"\xEF\xBB\xBFkeep the mark"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(splitLines(text), lines) << "text: " << ::testing::PrintToString(text);
}

struct DrawCase {
    std::int32_t count;
    std::uint32_t r;
    std::int32_t number;
};

// The result is N * r / 2^32, cut towards zero, plus 1. N = 300 with r = 0x80000000 gives 150 + 1
// = 151. N = -5 with the largest r gives -4.99..., cut to -4, plus 1 = -3; rounding down would
// give -4. The product needs 64 bits.
TEST(DrawNumber, ScalesTheGeneratorOutputWithoutOverflow)
{
    const DrawCase cases[] = {
        {0, 0, 1}, {0, 0xFFFFFFFF, 1},           // N = 0 always yields 1
        {1, 0, 1}, {1, 0xFFFFFFFF, 1},           // count 1: always picture 1
        {300, 0, 1}, {300, 0x80000000, 151}, {300, 0xFFFFFFFF, 300},
        {INT_MAX, 0xFFFFFFFF, INT_MAX}, {INT_MAX, 0x80000000, 0x40000000},
        {-1, 0xFFFFFFFF, 1},                     // negative N: from N + 2 to 1
        {-5, 0, 1}, {-5, 0xFFFFFFFF, -3},
        {INT_MIN, 0xFFFFFFFF, INT_MIN + 2},
    };
    for (const DrawCase& c : cases)
        EXPECT_EQ(drawNumber(c.count, c.r), c.number) << "N " << c.count << ", r " << c.r;
}

TEST(PictureLibrary, StartsOnTheDefaultLibraryWithTwoSeparatorsBeforeTheNumber)
{
    PictureLibrary library;
    EXPECT_EQ(library.setDefaults("/home/ann/trainer"), "/home/ann/trainer/Categories");
    EXPECT_EQ(library.Dir, "/home/ann/trainer");
    EXPECT_EQ(library.FileDir, "/home/ann/trainer/Categories/01-Random/");
    EXPECT_EQ(library.NumberOfPix, 300);
    EXPECT_EQ(library.PictureFile, "");
    EXPECT_EQ(library.coverPath(), "/home/ann/trainer/Categories/01-Random/00.jpg");
    EXPECT_EQ(library.cardPath(), "/home/ann/trainer/Categories/01-Random/0.jpg");

    // The standard MT19937 seeded with 5489 first gives 3499211612: floor(300 * r / 2^32) + 1 = 245.
    library.seed(5489);
    const std::int32_t number = library.drawNumber();
    EXPECT_EQ(number, 245);
    EXPECT_EQ(library.setPictureFile(number), "/home/ann/trainer/Categories/01-Random//245.jpg");
    EXPECT_EQ(library.PictureFile, "/home/ann/trainer/Categories/01-Random//245.jpg");
}

TEST(PictureLibrary, DrawsEveryNumberOfASmallLibraryAndNothingElse)
{
    PictureLibrary library;
    library.seed(42);
    library.NumberOfPix = 5;
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t number = library.drawNumber();
        // Asserted before the number serves as an index: seen has slots 0 to 5, and slot 0 stays
        // unused.
        ASSERT_GE(number, 1);
        ASSERT_LE(number, 5);
        ++seen[static_cast<std::size_t>(number)];
    }
    // Even draws give each number about 1000 / 5 = 200. The bound of 150 leaves room for chance,
    // and the fixed seed repeats the same draws on each run.
    for (int number = 1; number <= 5; ++number)
        EXPECT_GT(seen[static_cast<std::size_t>(number)], 150) << number;
}

} // namespace
