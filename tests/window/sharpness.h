#pragma once

// Measures of how much detail an image holds at its size, for pictures drawn
// for screens of more than one image pixel a pixel.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <cstdlib>

namespace sharpness {

// The image laid on an opaque ground, as a window shows it, pixel for pixel
// (an image read from a name@2x file says it is drawn at twice the density).
inline QImage OnGround(const QImage &image, const QColor &ground)
{
    QImage pixels = image;
    pixels.setDevicePixelRatio(1);
    QImage result(image.size(), QImage::Format_RGB32);
    result.fill(ground);
    QPainter painter(&result);
    painter.drawImage(0, 0, pixels);
    painter.end();
    return result;
}

// Mean difference per channel, 0 to 255, of two images of one size.
inline double MeanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                   + std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    return sum / (4.0 * x.width() * x.height());
}

// The image at half its size, each pixel the mean of its two-by-two block.
inline QImage Halved(const QImage &image)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage half(source.width() / 2, source.height() / 2, QImage::Format_ARGB32);
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                const QRgb c = source.pixel(2 * x + d.x(), 2 * y + d.y());
                r += qRed(c), g += qGreen(c), b += qBlue(c), a += qAlpha(c);
            }
            half.setPixel(x, y, qRgba((r + 2) / 4, (g + 2) / 4, (b + 2) / 4, (a + 2) / 4));
        }
    }
    return half;
}

// How much an image of even size changes when it is shrunk to half and
// enlarged again, pixel by pixel: nothing for an image enlarged pixel by
// pixel from one of half the size, clearly for one drawn at its own size.
inline double RoundTripChange(const QImage &image)
{
    const QImage even = image.copy(0, 0, image.width() & ~1, image.height() & ~1);
    return MeanDifference(Halved(even).scaled(even.size()), even);
}

// The mean square of the differences between neighbouring pixels, summed
// over the colour channels: one sharp step counts four times as much as the
// same step smeared over two pixels, so a smooth enlargement scores low.
inline double GradientEnergy(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const auto step = [](QRgb a, QRgb b) {
        const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
        return double(r * r + g * g + bl * bl);
    };
    double sum = 0;
    for (int y = 0; y + 1 < rgb.height(); ++y) {
        for (int x = 0; x + 1 < rgb.width(); ++x) {
            sum += step(rgb.pixel(x, y), rgb.pixel(x + 1, y)) + step(rgb.pixel(x, y), rgb.pixel(x, y + 1));
        }
    }
    return sum / (double(rgb.width()) * rgb.height());
}

} // namespace sharpness
