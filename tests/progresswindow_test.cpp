// The progress window: it shows the journal, says so when a damaged journal was moved aside, its
// chart puts each day on its label, its problem is said in a sentence, the glance test's charts
// have their series or a sentence says why there are none, and the export starts in the documents
// folder and says where it wrote.
#include "window/progress/progresswindow.h"

#include <algorithm>
#include <cmath>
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
#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "journal/journalstore.h"
#include "journal/journaltime.h"
#include "window/progress/intervalbars.h"
#include "window/progress/progresscontrols.h"
#include "trialtable.h"
#include "windowrig.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

using Window = WindowRig;

// Three scores for one span, 4, 3 and 1, make one row: three scores, two of them 3 or better, and
// 2 / 3 rounds to 67 %. All three fall on one date, hence one day trained.
TEST_F(Window, TheProgressWindowShowsTheJournal)
{
    {
        // The store is closed at the end of the block, before the window opens the same journal.
        JournalStore store(journal);
        for (int score : {4, 3, 1})
            store.add({0, "2026-06-17T10:00:00+02:00", "01-Random", "1.jpg", 500, 1, 500.0, score});
    }
    auto window = open();
    QTest::mouseClick(window->progressControls().ProgressButton, Qt::LeftButton);
    ProgressWindow* progress = window->progressControls().Progress;
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    ASSERT_EQ(progress->table()->rowCount(), 1);
    EXPECT_EQ(progress->table()->item(0, 0)->text(), "1/2 second");
    EXPECT_EQ(progress->table()->item(0, 3)->text(), "3");
    EXPECT_EQ(progress->table()->item(0, 4)->text(), "67 %");
    // Only the start is compared, since the label may go on after the count.
    EXPECT_TRUE(progress->daysLabel()->text().startsWith("Days trained: 1")) << progress->daysLabel()->text().toStdString();
    EXPECT_TRUE(progress->problemLabel()->isHidden());
}

// The journal is damaged before the window first opens it. The progress window then has to explain
// the missing scores instead of showing a count of none.
TEST_F(Window, TheProgressWindowSaysSoWhenADamagedJournalWasMovedAside)
{
    std::filesystem::create_directories(folder.path() + "/data");
    // An SQLite database begins with a fixed header, which a file of 5000 x's lacks, so it cannot
    // be read as one.
    writeFile(journal, std::string(5000, 'x'));
    auto window = open();
    QTest::mouseClick(window->progressControls().ProgressButton, Qt::LeftButton);
    ProgressWindow* progress = window->progressControls().Progress;
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->problemLabel()->isVisible());
    // Only the fixed start of the new file name is checked; what follows the last dash is left
    // open.
    EXPECT_TRUE(progress->problemLabel()->text().startsWith(
        "Your earlier scores are not shown: the journal was damaged, so it was moved aside as journal.damaged-"))
        << progress->problemLabel()->text().toStdString();
    EXPECT_FALSE(progress->daysLabel()->isVisible()) << "no \"Days trained: 0\" as if there had been none";
}

// Days since 1 January 1970, which is day 0; 17 December 2026 is day 20804. The chart's horizontal
// axis uses the same count, so the results compare directly with point and label positions.
int day(int year, int month, int dayOfMonth)
{
    return static_cast<int>(QDate(1970, 1, 1).daysTo(QDate(year, month, dayOfMonth)));
}

// Three pictures at 1/2 second on each day, each scored `score`.
std::vector<JournalRecord> threeADay(const std::vector<QDate>& dates, int score = 4)
{
    std::vector<JournalRecord> records;
    for (const QDate& date : dates) {
        // At 10:00 with an offset of one hour the date is the same in local time and in UTC
        // (09:00), so the records cannot slip to a neighbouring day.
        for (int i = 0; i < 3; ++i)
            records.push_back({0, date.toString(Qt::ISODate).toStdString() + "T10:00:00+01:00", "01-Random", "1.jpg", 500,
                               1, 500.0, score});
    }
    return records;
}

// Gives null when the chart has no horizontal axis or its first one is of another type, so callers
// check the result before using it.
QCategoryAxis* datesAxis(ProgressWindow& progress)
{
    const auto axes = progress.chart()->chart()->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis*>(axes.front());
}

// Practice on 10, 11, 14 and 17 December, seen on the 18th. The 14th has only scores of 1 and gets
// no point, so three points are expected, and a line that breaks between the 11th and the 17th.
TEST(ProgressChart, PutsEachDaysPointOnThatDaysLabelAndLeavesDaysWithoutOneAGap)
{
    ProgressWindow progress("", nullptr);
    std::vector<JournalRecord> records = threeADay({QDate(2026, 12, 10), QDate(2026, 12, 11), QDate(2026, 12, 17)});
    const auto untrained = threeADay({QDate(2026, 12, 14)}, 1); // trained, nothing mastered
    // The 14th is appended after the 17th, so the records do not arrive in date order.
    records.insert(records.end(), untrained.begin(), untrained.end());
    // Today is a day after the last practice, and the axis must still reach it: 10 to 18 December
    // gives nine labels.
    progress.showRecords(records, day(2026, 12, 18));

    QCategoryAxis* dates = datesAxis(progress);
    ASSERT_NE(dates, nullptr);
    const QStringList labels = dates->categoriesLabels();
    ASSERT_EQ(labels.size(), 9) << "a label a day, from 10 to 18 December";
    for (const QString& label : labels) {
        // The category's end value is where its label stands, in days since 1970. A fraction would
        // put the label between two days.
        const qreal at = dates->endValue(label);
        EXPECT_EQ(at, std::round(at)) << label.toStdString() << " is not on a whole day";
        // Turns the position back into a date and formats it again, which catches a label that is
        // on a whole day but names the wrong one.
        EXPECT_EQ(label, QLocale().toString(QDate(1970, 1, 1).addDays(static_cast<int>(at)), "d MMM"))
            << "the label at day " << at << " names another day";
    }
    const QString december17 = QLocale().toString(QDate(2026, 12, 17), "d MMM");
    ASSERT_TRUE(labels.contains(december17));

    std::vector<qreal> pointDays;
    std::vector<std::vector<qreal>> lines;
    // Points and lines are separate series in the chart, so they are sorted by type here and
    // compared afterwards.
    for (QAbstractSeries* series : progress.chart()->chart()->series()) {
        if (auto* points = qobject_cast<QScatterSeries*>(series)) {
            for (const QPointF& point : points->points())
                pointDays.push_back(point.x());
        } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
            // Each line series stays a group of its own, because a gap shows as the end of one
            // series and the start of another.
            lines.emplace_back();
            for (const QPointF& point : line->points())
                lines.back().push_back(point.x());
        }
    }
    // The points are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(pointDays.size(), 3u);
    EXPECT_EQ(pointDays[2], dates->endValue(december17)) << "17 December's point sits on 17 December";
    EXPECT_EQ(pointDays[0], day(2026, 12, 10));
    // The 17th has no neighbour to join, so its line holds a single point.
    EXPECT_EQ(lines, (std::vector<std::vector<qreal>>{{pointDays[0], pointDays[1]}, {pointDays[2]}}))
        << "the line joins 10 and 11 December only";
}

// One range of practice and the labels it should get. `labelled` is a plain function pointer, so
// the lambdas given for it cannot capture anything.
struct DateAxisCase {
    const char* name;
    int days;                    // days of practice, the last of them today
    bool (*labelled)(QDate day); // every label is on such a day
    // Months differ in length, so with 0 the distance between labels is not checked, only that
    // each falls on the first of a month.
    int apart;                   // days between labels; 0: months
};

// The step between labels must grow with the range so that 4 to 10 of them remain. For 400 days,
// from 13 November 2025 to 17 December 2026, there are 13 firsts of a month, so some of them have
// to be left out.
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
        // Counts down to 0, which is today, so the dates come oldest first. With one day of
        // practice only today is added.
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
            // The first label has none before it to measure from.
            if (i > 0 && c.apart > 0) {
                EXPECT_EQ(at - dates->endValue(labels[i - 1]), c.apart);
            }
        }
        // A week at least.
        const int first = day(2026, 12, 17) - std::max(c.days, 7) + 1;
        // Together with the next check this keeps the left margin above nothing and at most one
        // day wide, so the first point is not on the edge and no empty day is added.
        EXPECT_GE(dates->min(), first - 1);
        EXPECT_LT(dates->min(), first) << "the first day is on the chart";
        EXPECT_GT(dates->max(), day(2026, 12, 17)) << "today is on the chart";
    }
}

// The same window is filled three times: a problem without records, a problem with records, and
// records alone. Each call must therefore also undo what the one before it showed or hid.
TEST(ProgressWindowProblem, IsSaidInASentenceInPlaceOfNoDaysTrained)
{
    ProgressWindow progress("", nullptr);
    const QString problem = "Your scores cannot be shown: the journal is in use by another program.";
    progress.showRecords({}, day(2026, 12, 17), problem);
    // The window itself is never shown, so isVisible() would be false for every label. isHidden()
    // tells whether the label was itself hidden.
    EXPECT_FALSE(progress.problemLabel()->isHidden());
    EXPECT_EQ(progress.problemLabel()->text(), problem);
    EXPECT_TRUE(progress.daysLabel()->isHidden());

    // A problem does not hide the days as long as there are records to count.
    progress.showRecords(threeADay({QDate(2026, 12, 17)}), day(2026, 12, 17), "Your earlier scores are not shown: …");
    EXPECT_FALSE(progress.problemLabel()->isHidden());
    EXPECT_FALSE(progress.daysLabel()->isHidden()) << "the days of the scores that are shown";

    // Without the third argument there is no problem, and the sentence of the call before must go.
    progress.showRecords(threeADay({QDate(2026, 12, 17)}), day(2026, 12, 17));
    EXPECT_TRUE(progress.problemLabel()->isHidden());
    EXPECT_FALSE(progress.daysLabel()->isHidden());
}

// What showTrials() is given and the exact sentence expected. An empty `problem` means that the
// trials could be read.
struct NoGlanceChartCase {
    const char* name;
    std::vector<TrialRecord> trials;
    QString problem;
    QString sentence;
};

// The three reasons for having no chart each need their own sentence. The short run has 9 answers,
// one below the 10 a run needs to be shown.
TEST(ProgressGlanceTest, SaysInASentenceWhyThereIsNoChart)
{
    const NoGlanceChartCase cases[] = {
        {"no trials", {}, {}, "No glance test yet: your thresholds are shown here, run by run, once you have taken one."},
        {"a run too short to count", trialsOf({.answered = 9}), {},
         "No glance test run is long enough to show yet: a run is shown once it has 10 answers."},
        {"trials that cannot be read", {}, "Your trials cannot be shown: the journal is damaged.",
         "Your trials cannot be shown: the journal is damaged."},
    };
    for (const NoGlanceChartCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressWindow progress("", nullptr);
        progress.showTrials(c.trials, day(2026, 12, 18), c.problem);
        EXPECT_FALSE(progress.glanceLabel()->isHidden());
        EXPECT_EQ(progress.glanceLabel()->text(), c.sentence);
        EXPECT_TRUE(progress.thresholdChart()->isHidden()) << "no empty chart";
        EXPECT_TRUE(progress.sharesChart()->isHidden());
    }
}

// Gives the chart's series of exactly this class, in the chart's order, which the tests rely on
// when they index the result. The pointers still belong to the chart.
template <typename Series>
std::vector<Series*> seriesOf(QChartView* view)
{
    std::vector<Series*> found;
    for (QAbstractSeries* series : view->chart()->series()) {
        // qobject_cast also accepts derived classes, as a QSplineSeries is a QLineSeries too.
        // Comparing the meta-objects leaves those out.
        if (auto* each = qobject_cast<Series*>(series); each != nullptr && series->metaObject() == &Series::staticMetaObject)
            found.push_back(each);
    }
    return found;
}

// One run of each kind, objects and colours, at the same time. The first chart shows thresholds by
// day, the second the share of right answers by duration, and both use the base-10 logarithm of
// the milliseconds.
TEST(ProgressGlanceTest, DrawsEachRunWithItsIntervalAndTheSharesRightWithTheModel)
{
    std::vector<TrialRecord> trials =
        trialsOf({.time = "2026-12-17T18:00:00+01:00", .thresholdMs = 90, .lowMs = 75, .highMs = 110});
    append(trials, trialsOf({.question = "colour", .time = "2026-12-17T18:00:00+01:00"}));
    ProgressWindow progress("", nullptr);
    progress.showTrials(trials, day(2026, 12, 18));
    EXPECT_TRUE(progress.glanceLabel()->isHidden());
    EXPECT_FALSE(progress.thresholdChart()->isHidden());
    EXPECT_FALSE(progress.sharesChart()->isHidden());

    // A point per run and kind, within its day's column as far across as its time of day, at its
    // threshold on a log axis of milliseconds, and its 90 % interval as a bar.
    const auto points = seriesOf<QScatterSeries>(progress.thresholdChart());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->name(), "Objects");
    EXPECT_EQ(points[1]->name(), "Colours");
    // A day's column is centred on its whole number and reaches half a day to each side. 18:00 is
    // 0.75 of the day, so the point lies at 0.75 - 0.5 = 0.25 to the right of the centre.
    const QPointF run(day(2026, 12, 17) + 0.25, std::log10(90.0));
    ASSERT_EQ(points[0]->points(), QList<QPointF>{run});
    ASSERT_NE(progress.thresholdBars(), nullptr);
    const auto& bars = progress.thresholdBars()->bars();
    ASSERT_EQ(bars.size(), 2u) << "a bar per run and kind";
    // The bar has the same x as its point and runs from 75 to 110 ms on the log scale, so it is
    // not symmetrical about the 90 ms point.
    EXPECT_EQ(bars[0].low, QPointF(run.x(), std::log10(75.0)));
    EXPECT_EQ(bars[0].high, QPointF(run.x(), std::log10(110.0)));
    EXPECT_EQ(bars[0].colour, points[0]->color()) << "in its kind's colour";
    auto* ms = qobject_cast<QCategoryAxis*>(progress.thresholdChart()->chart()->axes(Qt::Vertical).front());
    ASSERT_NE(ms, nullptr);
    // The labels name milliseconds but stand at their logarithm: 100 ms at 2, 50 ms at about 1.7.
    EXPECT_DOUBLE_EQ(ms->endValue("100 ms"), 2.0);
    EXPECT_DOUBLE_EQ(ms->endValue("50 ms"), std::log10(50.0));

    // The answers right at each duration (9 of 12 at 100 ms), and the model's curve.
    const auto shares = seriesOf<QScatterSeries>(progress.sharesChart());
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0]->name(), "Objects");
    // The x is log10(100) = 2, and the y is a percentage: 9 / 12 gives 75.
    EXPECT_EQ(shares[0]->points(), QList<QPointF>{QPointF(2.0, 75.0)});
    const auto curves = seriesOf<QLineSeries>(progress.sharesChart());
    // The number of points tells the model's curves from any short line in the chart: a line with
    // 10 points or fewer is not counted.
    EXPECT_EQ(std::count_if(curves.begin(), curves.end(), [](QLineSeries* line) { return line->count() > 10; }), 2)
        << "a curve per kind";
}

// Here the trials come from the journal file, through the button, rather than straight into
// showTrials(). They are one run of one kind, so one series with one point is expected.
TEST_F(Window, TheProgressWindowShowsTheJournalsGlanceTestOnATabOfItsOwn)
{
    {
        JournalStore store(journal);
        for (const TrialRecord& trial : trialsOf({}))
            store.addTrial(trial);
    }
    auto window = open();
    QTest::mouseClick(window->progressControls().ProgressButton, Qt::LeftButton);
    ProgressWindow* progress = window->progressControls().Progress;
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->tabs()->tabText(1), "Glance test");
    EXPECT_EQ(progress->tabs()->currentIndex(), 0) << "the scores first, as before";
    EXPECT_TRUE(progress->glanceLabel()->isHidden());
    // Stops the test on a wrong count, as the next line reads the first series.
    ASSERT_EQ(seriesOf<QScatterSeries>(progress->thresholdChart()).size(), 1u);
    EXPECT_EQ(seriesOf<QScatterSeries>(progress->thresholdChart())[0]->points().size(), 1);
}

// Answers the next file dialog with the file name given, once it is open; gives the folder it
// opened in.
void answerFileDialog(const QString& name, QString* openedIn)
{
    // The timer has to be set before the dialog opens: a modal dialog runs its own event loop, and
    // the timer fires inside it. `openedIn` must stay alive until the dialog has been answered.
    QTimer::singleShot(0, qApp, [name, openedIn] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The dialog is not up yet, so the timer is set again. Each try goes back through the
        // event loop, which lets the dialog open in between.
        if (dialog == nullptr)
            return answerFileDialog(name, openedIn);
        *openedIn = dialog->directory().absolutePath();
        // The folder is read before this, because selecting a file by its full path moves the
        // dialog to that file's folder.
        dialog->selectFile(name);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog makes its accept() protected
    });
}

// Runs the export with the documents folder named in the environment and again without it, when
// the dialog should open in the home folder. Each time the file must exist and the label must name
// its full path.
TEST_F(Window, ExportStartsInTheDocumentsFolderAndSaysWhereItWrote)
{
    const std::string documents = folder.path() + "/Documents";
    std::filesystem::create_directories(documents);
    const struct {
        const char* name;
        // Null means that the variable is removed for this case.
        const char* variable; // XDG_DOCUMENTS_DIR
        std::string opensIn;
    } cases[] = {
        {"the documents folder", documents.c_str(), documents},
        {"else home", nullptr, std::getenv("HOME")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the window is made and the export starts, so that either may look the folder
        // up.
        c.variable ? ::setenv("XDG_DOCUMENTS_DIR", c.variable, 1) : ::unsetenv("XDG_DOCUMENTS_DIR");
        ProgressWindow progress(journal, nullptr);
        // With no records to show, the export must still work and write its file.
        progress.showRecords({}, day(2026, 12, 17));
        progress.show();
        QString openedIn;
        const QString written = QString::fromStdString(c.opensIn) + "/scores.csv";
        // Has to come before the click, which does not return until the dialog is closed.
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
