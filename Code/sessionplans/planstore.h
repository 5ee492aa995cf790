// Where the user's session plans are kept: plans.txt beside the journal, a few lines of text per
// plan, written whole at every change. A plan that does not read as a sound one is set aside and
// the others are kept; the file as it was goes beside them under a dated name, never repaired or
// deleted. A file that is no plans file at all is moved aside whole and a new list started.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "sessionplans/sessionplan.h"

namespace glancework {

// A part of a plans file that is not kept: a plan, or a line that belongs to none.
struct SetAside {
    std::string plan; // the plan's name as written; empty for a line before any plan
    int line = 0;     // where it went wrong: the plan's first line, or the line that does not read
    std::string why;  // a sentence for the user

    bool operator==(const SetAside&) const = default;
};

// What a plans file holds: its sound plans in their order, and what is set aside.
struct PlansFile {
    std::vector<SessionPlan> plans;
    std::vector<SetAside> setAside;
};

// The plans file as it stands, moved nowhere.
struct StoredPlans : PlansFile {
    // Why nothing of it could be read ("it is not a plans file"); empty when it could, or when
    // there is no file.
    std::string unreadable;
};

class PlanStore {
public:
    using Now = std::function<std::time_t()>;

    // No plans file is bigger: a larger one is no list of plans.
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

    explicit PlanStore(std::string path, Now now = [] { return std::time(nullptr); });

    // plans.txt in the user's data folder; empty when the user has no home folder.
    static std::string defaultPath();

    // The user's sound plans, in their order; none before the first is saved. What is set aside
    // is taken out of the file, which is kept as it was beside it; a file that is no plans file
    // is moved aside and none are read. That, and a file that cannot be read, is told by
    // notice(), and then save() refuses to write over what it could not read.
    std::vector<SessionPlan> load();
    // The sound plans as they stand, moving nothing: none when the file is missing or unreadable.
    std::vector<SessionPlan> peek() const;
    // The same, with what is set aside and why nothing could be read.
    StoredPlans inspect() const;

    // Whether the file is still as the last load() or save() left it, asked of the file system
    // without reading it: then what load() gave is still what it holds. False before either, and
    // while the file cannot be read.
    bool unchangedSinceLoad() const;

    // Writes these plans in place of the stored ones; once this returns they are on the disk.
    // Throws GlanceError with a plain reason ("the disk is full") when they cannot be written.
    void save(const std::vector<SessionPlan>& plans);

    // One sentence for the user about the stored plans; empty when there is nothing to say.
    const std::string& notice() const { return notice_; }
    const std::string& path() const { return path_; }

private:
    // The dated name for the file as it was, one that is not taken.
    std::string asideName() const;

    std::string path_;
    Now now_;
    std::string notice_;
    // Why the file must not be written over: it could not be read or moved aside.
    std::string keep_;
    // The file as the last load() or save() left it; none while that is not known.
    std::optional<FileStamp> stamp_;
};

// The text of a plans file holding these plans.
std::string formatPlans(const std::vector<SessionPlan>& plans);

// The plans a plans file's text holds, each checked as the window checks a plan, in time linear in
// the text; none when the text is no such file at all (not text, too long, no header), and then
// `problem`, when given, says why ("it is not a plans file").
std::optional<PlansFile> parsePlans(std::string_view text, std::string* problem = nullptr);

// A sentence of the plans' as a part of another: "A stage has 1 to 500 pictures." as "a stage has
// 1 to 500 pictures".
std::string clause(std::string sentence);

} // namespace glancework
