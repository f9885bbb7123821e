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
};
