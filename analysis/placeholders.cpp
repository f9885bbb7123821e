#include "analysis/placeholders.h"

#include <algorithm>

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

// Whether `c` is one of the ASCII characters of `set`; a test of a few
// compares, where a search of the set would be a call per character.
template <size_t N>
constexpr bool IsOneOf(QChar c, const char16_t (&set)[N])
{
    for (size_t i = 0; i + 1 < N; ++i) {
        if (c.unicode() == set[i])
            return true;
    }
    return false;
}

// Length of the printf conversion at `at` (a '%'), or 0 when there is none:
// %[argument$][flags][width][.precision][length]conversion
qsizetype PrintfLength(QStringView text, qsizetype at)
{
    // No space flag: "50% and" is prose, not the conversion "% a".
    static constexpr char16_t flags[] = u"-+#0";
    static constexpr char16_t lengths[] = u"hlLqjzt";
    static constexpr char16_t conversions[] = u"diouxXeEfFgGaAcspn";
    qsizetype i = at + 1;
    const qsizetype digitsEnd = SkipDigits(text, i);
    if (digitsEnd > i && digitsEnd < text.size() && text[digitsEnd] == u'$')
        i = digitsEnd + 1;
    while (i < text.size() && IsOneOf(text[i], flags))
        ++i;
    i = (i < text.size() && text[i] == u'*') ? i + 1 : SkipDigits(text, i);
    if (i < text.size() && text[i] == u'.') {
        ++i;
        i = (i < text.size() && text[i] == u'*') ? i + 1 : SkipDigits(text, i);
    }
    while (i < text.size() && IsOneOf(text[i], lengths))
        ++i;
    if (i < text.size() && IsOneOf(text[i], conversions))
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

// Whether `c` is '%', '{', '}' or '\\', by one test of a bit.
bool StartsToken(QChar c)
{
    constexpr auto bit = [](char16_t u) { return quint64(1) << (u - 64); };
    constexpr quint64 low = quint64(1) << u'%';
    constexpr quint64 high = bit(u'{') | bit(u'}') | bit(u'\\');
    const char16_t u = c.unicode();
    if (u < 64)
        return (low >> u) & 1;
    return u < 128 && ((high >> (u - 64)) & 1);
}

// The next placeholder at or after `from`, or {text.size(), 0} when there is
// none. What stands before `from` is a placeholder or nothing.
Placeholder NextPlaceholder(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size()) {
        const QChar c = text[i];
        // Every placeholder and every literal pair starts with one of these.
        if (!StartsToken(c)) {
            ++i;
            continue;
        }
        qsizetype length = 0;
        if (c == u'%') {
            if (i + 1 < text.size() && text[i + 1] == u'%') {
                i += 2; // a literal percent
                continue;
            }
            // After a number of the prose, a percent sign: "100%ige", "50%off".
            if (i > from && IsDigit(text[i - 1])) {
                ++i;
                continue;
            }
            length = PrintfLength(text, i);
            if (length == 0)
                length = NumberedLength(text, i);
        } else if ((c == u'{' || c == u'}') && i + 1 < text.size() && text[i + 1] == c) {
            i += 2; // a literal brace
            continue;
        } else if (c == u'{') {
            length = BraceLength(text, i);
        } else if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'\\') {
                i += 2; // a literal backslash
                continue;
            }
            if (next == u'n' || next == u't' || next == u'r')
                length = 2;
        }
        if (length > 0)
            return {i, length};
        ++i;
    }
    return {text.size(), 0};
}

} // namespace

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

bool SamePlaceholders(QStringView a, QStringView b)
{
    // Mostly they stand in the same order: that needs no list.
    Placeholder inA = NextPlaceholder(a, 0);
    Placeholder inB = NextPlaceholder(b, 0);
    while (inA.length > 0 && inB.length > 0
           && a.sliced(inA.start, inA.length) == b.sliced(inB.start, inB.length)) {
        inA = NextPlaceholder(a, inA.start + inA.length);
        inB = NextPlaceholder(b, inB.start + inB.length);
    }
    if (inA.length == 0 && inB.length == 0)
        return true;
    return PlaceholderMultiset(a) == PlaceholderMultiset(b);
}

QStringList PlaceholderMultiset(QStringView text)
{
    QStringList tokens;
    for (const Placeholder &p : FindPlaceholders(text))
        tokens.append(text.mid(p.start, p.length).toString());
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}
