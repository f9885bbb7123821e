#pragma once

// The panes' text as a screen reader or a magnifier reads it. Qt's interface
// for a QPlainTextEdit places every character on the first visible line (it
// ignores where each block stands), so a magnifier that follows the caret
// stays on the top line and a point over a later line finds no character.
// The panes' interface keeps everything of Qt's (text, selections, editing,
// value, role, name, description, state) and places each character where it
// is drawn: its block, the content offset, the document margin, wrapped
// lines and the viewport margin left of the text.

// Installs the interface of PaneEdit (PaneBox does, before it makes its
// editor); once is enough, more calls change nothing.
void InstallAccessibleText();

#include <QRect>

class QAccessibleInterface;

// What the characters of a pane's interface from `start` up to `end` (the
// first offset past the range, -1 for the text's end; clamped to the text)
// cover on the screen, as a screen reader asks
// it of a range (AT-SPI's GetRangeExtents, which the panes answer so); found
// from the lines in and near the view, whatever the range's length. Empty for
// an interface that is not a pane's.
QRect PaneRangeExtents(QAccessibleInterface *pane, int start, int end);
