// The window's part in practice sessions, beside the main window's layout: the "Session…" button,
// the status line under the picture box, the ready cue over the cover, the session's timer, and
// the session and review windows. They show what the practice tells them; the window routes their
// events to the practice.
#pragma once

#include <functional>
#include <string>

#include <QObject>
#include <QRect>

#include "practice/session.h"
#include "sessionplans/sessionplan.h"

class QLabel;
class QPushButton;
class QTimer;
class ReadyCue;
class ReviewWindow;
class SessionWindow;

class SessionControls : public QObject {
public:
    struct Places {
        QWidget* client;
        QRect sessionButton;
        QWidget* pictureFrame;
        QRect status;
        QWidget* cover; // the ready cue's box
    };
    // What the session and review windows ask of the main window.
    struct Requests {
        std::function<void(const glancework::SessionPlan&)> start;
        std::function<void(const glancework::SessionReview&)> practiseAgain;
    };

    SessionControls(const Places& places, Requests requests, QWidget* window);

    void showStatus(const std::string& status);
    // As last shown, whole; empty outside a session.
    const std::string& status() const { return status_; }
    void showReadyCue(bool shown);
    void startTimer(int milliseconds);
    void stopTimer();
    // The session window, made when first shown, with the plans read afresh.
    void showSessionWindow(const std::string& libraryName, int duePictures);
    // After a start from the session window: it goes, and the keys come back to the main window.
    void sessionStarted();
    // Why the plan did not start, in the session window, which is shown with the plan chosen.
    void refused(const std::string& why, const std::string& planName);
    void showReview(const glancework::SessionReview& review);

    QPushButton* SessionButton;
    QLabel* StatusLine;
    ReadyCue* Cue;
    // Its expiry is routed by the window to the practice.
    QTimer* Timer;
    SessionWindow* Sessions = nullptr;
    ReviewWindow* Review = nullptr;

private:
    std::string status_;
    // Opens a window of the program's own beside the main window, clear of the picture box.
    void present(QWidget* window);

    QWidget* window_;
    QWidget* cover_;
    Requests requests_;
};
