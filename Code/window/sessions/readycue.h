// The ready cue: a fixation mark in the middle of the cover, shown for a second before a
// session's flash so that the eye is where the picture will come.
//
// It lies over the picture box only during a session that uses it: Qt shows it with the first
// mark and hides it when the session ends. In between it stays a Qt-visible widget that paints
// nothing while off, as the picture layers do: showing or hiding a child widget makes Qt ask the
// X server where the pointer is, and the mark goes off right before the flash's first paint.
#pragma once

#include <QWidget>

class ReadyCue : public QWidget {
public:
    // Centred on `box`, one of its parent's children (the cover), and following it when it moves.
    ReadyCue(QWidget* parent, QWidget* box);

    void setShown(bool shown);
    // Out of the way of every paint of the picture box: the session is over.
    void withdraw();
    bool isShown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();

    QWidget* box_;
    bool shown_ = false;
};
