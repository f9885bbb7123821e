/*
 * Makes the program's pictures in code: the icon as SVG text, the toolbar images as 32-bit images,
 * the help strip as palette indices. Each toolbar function paints shapes back to front on a Sketch
 * in 22 x 22 coordinates and ends with Finish(). The help strip goes another way: black text is
 * painted on a transparent image, the bands are noted in a separate list of grounds, and
 * PaletteIndex() joins the two for each pixel.
 */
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

// A toolbar image of 22 x 22 pixels on an image of `scale` times that size.
// At scale 1 lines are one pixel wide and edges aliased. At scale 2 the same
// coordinates are used: pixel (x, y) becomes the two-by-two block at (2x, 2y),
// a line through whole coordinates runs along the first image pixel of its
// blocks, one image pixel wide, and slants are smoothed.
class Sketch
{
public:
    explicit Sketch(int scale) : m_scale(scale), m_image(Canvas(22 * scale)), m_painter(&m_image)
    {
        if (scale > 1) {
            m_painter.setRenderHint(QPainter::Antialiasing);
            // The added 0.5 puts whole coordinates on the middle of an image pixel: at scale 2, x
            // = 4 goes to 8.5, so a line one image pixel wide covers column 8 alone, not half of
            // two columns.
            m_painter.setTransform(QTransform(scale, 0, 0, scale, 0.5, 0.5));
        }
    }

    QPainter &Painter() { return m_painter; }
    int Scale() const { return m_scale; }

    // A line one pixel wide at scale 1, one image pixel wide above.
    QPen Line(const QColor &colour, qreal width = 1) const
    {
        // The painter's transform multiplies the width by the scale, so a pen of 0.5 comes out one
        // image pixel wide at scale 2.
        return m_scale == 1 ? QPen(colour, width) : QPen(colour, width / m_scale);
    }

    // Fills whole pixels: at scale 2 exactly their blocks.
    void Fill(const QRectF &pixels, const QColor &colour)
    {
        // Takes back the 0.5 of the transform, which would blur the edges of an area: at scale 2,
        // x = 3 becomes 2.75, and 2.75 * 2 + 0.5 = 6 is the first column of its block.
        const qreal shift = m_scale == 1 ? 0 : 0.5 / m_scale;
        m_painter.fillRect(pixels.translated(-shift, -shift), colour);
    }

    QImage Finish()
    {
        // The painter has to let go of the image before it is handed out, so nothing can be drawn
        // on the sketch after this call.
        m_painter.end();
        return m_image;
    }

private:
    int m_scale;
    // Must stay declared before m_painter: members are built in this order, and the painter opens
    // on the image.
    QImage m_image;
    QPainter m_painter;
};

void Polygon(Sketch &s, std::initializer_list<QPoint> points, QColor fill, QColor line)
{
    s.Painter().setPen(s.Line(line));
    s.Painter().setBrush(fill);
    s.Painter().drawPolygon(QPolygon(QList<QPoint>(points)));
}

void Box(Sketch &s, QRect rect, QColor fill, QColor line)
{
    s.Painter().setPen(s.Line(line));
    s.Painter().setBrush(fill);
    s.Painter().drawRect(rect);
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

// The order is white, black, the six band colours, then 17 inks for each of the seven grounds: 2 +
// 6 + 7 * 17 = 127 entries.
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
    // EncodeGif() takes only powers of two, so the 127 colours are filled up to 128;
    // PaletteIndex() never gives the added entry.
    while (palette.size() < 128)
        palette.append(White);
    return palette;
}

// Works out a colour's place from the order in ExamplePalette(), so the two must change together.
// Level 0 is the bare ground and level 18 the black that all grounds share; neither is stored
// among the inks.
int PaletteIndex(int ground, int level)
{
    if (level <= 0)
        return ground == 0 ? 0 : 1 + ground;
    if (level >= InkLevels)
        return 1;
    // Ground 0 at level 1 gives 8, the first ink; ground 6 at level 17 gives 8 + 102 + 16 = 126,
    // the last.
    return 1 + GroundCount + ground * (InkLevels - 1) + (level - 1);
}

} // namespace

QByteArray WindowIconSvg()
{
    // An XML declaration must be the very first text of its document, so the literal starts right
    // behind the parenthesis, without a line break.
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

QImage DrawOpen(int scale)
{
    Sketch s(scale);
    const QColor line(0x5a, 0x42, 0x00);
    // The back, the sheet and the front are painted in this order because each covers part of the
    // one before.
    Polygon(s, {{1, 4}, {7, 4}, {9, 6}, {17, 6}, {17, 18}, {1, 18}}, QColor(0xd9, 0xa4, 0x00), line);
    Box(s, QRect(3, 8, 12, 5), Qt::white, QColor(0x80, 0x80, 0x80));
    Polygon(s, {{5, 10}, {21, 10}, {17, 18}, {1, 18}}, QColor(0xff, 0xd8, 0x3a), line);
    s.Painter().setPen(s.Line(QColor(0xff, 0xf2, 0xa0)));
    s.Painter().drawLine(6, 11, 19, 11);
    return s.Finish();
}

QImage DrawMark(int scale)
{
    Sketch s(scale);
    QPainter &p = s.Painter();
    // Smoothing is on at scale 1 too, for the slanted pen. The sheet's lines therefore lie on half
    // coordinates, where a line one pixel wide fills whole pixels.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(s.Line(QColor(0x60, 0x60, 0x50)));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 3.5, 14, 17));
    p.setPen(s.Line(QColor(0xb0, 0xb0, 0xa0)));
    for (int y = 7; y <= 17; y += 3)
        p.drawLine(QPointF(3.5, y + 0.5), QPointF(13.5, y + 0.5));
    // Translucent, so the text line at y = 10.5 shows through. It must come before the transform
    // below, which Fill() would follow too.
    s.Fill(QRectF(3, 9, 10, 3), QColor(0xff, 0xf0, 0x00, 0xb0));

    // From here the pen is drawn lying along the x axis with its tip at the origin; the negative
    // angle turns it up to the right. Its pen widths are in sketch units, so its outlines grow
    // with the scale.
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
    return s.Finish();
}

QImage DrawHelp(int scale)
{
    Sketch s(scale);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(22);
    QPainterPath mark;
    mark.addText(0, 0, font, QStringLiteral("?"));
    const QRectF bounds = mark.boundingRect();
    // Centres the glyph by its real outline, since the font's own advance and ascent would leave
    // it off the middle at (11, 11).
    mark.translate(11 - bounds.center().x(), 11 - bounds.center().y());
    s.Painter().setPen(s.Line(QColor(0x6b, 0x52, 0x00)));
    s.Painter().setBrush(QColor(0xff, 0xd2, 0x00));
    s.Painter().drawPath(mark);
    return s.Finish();
}

QImage DrawNew(int scale)
{
    Sketch s(scale);
    const QColor line(0x40, 0x40, 0x40);
    Polygon(s, {{4, 1}, {13, 1}, {18, 6}, {18, 20}, {4, 20}}, Qt::white, line);
    Polygon(s, {{13, 1}, {13, 6}, {18, 6}}, QColor(0xd8, 0xd8, 0xd8), line);
    return s.Finish();
}

QImage DrawSave(int scale)
{
    Sketch s(scale);
    const QColor line(0x0f, 0x1f, 0x4a);
    Polygon(s, {{2, 2}, {17, 2}, {20, 5}, {20, 20}, {2, 20}}, QColor(0x2b, 0x4f, 0xa8), line);
    Box(s, QRect(6, 2, 9, 6), QColor(0xc8, 0xcc, 0xd4), line);
    s.Fill(QRect(11, 3, 2, 4), line);
    Box(s, QRect(5, 11, 12, 9), Qt::white, line);
    s.Painter().setPen(s.Line(QColor(0x7f, 0x9f, 0xd8)));
    s.Painter().drawLine(7, 14, 15, 14);
    s.Painter().drawLine(7, 17, 15, 17);
    return s.Finish();
}

IndexedPicture DrawExample(const QString &fontFamily, int scale)
{
    // The places are worked out in the picture's own pixels, with the type
    // size of the plain picture, and then taken `scale` times.
    QFont font(fontFamily);
    font.setPixelSize(11);
    // Without subpixel smoothing a pixel has one coverage for all three channels, so the alpha of
    // the ink image is enough to describe the text.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    // Measured at the plain size even for scale 2, so that bands and texts start at exactly twice
    // the plain places, whatever the larger type would measure.
    const QFontMetrics metrics(font);
    const int ascent = metrics.ascent();
    const int separator = metrics.horizontalAdvance(u';');
    QFont type = font;
    type.setPixelSize(11 * scale);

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

    const int width = ExampleWidth * scale;
    const int height = ExampleHeight * scale;
    QImage ink(width, height, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    QList<int> ground(width * height, 0);
    {
        // The painter lives only in this block, so that painting has ended before the ink is read
        // below.
        QPainter p(&ink);
        p.setFont(type);
        p.setPen(Qt::black);
        for (const Row &row : rows) {
            const int baseline = (row.bandTop + ascent) * scale;
            p.drawText(scale, baseline, row.label);
            // Starts one separator and one pixel early, which the first pass of the loop adds
            // again: the first field begins at column 110 however wide the semicolon is.
            int x = FieldColumn - separator - 1;
            for (int f = 0; f < 3; ++f) {
                p.drawText(x * scale, baseline, QStringLiteral(";"));
                x += separator + 1;
                const int fieldWidth = f == 0 ? keywordWidth : metrics.horizontalAdvance(row.fields[f]);
                // Notes the band in the list of grounds, not in the image, so it can't cover the
                // text. The fields must fit in ExampleWidth: a band running past the edge would go
                // on in the next row of the list.
                for (int y = row.bandTop * scale; y < (row.bandTop + bandHeight) * scale; ++y)
                    std::fill_n(ground.begin() + y * width + x * scale, fieldWidth * scale, row.firstGround + f);
                p.drawText(x * scale, baseline, row.fields[f]);
                x += fieldWidth + 1;
            }
        }
    }

    IndexedPicture picture{width, height, ExamplePalette(), {}};
    picture.indices.resize(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rounds the coverage to the nearest of the levels 0 to 18: alpha 7 gives 253 / 255 =
            // 0, alpha 8 gives 271 / 255 = 1 and alpha 255 gives 18.
            const int level = (qAlpha(ink.pixel(x, y)) * InkLevels + 127) / 255;
            picture.indices[y * width + x] = char(PaletteIndex(ground[y * width + x], level));
        }
    }
    return picture;
}
