#pragma once

// The text widget of a pane: a QPlainTextEdit that what is laid over the pane
// (marks beside the lines, underlines over the text) extends through the hooks
// below.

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

    // Whether the line of the caret at `position` stands wholly in the
    // viewport. Looks at the visible lines only.
    bool Shows(int position) const;

    // For drawing beside and over the text: room left of the text, and the
    // places of the visible lines.
    using QPlainTextEdit::blockBoundingGeometry;
    using QPlainTextEdit::blockBoundingRect;
    using QPlainTextEdit::contentOffset;
    using QPlainTextEdit::firstVisibleBlock;
    using QPlainTextEdit::setViewportMargins;

protected:
    // A pane's lines end with line breaks only: Shift+Enter, typed or
    // composed text and pasted or dropped text bring no line separator
    // (U+2028) in, each becomes a line break.
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Overlay m_overlay;
};
