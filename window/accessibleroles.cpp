#include "window/accessibleroles.h"

#include "window/statusbarbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace {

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

bool Is(const QString &className, const QMetaObject &type)
{
    return className == QLatin1StringView(type.className());
}

// Qt asks with the class name of each class of the object in turn, the
// object's own first.
QAccessibleInterface *BarFactory(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (Is(className, ToolbarBox::staticMetaObject))
        return new ToolbarAccessible(widget);
    if (Is(className, StatusBarBox::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    if (Is(className, ToolbarSeparator::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::Separator);
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    QAccessible::installFactory(BarFactory);
}
