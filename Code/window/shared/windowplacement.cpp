#include "window/shared/windowplacement.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QScreen>
#include <QWidget>

namespace {

// Between the two frames, so that they read as two windows.
constexpr int kGap = 8;

long long overlap(const QRect& one, const QRect& other)
{
    const QRect common = one.intersected(other);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

// Moved into the screen as far as it goes; a window larger than the screen keeps its top left on it.
QPoint onScreen(QPoint corner, QSize frame, const QRect& screen)
{
    corner.setX(std::max(screen.left(), std::min(corner.x(), screen.right() + 1 - frame.width())));
    corner.setY(std::max(screen.top(), std::min(corner.y(), screen.bottom() + 1 - frame.height())));
    return corner;
}

} // namespace

QPoint placeBeside(QSize frame, const QRect& window, const QRect& keepClear, const QRect& screen)
{
    const int w = frame.width(), h = frame.height();
    // In the order preferred where two cover the same.
    const std::array<QPoint, 8> corners = {{
        {window.right() + 1 + kGap, window.top()},  // right of the window
        {window.left() - kGap - w, window.top()},   // left of it
        {window.left(), window.bottom() + 1 + kGap}, // below it
        {window.left(), window.top() - kGap - h},   // above it
        {screen.right() + 1 - w, window.top()},     // the screen's right edge
        {screen.left(), window.top()},              // its left edge
        {window.left(), screen.bottom() + 1 - h},   // its bottom edge
        {window.left(), screen.top()},              // its top edge
    }};
    // What a place covers: of keepClear first, then of the window.
    const auto cover = [&](QPoint corner) {
        const QRect placed(corner, frame);
        return std::pair(overlap(placed, keepClear), overlap(placed, window));
    };
    QPoint best = onScreen(corners.front(), frame, screen);
    for (const QPoint& wanted : corners) {
        const QPoint corner = onScreen(wanted, frame, screen);
        if (cover(corner) < cover(best))
            best = corner;
    }
    return best;
}

void placeBeside(QWidget* newWindow, const QWidget* mainWindow, const QWidget* keepClear)
{
    const QScreen* screen = mainWindow->screen();
    if (!screen)
        return;
    const QRect window = mainWindow->frameGeometry();
    const QSize chrome = window.size() - mainWindow->geometry().size();
    // Narrower, where the window allows it, rather than over the main window.
    const QRect free = screen->availableGeometry();
    const int room = std::max(free.right() - window.right(), window.left() - free.left()) - kGap - chrome.width();
    const int narrowest = std::max(newWindow->minimumSizeHint().width(), newWindow->minimumWidth());
    if (newWindow->width() > room && room >= narrowest)
        newWindow->resize(room, newWindow->height());
    const QSize frame = newWindow->size() + chrome;
    const QRect clear(keepClear->mapToGlobal(QPoint(0, 0)), keepClear->size());
    newWindow->move(placeBeside(frame, window, clear, free));
}
