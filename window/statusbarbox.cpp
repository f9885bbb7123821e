/*
 * Builds a bar that holds text labels side by side and keeps itself at the bottom edge of its
 * parent. AddPanel places each label at m_nextLeft and then moves that position on, so panels
 * stand in the order they were added. The constructor docks the bar once; after that the event
 * filter on the parent docks it again at each resize, while the panels keep their places and
 * widths.
 */
#include "window/statusbarbox.h"

#include "window/twips.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>

namespace {

// Space between the panels and around them.
constexpr float PanelGap = 30;

// A screen reader is told the status bar as a status bar; Qt would report it as
// a plain widget.
QAccessibleInterface *StatusBarAccessibleFactory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && className == QLatin1StringView(StatusBarBox::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    return nullptr;
}

} // namespace

StatusPanel::StatusPanel(QLabel *label, float width, float minWidth)
    : m_label(label), m_width(width), m_minWidth(minWidth)
{
}

QString StatusPanel::Text() const
{
    return m_label->text();
}

void StatusPanel::SetText(const QString &text)
{
    m_label->setText(text);
}

StatusBarBox::StatusBarBox(QWidget *parent, float height)
    : QWidget(parent), m_height(height), m_nextLeft(PanelGap)
{
    // Installed once; Qt keeps a factory only once.
    QAccessible::installFactory(StatusBarAccessibleFactory);
    setAutoFillBackground(true);
    // `parent` must not be null: it is used here and again in Dock.
    parent->installEventFilter(this);
    Dock();
}

StatusBarBox::~StatusBarBox() = default;

float StatusBarBox::Width() const
{
    return PixelsToTwips(width());
}

StatusPanel *StatusBarBox::AddPanel(const QString &text, float width, float minWidth)
{
    auto *label = new QLabel(text, this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    // With a gap of 30, a first panel 1000 wide starts at 30 and the next at 1060.
    label->setGeometry(TwipsToPixels(m_nextLeft), TwipsToPixels(PanelGap),
                       TwipsToPixels(width), TwipsToPixels(m_height - 2 * PanelGap));
    m_nextLeft += width + PanelGap;
    m_panels.push_back(std::make_unique<StatusPanel>(label, width, minWidth));
    // The pointer stays good when m_panels grows, since the vector moves only the owning pointers.
    return m_panels.back().get();
}

StatusPanel *StatusBarBox::Panels(int index) const
{
    return index >= 1 && index <= Count() ? m_panels[size_t(index - 1)].get() : nullptr;
}

bool StatusBarBox::eventFilter(QObject *watched, QEvent *event)
{
    // The parent already has its new size when this event arrives.
    if (watched == parent() && event->type() == QEvent::Resize)
        Dock();
    return QWidget::eventFilter(watched, event);
}

void StatusBarBox::Dock()
{
    const int height = TwipsToPixels(m_height);
    setGeometry(0, parentWidget()->height() - height, parentWidget()->width(), height);
}
