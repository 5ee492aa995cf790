/*
 * Turns session plans into lines of text and back, and keeps the file on disk in step with them.
 * Loading reads the whole file, parses it line by line and sorts the plans into sound ones and
 * set-aside ones; damage is copied or moved to a free name before the file is rewritten. Loading
 * also leaves behind a notice, a reason that blocks saving, and a stamp of the file, which saving
 * and the check for changes rely on, so a load belongs before the first save. Inspecting uses the
 * same reading and parsing but changes none of that state.
 */
#include "sessionplans/planstore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include "base/errorreason.h"
#include "base/files.h"
#include "base/glanceerror.h"
#include "base/paths.h"
#include "base/userdatafolder.h"
#include "journal/journalstore.h"

namespace glancework {
namespace {

// The first line that is neither blank nor a comment must equal this exactly, number included, or
// the whole file is refused.
constexpr std::string_view kHeader = "glancework-plans 1";

std::string fileName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Stages is the kind a plan has without a "kind" line: formatPlans writes none for it, and
// readPlanLine does not accept "kind stages".
const char* kindName(SessionPlan::Kind kind)
{
    switch (kind) {
    case SessionPlan::Kind::WhereYouStand:
        return "where-you-stand";
    case SessionPlan::Kind::Review:
        return "review";
    case SessionPlan::Kind::Stages:
        break;
    }
    return "stages";
}

// A whole number, with a minus sign when it is below 0; one of more than nine digits reads as
// 999999999 (or its negative): a value outside a plan's limits is for the plan's check to tell.
std::optional<int> number(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // Empty text, a lone "-", a "+" or a space anywhere gives no number.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    constexpr int most = 999'999'999;
    int value = most;
    // Nine digits fit in an int, so from_chars cannot overflow. Longer text keeps the starting
    // value; leading zeros count, so "0000000005" reads as 999999999.
    if (digits.size() <= 9)
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return negative ? -value : value;
}

// Text of the file in a sentence: a line or a name may be as long as the file.
std::string quoted(std::string_view text)
{
    constexpr std::size_t most = 40;
    if (text.size() <= most)
        return "\"" + std::string(text) + "\"";
    std::size_t cut = most;
    // Steps back over UTF-8 continuation bytes so that no character is split. If a two-byte
    // character fills bytes 39 and 40, cut moves from 40 to 39 and the character is dropped whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + std::string(text.substr(0, cut)) + "…\"";
}

// Takes one line of a plan into it; returns why it cannot, or nothing.
std::string readPlanLine(SessionPlan& plan, std::string_view line, std::string_view key, std::string_view value)
{
    // A repeated "kind", "recall-limit" or "pause" line replaces the earlier value, while each
    // "stage" line adds a stage. Limits are not checked here but by planProblem, once the plan is
    // whole.
    if (key == "kind" && value == "where-you-stand") {
        plan.kind = SessionPlan::Kind::WhereYouStand;
    } else if (key == "kind" && value == "review") {
        plan.kind = SessionPlan::Kind::Review;
    } else if (key == "stage") {
        const auto gap = value.find(' ');
        // "stage 5 2000" splits into 5 pictures and 2000 ms. Without a space the span text is
        // empty, which number() refuses, so "stage 5" gets the message below.
        const std::string_view spanText = gap == std::string_view::npos ? std::string_view() : value.substr(gap + 1);
        const std::optional<int> pictures = number(value.substr(0, gap));
        const std::optional<int> milliseconds = number(spanText);
        if (!pictures || !milliseconds)
            return "A stage is a number of pictures and a span in milliseconds.";
        const std::optional<Span> span = Span::ofMilliseconds(*milliseconds);
        if (!span) {
            // The text has passed number(), so it is plain digits with perhaps a minus sign, and
            // cutting it at any byte is sound.
            constexpr std::size_t most = 12;
            return "There is no span of " + std::string(spanText.substr(0, most)) + (spanText.size() > most ? "…" : "") +
                " ms in the list.";
        }
        plan.stages.push_back({*pictures, *span});
    } else if (key == "ready-cue" && value.empty()) {
        plan.readyCue = true;
    } else if (key == "full-screen" && value.empty()) {
        plan.fullScreen = true;
    } else if (const std::optional<int> amount = number(value); key == "recall-limit" && amount) {
        plan.recallLimitSeconds = *amount;
    } else if (key == "pause" && amount) {
        // amount comes from the condition of the branch before and is still in scope here. A value
        // that is no number fails both branches and ends in the message below.
        plan.pauseSeconds = *amount;
    } else {
        return "Cannot read " + quoted(line) + ".";
    }
    return {};
}

// Says what was set aside, in one sentence that ends with where the file as it was is kept.
std::string setAsideNotice(const PlansFile& file, const std::string& asideName)
{
    const auto part = [](const SetAside& aside) {
        if (aside.plan.empty())
            return "line " + std::to_string(aside.line) + " (" + clause(aside.why) + ")";
        return quoted(aside.plan) + " (line " + std::to_string(aside.line) + ": " + clause(aside.why) + ")";
    };
    const std::vector<SetAside>& setAside = file.setAside;
    std::string text;
    // A single damaged plan gets a sentence of its own; several parts, or a stray line outside any
    // plan, get the list.
    if (setAside.size() == 1 && !setAside.front().plan.empty()) {
        const SetAside& only = setAside.front();
        text = "Your session plan " + quoted(only.plan) + " was set aside (line " + std::to_string(only.line) + ": " +
            clause(only.why) + ")";
    } else {
        constexpr std::size_t named = 3;
        // At most three parts are named. Three read as "A, B and C", five as "A, B, C and 2 more".
        const std::size_t shown = std::min(setAside.size(), named);
        text = "Parts of your session plans were set aside: ";
        for (std::size_t i = 0; i < shown; ++i)
            text += (i == 0 ? "" : i + 1 == setAside.size() ? " and " : ", ") + part(setAside[i]);
        if (setAside.size() > shown)
            text += " and " + std::to_string(setAside.size() - shown) + " more";
    }
    if (file.plans.empty())
        return text + "; the file as it was is kept as " + asideName + " and a new list was started.";
    return text + "; the rest were kept, and the file as it was is kept as " + asideName + ".";
}

// Reads the file at path: its text, or why not (errno); a missing file reads as nothing.
std::optional<std::string> readPlansFile(const std::string& path, int& error)
{
    // No text with error at 0 means the file is missing; no text with an error means it could not
    // be read. Callers must test error first.
    error = 0;
    RegularFile file(path);
    if (file.error() == ENOENT)
        return std::nullopt;
    if (!file) {
        error = file.error();
        return std::nullopt;
    }
    std::string text;
    // One byte past the limit is asked for, so that parsePlans can tell a file that is too large
    // from one that just fits.
    if ((error = file.readAtMost(PlanStore::kMaxBytes + 1, text)) != 0)
        return std::nullopt;
    return text;
}

} // namespace

PlanStore::PlanStore(std::string path, Now now) : path_(std::move(path)), now_(std::move(now)) {}

std::string PlanStore::defaultPath()
{
    const std::string folder = userDataFolder();
    return folder.empty() ? std::string() : folder + "/plans.txt";
}

std::string PlanStore::asideName() const
{
    // When the dated name is taken, "-2", "-3" and so on are tried until one is free.
    std::string aside = damagedJournalName(path_, now_());
    for (int n = 2; pathExists(aside); ++n)
        aside = damagedJournalName(path_, now_()) + "-" + std::to_string(n);
    return aside;
}

std::vector<SessionPlan> PlanStore::load()
{
    // Each load starts afresh, so a block on saving from an earlier load is lifted if the file can
    // now be read.
    notice_.clear();
    keep_.clear();
    stamp_.reset();
    if (path_.empty())
        return {};
    // Taken before the reading: a change while it reads makes the stamp old, never the plans.
    const std::optional<FileStamp> before = fileStamp(path_);
    int error = 0;
    const std::optional<std::string> text = readPlansFile(path_, error);
    if (error != 0) {
        // A reason in keep_ makes save() throw, so the unread file is not written over.
        keep_ = "they cannot be read (" + std::string(std::strerror(error)) + ")";
        notice_ = "Your session plans cannot be read (" + std::string(std::strerror(error)) + "), so changes to them "
                  "are not saved.";
        return {};
    }
    // A missing file counts as an empty list with nothing set aside, and so takes the ordinary way
    // out below.
    std::optional<PlansFile> file = text ? parsePlans(*text) : PlansFile{};
    if (file && file->setAside.empty()) {
        stamp_ = before;
        return std::move(file->plans);
    }
    const std::string aside = asideName();
    // Reached with no sound plan but some damage; a file with a header and no plans has already
    // returned above.
    if (!file || file->plans.empty()) {
        // Nothing of it is kept, so the file itself goes aside as it is.
        if (const int renameError = renamePath(path_, aside); renameError != 0) {
            keep_ = "they are damaged and cannot be moved aside";
            notice_ = "Your session plans are damaged and cannot be moved aside (" +
                      replacingFailure(renameError, path_) + "), so changes to them are not saved.";
            return {};
        }
        notice_ = file ? setAsideNotice(*file, fileName(aside))
                       : "Your session plans were damaged, so they were moved aside as " + fileName(aside) +
                           " and a new list was started.";
        stamp_ = fileStamp(path_);
        return {};
    }
    // The sound plans stay where they were; a copy of the whole file goes beside them first, so
    // that nothing of it is lost however the rewriting ends.
    if (const int copyError = writeNewFile(aside, text->data(), text->size()); copyError != 0) {
        // EEXIST means that something took the name after asideName() found it free. That file is
        // not this copy, so it is left alone; after another failure, whatever was written of the
        // copy is removed.
        if (copyError != EEXIST)
            removeFile(aside);
        keep_ = "some of them are damaged and cannot be set aside";
        notice_ = "Some of your session plans are damaged and cannot be set aside (" +
                  writingFailure(copyError, folderOf(path_)) + "), so changes to them are not saved.";
        // The sound plans can still be used in this session, though keep_ stops them from being
        // saved.
        return std::move(file->plans);
    }
    notice_ = setAsideNotice(*file, fileName(aside));
    const std::string sound = formatPlans(file->plans);
    // Should the file not take the sound plans alone, the copy beside it still keeps what a later
    // save writes over.
    if (const int replaceError = replaceFile(path_, sound.data(), sound.size()); replaceError != 0) {
        // keep_ stays empty here, so save() may still write. stamp_ stays empty too, so
        // unchangedSinceLoad() answers false until a save succeeds.
        notice_ += " " + fileName(path_) + " cannot be written again (" + replacingFailure(replaceError, path_) +
                   "), so what was set aside is still in it.";
        return std::move(file->plans);
    }
    stamp_ = fileStamp(path_);
    return std::move(file->plans);
}

StoredPlans PlanStore::inspect() const
{
    StoredPlans stored;
    int error = 0;
    const std::optional<std::string> text = path_.empty() ? std::nullopt : readPlansFile(path_, error);
    if (error != 0) {
        stored.unreadable = std::strerror(error);
        // The reason is put in the middle of a sentence, like those parsePlans gives, so its
        // capital goes.
        if (!stored.unreadable.empty())
            stored.unreadable.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(stored.unreadable.front())));
        return stored;
    }
    if (!text)
        return stored;
    // Only the PlansFile part is assigned. parsePlans writes to unreadable only when it returns
    // nothing, so it stays empty here.
    if (std::optional<PlansFile> file = parsePlans(*text, &stored.unreadable))
        static_cast<PlansFile&>(stored) = std::move(*file);
    return stored;
}

std::vector<SessionPlan> PlanStore::peek() const
{
    return inspect().plans;
}

bool PlanStore::unchangedSinceLoad() const
{
    // stamp_ is tested first because two empty optionals compare equal, which would make an
    // unknown file look unchanged.
    return stamp_ && fileStamp(path_) == stamp_;
}

void PlanStore::save(const std::vector<SessionPlan>& plans)
{
    if (path_.empty())
        throw GlanceError("there is no home folder to keep them in");
    // Only load() sets or clears this reason, so saving stays blocked until a later load succeeds.
    if (!keep_.empty())
        throw GlanceError(keep_);
    // Cleared before anything is written, so a save that throws leaves no stamp that might still
    // match.
    stamp_.reset();
    const std::string folder = folderOf(path_);
    if (const int error = makeFolders(folder); error != 0)
        throw GlanceError(writingFailure(error, folder));
    const std::string text = formatPlans(plans);
    if (const int error = replaceFile(path_, text.data(), text.size()); error != 0)
        throw GlanceError(replacingFailure(error, path_));
    stamp_ = fileStamp(path_);
}

std::string formatPlans(const std::vector<SessionPlan>& plans)
{
    // What is written here must be readable by parsePlans and readPlanLine; a new key needs a
    // change in both directions. Switches are written only when on and amounts only above 0.
    std::string text = "# Your own session plans. Glancework's session window writes this file whole.\n";
    text += kHeader;
    text += "\n";
    for (const SessionPlan& plan : plans) {
        text += "\nplan " + plan.name + "\n";
        if (plan.kind != SessionPlan::Kind::Stages)
            text += std::string("kind ") + kindName(plan.kind) + "\n";
        for (const SessionStage& stage : plan.stages)
            text += "stage " + std::to_string(stage.pictures) + " " + std::to_string(stage.span.milliseconds()) + "\n";
        if (plan.readyCue)
            text += "ready-cue\n";
        if (plan.recallLimitSeconds > 0)
            text += "recall-limit " + std::to_string(plan.recallLimitSeconds) + "\n";
        if (plan.pauseSeconds > 0)
            text += "pause " + std::to_string(plan.pauseSeconds) + "\n";
        if (plan.fullScreen)
            text += "full-screen\n";
    }
    return text;
}

std::optional<PlansFile> parsePlans(std::string_view text, std::string* problem)
{
    const auto notPlans = [&](const char* why) -> std::optional<PlansFile> {
        if (problem != nullptr)
            *problem = why;
        return std::nullopt;
    };
    if (text.size() > PlanStore::kMaxBytes)
        return notPlans("it is larger than 1 MiB, more than a plans file holds");
    if (text.find('\0') != std::string_view::npos)
        return notPlans("it is not text");
    PlansFile file;
    // The names taken so far, looked up at once: each plan is checked against every one before it.
    PlanNames taken(builtInPlans());
    std::optional<SessionPlan> plan; // the one being read
    int planLine = 0;
    SetAside fault; // why the plan being read is set aside; no reason while it reads well
    // Each plan is checked once it is whole, against the built-in plans and the sound ones before it.
    const auto finish = [&] {
        if (!plan)
            return;
        // A fault found in a line is kept, and the whole-plan check runs only when every line read
        // well. An empty answer from planProblem means that the plan is sound.
        if (fault.why.empty())
            fault = {plan->name, planLine, planProblem(*plan, taken)};
        if (fault.why.empty()) {
            // The name is added before the plan is moved from. A plan set aside does not take its
            // name, so a later sound plan may use it.
            taken.add(plan->name);
            file.plans.push_back(std::move(*plan));
        } else {
            file.setAside.push_back(std::move(fault));
        }
        plan.reset();
        fault = {};
    };
    bool headerSeen = false;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // A last line without a line break gives npos, and then the rest of the text is taken.
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Lines ending in "\r\n" read the same as those ending in "\n".
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (!headerSeen) {
            if (line != kHeader)
                return notPlans("it is not a plans file");
            headerSeen = true;
            continue;
        }
        const auto space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        // Only the first space divides, so "plan Early start" has the key "plan" and the name
        // "Early start".
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key == "plan") {
            finish();
            plan.emplace().name = value;
            planLine = lineNumber;
        } else if (!plan) {
            // A stray line is set aside by itself, and reading goes on with the next.
            file.setAside.push_back({{}, lineNumber, quoted(key) + " comes before any plan."});
        } else if (fault.why.empty()) {
            // After its first fault a plan's other lines are skipped up to the next "plan" line,
            // so the first fault is the one reported.
            if (std::string why = readPlanLine(*plan, line, key, value); !why.empty())
                fault = {plan->name, lineNumber, std::move(why)};
        }
    }
    // An existing file that is empty or holds only comments ends here, and load() then moves it
    // aside.
    if (!headerSeen)
        return notPlans("it is not a plans file");
    // No "plan" line follows the last plan, so it is checked and stored here.
    finish();
    return file;
}

std::string clause(std::string sentence)
{
    // One full stop goes, and only a capital from A to Z is lowered; a sentence that opens with a
    // quotation mark keeps its start.
    if (!sentence.empty() && sentence.back() == '.')
        sentence.pop_back();
    if (!sentence.empty() && sentence.front() >= 'A' && sentence.front() <= 'Z')
        sentence.front() = static_cast<char>(sentence.front() - 'A' + 'a');
    return sentence;
}

} // namespace glancework
