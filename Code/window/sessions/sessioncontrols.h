// The window's part in practice sessions, beside the main window's layout: the "Session…" button,
// the status line under the picture box, the ready cue over the cover, the session's timer, and
// the session and review windows. They show what the practice tells them; the window routes their
// events to the practice.
#pragma once

#include <string>

#include <QObject>
#include <QRect>

#include "practice/session.h"
#include "practice/sessionelements.h"
#include "sessionplans/sessionplan.h"

class QLabel;
class QPushButton;
class QTimer;
class ReadyCue;
class ReviewWindow;
class SessionWindow;

class SessionControls : public QObject, public glancework::SessionElements {
    Q_OBJECT
public:
    struct Places {
        QWidget* client;
        QRect sessionButton;
        QWidget* pictureFrame;
        QRect status;
        QWidget* cover; // the ready cue's box
    };
    SessionControls(const Places& places, QWidget* window);

    void showSessionStatus(const std::string& status) override;
    void showReadyCue(bool shown) override;
    void startSessionTimer(int milliseconds) override;
    void stopSessionTimer() override;
    // The session window, made when first shown, with the plans read afresh.
    void showSessionWindow(const std::string& libraryName, int duePictures) override;
    // After a start from the session window: it goes, and the keys come back to the main window.
    void sessionStarted() override;
    // Why the plan did not start, in the session window, which is shown with the plan chosen.
    void refuseSession(const std::string& why, const std::string& planName) override;
    void sessionEnded(const glancework::SessionReview& review) override;

    QPushButton* SessionButton;
    QLabel* StatusLine;
    ReadyCue* Cue;
    // Its expiry is routed by the window to the practice.
    QTimer* Timer;
    SessionWindow* Sessions = nullptr;
    ReviewWindow* Review = nullptr;

signals:
    // Start in the session window, and "Practise these again" in the review.
    void startRequested(const glancework::SessionPlan& plan);
    void practiseAgainRequested(const glancework::SessionReview& review);
    // The session's line changed, whole (the line under the picture box may cut a long one).
    void statusShown(const QString& status);

private:
    QWidget* window_;
    // The session and review windows open clear of it: the picture box.
    QWidget* cover_;
};
