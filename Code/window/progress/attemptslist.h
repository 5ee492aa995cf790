// "Attempts": the scored pictures, newest first, each with the picture, the sketch and the
// description kept with its score, filtered by library and span; opening one shows the
// comparison of sketch and picture again. A window of its own, opened from Progress.
// The one place where one wing shows another's widgets: a sketch over its picture is drawn by the
// recall wing's comparison and sketch image, so that Attempts shows it as the recall pad did.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "journal/journalrecord.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class AttemptsModel;
class ComparisonView;
class QPlainTextEdit;

class AttemptsList : public QWidget {
    Q_OBJECT
public:
    // Sketches are found in the sketches folder beside the journal, pictures in the libraries of
    // the working folder.
    AttemptsList(const std::string& journalPath, QWidget* parent);
    ~AttemptsList() override;

    // The journal's records, oldest first as it keeps them.
    void showRecords(const std::vector<glancework::JournalRecord>& records);
    // Where the pictures' libraries are, in place of the working folder's.
    void setLibrariesFolder(const std::string& folder);
    // Shown beside the progress window.
    void open(const QWidget* beside);

    // The record shown at a row of the list, as filtered; null past its end.
    const glancework::JournalRecord* recordAt(int row) const;
    int rowCount() const;
    // Shows the comparison of the attempt at this row in the attempt window.
    void openAttempt(int row);

    QTableView* table() const { return table_; }
    QComboBox* libraryFilter() const { return library_; }
    QComboBox* spanFilter() const { return span_; }
    // The window that opening an attempt shows; null before the first.
    QWidget* attemptWindow() const { return attempt_; }
    ComparisonView* attemptComparison() const { return comparison_; }
    QPlainTextEdit* attemptDescription() const { return description_; }

private:
    void filter();
    void makeAttemptWindow();

    std::vector<glancework::JournalRecord> records_;
    QComboBox* library_;
    QComboBox* span_;
    QLabel* count_;
    QTableView* table_;
    AttemptsModel* model_;
    QPushButton* openButton_;
    QWidget* attempt_ = nullptr;
    QLabel* attemptTitle_ = nullptr;
    ComparisonView* comparison_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
};
