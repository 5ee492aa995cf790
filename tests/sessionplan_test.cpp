// Session plans without a window: the built-in plans, what makes a plan sound, and the store of
// the user's own: saved, loaded, and a damaged store moved aside.
#include "sessionplans/planstore.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/glanceerror.h"
#include "journal/journalstore.h"
#include "jpegwriter.h"
#include "sessionplans/sessionplan.h"

using namespace glancework;
using glancework::testing::TempFolder;
using glancework::testing::writeFile;

namespace {

Span span(int milliseconds)
{
    return *Span::ofMilliseconds(milliseconds);
}

SessionPlan stages(std::string name, std::vector<SessionStage> planned)
{
    SessionPlan plan;
    plan.name = std::move(name);
    plan.stages = std::move(planned);
    return plan;
}

std::string readText(const std::string& path)
{
    const auto bytes = glancework::testing::readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(SessionPlans, TheBuiltInPlansAreAsAdvertised)
{
    const std::vector<SessionPlan> plans = builtInPlans();
    ASSERT_EQ(plans.size(), 4u);
    EXPECT_EQ(plans[0].name, "Warm-up");
    EXPECT_EQ(describePlan(plans[0]), "3 at 5 seconds, 5 at 1 second, 5 at 1/2 second");
    EXPECT_EQ(plannedPictures(plans[0]), 13);
    EXPECT_EQ(plans[1].name, "Speed ladder");
    EXPECT_EQ(describePlan(plans[1]), "4 at 1 second, 4 at 1/2 second, 4 at 1/4 second, 4 at 1/10 second");
    EXPECT_EQ(plans[2].name, "Where you stand");
    EXPECT_EQ(plans[2].kind, SessionPlan::Kind::WhereYouStand);
    EXPECT_EQ(plannedPictures(plans[2]), 10);
    EXPECT_EQ(plans[3].name, "Review");
    EXPECT_EQ(plans[3].kind, SessionPlan::Kind::Review);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        EXPECT_TRUE(plans[i].builtIn);
        EXPECT_EQ(planProblem(plans[i], std::vector<SessionPlan>(plans.begin(), plans.begin() + i)), "")
            << plans[i].name;
    }
}

struct ProblemCase {
    const char* name;
    SessionPlan plan;
    std::string problem; // empty: sound
};

TEST(SessionPlans, APlanIsSoundOnlyWithANameOfItsOwnAndStagesThatFlash)
{
    const auto with = [](auto change) {
        SessionPlan plan = stages("Evening", {{5, span(1000)}, {5, span(500)}});
        change(plan);
        return plan;
    };
    const ProblemCase cases[] = {
        {"sound", with([](SessionPlan&) {}), ""},
        {"with every option", with([](SessionPlan& p) {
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
    const auto standing = [](int pictures) {
        SessionPlan plan = stages("Standing", {{pictures, Span::atStart()}});
        plan.kind = SessionPlan::Kind::WhereYouStand;
        return plan;
    };
    const std::string pictures = "A stage has 1 to 500 pictures.";
    const std::string recall = "The recall limit is 0 to 600 seconds.";
    const std::string pause = "The pause between stages is 0 to 3600 seconds.";
    std::string umlauts;
    for (int i = 0; i < 30; ++i)
        umlauts += "ü";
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

struct NameCase {
    const char* one;
    const char* other;
    bool same;
};

TEST(SessionPlans, LetterCaseIsFoldedInEveryScript)
{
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
        EXPECT_EQ(samePlanName(c.other, c.one), c.same);
    }

    const std::vector<SessionPlan> plans = allPlans({stages("Übung", {{1, span(5000)}})});
    for (const char* name : {"übung", "ÜBUNG", "Übung"}) {
        ASSERT_NE(findPlan(plans, name), nullptr) << name;
        EXPECT_EQ(findPlan(plans, name)->name, "Übung");
    }
    EXPECT_EQ(planProblem(stages("ÜBUNG", {{1, span(100)}}), plans), "There is a plan called \"Übung\" already.");
    EXPECT_EQ(planProblem(stages("SPEED LADDER", {{1, span(100)}}), plans),
              "There is a plan called \"Speed ladder\" already.");
}

TEST(SessionPlans, ANameIsFoundAsWrittenElseRegardlessOfCase)
{
    std::vector<SessionPlan> plans = allPlans({stages("warm-up slow", {{1, span(5000)}})});
    ASSERT_NE(findPlan(plans, "Speed ladder"), nullptr);
    EXPECT_EQ(findPlan(plans, "speed LADDER")->name, "Speed ladder");
    EXPECT_EQ(findPlan(plans, "Warm-up slow")->name, "warm-up slow");
    EXPECT_EQ(findPlan(plans, "Warm"), nullptr);
}

class PlanStoreTest : public ::testing::Test {
protected:
    PlanStore store() { return PlanStore(path, [] { return std::time_t(1781700000); }); }

    TempFolder folder;
    std::string path = folder.path() + "/data/glancework/plans.txt";
};

TEST_F(PlanStoreTest, SavedPlansLoadAsTheyWereAndNoneBeforeTheFirst)
{
    PlanStore plans = store();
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
    review.kind = SessionPlan::Kind::Review;
    review.readyCue = true;
    const std::vector<SessionPlan> saved{everything, standing, review};
    plans.save(saved);

    EXPECT_EQ(store().load(), saved) << readText(path);
    EXPECT_EQ(store().peek(), saved);
    plans.save({standing});
    EXPECT_EQ(store().load(), std::vector<SessionPlan>{standing});
    EXPECT_FALSE(std::filesystem::exists(path + ".new")) << "nothing is left of the writing";
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "/data/glancework"))
        EXPECT_EQ(entry.path().filename(), "plans.txt");
}

struct DamagedCase {
    const char* name;
    std::string text;
};

TEST_F(PlanStoreTest, ADamagedStoreIsMovedAsideWithANoticeAndAFreshOneStarted)
{
    const std::string header = "glancework-plans 1\n";
    const DamagedCase cases[] = {
        {"not a plans file", "SQLite format 3\x01 garbage"},
        {"empty", ""},
        {"an unknown line", header + "plan A\nstage 3 1000\ncolour blue\n"},
        {"a stage of a span not in the list", header + "plan A\nstage 3 1200\n"},
        {"a stage of Full time", header + "plan A\nstage 3 0\n"},
        {"a plan without a stage", header + "plan A\nplan B\nstage 1 100\n"},
        {"a built-in plan's name", header + "plan Review\nkind review\n"},
        {"two plans of one name", header + "plan A\nstage 1 100\nplan a\nstage 1 100\n"},
        {"a line before any plan", header + "stage 1 100\n"},
        {"a negative count", header + "plan A\nstage -1 100\n"},
    };
    const std::string aside = damagedJournalName(path, 1781700000);
    EXPECT_NE(aside.find("plans.damaged-"), std::string::npos) << aside;
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path() + "/data");
        std::filesystem::create_directories(folder.path() + "/data/glancework");
        writeFile(path, c.text);
        PlanStore plans = store();
        EXPECT_TRUE(plans.load().empty());
        EXPECT_EQ(plans.notice(), "Your session plans were damaged, so they were moved aside as " +
                                      std::filesystem::path(aside).filename().string() + " and a new list was started.");
        EXPECT_EQ(readText(aside), c.text) << "kept as it was";
        EXPECT_FALSE(std::filesystem::exists(path));

        plans.save({stages("Fresh", {{2, span(250)}})});
        EXPECT_EQ(store().load().size(), 1u) << "the fresh store works";
    }

    writeFile(path, std::string("damaged again"));
    PlanStore again = store();
    again.load();
    EXPECT_NE(again.notice().find(std::filesystem::path(aside).filename().string() + "-2"), std::string::npos)
        << "an earlier damaged store is not written over: " << again.notice();
}

TEST_F(PlanStoreTest, AStoreThatCannotBeReadIsNeverWrittenOver)
{
    std::filesystem::create_directories(path); // a folder where the file should be
    PlanStore plans = store();
    EXPECT_TRUE(plans.load().empty());
    EXPECT_NE(plans.notice().find("cannot be read"), std::string::npos) << plans.notice();
    EXPECT_THROW(plans.save({stages("Mine", {{1, span(100)}})}), GlanceError);
    EXPECT_TRUE(std::filesystem::is_directory(path));

    PlanStore homeless("");
    EXPECT_TRUE(homeless.load().empty());
    try {
        homeless.save({});
        ADD_FAILURE() << "saved without a home folder";
    } catch (const GlanceError& error) {
        EXPECT_EQ(error.message(), "there is no home folder to keep them in");
    }
}

} // namespace
