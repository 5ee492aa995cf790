// What is recalled in the recall pad, driven through the practice with the recording window:
// when the pad is offered and what it is for, and how the description and the sketch reach the
// picture's record, before and after the score, and when the sketches cannot be written.
#include "practice/practice.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <future>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/paths.h"
#include "journal/journalstore.h"
#include "journalahead.h"
#include "jpegwriter.h"
#include "practice/sketchfiles.h"
#include "practicerig.h"
#include "recordingelements.h"

using namespace glancework;
using namespace glancework::testing;
using namespace std::chrono_literals;

namespace {

// Each test starts with a new picture asked for and the span at index 9 chosen, but with nothing
// flashed yet. A test that needs the card calls flashToCard() first, since recalling, judging and
// scoring all follow from it.
class Recalling : public PracticeRig {
public:
    Recalling()
    {
        open(loadJpegFile, 1u);
        practice->NewPicButtonClick();
        chooseSpan(9);
    }

    // Two calls give the same stroke, which lets tests compare sketchBytes(aStroke()) with what
    // the journal kept. It is ended before it is returned, so it counts as a finished step.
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
    // The timer is played by hand: the clock moves on 100 ms, the armed time is put to -1 and the
    // handler is called. Only after that is the card up, and with it the offer to describe.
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
    // The span change covered the card, so the picture is flashed again before judging. The offer
    // must then end because of the judging itself, not because it was already gone.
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
    // A new picture clears the pad and puts its stage back to Waiting, so the empty pad that was
    // judged above has no bearing on the next attempt.
    EXPECT_TRUE(logged("clear recall"));
    EXPECT_EQ(elements.recallStage, RecallStage::Waiting);
    flashToCard();
    // A sketch without a description is enough to count as something recalled, and it makes the
    // comparison open by itself.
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
    // The score stores the description at once but leaves the sketch's name out, because the write
    // has only been asked for. A name stored now would point to no file if the write failed.
    EXPECT_EQ(stored[0].sketch, "") << "named only once the file is there";
    ASSERT_EQ(elements.sketchWrites.size(), 1u);
    const auto& write = elements.sketchWrites[0];
    EXPECT_EQ(write.folder, folder.path() + "/data/sketches");
    // The name is cut from the record's time: 2026-06-17T14:03:22+02:00 gives 2026-06-17 from
    // position 0, then 14, 03 and 22 from positions 11, 14 and 17. With the id of the first record
    // that makes 2026-06-17-140322-1.png.
    EXPECT_EQ(write.name, stored[0].time.substr(0, 10) + "-" + stored[0].time.substr(11, 2) +
                              stored[0].time.substr(14, 2) + stored[0].time.substr(17, 2) + "-1.png");
    EXPECT_EQ(write.record, stored[0].id);
    EXPECT_FALSE(write.sketch.isBlank());

    // The last argument is the reason a write failed. Without one the file is there, and only then
    // does the record get its name.
    practice->sketchWritten(write.record, write.name, "");
    EXPECT_EQ(records()[0].sketch, write.name);
    EXPECT_EQ(elements.noticeShown, "");
}

TEST_F(Recalling, AScoreWithNothingRecalledStoresNeither)
{
    flashToCard();
    practice->describe("");
    // An eraser stroke on a blank pad is a step, yet leaves nothing to see. The sketch must be
    // judged by what it shows, not by whether it has steps, or a blank file would be asked for.
    Sketch erased;
    erased.begin(SketchTool::Eraser, Sketch::kEraserWidth, {10, 10, 0.5F});
    erased.extend({20, 20, 0.5F});
    erased.end();
    practice->sketched(erased);
    practice->JudgeResultsButtonClick();
    practice->score(2);
    // Settling after the score is the second way to the record, so it too must not ask for a write
    // when nothing was recalled.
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
    // A second score in the same attempt changes its record instead of adding one, as the two
    // records at the end show. It also takes along the sketch given since the first score, with no
    // settling in between.
    practice->score(3); // a score changed
    ASSERT_EQ(elements.sketchWrites.size(), 1u);
    const std::string name = elements.sketchWrites[0].name;

    elements.take();
    flashToCard(); // the same picture again after a score: a new attempt
    EXPECT_TRUE(logged("clear recall"));
    EXPECT_EQ(practice->recall().description(), "");
    // The pad already belongs to the second attempt when this write ends. The result has to be
    // matched by its record number, 1; matched by the current attempt, it would put the first
    // sketch's name on the second record.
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

    // The reason is put into the notice and a full stop added. The score was stored before the
    // write was asked for, so it stays at 3 while the record names no sketch.
    practice->sketchWritten(1, name, "the disk is full");
    EXPECT_EQ(elements.noticeShown, "Sketches are not being saved: the disk is full.");
    EXPECT_EQ(records()[0].score, 3);
    EXPECT_EQ(records()[0].sketch, "");

    practice->recallSettled();
    ASSERT_EQ(elements.sketchWrites.size(), 2u) << "tried again when the user pauses";
    practice->sketchWritten(1, name, "Glancework may not write in /x");
    EXPECT_EQ(elements.noticeShown, "Sketches are not being saved: the disk is full.") << "told once";

    // Nothing was redrawn, but the unwritten sketch is still due, so settling asks again. The
    // write that succeeds clears the notice as well as naming the file.
    practice->recallSettled();
    practice->sketchWritten(1, name, "");
    EXPECT_EQ(elements.noticeShown, "");
    EXPECT_EQ(records()[0].sketch, name);
}

TEST_F(Recalling, TheSketchsStepsGoWithTheScoreUntilTheFileOfItsLatestVersionIsThere)
{
    flashToCard();
    practice->sketched(aStroke());
    practice->JudgeResultsButtonClick();
    practice->score(3);
    // A new store is opened on the journal for each call, so these checks see what was committed
    // and not what the practice holds in memory.
    const auto kept = [&] { return JournalStore(journal).sketchesToWrite(); };
    ASSERT_EQ(kept().size(), 1u) << "kept in the score's commit";
    EXPECT_EQ(kept()[0].steps, sketchBytes(aStroke()));

    Sketch more = aStroke();
    more.begin(SketchTool::Pen, Sketch::kPenWidths[0], {500, 500, 0.5F});
    more.extend({600, 500, 0.5F});
    more.end();
    practice->sketched(more);
    practice->recallSettled();
    ASSERT_EQ(elements.sketchWrites.size(), 2u);
    EXPECT_EQ(kept()[0].steps, sketchBytes(more)) << "the later version in place of the first";

    // This is a copy on purpose of its use below: further writes are added to the vector later,
    // and growth could leave a reference into it dangling.
    const auto write = elements.sketchWrites[0];
    // The ends are told in the order the writes were asked for. This one is for the first version:
    // its file exists, so the record names it, but the kept steps are already those of the second
    // version and must stay until that one is written.
    practice->sketchWritten(write.record, write.name, "");
    EXPECT_EQ(records()[0].sketch, write.name);
    ASSERT_EQ(kept().size(), 1u) << "the later version is not in the file yet";
    practice->sketchWritten(write.record, write.name, "the disk is full");
    EXPECT_EQ(kept().size(), 1u) << "kept for the next try";
    practice->recallSettled();
    ASSERT_EQ(elements.sketchWrites.size(), 3u);
    practice->sketchWritten(write.record, write.name, "");
    EXPECT_TRUE(kept().empty());

    // Wiped after the score while a write was under way: the record names none, nothing is kept.
    practice->sketched(aStroke());
    practice->recallSettled();
    EXPECT_EQ(kept().size(), 1u);
    // A blank sketch after a score removes both the kept steps and the name the record already
    // had. The late end told below must not bring that name back.
    practice->sketched(Sketch{});
    practice->recallSettled();
    EXPECT_TRUE(kept().empty());
    EXPECT_EQ(records()[0].sketch, "");
    practice->sketchWritten(write.record, write.name, "");
    EXPECT_EQ(records()[0].sketch, "") << "the write of the wiped sketch ended late";
}

TEST_F(Recalling, TheStartWritesTheSketchesEndedRunsLeftAndLeavesARunningWindowsToIt)
{
    // The practice is closed first, so that the journal can be filled as earlier runs would have
    // left it. The store in the block below is closed too before the practice opens again.
    practice.reset();
    std::vector<std::int64_t> ids;
    {
        JournalStore store(journal);
        for (int i = 0; i < 3; ++i)
            ids.push_back(store.add({0, "2026-06-17T14:03:2" + std::to_string(i) + "+02:00", "01-Random", "7.jpg", 100, 1,
                                     std::nullopt, 3},
                                    sketchBytes(aStroke())));
    }
    // The first from a program that ended, the second from this one's id before it began, the
    // third from a window still running.
    const std::string sql = "UPDATE sketches_to_write SET process = " + std::to_string(endedProcessId()) +
                            " WHERE score = " + std::to_string(ids[0]) + "; UPDATE sketches_to_write SET process = " +
                            std::to_string(::getppid()) + " WHERE score = " + std::to_string(ids[2]);
    ASSERT_NO_FATAL_FAILURE(execute(journal, sql));

    open(loadJpegFile, 1u);
    ASSERT_EQ(elements.sketchWrites.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& write = elements.sketchWrites[static_cast<std::size_t>(i)];
        EXPECT_EQ(write.record, ids[static_cast<std::size_t>(i)]);
        // The names come from the stored time and not from the time of this start: for i = 1 the
        // time 14:03:21 gives 2026-06-17-140321, followed by the record's id.
        EXPECT_EQ(write.name, "2026-06-17-14032" + std::to_string(i) + "-" + std::to_string(write.record) + ".png");
        EXPECT_EQ(write.folder, folder.path() + "/data/sketches");
        EXPECT_EQ(sketchBytes(write.sketch), sketchBytes(aStroke()));
    }
    practice->sketchWritten(ids[0], elements.sketchWrites[0].name, "the disk is full");
    EXPECT_EQ(elements.noticeShown, "Sketches are not being saved: the disk is full.");
    practice->sketchWritten(ids[1], elements.sketchWrites[1].name, "");
    const auto stored = records();
    EXPECT_EQ(stored[0].sketch, "");
    EXPECT_EQ(stored[1].sketch, elements.sketchWrites[1].name);
    EXPECT_EQ(stored[2].sketch, "");
    const auto left = JournalStore(journal).sketchesToWrite();
    ASSERT_EQ(left.size(), 2u) << "the one that failed stays for the next start, the running window's for it";
    EXPECT_EQ(left[0].record, ids[0]);
    EXPECT_EQ(left[1].record, ids[2]);
}

TEST_F(Recalling, TheSketchesLeftAreWrittenWhenTheJournalOpenedAheadWasReadFirstByAnotherStep)
{
    practice.reset();
    std::int64_t left = 0;
    {
        JournalStore store(journal);
        left = store.add({0, "2026-06-17T14:03:20+02:00", "01-Random", "7.jpg", 100, 1, std::nullopt, 3},
                         sketchBytes(aStroke()));
    }
    std::promise<void> opened;
    // The callback only fulfils the promise. The practice itself hears nothing until
    // journalOpened() is called below, which lets the test put another reading of the journal in
    // between.
    open(loadJpegFile, 1u, [&opened] { opened.set_value(); });
    EXPECT_TRUE(elements.sketchWrites.empty()) << "the start does not wait for the journal";
    // Read before the window hears that it opened, as a session started from the command line
    // reads it.
    practice->records();
    // The wait has a limit so that a journal that never opens fails the test instead of hanging
    // it.
    ASSERT_EQ(opened.get_future().wait_for(60s), std::future_status::ready);
    practice->journalOpened();
    // Exactly one write is asked for, although records() had the journal first. Work tied to the
    // first opening must not be lost when another step gets there before journalOpened(), nor be
    // done twice.
    ASSERT_EQ(elements.sketchWrites.size(), 1u);
    EXPECT_EQ(elements.sketchWrites[0].record, left);
    practice->journalOpened();
    EXPECT_EQ(elements.sketchWrites.size(), 1u) << "once a run";
}

TEST_F(Recalling, APhotoOfAPaperSketchIsKeptAsItIsGivenAndTheScoreOnlyNamesIt)
{
    // The photo fills the whole pad, so its pixels take far more room than the 100 bytes allowed
    // below for the steps that name it.
    const auto photo = std::make_shared<const Picture>(
        Picture{Sketch::kWidth, Sketch::kHeight, std::vector<std::uint32_t>(Sketch::kWidth * Sketch::kHeight, 0xFFE0D0C0)});
    Sketch sketch;
    sketch.usePhoto(photo);
    flashToCard();
    practice->sketched(sketch);
    practice->sketched(sketch); // the same photo again is not kept twice
    const auto unused = [&] { return JournalStore(journal).unusedSketchPhotos(); };
    ASSERT_EQ(unused().size(), 1u) << "kept as it was given";
    const std::int64_t number = unused()[0].first;
    EXPECT_EQ(JournalStore(journal).sketchPhoto(number), photoBytes(*photo));

    practice->JudgeResultsButtonClick();
    practice->score(3);
    const auto kept = JournalStore(journal).sketchesToWrite();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].photo, number);
    EXPECT_LT(kept[0].steps.size(), 100u) << "the score's commit names the photo, without its pixels";
    // The steps hold only the photo's number, so reading them back needs a lookup from number to
    // picture. The lookup hands out the same shared picture, which is why the next check can
    // compare pointers.
    const std::optional<Sketch> back =
        sketchFromBytes(kept[0].steps, [&](std::int64_t n) { return n == number ? photo : nullptr; });
    ASSERT_TRUE(back);
    EXPECT_EQ(shownPhoto(*back), photo);

    ASSERT_EQ(elements.sketchWrites.size(), 1u);
    practice->sketchWritten(elements.sketchWrites[0].record, elements.sketchWrites[0].name, "");
    EXPECT_TRUE(JournalStore(journal).sketchesToWrite().empty());
    EXPECT_EQ(unused().size(), 1u) << "still the attempt's photo";
    // After its file is written no sketch to write names the photo, but it is held as long as the
    // attempt lasts. Moving on to a new picture ends the attempt and removes it.
    practice->NewPicButtonClick();
    EXPECT_TRUE(unused().empty()) << "forgotten with its attempt";
}

TEST_F(Recalling, TheStartWritesALeftSketchWithItsPhotoAndForgetsPhotosNoSketchNames)
{
    practice.reset();
    const auto photo = std::make_shared<const Picture>(Picture{4, 3, std::vector<std::uint32_t>(12, 0xFF102030)});
    Sketch sketch;
    sketch.usePhoto(photo);
    std::int64_t named = 0, unnamed = 0, running = 0, record = 0;
    {
        JournalStore store(journal);
        // The same bytes are kept three times and get three numbers: equal photos are not merged,
        // so each can be kept or forgotten by itself.
        named = store.keepSketchPhoto(photoBytes(*photo));
        unnamed = store.keepSketchPhoto(photoBytes(*photo));
        running = store.keepSketchPhoto(photoBytes(*photo));
        // The photo's number is given twice: inside the steps, for reading the sketch back, and to
        // the store, so that the photo counts as named while this sketch waits to be written.
        record = store.add({0, "2026-06-17T14:03:22+02:00", "01-Random", "7.jpg", 100, 1, std::nullopt, 3},
                           sketchBytes(sketch, named), named);
    }
    const std::string sql = "UPDATE sketch_photos SET process = " + std::to_string(::getppid()) +
                            " WHERE id = " + std::to_string(running);
    ASSERT_NO_FATAL_FAILURE(execute(journal, sql));

    open(loadJpegFile, 1u);
    ASSERT_EQ(elements.sketchWrites.size(), 1u);
    EXPECT_EQ(elements.sketchWrites[0].record, record);
    ASSERT_TRUE(shownPhoto(elements.sketchWrites[0].sketch));
    // Pixels are compared here and not pointers, because this photo was rebuilt from the journal's
    // bytes.
    EXPECT_EQ(shownPhoto(elements.sketchWrites[0].sketch)->pixels, photo->pixels);
    const auto photos = [&] {
        std::vector<std::int64_t> numbers;
        for (const auto& [number, process] : JournalStore(journal).unusedSketchPhotos())
            numbers.push_back(number);
        return numbers;
    };
    // The photo named by the waiting sketch is not in this list, as it is in use. The running
    // window's photo is unnamed too, but its process is alive and may still score with it.
    EXPECT_EQ(photos(), std::vector<std::int64_t>{running}) << "an ended program's unnamed photo is forgotten";
    EXPECT_EQ(JournalStore(journal).sketchPhoto(named), photoBytes(*photo)) << "named by a sketch to write";
    practice->sketchWritten(record, elements.sketchWrites[0].name, "");
    EXPECT_EQ(photos(), std::vector<std::int64_t>{running}) << "forgotten once its sketch is written";
    EXPECT_EQ(JournalStore(journal).sketchPhoto(unnamed), "");
}

TEST_F(Recalling, ADescriptionOfMoreThanTenThousandCharactersIsRefusedWhole)
{
    flashToCard();
    std::string most;
    for (int i = 0; i < 10000; ++i)
        most += "é"; // two bytes, one character
    // These 10 000 characters take 20 000 bytes and are accepted, so the limit counts characters.
    // One more letter makes 10 001 and the whole change is turned down.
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
    // The folder does not exist yet, so the first write has to make it. The result is the reason
    // for a failure, and nothing when the file was written.
    EXPECT_EQ(writeSketchFile(sketches, "1.png", "first"), "");
    EXPECT_EQ(writeSketchFile(sketches, "1.png", "second"), "") << "a new version replaces the file";
    EXPECT_EQ(readBytes(sketches + "/1.png"), (std::vector<unsigned char>{'s', 'e', 'c', 'o', 'n', 'd'}));
    EXPECT_EQ(visibleNames(sketches), std::vector<std::string>{"1.png"}) << "no temporary file is left";

    // A dead program's temporary file is swept; another name is the user's own, and a running
    // program's (another window's, or this one's) is a write under way.
    writeFile(sketches + "/2.png." + std::to_string(endedProcessId()) + ".partial", std::string("half"));
    writeFile(sketches + "/notes.partial", std::string("mine"));
    // A temporary file is called by the final name, the writer's process id and "partial". The
    // sweep needs that id to tell a dead writer from a live one; notes.partial has none and is
    // left alone.
    const std::string otherWindows = "4.png." + std::to_string(::getppid()) + ".partial";
    const std::string ours = "5.png." + std::to_string(::getpid()) + ".partial";
    writeFile(sketches + "/" + otherWindows, std::string("being written"));
    writeFile(sketches + "/" + ours, std::string("being written"));
    sweepPartialSketches(sketches);
    auto names = visibleNames(sketches);
    // A folder is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> kept{"1.png", "notes.partial", otherWindows, ours};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names, kept);
    removeFile(sketches + "/" + otherWindows);
    removeFile(sketches + "/" + ours);

    ::chmod(sketches.c_str(), 0500);
    // Mode 0500 allows listing but not writing. The check is skipped where access() still grants
    // writing, and the mode is put back afterwards so that the folder can be emptied.
    if (::access(sketches.c_str(), W_OK) != 0) { // root writes anyway
        EXPECT_EQ(writeSketchFile(sketches, "3.png", "x"), "Glancework may not write in " + sketches);
    }
    ::chmod(sketches.c_str(), 0700);
}

// A program killed at any moment around its scores: each step draws a picture, describes it as
// "step N", draws that step's sketch and scores it; the sketches are written as the window's
// writer does, after the score, each file holding the sketch's strokes as text.
class KilledAroundTheScore : public PracticeRig {
public:
    // Every third step's sketch is a photo of a paper sketch with a stroke over it.
    static Sketch sketchOfStep(int step)
    {
        // The sketch follows from the step number alone, so the parent can rebuild what the killed
        // child drew. Step 100001 has no photo, uses pen width 2 and runs from x = 101 to 151;
        // step 3 is a photo of 48 equal pixels under a stroke.
        Sketch sketch;
        if (step % 3 == 0)
            sketch.usePhoto(std::make_shared<const Picture>(
                Picture{8, 6, std::vector<std::uint32_t>(48, 0xFF000000u | static_cast<std::uint32_t>(step))}));
        sketch.begin(SketchTool::Pen, Sketch::kPenWidths[step % 3], {float(step % 900), 10, 0.5F});
        sketch.extend({float(step % 900) + 50, 600, 0.7F});
        sketch.end();
        return sketch;
    }

    static std::string inkOf(const Sketch& sketch)
    {
        // Each visible step becomes text, photo pixels and stroke points included, so comparing
        // two strings shows a sketch mixed up with another as well as a file cut short.
        std::string ink;
        for (const SketchStep* step : sketch.visibleSteps()) {
            if (step->photo) {
                ink += "|photo " + std::to_string(step->photo->width) + "x" + std::to_string(step->photo->height);
                for (const std::uint32_t pixel : step->photo->pixels)
                    ink += " " + std::to_string(pixel);
            }
            ink += "|" + std::to_string(step->stroke.width);
            for (const SketchPoint& point : step->stroke.points)
                ink += " " + std::to_string(point.x) + "," + std::to_string(point.y) + "," + std::to_string(point.pressure);
        }
        return ink;
    }

    // Writes what the practice asked to be written and tells it, as the window's writer does.
    void writeAsked()
    {
        // The list is taken out and emptied before the loop. If sketchWritten() asked for another
        // write, it would otherwise grow the vector being walked.
        auto asked = std::move(elements.sketchWrites);
        elements.sketchWrites.clear();
        for (const auto& write : asked)
            practice->sketchWritten(write.record, write.name, writeSketchFile(write.folder, write.name, inkOf(write.sketch)));
    }

    // Steps until it is killed, telling the parent each record whose score has returned.
    [[noreturn]] void scoreUntilKilled(std::int64_t firstStep, int reportTo)
    {
        // No exception may leave the child, or it would go on as a second copy of the test
        // program. _exit() also skips the parent's exit handlers, which the child inherited.
        try {
            open(loadJpegFile, 1u);
            chooseSpan(9);
            for (std::int64_t step = firstStep;; ++step) {
                practice->NewPicButtonClick();
                flashToCard();
                practice->describe("step " + std::to_string(step));
                practice->sketched(sketchOfStep(static_cast<int>(step)));
                practice->JudgeResultsButtonClick();
                practice->score(3);
                // The step is reported only after score() returned and before its file is written,
                // so a kill can fall in the gap where only the journal has the sketch. Eight bytes
                // go into a pipe whole, so the parent never reads half a number.
                if (::write(reportTo, &step, sizeof step) != sizeof step)
                    ::_exit(2);
                writeAsked();
                elements.take();
            }
        } catch (...) {
            ::_exit(1);
        }
    }

    // A file's bytes as text; empty when there is none.
    static std::string textOf(const std::string& path)
    {
        const auto bytes = readBytes(path);
        return {bytes.begin(), bytes.end()};
    }

    static int stepOf(const JournalRecord& record)
    {
        // "step 17" gives 17; a description that does not begin with "step " gives -1.
        return record.description.rfind("step ", 0) == 0 ? std::stoi(record.description.substr(5)) : -1;
    }

    std::string sketches = folder.path() + "/data/sketches";
};

TEST_F(KilledAroundTheScore, EveryKeptScoreKeepsItsSketchAndNoRecordNamesAMissingFile)
{
    // The fixed seed repeats the same delays in each run, though where in a step the kill lands
    // still depends on scheduling.
    std::mt19937 random(20260618);
    std::set<std::int64_t> returned; // the steps whose score returned
    for (int round = 0; round < 24; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            // Each round has its own range of numbers: round 0 starts at 1, round 2 at 200001. The
            // journal is carried through all rounds, so a repeated number would hide a lost score.
            scoreUntilKilled(1 + round * 100000, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // Any moment once the first steps are under way: the journal's opening is not the point.
        std::int64_t step = 0;
        // This waits for the first score. If the child ends before it, the pipe closes and the
        // read comes back short instead of waiting on.
        ASSERT_EQ(::read(pipeEnds[0], &step, sizeof step), static_cast<ssize_t>(sizeof step)) << "no step was scored";
        returned.insert(step);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that left through _exit() with 1 or 2 was not ended by the signal, so an error
        // in the stepping fails here and is not taken for a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the stepping child ended by itself, status " << status;
        // This collects the steps reported before the kill. It ends because the parent closed its
        // own writing end and the child is dead; with a writing end still open, the last read
        // would wait for ever.
        while (::read(pipeEnds[0], &step, sizeof step) == sizeof step)
            returned.insert(step);
        ::close(pipeEnds[0]);
        SCOPED_TRACE("round " + std::to_string(round));

        // As the kill left it: a record names only a file that is there, with its own sketch.
        for (const JournalRecord& record : records()) {
            // A record without a name is allowed at this point: the kill may have come before its
            // file was written or before the record was told of it.
            if (!record.sketch.empty()) {
                ASSERT_EQ(textOf(sketches + "/" + record.sketch), inkOf(sketchOfStep(stepOf(record))))
                    << "record " << record.id << " names " << record.sketch;
            }
        }

        // The next start writes what was left, and every kept score has its sketch.
        open(loadJpegFile, 1u);
        writeAsked();
        // The practice is closed before the records are read and before the next fork, so the
        // child does not inherit an open journal.
        practice.reset();
        std::set<std::int64_t> kept;
        for (const JournalRecord& record : records()) {
            kept.insert(stepOf(record));
            ASSERT_EQ(record.sketch, sketchFileName(record.time, record.id))
                << "the sketch of step " << stepOf(record) << " was lost";
            ASSERT_EQ(textOf(sketches + "/" + record.sketch), inkOf(sketchOfStep(stepOf(record))));
        }
        // Only this direction is checked. A kill between the commit and the report leaves a kept
        // score that was never reported, so there may be more kept steps than returned ones.
        for (const std::int64_t each : returned)
            ASSERT_TRUE(kept.count(each)) << "the score of step " << each << " returned and was lost";
    }
}

} // namespace
