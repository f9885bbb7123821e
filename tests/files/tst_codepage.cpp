// The bytes of a file as a pane holds them, held against Qt's own decoder:
// every byte of each code page, line ends of every kind and at every place,
// undefined bytes, and the look for UTF-8 at every place of a word. The same
// for the bytes decoded where they were read (in the text's own buffer) and
// for whole files read so.

#include "files/codepage.h"
#include "files/languagefile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// What a pane holds, written out step by step: the bytes decoded by Qt at
// once, each that Qt finds undefined alone made U+F700 + byte, then CR LF, LF
// and a lone CR each made one CR.
QString ReferencePaneText(const QByteArray &bytes, const QString &codePage, qsizetype *lines)
{
    QStringDecoder decoder(codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
    QString decoded = decoder(bytes);
    if (decoded.size() != bytes.size())
        return QStringLiteral("not one character a byte");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        decoder.resetState();
        (void)decoder(bytes.sliced(i, 1));
        if (decoder.hasError() && decoded[i] == QChar::ReplacementCharacter)
            decoded[i] = QChar(char16_t(0xF700 + uchar(bytes[i])));
    }
    QString text;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        if (decoded[i] == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n') {
            text += u'\r';
            ++i;
        } else if (decoded[i] == u'\n') {
            text += u'\r';
        } else {
            text += decoded[i];
        }
    }
    *lines = text.isEmpty() ? 0 : text.count(u'\r') + (text.endsWith(u'\r') ? 0 : 1);
    return text;
}

QByteArray EveryByte()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    return all;
}

// Bytes of every value, line ends thick among them, from a fixed seed.
QByteArray Scrambled(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i) {
        const quint32 pick = random.bounded(8);
        bytes += pick == 0 ? '\r' : pick == 1 ? '\n' : char(random.bounded(256));
    }
    return bytes;
}

// Code pages of one byte a character that a pane may be read in; those that
// Qt decodes byte by byte are decoded through a table.
const QStringList ByteCodePages = {"windows-1250", "windows-1251", "windows-1252", "windows-1253",
                                   "windows-1254", "windows-1255", "windows-1256", "windows-1257",
                                   "windows-1258", "windows-874",  "ISO-8859-1",   "ISO-8859-5",
                                   "KOI8-R",
                                   // EBCDIC: no ASCII below 0x80, LF is 0x25.
                                   "IBM037"};

// The bytes that a fast way through a text may take wrongly, by name.
const QList<std::pair<const char *, QByteArray>> &HardBytes()
{
    static const QList<std::pair<const char *, QByteArray>> bytes = {
        {"CR", "\r"},
        {"LF", "\n"},
        {"CR LF", "\r\n"},
        {"LF CR", "\n\r"},
        {"CR CR LF", "\r\r\n"},
        {"NUL", QByteArray(1, '\0')},
        {"0x7F", "\x7F"},
        {"0x80", "\x80"},
        // Undefined in windows-1252 and others.
        {"0x81", "\x81"},
        {"0x8D", "\x8D"},
        {"0x98", "\x98"},
        {"0xA0", "\xA0"},
        {"0xC3 0xA4", "\xC3\xA4"},
        {"0xFF", "\xFF"},
        // EBCDIC's LF, and its CR LF.
        {"0x25", "\x25"},
        {"0x0D 0x25", "\x0D\x25"},
        {"high bytes in a row", "\xE4\xF6\xFC\xDF\x80\x81\x9F"},
    };
    return bytes;
}

// The pane text of bytes decoded in their own buffer, in the tightest room
// that PaneTextInPlace allows (or one character more, for an odd number);
// what lies below the bytes is garbage to begin with.
QString InPlaceText(const QByteArray &bytes, const QString &codePage, qsizetype *lines, bool roomier = false)
{
    const qsizetype at = (bytes.size() + InPlaceRoom + 1) / 2 + (roomier ? 7 : 0);
    QString text(at + (bytes.size() + 1) / 2, QChar(u'\uABCD'));
    std::memcpy(text.data() + at, bytes.constData(), size_t(bytes.size()));
    *lines = PaneTextInPlace(text, at, bytes.size(), codePage);
    return text;
}

// Decodes `bytes` both ways, apart and in place (`roomier` as for
// InPlaceText), and compares each with the reference, text and lines.
void DecodesAsTheReference(const QByteArray &bytes, const QString &codePage, bool roomier = false)
{
    qsizetype expectedLines = -1;
    const QString expected = ReferencePaneText(bytes, codePage, &expectedLines);
    qsizetype lines = -1;
    QCOMPARE(PaneTextFromFile(bytes, codePage, &lines), expected);
    QCOMPARE(lines, expectedLines);
    lines = -1;
    QCOMPARE(InPlaceText(bytes, codePage, &lines, roomier), expected);
    QCOMPARE(lines, expectedLines);
}

// Random bytes from an alphabet of the hard ones: ASCII letters, spaces and
// the field separator, CR and LF, NUL, and bytes from 0x80 on, undefined
// ones among them; ASCII runs long and short.
QByteArray RandomBytes(QRandomGenerator &random, qsizetype size)
{
    static const QByteArray ascii = "abcXYZ09 ;%{}\\&@:/.\t\x7F";
    QByteArray bytes;
    while (bytes.size() < size) {
        switch (random.bounded(10)) {
        case 0:
            bytes += '\r';
            break;
        case 1:
            bytes += '\n';
            break;
        case 2:
            bytes += "\r\n";
            break;
        case 3:
            bytes += '\0';
            break;
        case 4:
            bytes += char(0x80 + random.bounded(0x80));
            break;
        case 5:
            bytes += QByteArrayView("\x81\x8D\x8F\x90\x9D").sliced(random.bounded(5), 1);
            break;
        default:
            for (int run = random.bounded(40); run > 0; --run)
                bytes += ascii[random.bounded(int(ascii.size()))];
        }
    }
    bytes.truncate(size);
    return bytes;
}

} // namespace

class tst_CodePage : public QObject
{
    Q_OBJECT

private slots:
    void paneTextIsQtsDecodingWithLineEndsSettled_data();
    void paneTextIsQtsDecodingWithLineEndsSettled();
    void otherLineEndsAreLookedForWhereTheyMayBe();
    void utf8IsSeenAtEveryPlaceOfAWord_data();
    void utf8IsSeenAtEveryPlaceOfAWord();
    void hardBytesAtEveryPlaceOfARun_data();
    void hardBytesAtEveryPlaceOfARun();
    void randomBytesDecodeAsQtDecodesThem_data();
    void randomBytesDecodeAsQtDecodesThem();
    void filesReadAsTheirBytesDecode_data();
    void filesReadAsTheirBytesDecode();
    void fileOfUnknownSizeIsReadWhole();
};

void tst_CodePage::paneTextIsQtsDecodingWithLineEndsSettled_data()
{
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QByteArray>("bytes");

    const QStringList codePages = {"windows-1250", "windows-1251", "windows-1252", "windows-1253",
                                   "windows-1254", "windows-1255", "windows-1256", "windows-1257",
                                   "windows-1258", "windows-874",  "ISO-8859-5",   "KOI8-R",
                                   // EBCDIC: LF is 0x25 there, and 0x0A is no line end.
                                   "IBM037",
                                   // Not decoded byte by byte: the general way.
                                   "UTF-8", "Shift_JIS"};
    const QList<std::pair<const char *, QByteArray>> inputs = {
        {"nothing", QByteArray()},
        {"every byte", EveryByte()},
        {"every byte backwards", [] {
             QByteArray all = EveryByte();
             std::reverse(all.begin(), all.end());
             return all;
         }()},
        {"CR LF, LF CR, CR CR LF", QByteArray(";a;b;\r\n;c;d;\n\r;e;f;\r\r\n")},
        {"a lone CR at the end", QByteArray(";a;b;\r")},
        {"a CR LF at the end", QByteArray(";a;b;\r\n")},
        {"a lone LF at the start", QByteArray("\n;a;b;")},
        {"line ends alone", QByteArray("\r\n\r\n\n\r\r")},
        {"scrambled", Scrambled(1)},
        {"scrambled again", Scrambled(2)},
    };
    for (const QString &codePage : codePages) {
        if (!CodePageAvailable(codePage))
            continue;
        for (const auto &[name, bytes] : inputs)
            QTest::addRow("%s, %s", qPrintable(codePage), name) << codePage << bytes;
    }
}

void tst_CodePage::paneTextIsQtsDecodingWithLineEndsSettled()
{
    QFETCH(QString, codePage);
    QFETCH(QByteArray, bytes);
    qsizetype lines = -1;
    const QString text = PaneTextFromFile(bytes, codePage, &lines);
    if (codePage == u"UTF-8" || codePage == u"Shift_JIS") {
        // Characters of more than one byte: only the line ends are settled.
        QStringDecoder decoder(codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
        const QString decoded = decoder(bytes);
        if (!decoder.hasError()) {
            QCOMPARE(text, NormalizeLineEnds(decoded));
        }
        QCOMPARE(text.contains(u'\n'), false);
        return;
    }
    qsizetype expectedLines = -1;
    const QString expected = ReferencePaneText(bytes, codePage, &expectedLines);
    QCOMPARE(text, expected);
    QCOMPARE(lines, expectedLines);
}

void tst_CodePage::otherLineEndsAreLookedForWhereTheyMayBe()
{
    // No Windows code page decodes a byte to U+2028, U+2029, U+FDD0 or U+FDD1.
    for (const char *codePage : {"windows-1250", "windows-1251", "windows-1252", "windows-1256", "windows-874"}) {
        QVERIFY2(!DecodesOtherLineEnds(QString::fromLatin1(codePage)), codePage);
        const QString all = DecodeBytes(EveryByte(), QString::fromLatin1(codePage));
        for (const char16_t end : {u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1'})
            QVERIFY(!all.contains(QChar(end)));
    }
    // UTF-8 holds them all.
    QVERIFY(DecodesOtherLineEnds(QStringLiteral("UTF-8")));
    QCOMPARE(PaneTextFromFile("a\xE2\x80\xA8" "b", QStringLiteral("UTF-8")), QStringLiteral("a\u2028b"));
}

void tst_CodePage::utf8IsSeenAtEveryPlaceOfAWord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("expected");
    for (int before = 0; before <= 70; ++before) {
        const QByteArray ascii(before, 'a');
        QTest::addRow("ä after %d ASCII bytes", before) << ascii + "\xC3\xA4" << true;
        QTest::addRow("ä cut after %d ASCII bytes", before) << ascii + "\xC3" << false;
        QTest::addRow("windows-1252 ü after %d ASCII bytes", before) << ascii + "\xFC" + ascii << false;
        QTest::addRow("%d ASCII bytes alone", before) << ascii << false;
    }
}

void tst_CodePage::utf8IsSeenAtEveryPlaceOfAWord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, expected);
    QCOMPARE(LooksLikeUtf8(bytes), expected);
}

void tst_CodePage::hardBytesAtEveryPlaceOfARun_data()
{
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QByteArray>("hard");
    // The code page of a locale that names none, the usual ones of Europe.
    for (const char *codePage : {"windows-1252", "windows-1250", "windows-1251", "ISO-8859-1"})
        QVERIFY2(DecodesInPlace(QString::fromLatin1(codePage)), codePage);
    for (const QString &codePage : ByteCodePages) {
        if (!CodePageAvailable(codePage) || !DecodesInPlace(codePage))
            continue;
        for (const auto &[name, bytes] : HardBytes())
            QTest::addRow("%s, %s", qPrintable(codePage), name) << codePage << bytes;
    }
}

void tst_CodePage::hardBytesAtEveryPlaceOfARun()
{
    QFETCH(QString, codePage);
    QFETCH(QByteArray, hard);
    // Runs of ASCII of every length around sixteen and thirty-two bytes, the
    // hard bytes at every place in them, at the end (a lone CR at the end of
    // the buffer) and twice.
    for (int length = 0; length <= 50; ++length) {
        for (int at = 0; at <= length; ++at) {
            const QByteArray run = QByteArray("The quick brown fox jumps over the lazy dog; 0123456789").left(length);
            QList<QByteArray> inputs = {run.left(at) + hard + run.sliced(at),
                                        run.left(at) + hard + run.sliced(at) + hard};
            for (const QByteArray &bytes : inputs) {
                DecodesAsTheReference(bytes, codePage);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
}

void tst_CodePage::randomBytesDecodeAsQtDecodesThem_data()
{
    QTest::addColumn<QString>("codePage");
    for (const QString &codePage : ByteCodePages) {
        if (CodePageAvailable(codePage) && DecodesInPlace(codePage))
            QTest::newRow(qPrintable(codePage)) << codePage;
    }
}

void tst_CodePage::randomBytesDecodeAsQtDecodesThem()
{
    QFETCH(QString, codePage);
    QRandomGenerator random(qHash(codePage) ^ 0x5EED);
    for (int round = 0; round < 1500; ++round) {
        const qsizetype size = round < 1000 ? random.bounded(120) : random.bounded(5000);
        DecodesAsTheReference(RandomBytes(random, size), codePage, round % 2 == 1);
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_CodePage::filesReadAsTheirBytesDecode_data()
{
    QTest::addColumn<QString>("codePage");
    // The byte by byte code pages are read in place, the others as a whole.
    for (const char *codePage : {"windows-1252", "windows-1251", "IBM037", "windows-1253", "UTF-8", "Shift_JIS"}) {
        if (CodePageAvailable(QString::fromLatin1(codePage)))
            QTest::newRow(codePage) << QString::fromLatin1(codePage);
    }
}

void tst_CodePage::filesReadAsTheirBytesDecode()
{
    QFETCH(QString, codePage);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QRandomGenerator random(77);
    QList<QByteArray> contents;
    for (const qsizetype size : {0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 49, 4095, 4096, 4097, 65536, 300001})
        contents << RandomBytes(random, size);
    // Text that reads as UTF-8, and ASCII alone.
    contents << QByteArray("Gr\xC3\xB6\xC3\x9F" "e;Size;\r\n").repeated(3000)
             << QByteArray(100000, 'a') + "\xC3\xA4" << QByteArray(100000, 'a') + "\xE4"
             << QByteArray(70000, 'x') + "\r";
    for (int i = 0; i < contents.size(); ++i) {
        const QByteArray &bytes = contents[i];
        const QString path = folder.filePath(QStringLiteral("%1.lan").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        const LanguageFileText read = ReadLanguageFile(path, codePage);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        qsizetype lines = -1;
        // PaneTextFromFile in turn is held against Qt's decoding above.
        QCOMPARE(read.text, PaneTextFromFile(bytes, codePage, &lines));
        if (codePage == u"windows-1252") {
            qsizetype expectedLines = -1;
            QCOMPARE(read.text, ReferencePaneText(bytes, codePage, &expectedLines));
        }
        QCOMPARE(read.looksLikeUtf8, LooksLikeUtf8(bytes));
        QCOMPARE(read.reason, QString());
    }
}

void tst_CodePage::fileOfUnknownSizeIsReadWhole()
{
    // A file of the proc file system tells the size 0 and holds more: the
    // room for its bytes grows as they come. This process's command line and
    // environment stay as they are while it runs; NUL bytes separate them.
    for (const char *path : {"/proc/self/cmdline", "/proc/self/environ"}) {
        QFile file(QString::fromLatin1(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.size() > 1);
        for (const char *codePage : {"windows-1252", "UTF-8"}) {
            const LanguageFileText read = ReadLanguageFile(QString::fromLatin1(path), QString::fromLatin1(codePage));
            QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
            QCOMPARE(read.text, PaneTextFromFile(bytes, QString::fromLatin1(codePage)));
            QCOMPARE(read.looksLikeUtf8, LooksLikeUtf8(bytes));
        }
    }
}

QTEST_GUILESS_MAIN(tst_CodePage)
#include "tst_codepage.moc"
