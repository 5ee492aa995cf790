/*
 * Steps through a fixed list of pictures and words the status lines for it. step_ starts at 0 and
 * moves only through advance(), which stops at the last picture; the review starts with a copy of
 * the id and plan and gains scores as they come.
 */
#include "practice/session.h"

#include <algorithm>
#include <utility>

#include "journal/journaltime.h"

namespace glancework {

std::string Session::makeId(std::time_t start, long processId, int serial)
{
    return localTimestamp(start) + "-" + std::to_string(processId) + "-" + std::to_string(serial);
}

Session::Session(std::string id, SessionPlan plan, std::vector<SessionPicture> pictures)
    : id_(std::move(id)), plan_(std::move(plan)), pictures_(std::move(pictures))
{
    // Copied from the members, since the parameters were moved from above.
    review_.id = id_;
    review_.plan = plan_;
    review_.planned = static_cast<int>(pictures_.size());
}

const SessionPicture* Session::following() const
{
    return step_ + 1 < pictures_.size() ? &pictures_[step_ + 1] : nullptr;
}

bool Session::advance()
{
    // Adding to step_ instead of subtracting from size() keeps an empty list from wrapping around.
    if (step_ + 1 >= pictures_.size())
        return false;
    ++step_;
    return true;
}

bool Session::beginsStage() const
{
    return step_ > 0 && pictures_[step_].stage != pictures_[step_ - 1].stage;
}

std::string Session::status(Span span) const
{
    return plan_.name + kSessionLineSeparator + "picture " + std::to_string(step_ + 1) + " of " +
        std::to_string(steps()) + kSessionLineSeparator + span.caption();
}

std::string Session::pauseStatus(int secondsLeft) const
{
    const int stage = current().stage;
    // Counts every picture of the current stage, wherever step_ stands in it, so the number does
    // not shrink within a stage.
    const auto count = std::count_if(pictures_.begin(), pictures_.end(),
                                     [stage](const SessionPicture& picture) { return picture.stage == stage; });
    std::string next = "next: " + std::to_string(count);
    next += current().span ? std::string(" at ") + current().span->caption()
                           : std::string(count == 1 ? " picture" : " pictures");
    return plan_.name + kSessionLineSeparator + "pause " + std::to_string(secondsLeft) + " s" + kSessionLineSeparator +
        next;
}

} // namespace glancework
