// What is recalled in the recall pad, driven through the practice with the recording window:
// when the pad is offered and what it is for, and how the description and the sketch reach the
// picture's record, before and after the score, and when the sketches cannot be written.
#include "practice/practice.h"

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/paths.h"
#include "journal/journalstore.h"
#include "jpegwriter.h"
#include "practice/sketchfiles.h"
#include "practicerig.h"
#include "recordingelements.h"

using namespace glancework;
using namespace glancework::testing;
using namespace std::chrono_literals;

namespace {

class Recalling : public PracticeRig {
public:
    Recalling()
    {
        open(loadJpegFile, 1u);
        practice->NewPicButtonClick();
        chooseSpan(9);
    }

    static Sketch aStroke()
    {
        Sketch sketch;
        sketch.begin(SketchTool::Pen, Sketch::kPenWidths[1], {100, 100, 0.5F});
        sketch.extend({400, 300, 0.5F});
        sketch.end();
        return sketch;
    }

};

TEST_F(Recalling, DescribeIsOfferedWhileTheCardIsUpAndOpensThePadForTyping)
{
    EXPECT_FALSE(elements.describeOffered);
    practice->keyPressed(TrainingKey::Describe);
    EXPECT_FALSE(elements.recallOpen) << "nothing flashed yet";

    practice->FlashPicButtonClick();
    EXPECT_FALSE(elements.describeOffered) << "not while the picture is shown";
    elements.now += 100ms;
    elements.armedFor = -1;
    practice->Timer1Timer();
    EXPECT_TRUE(elements.describeOffered);
    EXPECT_EQ(elements.recallStage, RecallStage::Recalling);
    practice->keyPressed(TrainingKey::Describe);
    EXPECT_TRUE(elements.recallOpen);
    EXPECT_TRUE(elements.recallFocused);

    practice->TimespanChange(Span::atIndex(9)); // the cover comes back over the card
    EXPECT_FALSE(elements.describeOffered);
    flashToCard();
    practice->JudgeResultsButtonClick();
    EXPECT_FALSE(elements.describeOffered);
    EXPECT_EQ(elements.recallStage, RecallStage::Comparing);
    EXPECT_EQ(elements.comparedWith, practice->training().view().layer(Element::MainImage).picture);
}

TEST_F(Recalling, TheComparisonComesUpByItselfOnlyWithSomethingRecalled)
{
    flashToCard();
    practice->JudgeResultsButtonClick();
    EXPECT_FALSE(elements.recallOpen) << "an empty pad stays closed";

    practice->NewPicButtonClick();
    EXPECT_TRUE(logged("clear recall"));
    EXPECT_EQ(elements.recallStage, RecallStage::Waiting);
    flashToCard();
    practice->sketched(aStroke());
    practice->JudgeResultsButtonClick();
    EXPECT_TRUE(elements.recallOpen);
    EXPECT_FALSE(elements.recallFocused) << "the keyboard stays with the window, for the score";
}

TEST_F(Recalling, TheDescriptionAndTheSketchGoWithTheScore)
{
    flashToCard();
    practice->describe("A red car, going left; two people in it.");
    practice->sketched(aStroke());
    practice->JudgeResultsButtonClick();
    practice->score(3);

    auto stored = records();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, "A red car, going left; two people in it.");
    EXPECT_EQ(stored[0].sketch, "") << "named only once the file is there";
    ASSERT_EQ(elements.sketchWrites.size(), 1u);
    const auto& write = elements.sketchWrites[0];
    EXPECT_EQ(write.folder, folder.path() + "/data/sketches");
    EXPECT_EQ(write.name, stored[0].time.substr(0, 10) + "-" + stored[0].time.substr(11, 2) +
                              stored[0].time.substr(14, 2) + stored[0].time.substr(17, 2) + "-1.png");
    EXPECT_EQ(write.record, stored[0].id);
    EXPECT_FALSE(write.sketch.isBlank());

    practice->sketchWritten(write.record, write.name, "");
    EXPECT_EQ(records()[0].sketch, write.name);
    EXPECT_EQ(elements.noticeShown, "");
}

TEST_F(Recalling, AScoreWithNothingRecalledStoresNeither)
{
    flashToCard();
    practice->describe("");
    Sketch erased;
    erased.begin(SketchTool::Eraser, Sketch::kEraserWidth, {10, 10, 0.5F});
    erased.extend({20, 20, 0.5F});
    erased.end();
    practice->sketched(erased);
    practice->JudgeResultsButtonClick();
    practice->score(2);
    practice->recallSettled();
    const auto stored = records();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].description, "");
    EXPECT_EQ(stored[0].sketch, "");
    EXPECT_TRUE(elements.sketchWrites.empty());
}

TEST_F(Recalling, WhatChangesAfterTheScoreReachesTheRecordAndANewAttemptStartsEmpty)
{
    flashToCard();
    practice->describe("A car.");
    practice->JudgeResultsButtonClick();
    practice->score(2);
    practice->describe("A car. Red, in fact.");
    practice->recallSettled();
    EXPECT_EQ(records()[0].description, "A car. Red, in fact.");

    // A photo of a paper sketch, given after the score.
    practice->sketched(aStroke());
    practice->score(3); // a score changed
    ASSERT_EQ(elements.sketchWrites.size(), 1u);
    const std::string name = elements.sketchWrites[0].name;

    elements.take();
    flashToCard(); // the same picture again after a score: a new attempt
    EXPECT_TRUE(logged("clear recall"));
    EXPECT_EQ(practice->recall().description(), "");
    practice->sketchWritten(1, name, ""); // the earlier write ends late
    practice->JudgeResultsButtonClick();
    practice->score(4);
    const auto stored = records();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].score, 3);
    EXPECT_EQ(stored[0].sketch, name);
    EXPECT_EQ(stored[0].description, "A car. Red, in fact.");
    EXPECT_EQ(stored[1].description, "");
    EXPECT_EQ(elements.sketchWrites.size(), 1u);
}

TEST_F(Recalling, ASketchThatCannotBeWrittenIsToldOnceAndTriedAgainWhileTheScoreStays)
{
    flashToCard();
    practice->sketched(aStroke());
    practice->JudgeResultsButtonClick();
    practice->score(3);
    ASSERT_EQ(elements.sketchWrites.size(), 1u);
    const std::string name = elements.sketchWrites[0].name;

    practice->sketchWritten(1, name, "the disk is full");
    EXPECT_EQ(elements.noticeShown, "Sketches are not being saved: the disk is full.");
    EXPECT_EQ(records()[0].score, 3);
    EXPECT_EQ(records()[0].sketch, "");

    practice->recallSettled();
    ASSERT_EQ(elements.sketchWrites.size(), 2u) << "tried again when the user pauses";
    practice->sketchWritten(1, name, "Glancework may not write in /x");
    EXPECT_EQ(elements.noticeShown, "Sketches are not being saved: the disk is full.") << "told once";

    practice->recallSettled();
    practice->sketchWritten(1, name, "");
    EXPECT_EQ(elements.noticeShown, "");
    EXPECT_EQ(records()[0].sketch, name);
}

TEST_F(Recalling, ADescriptionOfMoreThanTenThousandCharactersIsRefusedWhole)
{
    flashToCard();
    std::string most;
    for (int i = 0; i < 10000; ++i)
        most += "é"; // two bytes, one character
    practice->describe(most);
    EXPECT_EQ(elements.refusal, "");
    practice->describe(most + "x");
    EXPECT_EQ(elements.refusal, "A description holds at most 10 000 characters; with this change it would have "
                                "10 001, so the change was not taken.");
    EXPECT_EQ(practice->recall().description(), most) << "kept as it was, not cut";
    practice->JudgeResultsButtonClick();
    practice->score(1);
    EXPECT_EQ(records()[0].description, most);
}

TEST(SketchFiles, NamedByTheRecordAndWrittenWholeOrNotAtAll)
{
    EXPECT_EQ(sketchFileName("2026-06-17T14:03:22+02:00", 42), "2026-06-17-140322-42.png");
    EXPECT_EQ(sketchesFolderBeside("/home/a/.local/share/glancework/journal.sqlite3"),
              "/home/a/.local/share/glancework/sketches");
    EXPECT_EQ(sketchesFolderBeside(""), "");

    TempFolder folder;
    const std::string sketches = folder.path() + "/sketches";
    EXPECT_EQ(writeSketchFile(sketches, "1.png", "first"), "");
    EXPECT_EQ(writeSketchFile(sketches, "1.png", "second"), "") << "a new version replaces the file";
    EXPECT_EQ(readBytes(sketches + "/1.png"), (std::vector<unsigned char>{'s', 'e', 'c', 'o', 'n', 'd'}));
    EXPECT_EQ(visibleNames(sketches), std::vector<std::string>{"1.png"}) << "no temporary file is left";

    // A dead program's temporary file is swept; another name is the user's own.
    writeFile(sketches + "/2.png." + std::to_string(endedProcessId()) + ".partial", std::string("half"));
    writeFile(sketches + "/notes.partial", std::string("mine"));
    sweepPartialSketches(sketches);
    auto names = visibleNames(sketches);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"1.png", "notes.partial"}));

    ::chmod(sketches.c_str(), 0500);
    if (::access(sketches.c_str(), W_OK) != 0) { // root writes anyway
        EXPECT_EQ(writeSketchFile(sketches, "3.png", "x"), "Glancework may not write in " + sketches);
    }
    ::chmod(sketches.c_str(), 0700);
}

} // namespace
