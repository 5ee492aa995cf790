/*
 * Creates the practice widgets once and afterwards only fills, shows or hides them. The score row,
 * suggested span and notice start hidden and appear through their own show methods, while the
 * progress window is made on first request and then reused.
 */
#include "practicecontrols.h"

#include <QLabel>
#include <QPushButton>

#include "bytetext.h"
#include "progresswindow.h"
#include "scorerow.h"

// The window is this object's QObject parent and later the progress window's parent. Each geometry
// is relative to the widget's own parent, the picture frame or the client area.
PracticeControls::PracticeControls(const Places& places, QWidget* window) : QObject(window), window_(window)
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

void PracticeControls::showScoring(bool open, std::optional<int> score)
{
    ScoreButtons->setVisible(open);
    ScoreButtons->showScore(score);
}

// Without a span the label keeps its old text but is hidden, so that text is not seen.
void PracticeControls::showNextSpan(std::optional<glancework::Span> span)
{
    if (span)
        NextSpanLabel->setText(QStringLiteral("Next: %1").arg(QString::fromLatin1(span->caption())));
    NextSpanLabel->setVisible(span.has_value());
}

// An empty notice clears the text and hides the label.
void PracticeControls::showNotice(const std::string& notice)
{
    JournalNoticeLabel->setText(fromBytes(notice));
    JournalNoticeLabel->setToolTip(JournalNoticeLabel->text()); // a long folder name may not fit
    JournalNoticeLabel->setVisible(!notice.empty());
}

void PracticeControls::showProgress(const std::vector<glancework::JournalRecord>& records, int today,
                                    const std::string& journalPath)
{
    // The journal path counts only on the first call; later calls reuse the window with the path
    // it was made with.
    if (Progress == nullptr) {
        Progress = new ProgressWindow(journalPath, window_);
        Progress->setWindowFlag(Qt::Window);
    }
    // Filled before it is shown, so it never opens empty; raising and activating bring forward a
    // window already open behind others.
    Progress->showRecords(records, today);
    Progress->show();
    Progress->raise();
    Progress->activateWindow();
}
