// A push button whose click is not held up by painting itself.
#pragma once

#include <QPushButton>

// QAbstractButton repaints at once when pressed, and again when released, before it emits
// clicked(). When press and release arrive together (a quick click) those paints delay the
// click's handler by a millisecond or more. Here the button paints its pressed look a moment
// after the press unless the release came first, and its released look after the handler.
class InstantButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
