// The window on screens of more than one image pixel a pixel. Each run of
// this test stands at one density, given on its command line:
//   tst_density --scale 2        the window at QT_SCALE_FACTOR=2 (or 1, 1.25, 1.5)
//   tst_density --two-screens    two screens, of densities 1 and 2
// The density is set before the application is made, so nothing of the
// calling environment's scaling counts.
#include "window/frmlanguage.h"
#include "window/picturebox.h"
#include "window/toolbarbox.h"

#include "sharpness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <optional>

using namespace sharpness;

namespace {

// The density this run was started at; 0 for the two screens.
qreal g_scale = 1;

int DevicePixels(int pixels, qreal ratio)
{
    return qRound(pixels * ratio);
}

// The plain picture or the twin that Qt shows at the density: the twin of
// twice the size, shrunk smoothly to the screen's pixels.
QImage Expected(const QString &plain, qreal ratio)
{
    if (ratio == 1)
        return QImage(plain).convertToFormat(QImage::Format_ARGB32);
    const qsizetype dot = plain.lastIndexOf(u'.');
    QImage twin(plain.left(dot) + QStringLiteral("@2x") + plain.mid(dot));
    twin.setDevicePixelRatio(1);
    const QSize size = QImage(plain).size();
    const QSize pixels(DevicePixels(size.width(), ratio), DevicePixels(size.height(), ratio));
    if (twin.size() != pixels)
        twin = twin.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return twin.convertToFormat(QImage::Format_ARGB32);
}

// The widget as painted, in the screen's pixels.
QImage Grab(QWidget *widget)
{
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

// The indicator as its description says it is drawn, made here on its own:
// the tile's inside filled with the kind's colour, a space on the first line
// of 8-point Arial and the label on the second, in the tile's text colour, at
// the screen's density; returned in the screen's pixels.
QImage ExpectedIndicator(const QWidget *tile, const QString &label, const QColor &colour, qreal ratio)
{
    const QSize inside = tile->contentsRect().size();
    QImage image(std::ceil(inside.width() * ratio), std::ceil(inside.height() * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.setDotsPerMeterX(qRound(tile->logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(tile->logicalDpiY() / 0.0254));
    image.fill(colour);
    QFont font = tile->font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSize(8);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(tile->palette().color(tile->foregroundRole()));
        const QFontMetrics metrics(font, &image);
        painter.drawText(QPoint(0, metrics.height() + metrics.ascent()), label);
    }
    image.setDevicePixelRatio(1);
    return image;
}

struct Match
{
    QPoint at;
    double difference = 1e9;
};

// Where in the image `part` shows best, pixel for pixel.
Match BestMatch(const QImage &image, const QImage &part)
{
    Match best;
    for (int y = 0; y + part.height() <= image.height(); ++y) {
        for (int x = 0; x + part.width() <= image.width(); ++x) {
            const double difference = MeanDifference(image.copy(x, y, part.width(), part.height()), part);
            if (difference < best.difference)
                best = {QPoint(x, y), difference};
        }
    }
    return best;
}

// The button's own background: the colour of most of its pixels.
QColor MostCommonColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(most))
            most = it.key();
    }
    return QColor::fromRgb(most);
}

// The smallest rectangle that holds every pixel not of the background.
QRect InkBounds(const QImage &image, const QColor &background)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QScreen *ScreenOfRatio(qreal ratio)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->devicePixelRatio() == ratio)
            return screen;
    }
    return nullptr;
}

void ShowAndWait(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

} // namespace

class tst_Density : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void toolbarImages_data();
    void toolbarImages();
    void windowIcon();
    void indicator_data();
    void indicator();
    void helpStrip();
    void indicatorFollowsTheScreen();
};

void tst_Density::initTestCase()
{
    if (g_scale == 0) {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(ScreenOfRatio(1));
        QVERIFY(ScreenOfRatio(2));
        return;
    }
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), g_scale);
    frmLanguage window;
    QCOMPARE(window.devicePixelRatio(), g_scale);
}

void tst_Density::toolbarImages_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("image");

    QTest::newRow("new_destination") << "new_destination" << "new";
    QTest::newRow("open_source") << "open_source" << "open";
    QTest::newRow("save_destination") << "save_destination" << "save";
    QTest::newRow("auto_select") << "auto_select" << "mark";
    QTest::newRow("help") << "help" << "help";
}

// The button shows its image pixel for pixel in the screen's pixels: the
// plain image at density 1, else its twin (shrunk to the screen's pixels),
// never an image enlarged while it is painted. At 2 the image holds detail:
// enlarged from its half it changes clearly, and it is sharper than the
// plain image enlarged, which is what the screen would show without the twin.
void tst_Density::toolbarImages()
{
    if (g_scale == 0)
        QSKIP("one density a run");
    QFETCH(QString, key);
    QFETCH(QString, image);

    frmLanguage window;
    ShowAndWait(window);
    QAbstractButton *button = window.Toolbar->Buttons(key)->Widget();
    const QImage shown = Grab(button);
    const QColor ground = MostCommonColour(shown);
    const QString plain = QStringLiteral(":/assets/%1.png").arg(image);
    const QImage expected = OnGround(Expected(plain, g_scale), ground);
    QCOMPARE(expected.width(), DevicePixels(22, g_scale));

    const Match match = BestMatch(shown, expected);
    QVERIFY2(match.difference < 1.5, qPrintable(QString::number(match.difference)));
    if (g_scale == 1)
        return;
    if (g_scale != 2)
        return;     // between whole densities: shown pixel for pixel is what counts
    const QImage region = shown.copy(QRect(match.at, expected.size()));
    const QImage enlarged = OnGround(QImage(plain), ground)
                                .scaled(expected.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double sharp = GradientEnergy(region), blurred = GradientEnergy(enlarged);
    QVERIFY2(sharp > 1.4 * blurred, qPrintable(QStringLiteral("%1 against %2").arg(sharp).arg(blurred)));
    const double change = RoundTripChange(region);
    QVERIFY2(change > 3, qPrintable(QString::number(change)));
}

// The window's icon has the plain 16-pixel image at density 1 and also
// its 32-pixel twin above.
void tst_Density::windowIcon()
{
    if (g_scale == 0)
        QSKIP("one density a run");
    frmLanguage window;
    const QImage icon = window.windowIcon().pixmap(QSize(16, 16), g_scale).toImage();
    const QString plain = QStringLiteral(":/assets/vek-language.png");
    if (g_scale == 1) {
        QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>{QSize(16, 16)});
        QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32), Expected(plain, 1));
        return;
    }
    QCOMPARE(icon.size(), QSize(DevicePixels(16, g_scale), DevicePixels(16, g_scale)));
    QVERIFY(MeanDifference(icon, Expected(plain, g_scale)) < 1.5);
}

void tst_Density::indicator_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("NOTHING") << "  NOTHING" << QColor(255, 255, 255);
    QTest::newRow("KEYWORD") << " KEYWORD" << QColor(255, 100, 100);
    QTest::newRow("TEXT") << "     TEXT" << QColor(100, 255, 100);
    QTest::newRow("INFO") << "     INFO" << QColor(100, 100, 255);
}

// The indicator's image has the screen's pixels, is shown pixel for pixel,
// keeps its colour and its label on the second text line, and its label is
// drawn at the screen's density: at 2 it holds detail that an image
// enlarged pixel by pixel does not.
void tst_Density::indicator()
{
    if (g_scale == 0)
        QSKIP("one density a run");
    QFETCH(QString, label);
    QFETCH(QColor, colour);

    frmLanguage window;
    ShowAndWait(window);
    window.ShowKind(label);
    PictureBox *tile = window.picColor;
    const QRect inside = tile->contentsRect();
    QCOMPARE(inside.size(), tile->size() - QSize(4, 4));
    const QImage image = tile->Image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.devicePixelRatio(), g_scale);
    QCOMPARE(image.size(), QSize(std::ceil(inside.width() * g_scale), std::ceil(inside.height() * g_scale)));
    QCOMPARE(image.pixelColor(0, 0), colour);
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), colour);

    QImage pixels = image;
    pixels.setDevicePixelRatio(1);
    // Shown pixel for pixel as it should be drawn; between whole densities
    // the image's last row and column may reach past the inside.
    const QImage expected = ExpectedIndicator(tile, label, colour, g_scale);
    QCOMPARE(pixels, expected);
    const QImage part = expected.copy(0, 0, expected.width() - 1, expected.height() - 1);
    const QPoint corner(qRound(inside.left() * g_scale), qRound(inside.top() * g_scale));
    const QImage shown = Grab(tile);
    const Match match = BestMatch(shown.copy(QRect(corner - QPoint(1, 1), part.size() + QSize(2, 2))), part);
    QCOMPARE(match.difference, 0.0);

    // Nothing on the first text line, which holds a space.
    const int line = QFontMetrics(QFont(QStringLiteral("Arial"), 8), &image).height();
    const QRect ink = InkBounds(pixels, colour);
    QVERIFY2(ink.top() >= int(line * g_scale) - 1, qPrintable(QString::number(ink.top())));
    QVERIFY2(ink.height() >= qRound(6 * g_scale), qPrintable(QString::number(ink.height())));
    if (g_scale == 2) {
        const double change = RoundTripChange(pixels.copy(ink));
        QVERIFY2(change > 2, qPrintable(QString::number(change)));
    }
}

// The help picture keeps its place and its size in the window's pixels and
// shows the plain picture at density 1, else its twin, pixel for pixel; at
// 2 it holds detail that a picture enlarged pixel by pixel does not.
void tst_Density::helpStrip()
{
    if (g_scale == 0)
        QSKIP("one density a run");
    frmLanguage window;
    ShowAndWait(window);
    window.Toolbar->Buttons(QStringLiteral("help"))->Widget()->click();
    PictureBox *strip = window.picExample;
    QTRY_VERIFY(strip->isVisible());
    QCOMPARE(strip->size(), QSize(480, 34));
    QCOMPARE(strip->Width(), 7200.0f);
    QCOMPARE(strip->Height(), 510.0f);
    QCOMPARE(strip->Picture().deviceIndependentSize().toSize(), QSize(476, 30));

    const QImage expected = Expected(QStringLiteral(":/assets/example.gif"), g_scale)
                                .convertToFormat(QImage::Format_RGB32);
    const QImage shown = Grab(strip);
    const QPoint corner(qRound(2 * g_scale), qRound(2 * g_scale));
    const Match match = BestMatch(shown.copy(QRect(corner - QPoint(1, 1), expected.size() + QSize(2, 2))),
                                  expected);
    QCOMPARE(match.difference, 0.0);
    if (g_scale == 2) {
        const double change = RoundTripChange(expected);
        QVERIFY2(change > 3, qPrintable(QString::number(change)));
    }
}

// Moved to a screen of another density, the window shows the indicator and
// the help picture made again at that density.
void tst_Density::indicatorFollowsTheScreen()
{
    if (g_scale != 0)
        QSKIP("needs two screens");
    QScreen *plain = ScreenOfRatio(1);
    QScreen *dense = ScreenOfRatio(2);

    frmLanguage window;
    window.setScreen(plain);
    window.move(plain->geometry().topLeft() + QPoint(20, 20));
    ShowAndWait(window);
    window.Toolbar->Buttons(QStringLiteral("help"))->Widget()->click();
    window.ShowKind(QStringLiteral(" KEYWORD"));
    QCOMPARE(window.picColor->Image().devicePixelRatio(), 1.0);
    const QImage before = window.picColor->Image();

    for (QScreen *screen : {dense, plain}) {
        const qreal ratio = screen->devicePixelRatio();
        window.windowHandle()->setScreen(screen);
        QTRY_COMPARE(window.devicePixelRatio(), ratio);
        // The window as it paints itself now (the offscreen platform keeps
        // its backing store at the first screen's density).
        const auto onScreen = [&] { return Grab(&window); };
        QCOMPARE(onScreen().size(), window.size() * ratio);

        const QImage image = window.picColor->Image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.devicePixelRatio(), ratio);
        QCOMPARE(image.size(), window.picColor->contentsRect().size() * ratio);
        QCOMPARE(image.pixelColor(0, 0), QColor(255, 100, 100));
        if (ratio == 1)
            QCOMPARE(image, before.convertToFormat(QImage::Format_RGB32));
        QImage pixels = image;
        pixels.setDevicePixelRatio(1);
        const QPoint tile = window.picColor->mapTo(&window, window.picColor->contentsRect().topLeft());
        QCOMPARE(onScreen().copy(QRect(tile * ratio, pixels.size())), pixels);

        const QImage picture = Expected(QStringLiteral(":/assets/example.gif"), ratio)
                                   .convertToFormat(QImage::Format_RGB32);
        const QPoint strip = window.picExample->mapTo(&window, window.picExample->contentsRect().topLeft());
        QCOMPARE(onScreen().copy(QRect(strip * ratio, picture.size())), picture);
    }
}

int main(int argc, char *argv[])
{
    QStringList rest;
    std::optional<QTemporaryDir> configFolder;
    QByteArray platform = "offscreen";
    for (int i = 0; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--scale" && i + 1 < argc) {
            g_scale = QByteArray(argv[++i]).toDouble();
        } else if (argument == "--two-screens") {
            g_scale = 0;
            configFolder.emplace();
            const QString path = configFolder->filePath(QStringLiteral("screens.json"));
            QFile config(path);
            if (!config.open(QIODevice::WriteOnly)
                || config.write(R"({"screens": [
                    {"name": "plain", "x": 0, "y": 0, "width": 1200, "height": 900, "dpr": 1},
                    {"name": "dense", "x": 1200, "y": 0, "width": 1200, "height": 900, "dpr": 2}]})")
                       < 0)
                qFatal("cannot write %s", qPrintable(path));
            config.close();
            platform += ":configfile=" + QFile::encodeName(path);
        } else {
            rest.append(QString::fromLocal8Bit(argument));
        }
    }
    for (const char *variable : {"QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                                 "QT_ENABLE_HIGHDPI_SCALING", "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI"})
        qunsetenv(variable);
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
    if (g_scale == 0)
        qunsetenv("QT_SCALE_FACTOR");
    else
        qputenv("QT_SCALE_FACTOR", QByteArray::number(g_scale));

    QApplication app(argc, argv);
    tst_Density test;
    return QTest::qExec(&test, rest);
}

#include "tst_density.moc"
