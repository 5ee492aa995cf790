// The practice journal's part of the main window: the score row and the suggested span under the
// picture box, the journal's notice, the Progress button and the progress window. The window
// forwards the training cycle's events here and routes the row's and the button's events.
#pragma once

#include <optional>
#include <string>

#include <QObject>
#include <QRect>

#include "journal/practicejournal.h"

class QLabel;
class QPushButton;
class ProgressWindow;
class ScoreRow;

class PracticeControls : public QObject {
public:
    struct Places {
        QWidget* pictureFrame;
        QRect scoreRow;
        QRect nextSpan;
        QRect notice;
        QWidget* client;
        QRect progressButton;
    };

    PracticeControls(const Places& places, std::string journalPath, QWidget* window);

    void pictureDrawn(const std::string& picturePath);
    // Right after a flash started: only hides the score row, if it is shown.
    void flashStarted();
    void flashed(int spanMs, std::optional<double> shownMs);
    // What the compositor presented of the last flash (PracticeJournal::presented).
    void presented(double shownMs, int frames, double frameMs);
    void judged();
    void score(int score);
    void showProgress();

    const glancework::PracticeJournal& journal() const { return journal_; }

    ScoreRow* ScoreButtons;
    QLabel* NextSpanLabel;
    QLabel* JournalNoticeLabel;
    QPushButton* ProgressButton;
    ProgressWindow* Progress = nullptr; // made when first shown

private:
    void showJournalState();

    QWidget* window_;
    glancework::PracticeJournal journal_;
};
