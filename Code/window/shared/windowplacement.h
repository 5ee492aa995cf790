// Where a window of the program's own goes when it opens beside the main window: never over the
// picture the user is watching, over none of the program's other open windows where the screen
// has room, and clear of the screen's edges.
#pragma once

#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top left corner for a window whose frame is this size. First where it covers the least of
// keepClear (none, where the screen allows), then the least of the program's open windows: the
// main window (its frame) and the others; of the places that tie, beside the main window, the
// right side first. A place at the screen's edge keeps a gap from it where the frame fits with
// one. All rectangles in the same coordinates, the screen's (its free area).
QPoint placeBeside(QSize frame, const QRect& window, const QRect& keepClear, const QRect& screen,
                   const std::vector<QRect>& others = {});

// Moves a window that has not been shown yet beside the main window, clear of keepClear, one of
// the main window's widgets, and of the program's other windows on screen. Its frame is taken to
// be as thick as the main window's.
void placeBeside(QWidget* newWindow, const QWidget* mainWindow, const QWidget* keepClear);

// How a window that is not on screen yet is sized before it is placed: as it stands, or at the
// size its contents ask for (words wrapped), which is the size it is shown at.
enum class BesideSize { AsItIs, FittedToContents };

// Opens a window of the program's own and gives it the keyboard. One not on screen is placed
// beside the main window first, as placeBeside does; one already open stays where it is.
void presentBeside(QWidget* window, const QWidget* mainWindow, const QWidget* keepClear,
                   BesideSize size = BesideSize::AsItIs);
