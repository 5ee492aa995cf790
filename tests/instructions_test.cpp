/*
 * Checks the wording and layout of the built-in instructions, then the panel that shows them in
 * place of the picture frame. The panel tests drive FlashTraining by calling its handlers
 * directly, with RecordingElements noting each call and the time the countdown was armed for. No
 * real timer runs: a test ends the countdown itself. Each take() hands over the calls noted since
 * the last one and clears them, so where it is called decides what the next comparison sees.
 */
#include "training/instructions.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jpegwriter.h"
#include "recordingelements.h"
#include "training/flashtraining.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

// Every line keeps its own line break, so a phrase is found only when it stands whole on one line:
// "one" and "minute" on two lines give "one\nminute\n", which does not contain "one minute".
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(BuiltInInstructions, ThirtyNineLinesInEightBlocks)
{
    const auto& lines = builtInInstructions();
    ASSERT_EQ(lines.size(), 39u);
    EXPECT_EQ(lines.front(), "");
    EXPECT_NE(lines.back(), "");

    std::vector<std::vector<std::string>> blocks(1);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 91u) << lines[i];
        if (lines[i].empty()) {
            // An empty block at this point means that the line before was a separator too. The
            // message counts lines from 1, hence i + 1.
            EXPECT_FALSE(blocks.back().empty()) << "two empty lines in a row at line " << i + 1;
            blocks.emplace_back();
        } else {
            blocks.back().push_back(lines[i]);
        }
    }
    // Fatal, because the checks below index blocks up to 7.
    ASSERT_EQ(blocks.size(), 8u);

    // The rules in capitals, each on one line so the centred display keeps it whole.
    EXPECT_EQ(blocks[2].back(), "DESCRIBE, DON'T JUST IDENTIFY.");
    const std::string fifth = joined(blocks[4]);
    EXPECT_NE(fifth.find("one minute"), std::string::npos);
    EXPECT_NE(fifth.find("DO NOT DESCRIBE OR SKETCH IT"), std::string::npos);
    EXPECT_NE(fifth.find("AFTER"), std::string::npos);
    EXPECT_NE(joined(blocks[5]).find("tenth of a second"), std::string::npos);
    EXPECT_NE(joined(blocks[6]).find("\"Get a new picture\""), std::string::npos);
    const std::string last = joined(blocks[7]);
    for (const char* profession : {"police", "medical staff", "other professions"})
        EXPECT_NE(last.find(profession), std::string::npos) << profession;
}

class InstructionsPanel : public ::testing::Test {
protected:
    InstructionsPanel()
    {
        const std::string random = root.path() + "/Categories/01-Random";
        std::filesystem::create_directories(random);
        const auto picture = makeJpeg({.width = 16, .height = 12});
        for (const std::string name : {"00", "0", "1"})
            writeFile(random + "/" + name + ".jpg", picture);
        writeFile(random + "/Category.ini", std::string("1"));
        writeFile(root.path() + "/Categories/01-Random-info.txt", std::string("Mixed scenes.\nCount them."));
        // The library's files are written before this, and the description is then chosen as a
        // user would choose it in the list, so each test starts with its two lines as the
        // instructions.
        training.FormCreate();
        training.FileListBox1Change("01-Random-info.txt");
    }

    TempFolder root;
    RecordingElements elements;
    // Declared last because it keeps a reference to the elements and reads the root folder through
    // a lambda. The second function returns a constant, so runs do not differ.
    FlashTraining training{elements, Platform{[this] { return root.path(); }, [] { return 1u; }}};
};

TEST_F(InstructionsPanel, StartsWithTheBuiltInTextThatALibraryDescriptionReplaces)
{
    // Separate elements keep this training's calls out of the fixture's record.
    RecordingElements otherElements;
    FlashTraining fresh(otherElements);
    EXPECT_EQ(fresh.view().instructions, builtInInstructions());
    EXPECT_EQ(training.view().instructions, (std::vector<std::string>{"Mixed scenes.", "Count them."}));
}

TEST_F(InstructionsPanel, TakesTurnsWithThePictureFrameAndLeavesTheTrainingAsItWas)
{
    training.NewPicButtonClick();
    // The span at index 7 is half a second, which is the 500 expected of the armed countdown
    // below.
    training.TimespanChange(Span::atIndex(7));
    training.FlashPicButtonClick();
    const ViewState flashing = training.view();
    elements.take();

    training.ShowInstructionsButtonClick();
    EXPECT_EQ(elements.take(), (std::vector<std::string>{"hide PictureGroupBox", "show InstructionsGroupBox"}));
    EXPECT_EQ(elements.armedFor, 500) << "the countdown runs on";

    // The countdown runs out behind the panel and switches the layers in the hidden frame.
    elements.armedFor = -1;
    training.countdownExpired();
    elements.take();
    // Each element keeps its own visible flag, so the layers inside can change while the frame
    // around them stays hidden.
    EXPECT_FALSE(training.view().isVisible(Element::PictureGroupBox));
    EXPECT_TRUE(training.view().isVisible(Element::NowDescribeImage));
    EXPECT_FALSE(training.view().isVisible(Element::MainImage));

    // Choosing a library while the panel is shown replaces the text in view.
    writeFile(root.path() + "/Categories/01-Random-info.txt", std::string("New words."));
    // Choosing the entry already chosen reads its file again, so the new words arrive without a
    // change of library.
    training.FileListBox1Change("01-Random-info.txt");
    EXPECT_EQ(training.view().instructions, std::vector<std::string>{"New words."});

    training.HideInstructionsButtonClick();
    // The first call comes from the library choice above, made after the last take(); closing the
    // panel adds only the other two, hiding before showing.
    EXPECT_EQ(elements.take(), (std::vector<std::string>{"text 1 lines", "hide InstructionsGroupBox",
                                                         "show PictureGroupBox"}));
    EXPECT_EQ(training.view().flashCaption, "Flash again");
    // The picture flashed before the panel opened is still in layer 0, ready for the "Flash again"
    // the button now offers.
    EXPECT_EQ(training.view().layers[0].picture, flashing.layers[0].picture);
    EXPECT_FALSE(training.view().timerEnabled);

    // Open and close with nothing running: the view is exactly as before.
    const ViewState before = training.view();
    training.ShowInstructionsButtonClick();
    training.HideInstructionsButtonClick();
    EXPECT_EQ(training.view().visible, before.visible);
    EXPECT_EQ(training.view().flashCaption, before.flashCaption);
    EXPECT_EQ(training.view().countdownSpan.milliseconds(), before.countdownSpan.milliseconds());
}

} // namespace
