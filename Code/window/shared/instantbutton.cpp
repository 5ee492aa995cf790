#include "window/shared/instantbutton.h"

#include <QTimer>

namespace {

// Too short for a user to see, long enough for a release that is already queued.
constexpr int kPressedLookDelayMs = 15;

} // namespace

void InstantButton::mousePressEvent(QMouseEvent* event)
{
    setUpdatesEnabled(false);
    QPushButton::mousePressEvent(event);
    QTimer::singleShot(kPressedLookDelayMs, this, [this] { setUpdatesEnabled(true); });
}

void InstantButton::mouseReleaseEvent(QMouseEvent* event)
{
    setUpdatesEnabled(false);
    QPushButton::mouseReleaseEvent(event);
    setUpdatesEnabled(true); // schedules the paints skipped above
}
