#include <QFile>
#include <QImage>
#include <QSet>
#include <QTest>

namespace {

const QRgb MaskGrey = qRgb(192, 192, 192);

QSet<QRgb> Colours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            colours.insert(qAlpha(c) == 0 ? 0 : c);
        }
    }
    return colours;
}

bool IsYellow(QRgb c)
{
    return qAlpha(c) == 255 && qRed(c) > 200 && qGreen(c) > 160 && qBlue(c) < 100;
}

bool IsBlue(QRgb c)
{
    return qAlpha(c) == 255 && qBlue(c) > 150 && qRed(c) < 100 && qBlue(c) > qGreen(c) + 40;
}

bool IsInk(QRgb c)
{
    return qGray(c) < 100;
}

// The ground colour itself or black ink blended onto it: every channel the
// same fraction of the ground's.
bool OnGround(QRgb c, QRgb ground)
{
    const double share = double(qRed(c) + qGreen(c) + qBlue(c))
                         / (qRed(ground) + qGreen(ground) + qBlue(ground));
    const auto near = [&](int channel, int groundChannel) {
        return std::abs(channel - share * groundChannel) <= 8;
    };
    return near(qRed(c), qRed(ground)) && near(qGreen(c), qGreen(ground))
           && near(qBlue(c), qBlue(ground));
}

struct Run
{
    int first;
    int last;
    QRgb colour;
};

// The stretches of one pixel row that are not white.
QList<Run> Bands(const QImage &picture, int y)
{
    QList<Run> runs;
    for (int x = 0; x < picture.width(); ++x) {
        const QRgb c = picture.pixel(x, y) | 0xff000000;
        if (c == qRgb(255, 255, 255))
            continue;
        if (!runs.isEmpty() && runs.last().last == x - 1 && runs.last().colour == c)
            runs.last().last = x;
        else
            runs.append({x, x, c});
    }
    return runs;
}

bool InkIn(const QImage &picture, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsInk(picture.pixel(x, y)))
                return true;
        }
    }
    return false;
}

} // namespace

class tst_assets : public QObject
{
    Q_OBJECT

private slots:
    void images_data();
    void images();
    void windowIconShowsPencilOnBlueSheet();
    void examplePaletteHas128Colours();
    void exampleBands_data();
    void exampleBands();
    void exampleKeywordBandsEndInOneColumn();
    void exampleRowLabelsStartAtLeftEdge();
};

void tst_assets::images_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("maxColours");

    QTest::newRow("window icon") << ":/assets/vek-language.png" << 16 << 256;
    QTest::newRow("open") << ":/assets/open.png" << 22 << 16;
    QTest::newRow("mark") << ":/assets/mark.png" << 22 << 256;
    QTest::newRow("help") << ":/assets/help.png" << 22 << 16;
    QTest::newRow("new") << ":/assets/new.png" << 22 << 16;
    QTest::newRow("save") << ":/assets/save.png" << 22 << 16;
}

// Each image is compiled in, has its size and colour depth, and keeps its
// background transparent; the image list's mask grey never stands as a
// colour, so no part of a drawing would vanish behind the mask.
void tst_assets::images()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    QFETCH(int, maxColours);

    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);

    const QSet<QRgb> colours = Colours(image);
    QVERIFY2(colours.size() <= maxColours, qPrintable(QString::number(colours.size())));
    QVERIFY(!colours.contains(MaskGrey));
    const auto opaque = std::count_if(colours.begin(), colours.end(),
                                      [](QRgb c) { return qAlpha(c) == 255; });
    QVERIFY(opaque >= 2);
}

void tst_assets::windowIconShowsPencilOnBlueSheet()
{
    const QImage icon(QStringLiteral(":/assets/vek-language.png"));
    int yellow = 0, blue = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            yellow += IsYellow(icon.pixel(x, y));
            blue += IsBlue(icon.pixel(x, y));
        }
    }
    QVERIFY2(blue >= 40, qPrintable(QString::number(blue)));
    QVERIFY2(yellow >= 8, qPrintable(QString::number(yellow)));
}

// The file itself carries a global colour table of 128 entries, and every
// pixel of the picture is one of them.
void tst_assets::examplePaletteHas128Colours()
{
    QFile file(QStringLiteral(":/assets/example.gif"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("GIF89a") || bytes.startsWith("GIF87a"));
    QCOMPARE(quint8(bytes[6]) | quint8(bytes[7]) << 8, 476);
    QCOMPARE(quint8(bytes[8]) | quint8(bytes[9]) << 8, 30);
    const quint8 packed = quint8(bytes[10]);
    QVERIFY(packed & 0x80);
    QCOMPARE(2 << (packed & 7), 128);

    QSet<QRgb> palette;
    for (int i = 0; i < 128; ++i) {
        const int at = 13 + 3 * i;
        palette.insert(qRgb(quint8(bytes[at]), quint8(bytes[at + 1]), quint8(bytes[at + 2])));
    }
    const QImage picture(QStringLiteral(":/assets/example.gif"));
    QCOMPARE(picture.size(), QSize(476, 30));
    for (const QRgb c : Colours(picture))
        QVERIFY(palette.contains(c | 0xff000000));
}

void tst_assets::exampleBands_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QList<QRgb>>("colours");

    QTest::newRow("description")
        << 1 << 13 << QList<QRgb>{qRgb(255, 193, 193), qRgb(193, 255, 193), qRgb(193, 193, 255)};
    QTest::newRow("example")
        << 16 << 28 << QList<QRgb>{qRgb(255, 100, 100), qRgb(100, 255, 100), qRgb(100, 100, 255)};
}

// A row's top pixel line holds no ink: there the three field bands show as
// three clean runs in their colours, the first from column 110. Each band
// carries text from its first columns to its last ones (as wide as its
// text) from the row's top to its bottom, and a ";" stands in front of each.
void tst_assets::exampleBands()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(QList<QRgb>, colours);

    const QImage picture(QStringLiteral(":/assets/example.gif"));
    const QList<Run> runs = Bands(picture, top);
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[0].first, 110);
    int previousEnd = 100;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(runs[i].colour, colours[i]);
        for (int y = top; y <= bottom; ++y) {
            QVERIFY(OnGround(picture.pixel(runs[i].first, y), colours[i]));
            QVERIFY(OnGround(picture.pixel(runs[i].last, y), colours[i]));
        }
        QVERIFY(InkIn(picture, QRect(QPoint(runs[i].first, top), QPoint(runs[i].first + 2, bottom))));
        QVERIFY(InkIn(picture, QRect(QPoint(runs[i].last - 3, top), QPoint(runs[i].last, bottom))));
        QVERIFY(InkIn(picture, QRect(QPoint(previousEnd, top), QPoint(runs[i].first - 1, bottom))));
        previousEnd = runs[i].last + 1;
    }
    QCOMPARE(picture.pixel(109, top) | 0xff000000, qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(previousEnd, top) | 0xff000000, qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(110, top - 1) | 0xff000000, qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(110, bottom + 1) | 0xff000000, qRgb(255, 255, 255));
}

void tst_assets::exampleKeywordBandsEndInOneColumn()
{
    const QImage picture(QStringLiteral(":/assets/example.gif"));
    QCOMPARE(Bands(picture, 1).value(0).last, Bands(picture, 16).value(0).last);
}

void tst_assets::exampleRowLabelsStartAtLeftEdge()
{
    const QImage picture(QStringLiteral(":/assets/example.gif"));
    QVERIFY(InkIn(picture, QRect(0, 1, 3, 13)));
    QVERIFY(InkIn(picture, QRect(0, 16, 3, 13)));
    QVERIFY(InkIn(picture, QRect(40, 1, 10, 13)));  // "Description:" runs on
    QVERIFY(!InkIn(picture, QRect(70, 0, 30, 30))); // a gap before the fields
}

QTEST_GUILESS_MAIN(tst_assets)
#include "tst_assets.moc"
