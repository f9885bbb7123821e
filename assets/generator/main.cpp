// Draws the program's icon, toolbar images and help picture into a folder:
//   vek-asset-generator <output folder>
#include "drawings.h"
#include "gifwriter.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QHash>
#include <QSvgRenderer>
#include <cstdio>
#include <stdexcept>

namespace {

// The slash at the end is needed, as LoadFont() puts the file name straight behind it.
const QString FontFolder = QStringLiteral("/usr/share/fonts/truetype/liberation/");

QString LoadFont(const QString &file)
{
    // Registers the font for this process, so that it is found by family name without being
    // installed; a negative id means that loading failed.
    const int id = QFontDatabase::addApplicationFont(FontFolder + file);
    if (id < 0)
        throw std::runtime_error(qPrintable(QStringLiteral("cannot load the font %1%2 (Debian package fonts-liberation)")
                                                .arg(FontFolder, file)));
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(qPrintable(QStringLiteral("cannot write %1: %2").arg(path, file.errorString())));
}

// Stores the picture with a palette of its own colours, so that it keeps
// the colour depth it was drawn for. The toolbar's mask grey must not occur
// as an opaque colour: in the image list it would turn transparent.
void WriteIndexedPng(const QString &path, const QImage &drawn, int maxColours)
{
    // Works in two passes: the first collects the colours in the order they appear and refuses the
    // picture if they are too many, the second writes the indices. Nothing is saved before the
    // checks pass. An 8-bit index allows no maxColours above 256.
    const QImage argb = drawn.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> table;
    QHash<QRgb, int> index;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            QRgb c = argb.pixel(x, y);
            // Clear pixels may still differ in their hidden colour; taken as one value they use a
            // single entry.
            if (qAlpha(c) == 0)
                c = 0;
            // qRgb() gives an opaque colour, so a translucent pixel of the same grey passes.
            if (c == qRgb(192, 192, 192))
                throw std::runtime_error(qPrintable(path + QStringLiteral(" uses the mask grey")));
            if (!index.contains(c)) {
                index.insert(c, int(table.size()));
                table.append(c);
            }
        }
    }
    if (table.size() > maxColours)
        throw std::runtime_error(qPrintable(QStringLiteral("%1 has %2 colours, more than %3")
                                                .arg(path).arg(table.size()).arg(maxColours)));
    QImage indexed(argb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            // Must fold clear pixels as the first pass did: a colour missing from the table would
            // silently get index 0, the colour of the first pixel.
            indexed.setPixel(x, y, uint(index.value(qAlpha(c) == 0 ? 0 : c)));
        }
    }
    if (!indexed.save(path, "PNG"))
        throw std::runtime_error(qPrintable(QStringLiteral("cannot write %1").arg(path)));
}

QImage RenderSvg(const QByteArray &svg, int size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw std::runtime_error("the icon's SVG does not parse");
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a target rectangle the drawing is stretched over the whole image.
    renderer.render(&p);
    return image;
}

// Reads the written GIF back and compares it pixel for pixel with what was meant.
void CheckGif(const QString &path, const IndexedPicture &picture)
{
    // An unreadable file gives an empty image, which the comparison of sizes catches.
    const QImage read(path, "GIF");
    if (read.size() != QSize(picture.width, picture.height))
        throw std::runtime_error("the GIF does not read back at its size");
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const QRgb meant = picture.palette.at(quint8(picture.indices.at(y * picture.width + x)));
            // The palette's colours are opaque, so the alpha read back is set to full before
            // comparing.
            if ((read.pixel(x, y) | 0xff000000) != meant)
                throw std::runtime_error("the GIF does not read back as drawn");
        }
    }
}

void Generate(const QDir &out)
{
    // Both fonts must be loaded before anything is drawn: DrawExample() gets the regular family's
    // name, while DrawHelp() asks for the bold face by a name of its own.
    const QString sans = LoadFont(QStringLiteral("LiberationSans-Regular.ttf"));
    LoadFont(QStringLiteral("LiberationSans-Bold.ttf"));

    const QByteArray svg = WindowIconSvg();
    WriteFile(out.filePath(QStringLiteral("vek-language.svg")), svg);
    WriteIndexedPng(out.filePath(QStringLiteral("vek-language.png")), RenderSvg(svg, 16), 256);
    // These sizes are saved in full colour, without a palette or the check for the mask grey.
    for (const int size : {22, 32, 48}) {
        const QString name = QStringLiteral("vek-language-%1.png").arg(size);
        if (!RenderSvg(svg, size).save(out.filePath(name), "PNG"))
            throw std::runtime_error(qPrintable(QStringLiteral("cannot write %1").arg(name)));
    }

    // Each picture of the window also at twice its size, for screens of two
    // image pixels a pixel (Qt finds name@2x.png beside name.png).
    WriteIndexedPng(out.filePath(QStringLiteral("vek-language@2x.png")), RenderSvg(svg, 32), 256);

    const struct
    {
        const char *name;
        // A function pointer doesn't carry the default argument, so the scale is always passed.
        QImage (*draw)(int scale);
        int colours;
    } toolbarImages[] = {
        {"open", DrawOpen, 16}, {"mark", DrawMark, 256}, {"help", DrawHelp, 16},
        {"new", DrawNew, 16}, {"save", DrawSave, 16},
    };
    for (const auto &image : toolbarImages) {
        const QString name = QString::fromLatin1(image.name);
        // The plain images are drawn without smoothing and get by with 16 colours, except the
        // mark, which is smoothed at scale 1 too. The twins are all smoothed, hence their limit of
        // 256.
        WriteIndexedPng(out.filePath(name + QStringLiteral(".png")), image.draw(1), image.colours);
        WriteIndexedPng(out.filePath(name + QStringLiteral("@2x.png")), image.draw(2), 256);
    }

    for (const int scale : {1, 2}) {
        const IndexedPicture example = DrawExample(sans, scale);
        const QString gif = out.filePath(scale == 1 ? QStringLiteral("example.gif")
                                                    : QStringLiteral("example@2x.gif"));
        // The file is checked after writing, so the test covers what is really on disk.
        WriteFile(gif, EncodeGif(example.width, example.height, example.palette, example.indices));
        CheckGif(gif, example);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt chooses its platform while the application object is built, so this must come first. It
    // lets the tool run without a display; a value that the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Counted only now because QGuiApplication takes Qt's own options out of argc. Wrong use ends
    // with 2, a failed run with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists()) {
        std::fprintf(stderr, "%s: no such folder\n", argv[1]);
        return 2;
    }
    // The first failure ends the run; pictures written before it stay in the folder.
    try {
        Generate(out);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vek-asset-generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
