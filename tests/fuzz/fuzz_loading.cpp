// Drives the conversions of a language file under every code page the
// program chooses: bytes -> pane text -> bytes must give back every byte,
// line ends made CR and the last line end made CR LF (or CR LF added), with
// the lines counted on the way; loading and saving that again gives the same
// bytes (the fixpoint). A pane text that is saved either becomes bytes that
// load back to the same text (or, for characters the code page holds only
// decomposed, to a canonically equivalent one), or is refused at exactly its
// first character that the code page cannot hold.
//
// Input: one byte that picks the code page (bits 0-3) and the direction (bit
// 4: 0 the bytes of a file, 1 a pane text of UTF-16 code units, two bytes
// each, little-endian), then the bytes.

#include "files/codepage.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/reference_lineends.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace {

// One locale of each code page that CodePageForLocale knows.
const char *const Locales[] = {"de_DE.UTF-8", "cs_CZ", "ru_RU.UTF-8", "el_GR", "tr_TR", "he_IL",
                               "ar_EG",       "lt_LT", "vi_VN",       "th_TH"};
constexpr int LocaleCount = int(sizeof Locales / sizeof Locales[0]);

const QList<QString> &CodePages()
{
    static const QList<QString> pages = [] {
        QList<QString> list;
        for (const char *locale : Locales) {
            const QString page = CodePageForLocale(QString::fromLatin1(locale));
            FUZZ_CHECK(!list.contains(page), "two locales give the code page %s", qPrintable(page));
            FUZZ_CHECK(CodePageAvailable(page), "the code page %s is not available", qPrintable(page));
            list << page;
        }
        return list;
    }();
    return pages;
}

QByteArray Hex(QByteArrayView bytes)
{
    return bytes.first(std::min<qsizetype>(bytes.size(), 64)).toByteArray().toHex(' ');
}

void CheckLoadAndSave(QByteArrayView file, const QString &codePage)
{
    qsizetype lines = -1;
    const QString text = PaneTextFromFile(file, codePage, &lines);
    const QByteArray expected = PaneBytes(file);
    const qsizetype expectedLines = expected.count('\r') + (expected.isEmpty() || expected.endsWith('\r') ? 0 : 1);
    FUZZ_CHECK(lines == expectedLines, "%s: %s counted as %lld lines, expected %lld", qPrintable(codePage),
               Hex(file).constData(), qlonglong(lines), qlonglong(expectedLines));
    FUZZ_CHECK(text.size() == expected.size(), "%s: %lld bytes (%s) gave %lld characters, expected %lld",
               qPrintable(codePage), qlonglong(file.size()), Hex(file).constData(), qlonglong(text.size()),
               qlonglong(expected.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar byte = uchar(expected[i]);
        // The line ends stand where the file had them; ASCII is itself.
        FUZZ_CHECK((text[i] == QChar(13)) == (byte == 13) && text[i] != QChar(10),
                   "%s: character %lld is U+%04X for byte 0x%02X", qPrintable(codePage), qlonglong(i),
                   text[i].unicode(), byte);
        FUZZ_CHECK(byte >= 0x80 || text[i] == QChar(byte), "%s: ASCII byte 0x%02X became U+%04X",
                   qPrintable(codePage), byte, text[i].unicode());
    }
    FUZZ_CHECK(NormalizeLineEnds(text) == text, "%s: the pane text's line ends are not settled",
               qPrintable(codePage));

    const EncodedText saved = FileBytesFromPane(text, codePage);
    FUZZ_CHECK(!saved.unencodable, "%s: a loaded character U+%04X (line %lld, column %lld) cannot be saved",
               qPrintable(codePage), uint(saved.unencodable->character), qlonglong(saved.unencodable->line),
               qlonglong(saved.unencodable->column));
    FUZZ_CHECK(saved.bytes == SavedBytes(expected), "%s: %s saved back as %s", qPrintable(codePage),
               Hex(file).constData(), Hex(saved.bytes).constData());

    // Loaded and saved once more without an edit, the file keeps its bytes.
    const EncodedText again = FileBytesFromPane(PaneTextFromFile(saved.bytes, codePage), codePage);
    FUZZ_CHECK(!again.unencodable && again.bytes == saved.bytes, "%s: %s saved as %s, then as %s",
               qPrintable(codePage), Hex(file).constData(), Hex(saved.bytes).constData(),
               Hex(again.bytes).constData());
}

QString Decomposed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_D);
}

// Where a character stands, counted as UnencodableCharacter counts: lines
// from 1, ended by CR LF, CR or LF; columns from 1, a surrogate pair one.
qsizetype IndexOf(const QString &text, qsizetype line, qsizetype column)
{
    qsizetype i = 0;
    for (qsizetype l = 1; l < line; ++l) {
        while (i < text.size() && text[i] != QChar(13) && text[i] != QChar(10))
            ++i;
        if (i == text.size())
            return -1;
        i += (text[i] == QChar(13) && i + 1 < text.size() && text[i + 1] == QChar(10)) ? 2 : 1;
    }
    for (qsizetype c = 1; c < column; ++c) {
        if (i >= text.size() || text[i] == QChar(13) || text[i] == QChar(10))
            return -1;
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    }
    return i < text.size() ? i : -1;
}

void CheckEncode(const QString &text, const QString &codePage)
{
    const EncodedText encoded = EncodeText(text, codePage);
    if (!encoded.unencodable) {
        const QString back = DecodeBytes(encoded.bytes, codePage);
        // Either each character is its own byte, or some were written as the
        // code page holds their canonical decomposition (a letter typed as
        // letter and marks may take fewer bytes than characters).
        FUZZ_CHECK(back == text || Decomposed(back) == Decomposed(text),
                   "%s: %lld characters saved as %s, which does not load back as it was",
                   qPrintable(codePage), qlonglong(text.size()), Hex(encoded.bytes).constData());
        CheckLoadAndSave(FileBytesFromPane(text, codePage).bytes, codePage);
        return;
    }
    const UnencodableCharacter &found = *encoded.unencodable;
    FUZZ_CHECK(encoded.bytes.isEmpty(), "%s: a refused text still gave bytes", qPrintable(codePage));
    const qsizetype at = IndexOf(text, found.line, found.column);
    FUZZ_CHECK(at >= 0, "%s: line %lld, column %lld is not in the text", qPrintable(codePage),
               qlonglong(found.line), qlonglong(found.column));
    const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    const qsizetype width = pair ? 2 : 1;
    const QString character = text.mid(at, width);
    const char32_t standing = width == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
    FUZZ_CHECK(standing == found.character, "%s: U+%04X named, U+%04X stands at line %lld, column %lld",
               qPrintable(codePage), uint(found.character), uint(standing), qlonglong(found.line),
               qlonglong(found.column));
    // Everything before it can be saved; it cannot.
    FUZZ_CHECK(!EncodeText(text.left(at), codePage).unencodable, "%s: U+%04X is not the first that cannot be saved",
               qPrintable(codePage), uint(found.character));
    FUZZ_CHECK(EncodeText(character, codePage).unencodable.has_value(), "%s: U+%04X alone can be saved",
               qPrintable(codePage), uint(found.character));
    FUZZ_CHECK(EncodeText(text.left(at + width), codePage).unencodable.has_value(),
               "%s: the text up to U+%04X can be saved", qPrintable(codePage), uint(found.character));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const quint8 mode = in.Byte();
    const QString &codePage = CodePages()[(mode & 15) % LocaleCount];
    if (mode & 16) {
        QString text;
        text.reserve(qsizetype(in.Left() / 2 + 1));
        while (in.Left() > 0)
            text += QChar(in.Word());
        CheckEncode(text, codePage);
    } else {
        CheckLoadAndSave(QByteArrayView(in.Rest(), qsizetype(in.Left())), codePage);
    }
    return 0;
}
