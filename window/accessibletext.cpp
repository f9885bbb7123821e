#include "window/accessibletext.h"

#include "window/paneedit.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFontMetrics>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>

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

    // Offsets from a screen reader are clamped to the text, so that no call
    // walks or warns over offsets the text does not have.
    void selection(int index, int *start, int *end) const override { QtText()->selection(index, start, end); }
    int selectionCount() const override { return QtText()->selectionCount(); }
    void addSelection(int start, int end) override { QtText()->addSelection(Clamped(start), Clamped(end)); }
    void removeSelection(int index) override { QtText()->removeSelection(index); }
    void setSelection(int index, int start, int end) override
    {
        QtText()->setSelection(index, Clamped(start), Clamped(end));
    }
    int cursorPosition() const override { return QtText()->cursorPosition(); }
    void setCursorPosition(int position) override { QtText()->setCursorPosition(Clamped(position)); }
    QString text(int start, int end) const override { return QtText()->text(Clamped(start), Clamped(end)); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QtText()->textBeforeOffset(Clamped(offset), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QtText()->textAfterOffset(Clamped(offset), type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start, int *end) const override
    {
        return QtText()->textAtOffset(Clamped(offset), type, start, end);
    }
    int characterCount() const override { return QtText()->characterCount(); }
    void scrollToSubstring(int start, int end) override { QtText()->scrollToSubstring(Clamped(start), Clamped(end)); }
    QString attributes(int offset, int *start, int *end) const override
    {
        return QtText()->attributes(Clamped(offset), start, end);
    }

    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    QRect RangeRect(int start, int end) const;

private:
    QAccessibleTextInterface *QtText() const { return m_qt->textInterface(); }
    // The text's characters and the place after the last one.
    int Count() const { return m_edit ? m_edit->document()->characterCount() - 1 : 0; }
    int Clamped(int offset) const { return std::clamp(offset, 0, std::max(0, Count())); }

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
    if (!m_edit || offset < 0 || offset > Count())
        return {};
    const QTextBlock block = m_edit->document()->findBlock(offset);
    if (!block.isValid())
        return {};
    const QPointF blockAt = m_edit->PlaceOf(block).topLeft();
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

// What the rectangles of the characters from `start` up to `end` (the first
// offset past the range, as AT-SPI counts; -1 for the text's end) cover
// together, clamped to the text and found from its lines: on each line of the range that stands near
// the viewport, its first and last character in the range; for the lines
// beyond, the range's first and last character, which stand beyond the pane's
// edge where those lines do. The cost is that of the lines in view, not of
// the characters asked for.
QRect PaneTextAccessible::RangeRect(int start, int end) const
{
    if (!m_edit)
        return {};
    if (end == -1)
        end = Count();
    start = Clamped(start);
    end = Clamped(end);
    if (end <= start)
        return {};
    // From here on the range's last character.
    --end;
    QRect united = characterRect(start) | characterRect(end);
    const QTextDocument *document = m_edit->document();
    const int viewHeight = m_edit->viewport()->height();
    const int first = document->findBlock(start).position();
    for (const ShownBlock &shown : m_edit->ShownBlocks(QRect(QPoint(0, 0), QPoint(0, 2 * viewHeight)))) {
        const QTextBlock &block = shown.block;
        if (block.position() > end)
            break;
        if (block.position() < first)
            continue;
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The line's characters and, on the block's last line, its end.
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength() - (i + 1 < layout->lineCount() ? 1 : 0);
            const int from = std::max(start, lineStart);
            const int to = std::min(end, lineEnd);
            if (from <= to)
                united |= characterRect(from) | characterRect(to);
        }
    }
    return united;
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
    for (const ShownBlock &shown : m_edit->ShownBlocks(QRect(0, local.y(), 1, 1))) {
        const QTextBlock &block = shown.block;
        const QRectF &place = shown.place;
        if (place.bottom() <= local.y())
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

// The AT-SPI bridge answers GetRangeExtents by asking the rectangle of every
// offset from the start to the end it is given, unclamped: a screen reader's
// (INT_MIN, INT_MAX) keeps the window busy for a minute and more. This stands
// in front of the bridge's object on the accessibility bus, answers that call
// for a pane from the pane's lines, and hands every other message to the
// bridge as it came.
class RangeExtentsFront : public QDBusVirtualObject
{
public:
    explicit RangeExtentsFront(QDBusVirtualObject *bridge) : QDBusVirtualObject(bridge), m_bridge(bridge) {}

    QString introspect(const QString &path) const override { return m_bridge ? m_bridge->introspect(path) : QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (!m_bridge)
            return false;
        if (message.type() == QDBusMessage::MethodCallMessage && message.member() == u"GetRangeExtents"
            && message.interface() == u"org.a11y.atspi.Text") {
            const QList<QVariant> arguments = message.arguments();
            if (const PaneTextAccessible *pane = PaneAt(message.path()); pane && arguments.size() == 3) {
                QRect rect = pane->RangeRect(arguments[0].toInt(), arguments[1].toInt());
                // AT-SPI's coordinates of the window, as the bridge gives them.
                constexpr uint WindowCoordinates = 1;
                if (arguments[2].toUInt() == WindowCoordinates && pane->object())
                    rect.translate(-static_cast<QWidget *>(pane->object())->window()->mapToGlobal(QPoint(0, 0)));
                connection.send(message.createReply(QList<QVariant>{rect.x(), rect.y(), rect.width(), rect.height()}));
                return true;
            }
        }
        return m_bridge->handleMessage(message, connection);
    }

    static inline const QString Path = QStringLiteral("/org/a11y/atspi/accessible");

private:
    // The pane's interface at a path of the bridge ("<Path>/<id>"), if it is one.
    static const PaneTextAccessible *PaneAt(const QString &path)
    {
        if (!path.startsWith(Path + u'/'))
            return nullptr;
        bool number = false;
        const QAccessible::Id id = QStringView(path).sliced(Path.size() + 1).toUInt(&number);
        if (!number)
            return nullptr;
        return dynamic_cast<const PaneTextAccessible *>(QAccessible::accessibleInterface(id));
    }

    QPointer<QDBusVirtualObject> m_bridge;
};

// Puts the front before the bridge's object once the bridge has registered
// it on the accessibility bus; once is enough.
void PutFrontBeforeTheBridge()
{
    static QPointer<RangeExtentsFront> front;
    if (front)
        return;
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return;
    auto *bridge = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(RangeExtentsFront::Path));
    if (!bridge)
        return;
    bus.unregisterObject(RangeExtentsFront::Path, QDBusConnection::UnregisterTree);
    front = new RangeExtentsFront(bridge);
    if (!bus.registerVirtualObject(RangeExtentsFront::Path, front, QDBusConnection::SubPath)) {
        delete front;
        bus.registerVirtualObject(RangeExtentsFront::Path, bridge, QDBusConnection::SubPath);
    }
}

// The bridge registers its object right after it makes accessibility active.
class BridgeWatch : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            QTimer::singleShot(0, qApp, &PutFrontBeforeTheBridge);
    }
};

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
        static BridgeWatch watch;
        QAccessible::installActivationObserver(&watch);
        if (QAccessible::isActive())
            QTimer::singleShot(0, qApp, &PutFrontBeforeTheBridge);
        return true;
    }();
    Q_UNUSED(installed);
}

QRect PaneRangeExtents(QAccessibleInterface *pane, int start, int end)
{
    const auto *ours = dynamic_cast<const PaneTextAccessible *>(pane);
    return ours ? ours->RangeRect(start, end) : QRect();
}
