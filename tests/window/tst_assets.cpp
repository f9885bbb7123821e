#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTest>

#include "sharpness.h"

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

// The example picture, plain or its @2x twin.
QString ExamplePicture(int scale)
{
    return scale == 1 ? QStringLiteral(":/assets/example.gif") : QStringLiteral(":/assets/example@2x.gif");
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
    void plainPicturesStayAsTheyWere_data();
    void plainPicturesStayAsTheyWere();
    void twiceTheSizeShowsTheSamePicture_data();
    void twiceTheSizeShowsTheSamePicture();
    void windowIconShowsPencilOnBlueSheet();
    void examplePaletteHas128Colours_data();
    void examplePaletteHas128Colours();
    void exampleBands_data();
    void exampleBands();
    void exampleTwiceTheSizeKeepsTheBandsInPlace();
    void exampleKeywordBandsEndInOneColumn_data();
    void exampleKeywordBandsEndInOneColumn();
    void exampleRowLabelsStartAtLeftEdge_data();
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
    QTest::newRow("window icon @2x") << ":/assets/vek-language@2x.png" << 32 << 256;
    QTest::newRow("open @2x") << ":/assets/open@2x.png" << 44 << 256;
    QTest::newRow("mark @2x") << ":/assets/mark@2x.png" << 44 << 256;
    QTest::newRow("help @2x") << ":/assets/help@2x.png" << 44 << 256;
    QTest::newRow("new @2x") << ":/assets/new@2x.png" << 44 << 256;
    QTest::newRow("save @2x") << ":/assets/save@2x.png" << 44 << 256;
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

void tst_assets::plainPicturesStayAsTheyWere_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("sha256");

    QTest::newRow("window icon") << ":/assets/vek-language.png"
                                 << QByteArray("a14d2274ca96b5372764312dc7760374b103fd9050138bffa3768590c6893a0b");
    QTest::newRow("open") << ":/assets/open.png"
                          << QByteArray("efb6ae7fdc0bb083684cad43f9f39461549b8560c19fb66c46109cb4d8c4f4bc");
    QTest::newRow("mark") << ":/assets/mark.png"
                          << QByteArray("bc073908c4080a55d001f87f2d43d1ab8e050b80ea3fcf232a65ee4581e3781c");
    QTest::newRow("help") << ":/assets/help.png"
                          << QByteArray("c3c804a77414f3e5f3fb165524722b4cf320c4b8e5d0749999a5439f16a66006");
    QTest::newRow("new") << ":/assets/new.png"
                         << QByteArray("a5907cd9043dea12e49e6c24672b977405bbc58cd7c2f5341b9286a54657a23b");
    QTest::newRow("save") << ":/assets/save.png"
                          << QByteArray("cc724ea5d55f85abfbed2c6975ac99f88b23c6a518b995e7bf93bd61fe351efc");
    QTest::newRow("example") << ":/assets/example.gif"
                             << QByteArray("db77a522cdd2f556ee9853a1a1956a54ae9e3b00f76a7bb3e176b36d6fb0b1c0");
}

// The pictures shown on ordinary screens keep every byte they had before
// their @2x twins were drawn: at one image pixel a pixel nothing changes.
void tst_assets::plainPicturesStayAsTheyWere()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, sha256);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex(), sha256);
}

void tst_assets::twiceTheSizeShowsTheSamePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("other");

    QTest::newRow("window icon") << "vek-language.png" << "save.png";
    QTest::newRow("open") << "open.png" << "new.png";
    QTest::newRow("mark") << "mark.png" << "save.png";
    QTest::newRow("help") << "help.png" << "open.png";
    QTest::newRow("new") << "new.png" << "save.png";
    QTest::newRow("save") << "save.png" << "new.png";
    QTest::newRow("example") << "example.gif" << "";
}

// Halved, the @2x twin is close to its plain picture, and much closer to it
// than to another one. It holds detail of its own: enlarged from its half it
// changes clearly, and it is sharper than the plain picture enlarged smoothly,
// as a screen of twice the density would show it without the twin.
void tst_assets::twiceTheSizeShowsTheSamePicture()
{
    QFETCH(QString, name);
    QFETCH(QString, other);
    using namespace sharpness;

    const auto twin = [](const QString &plain) {
        const qsizetype dot = plain.lastIndexOf(u'.');
        return plain.left(dot) + QStringLiteral("@2x") + plain.mid(dot);
    };
    const QColor toolbarGrey(0xef, 0xef, 0xef);
    const QImage plain = OnGround(QImage(QStringLiteral(":/assets/") + name), toolbarGrey);
    const QImage doubled = OnGround(QImage(QStringLiteral(":/assets/") + twin(name)), toolbarGrey);
    QVERIFY(!plain.isNull());
    QCOMPARE(doubled.size(), 2 * plain.size());

    const double same = MeanDifference(Halved(doubled), plain);
    QVERIFY2(same < 20, qPrintable(QString::number(same)));
    if (!other.isEmpty()) {
        const QImage another = OnGround(QImage(QStringLiteral(":/assets/") + other), toolbarGrey).scaled(plain.size());
        const double different = MeanDifference(Halved(doubled), another);
        QVERIFY2(different > 3 * same, qPrintable(QStringLiteral("%1 against %2").arg(different).arg(same)));
    }
    const double change = RoundTripChange(doubled);
    QVERIFY2(change > 3, qPrintable(QString::number(change)));
    const QImage smooth = plain.scaled(doubled.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sharp = GradientEnergy(doubled), blurred = GradientEnergy(smooth);
    QVERIFY2(sharp > 1.5 * blurred, qPrintable(QStringLiteral("%1 against %2").arg(sharp).arg(blurred)));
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

void tst_assets::examplePaletteHas128Colours_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("plain") << 1;
    QTest::newRow("@2x") << 2;
}

// The file itself carries a global colour table of 128 entries, and every
// pixel of the picture is one of them.
void tst_assets::examplePaletteHas128Colours()
{
    QFETCH(int, scale);
    QFile file(ExamplePicture(scale));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("GIF89a") || bytes.startsWith("GIF87a"));
    QCOMPARE(quint8(bytes[6]) | quint8(bytes[7]) << 8, 476 * scale);
    QCOMPARE(quint8(bytes[8]) | quint8(bytes[9]) << 8, 30 * scale);
    const quint8 packed = quint8(bytes[10]);
    QVERIFY(packed & 0x80);
    QCOMPARE(2 << (packed & 7), 128);

    QSet<QRgb> palette;
    for (int i = 0; i < 128; ++i) {
        const int at = 13 + 3 * i;
        palette.insert(qRgb(quint8(bytes[at]), quint8(bytes[at + 1]), quint8(bytes[at + 2])));
    }
    const QImage picture(ExamplePicture(scale));
    QCOMPARE(picture.size(), QSize(476, 30) * scale);
    for (const QRgb c : Colours(picture))
        QVERIFY(palette.contains(c | 0xff000000));
}

void tst_assets::exampleBands_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QList<QRgb>>("colours");

    const QList<QRgb> light{qRgb(255, 193, 193), qRgb(193, 255, 193), qRgb(193, 193, 255)};
    const QList<QRgb> kinds{qRgb(255, 100, 100), qRgb(100, 255, 100), qRgb(100, 100, 255)};
    QTest::newRow("description") << 1 << 1 << 13 << light;
    QTest::newRow("example") << 1 << 16 << 28 << kinds;
    // Twice the size: the same bands, each pixel a two-by-two block.
    QTest::newRow("description @2x") << 2 << 2 << 27 << light;
    QTest::newRow("example @2x") << 2 << 32 << 57 << kinds;
}

// A row's top pixel line holds no ink: there the three field bands show as
// three clean runs in their colours, the first from column 110. Each band
// carries text from its first columns to its last ones (as wide as its
// text) from the row's top to its bottom, and a ";" stands in front of each.
void tst_assets::exampleBands()
{
    QFETCH(int, scale);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(QList<QRgb>, colours);

    const QImage picture(ExamplePicture(scale));
    const QList<Run> runs = Bands(picture, top);
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs[0].first, 110 * scale);
    int previousEnd = 100 * scale;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(runs[i].colour, colours[i]);
        for (int y = top; y <= bottom; ++y) {
            QVERIFY(OnGround(picture.pixel(runs[i].first, y), colours[i]));
            QVERIFY(OnGround(picture.pixel(runs[i].last, y), colours[i]));
        }
        QVERIFY(InkIn(picture, QRect(QPoint(runs[i].first, top), QPoint(runs[i].first + 2 * scale, bottom))));
        QVERIFY(InkIn(picture, QRect(QPoint(runs[i].last - 3 * scale, top), QPoint(runs[i].last, bottom))));
        QVERIFY(InkIn(picture, QRect(QPoint(previousEnd, top), QPoint(runs[i].first - 1, bottom))));
        previousEnd = runs[i].last + 1;
    }
    QCOMPARE(picture.pixel(110 * scale - 1, top) | 0xff000000, qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(previousEnd, top) | 0xff000000, qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(110 * scale, top - 1) | 0xff000000, qRgb(255, 255, 255));
    QCOMPARE(picture.pixel(110 * scale, bottom + 1) | 0xff000000, qRgb(255, 255, 255));
}

// Every band of the @2x twin covers exactly the two-by-two blocks of the
// plain picture's band: the same places and widths in the picture's pixels.
void tst_assets::exampleTwiceTheSizeKeepsTheBandsInPlace()
{
    const QImage plain(ExamplePicture(1));
    const QImage doubled(ExamplePicture(2));
    for (const int top : {1, 16}) {
        const QList<Run> runs = Bands(plain, top);
        QCOMPARE(runs.size(), 3);
        for (const int y : {2 * top, 2 * top + 1}) {
            const QList<Run> twice = Bands(doubled, y);
            QCOMPARE(twice.size(), runs.size());
            for (qsizetype i = 0; i < runs.size(); ++i) {
                QCOMPARE(twice[i].first, 2 * runs[i].first);
                QCOMPARE(twice[i].last, 2 * runs[i].last + 1);
                QCOMPARE(twice[i].colour, runs[i].colour);
            }
        }
        QCOMPARE(doubled.pixel(2 * 110, 2 * top - 1) | 0xff000000, qRgb(255, 255, 255));
    }
}

void tst_assets::exampleKeywordBandsEndInOneColumn_data()
{
    examplePaletteHas128Colours_data();
}

void tst_assets::exampleKeywordBandsEndInOneColumn()
{
    QFETCH(int, scale);
    const QImage picture(ExamplePicture(scale));
    QCOMPARE(Bands(picture, 1 * scale).value(0).last, Bands(picture, 16 * scale).value(0).last);
}

void tst_assets::exampleRowLabelsStartAtLeftEdge_data()
{
    examplePaletteHas128Colours_data();
}

void tst_assets::exampleRowLabelsStartAtLeftEdge()
{
    QFETCH(int, scale);
    const QImage picture(ExamplePicture(scale));
    const auto area = [scale](int x, int y, int w, int h) {
        return QRect(x * scale, y * scale, w * scale, h * scale);
    };
    QVERIFY(InkIn(picture, area(0, 1, 3, 13)));
    QVERIFY(InkIn(picture, area(0, 16, 3, 13)));
    QVERIFY(InkIn(picture, area(40, 1, 10, 13)));  // "Description:" runs on
    QVERIFY(!InkIn(picture, area(70, 0, 30, 30))); // a gap before the fields
}

QTEST_GUILESS_MAIN(tst_assets)
#include "tst_assets.moc"
