#include "sessionplans/planstore.h"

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

constexpr std::string_view kHeader = "glancework-plans 1";

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
}

std::string fileName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

// A whole number of at most nine digits, nothing else.
std::optional<int> number(std::string_view text)
{
    int value = 0;
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    return value;
}

// Reads the file at path: its text, or why not (errno); a missing file reads as nothing.
std::optional<std::string> readPlansFile(const std::string& path, int& error)
{
    error = 0;
    RegularFile file(path);
    if (file.error() == ENOENT)
        return std::nullopt;
    if (!file) {
        error = file.error();
        return std::nullopt;
    }
    std::string text;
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

std::vector<SessionPlan> PlanStore::load()
{
    notice_.clear();
    keep_.clear();
    if (path_.empty())
        return {};
    int error = 0;
    const std::optional<std::string> text = readPlansFile(path_, error);
    if (error != 0) {
        keep_ = "they cannot be read (" + std::string(std::strerror(error)) + ")";
        notice_ = "Your session plans cannot be read (" + std::string(std::strerror(error)) + "), so changes to them "
                  "are not saved.";
        return {};
    }
    if (!text)
        return {};
    if (std::optional<std::vector<SessionPlan>> plans = parsePlans(*text))
        return *plans;
    std::string aside = damagedJournalName(path_, now_());
    for (int n = 2; pathExists(aside); ++n)
        aside = damagedJournalName(path_, now_()) + "-" + std::to_string(n);
    if (const int renameError = renamePath(path_, aside); renameError != 0) {
        keep_ = "they are damaged and cannot be moved aside";
        notice_ = "Your session plans are damaged and cannot be moved aside (" +
                  writingFailure(renameError, folderOf(path_)) + "), so changes to them are not saved.";
        return {};
    }
    notice_ = "Your session plans were damaged, so they were moved aside as " + fileName(aside) +
              " and a new list was started.";
    return {};
}

std::vector<SessionPlan> PlanStore::peek() const
{
    int error = 0;
    const std::optional<std::string> text = path_.empty() ? std::nullopt : readPlansFile(path_, error);
    if (!text)
        return {};
    return parsePlans(*text).value_or(std::vector<SessionPlan>{});
}

void PlanStore::save(const std::vector<SessionPlan>& plans)
{
    if (path_.empty())
        throw GlanceError("there is no home folder to keep them in");
    if (!keep_.empty())
        throw GlanceError(keep_);
    const std::string folder = folderOf(path_);
    if (const int error = makeFolders(folder); error != 0)
        throw GlanceError(writingFailure(error, folder));
    const std::string text = formatPlans(plans);
    if (const int error = replaceFile(path_, text.data(), text.size()); error != 0)
        throw GlanceError(writingFailure(error, folder));
}

std::string formatPlans(const std::vector<SessionPlan>& plans)
{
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

std::optional<std::vector<SessionPlan>> parsePlans(std::string_view text, std::string* problem)
{
    std::vector<SessionPlan> plans;
    bool headerSeen = false;
    int lineNumber = 0;
    std::string why;
    // Each plan is checked once it is whole, against the built-in plans and those before it.
    const auto finish = [&]() {
        if (plans.empty())
            return true;
        std::vector<SessionPlan> others = builtInPlans();
        others.insert(others.end(), plans.begin(), plans.end() - 1);
        why = planProblem(plans.back(), others);
        return why.empty();
    };
    const auto fail = [&](const std::string& reason) {
        if (problem != nullptr)
            *problem = "line " + std::to_string(lineNumber) + ": " + reason;
        return std::nullopt;
    };
    if (text.size() > PlanStore::kMaxBytes)
        return fail("too long");
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (!headerSeen) {
            if (line != kHeader)
                return fail("not a plans file");
            headerSeen = true;
            continue;
        }
        const auto space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key == "plan") {
            if (!finish())
                return fail(why);
            plans.emplace_back().name = value;
            continue;
        }
        if (plans.empty())
            return fail("\"" + std::string(key) + "\" before any plan");
        SessionPlan& plan = plans.back();
        const std::optional<int> amount = number(value);
        if (key == "kind" && value == "where-you-stand") {
            plan.kind = SessionPlan::Kind::WhereYouStand;
        } else if (key == "kind" && value == "review") {
            plan.kind = SessionPlan::Kind::Review;
        } else if (key == "stage") {
            const auto gap = value.find(' ');
            const std::optional<int> pictures = number(value.substr(0, gap));
            const std::optional<int> milliseconds =
                gap == std::string_view::npos ? std::nullopt : number(value.substr(gap + 1));
            const std::optional<Span> span = milliseconds ? Span::ofMilliseconds(*milliseconds) : std::nullopt;
            if (!pictures || !span)
                return fail("a stage is a number of pictures and a span in milliseconds");
            plan.stages.push_back({*pictures, *span});
        } else if (key == "ready-cue" && value.empty()) {
            plan.readyCue = true;
        } else if (key == "full-screen" && value.empty()) {
            plan.fullScreen = true;
        } else if (key == "recall-limit" && amount) {
            plan.recallLimitSeconds = *amount;
        } else if (key == "pause" && amount) {
            plan.pauseSeconds = *amount;
        } else {
            return fail("cannot read \"" + std::string(line) + "\"");
        }
    }
    if (!headerSeen)
        return fail("not a plans file");
    if (!finish())
        return fail(why);
    return plans;
}

} // namespace glancework
