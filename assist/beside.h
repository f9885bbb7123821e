#pragma once

// Where the aids' tool windows and dialogs open: beside the main window rather
// than over its panes, so that the line a tool window selects stays in sight,
// and always wholly inside the free part of the screen.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a tool window of `size` goes beside the window's frame `window` on a
// screen whose free part is `available`: to its right, else to its left when
// only that side has room, else against the edge of the screen on the side
// with more room; level with the window's top, kept on the screen.
QPoint PlaceBeside(const QRect &window, const QSize &size, const QRect &available);

// The size a window of `size` (without its frame `frame`) may have on a screen
// whose free part is `available`: `size` where it fits, else as much as the
// screen leaves for it once the frame is around it (at least one pixel).
QSize FitInside(const QSize &size, const QMargins &frame, const QRect &available);

// Shows, raises and activates the tool window or dialog `tool` (whose parent is
// in the main window). It is laid out first and sized down to fit the screen
// of the main window when it is larger; the first time (`placed` false) it
// goes beside the main window, after that it stays where the user left it as
// long as it lies on that screen. Its frame lies wholly inside the screen's
// free part, whatever its font and the screen's size. Every tool window and
// dialog of the aids opens through this.
void OpenBeside(QWidget *tool, bool &placed);
