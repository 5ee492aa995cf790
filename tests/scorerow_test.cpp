// The score row: it shows what the practice says, and its buttons score.
#include "window/shared/scorerow.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "journal/journalstore.h"
#include "window/progress/progresscontrols.h"
#include "windowrig.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

using Window = WindowRig;

// Takes one picture through the whole round. The row stays hidden until the flash has ended and
// the results are judged.
TEST_F(Window, TheScoreRowShowsWhatThePracticeSaysAndItsButtonsScore)
{
    auto window = open();
    ScoreRow& row = *window->progressControls().ScoreButtons;
    window->NewPicButtonClick();
    chooseSpan(*window, 9);
    flashToCard(*window);
    EXPECT_TRUE(row.isHidden());
    window->JudgeResultsButtonClick();
    EXPECT_FALSE(row.isHidden());
    EXPECT_EQ(row.button(1)->text(), "1 Missed it");
    EXPECT_EQ(row.button(4)->text(), "4 Every detail");

    // The number of the button is the score it gives: button 2 makes the current score of the
    // journal 2.
    QTest::mouseClick(row.button(2), Qt::LeftButton);
    EXPECT_TRUE(row.button(2)->isChecked());
    EXPECT_EQ(window->practice().journal().currentScore(), 2);
    // Asking for the next picture hides the row again, though the last one was scored.
    window->NewPicButtonClick();
    EXPECT_TRUE(row.isHidden());
    EXPECT_TRUE(failures.empty());
}

} // namespace
