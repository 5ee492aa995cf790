// Where the user's session plans are kept: plans.txt beside the journal, a few lines of text per
// plan, written whole at every change. A damaged file is handled as a damaged journal is: moved
// aside under a dated name, never repaired or deleted, and a new list started.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sessionplans/sessionplan.h"

namespace glancework {

class PlanStore {
public:
    using Now = std::function<std::time_t()>;

    // No plans file is bigger: a larger one is no list of plans.
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

    explicit PlanStore(std::string path, Now now = [] { return std::time(nullptr); });

    // plans.txt in the user's data folder; empty when the user has no home folder.
    static std::string defaultPath();

    // The user's plans, in their order; none before the first is saved. A damaged file is moved
    // aside and none are read; that, and a file that cannot be read, is told by notice(), and
    // then save() refuses to write over what it could not read.
    std::vector<SessionPlan> load();
    // The plans as they stand, moving nothing: none when the file is missing or damaged.
    std::vector<SessionPlan> peek() const;

    // Writes these plans in place of the stored ones; once this returns they are on the disk.
    // Throws GlanceError with a plain reason ("the disk is full") when they cannot be written.
    void save(const std::vector<SessionPlan>& plans);

    // One sentence for the user about the stored plans; empty when there is nothing to say.
    const std::string& notice() const { return notice_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    Now now_;
    std::string notice_;
    // Why the file must not be written over: it could not be read or moved aside.
    std::string keep_;
};

// The text of a plans file holding these plans.
std::string formatPlans(const std::vector<SessionPlan>& plans);

// The plans a plans file's text holds, each checked as the window checks a plan; none when the
// text is no such file, and then `problem`, when given, says where it went wrong.
std::optional<std::vector<SessionPlan>> parsePlans(std::string_view text, std::string* problem = nullptr);

} // namespace glancework
