// The progress controls beside the layout: the journal's notice at start and at any length, and
// the score keys reaching the journal with the next span shown.
#include "window/progress/progresscontrols.h"

#include <string>

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "journal/journalstore.h"
#include "window/shared/scorerow.h"
#include "windowrig.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

using Window = WindowRig;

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

    QPlainTextEdit& notice = *window.progressControls().JournalNotice;
    EXPECT_FALSE(notice.isHidden()) << "told at start, before any score";
    EXPECT_EQ(notice.toPlainText().toStdString(),
              "Scores are not being saved: the folder " + inTheWay + "/glancework cannot be made.");
    EXPECT_GT(notice.verticalScrollBar()->maximum(), 0) << "longer than its lines: it scrolls";
    const QTextLayout* layout = notice.document()->firstBlock().layout();
    ASSERT_GT(layout->lineCount(), 2);
    for (int i = 0; i < layout->lineCount(); ++i)
        EXPECT_LE(layout->lineAt(i).naturalTextWidth(), notice.viewport()->width()) << "line " << i << " runs out of sight";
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
    EXPECT_TRUE(window->progressControls().ScoreButtons->button(3)->isChecked());
    EXPECT_EQ(window->progressControls().NextSpanLabel->text(), "Next: 1/4 second");
    EXPECT_FALSE(window->progressControls().NextSpanLabel->isHidden());

    const auto records = JournalStore(journal).records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].score, 3);
    ASSERT_TRUE(records[0].shownMs.has_value()) << "the window reports its paints to the stopwatch";
    EXPECT_GT(*records[0].shownMs, 0.0);
    EXPECT_TRUE(window->progressControls().JournalNotice->isHidden());
}

} // namespace
