// The bytes of a file as a pane holds them, held against Qt's own decoder:
// every byte of each code page, line ends of every kind and at every place,
// undefined bytes, and the look for UTF-8 at every place of a word. The same
// for the bytes decoded a slice at a time as they are read, cut at every
// place, and for whole files read so.

#include "files/codepage.h"
#include "files/languagefile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>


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

// Whether the bytes read as UTF-8 rather than as a code page's, told by Qt's
// decoder: no error in all of them, and a byte above ASCII among them.
bool ReferenceLooksLikeUtf8(QByteArrayView bytes)
{
    if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; }))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // Decoded only as it is made a QString.
    const QString decoded = decoder(bytes);
    return !decoder.hasError();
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

// The bytes handed to PaneTextInSlices in slices of `slice` bytes (the last
// one shorter), with room made at first for `expected` bytes.
struct Sliced
{
    QString text;
    qsizetype lines = -1;
    bool looksLikeUtf8 = false;
};

Sliced SlicedText(const QByteArray &bytes, const QString &codePage, qsizetype slice, qsizetype expected)
{
    PaneTextInSlices decoder(codePage, expected);
    for (qsizetype at = 0; at < bytes.size(); at += slice)
        decoder.Add(QByteArrayView(bytes).sliced(at, qMin(slice, bytes.size() - at)));
    Sliced sliced;
    sliced.text = decoder.TakeText(&sliced.lines);
    sliced.looksLikeUtf8 = decoder.LooksLikeUtf8();
    return sliced;
}

// Decodes `bytes` apart and in slices (each slice size of `slices`, room made
// for `expected` bytes, all of them when it is negative) and compares each
// with the reference, text and lines, and the look for UTF-8 with Qt's
// decoder's.
void DecodesAsTheReference(const QByteArray &bytes, const QString &codePage,
                           const QList<qsizetype> &slices = {1, 5, 16, 17}, qsizetype expected = -1)
{
    qsizetype expectedLines = -1;
    const QString expectedText = ReferencePaneText(bytes, codePage, &expectedLines);
    qsizetype lines = -1;
    QCOMPARE(PaneTextFromFile(bytes, codePage, &lines), expectedText);
    QCOMPARE(lines, expectedLines);
    const bool utf8 = ReferenceLooksLikeUtf8(bytes);
    for (const qsizetype slice : QList<qsizetype>{qMax(bytes.size(), qsizetype(1))} + slices) {
        const Sliced sliced = SlicedText(bytes, codePage, slice, expected < 0 ? bytes.size() : expected);
        QCOMPARE(sliced.text, expectedText);
        QCOMPARE(sliced.lines, expectedLines);
        QCOMPARE(sliced.looksLikeUtf8, utf8);
    }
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

// Text from an alphabet of the characters a fast way may take wrongly:
// placeholders, separators, digits of several scripts, brackets, addresses,
// spaces of several kinds, invisible characters, surrogate pairs, combining
// marks, letters of several scripts in both cases, line ends of every kind.
QString HardText(QRandomGenerator &random, int pieces)
{
    static const QStringList alphabet = {
        "%s", "%1", "%", "{0}", "{", "}", "\\", "\\n", "&", "&&", ";", ",", "0123", "\u0660\u0661",
        "\u0966\u0967", "\uFF10", "(", ")", "[", "]", "<", ">", "\u00AB\u00BB", "@", ":", "/", ".", "www.",
        " ", "  ", "\t", "\u00A0", "\u2009", "\u3000", "\u00AD", "\u200B", "\u200D", "\uFEFF", "\u2060",
        "\U0001F600", "\U00010400", "e\u0301", "\u0308", "a", "Z", "\u00E4\u00D6", "\u00DF", "\u0436\u0416",
        "\u03C3\u03A3", "\u05D0", "\u0627", "\u4E2D", "\r", "\n", "\r\n", "\u2028", "\u2029", "Save the file"};
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += alphabet[random.bounded(int(alphabet.size()))];
    return text;
}

// UTF-8 made wrong now and then: a byte dropped, changed, cut at the end.
QByteArray MaybeBroken(QRandomGenerator &random, QByteArray bytes)
{
    if (bytes.isEmpty())
        return bytes;
    switch (random.bounded(6)) {
    case 0:
        bytes.remove(random.bounded(int(bytes.size())), 1);
        break;
    case 1:
        bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        break;
    case 2:
        bytes.chop(1);
        break;
    default:
        break;
    }
    return bytes;
}

// Utf8Look of the bytes, in slices of `slice` bytes.
bool LooksLikeUtf8InSlices(QByteArrayView bytes, qsizetype slice)
{
    Utf8Look look;
    for (qsizetype at = 0; at < bytes.size(); at += slice)
        look.Add(bytes.sliced(at, qMin(slice, bytes.size() - at)));
    return look.Result();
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
    void utf8LookAgreesOnEveryShortSequence();
    void utf8LookAgreesOnRandomText();
    void hardTextDecodesInSlicesAsQtDecodesIt();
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
        QVERIFY2(DecodesInSlices(QString::fromLatin1(codePage)), codePage);
    for (const QString &codePage : ByteCodePages) {
        if (!CodePageAvailable(codePage) || !DecodesInSlices(codePage))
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
        if (CodePageAvailable(codePage) && DecodesInSlices(codePage))
            QTest::newRow(qPrintable(codePage)) << codePage;
    }
}

void tst_CodePage::randomBytesDecodeAsQtDecodesThem()
{
    QFETCH(QString, codePage);
    QRandomGenerator random(qHash(codePage) ^ 0x5EED);
    for (int round = 0; round < 1500; ++round) {
        const qsizetype size = round < 1000 ? random.bounded(120) : random.bounded(5000);
        // Slices of every size, room for all the bytes, for fewer or for none.
        const QList<qsizetype> slices = {1 + random.bounded(int(size) + 1), 1 + random.bounded(70)};
        const qsizetype expected = round % 3 == 0 ? -1 : random.bounded(int(size) + 1);
        DecodesAsTheReference(RandomBytes(random, size), codePage, slices, expected);
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_CodePage::utf8LookAgreesOnEveryShortSequence()
{
    // Every byte and every pair of bytes, and three and four bytes of every
    // lead byte from 0xC0 on with continuations at the edges of each range
    // that Unicode allows; between ASCII, at the start and at the end, fed
    // whole and byte by byte.
    const QByteArray edges("\x00\x41\x7F\x80\x81\x8F\x90\x9F\xA0\xA1\xBF\xC0\xC1\xC2\xDF\xE0\xED\xEF\xF0\xF4\xF5\xFF", 22);
    QList<QByteArray> sequences;
    for (int first = 0; first < 256; ++first) {
        sequences << QByteArray(1, char(first));
        for (int second = 0; second < 256; ++second)
            sequences << QByteArray(1, char(first)) + char(second);
    }
    for (int lead = 0xC0; lead < 256; ++lead) {
        for (const char second : edges) {
            for (const char third : edges) {
                const QByteArray three = QByteArray(1, char(lead)) + second + third;
                sequences << three;
                for (const char fourth : edges)
                    sequences << three + fourth;
            }
        }
    }
    const QString codePage = QStringLiteral("windows-1252");
    for (const QByteArray &sequence : sequences) {
        // Read as a file is, a byte at a time, where the look is skipped
        // for bytes of ASCII alone.
        QCOMPARE(SlicedText(sequence, codePage, 1, sequence.size()).looksLikeUtf8, ReferenceLooksLikeUtf8(sequence));
        for (const QByteArray &bytes : {sequence, "ab" + sequence + "cd", sequence + "x", "x" + sequence}) {
            const bool expected = ReferenceLooksLikeUtf8(bytes);
            if (LooksLikeUtf8(bytes) != expected || LooksLikeUtf8InSlices(bytes, bytes.size()) != expected
                || LooksLikeUtf8InSlices(bytes, 1) != expected)
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(bytes.toHex(' '))).arg(expected)));
        }
    }
}

void tst_CodePage::utf8LookAgreesOnRandomText()
{
    QRandomGenerator random(0x7F8);
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = MaybeBroken(random, HardText(random, random.bounded(1, 60)).toUtf8());
        // Long runs of ASCII before, to pass the sixteen bytes at a time.
        if (round % 2 == 1)
            bytes.prepend(QByteArray(random.bounded(40), 'a'));
        const bool expected = ReferenceLooksLikeUtf8(bytes);
        QCOMPARE(LooksLikeUtf8(bytes), expected);
        for (const qsizetype slice : {qsizetype(bytes.size()) + 1, qsizetype(1 + random.bounded(20))})
            QCOMPARE(LooksLikeUtf8InSlices(bytes, slice), expected);
    }
}

void tst_CodePage::hardTextDecodesInSlicesAsQtDecodesIt()
{
    // The hard characters as a code page holds them (those it lacks as "?")
    // and as UTF-8 bytes read in the code page, in slices of every size.
    QRandomGenerator random(0xC0DE);
    for (const QString &codePage : ByteCodePages) {
        if (!CodePageAvailable(codePage) || !DecodesInSlices(codePage))
            continue;
        QStringEncoder encoder(codePage.toLatin1().constData());
        for (int round = 0; round < 300; ++round) {
            const QString text = HardText(random, random.bounded(1, 80));
            const QByteArray held = encoder(text);
            const QList<qsizetype> slices = {1 + random.bounded(16), 1 + random.bounded(int(held.size()) + 1)};
            DecodesAsTheReference(held, codePage, slices, random.bounded(int(held.size()) + 1));
            DecodesAsTheReference(MaybeBroken(random, text.toUtf8()), codePage, slices);
            if (QTest::currentTestFailed())
                return;
        }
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
    // A file is read a piece at a time: line ends and UTF-8 characters cut
    // at every place around the sizes a piece may have, and a lone CR as the
    // last byte there.
    for (const qsizetype edge : {4096, 16384, 65536, 131072}) {
        for (const QByteArray &hard : {QByteArray("\r\n"), QByteArray("\r\r\n"), QByteArray("\n\r"),
                                       QByteArray("\xC3\xA4"), QByteArray("\xE2\x82\xAC"),
                                       QByteArray("\xF0\x9F\x98\x80"), QByteArray("\xE2\x82")}) {
            for (qsizetype before = edge - 4; before <= edge; ++before)
                contents << QByteArray(before, 'a') + hard + "b;c;d\r\n";
        }
        contents << QByteArray(edge - 1, 'a') + "\r" << QByteArray(edge, 'a') << QByteArray(edge + 1, 'a');
    }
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
        QCOMPARE(read.looksLikeUtf8, ReferenceLooksLikeUtf8(bytes));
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
            QCOMPARE(read.looksLikeUtf8, ReferenceLooksLikeUtf8(bytes));
        }
    }
}

QTEST_GUILESS_MAIN(tst_CodePage)
#include "tst_codepage.moc"
