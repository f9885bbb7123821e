#include "window/accessibletext.h"

#include "window/paneedit.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// True while Qt's own interface of a pane is being made, for the pane's to wrap.
bool makingQtInterface = false;

// Qt's interface of a pane with the places of its characters mended. Qt's
// interface stays in Qt's cache under an id of its own that nobody is told;
// this one answers for the pane and takes Qt's away when it goes.
class PaneTextAccessible : public QAccessibleInterface, public QAccessibleTextInterface
{
public:
    PaneTextAccessible(PaneEdit *edit, QAccessibleInterface *qt)
        : m_edit(edit), m_qt(qt), m_qtId(QAccessible::uniqueId(qt))
    {
    }
    ~PaneTextAccessible() override { QAccessible::deleteAccessibleInterface(m_qtId); }

    bool isValid() const override { return m_edit && m_qt->isValid(); }
    QObject *object() const override { return m_edit; }
    QWindow *window() const override { return m_qt->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override { return m_qt->relations(match); }
    QAccessibleInterface *focusChild() const override { return m_qt->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_qt->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_qt->parent(); }
    QAccessibleInterface *child(int index) const override { return m_qt->child(index); }
    int childCount() const override { return m_qt->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return m_qt->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return m_qt->text(t); }
    void setText(QAccessible::Text t, const QString &text) override { m_qt->setText(t, text); }
    QRect rect() const override { return m_qt->rect(); }
    QAccessible::Role role() const override { return m_qt->role(); }
    QAccessible::State state() const override { return m_qt->state(); }
    QColor foregroundColor() const override { return m_qt->foregroundColor(); }
    QColor backgroundColor() const override { return m_qt->backgroundColor(); }
    void virtual_hook(int id, void *data) override { m_qt->virtual_hook(id, data); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return QtText() ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
        return m_qt->interface_cast(type);
    }

    void selection(int index, int *start, int *end) const override { QtText()->selection(index, start, end); }
    int selectionCount() const override { return QtText()->selectionCount(); }
    void addSelection(int start, int end) override { QtText()->addSelection(start, end); }
    void removeSelection(int index) override { QtText()->removeSelection(index); }
    void setSelection(int index, int start, int end) override { QtText()->setSelection(index, start, end); }
    int cursorPosition() const override { return QtText()->cursorPosition(); }
    void setCursorPosition(int position) override { QtText()->setCursorPosition(position); }
    QString text(int start, int end) const override { return QtText()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QtText()->textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QtText()->textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QtText()->textAtOffset(offset, type, start, end);
    }
    int characterCount() const override { return QtText()->characterCount(); }
    void scrollToSubstring(int start, int end) override { QtText()->scrollToSubstring(start, end); }
    QString attributes(int offset, int *start, int *end) const override { return QtText()->attributes(offset, start, end); }

    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;

private:
    QAccessibleTextInterface *QtText() const { return m_qt->textInterface(); }

    QPointer<PaneEdit> m_edit;
    QAccessibleInterface *m_qt;
    QAccessible::Id m_qtId;
};

// The rectangle of the character at `offset` in the viewport's coordinates:
// from the caret's place before it to the place after it on the same line,
// the height of that line. At a line's end, where no character stands, the
// caret's width. A character far above or below the viewport is placed just
// beyond the pane's edge on its side, where Qt places a caret there: its walk
// from the first visible line stops two viewport heights away, so that the
// cost stays that of a screenful.
QRect PaneTextAccessible::characterRect(int offset) const
{
    if (!m_edit || offset < 0)
        return {};
    const QTextBlock block = m_edit->document()->findBlock(offset);
    if (!block.isValid())
        return {};
    const QPointF blockAt = m_edit->blockBoundingGeometry(block).translated(m_edit->contentOffset()).topLeft();
    const QTextLayout *layout = block.layout();
    const int inBlock = offset - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const qreal before = line.cursorToX(inBlock);
    const bool onLine = inBlock < line.textStart() + line.textLength();
    const qreal after = onLine ? line.cursorToX(inBlock + 1) : before;
    const qreal left = qMin(before, after);
    const qreal width = after == before ? m_edit->cursorWidth() : qAbs(after - before);
    const QPointF topLeft = blockAt + layout->position() + QPointF(left, line.y());
    const QRect local = QRectF(topLeft, QSizeF(width, line.height())).toAlignedRect();
    return QRect(m_edit->viewport()->mapToGlobal(local.topLeft()), local.size());
}

// The character drawn under a point of the screen, -1 where none is: outside
// the viewport, beside a line's text or below the last line.
int PaneTextAccessible::offsetAtPoint(const QPoint &point) const
{
    if (!m_edit)
        return -1;
    const QPoint local = m_edit->viewport()->mapFromGlobal(point);
    if (!m_edit->viewport()->rect().contains(local))
        return -1;
    for (QTextBlock block = m_edit->firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF place = m_edit->blockBoundingGeometry(block).translated(m_edit->contentOffset());
        if (place.top() > local.y())
            break;
        if (!block.isVisible() || place.bottom() <= local.y())
            continue;
        const QTextLayout *layout = block.layout();
        const QPointF inLayout = QPointF(local) - place.topLeft() - layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (inLayout.y() < line.y() || inLayout.y() >= line.y() + line.height())
                continue;
            if (inLayout.x() < line.x() || inLayout.x() >= line.x() + line.naturalTextWidth())
                return -1;
            return block.position() + line.xToCursor(inLayout.x(), QTextLine::CursorOnCharacter);
        }
        return -1;
    }
    return -1;
}

QAccessibleInterface *PaneTextFactory(const QString &className, QObject *object)
{
    auto *edit = qobject_cast<PaneEdit *>(object);
    if (!edit || makingQtInterface || className != QLatin1StringView(PaneEdit::staticMetaObject.className()))
        return nullptr;
    makingQtInterface = true;
    QAccessibleInterface *qt = QAccessible::queryAccessibleInterface(object);
    makingQtInterface = false;
    return qt ? new PaneTextAccessible(edit, qt) : nullptr;
}

} // namespace

void InstallAccessibleText()
{
    static const bool installed = [] {
        QAccessible::installFactory(PaneTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
