#include "window/shared/windowplacement.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Between two frames, and between a frame and the screen's edge, so that each reads as a window
// of its own: without a window manager a window has no border to tell it apart.
constexpr int kGap = 8;

long long overlap(const QRect& one, const QRect& other)
{
    const QRect common = one.intersected(other);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

// Along one axis: the start moved into [low, high] less the length, a gap off each end where the
// length fits with them; a length longer than the room keeps its start at the low end.
int within(int start, int length, int low, int high)
{
    if (length + 2 * kGap <= high - low + 1)
        return std::clamp(start, low + kGap, high + 1 - kGap - length);
    return std::max(low, std::min(start, high + 1 - length));
}

QPoint onScreen(QPoint corner, QSize frame, const QRect& screen)
{
    return {within(corner.x(), frame.width(), screen.left(), screen.right()),
            within(corner.y(), frame.height(), screen.top(), screen.bottom())};
}

// The places beside a window, right, left, below and above it, level with its top or left side.
void addBeside(std::vector<QPoint>& corners, const QRect& window, QSize frame)
{
    corners.push_back({window.right() + 1 + kGap, window.top()});
    corners.push_back({window.left() - kGap - frame.width(), window.top()});
    corners.push_back({window.left(), window.bottom() + 1 + kGap});
    corners.push_back({window.left(), window.top() - kGap - frame.height()});
}

} // namespace

QPoint placeBeside(QSize frame, const QRect& window, const QRect& keepClear, const QRect& screen,
                   const std::vector<QRect>& others)
{
    const int w = frame.width(), h = frame.height();
    // In the order preferred where two cover the same: beside the main window, beside another
    // window of the program's, then along the screen's edges and in its corners.
    std::vector<QPoint> corners;
    addBeside(corners, window, frame);
    for (const QRect& other : others)
        addBeside(corners, other, frame);
    const int right = screen.right() + 1 - w, bottom = screen.bottom() + 1 - h;
    corners.insert(corners.end(), {{right, window.top()},
                                   {screen.left(), window.top()},
                                   {window.left(), bottom},
                                   {window.left(), screen.top()},
                                   {right, screen.top()},
                                   {right, bottom},
                                   {screen.left(), bottom},
                                   {screen.left(), screen.top()}});
    // What a place covers: of keepClear first, then of the program's windows.
    const auto cover = [&](QPoint corner) {
        const QRect placed(corner, frame);
        long long windows = overlap(placed, window);
        for (const QRect& other : others)
            windows += overlap(placed, other);
        return std::pair(overlap(placed, keepClear), windows);
    };
    QPoint best = onScreen(corners.front(), frame, screen);
    auto least = cover(best);
    for (const QPoint& wanted : corners) {
        const QPoint corner = onScreen(wanted, frame, screen);
        if (const auto covered = cover(corner); covered < least) {
            best = corner;
            least = covered;
        }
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
    // Narrower, where the window allows it, rather than over the main window: the room beside it
    // less the gaps to it and to the screen's edge.
    const QRect free = screen->availableGeometry();
    const int room =
        std::max(free.right() - window.right(), window.left() - free.left()) - 2 * kGap - chrome.width();
    const int narrowest = std::max(newWindow->minimumSizeHint().width(), newWindow->minimumWidth());
    if (newWindow->width() > room && room >= narrowest)
        newWindow->resize(room, newWindow->height());
    std::vector<QRect> others;
    for (const QWidget* open : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = open->windowType();
        if (open != newWindow && open != mainWindow && open->isVisible() && !open->isMinimized() &&
            (type == Qt::Window || type == Qt::Dialog))
            others.push_back(open->frameGeometry());
    }
    const QSize frame = newWindow->size() + chrome;
    const QRect clear(keepClear->mapToGlobal(QPoint(0, 0)), keepClear->size());
    newWindow->move(placeBeside(frame, window, clear, free, others));
}

void presentBeside(QWidget* window, const QWidget* mainWindow, const QWidget* keepClear, BesideSize size)
{
    if (!window->isVisible()) {
        if (size == BesideSize::FittedToContents)
            window->adjustSize();
        placeBeside(window, mainWindow, keepClear);
    }
    window->show();
    window->raise();
    window->activateWindow();
}
