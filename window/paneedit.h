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

    // The first paragraph on screen, and where a paragraph lies in the viewport.
    QTextBlock FirstVisibleBlock() const { return firstVisibleBlock(); }
    QRectF BlockGeometry(const QTextBlock &block) const
    {
        return blockBoundingGeometry(block).translated(contentOffset());
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Overlay m_overlay;
};
