// The window offscreen: its layout against the layout table, its bindings, the countdown it
// keeps, the library list's rules and the error dialog's text.
#include "unit1.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include "applicationsetup.h"
#include "errorreport.h"
#include "journal/journalstore.h"
#include "journal/journaltime.h"
#include "jpegwriter.h"
#include "librarylist.h"
#include "picturelayer.h"
#include "practicecontrols.h"
#include "precisecountdown.h"
#include "progresswindow.h"
#include "readycue.h"
#include "recallcontrols.h"
#include "scorerow.h"
#include "sessioncontrols.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

class Window : public ::testing::Test {
protected:
    Window()
    {
        const std::string random = folder.path() + "/Categories/01-Random";
        std::filesystem::create_directories(random);
        writeFile(random + "/00.jpg", makeJpeg({.width = 64, .height = 48, .solid = 0xC8C8C8}));
        writeFile(random + "/0.jpg", makeJpeg({.width = 64, .height = 48, .solid = 0x2040A0}));
        const auto picture = makeJpeg({.width = 64, .height = 48, .solid = 0xD02020});
        for (int number = 1; number <= 300; ++number)
            writeFile(random + "/" + std::to_string(number) + ".jpg", picture);
        writeFile(folder.path() + "/Categories/01-Random-info.txt", std::string("Scenes.\nCount them."));
        writeFile(random + "/Category.ini", std::string("300"));
        writeFile(folder.path() + "/Categories/Broken-info.txt", std::string("No folder behind this one."));
    }

    std::unique_ptr<TGlancework> open()
    {
        auto window = std::make_unique<TGlancework>(
            Platform{[this] { return folder.path(); }, [] { return 7u; }},
            [this](QWidget*, const std::string& message) { failures.push_back(message); }, journal);
        return window;
    }

    void clickEntry(TGlancework& window, const std::string& entry)
    {
        const auto entries = window.FileListBox1->entries();
        const auto row = static_cast<int>(std::find(entries.begin(), entries.end(), entry) - entries.begin());
        ASSERT_LT(row, static_cast<int>(entries.size())) << entry;
        QListWidgetItem* item = window.FileListBox1->item(row);
        QTest::mouseClick(window.FileListBox1->viewport(), Qt::LeftButton, {},
                          window.FileListBox1->visualItemRect(item).center());
    }

    TempFolder folder;
    std::string journal = folder.path() + "/data/journal.sqlite3";
    std::vector<std::string> failures;
};

struct LayoutRow {
    const char* name;
    const char* parent; // "client": the window's client area
    QRect geometry;     // as in the table, from the parent's client area
    const char* text;
    bool shownAtStart;
};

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

// The countdown's expiry arrives through the event loop: waits for it, five seconds at most.
void waitForFlashEnd(const TGlancework& window)
{
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.Timer1->isActive(); }, 5000)) << "the flash did not end";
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
        ASSERT_EQ(widget->objectName(), row.name);
        ASSERT_EQ(widget->parentWidget()->objectName(), row.parent);
        // A frame's client area starts 2 pixels in and 18 down.
        const QPoint corner = std::string(row.parent) == "client" ? QPoint(0, 0) : QPoint(2, 18);
        EXPECT_EQ(widget->pos(), row.geometry.topLeft() + corner);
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
        EXPECT_EQ(window->isShown(static_cast<Element>(i)), row.shownAtStart);

        // Stacking: among siblings, a later row lies above an earlier one.
        const int index = static_cast<int>(widget->parentWidget()->children().indexOf(widget));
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
    EXPECT_EQ(window->Timespan->currentIndex(), -1);
    EXPECT_FALSE(window->Timespan->isEditable());

    for (auto [widget, height] : {std::pair<QWidget*, int>{window->InstructionsMemo, 20},
                                  {window->MainTitleLabel, 23}, {window->Label1, 23}, {window->Label2, 17}}) {
        EXPECT_TRUE(widget->font().bold());
        EXPECT_EQ(widget->font().pixelSize(), height);
        EXPECT_TRUE(QFontInfo(widget->font()).family() == "Arial" ||
                    QFontInfo(widget->font()).family() == "Liberation Sans")
            << QFontInfo(widget->font()).family().toStdString();
    }

    // Tab order: the window's Exit, picture frame, instructions frame, library list; each
    // frame's children in their own order.
    std::vector<QWidget*> chain{window->ExitButton};
    for (QWidget* next = window->ExitButton->nextInFocusChain(); next != window->ExitButton;
         next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            chain.push_back(next);
    }
    const std::vector<QWidget*> expected = {window->ExitButton, window->Timespan, window->NewPicButton,
        window->FlashPicButton, window->JudgeResultsButton, window->ShowInstructionsButton, window->InstructionsMemo,
        window->HideInstructionsButton, window->FileListBox1};
    EXPECT_EQ(std::vector<QWidget*>(chain.begin(), chain.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(Window, EachBindingRunsItsHandler)
{
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const FlashTraining& training = window->training();

    QTest::mouseClick(window->NewPicButton, Qt::LeftButton);
    EXPECT_FALSE(training.library().PictureFile.empty());
    EXPECT_EQ(window->MainImage->image().size(), QSize(480, 360)) << "stretched to the layer's box";

    window->Timespan->setFocus();
    QTest::keyClick(window->Timespan, Qt::Key_End); // "1/10 second"
    EXPECT_EQ(training.view().timespanIndex, 9);
    EXPECT_FALSE(window->FlashPicButton->isHidden());

    QTest::mouseClick(window->FlashPicButton, Qt::LeftButton);
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->FlashPicButton->text(), "Flash picture again");
    waitForFlashEnd(*window);
    EXPECT_EQ(window->FlashPicButton->text(), "Flash again");
    EXPECT_TRUE(window->isShown(Element::NowDescribeImage));

    QTest::mouseClick(window->JudgeResultsButton, Qt::LeftButton);
    EXPECT_TRUE(window->isShown(Element::MainImage));
    EXPECT_TRUE(window->JudgeResultsButton->isHidden());

    QTest::mouseClick(window->ShowInstructionsButton, Qt::LeftButton);
    EXPECT_FALSE(window->InstructionsGroupBox->isHidden());
    EXPECT_TRUE(window->PictureGroupBox->isHidden());
    QTest::mouseClick(window->HideInstructionsButton, Qt::LeftButton);
    EXPECT_TRUE(window->InstructionsGroupBox->isHidden());

    clickEntry(*window, "01-Random-info.txt");
    EXPECT_EQ(window->InstructionsMemo->toPlainText(), "Scenes.\nCount them.");
    EXPECT_TRUE(failures.empty());
}

TEST(PreciseCountdown, ExpiresItsLeadBeforeTheDeadline)
{
    // Judged by the order of the expiries, never by the clock, so a busy machine cannot fail it:
    // 400 ms with a lead of 100 must come after a plain 250 ms and before a plain 350 ms.
    const struct {
        const char* name;
        int milliseconds;
        int lead;
    } countdowns[] = {{"250 ms", 250, 0}, {"400 ms, 100 early", 400, 100}, {"350 ms", 350, 0}};
    QObject parent;
    std::vector<std::string> order;
    for (const auto& c : countdowns) {
        auto* countdown = new PreciseCountdown(&parent);
        countdown->setLead(std::chrono::milliseconds(c.lead));
        QObject::connect(countdown, &PreciseCountdown::expired, [&order, name = c.name] { order.push_back(name); });
        countdown->start(c.milliseconds);
    }
    // The limit only ends a countdown that never expires.
    ASSERT_TRUE(QTest::qWaitFor([&order] { return order.size() == 3; }, 60000));
    EXPECT_EQ(order, (std::vector<std::string>{"250 ms", "400 ms, 100 early", "350 ms"}));
}

TEST_F(Window, TheLibraryListReportsOnlyAChangedEntry)
{
    std::filesystem::create_directories(folder.path() + "/Categories/a-folder");
    writeFile(folder.path() + "/Categories/.hidden", std::string("x"));
    writeFile(folder.path() + "/Categories/zebra-info.txt", std::string("z"));
    writeFile(folder.path() + "/Categories/Apple-info.txt", std::string("a"));
    writeFile(folder.path() + "/Categories/Mango-info.txt", std::string("m")); // after "link" only ignoring case
    std::filesystem::create_symlink("Apple-info.txt", folder.path() + "/Categories/link-info.txt");
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    EXPECT_EQ(window->FileListBox1->entries(),
              (std::vector<std::string>{"01-Random-info.txt", "Apple-info.txt", "Broken-info.txt", "link-info.txt",
                                        "Mango-info.txt", "zebra-info.txt"}));
    EXPECT_TRUE(window->FileListBox1->selectedItems().isEmpty());

    clickEntry(*window, "Broken-info.txt");
    ASSERT_EQ(failures.size(), 1u) << "the folder behind it is missing";
    EXPECT_EQ(failures[0], "Invalid filename");
    EXPECT_EQ(window->InstructionsMemo->toPlainText(), "No folder behind this one.");

    clickEntry(*window, "Broken-info.txt");
    QTest::keyClick(window->FileListBox1, Qt::Key_Space);
    EXPECT_EQ(failures.size(), 1u) << "the entry reported last is not reported again";

    QTest::keyClick(window->FileListBox1, Qt::Key_Up); // to Apple-info.txt, whose folder is missing too
    EXPECT_EQ(window->training().library().FileDir, folder.path() + "/Categories/Apple");
    EXPECT_EQ(failures.size(), 2u);
    clickEntry(*window, "Broken-info.txt");
    EXPECT_EQ(failures.size(), 3u) << "another entry and back repeats the attempt";
}

TEST_F(Window, EntryNamesReachTheHandlerAsTheirBytes)
{
    const std::string latin1 = "caf\xE9-info.txt"; // not UTF-8
    const std::string newline = "two\nlines-info.txt";
    writeFile(folder.path() + "/Categories/" + latin1, std::string("Latin-1 name."));
    writeFile(folder.path() + "/Categories/" + newline, std::string("Newline name."));
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto entries = window->FileListBox1->entries();
    ASSERT_NE(std::find(entries.begin(), entries.end(), latin1), entries.end());
    ASSERT_NE(std::find(entries.begin(), entries.end(), newline), entries.end());

    for (const std::string& entry : {latin1, newline}) {
        clickEntry(*window, entry);
        EXPECT_EQ(window->training().library().FileDir,
                  folder.path() + "/Categories/" + entry.substr(0, entry.size() - 9));
    }
    EXPECT_EQ(window->InstructionsMemo->toPlainText(), "Newline name.");
    const auto listed = window->FileListBox1->findItems("two", Qt::MatchStartsWith);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_FALSE(listed.front()->text().contains('\n')) << "a row stays one line";
}

TEST_F(Window, TheInstructionsTextIsCentredAndReadOnly)
{
    auto window = open();
    QTextEdit& memo = *window->InstructionsMemo;
    const QString before = memo.toPlainText();
    EXPECT_EQ(before.split('\n').size(), 39);
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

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
    window->resize(600, 500);
    // The scroll bars come with the new size, once the window system has delivered it.
    const bool both = QTest::qWaitFor(
        [&] { return window->horizontalScrollBar()->isVisible() && window->verticalScrollBar()->isVisible(); });
    EXPECT_TRUE(both);
    EXPECT_TRUE(window->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(window->verticalScrollBar()->isVisible());
}

TEST(ErrorDialog, TextAddsAFinalFullStopOnlyWhereItIsMissing)
{
    const QString buttons = "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.";
    const std::pair<std::string, QString> cases[] = {
        {"", buttons},
        {"File not found", "File not found." + buttons},
        {"Ends with one.", "Ends with one." + buttons},
        {"\"12 \" is an invalid integer", "\"12 \" is an invalid integer." + buttons},
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(errorDialogText(message), text) << message;
    EXPECT_EQ(errorDialogTitle(), "glancework_window_tests");
}

TEST_F(Window, TheJournalsNoticeShowsAtStartAndReadsWholeAtAnyLength)
{
    // The journal's folder cannot be made, and the notice names it: a long name, without spaces.
    std::string inTheWay = folder.path();
    for (int depth = 0; depth < 5; ++depth)
        inTheWay += "/" + std::string(120, static_cast<char>('a' + depth));
    std::filesystem::create_directories(std::filesystem::path(inTheWay).parent_path());
    writeFile(inTheWay, std::string("a file where a folder should be"));
    TGlancework window(Platform{[this] { return folder.path(); }, [] { return 7u; }},
                       [this](QWidget*, const std::string& message) { failures.push_back(message); },
                       inTheWay + "/glancework/journal.sqlite3");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPlainTextEdit& notice = *window.practiceControls().JournalNotice;
    EXPECT_FALSE(notice.isHidden()) << "told at start, before any score";
    EXPECT_EQ(notice.toPlainText().toStdString(),
              "Scores are not being saved: the folder " + inTheWay + "/glancework cannot be made.");
    EXPECT_GT(notice.verticalScrollBar()->maximum(), 0) << "longer than its lines: it scrolls";
    const QTextLayout* layout = notice.document()->firstBlock().layout();
    ASSERT_GT(layout->lineCount(), 2);
    for (int i = 0; i < layout->lineCount(); ++i)
        EXPECT_LE(layout->lineAt(i).naturalTextWidth(), notice.viewport()->width()) << "line " << i << " runs out of sight";
}

TEST_F(Window, AFailingStartStillGivesAWindow)
{
    std::filesystem::remove_all(folder.path() + "/Categories");
    auto window = open();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Unable to open file \"" + folder.path() + "/Categories/01-Random/00.jpg\"");
    EXPECT_EQ(window->FileListBox1->count(), 0);
    EXPECT_TRUE(window->isShown(Element::MainImage)) << "left at its layout default";
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}


// Runs a flash of the chosen span to its describe card.
void flashToCard(TGlancework& window)
{
    window.FlashPicButtonClick();
    waitForFlashEnd(window);
}

void chooseSpan(TGlancework& window, int index)
{
    window.Timespan->setCurrentIndex(index);
    window.TimespanChange();
}

QRect inWindow(QWidget* widget, QWidget* client)
{
    return QRect(widget->mapTo(client, QPoint(0, 0)), widget->size());
}

TEST_F(Window, NothingAddedCoversALayoutElement)
{
    auto window = open();
    PracticeControls& practice = window->practiceControls();
    QWidget* client = window->widget();
    const SessionControls& sessions = window->sessionControls();
    const std::vector<QWidget*> added = {practice.ScoreButtons,   practice.NextSpanLabel,  practice.JournalNotice,
                                         practice.ProgressButton, sessions.SessionButton, sessions.StatusLine,
                                         window->recallControls().DescribeButton};
    for (QWidget* widget : added) {
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_TRUE(QRect(QPoint(0, 0), QSize(704, 592)).contains(inWindow(widget, client)));
        for (std::size_t i = 0; i < kElementCount; ++i) {
            QWidget* element = window->element(static_cast<Element>(i));
            // The two frames take turns: what lies in the picture frame is never on screen with
            // the instructions frame's contents.
            const bool takesTurns = widget->parentWidget() == window->PictureGroupBox &&
                                    element->parentWidget() == window->InstructionsGroupBox;
            if (qobject_cast<QGroupBox*>(element) || takesTurns)
                continue;
            EXPECT_FALSE(inWindow(widget, client).intersects(inWindow(element, client)))
                << element->objectName().toStdString();
        }
    }
    EXPECT_EQ(practice.ProgressButton->parentWidget(), client);
    EXPECT_EQ(practice.ProgressButton->geometry(), QRect(544, 18, 66, 26));
    EXPECT_EQ(practice.ProgressButton->text(), "Progress");
    EXPECT_EQ(sessions.SessionButton->parentWidget(), client);
    EXPECT_EQ(sessions.SessionButton->text(), "Session…");
    EXPECT_TRUE(sessions.Cue->isHidden()) << "the ready cue lies over the cover only in a session";
}

TEST_F(Window, TheScoreRowShowsWhatThePracticeSaysAndItsButtonsScore)
{
    auto window = open();
    ScoreRow& row = *window->practiceControls().ScoreButtons;
    window->NewPicButtonClick();
    chooseSpan(*window, 9);
    flashToCard(*window);
    EXPECT_TRUE(row.isHidden());
    window->JudgeResultsButtonClick();
    EXPECT_FALSE(row.isHidden());
    EXPECT_EQ(row.button(1)->text(), "1 Missed it");
    EXPECT_EQ(row.button(4)->text(), "4 Every detail");

    QTest::mouseClick(row.button(2), Qt::LeftButton);
    EXPECT_TRUE(row.button(2)->isChecked());
    EXPECT_EQ(window->practice().journal().currentScore(), 2);
    window->NewPicButtonClick();
    EXPECT_TRUE(row.isHidden());
    EXPECT_TRUE(failures.empty());
}

TEST_F(Window, WithTheJournalOpenedAheadTheNextSpanAndTheNoticeComeOnceItHasOpened)
{
    const struct {
        const char* name;
        bool scoresKept; // else a file stands where the journal's folder should be
        QString next;
        std::string notice;
    } cases[] = {
        {"two good scores at 1/4 second", true, "Next: 1/10 second", ""},
        {"a file in the way", false, "",
         "Scores are not being saved: the folder " + folder.path() + "/data cannot be made."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path() + "/data");
        if (c.scoresKept) {
            JournalStore store(journal);
            for (int score : {4, 3})
                store.add({0, "2026-06-17T10:00:00+02:00", "01-Random", "1.jpg", 250, 1, 250.0, score});
        } else {
            writeFile(folder.path() + "/data", std::string("a file where the journal's folder should be"));
        }
        TGlancework window(Platform{[this] { return folder.path(); }, [] { return 7u; }},
                           [this](QWidget*, const std::string& message) { failures.push_back(message); }, journal,
                           TGlancework::JournalOpening::Ahead);
        window.show();
        const PracticeControls& controls = window.practiceControls();
        const auto told = [&] { return !controls.NextSpanLabel->isHidden() || !controls.JournalNotice->isHidden(); };
        ASSERT_TRUE(QTest::qWaitFor(told, 60000)) << "neither the next span nor the notice came";
        EXPECT_EQ(controls.NextSpanLabel->isHidden() ? QString() : controls.NextSpanLabel->text(), c.next);
        const QPlainTextEdit& notice = *controls.JournalNotice;
        EXPECT_EQ(notice.isHidden() ? std::string() : notice.toPlainText().toStdString(), c.notice);
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(Window, ScoreKeysReachTheJournalAndTheNextSpanIsShown)
{
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->NewPicButtonClick();
    chooseSpan(*window, 8);
    flashToCard(*window);
    window->JudgeResultsButtonClick();
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_4, Qt::Key_3})
        QTest::keyClick(window.get(), key);
    EXPECT_TRUE(window->practiceControls().ScoreButtons->button(3)->isChecked());
    EXPECT_EQ(window->practiceControls().NextSpanLabel->text(), "Next: 1/4 second");
    EXPECT_FALSE(window->practiceControls().NextSpanLabel->isHidden());

    const auto records = JournalStore(journal).records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].score, 3);
    ASSERT_TRUE(records[0].shownMs.has_value()) << "the window reports its paints to the stopwatch";
    EXPECT_GT(*records[0].shownMs, 0.0);
    EXPECT_TRUE(window->practiceControls().JournalNotice->isHidden());
}

struct KeyCase {
    const char* name;
    std::vector<Qt::Key> keys;
    void (*arrange)(TGlancework&);
    bool (*acted)(const TGlancework&);
    bool acts; // false: the key's button is hidden, or the picture frame is
};

bool pictureDrawn(const TGlancework& w) { return !w.training().library().PictureFile.empty(); }
bool flashing(const TGlancework& w) { return w.Timer1->isActive(); }
bool judged(const TGlancework& w) { return w.isShown(Element::MainImage) && !w.isShown(Element::JudgeResultsButton); }
bool scored(const TGlancework& w) { return w.practice().journal().currentScore() == 2; }
bool progressShown(const TGlancework& w)
{
    return w.practiceControls().Progress && w.practiceControls().Progress->isVisible();
}

void nothing(TGlancework&) {}
void newPicture(TGlancework& w) { w.NewPicButtonClick(); }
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
        const bool before = c.acted(*window);
        for (Qt::Key key : c.keys)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), key);
        EXPECT_FALSE(before);
        EXPECT_EQ(c.acted(*window), c.acts);
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
}

struct SpanKeyCase {
    const char* name;
    std::vector<Qt::Key> keys;
    bool autoRepeat; // the keys come as a key held down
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
            QTest::simulateEvent(window->FileListBox1, true, c.keys[i], Qt::NoModifier, QString(), repeat);
            QTest::simulateEvent(window->FileListBox1, false, c.keys[i], Qt::NoModifier, QString(), repeat);
        }
        EXPECT_EQ(window->Timespan->currentIndex(), c.after);
        EXPECT_EQ(window->training().view().timespanIndex, c.after) << "chosen as in the list";
    }

    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Minus);
    EXPECT_EQ(window->Timespan->currentIndex(), -1) << "the list is hidden before the first picture";
    window->NewPicButtonClick();
    window->Timespan->setFocus();
    QTest::keyClick(window->Timespan, Qt::Key_End);
    EXPECT_EQ(window->Timespan->currentIndex(), 9) << "the list keeps its own keys";
    window->FileListBox1->setFocus();
    const int row = window->FileListBox1->currentRow();
    QTest::keyClick(window->FileListBox1, Qt::Key_Down);
    EXPECT_EQ(window->FileListBox1->currentRow(), row + 1) << "so does the library list";
}

TEST_F(Window, TheProgressWindowShowsTheJournal)
{
    {
        JournalStore store(journal);
        for (int score : {4, 3, 1})
            store.add({0, "2026-06-17T10:00:00+02:00", "01-Random", "1.jpg", 500, 1, 500.0, score});
    }
    auto window = open();
    QTest::mouseClick(window->practiceControls().ProgressButton, Qt::LeftButton);
    ProgressWindow* progress = window->practiceControls().Progress;
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    ASSERT_EQ(progress->table()->rowCount(), 1);
    EXPECT_EQ(progress->table()->item(0, 0)->text(), "1/2 second");
    EXPECT_EQ(progress->table()->item(0, 3)->text(), "3");
    EXPECT_EQ(progress->table()->item(0, 4)->text(), "67 %");
    EXPECT_TRUE(progress->daysLabel()->text().startsWith("Days trained: 1")) << progress->daysLabel()->text().toStdString();
    EXPECT_TRUE(progress->problemLabel()->isHidden());
}

TEST_F(Window, TheProgressWindowSaysSoWhenADamagedJournalWasMovedAside)
{
    std::filesystem::create_directories(folder.path() + "/data");
    writeFile(journal, std::string(5000, 'x'));
    auto window = open();
    QTest::mouseClick(window->practiceControls().ProgressButton, Qt::LeftButton);
    ProgressWindow* progress = window->practiceControls().Progress;
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->problemLabel()->isVisible());
    EXPECT_TRUE(progress->problemLabel()->text().startsWith(
        "Your earlier scores are not shown: the journal was damaged, so it was moved aside as journal.damaged-"))
        << progress->problemLabel()->text().toStdString();
    EXPECT_FALSE(progress->daysLabel()->isVisible()) << "no \"Days trained: 0\" as if there had been none";
}

int day(int year, int month, int dayOfMonth)
{
    return static_cast<int>(QDate(1970, 1, 1).daysTo(QDate(year, month, dayOfMonth)));
}

// Three pictures at 1/2 second on each day, each scored `score`.
std::vector<JournalRecord> threeADay(const std::vector<QDate>& dates, int score = 4)
{
    std::vector<JournalRecord> records;
    for (const QDate& date : dates) {
        for (int i = 0; i < 3; ++i)
            records.push_back({0, date.toString(Qt::ISODate).toStdString() + "T10:00:00+01:00", "01-Random", "1.jpg", 500,
                               1, 500.0, score});
    }
    return records;
}

QCategoryAxis* datesAxis(ProgressWindow& progress)
{
    const auto axes = progress.chart()->chart()->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis*>(axes.front());
}

TEST(ProgressChart, PutsEachDaysPointOnThatDaysLabelAndLeavesDaysWithoutOneAGap)
{
    ProgressWindow progress("", nullptr);
    std::vector<JournalRecord> records = threeADay({QDate(2026, 12, 10), QDate(2026, 12, 11), QDate(2026, 12, 17)});
    const auto untrained = threeADay({QDate(2026, 12, 14)}, 1); // trained, nothing mastered
    records.insert(records.end(), untrained.begin(), untrained.end());
    progress.showRecords(records, day(2026, 12, 18));

    QCategoryAxis* dates = datesAxis(progress);
    ASSERT_NE(dates, nullptr);
    const QStringList labels = dates->categoriesLabels();
    ASSERT_EQ(labels.size(), 9) << "a label a day, from 10 to 18 December";
    for (const QString& label : labels) {
        const qreal at = dates->endValue(label);
        EXPECT_EQ(at, std::round(at)) << label.toStdString() << " is not on a whole day";
        EXPECT_EQ(label, QLocale().toString(QDate(1970, 1, 1).addDays(static_cast<int>(at)), "d MMM"))
            << "the label at day " << at << " names another day";
    }
    const QString december17 = QLocale().toString(QDate(2026, 12, 17), "d MMM");
    ASSERT_TRUE(labels.contains(december17));

    std::vector<qreal> pointDays;
    std::vector<std::vector<qreal>> lines;
    for (QAbstractSeries* series : progress.chart()->chart()->series()) {
        if (auto* points = qobject_cast<QScatterSeries*>(series)) {
            for (const QPointF& point : points->points())
                pointDays.push_back(point.x());
        } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
            lines.emplace_back();
            for (const QPointF& point : line->points())
                lines.back().push_back(point.x());
        }
    }
    ASSERT_EQ(pointDays.size(), 3u);
    EXPECT_EQ(pointDays[2], dates->endValue(december17)) << "17 December's point sits on 17 December";
    EXPECT_EQ(pointDays[0], day(2026, 12, 10));
    EXPECT_EQ(lines, (std::vector<std::vector<qreal>>{{pointDays[0], pointDays[1]}, {pointDays[2]}}))
        << "the line joins 10 and 11 December only";
}

struct DateAxisCase {
    const char* name;
    int days;                    // days of practice, the last of them today
    bool (*labelled)(QDate day); // every label is on such a day
    int apart;                   // days between labels; 0: months
};

TEST(ProgressChart, LabelsWholeDaysWeeksOrMonthsAsTheRangeAsks)
{
    const DateAxisCase cases[] = {
        {"one day: every day of the week", 1, [](QDate) { return true; }, 1},
        {"40 days: every week", 40, [](QDate date) { return date.dayOfWeek() == QLocale().firstDayOfWeek(); }, 7},
        {"400 days: every month or few", 400, [](QDate date) { return date.day() == 1; }, 0},
    };
    const QDate today(2026, 12, 17);
    for (const DateAxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QDate> practice;
        for (int back = c.days - 1; back >= 0; --back)
            practice.push_back(today.addDays(-back));
        ProgressWindow progress("", nullptr);
        progress.showRecords(threeADay(practice), day(2026, 12, 17));
        QCategoryAxis* dates = datesAxis(progress);
        ASSERT_NE(dates, nullptr);
        const QStringList labels = dates->categoriesLabels();
        EXPECT_GE(labels.size(), 4);
        EXPECT_LE(labels.size(), 10) << "more labels than fit";
        for (int i = 0; i < labels.size(); ++i) {
            const qreal at = dates->endValue(labels[i]);
            ASSERT_EQ(at, std::round(at));
            EXPECT_TRUE(c.labelled(QDate(1970, 1, 1).addDays(static_cast<int>(at)))) << labels[i].toStdString();
            if (i > 0 && c.apart > 0) {
                EXPECT_EQ(at - dates->endValue(labels[i - 1]), c.apart);
            }
        }
        // A week at least.
        const int first = day(2026, 12, 17) - std::max(c.days, 7) + 1;
        EXPECT_GE(dates->min(), first - 1);
        EXPECT_LT(dates->min(), first) << "the first day is on the chart";
        EXPECT_GT(dates->max(), day(2026, 12, 17)) << "today is on the chart";
    }
}

TEST(ProgressWindowProblem, IsSaidInASentenceInPlaceOfNoDaysTrained)
{
    ProgressWindow progress("", nullptr);
    const QString problem = "Your scores cannot be shown: the journal is in use by another program.";
    progress.showRecords({}, day(2026, 12, 17), problem);
    EXPECT_FALSE(progress.problemLabel()->isHidden());
    EXPECT_EQ(progress.problemLabel()->text(), problem);
    EXPECT_TRUE(progress.daysLabel()->isHidden());

    progress.showRecords(threeADay({QDate(2026, 12, 17)}), day(2026, 12, 17), "Your earlier scores are not shown: …");
    EXPECT_FALSE(progress.problemLabel()->isHidden());
    EXPECT_FALSE(progress.daysLabel()->isHidden()) << "the days of the scores that are shown";

    progress.showRecords(threeADay({QDate(2026, 12, 17)}), day(2026, 12, 17));
    EXPECT_TRUE(progress.problemLabel()->isHidden());
    EXPECT_FALSE(progress.daysLabel()->isHidden());
}

// Answers the next file dialog with the file name given, once it is open; gives the folder it
// opened in.
void answerFileDialog(const QString& name, QString* openedIn)
{
    QTimer::singleShot(0, qApp, [name, openedIn] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return answerFileDialog(name, openedIn);
        *openedIn = dialog->directory().absolutePath();
        dialog->selectFile(name);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog makes its accept() protected
    });
}

TEST_F(Window, ExportStartsInTheDocumentsFolderAndSaysWhereItWrote)
{
    const std::string documents = folder.path() + "/Documents";
    std::filesystem::create_directories(documents);
    const struct {
        const char* name;
        const char* variable; // XDG_DOCUMENTS_DIR
        std::string opensIn;
    } cases[] = {
        {"the documents folder", documents.c_str(), documents},
        {"else home", nullptr, std::getenv("HOME")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.variable ? ::setenv("XDG_DOCUMENTS_DIR", c.variable, 1) : ::unsetenv("XDG_DOCUMENTS_DIR");
        ProgressWindow progress(journal, nullptr);
        progress.showRecords({}, day(2026, 12, 17));
        progress.show();
        QString openedIn;
        const QString written = QString::fromStdString(c.opensIn) + "/scores.csv";
        answerFileDialog(written, &openedIn);
        QTest::mouseClick(progress.exportButton(), Qt::LeftButton);
        EXPECT_EQ(openedIn.toStdString(), c.opensIn);
        EXPECT_TRUE(std::filesystem::exists(written.toStdString()));
        EXPECT_FALSE(progress.exportLabel()->isHidden());
        EXPECT_EQ(progress.exportLabel()->text(), "The journal was written to " + written);
    }
    ::unsetenv("XDG_DOCUMENTS_DIR");
}
} // namespace

int main(int argc, char** argv)
{
    // Nothing a test does reaches the real home folder.
    TempFolder home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    prepareEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    applyApplicationLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
