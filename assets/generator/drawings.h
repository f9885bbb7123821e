#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

// The program's own pictures, drawn in code so that they can be made again.

// The scalable window icon: a yellow pencil writing on a blue sheet (SVG text).
QByteArray WindowIconSvg();

// Toolbar images, 22 x 22 pixels with transparent parts, drawn with `scale`
// image pixels a pixel: 1 for the plain image, 2 for its @2x twin, which
// shows the same shapes with lines one image pixel thin and smooth slants.
QImage DrawOpen(int scale = 1);
QImage DrawMark(int scale = 1);
QImage DrawHelp(int scale = 1);
QImage DrawNew(int scale = 1);
QImage DrawSave(int scale = 1);

// The help strip's picture, 476 x 30 pixels, as palette indices into
// ExamplePalette(); at `scale` 2 the same bands at twice the size, and the
// text drawn at twice the type size in the same places.
struct IndexedPicture
{
    int width = 0;
    int height = 0;
    QList<QRgb> palette;
    QByteArray indices;
};
IndexedPicture DrawExample(const QString &fontFamily, int scale = 1);
