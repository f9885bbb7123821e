#pragma once

// The text widget of a pane: a QPlainTextEdit that the pane's own drawing and
// input (marks beside the lines, spelling underlines, files dropped on it)
// extend through its protected event handlers.

#include <QPlainTextEdit>

class PaneEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit PaneEdit(QWidget *parent = nullptr);

    // For drawing beside the text (window/statusmarks.cpp): room left of the
    // text, and the places of the visible lines.
    using QPlainTextEdit::blockBoundingGeometry;
    using QPlainTextEdit::blockBoundingRect;
    using QPlainTextEdit::contentOffset;
    using QPlainTextEdit::firstVisibleBlock;
    using QPlainTextEdit::setViewportMargins;
};
