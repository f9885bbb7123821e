#include "assist/beside.h"

#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

QPoint PlaceBeside(const QRect &window, const QSize &size, const QRect &available)
{
    constexpr int Gap = 8;
    const int right = window.right() + 1 + Gap;
    const int left = window.left() - Gap - size.width();
    int x;
    if (right + size.width() <= available.right() + 1)
        x = right;
    else if (left >= available.left())
        x = left;
    else if (available.right() - window.right() >= window.left() - available.left())
        x = available.right() + 1 - size.width();
    else
        x = available.left();
    x = std::max(x, available.left());
    const int y = std::max(available.top(), std::min(window.top(), available.bottom() + 1 - size.height()));
    return {x, y};
}

QSize FitInside(const QSize &size, const QMargins &frame, const QRect &available)
{
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    return size.boundedTo(room);
}

namespace {

// The frame a window manager draws around `widget`: known once it has been
// shown; before that, taken to be that of `like` (the main window, framed
// by the same manager), none where nobody frames windows.
QMargins FrameOf(const QWidget *widget, const QWidget *like)
{
    const auto margins = [](const QWidget *w) {
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    const QMargins own = margins(widget);
    return own.isNull() ? margins(like) : own;
}

// Moves `tool`, whose frame is `frame` around `size`, so that it lies wholly
// inside `available`: the least move that does it.
QPoint KeptInside(const QPoint &framePos, const QSize &size, const QMargins &frame, const QRect &available)
{
    const QSize outer = size.grownBy(frame);
    const int x = std::max(available.left(), std::min(framePos.x(), available.right() + 1 - outer.width()));
    const int y = std::max(available.top(), std::min(framePos.y(), available.bottom() + 1 - outer.height()));
    return {x, y};
}

// Sizes `tool` down to what the screen leaves for it; a minimum size that its
// layout asks for and the screen cannot give is lowered to fit too.
void FitTool(QWidget *tool, const QMargins &frame, const QRect &available)
{
    const QSize fitted = FitInside(tool->size(), frame, available);
    const QSize minimum = FitInside(tool->minimumSize(), frame, available);
    if (minimum != tool->minimumSize())
        tool->setMinimumSize(minimum);
    if (fitted != tool->size())
        tool->resize(fitted);
}

} // namespace

void OpenBeside(QWidget *tool, bool &placed)
{
    const QWidget *window = tool->parentWidget()->window();
    // Once placed, the screen the user left it on.
    const QScreen *screen = placed && tool->screen() ? tool->screen() : window->screen();
    if (!screen) {
        tool->show();
        return;
    }
    const QRect available = screen->availableGeometry();
    // Laid out before it is measured: until then its size is Qt's default
    // for a new window, not the size its contents need. The size its contents
    // ask for, not Qt's first size of a window (at most two thirds of the
    // screen), which may squeeze them where the screen has room.
    tool->ensurePolished();
    if (QLayout *layout = tool->layout())
        layout->activate();
    if (!tool->testAttribute(Qt::WA_Resized))
        tool->resize(tool->sizeHint().expandedTo(tool->minimumSize()));
    const QMargins frame = FrameOf(tool, window);
    FitTool(tool, frame, available);
    const QSize outer = tool->size().grownBy(frame);
    // QWidget::move places a window's frame.
    const QPoint wanted = placed ? tool->frameGeometry().topLeft()
                                 : PlaceBeside(window->frameGeometry(), outer, available);
    placed = true;
    tool->move(KeptInside(wanted, tool->size(), frame, available));
    tool->show();
    tool->raise();
    tool->activateWindow();
    // The window manager's frame is known only once the window is shown: when
    // it is larger than the main window's, the tool is moved in again.
    QTimer::singleShot(0, tool, [tool = QPointer<QWidget>(tool)] {
        if (!tool || !tool->isVisible() || !tool->screen())
            return;
        const QRect free = tool->screen()->availableGeometry();
        const QMargins shown = FrameOf(tool, tool);
        FitTool(tool, shown, free);
        const QPoint inside = KeptInside(tool->frameGeometry().topLeft(), tool->size(), shown, free);
        if (inside != tool->frameGeometry().topLeft())
            tool->move(inside);
    });
}
