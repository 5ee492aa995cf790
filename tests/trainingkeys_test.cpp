// The training keys in the window: each acts as its button while the button is shown, and - and +
// step through the time span list as choosing there.
#include "window/shared/trainingkeys.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QTest>

#include "window/glancetest/glancetestcontrols.h"
#include "window/glancetest/glancetestwindow.h"
#include "window/picturebox/pictureboxcontrols.h"
#include "window/progress/progresscontrols.h"
#include "window/progress/progresswindow.h"
#include "windowrig.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

using Window = WindowRig;

struct KeyCase {
    const char* name;
    std::vector<Qt::Key> keys;
    // Brings a fresh window to the state the key is tried in.
    void (*arrange)(TGlancework&);
    // Asked before and after the keys; it must be false before, or a later true would prove
    // nothing.
    bool (*acted)(const TGlancework&);
    bool acts; // false: the key's button is hidden, or the picture frame is
};

bool pictureDrawn(const TGlancework& w) { return !w.training().library().PictureFile.empty(); }
bool flashing(const TGlancework& w) { return w.Timer1->isActive(); }
bool judged(const TGlancework& w) { return w.pictureBoxControls().isShown(Element::MainImage) && !w.pictureBoxControls().isShown(Element::JudgeResultsButton); }
// The 2 belongs to Key_2 in the table below; a case with another digit needs another check.
bool scored(const TGlancework& w) { return w.practice().journal().currentScore() == 2; }
bool progressShown(const TGlancework& w)
{
    // The pointer is tested first because it can be null while the progress window has not been
    // opened.
    return w.progressControls().Progress && w.progressControls().Progress->isVisible();
}
bool glanceTestWindowShown(const TGlancework& w)
{
    return w.glanceTestControls().Chooser && w.glanceTestControls().Chooser->isVisible();
}

void nothing(TGlancework&) {}
void newPicture(TGlancework& w) { w.NewPicButtonClick(); }
// The next two helpers build on this one, so each state is reached in the order of a real cycle:
// picture and span, flash, judging. Item 9 is the last in the list, where the spans are shortest,
// which keeps the wait for the flash short.
void armed(TGlancework& w)
{
    w.NewPicButtonClick();
    chooseSpan(w, 9);
}
void describing(TGlancework& w)
{
    armed(w);
    flashToCard(w);
}
void judging(TGlancework& w)
{
    describing(w);
    w.JudgeResultsButtonClick();
}
void instructionsShown(TGlancework& w)
{
    w.ShowInstructionsButtonClick();
    w.FileListBox1->setFocus();
}

TEST_F(Window, EachKeyActsAsItsButtonWhileTheButtonIsShown)
{
    const KeyCase cases[] = {
        {"N", {Qt::Key_N}, nothing, pictureDrawn, true},
        {"N with the instructions shown", {Qt::Key_N}, instructionsShown, pictureDrawn, false},
        {"F", {Qt::Key_F}, armed, flashing, true},
        {"Space", {Qt::Key_Space}, armed, flashing, true},
        {"F before a span is chosen", {Qt::Key_F}, newPicture, flashing, false},
        {"J", {Qt::Key_J}, describing, judged, true},
        {"J before a flash", {Qt::Key_J}, newPicture, judged, false},
        {"1 to 4", {Qt::Key_2}, judging, scored, true},
        {"1 to 4 before judging", {Qt::Key_2}, describing, scored, false},
        {"P", {Qt::Key_P}, nothing, progressShown, true},
        {"G", {Qt::Key_G}, nothing, glanceTestWindowShown, true},
        {"G with the instructions shown", {Qt::Key_G}, instructionsShown, glanceTestWindowShown, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = open();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        c.arrange(*window);
        // Whatever has the focus: here the library list, whose keys these are not.
        if (window->FileListBox1->isVisible())
            window->FileListBox1->setFocus();
        // Read after the arranging and before the keys, so that a change can be put down to the
        // key.
        const bool before = c.acted(*window);
        for (Qt::Key key : c.keys)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), key);
        EXPECT_FALSE(before);
        EXPECT_EQ(c.acted(*window), c.acts);
        // The message is built when the check fails, so front is not called on an empty list. The
        // list is not cleared between cases, so a failure from one case shows in the following
        // ones too.
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
}

struct SpanKeyCase {
    const char* name;
    std::vector<Qt::Key> keys;
    bool autoRepeat; // the keys come as a key held down
    // "1 second" is item 6, and shorter spans have higher indexes, so minus leads to 7 and plus to
    // 5.
    int after;       // from "1 second"
};

// The stepping rules are the practice's; here the keys reach it, whatever has the focus, and the
// list shows the span chosen.
TEST_F(Window, MinusAndPlusStepThroughTheSpanListAsChoosingThere)
{
    const SpanKeyCase cases[] = {
        {"shorter", {Qt::Key_Minus}, false, 7},
        {"longer", {Qt::Key_Plus}, false, 5},
        {"longer, without Shift", {Qt::Key_Equal}, false, 5},
        {"held down: a repeated key steps once", {Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus}, true, 7},
    };
    for (const SpanKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = open();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->NewPicButtonClick();
        chooseSpan(*window, 6);
        window->FileListBox1->setFocus();
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // A key held down sends its first press, then presses marked as repeats.
            const bool repeat = c.autoRepeat && i > 0;
            // keyClick has no way to mark a key as repeating, so press (true) and release (false)
            // are sent one by one. Three held presses end at 7; counting each would end at 9.
            QTest::simulateEvent(window->FileListBox1, true, c.keys[i], Qt::NoModifier, QString(), repeat);
            QTest::simulateEvent(window->FileListBox1, false, c.keys[i], Qt::NoModifier, QString(), repeat);
        }
        EXPECT_EQ(window->Timespan->currentIndex(), c.after);
        // The list and the practice hold the choice separately, so both are checked.
        EXPECT_EQ(window->training().view().chosenSpan, Span::atIndex(c.after)) << "chosen as in the list";
    }

    // A second entry to move down to.
    writeFile(folder.path() + "/Categories/Broken-info.txt", std::string("No folder behind this one."));
    // Opened after the file is written, so that its library list has the second entry.
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Minus);
    EXPECT_EQ(window->Timespan->currentIndex(), -1) << "the list is hidden before the first picture";
    window->NewPicButtonClick();
    window->Timespan->setFocus();
    // Minus and plus are taken wherever the focus is, but End has to reach the list and move it to
    // its last item.
    QTest::keyClick(window->Timespan, Qt::Key_End);
    EXPECT_EQ(window->Timespan->currentIndex(), 9) << "the list keeps its own keys";
    window->FileListBox1->setFocus();
    // The row is read first because the check is about moving by one, wherever the selection
    // starts.
    const int row = window->FileListBox1->currentRow();
    QTest::keyClick(window->FileListBox1, Qt::Key_Down);
    EXPECT_EQ(window->FileListBox1->currentRow(), row + 1) << "so does the library list";
}

} // namespace
