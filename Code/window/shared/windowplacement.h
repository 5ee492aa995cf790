// Where a window of the program's own goes when it opens beside the main window: never over the
// picture the user is watching, and over as little of the main window as the screen allows.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top left corner for a window whose frame is this size. Beside the main window (its frame)
// where the screen's free area has room, the right side first; else at an edge of the screen
// where it covers none of keepClear and least of the main window. All rectangles in the same
// coordinates, the screen's.
QPoint placeBeside(QSize frame, const QRect& window, const QRect& keepClear, const QRect& screen);

// Moves a window that has not been shown yet beside the main window, clear of keepClear, one of
// the main window's widgets. Its frame is taken to be as thick as the main window's.
void placeBeside(QWidget* newWindow, const QWidget* mainWindow, const QWidget* keepClear);
