#include "analysis/placeholders.h"

#include "analysis/textscan.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsIdentifier(QChar c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

qsizetype SkipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// The ASCII characters that may stand in a printf conversion, by what they
// may be there: one look into a table where a search of each set would take
// a compare per member.
enum PrintfPart : quint8 { Flag = 1, LengthModifier = 2, Conversion = 4 };

constexpr std::array<quint8, 128> PrintfParts = [] {
    std::array<quint8, 128> parts{};
    // No space flag: "50% and" is prose, not the conversion "% a".
    for (char16_t c : std::u16string_view(u"-+#0"))
        parts[c] |= Flag;
    for (char16_t c : std::u16string_view(u"hlLqjzt"))
        parts[c] |= LengthModifier;
    for (char16_t c : std::u16string_view(u"diouxXeEfFgGaAcspn"))
        parts[c] |= Conversion;
    return parts;
}();

bool IsPrintfPart(QChar c, PrintfPart part)
{
    return c.unicode() < PrintfParts.size() && (PrintfParts[c.unicode()] & part);
}

// Length of the printf conversion at `at` (a '%'), or 0 when there is none:
// %[argument$][flags][width][.precision][length]conversion
Q_NEVER_INLINE qsizetype LongPrintfLength(QStringView text, qsizetype at);

qsizetype PrintfLength(QStringView text, qsizetype at)
{
    const qsizetype i = at + 1;
    // Mostly the conversion follows at once ("%s"): no conversion character
    // is a digit, a flag, a length or one of "$*.".
    if (i < text.size() && IsPrintfPart(text[i], Conversion))
        return 2;
    return LongPrintfLength(text, at);
}

// PrintfLength where the conversion does not follow the '%' at once.
qsizetype LongPrintfLength(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    const qsizetype digitsEnd = SkipDigits(text, i);
    if (digitsEnd > i && digitsEnd < text.size() && text[digitsEnd] == u'$')
        i = digitsEnd + 1;
    while (i < text.size() && IsPrintfPart(text[i], Flag))
        ++i;
    i = (i < text.size() && text[i] == u'*') ? i + 1 : SkipDigits(text, i);
    if (i < text.size() && text[i] == u'.') {
        ++i;
        i = (i < text.size() && text[i] == u'*') ? i + 1 : SkipDigits(text, i);
    }
    while (i < text.size() && IsPrintfPart(text[i], LengthModifier))
        ++i;
    if (i < text.size() && IsPrintfPart(text[i], Conversion))
        return i + 1 - at;
    return 0;
}

// Length of %1 ... %99 at `at`, or 0.
qsizetype NumberedLength(QStringView text, qsizetype at)
{
    const qsizetype i = at + 1;
    if (i >= text.size() || !IsDigit(text[i]) || text[i] == u'0')
        return 0;
    return (i + 1 < text.size() && IsDigit(text[i + 1])) ? 3 : 2;
}

// Length of {identifier} or {identifier:format} at `at`, or 0.
qsizetype BraceLength(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    while (i < text.size() && IsIdentifier(text[i]))
        ++i;
    if (i == at + 1)
        return 0;
    if (i < text.size() && text[i] == u':') {
        while (i < text.size() && text[i] != u'}' && text[i] != u'{')
            ++i;
    }
    return (i < text.size() && text[i] == u'}') ? i + 1 - at : 0;
}

} // namespace

namespace {

// Every placeholder and every literal pair that hides one starts with '%', '{'
// or '\\'. A '}' starts none: a literal "}}" needs no skipping, since the '}'
// it would skip starts none either.
struct TokenStart {
    bool Holds(char16_t u) const { return MayStartPlaceholder(QChar(u)); }
#ifdef __SSE2__
    __m128i Holds(__m128i block) const
    {
        const __m128i percent = _mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'%')));
        const __m128i open = _mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'{')));
        const __m128i backslash = _mm_cmpeq_epi16(block, _mm_set1_epi16(short(u'\\')));
        return _mm_or_si128(_mm_or_si128(percent, open), backslash);
    }
#endif
};

// The next character at or after `from` that may start a placeholder, or the text's size.
qsizetype NextTokenStart(QStringView text, qsizetype from)
{
    return FindFirstOf(text.utf16(), from, text.size(), TokenStart());
}

// Where the characters that may start a placeholder stand, found by a scan
// of the text: NextStart(from) is NextTokenStart(text, from).
struct ScannedStarts {
    QStringView text;
    qsizetype NextStart(qsizetype from) const { return NextTokenStart(text, from); }
};

// The same, the first 64 units' starts known beforehand, a bit each; only a
// longer text's rest is scanned.
struct KnownStarts {
    QStringView text;
    quint64 bits;
    qsizetype NextStart(qsizetype from) const
    {
        if (from < 64) {
            if (const quint64 rest = bits & (~quint64(0) << from))
                return std::countr_zero(rest);
            if (text.size() <= 64)
                return text.size();
            from = 64;
        }
        return NextTokenStart(text, from);
    }
};

// The next placeholder at or after `from`, or {text.size(), 0} when there is
// none. What stands before `from` is a placeholder or nothing.
// Inlined where it is called, so that a comparison of two texts' placeholders
// keeps its work in registers.
template <typename Starts>
Q_ALWAYS_INLINE Placeholder NextPlaceholder(QStringView text, qsizetype from, const Starts &starts)
{
    for (qsizetype i = starts.NextStart(from); i < text.size();) {
        const QChar c = text[i];
        // How far the scan goes on when no placeholder starts at `i`.
        qsizetype step = 1;
        qsizetype length = 0;
        if (c == u'%') {
            // After a number of the prose, a percent sign: "100%ige", "50%off".
            const bool percentSign = i > from && IsDigit(text[i - 1]);
            if (i + 1 < text.size() && text[i + 1] == u'%') {
                step = 2; // a literal percent
            } else if (!percentSign) {
                length = PrintfLength(text, i);
                if (length == 0)
                    length = NumberedLength(text, i);
            }
        } else if (c == u'{' && i + 1 < text.size() && text[i + 1] == u'{') {
            step = 2; // a literal brace
        } else if (c == u'{') {
            length = BraceLength(text, i);
        } else if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'\\')
                step = 2; // a literal backslash
            else if (next == u'n' || next == u't' || next == u'r')
                length = 2;
        }
        if (length > 0)
            return {i, length};
        i = starts.NextStart(i + step);
    }
    return {text.size(), 0};
}

Placeholder NextPlaceholder(QStringView text, qsizetype from)
{
    return NextPlaceholder(text, from, ScannedStarts{text});
}

// The texts of the placeholders of `text` at and after `first`, sorted.
QVarLengthArray<QStringView, 16> SortedPlaceholders(QStringView text, Placeholder first)
{
    QVarLengthArray<QStringView, 16> tokens;
    for (Placeholder p = first; p.length > 0; p = NextPlaceholder(text, p.start + p.length))
        tokens.append(text.sliced(p.start, p.length));
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}

} // namespace

qsizetype FirstPlaceholderStart(QStringView text) { return NextTokenStart(text, 0); }

QList<Placeholder> FindPlaceholders(QStringView text)
{
    QList<Placeholder> found;
    for (Placeholder p = NextPlaceholder(text, 0); p.length > 0; p = NextPlaceholder(text, p.start + p.length))
        found.append(p);
    return found;
}

bool MaskPlaceholders(QStringView text, QChar mask, QString &masked)
{
    Placeholder p = NextPlaceholder(text, 0);
    if (p.length == 0)
        return false;
    masked = text.toString();
    QChar *const characters = masked.data();
    for (; p.length > 0; p = NextPlaceholder(text, p.start + p.length))
        std::fill_n(characters + p.start, p.length, mask);
    return true;
}

namespace {

// Whether two placeholders' texts are the same; most are two units long.
bool SameToken(QStringView a, Placeholder inA, QStringView b, Placeholder inB)
{
    if (inA.length != inB.length)
        return false;
    const char16_t *const x = a.utf16() + inA.start;
    const char16_t *const y = b.utf16() + inB.start;
    for (qsizetype k = 0; k < inA.length; ++k) {
        if (x[k] != y[k])
            return false;
    }
    return true;
}

template <typename Starts>
bool SamePlaceholdersOf(QStringView a, const Starts &startsOfA, QStringView b, const Starts &startsOfB)
{
    // Mostly they stand in the same order: that needs no list.
    Placeholder inA = NextPlaceholder(a, 0, startsOfA);
    Placeholder inB = NextPlaceholder(b, 0, startsOfB);
    while (inA.length > 0 && inB.length > 0 && SameToken(a, inA, b, inB)) {
        inA = NextPlaceholder(a, inA.start + inA.length, startsOfA);
        inB = NextPlaceholder(b, inB.start + inB.length, startsOfB);
    }
    if (inA.length == 0 && inB.length == 0)
        return true;
    // The ones before stand alike in both; the rest must be alike in any order.
    return SortedPlaceholders(a, inA) == SortedPlaceholders(b, inB);
}

} // namespace

bool SamePlaceholders(QStringView a, QStringView b)
{
    return SamePlaceholdersOf(a, ScannedStarts{a}, b, ScannedStarts{b});
}

bool SamePlaceholders(QStringView a, quint64 startsOfA, QStringView b, quint64 startsOfB)
{
    // Without a start in either, neither holds a placeholder.
    if ((startsOfA | startsOfB) == 0 && a.size() <= 64 && b.size() <= 64)
        return true;
    return SamePlaceholdersOf(a, KnownStarts{a, startsOfA}, b, KnownStarts{b, startsOfB});
}

QStringList PlaceholderMultiset(QStringView text)
{
    QStringList tokens;
    for (const Placeholder &p : FindPlaceholders(text))
        tokens.append(text.mid(p.start, p.length).toString());
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}
