#include "practicecontrols.h"

#include <ctime>

#include <QLabel>
#include <QPushButton>

#include "bytetext.h"
#include "journal/journaltime.h"
#include "progresswindow.h"
#include "scorerow.h"
#include "training/viewstate.h"

PracticeControls::PracticeControls(const Places& places, std::string journalPath, QWidget* window)
    : QObject(window), window_(window), journal_(std::move(journalPath))
{
    ScoreButtons = new ScoreRow(places.pictureFrame);
    ScoreButtons->setObjectName(QStringLiteral("ScoreRow"));
    ScoreButtons->setGeometry(places.scoreRow);
    ScoreButtons->hide();

    NextSpanLabel = new QLabel(places.pictureFrame);
    NextSpanLabel->setObjectName(QStringLiteral("NextSpanLabel"));
    NextSpanLabel->setGeometry(places.nextSpan);
    NextSpanLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    NextSpanLabel->setToolTip(QStringLiteral("The span to try next, from your latest scores; keys - and + choose "
                                             "it in the time span list"));
    NextSpanLabel->hide();

    JournalNoticeLabel = new QLabel(places.pictureFrame);
    JournalNoticeLabel->setObjectName(QStringLiteral("JournalNoticeLabel"));
    JournalNoticeLabel->setGeometry(places.notice);
    JournalNoticeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    JournalNoticeLabel->setWordWrap(true);
    JournalNoticeLabel->hide();

    ProgressButton = new QPushButton(QStringLiteral("Progress"), places.client);
    ProgressButton->setObjectName(QStringLiteral("ProgressButton"));
    ProgressButton->setGeometry(places.progressButton);
    ProgressButton->setToolTip(QStringLiteral("Your scores and progress (key P)"));
}

void PracticeControls::pictureDrawn(const std::string& picturePath)
{
    journal_.pictureDrawn(picturePath);
    showJournalState();
}

void PracticeControls::flashStarted()
{
    if (!ScoreButtons->isHidden()) {
        journal_.closeScoring();
        showJournalState();
    }
}

void PracticeControls::flashed(int spanMs, std::optional<double> shownMs)
{
    journal_.flashed(spanMs, shownMs);
}

void PracticeControls::presented(double shownMs, int frames, double frameMs)
{
    journal_.presented(shownMs, frames, frameMs);
}

void PracticeControls::judged()
{
    journal_.judged();
    showJournalState();
}

void PracticeControls::score(int score)
{
    journal_.score(score);
    showJournalState();
}

void PracticeControls::showProgress()
{
    if (Progress == nullptr) {
        Progress = new ProgressWindow(journal_.path(), window_);
        Progress->setWindowFlag(Qt::Window);
    }
    Progress->showRecords(journal_.records(), glancework::dayNumber(glancework::localDate(std::time(nullptr))).value_or(0));
    Progress->show();
    Progress->raise();
    Progress->activateWindow();
    showJournalState();
}

void PracticeControls::showJournalState()
{
    ScoreButtons->setVisible(journal_.scoringOpen());
    ScoreButtons->showScore(journal_.currentScore());
    if (const auto next = journal_.suggestedSpan()) {
        NextSpanLabel->setText(QStringLiteral("Next: %1").arg(QString::fromLatin1(next->caption())));
        NextSpanLabel->show();
    }
    JournalNoticeLabel->setText(fromBytes(journal_.notice()));
    JournalNoticeLabel->setToolTip(JournalNoticeLabel->text()); // a long folder name may not fit
    JournalNoticeLabel->setVisible(!journal_.notice().empty());
}
