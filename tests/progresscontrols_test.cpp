// The progress controls beside the layout: the journal's notice at start and at any length, the
// score keys reaching the journal with the next span shown, and a journal of a newer version seen
// from the window.
#include "window/progress/progresscontrols.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "journal/journalstore.h"
#include "journalahead.h"
#include "window/progress/progresswindow.h"
#include "window/sessions/reviewwindow.h"
#include "window/sessions/sessioncontrols.h"
#include "window/shared/scorerow.h"
#include "windowrig.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

using Window = WindowRig;

// A file is put where one of the journal's parent folders would have to be, so making the folder
// must fail. The path is long enough that the notice cannot show it at once, which tests both the
// wrapping and the scrolling.
TEST_F(Window, TheJournalsNoticeShowsAtStartAndReadsWholeAtAnyLength)
{
    // The journal's folder cannot be made, and the notice names it: a long name, without spaces.
    std::string inTheWay = folder.path();
    // Adds five names of 120 characters, from 'a' to 'e', each with its slash: 605 characters in
    // all. The length is spread over several names because common file systems limit a single name
    // to 255 bytes.
    for (int depth = 0; depth < 5; ++depth)
        inTheWay += "/" + std::string(120, static_cast<char>('a' + depth));
    // Only the parents are made. The last name, the one of 'e's, has to stay free for the file
    // written next.
    std::filesystem::create_directories(std::filesystem::path(inTheWay).parent_path());
    writeFile(inTheWay, std::string("a file where a folder should be"));
    // The journal path lies below the file just written, so the folder "glancework" can never be
    // made there.
    TGlancework window(Platform{[this] { return folder.path(); }, [] { return 7u; }},
                       [this](QWidget*, const std::string& message) { failures.push_back(message); },
                       inTheWay + "/glancework/journal.sqlite3");
    window.show();
    // The line count and the scroll range below depend on the notice's real size, so the window
    // has to be laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPlainTextEdit& notice = *window.progressControls().JournalNotice;
    EXPECT_FALSE(notice.isHidden()) << "told at start, before any score";
    EXPECT_EQ(notice.toPlainText().toStdString(),
              "Scores are not being saved: the folder " + inTheWay + "/glancework cannot be made.");
    EXPECT_GT(notice.verticalScrollBar()->maximum(), 0) << "longer than its lines: it scrolls";
    const QTextLayout* layout = notice.document()->firstBlock().layout();
    ASSERT_GT(layout->lineCount(), 2);
    // The long names offer no space to break at, so each laid-out line is measured against the
    // viewport: a line that did not break inside a name would be wider than it.
    for (int i = 0; i < layout->lineCount(); ++i)
        EXPECT_LE(layout->lineAt(i).naturalTextWidth(), notice.viewport()->width()) << "line " << i << " runs out of sight";
}

// One picture is scored four times, from the flash to the keys, and the result is checked both in
// the controls and in the journal file.
TEST_F(Window, ScoreKeysReachTheJournalAndTheNextSpanIsShown)
{
    auto window = open();
    window->show();
    // Qt matches keyboard shortcuts in the active window, so the wait has to come before the key
    // clicks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->NewPicButtonClick();
    chooseSpan(*window, 8);
    flashToCard(*window);
    window->JudgeResultsButtonClick();
    // All four keys score the same picture, and the last one counts. The 4 comes before the 3 so
    // that keeping the highest score instead of the latest would fail the checks.
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_4, Qt::Key_3})
        QTest::keyClick(window.get(), key);
    EXPECT_TRUE(window->progressControls().ScoreButtons->button(3)->isChecked());
    EXPECT_EQ(window->progressControls().NextSpanLabel->text(), "Next: 1/4 second");
    EXPECT_FALSE(window->progressControls().NextSpanLabel->isHidden());

    // A store of its own reads the file while the window is still open, so the score must already
    // be written by then. Four keys must leave one record, not four.
    const auto records = JournalStore(journal).records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].score, 3);
    ASSERT_TRUE(records[0].shownMs.has_value()) << "the window reports its paints to the stopwatch";
    EXPECT_GT(*records[0].shownMs, 0.0);
    EXPECT_TRUE(window->progressControls().JournalNotice->isHidden());
}

// A journal a newer Glancework wrote: this version says so in a sentence at start, whole, shows in
// Progress what it can read, tells in the session's review that nothing was saved, and leaves the
// file as it lies.
TEST_F(Window, ANewerJournalIsToldAtStartShownInProgressAndNeverWritten)
{
    {
        // The block ends the store's life before SQLite opens the same file directly.
        JournalStore store(journal);
        store.add({0, "2026-06-17T10:00:00+02:00", "01-Random", "1.jpg", 500, 1, 500.0, 4});
    }
    {
        // Without a write-ahead log, as a newer program may keep it: switching to one would write.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(journal.c_str(), &db), SQLITE_OK);
        // One above the current schema version, so the journal stays "newer" when kSchemaVersion
        // is raised.
        const std::string newer = "PRAGMA journal_mode=DELETE; PRAGMA user_version=" +
            std::to_string(JournalStore::kSchemaVersion + 1);
        EXPECT_EQ(sqlite3_exec(db, newer.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Taken after the last change made by the test and before the window opens, so any difference
    // at the end comes from the window.
    const std::vector<unsigned char> bytes = readBytes(journal);
    auto window = openShown();

    const QPlainTextEdit& notice = *window->progressControls().JournalNotice;
    EXPECT_FALSE(notice.isHidden()) << "told at start, before any score";
    EXPECT_EQ(notice.toPlainText(), "Scores are not being saved: the journal was written by a newer version of Glancework.");
    ASSERT_EQ(notice.document()->firstBlock().layout()->lineCount(), 2);
    EXPECT_EQ(notice.verticalScrollBar()->maximum(), 0) << "two lines show whole, with nothing to scroll";

    window->NewPicButtonClick();
    chooseSpan(*window, 8);
    flashToCard(*window);
    window->JudgeResultsButtonClick();
    press(Qt::Key_3);
    // A session of one stage with one picture. It gives the review something to count although
    // nothing can be saved.
    window->SessionStart(SessionPlan{.name = "One", .stages = {{1, *Span::atIndex(8)}}});
    flashToCard(*window);
    press(Qt::Key_J);
    press(Qt::Key_4);
    const ReviewWindow* review = window->sessionControls().Review;
    ASSERT_NE(review, nullptr);
    // The 3 pressed before the session began is not counted: the session has one picture, scored
    // 4, so both numbers are 1.
    EXPECT_EQ(review->summary()->text(), "One: 1 picture scored (not saved), 1 of them 3 or 4.");

    QTest::mouseClick(window->progressControls().ProgressButton, Qt::LeftButton);
    const ProgressWindow* progress = window->progressControls().Progress;
    ASSERT_NE(progress, nullptr);
    ASSERT_EQ(progress->table()->rowCount(), 1) << "what the journal holds, read";
    EXPECT_EQ(progress->table()->item(0, 0)->text(), "1/2 second");
    EXPECT_TRUE(progress->problemLabel()->isHidden());

    // Closing comes before the comparison, so that a write made while closing is caught too.
    window->close();
    EXPECT_EQ(readBytes(journal), bytes) << "the journal was written";
    // SQLite names its side files after the database with these suffixes. Finding neither shows
    // that no write-ahead log was started and no rollback journal was left.
    EXPECT_FALSE(std::filesystem::exists(journal + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(journal + "-journal"));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// With JournalOpening::Ahead the test does not expect the outcome as soon as the window is built:
// it waits until either the next span or the notice appears, then checks that only the expected
// one did.
TEST_F(Window, WithTheJournalOpenedAheadTheNextSpanAndTheNoticeComeOnceItHasOpened)
{
    const struct {
        const char* name;
        bool scoresKept; // else a file stands where the journal's folder should be
        // An empty text here or in `notice` means that the widget must be hidden.
        QString next;
        std::string notice;
    } cases[] = {
        {"two good scores at 1/4 second", true, "Next: 1/10 second", ""},
        {"a file in the way", false, "",
         "Scores are not being saved: the folder " + folder.path() + "/data cannot be made."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The data folder must be in its final state before the window is built. The window of the
        // pass before is already destroyed by then, as it lives inside the loop's body.
        prepareDataFolder(folder.path() + "/data", journal, c.scoresKept);
        TGlancework window(Platform{[this] { return folder.path(); }, [] { return 7u; }},
                           [this](QWidget*, const std::string& message) { failures.push_back(message); }, journal,
                           TGlancework::JournalOpening::Ahead);
        window.show();
        const ProgressControls& controls = window.progressControls();
        // Either widget ends the wait, so a wrong outcome fails at once in the checks below
        // instead of running into the limit.
        const auto told = [&] { return !controls.NextSpanLabel->isHidden() || !controls.JournalNotice->isHidden(); };
        ASSERT_TRUE(QTest::qWaitFor(told, 60000)) << "neither the next span nor the notice came";
        // A hidden label counts as empty whatever text it still holds, because only what the user
        // sees matters.
        EXPECT_EQ(controls.NextSpanLabel->isHidden() ? QString() : controls.NextSpanLabel->text(), c.next);
        const QPlainTextEdit& notice = *controls.JournalNotice;
        EXPECT_EQ(notice.isHidden() ? std::string() : notice.toPlainText().toStdString(), c.notice);
    }
    // A journal that cannot be opened is told by the notice alone; nothing may reach the message
    // callback.
    EXPECT_TRUE(failures.empty());
}

} // namespace
