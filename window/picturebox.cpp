#include "window/picturebox.h"

#include "window/density.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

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

QPixmap PictureBox::Picture() const
{
    if (!m_pictureFile.isEmpty() && m_pictureRatio != devicePixelRatio()) {
        m_pictureRatio = devicePixelRatio();
        m_picture = PictureAt(m_pictureFile, m_pictureRatio);
    }
    return m_picture;
}

void PictureBox::SetPicture(const QPixmap &picture)
{
    m_pictureFile.clear();
    m_picture = picture;
    FitToPicture();
    Erase();
}

void PictureBox::LoadPicture(const QString &path)
{
    m_pictureFile = path;
    m_pictureRatio = devicePixelRatio();
    m_picture = PictureAt(path, m_pictureRatio);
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
    const QFont font = DrawingFont();
    QImage &canvas = Canvas();
    const QFontMetrics metrics(font, &canvas);
    // A line that starts below the box is lost, as it would be on the image.
    if (m_currentY < contentsRect().height()) {
        m_printed.push_back({QPoint(m_currentX, m_currentY + metrics.ascent()), font,
                             palette().color(foregroundRole()), text});
        Draw(canvas, m_printed.back());
    }
    m_currentY += metrics.height();
    m_currentX = 0;
    update();
}

QImage PictureBox::Image() const
{
    return Canvas();
}

bool PictureBox::event(QEvent *event)
{
    // On another screen the next paint makes the image and the picture
    // again at that screen's density.
    switch (event->type()) {
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
        update();
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (m_autoRedraw) {
        // At a density between whole numbers the image may reach a part of
        // a pixel past the inside.
        painter.setClipRect(inside);
        painter.drawImage(inside.topLeft(), Canvas());
        return;
    }
    painter.fillRect(inside, m_backColor);
    painter.drawPixmap(inside.topLeft(), Picture());
}

// The image follows the box's inside and density: it holds the background
// colour, the picture at the top left and what was printed since the last
// erase, each in its place; new room takes the background colour.
QImage &PictureBox::Canvas() const
{
    const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    const qreal ratio = devicePixelRatio();
    const QSize pixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
    if (m_image.size() != pixels || m_image.devicePixelRatio() != ratio) {
        QImage image(pixels, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        // Fonts in points scale as they do on the screen.
        image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
        image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
        image.fill(m_backColor);
        {
            QPainter painter(&image);
            painter.drawPixmap(0, 0, Picture());
        }
        for (const Printed &printed : m_printed)
            Draw(image, printed);
        m_image = image;
    }
    return m_image;
}

void PictureBox::Draw(QImage &canvas, const Printed &printed) const
{
    QPainter painter(&canvas);
    painter.setFont(printed.font);
    painter.setPen(printed.colour);
    painter.drawText(printed.at, printed.text);
}

void PictureBox::Erase()
{
    m_printed.clear();
    QImage &canvas = Canvas();
    canvas.fill(m_backColor);
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, Picture());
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
    // In pixels of the window, whatever the picture's density.
    const QSize size = m_pictureFile.isEmpty() ? m_picture.deviceIndependentSize().toSize()
                                               : QPixmap(m_pictureFile).size();
    const int border = 2 * frameWidth();
    SetWidth(PixelsToTwips(size.width() + border));
    SetHeight(PixelsToTwips(size.height() + border));
}
