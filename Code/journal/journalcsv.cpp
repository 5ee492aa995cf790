/*
 * Writes journal scores and glance test trials as CSV rows to a stream. Free text goes through
 * validUtf8 and then csvField, while numbers are formatted directly. A row must give its fields in
 * the order and number of its header constant, because nothing compares the two; a missing value
 * still leaves its empty field so that later columns stay in place. Write errors remain in the
 * stream's state for the caller to test.
 */
#include "journal/journalcsv.h"

#include <charconv>
#include <optional>

namespace glancework {
namespace {

// The length of the well-formed UTF-8 character at the start of the bytes, or 0.
std::size_t characterLength(std::string_view bytes)
{
    // The bytes must not be empty, which validUtf8's loop ensures. The cast matters where char is
    // signed: 0xC3 would otherwise compare as a negative number.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0)
            low = 0xA0; // no overlong forms
        if (first == 0xED)
            high = 0x9F; // no surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        // A second byte below 0x90 would again be an overlong form, of a character that fits in
        // three bytes.
        if (first == 0xF0)
            low = 0x90;
        if (first == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size test has to come first, or a character cut off at the end would be read past it: E2
    // 82 alone needs three bytes, has two, and gives 0.
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

// to_chars, not printf: the window's locale may write a decimal comma. Empty when there is no value.
std::string fixed(std::optional<double> value, int decimals)
{
    if (!value)
        return {};
    // With three decimals this leaves 28 characters before the point, sign included. to_chars adds
    // no terminating null, so the end comes from the pointer it returns.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, *value, std::chars_format::fixed, decimals).ptr);
}

} // namespace

std::string validUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = characterLength(bytes);
        // Only one byte is skipped after a failure, so the next may start a good character: E2 82
        // 41 becomes two replacement characters and then "A".
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
        } else {
            text += bytes.substr(0, length);
            bytes.remove_prefix(length);
        }
    }
    return text;
}

std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

void writeJournalCsv(const std::vector<JournalRecord>& records, std::ostream& out)
{
    out << kJournalCsvHeader << "\r\n";
    for (const JournalRecord& record : records) {
        // shownClock has a value even when nothing was measured, so its name is written only
        // beside a shownMs; otherwise an unmeasured flash would claim the program's clock.
        out << csvField(validUtf8(record.time)) << ',' << csvField(validUtf8(record.library)) << ','
            << csvField(validUtf8(record.picture)) << ','
            << (record.spanMs > 0 ? std::to_string(record.spanMs) : std::string("full")) << ',' << record.flashes
            << ',' << fixed(record.shownMs, 2) << ',' << record.score << ','
            << (record.shownMs ? shownClockName(record.shownClock) : "") << ','
            << (record.frames ? std::to_string(*record.frames) : std::string()) << ',' << fixed(record.frameMs, 3);
        // The order must match the last four header columns. Each comma comes before its field,
        // since frame_ms ended without one.
        for (const std::string* text : {&record.session, &record.plan, &record.description, &record.sketch})
            out << ',' << csvField(validUtf8(*text));
        out << "\r\n";
    }
}

void writeTrialsCsv(const std::vector<TrialRecord>& trials, std::ostream& out)
{
    const auto optionalInt = [](std::optional<int> value) { return value ? std::to_string(*value) : std::string(); };
    out << kTrialsCsvHeader << "\r\n";
    for (const TrialRecord& trial : trials) {
        // A composer version other than 0 marks a composed scene: version 2 with seed 77 gives
        // "scene:2:77".
        const std::string picture = trial.composerVersion != 0
            ? "scene:" + std::to_string(trial.composerVersion) + ":" + std::to_string(trial.seed)
            : trial.library + "/" + trial.picture;
        std::string options;
        // The options are joined first and then quoted as one field, so a comma inside an option
        // cannot split the column.
        for (const std::string& option : trial.options)
            options += (options.empty() ? "" : "|") + option;
        // right is written only beside an answer, because a 0 without one would count an
        // unanswered trial as wrong.
        out << csvField(validUtf8(trial.time)) << ',' << csvField(validUtf8(trial.run)) << ','
            << csvField(validUtf8(trial.question)) << ',' << csvField(validUtf8(picture)) << ',' << trial.frames << ','
            << fixed(trial.requestedMs, 2) << ',' << fixed(trial.shownMs, 2) << ',' << fixed(trial.refreshHz, 2) << ','
            << csvField(validUtf8(trial.mask)) << ',' << trial.maskMs << ',' << csvField(validUtf8(options)) << ','
            << trial.correct << ',' << optionalInt(trial.answer) << ','
            << (trial.answer ? (trial.right ? "1" : "0") : "") << ',' << fixed(trial.responseMs, 0) << ','
            << fixed(trial.thresholdMs, 1) << ',' << fixed(trial.thresholdLowMs, 1) << ','
            << fixed(trial.thresholdHighMs, 1) << ',' << csvField(validUtf8(trial.subject)) << ','
            << optionalInt(trial.shownFrames) << ',' << (trial.refreshRead ? 1 : 0) << ','
            << (trial.catchTrial ? 1 : 0) << "\r\n";
    }
}

} // namespace glancework
