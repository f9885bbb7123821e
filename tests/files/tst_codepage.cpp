// The bytes of a file as a pane holds them, held against Qt's own decoder:
// every byte of each code page, line ends of every kind and at every place,
// undefined bytes, and the look for UTF-8 at every place of a word.

#include "files/codepage.h"

#include <QRandomGenerator>
#include <QStringDecoder>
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
    for (int before = 0; before <= 17; ++before) {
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

QTEST_GUILESS_MAIN(tst_CodePage)
#include "tst_codepage.moc"
