#include "window/picturebox.h"

#include <QFontMetrics>
#include <QPainter>

PictureBox::PictureBox(QWidget *parent)
    : QFrame(parent), TwipsGeometry(this), m_backColor(palette().color(backgroundRole()))
{
    setFocusPolicy(Qt::NoFocus);
}

bool PictureBox::Visible() const
{
    return isVisibleTo(parentWidget());
}

void PictureBox::SetVisible(bool visible)
{
    setVisible(visible);
}

void PictureBox::SetBorder(bool fixedSingle)
{
    // WinPanel is two pixels wide in every style.
    setFrameStyle(fixedSingle ? QFrame::WinPanel | QFrame::Sunken : QFrame::NoFrame);
    FitToPicture();
}

void PictureBox::SetBackColor(const QColor &color)
{
    m_backColor = color;
    Erase();
}

void PictureBox::SetAutoRedraw(bool on)
{
    m_autoRedraw = on;
    update();
}

void PictureBox::SetAutoSize(bool on)
{
    m_autoSize = on;
    FitToPicture();
}

void PictureBox::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    FitToPicture();
    Erase();
}

void PictureBox::Cls()
{
    Erase();
    m_currentX = 0;
    m_currentY = 0;
}

void PictureBox::Print(const QString &text)
{
    QImage &canvas = Canvas();
    const QFont font = DrawingFont();
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.setPen(palette().color(foregroundRole()));
        const QFontMetrics metrics(font, &canvas);
        painter.drawText(QPoint(m_currentX, m_currentY + metrics.ascent()), text);
        m_currentY += metrics.height();
    }
    m_currentX = 0;
    update();
}

QImage PictureBox::Image() const
{
    return Canvas();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (m_autoRedraw) {
        painter.drawImage(inside.topLeft(), Canvas());
        return;
    }
    painter.fillRect(inside, m_backColor);
    painter.drawPixmap(inside.topLeft(), m_picture);
}

// The image follows the box's inside: what was drawn stays at the top left,
// new room takes the background colour.
QImage &PictureBox::Canvas() const
{
    const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    if (m_image.size() != size) {
        QImage image(size, QImage::Format_RGB32);
        // Fonts in points scale as they do on the screen.
        image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
        image.fill(m_backColor);
        QPainter painter(&image);
        if (m_image.isNull())
            painter.drawPixmap(0, 0, m_picture);
        else
            painter.drawImage(0, 0, m_image);
        m_image = image;
    }
    return m_image;
}

void PictureBox::Erase()
{
    QImage &canvas = Canvas();
    canvas.fill(m_backColor);
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, m_picture);
    update();
}

QFont PictureBox::DrawingFont() const
{
    QFont result = font();
    if (!m_fontName.isEmpty())
        result.setFamily(m_fontName);
    result.setPointSizeF(m_fontSize);
    return result;
}

void PictureBox::FitToPicture()
{
    if (!m_autoSize || m_picture.isNull())
        return;
    const int border = 2 * frameWidth();
    SetWidth(PixelsToTwips(m_picture.width() + border));
    SetHeight(PixelsToTwips(m_picture.height() + border));
}
