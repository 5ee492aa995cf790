// The progress window: per span the pictures scored and the share scored 3 or 4, the shortest
// span mastered day by day, days trained and the streak, and the journal's export as CSV; beside
// them, on a tab of its own, the glance test's thresholds run by run and its answers by duration.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "journal/journalrecord.h"
#include "journal/trialrecord.h"

class AttemptsList;
class IntervalBars;
class QChartView;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class PracticeCalendar;

class ProgressWindow : public QDialog {
public:
    // Export writes the journal found at journalPath.
    ProgressWindow(std::string journalPath, QWidget* parent);

    // Shows these records, with `today` as dayNumber() counts days. A problem is a sentence that
    // says why the records are not all the user's scores (JournalReading::problem); it is shown
    // above them, and in place of the days trained when there are none.
    void showRecords(const std::vector<glancework::JournalRecord>& records, int today, const QString& problem = {});
    // Shows the glance test's trials: each kind's threshold run by run with its 90 % interval, on a
    // log axis of milliseconds, and the share answered right by duration with the test's model at
    // the pooled threshold. Where no run can be shown a sentence says why, in place of the charts.
    void showTrials(const std::vector<glancework::TrialRecord>& trials, int today, const QString& problem = {});

    QTableWidget* table() const { return table_; }
    QChartView* chart() const { return chart_; }
    // The scores' table and chart on one tab, the glance test on the other.
    QTabWidget* tabs() const { return tabs_; }
    QChartView* thresholdChart() const { return thresholdChart_; }
    // The threshold chart's 90 % intervals; null without a run.
    IntervalBars* thresholdBars() const;
    QChartView* sharesChart() const { return sharesChart_; }
    QLabel* glanceLabel() const { return glanceLabel_; }
    QLabel* problemLabel() const { return problem_; }
    QLabel* daysLabel() const { return days_; }
    AttemptsList* attempts() const { return attempts_; }
    QPushButton* exportButton() const { return export_; }
    PracticeCalendar* calendar() const { return calendar_; }
    // Where the last export wrote.
    QLabel* exportLabel() const { return exported_; }

private:
    void exportJournal();

    std::string journalPath_;
    QLabel* problem_;
    QTableWidget* table_;
    QChartView* chart_;
    QTabWidget* tabs_;
    QLabel* glanceLabel_;
    QChartView* thresholdChart_;
    QChartView* sharesChart_;
    AttemptsList* attempts_;
    QLabel* days_;
    QPushButton* export_;
    PracticeCalendar* calendar_;
    QLabel* exported_;
};
