#include "drawings.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <iterator>

namespace {

QImage Canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

void Polygon(QPainter &p, std::initializer_list<QPoint> points, QColor fill, QColor line)
{
    p.setPen(line);
    p.setBrush(fill);
    p.drawPolygon(QPolygon(QList<QPoint>(points)));
}

void Box(QPainter &p, QRect rect, QColor fill, QColor line)
{
    p.setPen(line);
    p.setBrush(fill);
    p.drawRect(rect);
}

// The example picture: its rows, the band colours and the ink blended on them.
constexpr int ExampleWidth = 476;
constexpr int ExampleHeight = 30;
constexpr int FieldColumn = 110;
constexpr int InkLevels = 18; // steps from a ground colour to black

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Grounds[] = {
    White,
    qRgb(255, 193, 193), qRgb(193, 255, 193), qRgb(193, 193, 255),
    qRgb(255, 100, 100), qRgb(100, 255, 100), qRgb(100, 100, 255),
};
constexpr int GroundCount = int(std::size(Grounds));

struct Row
{
    QString label;
    QString fields[3];
    int bandTop;
    int firstGround; // index into Grounds of the keyword band
};

QList<QRgb> ExamplePalette()
{
    QList<QRgb> palette{White, Black};
    for (int g = 1; g < GroundCount; ++g)
        palette.append(Grounds[g]);
    for (const QRgb ground : Grounds) {
        for (int level = 1; level < InkLevels; ++level) {
            const auto blend = [&](int c) { return c * (InkLevels - level) / InkLevels; };
            palette.append(qRgb(blend(qRed(ground)), blend(qGreen(ground)), blend(qBlue(ground))));
        }
    }
    while (palette.size() < 128)
        palette.append(White);
    return palette;
}

int PaletteIndex(int ground, int level)
{
    if (level <= 0)
        return ground == 0 ? 0 : 1 + ground;
    if (level >= InkLevels)
        return 1;
    return 1 + GroundCount + ground * (InkLevels - 1) + (level - 1);
}

} // namespace

QByteArray WindowIconSvg()
{
    static const char svg[] = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <title>VEK-5 Language</title>
  <rect x="1.5" y="0.5" width="10" height="14" fill="#2f6fd6" stroke="#15367a"/>
  <path d="M3 3.5h7M3 5.5h7M3 7.5h5" stroke="#a8c8ff" stroke-width="1"/>
  <path d="M2.6 12.4c0.7-1.5 1.3-1.5 1.5-0.2s0.7 1.1 1.6-0.4" fill="none" stroke="#101820" stroke-width="0.9" stroke-linecap="round"/>
  <g transform="translate(6 12) rotate(-45)">
    <path d="M0 0L2.6 -1.5V1.5Z" fill="#f2cf9a" stroke="#6b4a1e" stroke-width="0.4" stroke-linejoin="round"/>
    <path d="M0 0L1 -0.58V0.58Z" fill="#1a1a1a"/>
    <rect x="2.6" y="-1.5" width="6.4" height="3" fill="#ffd21f" stroke="#7a5a00" stroke-width="0.5"/>
    <path d="M2.8 0H8.8" stroke="#e0a800" stroke-width="0.8"/>
    <rect x="9" y="-1.5" width="0.9" height="3" fill="#9aa0a8" stroke="#4a4f55" stroke-width="0.4"/>
    <rect x="9.9" y="-1.5" width="1.3" height="3" fill="#f07a7a" stroke="#7a2a2a" stroke-width="0.4"/>
  </g>
</svg>
)svg";
    return QByteArray(svg);
}

QImage DrawOpen()
{
    QImage image = Canvas(22);
    QPainter p(&image);
    const QColor line(0x5a, 0x42, 0x00);
    Polygon(p, {{1, 4}, {7, 4}, {9, 6}, {17, 6}, {17, 18}, {1, 18}}, QColor(0xd9, 0xa4, 0x00), line);
    Box(p, QRect(3, 8, 12, 5), Qt::white, QColor(0x80, 0x80, 0x80));
    Polygon(p, {{5, 10}, {21, 10}, {17, 18}, {1, 18}}, QColor(0xff, 0xd8, 0x3a), line);
    p.setPen(QColor(0xff, 0xf2, 0xa0));
    p.drawLine(6, 11, 19, 11);
    return image;
}

QImage DrawMark()
{
    QImage image = Canvas(22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x50), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 3.5, 14, 17));
    p.setPen(QPen(QColor(0xb0, 0xb0, 0xa0), 1));
    for (int y = 7; y <= 17; y += 3)
        p.drawLine(QPointF(3.5, y + 0.5), QPointF(13.5, y + 0.5));
    p.fillRect(QRectF(3, 9, 10, 3), QColor(0xff, 0xf0, 0x00, 0xb0));

    p.translate(10.5, 11.5);
    p.rotate(-50);
    const QColor olive(0x80, 0x80, 0x10), darkOlive(0x40, 0x40, 0x00), yellow(0xff, 0xe8, 0x00);
    p.setPen(QPen(darkOlive, 0.6));
    p.setBrush(yellow);
    p.drawPolygon(QPolygonF({{0, -0.9}, {2, -1.6}, {2, 1.6}, {0, 0.9}}));
    p.setBrush(darkOlive);
    p.drawRect(QRectF(2, -2.2, 2, 4.4));
    p.setBrush(olive);
    p.drawRect(QRectF(4, -2.4, 8, 4.8));
    p.setBrush(yellow);
    p.drawRect(QRectF(12, -2.4, 2.4, 4.8));
    p.setPen(QPen(QColor(0xb8, 0xb8, 0x40), 0.8));
    p.drawLine(QPointF(4.6, -1.2), QPointF(11.4, -1.2));
    return image;
}

QImage DrawHelp()
{
    QImage image = Canvas(22);
    QPainter p(&image);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(22);
    QPainterPath mark;
    mark.addText(0, 0, font, QStringLiteral("?"));
    const QRectF bounds = mark.boundingRect();
    mark.translate(11 - bounds.center().x(), 11 - bounds.center().y());
    p.setPen(QPen(QColor(0x6b, 0x52, 0x00), 1));
    p.setBrush(QColor(0xff, 0xd2, 0x00));
    p.drawPath(mark);
    return image;
}

QImage DrawNew()
{
    QImage image = Canvas(22);
    QPainter p(&image);
    const QColor line(0x40, 0x40, 0x40);
    Polygon(p, {{4, 1}, {13, 1}, {18, 6}, {18, 20}, {4, 20}}, Qt::white, line);
    Polygon(p, {{13, 1}, {13, 6}, {18, 6}}, QColor(0xd8, 0xd8, 0xd8), line);
    return image;
}

QImage DrawSave()
{
    QImage image = Canvas(22);
    QPainter p(&image);
    const QColor line(0x0f, 0x1f, 0x4a);
    Polygon(p, {{2, 2}, {17, 2}, {20, 5}, {20, 20}, {2, 20}}, QColor(0x2b, 0x4f, 0xa8), line);
    Box(p, QRect(6, 2, 9, 6), QColor(0xc8, 0xcc, 0xd4), line);
    p.fillRect(QRect(11, 3, 2, 4), line);
    Box(p, QRect(5, 11, 12, 9), Qt::white, line);
    p.setPen(QColor(0x7f, 0x9f, 0xd8));
    p.drawLine(7, 14, 15, 14);
    p.drawLine(7, 17, 15, 17);
    return image;
}

IndexedPicture DrawExample(const QString &fontFamily)
{
    QFont font(fontFamily);
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    const QFontMetrics metrics(font);
    const int ascent = metrics.ascent();
    const int separator = metrics.horizontalAdvance(u';');

    const Row rows[] = {
        {QStringLiteral("Description:"),
         {QStringLiteral("Keyword"), QStringLiteral("Text in the correct language"),
          QStringLiteral("Information")},
         1, 1},
        {QStringLiteral("Example:"),
         {QStringLiteral("Test.Info"), QStringLiteral("You can read me"),
          QStringLiteral("Location = start")},
         16, 4},
    };
    constexpr int bandHeight = 13;
    // Both keyword bands end in one column: they take the wider keyword's width.
    const int keywordWidth = std::max(metrics.horizontalAdvance(rows[0].fields[0]),
                                      metrics.horizontalAdvance(rows[1].fields[0]));

    QImage ink(ExampleWidth, ExampleHeight, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    QList<int> ground(ExampleWidth * ExampleHeight, 0);
    {
        QPainter p(&ink);
        p.setFont(font);
        p.setPen(Qt::black);
        for (const Row &row : rows) {
            const int baseline = row.bandTop + ascent;
            p.drawText(1, baseline, row.label);
            int x = FieldColumn - separator - 1;
            for (int f = 0; f < 3; ++f) {
                p.drawText(x, baseline, QStringLiteral(";"));
                x += separator + 1;
                const int width = f == 0 ? keywordWidth : metrics.horizontalAdvance(row.fields[f]);
                for (int y = row.bandTop; y < row.bandTop + bandHeight; ++y)
                    std::fill_n(ground.begin() + y * ExampleWidth + x, width, row.firstGround + f);
                p.drawText(x, baseline, row.fields[f]);
                x += width + 1;
            }
        }
    }

    IndexedPicture picture{ExampleWidth, ExampleHeight, ExamplePalette(), {}};
    picture.indices.resize(ExampleWidth * ExampleHeight);
    for (int y = 0; y < ExampleHeight; ++y) {
        for (int x = 0; x < ExampleWidth; ++x) {
            const int level = (qAlpha(ink.pixel(x, y)) * InkLevels + 127) / 255;
            picture.indices[y * ExampleWidth + x] = char(PaletteIndex(ground[y * ExampleWidth + x], level));
        }
    }
    return picture;
}
