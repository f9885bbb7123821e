#include "assist/beside.h"

#include <QScreen>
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

void MoveBesideOnce(QWidget *tool, bool &placed)
{
    if (placed)
        return;
    placed = true;
    const QWidget *window = tool->parentWidget()->window();
    if (const QScreen *screen = window->screen())
        tool->move(PlaceBeside(window->frameGeometry(), tool->frameGeometry().size(), screen->availableGeometry()));
}
