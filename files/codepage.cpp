#include "files/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include <sys/mman.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr QChar CR = QChar(13);
constexpr QChar LF = QChar(10);
constexpr QChar Replacement = QChar(QChar::ReplacementCharacter);
// Undefined bytes live here, one private-use character per byte value.
constexpr char16_t UndefinedByteBase = 0xF700;

using ByteSet = std::array<bool, 256>;

// The Windows ANSI code pages of the languages that do not use windows-1252.
struct LocaleCodePage
{
    const char *codePage;
    const char *languages; // separated by spaces
};

// A language written in two scripts has a row with its script modifier
// ("sr@latin") beside the row of its usual script ("sr").
const LocaleCodePage LocaleCodePages[] = {
    {"windows-1250", "bs cs hr hu pl ro sk sl sq sr@latin"},
    {"windows-1251", "az@cyrillic ba be bg bs@cyrillic kk ky mk mn ru sr tg tt uk uz@cyrillic"},
    {"windows-1253", "el"},
    {"windows-1254", "az tr uz"},
    {"windows-1255", "he"},
    {"windows-1256", "ar fa ug ur"},
    {"windows-1257", "et lt lv"},
    {"windows-1258", "vi"},
    {"windows-874", "th"},
};

// "sr_RS.UTF-8@latin" -> "sr"
QString LocaleLanguage(QStringView locale)
{
    qsizetype length = 0;
    while (length < locale.size() && locale[length] != u'_' && locale[length] != u'.'
           && locale[length] != u'@')
        ++length;
    return locale.first(length).toString().toLower();
}

// "sr_RS.UTF-8@latin" -> "latin"; empty without a modifier
QString LocaleModifier(QStringView locale)
{
    const qsizetype at = locale.indexOf(u'@');
    return at < 0 ? QString() : locale.sliced(at + 1).toString().toLower();
}

// The code page of a "language" or "language@modifier" row, or empty.
QString CodePageOfRow(const QString &row)
{
    for (const LocaleCodePage &entry : LocaleCodePages) {
        if (QString::fromLatin1(entry.languages).split(u' ').contains(row))
            return QString::fromLatin1(entry.codePage);
    }
    return {};
}

QString EnvironmentLocale()
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// Bytes that the code page does not define: Qt decodes them to U+FFFD.
ByteSet UndefinedBytes(const QByteArray &codePage)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    QStringDecoder decoder(codePage.constData(), QStringConverter::Flag::Stateless);
    const QString decoded = decoder(all);
    ByteSet undefined{};
    if (decoded.size() == all.size()) {
        for (int byte = 0; byte < 256; ++byte)
            undefined[byte] = decoded[byte] == Replacement;
    }
    return undefined;
}

// The byte that a mended undefined byte stands for, or -1.
int MendedByte(QChar c, const ByteSet &undefined)
{
    const int byte = c.unicode() - UndefinedByteBase;
    return byte >= 0 && byte < 256 && undefined[byte] ? byte : -1;
}

// Lines end with a CR LF pair, a lone CR or a lone LF. Returns the number of
// lines, counted on the way: one for each line end, and one for a last line
// without a line end.
qsizetype NormalizeInPlace(QString &text)
{
    if (text.isEmpty())
        return 0;
    // data() first: it detaches, and every pointer must point into the copy.
    QChar *const begin = text.data();
    const QChar *const end = begin + text.size();
    const QChar *in = begin;
    QChar *out = begin;
    qsizetype lineEnds = 0;
    while (in != end) {
        QChar c = *in++;
        if (c == LF) {
            c = CR;
            ++lineEnds;
        } else if (c == CR) {
            if (in != end && *in == LF)
                ++in;
            ++lineEnds;
        }
        *out++ = c;
    }
    text.truncate(out - begin);
    return lineEnds + (text.back() == CR ? 0 : 1);
}

} // namespace

// A single-byte code page as a table: the character of each byte, an
// undefined byte already mended to U+F700 + byte, as DecodeBytes makes it.
struct ByteTable
{
    std::array<char16_t, 256> characters{};
    // Whether a byte decodes to a line end other than CR and LF (see EndsLine
    // in the analysis), which a pane takes as a line end too.
    bool otherLineEnds = false;
    // Whether every byte below 0x80 decodes to the ASCII character of its
    // value, so that runs of them are copied without the table.
    bool asciiAsItIs = false;
};

namespace {

// Whether the code page's name is one of the families of single-byte code
// pages; the table is then still checked against Qt's decoding of each byte.
bool NamesByteCodePage(const QByteArray &codePage)
{
    const QByteArray name = codePage.toLower();
    for (const char *family : {"windows-", "cp", "ibm", "iso-8859-", "iso8859-", "latin", "koi8-", "tis-620"}) {
        if (name.startsWith(family))
            return true;
    }
    return false;
}

// The table of a code page that decodes byte by byte, or null: each byte
// alone decodes to one character, and all of them in a row to those
// characters in a row, so that no byte depends on the bytes around it.
std::unique_ptr<const ByteTable> MakeByteTable(const QByteArray &codePage)
{
    if (!NamesByteCodePage(codePage))
        return nullptr;
    QStringDecoder decoder(codePage.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return nullptr;
    QByteArray all(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    const QString together = decoder(all);
    if (together.size() != all.size())
        return nullptr;
    auto table = std::make_unique<ByteTable>();
    for (int byte = 0; byte < 256; ++byte) {
        decoder.resetState();
        const QString alone = decoder(QByteArrayView(all).sliced(byte, 1));
        const bool undefined = decoder.hasError();
        if (alone.size() != 1 || alone[0] != together[byte])
            return nullptr;
        // A byte is mended only where it made an error: a replacement
        // character that is no error would stay as it is.
        if ((alone[0] == Replacement) != undefined)
            return nullptr;
        const char16_t c = undefined ? char16_t(UndefinedByteBase + byte) : alone[0].unicode();
        table->characters[size_t(byte)] = c;
        if (c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
            table->otherLineEnds = true;
    }
    table->asciiAsItIs = true;
    for (int byte = 0; byte < 0x80; ++byte)
        table->asciiAsItIs = table->asciiAsItIs && table->characters[size_t(byte)] == char16_t(byte);
    return table;
}

// The table of the code page, made once per code page, or null where the
// code page does not decode byte by byte. Safe to call from several threads.
const ByteTable *ByteTableOf(const QString &codePage)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const ByteTable>> tables;
    const QMutexLocker locker(&mutex);
    auto found = tables.constFind(codePage);
    if (found == tables.cend())
        found = tables.insert(codePage, MakeByteTable(codePage.toLatin1()));
    return found->get();
}

// One byte through the table, its line end settled as NormalizeInPlace
// settles it: LF becomes CR, and the LF of a CR LF is passed over.
inline void DecodeOneByte(const uchar *&in, const uchar *end, char16_t *&out, qsizetype &lineEnds,
                          uchar &seen, const char16_t *characters)
{
    seen |= *in;
    char16_t c = characters[*in++];
    // Most characters lie above both line ends.
    if (c > u'\r') [[likely]] {
        *out++ = c;
        return;
    }
    if (c == u'\n') {
        c = u'\r';
        ++lineEnds;
    } else if (c == u'\r') {
        if (in != end && characters[*in] == u'\n')
            ++in;
        ++lineEnds;
    }
    *out++ = c;
}

struct DecodedLines
{
    qsizetype size = 0;
    qsizetype lineEnds = 0;
    // Whether a byte from 0x80 on was among the bytes.
    bool high = false;
};

// DecodeBytes and NormalizeInPlace in one pass through the table, counting
// the line ends alone (not a last line without one). A run of sixteen bytes
// is written whole, a little past the characters it makes, though never past
// `size` characters from `out`.
DecodedLines DecodeByTable(const uchar *in, qsizetype size, const ByteTable &table, char16_t *out)
{
    const uchar *const end = in + size;
    char16_t *const begin = out;
    const char16_t *const characters = table.characters.data();
    qsizetype lineEnds = 0;
    // Every byte but those of the runs of ASCII, OR-ed together.
    uchar seen = 0;
#ifdef __SSE2__
    if (table.asciiAsItIs) {
        // Sixteen bytes at a time: ASCII without CR and LF is widened as it
        // stands; up to the first other byte, which goes through the table.
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i zero = _mm_setzero_si128();
        while (end - in >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            // The high bit of each byte from 0x80 on, and of each CR and LF.
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
            const unsigned others = unsigned(_mm_movemask_epi8(_mm_or_si128(bytes, ends)));
            if (others == 0) {
                in += 16;
                out += 16;
                continue;
            }
            const int plain = std::countr_zero(others);
            in += plain;
            out += plain;
            DecodeOneByte(in, end, out, lineEnds, seen, characters);
        }
    }
#endif
    while (in != end)
        DecodeOneByte(in, end, out, lineEnds, seen, characters);
    return {out - begin, lineEnds, (seen & 0x80) != 0};
}

// The lines of a text of `lineEnds` line ends that ends in `last`: one more
// for a last line without a line end.
qsizetype LinesOf(qsizetype size, qsizetype lineEnds, char16_t last)
{
    return size == 0 ? 0 : lineEnds + (last == u'\r' ? 0 : 1);
}

// DecodeByTable, the lines counted.
DecodedLines DecodeLinesByTable(const uchar *in, qsizetype size, const ByteTable &table, char16_t *out)
{
    const DecodedLines decoded = DecodeByTable(in, size, table, out);
    return {decoded.size, LinesOf(decoded.size, decoded.lineEnds, decoded.size == 0 ? 0 : out[decoded.size - 1])};
}

UnencodableCharacter Locate(QStringView text, qsizetype index)
{
    UnencodableCharacter found;
    found.line = 1;
    found.column = 1;
    for (qsizetype i = 0; i < index; ++i) {
        const QChar c = text[i];
        if (c == CR || c == LF) {
            if (c == CR && i + 1 < index && text[i + 1] == LF)
                ++i;
            ++found.line;
            found.column = 1;
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < index && text[i + 1].isLowSurrogate())
            ++i;
        ++found.column;
    }
    const QChar c = text[index];
    if (c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        found.character = QChar::surrogateToUcs4(c, text[index + 1]);
    else
        found.character = c.unicode();
    return found;
}

// A character that the code page lacks is written as its canonical
// decomposition, recomposed as far as the code page holds the composites:
// windows-1258 holds "ế" as "ê" and U+0301. The text is taken in combining
// sequences, a starter and the marks after it (at most MaxMarks of them, as
// Unicode's stream-safe texts have, so that the work per sequence is
// bounded); a sequence of only held characters is written as it stands.
class ComposingEncoder
{
public:
    explicit ComposingEncoder(const QString &codePage)
    {
        const QString all = DecodeBytes(AllBytes(), codePage);
        for (int byte = 0; byte < all.size(); ++byte)
            m_bytes.insert(all[byte].unicode(), char(byte));
    }

    // Fills `bytes`, or returns the index of the first character that
    // cannot be held: the one that makes the text up to it unwritable.
    std::optional<qsizetype> Encode(QStringView text, QByteArray &bytes) const
    {
        bytes.reserve(text.size());
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = start + CodeUnits(text, start);
            for (int marks = 0; marks < MaxMarks && end < text.size() && CombiningClass(CodePoint(text, end)) != 0;
                 ++marks)
                end += CodeUnits(text, end);
            if (const auto failure = EncodeSequence(text, start, end, bytes))
                return failure;
            start = end;
        }
        return std::nullopt;
    }

private:
    struct Piece
    {
        char32_t code;
        int combiningClass;
    };

    static constexpr int MaxMarks = 30;

    static QByteArray AllBytes()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int byte = 0; byte < 256; ++byte)
            all[byte] = char(byte);
        return all;
    }
    static qsizetype CodeUnits(QStringView text, qsizetype at)
    {
        return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    }
    static char32_t CodePoint(QStringView text, qsizetype at)
    {
        return CodeUnits(text, at) == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
    }
    static int CombiningClass(char32_t code) { return QChar::combiningClass(code); }
    // Not QString::fromUcs4, which takes a leading U+FEFF for a byte order
    // mark and drops it.
    static void Append(QString &text, char32_t code)
    {
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
    }

    bool Holds(char32_t code) const { return code <= 0xFFFF && m_bytes.contains(char16_t(code)); }

    // The primary composite of two characters, or 0.
    static char32_t Compose(char32_t first, char32_t second)
    {
        if (QChar::isSurrogate(first) || QChar::isSurrogate(second))
            return 0;
        QString pair;
        Append(pair, first);
        Append(pair, second);
        const QList<uint> composed = pair.normalized(QString::NormalizationForm_C).toUcs4();
        return composed.size() == 1 ? composed.first() : 0;
    }

    // The characters of text[start, end) decomposed, put in canonical order,
    // and recomposed where the code page holds the composite.
    QList<Piece> Recomposed(QStringView text, qsizetype start, qsizetype end) const
    {
        QList<Piece> pieces;
        for (qsizetype at = start; at < end; at += CodeUnits(text, at)) {
            const char32_t code = CodePoint(text, at);
            if (QChar::isSurrogate(code)) {
                pieces.append({code, 0});
                continue;
            }
            QString character;
            Append(character, code);
            for (const uint part : character.normalized(QString::NormalizationForm_D).toUcs4())
                pieces.append({part, CombiningClass(part)});
        }
        // Canonical order: marks sorted by class, keeping their order within a class.
        for (auto run = pieces.begin(); run != pieces.end();) {
            const auto isMark = [](const Piece &piece) { return piece.combiningClass != 0; };
            run = std::find_if(run, pieces.end(), isMark);
            const auto runEnd = std::find_if_not(run, pieces.end(), isMark);
            std::stable_sort(run, runEnd, [](const Piece &a, const Piece &b) {
                return a.combiningClass < b.combiningClass;
            });
            run = runEnd;
        }
        // Canonical composition, taking only composites that the code page holds.
        QList<Piece> result;
        qsizetype starter = -1;
        int lastClass = 0;
        for (const Piece &piece : pieces) {
            if (starter >= 0) {
                const bool adjacent = starter == result.size() - 1;
                const bool blocked = !adjacent && (lastClass == 0 || lastClass >= piece.combiningClass);
                const char32_t composite = blocked ? 0 : Compose(result[starter].code, piece.code);
                if (composite != 0 && Holds(composite)) {
                    result[starter].code = composite;
                    continue;
                }
            }
            if (piece.combiningClass == 0)
                starter = result.size();
            lastClass = piece.combiningClass;
            result.append(piece);
        }
        return result;
    }

    bool AllHeld(const QList<Piece> &pieces) const
    {
        return std::all_of(pieces.begin(), pieces.end(), [this](const Piece &piece) { return Holds(piece.code); });
    }

    std::optional<qsizetype> EncodeSequence(QStringView text, qsizetype start, qsizetype end,
                                            QByteArray &bytes) const
    {
        qsizetype firstUnheld = -1;
        for (qsizetype at = start; at < end && firstUnheld < 0; at += CodeUnits(text, at)) {
            if (!Holds(CodePoint(text, at)))
                firstUnheld = at;
        }
        if (firstUnheld < 0) {
            for (qsizetype at = start; at < end; ++at)
                bytes += m_bytes.value(text[at].unicode());
            return std::nullopt;
        }
        // A letter alone, the usual case, is looked up once.
        const bool alone = end == start + CodeUnits(text, start);
        const char32_t letter = CodePoint(text, start);
        if (alone) {
            if (const auto known = m_letters.constFind(letter); known != m_letters.cend()) {
                bytes += *known;
                return std::nullopt;
            }
        }
        const QList<Piece> pieces = Recomposed(text, start, end);
        if (AllHeld(pieces)) {
            QByteArray written;
            for (const Piece &piece : pieces)
                written += m_bytes.value(char16_t(piece.code));
            bytes += written;
            if (alone)
                m_letters.insert(letter, written);
            return std::nullopt;
        }
        // The shortest beginning of the sequence that cannot be written ends
        // at the character to name; everything before it can be.
        for (qsizetype at = firstUnheld;; at += CodeUnits(text, at)) {
            const qsizetype next = at + CodeUnits(text, at);
            if (next >= end || !AllHeld(Recomposed(text, start, next)))
                return at;
        }
    }

    QHash<char16_t, char> m_bytes;
    // The bytes of the letters recomposed so far.
    mutable QHash<char32_t, QByteArray> m_letters;
};

// The first byte from `in` on that is not ASCII, or `end`.
const uchar *SkipAscii(const uchar *in, const uchar *end)
{
#ifdef __SSE2__
    for (; end - in >= 16; in += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        if (const unsigned high = unsigned(_mm_movemask_epi8(bytes)); high != 0)
            return in + std::countr_zero(high);
    }
#endif
    while (in != end && *in < 0x80)
        ++in;
    return in;
}

quintptr PageSize()
{
    static const quintptr size = quintptr(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

QString CodePageForLocale(QStringView locale)
{
    const QString language = LocaleLanguage(locale);
    if (language.isEmpty())
        return QStringLiteral("windows-1252");
    // A modifier that names no second script ("@euro") leaves the language's row.
    if (const QString modifier = LocaleModifier(locale); !modifier.isEmpty()) {
        if (QString codePage = CodePageOfRow(language + u'@' + modifier); !codePage.isEmpty())
            return codePage;
    }
    const QString codePage = CodePageOfRow(language);
    return codePage.isEmpty() ? QStringLiteral("windows-1252") : codePage;
}

QString SystemCodePage()
{
    return CodePageForLocale(EnvironmentLocale());
}

bool CodePageAvailable(const QString &codePage)
{
    const QByteArray name = codePage.toLatin1();
    return QStringDecoder(name.constData()).isValid() && QStringEncoder(name.constData()).isValid();
}

QString NormalizeLineEnds(QStringView text)
{
    QString result = text.toString();
    NormalizeInPlace(result);
    return result;
}

QString DecodeBytes(QByteArrayView bytes, const QString &codePage)
{
    const QByteArray name = codePage.toLatin1();
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError() && text.size() == bytes.size()) {
        const ByteSet undefined = UndefinedBytes(name);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const uchar byte = uchar(bytes[i]);
            if (text[i] == Replacement && undefined[byte])
                text[i] = QChar(char16_t(UndefinedByteBase + byte));
        }
    }
    return text;
}

EncodedText EncodeText(QStringView text, const QString &codePage)
{
    const QByteArray name = codePage.toLatin1();
    const ByteSet undefined = UndefinedBytes(name);
    // Stateless: a lone high surrogate at the end is an error, not held back.
    QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);

    EncodedText result;
    result.bytes.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = MendedByte(text[i], undefined);
        if (byte < 0)
            continue;
        result.bytes += QByteArray(encoder(text.sliced(runStart, i - runStart)));
        result.bytes += char(byte);
        runStart = i + 1;
    }
    result.bytes += QByteArray(encoder(text.sliced(runStart)));

    // What decodes back to the text was written as it stands; anything else
    // (a substitute, a look-alike, a dropped character) marks the first failure.
    const QString back = DecodeBytes(result.bytes, codePage);
    if (back == text)
        return result;
    // Characters the code page lacks may still be held as their canonical
    // decomposition; the character named is the one in the text as typed.
    result.bytes.clear();
    if (const auto first = ComposingEncoder(codePage).Encode(text, result.bytes)) {
        result.bytes.clear();
        result.unencodable = Locate(text, *first);
    }
    return result;
}

QString PaneTextFromFile(QByteArrayView bytes, const QString &codePage, qsizetype *lines)
{
    QString text;
    qsizetype count = 0;
    if (const ByteTable *table = ByteTableOf(codePage)) {
        text = QString(bytes.size(), Qt::Uninitialized);
        const DecodedLines decoded = DecodeLinesByTable(reinterpret_cast<const uchar *>(bytes.data()), bytes.size(),
                                                        *table, reinterpret_cast<char16_t *>(text.data()));
        text.truncate(decoded.size);
        count = decoded.lineEnds;
    } else {
        text = DecodeBytes(bytes, codePage);
        count = NormalizeInPlace(text);
    }
    if (lines)
        *lines = count;
    return text;
}

EncodedText FileBytesFromPane(QStringView paneText, const QString &codePage)
{
    // The text's own last line end becomes the file's CR LF, so that a file
    // loaded and saved again keeps its bytes.
    QStringView body = paneText;
    if (body.endsWith(QStringView(u"\r\n")))
        body.chop(2);
    else if (body.endsWith(CR) || body.endsWith(LF))
        body.chop(1);
    QString text;
    text.reserve(body.size() + 2);
    text += body;
    text += CR;
    text += LF;
    return EncodeText(text, codePage);
}

bool DecodesInSlices(const QString &codePage)
{
    return ByteTableOf(codePage) != nullptr;
}

bool DecodesOtherLineEnds(const QString &codePage)
{
    const ByteTable *table = ByteTableOf(codePage);
    return !table || table->otherLineEnds;
}

bool LooksLikeUtf8(QByteArrayView bytes)
{
    Utf8Look look;
    look.Add(bytes);
    return look.Result();
}

void Utf8Look::Add(QByteArrayView bytes)
{
    const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = in + bytes.size();
    // Well-formed sequences as Unicode lists them: no overlong form, no
    // surrogate, nothing past U+10FFFF.
    while (!m_broken) {
        if (m_needed == 0) {
            in = SkipAscii(in, end);
            if (in == end)
                return;
            const uchar lead = *in++;
            m_high = true;
            m_lowest = 0x80;
            m_highest = 0xBF;
            if (lead >= 0xC2 && lead <= 0xDF) {
                m_needed = 1;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                m_needed = 2;
                if (lead == 0xE0)
                    m_lowest = 0xA0;
                else if (lead == 0xED)
                    m_highest = 0x9F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                m_needed = 3;
                if (lead == 0xF0)
                    m_lowest = 0x90;
                else if (lead == 0xF4)
                    m_highest = 0x8F;
            } else {
                m_broken = true;
            }
            continue;
        }
        if (in == end)
            return;
        const uchar next = *in++;
        if (next < m_lowest || next > m_highest) {
            m_broken = true;
            return;
        }
        --m_needed;
        m_lowest = 0x80;
        m_highest = 0xBF;
    }
}

PaneTextInSlices::PaneTextInSlices(const QString &codePage, qsizetype expected)
    : m_table(ByteTableOf(codePage))
    // One character more for a CR held at the end.
    , m_text(qMax(expected, qsizetype(0)) + 1, Qt::Uninitialized)
{
    Q_ASSERT(m_table);
    const quintptr page = PageSize();
    m_mappedTo = (quintptr(m_text.constData()) + page - 1) & ~(page - 1);
}

void PaneTextInSlices::MakeRoom(qsizetype characters)
{
    const quintptr page = PageSize();
    if (characters > m_text.size()) {
        m_text.resize(qMax(characters, 2 * m_text.size()));
        // The buffer may have moved: what lies past the characters written
        // is mapped again (at no cost where it is mapped already).
        m_mappedTo = (quintptr(m_text.constData() + m_size) + page - 1) & ~(page - 1);
    }
    const quintptr begin = quintptr(m_text.constData());
    const quintptr needed = begin + 2 * quintptr(characters);
    if (needed <= m_mappedTo)
        return;
    // Whole pages of the buffer only, those the next bytes may fill: mapped
    // just before they are written, they are still in the cache then.
    const quintptr last = (begin + 2 * quintptr(m_text.size())) & ~(page - 1);
    const quintptr to = qMin(last, (needed + page - 1) & ~(page - 1));
#ifdef MADV_POPULATE_WRITE
    if (to > m_mappedTo)
        (void)::madvise(reinterpret_cast<void *>(m_mappedTo), to - m_mappedTo, MADV_POPULATE_WRITE);
#endif
    m_mappedTo = qMax(m_mappedTo, to);
}

void PaneTextInSlices::Add(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const char16_t *const characters = m_table->characters.data();
    const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
    qsizetype count = bytes.size();
    MakeRoom(m_size + 1 + count);
    char16_t *const begin = reinterpret_cast<char16_t *>(m_text.data());
    char16_t *out = begin + m_size;
    if (m_heldCR) {
        m_heldCR = false;
        *out++ = u'\r';
        ++m_lineEnds;
        if (characters[*in] == u'\n') {
            ++in;
            --count;
        }
    }
    if (count > 0 && characters[in[count - 1]] == u'\r') {
        m_heldCR = true;
        --count;
    }
    const DecodedLines decoded = DecodeByTable(in, count, *m_table, out);
    m_size = out - begin + decoded.size;
    m_lineEnds += decoded.lineEnds;
    // Bytes of ASCII alone after a whole character leave the look as it is.
    // The table saw every byte but perhaps an LF first and a CR last.
    if (decoded.high || m_utf8.Pending() || ((uchar(bytes.front()) | uchar(bytes.back())) & 0x80) != 0)
        m_utf8.Add(bytes);
}

QString PaneTextInSlices::TakeText(qsizetype *lines)
{
    if (m_heldCR) {
        m_heldCR = false;
        MakeRoom(m_size + 1);
        m_text.data()[m_size++] = QChar(u'\r');
        ++m_lineEnds;
    }
    m_text.truncate(m_size);
    *lines = LinesOf(m_size, m_lineEnds, m_size == 0 ? 0 : m_text.back().unicode());
    return std::move(m_text);
}
