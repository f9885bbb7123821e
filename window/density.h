#pragma once

// Pictures for screens of more than one image pixel a pixel. A picture file
// may have a twin of twice its size beside it, named as Qt names them
// ("example.gif" and "example@2x.gif"); QIcon finds such twins itself, a
// picture shown by a picture box is picked here.

#include <QIcon>
#include <QPixmap>
#include <QString>

// The name of the picture's twin of twice its size.
QString TwinOf(const QString &path);

// The picture in the file, drawn for a screen of `ratio` image pixels a
// pixel: at 1 (and below) the file itself; above, its twin, shrunk or
// enlarged smoothly to the screen's pixels and carrying that ratio, so that
// it covers the places and sizes of the plain picture pixel for pixel.
// Without a twin, the file itself.
QPixmap PictureAt(const QString &path, qreal ratio);

// The image in the file as an icon. On screens above one image pixel a
// pixel it shows the file's twin: at 2 as Qt finds it, at densities between
// 1 and 2 shrunk to the screen's pixels. At density 1 the icon has the plain
// image alone.
QIcon IconAt(const QString &path);
