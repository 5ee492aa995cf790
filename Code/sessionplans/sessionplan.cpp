/*
 * Turns session plans into lists, words and verdicts: it supplies the built-in plans, describes a
 * plan for the user, checks one before it is accepted and finds one by name. Name matching goes
 * through one caseless key, which serves as the map key in PlanNames and is compared directly in
 * findPlan and samePlanName, so the three agree on which names are equal. A check returns the
 * first broken rule as a sentence, or an empty string. The functions keep no state between calls;
 * PlanNames alone stores anything, and filling it once spares folding all the names again for each
 * plan checked.
 */
#include "sessionplans/sessionplan.h"

#include <algorithm>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace glancework {
namespace {

// The form that two names share when they differ at most in letter case: Unicode's canonical
// caseless match, the name decomposed, case folded and decomposed again, so that "Ü" typed as one
// character or as U and its diaeresis is one letter. Bytes that are no UTF-8 stay as they are,
// marked by a byte UTF-8 never has.
std::string caselessName(const std::string& name)
{
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // ASCII folds to itself lower-cased, decomposed as it is: no need to ask ICU.
        std::string folded = name;
        for (char& c : folded)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return folded;
    }
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    // With no buffer this only measures and validates. Well-formed text ends in a buffer overflow
    // error, which is expected here, so the next test looks for invalid characters alone.
    u_strFromUTF8(nullptr, 0, &length, name.data(), static_cast<int32_t>(name.size()), &error);
    if (error == U_INVALID_CHAR_FOUND)
        return "\xFF" + name;
    // The expected overflow has to be cleared first: ICU calls do nothing when handed an error
    // code that already holds a failure.
    error = U_ZERO_ERROR;
    const icu::Normalizer2* decomposed = icu::Normalizer2::getNFDInstance(error);
    // fromUTF8 puts U+FFFD in place of malformed bytes, so without the check above two different
    // broken names could end up with the same key.
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    if (U_SUCCESS(error))
        text = decomposed->normalize(text, error);
    // Full folding may lengthen the text: "Straße" and "STRASSE" both become "strasse".
    text.foldCase(U_FOLD_CASE_DEFAULT);
    // Folding can yield composed characters again, so the second pass is needed for equal names to
    // end in equal bytes.
    if (U_SUCCESS(error))
        text = decomposed->normalize(text, error);
    if (U_FAILURE(error))
        return "\xFF" + name;
    std::string folded;
    return text.toUTF8String(folded);
}

Span spanOf(int milliseconds)
{
    // The result is dereferenced unchecked, so a new built-in stage must use a length that
    // ofMilliseconds accepts.
    return *Span::ofMilliseconds(milliseconds);
}

std::string joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    // The separator depends on the text so far, not on the position: empty parts at the front
    // would get none. The callers here pass parts that have text.
    for (const std::string& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

std::string seconds(int count)
{
    return std::to_string(count) + (count == 1 ? " second" : " seconds");
}

} // namespace

std::vector<SessionPlan> builtInPlans()
{
    SessionPlan warmUp{"Warm-up", SessionPlan::Kind::Stages, {{3, spanOf(5000)}, {5, spanOf(1000)}, {5, spanOf(500)}}};
    SessionPlan ladder{"Speed ladder", SessionPlan::Kind::Stages,
                       {{4, spanOf(1000)}, {4, spanOf(500)}, {4, spanOf(250)}, {4, spanOf(100)}}};
    SessionPlan whereYouStand{"Where you stand", SessionPlan::Kind::WhereYouStand, {{10, Span::atStart()}}};
    // No stages, as planProblem demands of this kind.
    SessionPlan review{"Review", SessionPlan::Kind::Review, {}};
    std::vector<SessionPlan> plans{warmUp, ladder, whereYouStand, review};
    // The flag is set on the copies in the vector, so a plan added to the list above gets it too.
    for (SessionPlan& plan : plans)
        plan.builtIn = true;
    return plans;
}

std::vector<SessionPlan> allPlans(const std::vector<SessionPlan>& userPlans)
{
    std::vector<SessionPlan> plans = builtInPlans();
    plans.insert(plans.end(), userPlans.begin(), userPlans.end());
    return plans;
}

// Warm-up gives 3 + 5 + 5 = 13. A plan that passed planProblem has at most 20 stages of 500
// pictures, 10000 in all, so the sum stays far inside an int. An unchecked Where you stand plan
// without a stage counts as 0 instead of reading a missing front element.
int plannedPictures(const SessionPlan& plan)
{
    switch (plan.kind) {
    case SessionPlan::Kind::Stages: {
        int count = 0;
        for (const SessionStage& stage : plan.stages)
            count += stage.pictures;
        return count;
    }
    case SessionPlan::Kind::WhereYouStand:
        return plan.stages.empty() ? 0 : plan.stages.front().pictures;
    case SessionPlan::Kind::Review:
        break;
    }
    return 0;
}

// The kind decides the main text, and the options that are switched on follow after a semicolon,
// separated by commas. With no option set the semicolon is left out too.
std::string describePlan(const SessionPlan& plan)
{
    std::string text;
    switch (plan.kind) {
    case SessionPlan::Kind::Stages: {
        std::vector<std::string> stages;
        for (const SessionStage& stage : plan.stages)
            stages.push_back(std::to_string(stage.pictures) + " at " + stage.span.caption());
        text = joined(stages, ", ");
        break;
    }
    case SessionPlan::Kind::WhereYouStand:
        text = std::to_string(plannedPictures(plan)) +
            " pictures, starting at the span to try next; after each score the span your scores suggest";
        break;
    case SessionPlan::Kind::Review:
        text = "The pictures due for review, of every library, oldest due first, each at the span it was "
               "last scored at";
        break;
    }
    std::vector<std::string> options;
    if (plan.readyCue)
        options.push_back("a ready cue before each flash");
    if (plan.recallLimitSeconds > 0)
        options.push_back(seconds(plan.recallLimitSeconds) + " to recall before judging");
    // Only the Stages kind has a later stage to rest before; in other kinds a stored pause is not
    // mentioned.
    if (plan.pauseSeconds > 0 && plan.kind == SessionPlan::Kind::Stages)
        options.push_back("a pause of " + seconds(plan.pauseSeconds) + " between stages");
    if (plan.fullScreen)
        options.push_back("full screen");
    return options.empty() ? text : text + "; " + joined(options, ", ");
}

PlanNames::PlanNames(const std::vector<SessionPlan>& plans)
{
    for (const SessionPlan& plan : plans)
        add(plan.name);
}

void PlanNames::add(const std::string& name)
{
    // emplace leaves an existing entry alone, which is what lets the first spelling win.
    byCaselessName_.emplace(caselessName(name), name);
}

// The pointer leads into the map's own entry. Later calls of add do not move it, but it ends with
// this object.
const std::string* PlanNames::find(const std::string& name) const
{
    const auto found = byCaselessName_.find(caselessName(name));
    return found == byCaselessName_.end() ? nullptr : &found->second;
}

// A plan being edited must be left out of `others`, or it would be reported as a duplicate of
// itself.
std::string planProblem(const SessionPlan& plan, const std::vector<SessionPlan>& others)
{
    return planProblem(plan, PlanNames(others));
}

std::string planProblem(const SessionPlan& plan, const PlanNames& taken)
{
    const std::string& name = plan.name;
    if (name.empty())
        return "A plan needs a name.";
    // Bytes are counted, not letters: "Ü" as one character takes two, so thirty of them fill the
    // limit.
    if (name.size() > kMaxPlanNameBytes)
        return "A plan's name is at most " + std::to_string(kMaxPlanNameBytes) + " bytes long.";
    // The cast keeps bytes of 0x80 and above, which are part of UTF-8 letters, from counting as
    // negative and so as control characters where char is signed.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return "A plan's name is one line of text.";
    // front and back need at least one byte, which the first check has ensured.
    if (name.front() == ' ' || name.back() == ' ')
        return "A plan's name neither begins nor ends with a space.";
    if (const std::string* other = taken.find(name))
        return "There is a plan called \"" + *other + "\" already.";
    const auto badCount = [](const SessionStage& stage) {
        return stage.pictures < 1 || stage.pictures > kMaxStagePictures;
    };
    const std::string countRule = "A stage has 1 to " + std::to_string(kMaxStagePictures) + " pictures.";
    switch (plan.kind) {
    case SessionPlan::Kind::Stages:
        if (plan.stages.empty())
            return "A plan needs a stage.";
        if (plan.stages.size() > static_cast<std::size_t>(kMaxStages))
            return "A plan has at most " + std::to_string(kMaxStages) + " stages.";
        for (const SessionStage& stage : plan.stages) {
            if (badCount(stage))
                return countRule;
            if (stage.span.isFullTime())
                return "A stage's span must flash: Full time shows the picture without one.";
        }
        break;
    case SessionPlan::Kind::WhereYouStand:
        if (plan.stages.size() != 1)
            return "Where you stand has one stage.";
        if (badCount(plan.stages.front()))
            return countRule;
        break;
    case SessionPlan::Kind::Review:
        if (!plan.stages.empty())
            return "Review takes the pictures that are due: it has no stages.";
        break;
    }
    if (plan.recallLimitSeconds < 0 || plan.recallLimitSeconds > kMaxRecallLimitSeconds)
        return "The recall limit is 0 to " + std::to_string(kMaxRecallLimitSeconds) + " seconds.";
    if (plan.pauseSeconds < 0 || plan.pauseSeconds > kMaxPauseSeconds)
        return "The pause between stages is 0 to " + std::to_string(kMaxPauseSeconds) + " seconds.";
    return {};
}

// Exact bytes are tried over the whole list before case is ignored. With "warm-up" ahead of
// "Warm-up", a search for "Warm-up" finds the second. The pointer leads into the caller's vector
// and holds only while that is neither changed nor destroyed.
const SessionPlan* findPlan(const std::vector<SessionPlan>& plans, const std::string& name)
{
    for (const SessionPlan& plan : plans) {
        if (plan.name == name)
            return &plan;
    }
    const std::string caseless = caselessName(name);
    for (const SessionPlan& plan : plans) {
        if (caselessName(plan.name) == caseless)
            return &plan;
    }
    return nullptr;
}

bool samePlanName(const std::string& one, const std::string& other)
{
    return one == other || caselessName(one) == caselessName(other);
}

} // namespace glancework
