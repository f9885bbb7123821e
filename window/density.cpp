#include "window/density.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

QString TwinOf(const QString &path)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + QStringLiteral("@2x") + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

QPixmap PictureAt(const QString &path, qreal ratio)
{
    const QPixmap plain(path);
    if (ratio <= 1 || plain.isNull())
        return plain;
    QImage twin = QImageReader(TwinOf(path)).read();
    if (twin.isNull() || twin.size() != 2 * plain.size())
        return plain;
    twin.setDevicePixelRatio(1);
    const QSize pixels(qRound(plain.width() * ratio), qRound(plain.height() * ratio));
    if (pixels != twin.size())
        twin = twin.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap picture = QPixmap::fromImage(twin);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QIcon IconAt(const QString &path)
{
    // Qt adds the twin itself where a screen is twice as dense, but picks it
    // only for densities nearer 2 than 1: a screen between them gets the
    // twin shrunk to its own pixels, its density an exact match.
    QIcon icon(path);
    if (!QFileInfo::exists(TwinOf(path)))
        return icon;
    QList<qreal> ratios;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        if (ratio > 1 && ratio != 2 && !ratios.contains(ratio)) {
            ratios.append(ratio);
            icon.addPixmap(PictureAt(path, ratio));
        }
    }
    return icon;
}
