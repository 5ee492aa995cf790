#include "window/progress/progresscontrols.h"

#include <algorithm>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextOption>

#include "window/shared/bytetext.h"
#include "window/progress/progresswindow.h"
#include "window/shared/scorerow.h"
#include "window/shared/windowplacement.h"

ProgressControls::ProgressControls(const Places& places, QWidget* window)
    : QObject(window), window_(window), keepClear_(places.keepClear)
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

    JournalNotice = new QPlainTextEdit(places.pictureFrame);
    JournalNotice->setObjectName(QStringLiteral("JournalNotice"));
    JournalNotice->setReadOnly(true);
    JournalNotice->setFrameShape(QFrame::NoFrame);
    JournalNotice->setFocusPolicy(Qt::NoFocus);
    // A folder name has no spaces to break at: it breaks anywhere rather than run out of sight.
    JournalNotice->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    JournalNotice->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    JournalNotice->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    JournalNotice->document()->setDocumentMargin(0);
    // Reads as a label on the window's background, not as a field to type in.
    QPalette background = JournalNotice->palette();
    background.setColor(QPalette::Base, Qt::transparent);
    JournalNotice->setPalette(background);
    // Whole lines only: two of them, the rest a scroll away. The text edit scrolls when its text
    // reaches its last row of pixels: a pixel more, and a sentence of two lines shows still.
    QRect box = places.notice;
    box.setHeight(std::min(box.height(), 2 * JournalNotice->fontMetrics().lineSpacing() + 1));
    JournalNotice->setGeometry(box);
    // A slim bar with no arrows: the two of a bar this short looked like a spin box's.
    JournalNotice->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 7px; margin: 1px 0; background: transparent; border: none; }"
        "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 90); border-radius: 3px; min-height: 10px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    JournalNotice->hide();

    ProgressButton = new QPushButton(QStringLiteral("Progress"), places.client);
    ProgressButton->setObjectName(QStringLiteral("ProgressButton"));
    ProgressButton->setGeometry(places.progressButton);
    ProgressButton->setToolTip(QStringLiteral("Your scores and progress (key P)"));
}

void ProgressControls::showScoring(bool open, std::optional<int> score)
{
    ScoreButtons->setVisible(open);
    ScoreButtons->showScore(score);
}

void ProgressControls::showScoreTaken(int score, bool saved)
{
    const QString sign = QStringLiteral("Scored: ") + ScoreRow::caption(score);
    emit scoreTaken(saved ? sign : sign + QStringLiteral(" \u00B7 not saved"));
}

void ProgressControls::showNextSpan(std::optional<glancework::Span> span)
{
    if (span)
        NextSpanLabel->setText(QStringLiteral("Next: %1").arg(QString::fromLatin1(span->caption())));
    NextSpanLabel->setVisible(span.has_value());
}

void ProgressControls::showNotice(const std::string& notice)
{
    const QString text = fromBytes(notice);
    if (JournalNotice->toPlainText() != text)
        JournalNotice->setPlainText(text);
    JournalNotice->setVisible(!notice.empty());
}

void ProgressControls::showProgress(const glancework::JournalReading& reading, const glancework::TrialReading& trials,
                                    int today, const std::string& journalPath)
{
    if (Progress == nullptr) {
        Progress = new ProgressWindow(journalPath, window_);
        Progress->setWindowFlag(Qt::Window);
    }
    Progress->showRecords(reading.records, today, fromBytes(reading.problem));
    Progress->showTrials(trials.trials, today, fromBytes(trials.problem));
    presentBeside(Progress, window_, keepClear_);
}
