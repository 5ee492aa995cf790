// The main window offscreen: its layout against the layout table, its bindings, the instructions
// text, the scroll bars, a failing start, and that nothing added covers an element of the layout.
#include "unit1.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "window/glancetest/glancequestionview.h"
#include "window/glancetest/glancetestcontrols.h"
#include "window/libraries/librarylist.h"
#include "window/picturebox/pictureboxcontrols.h"
#include "window/picturebox/picturelayer.h"
#include "window/progress/progresscontrols.h"
#include "window/recall/recallcontrols.h"
#include "window/sessions/readycue.h"
#include "window/sessions/sessioncontrols.h"
#include "window/shared/scorerow.h"
#include "windowrig.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

using Window = WindowRig;

// The rows stand in the order of the Element enumeration, because row i is compared with element
// i. A null text means that the text is not compared here.
struct LayoutRow {
    const char* name;
    const char* parent; // "client": the window's client area
    // Tops may be negative: the memo's -16 puts it above its frame's client area, over the title.
    QRect geometry;     // as in the table, from the parent's client area
    const char* text;
    bool shownAtStart;
};

// For other kinds of widget the result is empty, which matches the "" in their rows.
QString textOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return frame->title();
    return {};
}

TEST_F(Window, EveryElementIsWhereTheLayoutPutsIt)
{
    const LayoutRow rows[] = {
        {"InstructionsGroupBox", "client", {40, 80, 480, 448}, "Instructions", false},
        {"InstructionsMemo", "InstructionsGroupBox", {0, -16, 480, 360}, "", true},
        {"HideInstructionsButton", "InstructionsGroupBox", {120, 360, 216, 33}, "OK. I understand.", true},
        {"PictureGroupBox", "client", {0, -8, 704, 600}, "", true},
        {"MainImage", "PictureGroupBox", {40, 72, 480, 360}, "", false},
        {"NowDescribeImage", "PictureGroupBox", {40, 72, 480, 360}, "", false},
        {"BlankImage", "PictureGroupBox", {40, 72, 480, 360}, "", true},
        {"YouWontSeeItLabel", "PictureGroupBox", {560, 376, 110, 15}, "(You won't see it yet)", true},
        {"Timespan", "PictureGroupBox", {544, 416, 141, 23}, "", false},
        {"SelectTimeLabel", "PictureGroupBox", {560, 400, 106, 15}, "Select the time span", false},
        {"NewPicButton", "PictureGroupBox", {544, 352, 141, 24}, "Get a new picture", true},
        {"FlashPicButton", "PictureGroupBox", {544, 448, 144, 24}, "Flash the picture", false},
        {"JudgeResultsButton", "PictureGroupBox", {544, 480, 140, 26}, "Judge your results", false},
        {"MainTitleLabel", "PictureGroupBox", {96, 8, 413, 27}, "GLANCEWORK PROGRAM", true},
        {"ShowInstructionsButton", "PictureGroupBox", {544, 320, 141, 24}, "Instructions", true},
        {"Label1", "PictureGroupBox", {200, 32, 213, 27}, "(BLINKFRAME)", true},
        {"ExitButton", "client", {544, 536, 144, 40}, "Exit", true},
        {"LogoText", "client", {128, 528, 403, 45}, nullptr, true},
        {"LogoPic", "client", {40, 512, 72, 66}, "", true},
        {"FileListBox1", "client", {544, 88, 144, 231}, "", true},
        {"Label2", "client", {552, 56, 130, 19}, "Picture Libraries", true},
    };
    auto window = open();
    ASSERT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(window->windowTitle(), "Glancework");
    EXPECT_EQ(window->size(), QSize(726, 614));

    int previousIndex = -1;
    QObject* previousParent = nullptr;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const LayoutRow& row = rows[i];
        SCOPED_TRACE(row.name);
        QWidget* widget = window->element(static_cast<Element>(i));
        // Fatal, because a wrong order would compare every further value with another element's
        // row.
        ASSERT_EQ(widget->objectName(), row.name);
        ASSERT_EQ(widget->parentWidget()->objectName(), row.parent);
        // A frame's client area starts 2 pixels in and 18 down.
        const QPoint corner = std::string(row.parent) == "client" ? QPoint(0, 0) : QPoint(2, 18);
        // InstructionsMemo at (0, -16) is therefore expected at (2, 2) in its frame, and
        // NewPicButton at (544, 352) at (546, 370). Elements straight in the client area keep the
        // table's numbers.
        EXPECT_EQ(widget->pos(), row.geometry.topLeft() + corner);
        // LogoPic is a label too, but it shows a picture, so its size must match exactly. For the
        // text labels up to 12 more pixels are allowed: YouWontSeeItLabel may be 110 to 122 wide.
        if (qobject_cast<QLabel*>(widget) && widget != window->LogoPic) {
            // Labels grow to their text, never shrink below their box.
            EXPECT_GE(widget->width(), row.geometry.width());
            EXPECT_LE(widget->width(), row.geometry.width() + 12);
            EXPECT_EQ(widget->height(), row.geometry.height());
        } else {
            EXPECT_EQ(widget->size(), row.geometry.size());
        }
        if (row.text) {
            EXPECT_EQ(textOf(widget), row.text);
        }
        // This is the element's own state, whatever its frame's is: the memo counts as shown at
        // the start although the instructions frame around it is not.
        EXPECT_EQ(window->pictureBoxControls().isShown(static_cast<Element>(i)), row.shownAtStart);

        // Stacking: among siblings, a later row lies above an earlier one.
        const int index = static_cast<int>(widget->parentWidget()->children().indexOf(widget));
        // Qt keeps child widgets in stacking order, lowest first, so a higher index means nearer
        // the viewer. Only neighbouring rows with the same parent are compared; a change of
        // parent, as from Label1 to ExitButton, starts afresh.
        if (widget->parentWidget() == previousParent) {
            EXPECT_GT(index, previousIndex);
        }
        previousParent = widget->parentWidget();
        previousIndex = index;
    }
    EXPECT_EQ(window->LogoText->text().count('\n'), 2) << "three lines";
    EXPECT_FALSE(window->LogoPic->pixmap().isNull());
    EXPECT_FALSE(window->windowIcon().isNull());

    const std::vector<std::string> items = {"Full time", "1 minute", "30 seconds", "15 seconds", "10 seconds",
                                            "5 seconds", "1 second", "1/2 second", "1/4 second", "1/10 second"};
    ASSERT_EQ(window->Timespan->count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(window->Timespan->itemText(i).toStdString(), items[static_cast<std::size_t>(i)]);
    // No time is chosen at the start, which goes with the flash button being hidden in the table.
    EXPECT_EQ(window->Timespan->currentIndex(), -1);
    EXPECT_FALSE(window->Timespan->isEditable());

    // The heights are in pixels, not points, so they do not change with the screen's resolution.
    for (auto [widget, height] : {std::pair<QWidget*, int>{window->InstructionsMemo, 20},
                                  {window->MainTitleLabel, 23}, {window->Label1, 23}, {window->Label2, 17}}) {
        EXPECT_TRUE(widget->font().bold());
        EXPECT_EQ(widget->font().pixelSize(), height);
        // Liberation Sans has the same character widths as Arial, so the layout holds with either.
        EXPECT_TRUE(QFontInfo(widget->font()).family() == "Arial" ||
                    QFontInfo(widget->font()).family() == "Liberation Sans")
            << QFontInfo(widget->font()).family().toStdString();
    }

    // Tab order: the window's Exit, picture frame, instructions frame, library list; each
    // frame's children in their own order.
    std::vector<QWidget*> chain{window->ExitButton};
    // The focus chain is a ring through all the window's widgets, so the walk ends when it is back
    // at Exit. Widgets that Tab does not reach are passed over, which leaves the order a user
    // meets.
    for (QWidget* next = window->ExitButton->nextInFocusChain(); next != window->ExitButton;
         next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            chain.push_back(next);
    }
    const std::vector<QWidget*> expected = {window->ExitButton, window->Timespan, window->NewPicButton,
        window->FlashPicButton, window->JudgeResultsButton, window->ShowInstructionsButton, window->InstructionsMemo,
        window->HideInstructionsButton, window->FileListBox1};
    // Only the beginning is compared: controls added to the layout may follow these, but may not
    // come between them.
    EXPECT_EQ(std::vector<QWidget*>(chain.begin(), chain.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(Window, EachBindingRunsItsHandler)
{
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const FlashTraining& training = window->training();

    // The steps build on each other and cannot be reordered: a picture, then a time, which brings
    // up the flash button, then the flash, then the judging.
    QTest::mouseClick(window->NewPicButton, Qt::LeftButton);
    EXPECT_FALSE(training.library().PictureFile.empty());
    EXPECT_EQ(window->MainImage->image().size(), QSize(480, 360)) << "stretched to the layer's box";

    window->Timespan->setFocus();
    // The End key picks the last entry without opening the list, so the choice arrives through the
    // same signal as a user's.
    QTest::keyClick(window->Timespan, Qt::Key_End); // "1/10 second"
    EXPECT_EQ(training.view().chosenSpan, Span::shortestFlash());
    EXPECT_FALSE(window->FlashPicButton->isHidden());

    QTest::mouseClick(window->FlashPicButton, Qt::LeftButton);
    // The timer runs for as long as the flash lasts. The button's text changes twice, once when
    // the flash starts and once when it ends, so the wait below must come between the two checks.
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->FlashPicButton->text(), "Flash picture again");
    waitForFlashEnd(*window);
    EXPECT_EQ(window->FlashPicButton->text(), "Flash again");
    // After the flash the picture is replaced by the request to describe it; judging then brings
    // the picture back.
    EXPECT_TRUE(window->pictureBoxControls().isShown(Element::NowDescribeImage));

    QTest::mouseClick(window->JudgeResultsButton, Qt::LeftButton);
    EXPECT_TRUE(window->pictureBoxControls().isShown(Element::MainImage));
    EXPECT_TRUE(window->JudgeResultsButton->isHidden());

    QTest::mouseClick(window->ShowInstructionsButton, Qt::LeftButton);
    // The two frames swap: showing the instructions hides the picture frame.
    EXPECT_FALSE(window->InstructionsGroupBox->isHidden());
    EXPECT_TRUE(window->PictureGroupBox->isHidden());
    QTest::mouseClick(window->HideInstructionsButton, Qt::LeftButton);
    EXPECT_TRUE(window->InstructionsGroupBox->isHidden());

    // A text file in the library list is shown in the memo instead of being opened as a library.
    clickEntry(*window, "01-Random-info.txt");
    EXPECT_EQ(window->InstructionsMemo->toPlainText(), "Scenes.\nCount them.");
    EXPECT_TRUE(failures.empty());
}

TEST_F(Window, TheInstructionsTextIsCentredAndReadOnly)
{
    auto window = open();
    QTextEdit& memo = *window->InstructionsMemo;
    const QString before = memo.toPlainText();
    EXPECT_EQ(before.split('\n').size(), 39);
    // Every paragraph is checked, since alignment belongs to each block and not to the document.
    // The mask leaves out the vertical bits, which share the same flags.
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // Typing, pasting and deleting are separate ways into the text. The paste is called directly,
    // so it is tested without relying on a keyboard shortcut.
    QTest::keyClicks(&memo, "typed over");
    QApplication::clipboard()->setText("pasted");
    memo.paste();
    QTest::keyClick(&memo, Qt::Key_Delete);
    EXPECT_EQ(memo.toPlainText(), before);
}

TEST_F(Window, ScrollBarsAppearOnlyWhenTheWindowIsTooSmall)
{
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_FALSE(window->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(window->verticalScrollBar()->isVisible());
    // The window opens at 726 by 614, so this is too small both ways and each bar is needed.
    window->resize(600, 500);
    // The scroll bars come with the new size, once the window system has delivered it.
    const bool both = QTest::qWaitFor(
        [&] { return window->horizontalScrollBar()->isVisible() && window->verticalScrollBar()->isVisible(); });
    EXPECT_TRUE(both);
    EXPECT_TRUE(window->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(window->verticalScrollBar()->isVisible());
}

TEST_F(Window, AFailingStartStillGivesAWindow)
{
    // The pictures have to go before the window is opened, since the start itself reads the first
    // library's picture.
    std::filesystem::remove_all(folder.path() + "/Categories");
    auto window = open();
    // The failure is reported once and does not escape from open(), which still returns a window.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Unable to open file \"" + folder.path() + "/Categories/01-Random/00.jpg\"");
    EXPECT_EQ(window->FileListBox1->count(), 0);
    // After a normal start this picture is hidden, as the layout table says; here the start
    // stopped before it got that far.
    EXPECT_TRUE(window->pictureBoxControls().isShown(Element::MainImage)) << "left at its layout default";
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

// The widgets have different parents, so their positions can be compared only after being mapped
// to one common widget. The client must be an ancestor of the widget, as mapTo requires.
QRect inWindow(QWidget* widget, QWidget* client)
{
    return QRect(widget->mapTo(client, QPoint(0, 0)), widget->size());
}

TEST_F(Window, NothingAddedCoversALayoutElement)
{
    auto window = open();
    ProgressControls& practice = window->progressControls();
    QWidget* client = window->widget();
    const SessionControls& sessions = window->sessionControls();
    const std::vector<QWidget*> added = {practice.ScoreButtons,   practice.NextSpanLabel,  practice.JournalNotice,
                                         practice.ProgressButton, sessions.SessionButton, sessions.StatusLine,
                                         window->recallControls().DescribeButton,
                                         window->glanceTestControls().GlanceTestButton};
    for (QWidget* widget : added) {
        SCOPED_TRACE(widget->objectName().toStdString());
        // The added controls have to fit the layout's own area, 704 by 592, or the window would
        // need scroll bars at its normal size.
        EXPECT_TRUE(QRect(QPoint(0, 0), QSize(704, 592)).contains(inWindow(widget, client)));
        for (std::size_t i = 0; i < kElementCount; ++i) {
            QWidget* element = window->element(static_cast<Element>(i));
            // The two frames take turns: what lies in the picture frame is never on screen with
            // the instructions frame's contents.
            const bool takesTurns = widget->parentWidget() == window->PictureGroupBox &&
                                    element->parentWidget() == window->InstructionsGroupBox;
            // Frames are skipped because the controls inside them overlap them by nature; their
            // contents are still compared.
            if (qobject_cast<QGroupBox*>(element) || takesTurns)
                continue;
            // Touching edges do not count as an overlap. ProgressButton, 26 high from y = 18, ends
            // at row 43, and Label2 below it begins at 56.
            EXPECT_FALSE(inWindow(widget, client).intersects(inWindow(element, client)))
                << element->objectName().toStdString();
        }
    }
    EXPECT_EQ(practice.ProgressButton->parentWidget(), client);
    EXPECT_EQ(practice.ProgressButton->geometry(), QRect(544, 18, 66, 26));
    EXPECT_EQ(practice.ProgressButton->text(), "Progress");
    EXPECT_EQ(sessions.SessionButton->parentWidget(), client);
    EXPECT_EQ(sessions.SessionButton->text(), "Session…");
    // The cue and the glance test's question do lie over the cover, so they are not in the list
    // above; what is required of them is to be hidden after the start.
    EXPECT_TRUE(sessions.Cue->isHidden()) << "the ready cue lies over the cover only in a session";
    const QPushButton* glance = window->glanceTestControls().GlanceTestButton;
    EXPECT_EQ(glance->parentWidget(), client);
    EXPECT_EQ(glance->text(), "Glance test…");
    // The loop above compares added controls only with the layout's elements, so this one compares
    // the glance test's button with the other added ones.
    for (QWidget* other : added) {
        if (other != glance) {
            EXPECT_FALSE(inWindow(window->glanceTestControls().GlanceTestButton, client).intersects(inWindow(other, client)))
                << other->objectName().toStdString();
        }
    }
    EXPECT_TRUE(window->glanceTestControls().Question->isHidden()) << "the question lies over the cover only in a run";
}

} // namespace
