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

signals:
    // URLs were dropped on the pane: `path` is the first local file among
    // them, empty when none is one (window/filedrop.h). Nothing was inserted.
    void FileDropped(const QString &path);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
