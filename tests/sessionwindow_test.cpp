// Sessions in the window, offscreen: the key S, the session window and Enter, the status line, the
// keys of a step, Esc, the review and "Practise these again", closing the window midway, and the
// calendar of practice days in Progress. The session's rules are tested in the practice layer.
#include "unit1.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "journal/journalstore.h"
#include "journal/journaltime.h"
#include "jpegwriter.h"
#include "windowrig.h"
#include "window/progress/practicecalendar.h"
#include "window/progress/progresscontrols.h"
#include "window/picturebox/precisecountdown.h"
#include "window/progress/progresswindow.h"
#include "window/sessions/planeditor.h"
#include "window/sessions/reviewwindow.h"
#include "window/sessions/sessioncontrols.h"
#include "sessionplans/planstore.h"
#include "window/sessions/sessionwindow.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

// Adds to the rig what the session tests share: no plans of the user's at the start, a window that
// is shown, and short ways to press a key and read the status line.
class WindowSession : public WindowRig {
protected:
    // Runs before a test opens its window. A plans file left by an earlier test would add to the
    // list, and the counts and positions expected below would be wrong. If there is no file,
    // remove() does nothing.
    WindowSession()
    {
        // The plans are kept beside the journal of the test's own home (main() of the window tests).
        std::filesystem::remove(PlanStore::defaultPath());
    }

    // Hides the rig's own open(), so that every window here is shown: a hidden one cannot become
    // active and take keys.
    std::unique_ptr<TGlancework> open() { return openShown(); }

    // No window is named, so the one meant for the key has to be active by then. That is why the
    // test below waits for it.
    static void key(Qt::Key key) { press(key); }

    static std::string status(const TGlancework& window)
    {
        return window.sessionControls().StatusLine->text().toStdString();
    }
};

// The field that the form's label of this text names.
template <typename Field>
Field* labelled(QWidget& form, const QString& label)
{
    // Goes by the label's buddy, the field its shortcut leads to, so the & is part of the text to
    // look for. Null if no label has the text or its buddy is of another type.
    for (QLabel* each : form.findChildren<QLabel*>()) {
        if (each->text() == label)
            return qobject_cast<Field*>(each->buddy());
    }
    return nullptr;
}

TEST(PlanEditor, GivesBackEachOptionFromItsOwnField)
{
    // The recall limit and the pause differ, so an editor that mixed up the two fields could not
    // give back an equal plan.
    SessionPlan mine;
    mine.name = "Mine";
    mine.stages = {{3, *Span::ofMilliseconds(500)}, {12, *Span::ofMilliseconds(100)}};
    mine.readyCue = true;
    mine.recallLimitSeconds = 7;
    mine.pauseSeconds = 45;
    mine.fullScreen = true;
    PlanEditor editor(mine, {}, QStringLiteral("Change the plan"), nullptr);
    EXPECT_EQ(editor.plan(), mine) << "as it was given";

    auto* recallLimit = labelled<QSpinBox>(editor, QStringLiteral("&Recall limit:"));
    auto* pause = labelled<QSpinBox>(editor, QStringLiteral("&Pause between stages:"));
    ASSERT_TRUE(recallLimit && pause);
    // Each number is changed in its own widget, to values unlike each other and the old ones, and
    // must arrive in its own option.
    recallLimit->setValue(9);
    pause->setValue(120);
    EXPECT_EQ(editor.plan().recallLimitSeconds, 9);
    EXPECT_EQ(editor.plan().pauseSeconds, 120);
}

TEST_F(WindowSession, RunsFromTheSessionWindowToTheReviewByKeys)
{
    auto window = open();
    SessionControls& sessions = window->sessionControls();
    key(Qt::Key_S);
    SessionWindow* chooser = sessions.Sessions;
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    // The four built-in plans and no others. It is an assert because the next line takes item 3.
    ASSERT_EQ(chooser->planList()->count(), 4);
    EXPECT_EQ(chooser->planList()->item(3)->text(), "Review  (0 due)");
    EXPECT_FALSE(chooser->changeButton()->isEnabled()) << "a built-in plan is copied, not changed";
    EXPECT_FALSE(chooser->deleteButton()->isEnabled());
    ASSERT_TRUE(chooser->choose("Speed ladder"));
    QTest::keyClick(chooser->planList(), Qt::Key_Return);

    ASSERT_NE(window->practice().session(), nullptr);
    EXPECT_TRUE(window->practice().session()->id().ends_with("-1")) << "Enter starts it once";
    EXPECT_FALSE(chooser->isVisible());
    // Keys pressed before the main window is active again would be lost or go elsewhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << "the keys come back to the main window";
    EXPECT_EQ(status(*window), "Speed ladder \u00B7 picture 1 of 16 \u00B7 1 second");
    EXPECT_FALSE(sessions.StatusLine->isHidden());

    key(Qt::Key_F);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The flash lasts 1 second and up to 5 are allowed. J and 2 come only after it, since the
    // picture is judged and scored once it has been seen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Timer1->isActive(); }, 5000)) << "the flash did not end";
    key(Qt::Key_J);
    key(Qt::Key_2);
    EXPECT_EQ(status(*window), "Speed ladder \u00B7 picture 2 of 16 \u00B7 1 second");

    // Picture 2 has not been flashed when Esc ends the session, so the review has picture 1 alone.
    key(Qt::Key_Escape);
    EXPECT_EQ(window->practice().session(), nullptr);
    EXPECT_TRUE(sessions.StatusLine->isHidden());
    ASSERT_NE(sessions.Review, nullptr);
    EXPECT_TRUE(sessions.Review->isVisible());
    ASSERT_EQ(sessions.Review->thumbnails()->count(), 1);
    EXPECT_EQ(sessions.Review->thumbnails()->item(0)->text().section('\n', 0, 1), "1 second\n2 The gist");
    sessions.Review->showLarge(0);
    EXPECT_FALSE(sessions.Review->largePicture()->pixmap().isNull());

    QTest::mouseClick(sessions.Review->againButton(), Qt::LeftButton);
    // The new session takes just the one picture of the review and keeps its span of 1 second.
    EXPECT_EQ(status(*window), "Speed ladder (again) \u00B7 picture 1 of 1 \u00B7 1 second");
    EXPECT_FALSE(sessions.Review->isVisible());

    window->close();
    EXPECT_EQ(window->practice().session(), nullptr) << "closing the window ends the session";
    EXPECT_FALSE(sessions.Review->isVisible()) << "with no review";
    const auto records = JournalStore(journal).records();
    // Only the picture flashed and scored is recorded. The repeat was closed before its flash and
    // adds nothing.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].plan, "Speed ladder");
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// SessionStartNamed tells whether there is a plan of that name, not whether a session began. For
// "review" it returns true although nothing is due, and the reason is left to the session window.
TEST_F(WindowSession, APlanThatCannotStartSaysWhyInTheSessionWindow)
{
    auto window = open();
    EXPECT_FALSE(window->SessionStartNamed("No such plan"));
    EXPECT_TRUE(window->SessionStartNamed("review"));
    EXPECT_EQ(window->practice().session(), nullptr);
    SessionWindow* chooser = window->sessionControls().Sessions;
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->chosenPlan()->name, "Review");
    EXPECT_EQ(chooser->message()->text(), "No picture is due for review today.");
}

TEST_F(WindowSession, APlanRefusedFromTheSessionWindowIsToldThereWhileItsListIsFilledAgain)
{
    // The refusal fills the list again: the plan the start came with must not be read from it.
    auto window = open();
    key(Qt::Key_S);
    SessionWindow* chooser = window->sessionControls().Sessions;
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->choose("Review"));
    QTest::keyClick(chooser->planList(), Qt::Key_Return);
    EXPECT_EQ(window->practice().session(), nullptr);
    EXPECT_TRUE(chooser->isVisible());
    // The choice has to outlast the refilling of the list, or the message would stand beside no
    // plan.
    ASSERT_NE(chooser->chosenPlan(), nullptr);
    EXPECT_EQ(chooser->chosenPlan()->name, "Review");
    EXPECT_EQ(chooser->message()->text(), "No picture is due for review today.");
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(WindowSession, ProgressShowsTheDaysPractisedWithTheirSessionsAndWhatIsDue)
{
    const std::time_t now = std::time(nullptr);
    // One day is 86400 seconds, and the first ten characters of a timestamp are its date.
    const std::string yesterday = localTimestamp(now - 86400).substr(0, 10);
    {
        // The block closes this store before the window opens the same journal.
        JournalStore store(journal);
        JournalRecord record{0, yesterday + "T09:30:00+00:00", "01-Random", "4.jpg", 500, 1, 500.0, 4};
        record.session = "s1";
        record.plan = "Warm-up";
        store.add(record);
        // The same record again with another picture and score, so both belong to session s1. The
        // third below has no session and no plan.
        record.picture = "5.jpg";
        record.score = 1;
        store.add(record);
        store.add({0, yesterday + "T21:00:00+00:00", "01-Random", "6.jpg", 250, 1, 250.0, 3});
    }
    auto window = open();
    window->ProgressButtonClick();
    PracticeCalendar* calendar = window->progressControls().Progress->calendar();
    ASSERT_NE(calendar, nullptr);
    const int day = *dayNumber(yesterday);
    EXPECT_EQ(calendar->chosenDay(), day) << "the latest day practised";
    const QString text = calendar->dayLabel()->text();
    // The scores are 4, 1 and 3, so two of the three pictures reach 3. Within the session they are
    // 4 and 1, so one of two does.
    EXPECT_TRUE(text.contains(": 3 pictures, 2 scored 3 or 4.")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n09:30 Warm-up: 2 pictures, 1 scored 3 or 4")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n1 picture outside sessions")) << text.toStdString();
    EXPECT_NE(calendar->colourOf(day), calendar->colourOf(day - 1));
    // Neither of the two days before has a record.
    EXPECT_EQ(calendar->colourOf(day - 1), calendar->colourOf(day - 2)) << "no practice, one colour";
    EXPECT_EQ(calendar->dueLabel()->text(), "1 picture is due for review") << "5.jpg, missed yesterday";
}

} // namespace
