#pragma once

// Where the aids' tool windows open: beside the main window rather than over
// its panes, so that the line a tool window selects stays in sight.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a tool window of `size` goes beside the window's frame `window` on a
// screen whose free part is `available`: to its right, else to its left when
// only that side has room, else against the edge of the screen on the side
// with more room; level with the window's top, kept on the screen.
QPoint PlaceBeside(const QRect &window, const QSize &size, const QRect &available);

// Moves `tool` beside its parent's window the first time it is asked
// (`placed` false); after that the tool window stays where the user left it.
void MoveBesideOnce(QWidget *tool, bool &placed);
