/*
 * Writes a text given in pieces, some of them marked as changed, either as HTML with the changed
 * ones in bold or as plain text with them in brackets. The delegate paints such HTML in the cells
 * of an item view: the style draws the cell without its text, then a text document draws the HTML
 * in the place left for it.
 */
#include "assist/markedtext.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

QString MarkedHtml(const std::vector<ReasonPiece> &pieces)
{
    QString html;
    for (const ReasonPiece &piece : pieces) {
        // Escaped piece by piece before the bold tags are added, so that markup characters in the
        // text are shown as they are. An empty list still gives the enclosing span, not an empty
        // string.
        const QString text = piece.text.toHtmlEscaped();
        html += piece.changed ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text;
    }
    // White space as it stands, on one line.
    return QStringLiteral("<span style=\"white-space: pre\">") + html + QStringLiteral("</span>");
}

// The pieces "Save " and a changed "as" give "Save [as]". Brackets already in the text are not
// escaped, so the result is for reading, not for splitting again.
QString MarkedPlain(const std::vector<ReasonPiece> &pieces)
{
    QString plain;
    for (const ReasonPiece &piece : pieces)
        plain += piece.changed ? u'[' + piece.text + u']' : piece.text;
    return plain;
}

MarkedTextDelegate::MarkedTextDelegate(int role, QObject *parent)
    : QStyledItemDelegate(parent), m_role(role)
{
}

void MarkedTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const QString html = index.data(m_role).toString();
    // Cells without HTML under the role are painted as usual, so one delegate can serve mixed
    // columns.
    if (html.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    // Cleared only after initStyleOption, which fills it from the model; otherwise the style would
    // draw the plain text beneath the HTML.
    shown.text.clear();
    QStyle *style = shown.widget ? shown.widget->style() : QApplication::style();
    // The cell's background, selection and focus as every other cell's.
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, shown.widget);

    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &shown, shown.widget);
    QTextDocument document;
    document.setDefaultFont(shown.font);
    // The document's default margin would shift the text against the other cells.
    document.setDocumentMargin(0);
    document.setHtml(html);
    QAbstractTextDocumentLayout::PaintContext context;
    const QPalette::ColorGroup group = shown.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // The document takes its text colour from this palette and knows nothing of the selection, so
    // the highlighted colour is put in as the text colour.
    context.palette.setColor(QPalette::Text, shown.palette.color(group, shown.state & QStyle::State_Selected
                                                                            ? QPalette::HighlightedText
                                                                            : QPalette::Text));
    painter->save();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, shown.widget) + 1;
    QRect inner = text.adjusted(margin, 0, -margin, 0);
    // Too long for the cell: cut short with an ellipsis, as the other cells are.
    const QString ellipsis(QChar(0x2026));
    const bool cut = document.idealWidth() > inner.width();
    if (cut) {
        const int room = shown.fontMetrics.horizontalAdvance(ellipsis);
        painter->setPen(context.palette.color(QPalette::Text));
        painter->setFont(shown.font);
        // Drawn before the clip is set, which would cut it off. With an inner rectangle from 0 to
        // 99 and an ellipsis 10 wide, it stands at 89 to 99 and the HTML is then clipped at 89.
        painter->drawText(QRect(inner.right() - room, inner.top(), room + 1, inner.height()),
                          Qt::AlignRight | Qt::AlignVCenter, ellipsis);
        inner.setRight(inner.right() - room);
    }
    painter->setClipRect(inner);
    // The document draws from its own origin, so the painter is moved there, centred in height: 16
    // high in a cell of 30 starts 7 down. The clip set above is in the cell's coordinates, the
    // context's clip below in the document's.
    painter->translate(inner.left(), inner.top() + (inner.height() - document.size().height()) / 2);
    context.clip = QRectF(0, 0, inner.width(), inner.height());
    document.documentLayout()->draw(painter, context);
    painter->restore();
}
