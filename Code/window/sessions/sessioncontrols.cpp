/*
 * Carries out what a practice session asks of the window and passes the user's wishes back as
 * signals. The button, the status line, the cue and the timer are built once; the session and
 * review windows are made when first needed and afterwards only hidden and filled again. An empty
 * status marks the end of a session: it takes down both the line and the cue.
 */
#include "window/sessions/sessioncontrols.h"

#include <utility>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "window/shared/bytetext.h"
#include "window/sessions/readycue.h"
#include "window/sessions/reviewwindow.h"
#include "sessionplans/planstore.h"
#include "window/sessions/sessionwindow.h"
#include "window/shared/windowplacement.h"

SessionControls::SessionControls(const Places& places, QWidget* window)
    : QObject(window), window_(window), cover_(places.cover)
{
    SessionButton = new QPushButton(QStringLiteral("Session…"), places.client);
    SessionButton->setObjectName(QStringLiteral("SessionButton"));
    SessionButton->setGeometry(places.sessionButton);
    SessionButton->setToolTip(QStringLiteral("Practise in a session of planned stages (key S)"));

    StatusLine = new QLabel(places.pictureFrame);
    StatusLine->setObjectName(QStringLiteral("SessionStatus"));
    StatusLine->setGeometry(places.status);
    StatusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StatusLine->setToolTip(QStringLiteral("F or Space ends a pause. Esc ends the session; what you scored stays in "
                                          "the journal."));
    QFont bold = StatusLine->font();
    bold.setBold(true);
    StatusLine->setFont(bold);
    // A band of its own, not a line of the publisher's notice just below it.
    StatusLine->setAutoFillBackground(true);
    StatusLine->setIndent(6);
    QPalette band = StatusLine->palette();
    band.setColor(QPalette::Window, QColor(0xDD, 0xE6, 0xF5));
    band.setColor(QPalette::WindowText, QColor(0x20, 0x30, 0x70));
    StatusLine->setPalette(band);
    StatusLine->hide();

    // The cover must be a child of pictureFrame: the cue centres itself by the cover's geometry,
    // which is in its parent's coordinates.
    Cue = new ReadyCue(places.pictureFrame, places.cover);

    Timer = new QTimer(this);
    // One expiry for each start; starting it while it runs drops the old countdown.
    Timer->setSingleShot(true);
    // A second of the ready cue or of a countdown need not be exact to the millisecond.
    Timer->setTimerType(Qt::CoarseTimer);
}

// The text is cut to the label's width less its indent of 6 and 4 to spare: 390 of 400.
void SessionControls::showSessionStatus(const std::string& status)
{
    // A plan's long name gives way in the middle: the picture and the span stay readable.
    StatusLine->setText(StatusLine->fontMetrics().elidedText(fromBytes(status), Qt::ElideMiddle,
                                                             StatusLine->contentsRect().width() - StatusLine->indent() - 4));
    StatusLine->setVisible(!status.empty());
    if (status.empty())
        Cue->withdraw();
    emit statusShown(fromBytes(status));
}

void SessionControls::showReadyCue(bool shown)
{
    Cue->setShown(shown);
}

void SessionControls::startSessionTimer(int milliseconds)
{
    Timer->start(milliseconds);
}

void SessionControls::stopSessionTimer()
{
    Timer->stop();
}

void SessionControls::showSessionWindow(const std::string& libraryName, int duePictures)
{
    if (Sessions == nullptr) {
        Sessions = new SessionWindow(glancework::PlanStore::defaultPath(), window_);
        connect(Sessions, &SessionWindow::startRequested, this, &SessionControls::startRequested);
    }
    // Filled before it is presented, so that it opens with the current plans and count.
    Sessions->showPlans(libraryName, duePictures);
    presentBeside(Sessions, window_, cover_);
}

void SessionControls::sessionStarted()
{
    // Hidden, not deleted: the next opening finds the same window, with its plan still chosen.
    if (Sessions != nullptr)
        Sessions->hide();
    if (Review != nullptr)
        Review->hide();
    window_->activateWindow();
    window_->raise();
}

void SessionControls::refuseSession(const std::string& why, const std::string& planName)
{
    if (Sessions == nullptr)
        return;
    // The message comes second but does not depend on the choice: an unknown name leaves the
    // selection as it is, and the reason is shown all the same.
    Sessions->choose(planName);
    Sessions->showMessage(why);
}

void SessionControls::sessionEnded(const glancework::SessionReview& review)
{
    if (Review == nullptr) {
        Review = new ReviewWindow(window_);
        connect(Review, &ReviewWindow::practiseAgain, this, &SessionControls::practiseAgainRequested);
    }
    Review->showReview(review);
    presentBeside(Review, window_, cover_);
}
