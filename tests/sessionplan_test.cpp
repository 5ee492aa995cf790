// Session plans without a window: the built-in plans, what makes a plan sound, and the store of
// the user's own: saved, loaded, and a damaged store moved aside.
#include "sessionplans/planstore.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/glanceerror.h"
#include "journal/journalstore.h"
#include "jpegwriter.h"
#include "sessionplans/sessionplan.h"

using namespace glancework;
using glancework::testing::TempFolder;
using glancework::testing::writeFile;

namespace {

// The result is dereferenced without a check, so pass only a length that is in the list of spans,
// such as 100, 250, 500, 1000 or 5000. The store tests below show that 7 and 33 are not in it.
Span span(int milliseconds)
{
    return *Span::ofMilliseconds(milliseconds);
}

// Sets only the name and the stages. The kind, the ready cue, the limits and the built-in mark
// keep the defaults of SessionPlan, so a test that needs them sets them on the result.
SessionPlan stages(std::string name, std::vector<SessionStage> planned)
{
    SessionPlan plan;
    plan.name = std::move(name);
    plan.stages = std::move(planned);
    return plan;
}

// Builds the string from a range of bytes, not from a C string, so that a NUL byte in a damaged
// file is compared too instead of ending the text early.
std::string readText(const std::string& path)
{
    const auto bytes = glancework::testing::readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The order counts as well as the content: the session window's test expects Review as item 3 of
// its list, the place it has here.
TEST(SessionPlans, TheBuiltInPlansAreAsAdvertised)
{
    const std::vector<SessionPlan> plans = builtInPlans();
    // An assert, since the lines below index up to plans[3] and must not run on a shorter list.
    ASSERT_EQ(plans.size(), 4u);
    EXPECT_EQ(plans[0].name, "Warm-up");
    EXPECT_EQ(describePlan(plans[0]), "3 at 5 seconds, 5 at 1 second, 5 at 1/2 second");
    // The sum over the stages: 3 + 5 + 5.
    EXPECT_EQ(plannedPictures(plans[0]), 13);
    EXPECT_EQ(plans[1].name, "Speed ladder");
    EXPECT_EQ(describePlan(plans[1]), "4 at 1 second, 4 at 1/2 second, 4 at 1/4 second, 4 at 1/10 second");
    EXPECT_EQ(plans[2].name, "Where you stand");
    EXPECT_EQ(plans[2].kind, SessionPlan::Kind::WhereYouStand);
    EXPECT_EQ(plannedPictures(plans[2]), 10);
    EXPECT_EQ(plans[3].name, "Review");
    EXPECT_EQ(plans[3].kind, SessionPlan::Kind::Review);
    // Each plan is checked only against those before it, because its own name in the list would
    // count as taken. For the first the list is empty, for Review it holds the other three.
    for (std::size_t i = 0; i < plans.size(); ++i) {
        EXPECT_TRUE(plans[i].builtIn);
        EXPECT_EQ(planProblem(plans[i], std::vector<SessionPlan>(plans.begin(), plans.begin() + i)), "")
            << plans[i].name;
    }
}

// One row of the two tables below. The problem is compared whole, so a change to the wording of a
// message has to be made here as well.
struct ProblemCase {
    const char* name;
    SessionPlan plan;
    std::string problem; // empty: sound
};

TEST(SessionPlans, APlanIsSoundOnlyWithANameOfItsOwnAndStagesThatFlash)
{
    // Every row gets its own copy of a sound plan and alters that, so a message can come only from
    // the alteration and no row affects the next.
    const auto with = [](auto change) {
        SessionPlan plan = stages("Evening", {{5, span(1000)}, {5, span(500)}});
        change(plan);
        return plan;
    };
    // The base plan has two stages. That is why changing the kind alone is enough to break it for
    // Where you stand, which takes one stage, and for Review, which takes none. The name of 61
    // letters is one byte over the limit.
    const ProblemCase cases[] = {
        {"sound", with([](SessionPlan&) {}), ""},
        {"with every option", with([](SessionPlan& p) {
             // 600 and 3600 are the upper ends of their ranges, so the plan with the most options
             // set is still sound.
             p.readyCue = p.fullScreen = true;
             p.recallLimitSeconds = 600;
             p.pauseSeconds = 3600;
         }),
         ""},
        {"no name", with([](SessionPlan& p) { p.name.clear(); }), "A plan needs a name."},
        {"a built-in's name but for case", with([](SessionPlan& p) { p.name = "warm-UP"; }),
         "There is a plan called \"Warm-up\" already."},
        {"two lines", with([](SessionPlan& p) { p.name = "Two\nlines"; }), "A plan's name is one line of text."},
        {"a space at the end", with([](SessionPlan& p) { p.name += " "; }),
         "A plan's name neither begins nor ends with a space."},
        {"too long", with([](SessionPlan& p) { p.name = std::string(61, 'x'); }),
         "A plan's name is at most 60 bytes long."},
        {"no stage", with([](SessionPlan& p) { p.stages.clear(); }), "A plan needs a stage."},
        {"an empty stage", with([](SessionPlan& p) { p.stages[1].pictures = 0; }), "A stage has 1 to 500 pictures."},
        {"Full time", with([](SessionPlan& p) { p.stages[0].span = Span::fullTime(); }),
         "A stage's span must flash: Full time shows the picture without one."},
        {"a recall limit too long", with([](SessionPlan& p) { p.recallLimitSeconds = 601; }),
         "The recall limit is 0 to 600 seconds."},
        {"where you stand with two stages", with([](SessionPlan& p) { p.kind = SessionPlan::Kind::WhereYouStand; }),
         "Where you stand has one stage."},
        {"review with stages", with([](SessionPlan& p) { p.kind = SessionPlan::Kind::Review; }),
         "Review takes the pictures that are due: it has no stages."},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planProblem(c.plan, builtInPlans()), c.problem);
    }
}

TEST(SessionPlans, EveryLimitTakesItsEndsAndRefusesOneBeyond)
{
    const auto with = [](auto change) {
        SessionPlan plan = stages("Evening", {{5, span(1000)}});
        change(plan);
        return plan;
    };
    // Where you stand has one stage with the span atStart() instead of a fixed length. Its number
    // of pictures is held to the same 1 to 500 as that of an ordinary stage, with the same
    // message.
    const auto standing = [](int pictures) {
        SessionPlan plan = stages("Standing", {{pictures, Span::atStart()}});
        plan.kind = SessionPlan::Kind::WhereYouStand;
        return plan;
    };
    const std::string pictures = "A stage has 1 to 500 pictures.";
    const std::string recall = "The recall limit is 0 to 600 seconds.";
    const std::string pause = "The pause between stages is 0 to 3600 seconds.";
    // In UTF-8 an ü takes two bytes, so 30 of them fill the 60 bytes exactly. The limit counts
    // bytes, not letters: one x more makes 61 bytes in only 31 letters and is refused.
    std::string umlauts;
    for (int i = 0; i < 30; ++i)
        umlauts += "ü";
    // The ends of a range pass and one step beyond is refused: recall limits of 0 and 600 against
    // -1 and 601, pauses of 0 and 3600 against -1 and 3601, 20 stages against 21. Spans have only
    // their two passing ends here, as they come from a list.
    const ProblemCase cases[] = {
        {"1 picture", with([](SessionPlan& p) { p.stages[0].pictures = 1; }), ""},
        {"500 pictures", with([](SessionPlan& p) { p.stages[0].pictures = 500; }), ""},
        {"0 pictures", with([](SessionPlan& p) { p.stages[0].pictures = 0; }), pictures},
        {"501 pictures", with([](SessionPlan& p) { p.stages[0].pictures = 501; }), pictures},
        {"where you stand, 1 picture", standing(1), ""},
        {"where you stand, 500 pictures", standing(500), ""},
        {"where you stand, 0 pictures", standing(0), pictures},
        {"where you stand, 501 pictures", standing(501), pictures},
        {"20 stages", with([](SessionPlan& p) { p.stages.assign(20, {1, span(100)}); }), ""},
        {"21 stages", with([](SessionPlan& p) { p.stages.assign(21, {1, span(100)}); }),
         "A plan has at most 20 stages."},
        {"the longest span", with([](SessionPlan& p) { p.stages[0].span = Span::longestFlash(); }), ""},
        {"the shortest span", with([](SessionPlan& p) { p.stages[0].span = Span::shortestFlash(); }), ""},
        {"a name of one byte", with([](SessionPlan& p) { p.name = "x"; }), ""},
        {"a name of 60 bytes", with([](SessionPlan& p) { p.name = std::string(60, 'x'); }), ""},
        {"a name of 60 bytes in 30 letters", with([&](SessionPlan& p) { p.name = umlauts; }), ""},
        {"a name of 61 bytes in 31 letters", with([&](SessionPlan& p) { p.name = umlauts + "x"; }),
         "A plan's name is at most 60 bytes long."},
        {"a recall limit of 0", with([](SessionPlan& p) { p.recallLimitSeconds = 0; }), ""},
        {"a recall limit of 600", with([](SessionPlan& p) { p.recallLimitSeconds = 600; }), ""},
        {"a recall limit of -1", with([](SessionPlan& p) { p.recallLimitSeconds = -1; }), recall},
        {"a recall limit of 601", with([](SessionPlan& p) { p.recallLimitSeconds = 601; }), recall},
        {"a pause of 0", with([](SessionPlan& p) { p.pauseSeconds = 0; }), ""},
        {"a pause of 3600", with([](SessionPlan& p) { p.pauseSeconds = 3600; }), ""},
        {"a pause of -1", with([](SessionPlan& p) { p.pauseSeconds = -1; }), pause},
        {"a pause of 3601", with([](SessionPlan& p) { p.pauseSeconds = 3601; }), pause},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planProblem(c.plan, builtInPlans()), c.problem);
    }
}

// Two spellings and whether they count as one plan name.
struct NameCase {
    const char* one;
    const char* other;
    bool same;
};

// Lower-casing both names would not be enough: ß has to match SS, and the final ς has to match Σ.
// An Ü written as U with a combining mark is the same letter too, while a plain U makes another
// name.
TEST(SessionPlans, LetterCaseIsFoldedInEveryScript)
{
    // The literal with the combining mark is split after \x88 because the b that follows is a hex
    // digit and would be read as part of the escape. In the last two rows \xC3 opens a two-byte
    // sequence that nothing completes, so those names are compared byte for byte.
    const NameCase cases[] = {
        {"Warm-up", "warm-UP", true},
        {"Übung", "übung", true},
        {"Übung", "ÜBUNG", true},
        {"Übung", "U\xCC\x88" "bung", true}, // the diaeresis as a mark of its own
        {"Straße", "STRASSE", true},
        {"ΣΟΦΊΑ", "σοφία", true},
        {"ΟΔΌΣ", "οδός", true}, // a final sigma
        {"Übung", "Ubung", false},
        {"Warm-up", "Warm up", false},
        {"\xC3", "\xC3", true},    // no UTF-8: the same bytes
        {"\xC3x", "\xC3X", false}, // no UTF-8: nothing folded
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.one) + " and " + c.other);
        EXPECT_EQ(samePlanName(c.one, c.other), c.same);
        // Asked the other way round as well: whether two names are the same must not depend on
        // which comes first.
        EXPECT_EQ(samePlanName(c.other, c.one), c.same);
    }

    // allPlans joins the user's plans with the built-in ones, which is why both Übung and Speed
    // ladder are taken in the checks below.
    const std::vector<SessionPlan> plans = allPlans({stages("Übung", {{1, span(5000)}})});
    for (const char* name : {"übung", "ÜBUNG", "Übung"}) {
        // Stops the test before the next line would read through a null pointer.
        ASSERT_NE(findPlan(plans, name), nullptr) << name;
        EXPECT_EQ(findPlan(plans, name)->name, "Übung");
    }
    // The message quotes the name as the existing plan spells it, not as the new one does: ÜBUNG
    // is refused on account of "Übung".
    EXPECT_EQ(planProblem(stages("ÜBUNG", {{1, span(100)}}), plans), "There is a plan called \"Übung\" already.");
    EXPECT_EQ(planProblem(stages("SPEED LADDER", {{1, span(100)}}), plans),
              "There is a plan called \"Speed ladder\" already.");
}

// Whatever the case of the name asked for, the plan found comes back with its own spelling.
TEST(SessionPlans, ANameIsFoundAsWrittenElseRegardlessOfCase)
{
    std::vector<SessionPlan> plans = allPlans({stages("warm-up slow", {{1, span(5000)}})});
    ASSERT_NE(findPlan(plans, "Speed ladder"), nullptr);
    EXPECT_EQ(findPlan(plans, "speed LADDER")->name, "Speed ladder");
    EXPECT_EQ(findPlan(plans, "Warm-up slow")->name, "warm-up slow");
    // The beginning of a name is not enough: both Warm-up and warm-up slow start with it, and
    // neither is found.
    EXPECT_EQ(findPlan(plans, "Warm"), nullptr);
}

// Each test gets a temporary folder of its own. The folders data/glancework inside it are not made
// here: save() makes them when it needs them, but a test that writes the file by itself has to
// create them first.
class PlanStoreTest : public ::testing::Test {
protected:
    // The clock stands still, so a test can work out the name of a file moved aside by calling
    // damagedJournalName with the same time. Every call gives a new store on the same path, which
    // knows only what is on disk.
    PlanStore store() { return PlanStore(path, [] { return std::time_t(1781700000); }); }

    // Must stay above path: members are initialised in the order they are declared, and path is
    // built from the folder.
    TempFolder folder;
    std::string path = folder.path() + "/data/glancework/plans.txt";
};

TEST_F(PlanStoreTest, SavedPlansLoadAsTheyWereAndNoneBeforeTheFirst)
{
    PlanStore plans = store();
    // A missing file is not a damaged one: the list is empty and there is nothing to tell.
    EXPECT_TRUE(plans.load().empty());
    EXPECT_EQ(plans.notice(), "");

    SessionPlan everything = stages("Mañana · ladder", {{5, span(1000)}, {5, span(500)}, {3, span(100)}});
    everything.readyCue = true;
    everything.recallLimitSeconds = 10;
    everything.pauseSeconds = 30;
    everything.fullScreen = true;
    SessionPlan standing = stages("Standing", {{15, Span::atStart()}});
    standing.kind = SessionPlan::Kind::WhereYouStand;
    SessionPlan review = stages("Quick review", {});
    // A plan of this kind has no stages, so the file has to carry a plan without a single stage
    // line and give it back as it was.
    review.kind = SessionPlan::Kind::Review;
    review.readyCue = true;
    const std::vector<SessionPlan> saved{everything, standing, review};
    plans.save(saved);

    // Read by a second store, so that what is compared has been through the file. Equality covers
    // every option, the order of the plans and the letters outside ASCII in the first name. peek()
    // has to give the same list.
    EXPECT_EQ(store().load(), saved) << readText(path);
    EXPECT_EQ(store().peek(), saved);
    // Saving replaces the whole list and adds nothing to the old one: of the three plans only
    // Standing is left.
    plans.save({standing});
    EXPECT_EQ(store().load(), std::vector<SessionPlan>{standing});
    EXPECT_FALSE(std::filesystem::exists(path + ".new")) << "nothing is left of the writing";
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "/data/glancework"))
        EXPECT_EQ(entry.path().filename(), "plans.txt");
}

struct DamagedCase {
    const char* name;
    // A std::string, because one of the texts has a NUL byte in it, which would end a C string.
    std::string text;
};

// These faults condemn the file as a whole, so nothing in it is kept, not even a sound plan that
// comes before the fault.
TEST_F(PlanStoreTest, ADamagedStoreIsMovedAsideWithANoticeAndAFreshOneStarted)
{
    const std::string header = "glancework-plans 1\n";
    std::string tooLong = header + "plan A\nstage 1 100\n";
    // Fills the text up to one byte over the limit. What is already in it is subtracted, so the
    // length stays right if the first lines change.
    tooLong += std::string(PlanStore::kMaxBytes + 1 - tooLong.size(), '#');
    // In the row "not text" the length 3 is given because the literal begins with a NUL and would
    // otherwise come out empty.
    const DamagedCase cases[] = {
        {"not a plans file", "SQLite format 3\x01 garbage"},
        {"empty", ""},
        {"not text", header + "plan A\nstage 1 100\n" + std::string("\0\x01\x02", 3)},
        {"over the size limit", tooLong},
    };
    // The name comes from the function the journal uses, so both kinds of file are moved aside
    // under one scheme: plans.txt becomes a name with "plans.damaged-" in it.
    const std::string aside = damagedJournalName(path, 1781700000);
    EXPECT_NE(aside.find("plans.damaged-"), std::string::npos) << aside;
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away what the row before left. With its damaged file still there the next one
        // would get a name ending in -2, and the notice would not match.
        std::filesystem::remove_all(folder.path() + "/data");
        std::filesystem::create_directories(folder.path() + "/data/glancework");
        writeFile(path, c.text);
        PlanStore plans = store();
        EXPECT_TRUE(plans.load().empty());
        EXPECT_EQ(plans.notice(), "Your session plans were damaged, so they were moved aside as " +
                                      std::filesystem::path(aside).filename().string() + " and a new list was started.");
        EXPECT_EQ(readText(aside), c.text) << "kept as it was";
        // The file is moved and not copied, and load() puts no empty one in its place: the new
        // file comes with the next save.
        EXPECT_FALSE(std::filesystem::exists(path));

        // Saved by the same store that has just moved the file aside, so having met damage must
        // not keep it from writing.
        plans.save({stages("Fresh", {{2, span(250)}})});
        EXPECT_EQ(store().load().size(), 1u) << "the fresh store works";
    }

    // The damaged file of the last row still lies there and the clock has not moved, so the name
    // wanted is taken and -2 is added to it.
    writeFile(path, std::string("damaged again"));
    PlanStore again = store();
    again.load();
    EXPECT_NE(again.notice().find(std::filesystem::path(aside).filename().string() + "-2"), std::string::npos)
        << "an earlier damaged store is not written over: " << again.notice();
}

struct DoubtfulCase {
    const char* name;
    std::string plan; // from line 4, after a sound plan on lines 2 and 3
    std::string setAside; // what the notice says of it
};

TEST_F(PlanStoreTest, ADoubtfulPlanIsSetAsideAndTheRestKept)
{
    const std::string sound = "glancework-plans 1\nplan Good\nstage 3 500\n";
    // One stage over the limit of 20.
    std::string stages21 = "plan Bad\n";
    for (int i = 0; i < 21; ++i)
        stages21 += "stage 1 100\n";
    // Far too long to be told in full: the notice gives the first 40 characters and an ellipsis.
    const std::string longName(5000, 'x');
    const DoubtfulCase cases[] = {
        {"0 pictures", "plan Bad\nstage 0 500\n", "\"Bad\" was set aside (line 4: a stage has 1 to 500 pictures)"},
        {"501 pictures", "plan Bad\nstage 501 500\n", "\"Bad\" was set aside (line 4: a stage has 1 to 500 pictures)"},
        {"-1 pictures", "plan Bad\nstage -1 500\n", "\"Bad\" was set aside (line 4: a stage has 1 to 500 pictures)"},
        {"a span of 0", "plan Bad\nstage 3 0\n",
         "\"Bad\" was set aside (line 4: a stage's span must flash: Full time shows the picture without one)"},
        {"a span of 33 ms", "plan Bad\nstage 3 33\n",
         "\"Bad\" was set aside (line 5: there is no span of 33 ms in the list)"},
        {"a span of -500 ms", "plan Bad\nstage 3 -500\n",
         "\"Bad\" was set aside (line 5: there is no span of -500 ms in the list)"},
        {"a stage without its span", "plan Bad\nstage 3\n",
         "\"Bad\" was set aside (line 5: a stage is a number of pictures and a span in milliseconds)"},
        {"a name of 5000 characters", "plan " + longName + "\nstage 3 500\n",
         "\"" + std::string(40, 'x') + "…\" was set aside (line 4: a plan's name is at most 60 bytes long)"},
        {"no stages", "plan Bad\nready-cue\n", "\"Bad\" was set aside (line 4: a plan needs a stage)"},
        {"21 stages", stages21, "\"Bad\" was set aside (line 4: a plan has at most 20 stages)"},
        {"a name but for case", "plan GOOD\nstage 1 100\n",
         "\"GOOD\" was set aside (line 4: there is a plan called \"Good\" already)"},
        {"a built-in plan's name", "plan speed ladder\nstage 1 100\n",
         "\"speed ladder\" was set aside (line 4: there is a plan called \"Speed ladder\" already)"},
        {"a negative recall limit", "plan Bad\nstage 1 100\nrecall-limit -5\n",
         "\"Bad\" was set aside (line 4: the recall limit is 0 to 600 seconds)"},
        {"a huge pause", "plan Bad\nstage 1 100\npause 99999999999999\n",
         "\"Bad\" was set aside (line 4: the pause between stages is 0 to 3600 seconds)"},
        {"an unknown line", "plan Bad\nstage 3 1000\ncolour blue\n",
         "\"Bad\" was set aside (line 6: cannot read \"colour blue\")"},
    };
    const std::string aside = damagedJournalName(path, 1781700000);
    const std::vector<SessionPlan> kept{stages("Good", {{3, span(500)}})};
    for (const DoubtfulCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path() + "/data");
        std::filesystem::create_directories(folder.path() + "/data/glancework");
        // A sound plan after the doubtful one is kept too.
        const std::string text = sound + c.plan + "plan Later\nstage 2 250\n";
        writeFile(path, text);
        PlanStore plans = store();
        const std::vector<SessionPlan> loaded = plans.load();
        // The order is that of the file, with the doubtful plan left out from between the two.
        EXPECT_EQ(loaded, (std::vector<SessionPlan>{kept[0], stages("Later", {{2, span(250)}})}));
        EXPECT_EQ(plans.notice(), "Your session plan " + c.setAside +
                                      "; the rest were kept, and the file as it was is kept as " +
                                      std::filesystem::path(aside).filename().string() + ".");
        EXPECT_EQ(readText(aside), text) << "kept as it was";
        // load() itself writes the file again, with the sound plans alone. The text as it was
        // survives only in the copy set aside.
        EXPECT_EQ(readText(path), formatPlans(loaded)) << "only the sound plans stay";

        // With the doubtful plan gone from the file, a second load finds nothing to set aside and
        // has nothing to tell.
        PlanStore again = store();
        EXPECT_EQ(again.load(), loaded);
        EXPECT_EQ(again.notice(), "") << "told once";
    }
}

TEST_F(PlanStoreTest, WhatIsSetAsideIsToldPlanByPlanAndLineByLine)
{
    const std::string text = "glancework-plans 1\n"
                             "stage 1 100\n"
                             "plan A\nstage 0 100\n"
                             "plan Kept\nstage 1 100\n"
                             "plan B\nfull-screen x\n"
                             "plan C\n"
                             "plan D\nstage 1 7\n";
    std::string problem;
    // Doubtful plans do not make the parse fail: they come back in setAside beside the sound ones.
    // No result at all is for a file that is refused whole, with the reason in problem.
    const std::optional<PlansFile> file = parsePlans(text, &problem);
    ASSERT_TRUE(file) << problem;
    EXPECT_EQ(file->plans, std::vector<SessionPlan>{stages("Kept", {{1, span(100)}})});
    // The stray stage belongs to no plan and so has no name to be told by. A and C are unsound and
    // are told by the line of their name, B and D by the line that could not be read.
    EXPECT_EQ(file->setAside, (std::vector<SetAside>{
                                  {"", 2, "\"stage\" comes before any plan."},
                                  {"A", 3, "A stage has 1 to 500 pictures."},
                                  {"B", 8, "Cannot read \"full-screen x\"."},
                                  {"C", 9, "A plan needs a stage."},
                                  {"D", 11, "There is no span of 7 ms in the list."},
                              }));

    std::filesystem::create_directories(folder.path() + "/data/glancework");
    writeFile(path, text);
    PlanStore plans = store();
    EXPECT_EQ(plans.load(), file->plans);
    const std::string aside = std::filesystem::path(damagedJournalName(path, 1781700000)).filename().string();
    // Only the first three of the five are spelled out and the rest are counted, 5 - 3 = 2. Inside
    // the sentence each reason loses its capital and its full stop.
    EXPECT_EQ(plans.notice(), "Parts of your session plans were set aside: line 2 (\"stage\" comes before any "
                              "plan), \"A\" (line 3: a stage has 1 to 500 pictures), \"B\" (line 8: cannot read "
                              "\"full-screen x\") and 2 more; the rest were kept, and the file as it was is kept as " +
                                  aside + ".");

    // With nothing sound left, the file itself goes aside.
    writeFile(path, std::string("glancework-plans 1\nplan A\nstage 0 100\nplan B\nstage 1 100\ncolour blue\n"));
    // Both plans are told by name, as two are below the number at which the notice starts to
    // count. The file set aside earlier in this test holds the plain name, so this one ends in -2.
    PlanStore none = store();
    EXPECT_TRUE(none.load().empty());
    EXPECT_EQ(none.notice(), "Parts of your session plans were set aside: \"A\" (line 2: a stage has 1 to 500 "
                             "pictures) and \"B\" (line 6: cannot read \"colour blue\"); the file as it was is kept "
                             "as " + aside + "-2 and a new list was started.");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PlanStoreTest, TheLargestFileTheStoreTakesIsReadWhole)
{
    // Short plans up to the size limit: tens of thousands, each checked against all before it.
    std::string text = "glancework-plans 1\n";
    int count = 0;
    // Stops before the plan that would go over the limit, so the text fits and count is the number
    // of plans in it, the last being P followed by count - 1.
    for (;; ++count) {
        const std::string plan = "plan P" + std::to_string(count) + "\nstage 1 100\n";
        if (text.size() + plan.size() > PlanStore::kMaxBytes)
            break;
        text += plan;
    }
    std::filesystem::create_directories(folder.path() + "/data/glancework");
    writeFile(path, text);
    PlanStore plans = store();
    const std::vector<SessionPlan> loaded = plans.load();
    // An assert, because back() on an empty list is undefined.
    ASSERT_EQ(loaded.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(loaded.back().name, "P" + std::to_string(count - 1));
    EXPECT_EQ(plans.notice(), "");

    // With the limit at the 1 MiB the message names, the loop ends with 44152 plans and 19 bytes
    // to spare. This plan has 20 bytes, so the file is one byte too large. Its name is that of P0
    // but for case, yet the size is what is told, and the file is refused whole.
    writeFile(path, text + "plan p0\nstage 1 100\n");
    std::string problem;
    EXPECT_FALSE(parsePlans(readText(path), &problem));
    EXPECT_EQ(problem, "it is larger than 1 MiB, more than a plans file holds");
}

// The store compares the file with its state at its own last load or save, so the order of the
// steps matters: each change is followed by a load() that takes the new state as the one to
// compare with.
TEST_F(PlanStoreTest, TellsWhetherTheFileChangedSinceItWasRead)
{
    PlanStore plans = store();
    EXPECT_FALSE(plans.unchangedSinceLoad()) << "nothing read yet";
    // Having found no file is a state like any other, and it holds for as long as none appears.
    plans.load();
    EXPECT_TRUE(plans.unchangedSinceLoad()) << "still no file";

    const std::vector<SessionPlan> mine{stages("Mine", {{1, span(100)}})};
    plans.save(mine);
    EXPECT_TRUE(plans.unchangedSinceLoad()) << "its own writing";

    // A second store on the same file stands for another window or process, whose reading must go
    // stale when the first one saves.
    PlanStore other = store();
    EXPECT_EQ(other.load(), mine);
    EXPECT_TRUE(other.unchangedSinceLoad());
    plans.save({stages("Ours", {{1, span(100)}})}); // the same size, put in place by a rename
    EXPECT_FALSE(other.unchangedSinceLoad());
    other.load();
    EXPECT_TRUE(other.unchangedSinceLoad());

    const auto modified = std::filesystem::last_write_time(path);
    // Set back and not forward: a different time counts as a change, not only a later one. Nothing
    // else about the file is altered here.
    std::filesystem::last_write_time(path, modified - std::chrono::seconds(10));
    EXPECT_FALSE(other.unchangedSinceLoad()) << "written again in place";
    other.load();
    std::filesystem::remove(path);
    EXPECT_FALSE(other.unchangedSinceLoad()) << "gone";

    // The load moves this file aside, so none is left at the path. The state remembered has to be
    // the one after the move, or the store would take its own doing for a change from outside.
    writeFile(path, std::string("no plans"));
    other.load();
    EXPECT_NE(other.notice(), "");
    EXPECT_TRUE(other.unchangedSinceLoad()) << "as the moving aside left it";

    // The path is free, since the damaged file was moved away. A FIFO is there but is no file to
    // read, and a load that read nothing leaves no state to compare with, so the answer is false
    // though nothing has changed since.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    other.load();
    EXPECT_FALSE(other.unchangedSinceLoad()) << "not read";
}

// Makes a file or folder immutable for as long as it lives; false when the file system or the
// process's rights do not allow it.
class Immutable {
public:
    // The flag is set at once, and whether that worked is kept in made_: check the object before
    // relying on it.
    explicit Immutable(std::string path) : path_(std::move(path)) { made_ = set(true); }
    ~Immutable()
    {
        // Cleared only if it was set here. An immutable file cannot be deleted even by root, so
        // with the flag left on the temporary folder could not be removed.
        if (made_)
            set(false);
    }
    // With two copies the first to go would clear the flag while the other still counted on it.
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    explicit operator bool() const { return made_; }

private:
    // Changes one bit among the flags read from the file, so its other flags stay as they are.
    bool set(bool on)
    {
        // Opening for reading is enough for both calls. It also still works when the flag has to
        // be cleared, while an immutable file can no longer be opened for writing.
        const int descriptor = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool done = descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        // Runs only if the flags were read: otherwise flags holds nothing from the file, and
        // writing it would wipe those it has.
        done = done && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        if (descriptor >= 0)
            ::close(descriptor);
        return done;
    }

    std::string path_;
    bool made_ = false;
};

// Runs `body` in a child process with a mount namespace of its own, so that what it mounts goes
// when it ends; what it returns, or none when it could not have that namespace or refused.
std::optional<std::string> inMountNamespaceOfItsOwn(const std::function<std::optional<std::string>()>& body)
{
    // The child is a separate process and shares no memory with the parent, so its answer has to
    // come back through a pipe.
    int pipe[2];
    if (::pipe(pipe) != 0)
        return std::nullopt;
    // Only the child leaves the namespace of the test. If the fork fails, child is -1 and the
    // parent's path below runs on: its read ends at once, and the check at the end returns none.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // A new namespace may still share mount events with the old one, so everything from the
        // root down is made private first. Without that the mounts of the body could show up in
        // the system outside. _exit leaves without flushing buffers or running handlers copied
        // from the parent.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(1);
        const std::optional<std::string> said = body();
        if (!said)
            ::_exit(1);
        // A partial write counts as a failure, so the parent never takes half an answer for a
        // whole one.
        const bool written = ::write(pipe[1], said->data(), said->size()) == static_cast<ssize_t>(said->size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[4096];
    // Ends when every writing end is closed, which is why the parent has closed its own above.
    // Reading comes before waiting: a child with more to say than the pipe holds would block, and
    // waitpid would never return.
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        // A signal that interrupts the read is no error and loses no data, so the read is tried
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    // The answer counts only if the child ended by itself with status 0. Whatever came from one
    // that failed or was killed is dropped. Waiting also keeps it from staying behind as a zombie.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
}

// Mounts path on itself, read-only when asked.
bool mountOnItself(const std::string& path, bool readOnly)
{
    // Read-only takes two calls: Linux ignores MS_RDONLY while a bind mount is being made and
    // heeds it only when that mount is remounted.
    return ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        (!readOnly || ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0);
}

TEST_F(PlanStoreTest, AFileThatCannotBeChangedIsToldForWhatStopsIt)
{
    const std::string data = folder.path() + "/data/glancework";
    const std::vector<SessionPlan> mine{stages("Mine", {{1, span(100)}})};
    // Turns the outcome of a save into text, so a save that should have been refused fails the
    // comparison with "saved". The type is optional to match the mount cases below, where none
    // means that the mount itself failed.
    const auto refusal = [&]() -> std::optional<std::string> {
        try {
            store().save(mine);
            return "saved";
        } catch (const GlanceError& error) {
            return error.message();
        }
    };
    // There has to be a file before it can be made immutable or mounted on.
    store().save(mine);
    {
        // The braces matter: the flag is lifted at the end of the block, and only then can the
        // next one write the file.
        Immutable file(path);
        if (!file)
            GTEST_SKIP() << "this file system or process cannot make a file immutable";
        EXPECT_EQ(refusal(), "the file " + path + " cannot be changed");
    }
    {
        // A doubtful plan in it is set aside as ever, but cannot be taken out.
        writeFile(path, std::string("glancework-plans 1\nplan Mine\nstage 1 100\nplan Bad\nstage 0 100\n"));
        Immutable file(path);
        // An assert and not a skip, as the block above has shown that the flag can be set here.
        ASSERT_TRUE(file);
        PlanStore plans = store();
        EXPECT_EQ(plans.load(), mine);
        const std::string aside = std::filesystem::path(damagedJournalName(path, 1781700000)).filename().string();
        // The copy can still be made, because the folder may be changed and only the file may not.
        // Since the doubtful plan stays in plans.txt, the notice has to say so as well.
        EXPECT_EQ(plans.notice(), "Your session plan \"Bad\" was set aside (line 4: a stage has 1 to 500 pictures); "
                                  "the rest were kept, and the file as it was is kept as " + aside +
                                      ". plans.txt cannot be written again (the file " + path +
                                      " cannot be changed), so what was set aside is still in it.");
    }
    {
        // Saving writes a new file and renames it into place, so a folder that cannot change stops
        // it even when the old file could be written.
        Immutable folderItself(data);
        ASSERT_TRUE(folderItself);
        EXPECT_EQ(refusal(), "the folder " + data + " cannot be changed");
    }
    // These run in the child process, each in a namespace of its own, so no case sees the mount of
    // another and nothing has to be unmounted.
    const std::pair<const char*, std::function<std::optional<std::string>()>> mounts[] = {
        {"a read-only mount on the file",
         [&] { return mountOnItself(path, true) ? refusal() : std::nullopt; }},
        {"a mount on the file", [&] { return mountOnItself(path, false) ? refusal() : std::nullopt; }},
        {"a read-only mount on the folder",
         [&] { return mountOnItself(data, true) ? refusal() : std::nullopt; }},
    };
    // In the order of the mounts above, matched by index. The second mount is writable, but a
    // rename cannot replace a file that is a mount point, so it needs a message of its own.
    const std::string expected[] = {
        "the file " + path + " is on a read-only file system",
        "the file " + path + " is mounted from elsewhere and cannot be replaced",
        "the disk that holds " + data + " is read-only",
    };
    for (std::size_t i = 0; i < std::size(mounts); ++i) {
        SCOPED_TRACE(mounts[i].first);
        const std::optional<std::string> said = inMountNamespaceOfItsOwn(mounts[i].second);
        if (!said)
            GTEST_SKIP() << "this process may not mount";
        EXPECT_EQ(*said, expected[i]);
    }
    // The file still has the plan Bad from the second block, as no save has gone through since. It
    // is set aside again, and Mine comes back alone.
    EXPECT_EQ(store().load(), mine) << "the plans outlive the refusals";
}

TEST_F(PlanStoreTest, AStoreThatCannotBeReadIsNeverWrittenOver)
{
    std::filesystem::create_directories(path); // a folder where the file should be
    PlanStore plans = store();
    EXPECT_TRUE(plans.load().empty());
    EXPECT_NE(plans.notice().find("cannot be read"), std::string::npos) << plans.notice();
    // The store remembers that its load failed and refuses to write, since it cannot know what it
    // would replace.
    EXPECT_THROW(plans.save({stages("Mine", {{1, span(100)}})}), GlanceError);
    EXPECT_TRUE(std::filesystem::is_directory(path));

    // What no one can read, root included, but a rename could replace: only the store's own
    // refusal keeps it.
    const std::pair<const char*, std::function<void()>> unreadable[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to itself", [&] { std::filesystem::create_symlink("plans.txt", path); }},
    };
    // Opening a FIFO for reading would normally wait for a writer, so this also shows that load()
    // comes back. The link names itself, and following it can only fail.
    for (const auto& [name, make] : unreadable) {
        SCOPED_TRACE(name);
        // Takes away the folder of the first part, then the FIFO of the first row. A link would be
        // removed itself and not followed.
        std::filesystem::remove_all(path);
        make();
        PlanStore kept = store();
        EXPECT_TRUE(kept.load().empty());
        EXPECT_NE(kept.notice().find("cannot be read"), std::string::npos) << kept.notice();
        EXPECT_THROW(kept.save({stages("Mine", {{1, span(100)}})}), GlanceError);
        // symlink_status looks at the link and not at its target, which a link to itself does not
        // have.
        EXPECT_NE(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::regular)
            << "written over";
    }

    // A store with no path to write to loads as empty, but a save has to throw and say why, since
    // plans that seemed saved would be lost.
    PlanStore homeless("");
    EXPECT_TRUE(homeless.load().empty());
    try {
        homeless.save({});
        // Reached only if save() returned without throwing.
        ADD_FAILURE() << "saved without a home folder";
    } catch (const GlanceError& error) {
        EXPECT_EQ(error.message(), "there is no home folder to keep them in");
    }
}

} // namespace
