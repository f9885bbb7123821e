#include "window/panelayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <QtMath>

namespace {

// Whether a row of the laid-out block is wider than the row's width: a word
// longer than the row, which word wrapping leaves whole.
bool Overflows(const QTextLayout &layout)
{
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.naturalTextWidth() > line.width())
            return true;
    }
    return false;
}

} // namespace

PaneLayout::PaneLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document), m_blockCount(document->blockCount())
{
}

void PaneLayout::documentChanged(int from, int removed, int added)
{
    if (!LayOutInPlace(from, removed + added))
        QPlainTextDocumentLayout::documentChanged(from, removed, added);
    m_blockCount = document()->blockCount();
}

bool PaneLayout::LayOutInPlace(int from, int changed)
{
    QTextDocument *doc = document();
    QTextBlock block = doc->findBlock(from);
    if (doc->blockCount() != m_blockCount || !block.isValid() || block.length() == 0
        || block != doc->findBlock(qMax(0, from + changed - 1)))
        return false;
    QTextLayout *layout = block.layout();
    // A block laid out since the last change of the width keeps that width
    // in its rows; one that was not is left to Qt, as one wider than the view.
    if (layout->lineCount() == 0 || Overflows(*layout))
        return false;
    const qreal rowWidth = layout->lineAt(0).width();
    const int rowsBefore = layout->lineCount();
    const qreal heightBefore = layout->boundingRect().height();

    // As Qt lays out a block of a plain text document.
    const qreal margin = doc->documentMargin();
    layout->setTextOption(doc->defaultTextOption());
    layout->beginLayout();
    qreal height = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(rowWidth);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());
    }
    layout->endLayout();
    block.setLineCount(block.isVisible() ? layout->lineCount() : 0);
    // Now wider than the view: Qt lays it out again and keeps its width.
    if (Overflows(*layout))
        return false;

    if (layout->lineCount() != rowsBefore)
        emit documentSizeChanged(documentSize());
    if (layout->boundingRect().height() == heightBefore)
        emit updateBlock(block);
    else
        emit update(QRectF(0., -margin, 1000000000., 1000000000.));
    return true;
}
