#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>

// Encodes an 8-bit indexed picture as a GIF89a file with one global colour
// table. The table must hold 2, 4, ..., 256 entries; every index must point
// into it.
QByteArray EncodeGif(int width, int height, const QList<QRgb> &palette,
                     const QByteArray &indices);
