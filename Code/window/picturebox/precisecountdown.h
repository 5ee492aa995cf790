// The flash countdown: a single expiry aimed at a deadline on the monotonic clock.
#pragma once

#include <chrono>

#include <QObject>
#include <QTimer>

// A Qt timer alone wakes up to a couple of milliseconds late, and the describe card then needs
// its paint time on top. This countdown takes its deadline when it is started (right after the
// picture reached the screen), wakes a little early, re-arms for what remains, and delivers its
// expiry when what remains is the expected paint time, so the card lands on the deadline. The
// last few milliseconds are waited on the GUI thread itself, which then does nothing else.
class PreciseCountdown : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    explicit PreciseCountdown(QObject* parent);

    // Starts (or restarts) a full interval from now.
    void start(int milliseconds);
    void stop();
    // Moves the running deadline later, for an expiry that something else brings on time and the
    // deadline only stands in for.
    void holdBack(Clock::duration extra);
    // Expires a running countdown now.
    void expireNow();
    bool isActive() const { return active_; }
    int interval() const { return interval_; }
    // Milliseconds to the deadline; -1 when stopped.
    int remainingTime() const;

    // How long the work after the expiry takes to reach the screen; the expiry comes that much
    // before the deadline.
    void setLead(Clock::duration lead) { lead_ = lead; }

signals:
    void expired();

private:
    void wake();
    void arm();

    QTimer timer_;
    Clock::time_point deadline_{};
    Clock::duration lead_{};
    int interval_ = 1000;
    bool active_ = false;
};
