#pragma once

// The text widget of a pane: a QPlainTextEdit that the pane's own drawing and
// input (marks beside the lines, spelling underlines, files dropped on it)
// extend through its protected event handlers.

#include <QPlainTextEdit>
#include <QTextBlock>

#include <functional>

class PaneEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit PaneEdit(QWidget *parent = nullptr);

    // Draws over the text once it is drawn: a painter on the viewport and the
    // area of the viewport being repainted.
    using Overlay = std::function<void(QPainter &, const QRect &)>;
    void SetOverlay(Overlay overlay) { m_overlay = std::move(overlay); }

    // For drawing beside and over the text (window/statusmarks.cpp,
    // window/panespelling.cpp): room left of the text, and the places of the
    // visible lines.
    using QPlainTextEdit::blockBoundingGeometry;
    using QPlainTextEdit::blockBoundingRect;
    using QPlainTextEdit::contentOffset;
    using QPlainTextEdit::firstVisibleBlock;
    using QPlainTextEdit::setViewportMargins;

signals:
    // URLs were dropped on the pane: `path` is the first local file among
    // them, empty when none is one (window/filedrop.h). Nothing was inserted.
    void FileDropped(const QString &path);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Overlay m_overlay;
};
