#include "window/toolbarbox.h"

#include "window/twips.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QEvent>
#include <QShortcut>
#include <QToolButton>

namespace {

// Room before the first button.
constexpr float LeadingSpace = 30;

// The toolbar's children as a screen reader sees them. A button with neither
// a caption nor a name only keeps room free for what covers it (the kind
// indicator): announcing it would offer a nameless button that does nothing.
class ToolbarAccessible : public QAccessibleWidget
{
public:
    explicit ToolbarAccessible(QWidget *toolbar)
        : QAccessibleWidget(toolbar, QAccessible::ToolBar)
    {
    }

    int childCount() const override { return int(Children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList children = Children();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children.at(index))
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(Children().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    static bool IsPlaceholder(const QWidget *widget)
    {
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        return button && button->text().isEmpty() && button->accessibleName().isEmpty();
    }

    QWidgetList Children() const
    {
        QWidgetList children;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !IsPlaceholder(child))
                children.append(child);
        }
        return children;
    }
};

// A screen reader is told the toolbar as a tool bar and its separators as
// separators; Qt would report each as a plain widget. Qt asks with the class
// name of each class of the object in turn, the object's own first.
QAccessibleInterface *ToolbarAccessibleFactory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1StringView(ToolbarBox::staticMetaObject.className()))
        return new ToolbarAccessible(widget);
    if (className == QLatin1StringView(ToolbarSeparator::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Separator);
    return nullptr;
}

} // namespace

ToolbarButton::ToolbarButton(QString key, QString caption, ButtonStyle style, float left,
                             float top, float width, float height, QAbstractButton *widget)
    : m_key(std::move(key)), m_caption(std::move(caption)), m_style(style), m_left(left),
      m_top(top), m_width(width), m_height(height), m_widget(widget)
{
}

int ToolbarButton::Value() const
{
    return m_widget && m_widget->isChecked() ? 1 : 0;
}

void ToolbarButton::SetValue(int value)
{
    if (m_widget && m_widget->isCheckable())
        m_widget->setChecked(value != 0);
}

ToolbarSeparator::ToolbarSeparator(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::VLine | QFrame::Sunken);
}

ToolbarBox::ToolbarBox(QWidget *parent, float height, float buttonWidth, float buttonHeight)
    : QWidget(parent), m_height(height), m_buttonWidth(buttonWidth), m_buttonHeight(buttonHeight),
      m_nextLeft(LeadingSpace)
{
    // Installed once; Qt keeps a factory only once.
    QAccessible::installFactory(ToolbarAccessibleFactory);
    setAutoFillBackground(true);
    // Small type, so that a caption like "Destination" fits under its image.
    setFont(QFont(QStringLiteral("Arial"), 8));
    parent->installEventFilter(this);
    Dock();
}

ToolbarBox::~ToolbarBox() = default;

float ToolbarBox::Width() const
{
    return PixelsToTwips(width());
}

ToolbarButton *ToolbarBox::AddButton(const QString &key, const QString &caption,
                                     const QIcon &image, ButtonStyle style, float width)
{
    const bool clickable = style == ButtonStyle::Plain || style == ButtonStyle::Check;
    const float buttonWidth = clickable ? m_buttonWidth : width;
    const float top = (m_height - m_buttonHeight) / 2;
    const QRect pixels(TwipsToPixels(m_nextLeft), TwipsToPixels(top), TwipsToPixels(buttonWidth),
                       TwipsToPixels(m_buttonHeight));

    QAbstractButton *widget = nullptr;
    if (clickable) {
        widget = MakeButton(key, caption, image, style);
        widget->setGeometry(pixels);
    } else if (style == ButtonStyle::Separator) {
        auto *line = new ToolbarSeparator(this);
        line->setGeometry(pixels);
    }

    m_buttons.push_back(std::make_unique<ToolbarButton>(key, caption, style, m_nextLeft, top,
                                                        buttonWidth, m_buttonHeight, widget));
    m_nextLeft += buttonWidth;
    ToolbarButton *button = m_buttons.back().get();
    if (widget)
        connect(widget, &QAbstractButton::clicked, button->Context(), [this, button] { emit ButtonClick(button); });
    return button;
}

QAbstractButton *ToolbarBox::MakeButton(const QString &key, const QString &caption,
                                        const QIcon &image, ButtonStyle style)
{
    auto *button = new QToolButton(this);
    button->setObjectName(key);
    button->setText(caption);
    button->setIcon(image);
    button->setIconSize(QSize(22, 22));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCheckable(style == ButtonStyle::Check);
    // Clicking a button leaves the keyboard focus in the pane.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void ToolbarBox::SetShortcuts(ToolbarButton *button, const QList<QKeySequence> &keys)
{
    if (!button->Widget() || keys.isEmpty())
        return;
    auto *shortcut = new QShortcut(this);
    shortcut->setKeys(keys);
    // Held down, a key would flip a check button to and fro.
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, button->Widget(), &QAbstractButton::click);
}

ToolbarButton *ToolbarBox::Buttons(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;     // separators and placeholders have no key
    for (const auto &button : m_buttons) {
        if (button->Key() == key)
            return button.get();
    }
    return nullptr;
}

ToolbarButton *ToolbarBox::Buttons(int index) const
{
    return index >= 1 && index <= Count() ? m_buttons[size_t(index - 1)].get() : nullptr;
}

bool ToolbarBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        Dock();
    return QWidget::eventFilter(watched, event);
}

void ToolbarBox::Dock()
{
    setGeometry(0, 0, parentWidget()->width(), TwipsToPixels(m_height));
}
