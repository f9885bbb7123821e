#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

// The program's own pictures, drawn in code so that they can be made again.

// The scalable window icon: a yellow pencil writing on a blue sheet (SVG text).
QByteArray WindowIconSvg();

// Toolbar images, 22 x 22 with transparent parts.
QImage DrawOpen();
QImage DrawMark();
QImage DrawHelp();
QImage DrawNew();
QImage DrawSave();

// The help strip's picture, 476 x 30, as palette indices into ExamplePalette().
struct IndexedPicture
{
    int width = 0;
    int height = 0;
    QList<QRgb> palette;
    QByteArray indices;
};
IndexedPicture DrawExample(const QString &fontFamily);
