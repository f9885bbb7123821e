// The layout: the panes share the height between the top band (toolbar, and
// the help strip while it is shown) and the status bar; the example text box
// stretches from the picture to the right edge.

#include "window/frmlanguage.h"

#include "window/panebox.h"
#include "window/picturebox.h"
#include "window/statusbarbox.h"
#include "window/textbox.h"
#include "window/toolbarbox.h"

#include <QResizeEvent>

#include <cmath>

namespace {

constexpr float MinimumHeight = 4000;
constexpr float MinimumWidth = 5000;
constexpr float Margin = 100;
constexpr float LeastExampleRoom = 200;

// To the nearest whole number, a half to the even neighbour.
double RoundHalfEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0))
        return below + 1;
    return below;
}

} // namespace

void frmLanguage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Resize();
}

void frmLanguage::Resize()
{
    const QRect outer = frameGeometry();
    Resize(WindowSizes{PixelsToTwips(outer.height()), PixelsToTwips(outer.width()),
                       PixelsToTwips(height()), PixelsToTwips(width())});
}

void frmLanguage::Resize(const WindowSizes &sizes)
{
    if (sizes.Height < MinimumHeight)
        return;
    if (sizes.Width < MinimumWidth)
        return;

    qint16 stripHeight = 0;
    if (picExample->Visible())
        stripHeight = qint16(RoundHalfEven(picExample->Height()));
    const qint32 paneTop = qint32(RoundHalfEven(Toolbar->Height() + float(stripHeight)));
    const qint32 paneSpace = qint32(RoundHalfEven(sizes.ScaleHeight - float(paneTop) - StatusBar->Height()));
    const float halfSpace = float(paneSpace) / 2;

    rtbS->SetLeft(Margin);
    rtbS->SetTop(float(paneTop) + Margin);
    rtbS->SetHeight(halfSpace - Margin);
    rtbS->SetWidth(sizes.ScaleWidth - Margin - Margin);

    rtbD->SetLeft(Margin);
    rtbD->SetTop(float(paneTop) + halfSpace + Margin);
    rtbD->SetHeight(halfSpace - Margin);
    rtbD->SetWidth(sizes.ScaleWidth - Margin - Margin);

    // Measured from where the text box stands now, before it is moved.
    const float room = sizes.ScaleWidth - txtExample->Left() - Margin;
    if (!(room > LeastExampleRoom))
        return;
    picExample->SetLeft(Margin);
    txtExample->SetLeft(picExample->Width() + picExample->Left() + Margin);
    txtExample->SetWidth(sizes.ScaleWidth - txtExample->Left() - Margin);
    txtExample->SetHeight(picExample->Height());
}
