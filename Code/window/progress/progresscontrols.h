// The practice's controls beside the main window's layout: the score row and the suggested span
// under the picture box, the journal's notice, the Progress button and the progress window. They
// show what the practice tells them; their events are routed by the window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QRect>

#include "base/timespan.h"
#include "journal/practicejournal.h"
#include "practice/progresselements.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class ProgressWindow;
class ScoreRow;

class ProgressControls : public QObject, public glancework::ProgressElements {
    Q_OBJECT
public:
    struct Places {
        QWidget* pictureFrame;
        QRect scoreRow;
        QRect nextSpan;
        QRect notice;
        QWidget* client;
        QRect progressButton;
        QWidget* keepClear; // the picture box: the progress window opens clear of it
    };

    ProgressControls(const Places& places, QWidget* window);

    void showScoring(bool open, std::optional<int> score) override;
    // Told on as scoreTaken: the score row shows the score already.
    void showScoreTaken(int score, bool saved) override;
    void showNextSpan(std::optional<glancework::Span> span) override;
    void showNotice(const std::string& notice) override;
    // The progress window, made when first shown; journalPath is where its export reads from.
    void showProgress(const glancework::JournalReading& reading, const glancework::TrialReading& trials, int today,
                      const std::string& journalPath) override;

    ScoreRow* ScoreButtons;
    QLabel* NextSpanLabel;
    // Scrolls when the sentence is longer than its two lines (a long folder name): read whole.
    QPlainTextEdit* JournalNotice;
    QPushButton* ProgressButton;
    ProgressWindow* Progress = nullptr;

signals:
    // A score was taken: "Scored: " and the score as the score row names it, and "not saved" where
    // it was not.
    void scoreTaken(const QString& sign);

private:
    QWidget* window_;
    QWidget* keepClear_;
};
