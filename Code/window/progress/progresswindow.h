// The progress window: per span the pictures scored and the share scored 3 or 4, the shortest
// span mastered day by day, days trained and the streak, and the journal's export as CSV.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "journal/journalrecord.h"

class AttemptsList;
class QChartView;
class QLabel;
class QPushButton;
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

    QTableWidget* table() const { return table_; }
    QChartView* chart() const { return chart_; }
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
    AttemptsList* attempts_;
    QLabel* days_;
    QPushButton* export_;
    PracticeCalendar* calendar_;
    QLabel* exported_;
};
