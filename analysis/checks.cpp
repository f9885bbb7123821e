#include "analysis/checks.h"

#include "analysis/placeholders.h"

#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Stands where a placeholder was: neither a letter, a digit, a bracket nor white space.
constexpr QChar Masked = QChar(0xFFFC);

// What comes before the first character that may start a placeholder: no
// placeholder takes any of it.
QStringView BeforePlaceholders(QStringView text) { return text.first(FirstPlaceholderStart(text)); }

// `text` with each placeholder's characters replaced by Masked; `holder`
// keeps the copy when there is one.
QStringView WithoutPlaceholders(QStringView text, QString &holder)
{
    if (FirstPlaceholderStart(text) == text.size())
        return text;
    if (!MaskPlaceholders(text, Masked, holder))
        return text;
    return holder;
}

// The code point at `i`, and how many UTF-16 units it takes.
char32_t CodePointAt(QStringView text, qsizetype i, int *units = nullptr)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        if (units)
            *units = 2;
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    if (units)
        *units = 1;
    return text[i].unicode();
}

// The code point that ends at `end` (exclusive), and where it starts.
char32_t CodePointBefore(QStringView text, qsizetype end, qsizetype *start)
{
    if (end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate()) {
        *start = end - 2;
        return QChar::surrogateToUcs4(text[end - 2], text[end - 1]);
    }
    *start = end - 1;
    return text[end - 1].unicode();
}

QString Quoted(QStringView text) { return u'“' + text.toString() + u'”'; }

QString QuotedList(const QStringList &items)
{
    QStringList quoted;
    for (const QString &item : items)
        quoted << Quoted(item);
    return quoted.join(u' ');
}

// "the Source has “a”, the translation “b”" for what one side has and the other lacks.
QString HasAndLacks(const QStringList &onlySource, const QStringList &onlyTranslation)
{
    const QString source = onlySource.isEmpty() ? QStringLiteral("none") : QuotedList(onlySource);
    const QString translation = onlyTranslation.isEmpty() ? QStringLiteral("none") : QuotedList(onlyTranslation);
    if (onlySource.isEmpty())
        return QStringLiteral("the translation has %1, the Source none").arg(translation);
    return QStringLiteral("the Source has %1, the translation %2").arg(source, translation);
}

// What `a` holds more often than `b`, as multisets of sorted lists.
QStringList Beyond(const QStringList &a, const QStringList &b)
{
    QStringList beyond;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(beyond));
    return beyond;
}

// Character classes with a fast way for ASCII, which most texts are made of.
bool IsWordChar(char32_t c)
{
    if (c < 0x80)
        return QChar::isLetterOrNumber(c);
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

bool IsDecimalDigit(char32_t c)
{
    if (c < 0x80)
        return c >= u'0' && c <= u'9';
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

bool IsSpaceSeparator(QChar c)
{
    if (c.unicode() < 0x80)
        return c == u' ';
    return c.category() == QChar::Separator_Space;
}

// Both texts as they are, and without their placeholders for the checks
// that never count them.
struct Prepared {
    Prepared(QStringView source, QStringView translation)
        : source(source), translation(translation),
          bareSource(WithoutPlaceholders(source, sourceHolder)),
          bareTranslation(WithoutPlaceholders(translation, translationHolder))
    {
    }
    Prepared(const Prepared &) = delete;
    QString sourceHolder;
    QString translationHolder;
    QStringView source;
    QStringView translation;
    QStringView bareSource;
    QStringView bareTranslation;
};

// ---- Accelerator

bool IsAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Whether an entity starts at `at` (a '&'): &name; or &#123; or &#x1F;.
bool IsEntity(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        if (i < text.size() && (text[i] == u'x' || text[i] == u'X'))
            ++i;
    }
    const qsizetype nameStart = i;
    while (i < text.size() && IsAsciiLetterOrDigit(text[i]))
        ++i;
    return i > nameStart && i < text.size() && text[i] == u';';
}

// The accelerators of a text, each '&' with its letter.
QStringList Accelerators(QStringView text)
{
    QStringList found;
    for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 1)) {
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        int units = 1;
        const char32_t next = CodePointAt(text, i + 1, &units);
        if ((QChar::isLetter(next) || QChar::isDigit(next)) && !IsEntity(text, i))
            found << text.sliced(i, 1 + units).toString();
    }
    return found;
}

// ---- End punctuation

enum class Ending { None, FullStop, Ellipsis, Exclamation, Question, Colon };

QString EndingWords(Ending ending)
{
    switch (ending) {
    case Ending::FullStop:
        return QStringLiteral("a full stop");
    case Ending::Ellipsis:
        return QStringLiteral("an ellipsis");
    case Ending::Exclamation:
        return QStringLiteral("an exclamation mark");
    case Ending::Question:
        return QStringLiteral("a question mark");
    case Ending::Colon:
        return QStringLiteral("a colon");
    case Ending::None:
        break;
    }
    return QStringLiteral("no punctuation");
}

bool ClosesText(char32_t c)
{
    if (c < 0x80)
        return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'}' || QChar::isSpace(c);
    switch (QChar::category(c)) {
    case QChar::Punctuation_Close:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_InitialQuote:  // » and « close German and Swiss quotations
        return true;
    default:
        return QChar::isSpace(c);
    }
}

bool IsGreek(QStringView text)
{
    for (QChar c : text) {
        // The Greek block and Greek Extended start there.
        if (c.unicode() >= 0x370 && c.script() == QChar::Script_Greek)
            return true;
    }
    return false;
}

// `greek` is asked only of a text that ends with ';'.
template <typename Greek>
Ending EndingOf(QStringView text, Greek greek)
{
    qsizetype end = text.size();
    qsizetype start = end;
    char32_t last = 0;
    while (end > 0) {
        last = CodePointBefore(text, end, &start);
        if (!ClosesText(last))
            break;
        end = start;
    }
    if (end == 0)
        return Ending::None;
    switch (last) {
    case U'…':
        return Ending::Ellipsis;
    case U'.':
        if (end >= 3 && text[end - 2] == u'.' && text[end - 3] == u'.')
            return Ending::Ellipsis;
        // An ordinal ("2."), not the end of a sentence.
        if (end >= 2 && text[end - 2].isDigit())
            return Ending::None;
        return Ending::FullStop;
    case U'。':
    case U'।':
    case U'۔':
        return Ending::FullStop;
    case U'!':
    case U'！':
        return Ending::Exclamation;
    case U'?':
    case U'？':
    case U'؟':
    case U'\u037E':  // the Greek question mark
        return Ending::Question;
    case U';':
        return greek() ? Ending::Question : Ending::None;
    case U':':
    case U'：':
        return Ending::Colon;
    default:
        return Ending::None;
    }
}

// EndingOf, with the last unit looked at first: most texts end with an
// ASCII character that closes nothing, whose ending it alone tells.
template <typename Greek>
Ending EndingAtEnd(QStringView text, Greek greek)
{
    if (text.isEmpty())
        return Ending::None;
    const qsizetype end = text.size();
    const char16_t last = text.back().unicode();
    if (last >= 0x80)
        return EndingOf(text, greek);
    // Letters, digits and the rest beyond '?' end nothing; ']' and '}' close.
    if (last > u'?')
        return last == u']' || last == u'}' ? EndingOf(text, greek) : Ending::None;
    switch (last) {
    case u'.':
        if (end >= 3 && text[end - 2] == u'.' && text[end - 3] == u'.')
            return Ending::Ellipsis;
        if (end >= 2 && text[end - 2].isDigit())
            return Ending::None;
        return Ending::FullStop;
    case u'!':
        return Ending::Exclamation;
    case u'?':
        return Ending::Question;
    case u';':
        return greek() ? Ending::Question : Ending::None;
    case u':':
        return Ending::Colon;
    case u'"':
    case u'\'':
    case u')':
        return EndingOf(text, greek);
    default:
        // White space closes too.
        return last <= u' ' ? EndingOf(text, greek) : Ending::None;
    }
}

// ---- Numbers

bool IsNumberMark(QChar c)
{
    return c == u'.' || c == u',' || c == u'\'' || c == u' ' || c == QChar(0xA0) || c == QChar(0x202F)
        || c == QChar(0x2009);
}

// Each number's value in ASCII digits, sorted.
QStringList Numbers(QStringView text)
{
    QStringList numbers;
    QString digits;
    bool inNumber = false;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        const char32_t c = CodePointAt(text, i, &units);
        const int value = IsDecimalDigit(c) ? QChar::digitValue(c) : -1;
        if (value >= 0) {
            if (!(digits.isEmpty() && value == 0))
                digits += QChar(u'0' + value);
            inNumber = true;
            i += units;
            continue;
        }
        // A mark between two digits groups them or marks the decimals.
        if (inNumber && IsNumberMark(text[i]) && i + 1 < text.size()) {
            int nextUnits = 1;
            const char32_t next = CodePointAt(text, i + 1, &nextUnits);
            if (IsDecimalDigit(next)) {
                ++i;
                continue;
            }
        }
        if (inNumber)
            numbers << (digits.isEmpty() ? QStringLiteral("0") : digits);
        digits.clear();
        inNumber = false;
        i += units;
    }
    if (inNumber)
        numbers << (digits.isEmpty() ? QStringLiteral("0") : digits);
    numbers.sort();
    return numbers;
}

// The numbers of a text by value, sorted, each as a number of up to 18
// digits or, longer, a hash of its digits: what the texts are compared by
// before their numbers are written out.
using NumberValues = QVarLengthArray<quint64, 16>;

NumberValues ValuesOf(QStringView text)
{
    NumberValues values;
    quint64 value = 0;
    int digits = 0;
    bool inNumber = false;
    const auto end = [&] {
        if (inNumber)
            values.append(digits > 18 ? (value | (quint64(1) << 63)) : value);
        value = 0;
        digits = 0;
        inNumber = false;
    };
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        const char32_t c = CodePointAt(text, i, &units);
        if (IsDecimalDigit(c)) {
            // Leading zeros do not count.
            if (const int digit = QChar::digitValue(c); digits > 0 || digit != 0) {
                ++digits;
                value = digits > 18 ? (value * 31 + quint64(digit)) & ~(quint64(1) << 63) : value * 10 + quint64(digit);
            }
            inNumber = true;
            i += units;
            continue;
        }
        if (inNumber && IsNumberMark(text[i]) && i + 1 < text.size() && IsDecimalDigit(CodePointAt(text, i + 1))) {
            ++i;
            continue;
        }
        end();
        i += units;
    }
    end();
    std::sort(values.begin(), values.end());
    return values;
}

bool HoldsDigit(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Every decimal digit of the BMP has a digit value; beyond it, read the code point.
        if (text[i].isDigit() || text[i].isHighSurrogate())
            return true;
    }
    return false;
}

// ---- Spaces

bool HasDoubleSpace(QStringView text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (IsSpaceSeparator(text[i]) && IsSpaceSeparator(text[i - 1]))
            return true;
    }
    return false;
}

// ---- Addresses

bool IsAddressChar(QChar c)
{
    return c.unicode() > 0x20 && !c.isSpace() && c != u'"' && c != u'<' && c != u'>' && c != u'“' && c != u'”'
        && c != u'«' && c != u'»';
}

// The end of an address that runs from `from`, without the punctuation after it.
qsizetype AddressEnd(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && IsAddressChar(text[end]))
        ++end;
    static constexpr QStringView trailing = u".,:;!?)]}'’";
    while (end > from && trailing.contains(text[end - 1]))
        --end;
    return end;
}

bool IsSchemeChar(QChar c) { return IsAsciiLetterOrDigit(c) || c == u'+' || c == u'-' || c == u'.'; }

bool IsMailLocalChar(QChar c)
{
    return IsAsciiLetterOrDigit(c) || c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
}

bool IsMailDomainChar(QChar c) { return IsAsciiLetterOrDigit(c) || c == u'-' || c == u'.'; }

// The URLs and e-mail addresses of a text, in order.
QStringList Addresses(QStringView text)
{
    QStringList found;
    qsizetype covered = 0;  // addresses do not overlap
    for (qsizetype at = text.indexOf(u"://"); at >= 0; at = text.indexOf(u"://", at + 3)) {
        qsizetype start = at;
        while (start > 0 && IsSchemeChar(text[start - 1]))
            --start;
        while (start < at && !(text[start].isLetter() && text[start].unicode() < 0x80))
            ++start;
        const qsizetype end = AddressEnd(text, at + 3);
        if (start < at && end > at + 3)
            found << text.sliced(start, end - start).toString();
    }
    for (qsizetype at = text.indexOf(u"www.", 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u"www.", at + 4, Qt::CaseInsensitive)) {
        // Part of a URL already found, or of a longer word.
        if (at > 0 && (IsAddressChar(text[at - 1])))
            continue;
        const qsizetype end = AddressEnd(text, at);
        if (end > at + 4)
            found << text.sliced(at, end - at).toString();
    }
    for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', at + 1)) {
        if (at < covered)
            continue;
        qsizetype start = at;
        while (start > 0 && IsMailLocalChar(text[start - 1]))
            --start;
        qsizetype end = at + 1;
        while (end < text.size() && IsMailDomainChar(text[end]))
            ++end;
        while (end > at + 1 && (text[end - 1] == u'.' || text[end - 1] == u'-'))
            --end;
        const QStringView domain = text.sliced(at + 1, end - at - 1);
        // Inside a URL ("https://user@host") the URL holds it already.
        if (start > 0 && text[start - 1] == u'/')
            continue;
        if (start < at && domain.contains(u'.') && !domain.startsWith(u'.')) {
            found << text.sliced(start, end - start).toString();
            covered = end;
        }
    }
    return found;
}

// ---- Repeated word

// The first word that follows itself, separated only by white space, or empty.
QString RepeatedWord(QStringView text)
{
    QStringView previous;
    qsizetype previousEnd = -1;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        if (!IsWordChar(CodePointAt(text, i, &units))) {
            i += units;
            continue;
        }
        const qsizetype start = i;
        bool allDigits = true;
        while (i < text.size()) {
            const char32_t c = CodePointAt(text, i, &units);
            if (!IsWordChar(c))
                break;
            allDigits = allDigits && QChar::isDigit(c);
            i += units;
        }
        const QStringView word = text.sliced(start, i - start);
        bool spaced = previousEnd >= 0 && start > previousEnd;
        for (qsizetype between = previousEnd; spaced && between < start; ++between)
            spaced = text[between].isSpace();
        if (spaced && !allDigits && word.compare(previous, Qt::CaseInsensitive) == 0)
            return text.sliced(previousEnd - previous.size(), i - (previousEnd - previous.size())).toString();
        previous = allDigits ? QStringView() : word;
        previousEnd = allDigits ? -1 : i;
    }
    return QString();
}

// ---- Invisible character

bool IsInvisible(char32_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F) || c == 0x200B || c == 0x2060 || c == 0xFEFF
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString CodePointName(char32_t c) { return QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper(); }

// ---- Capital letter

struct FirstLetter {
    char32_t letter = 0;  // 0 for none
    // Whether a placeholder or a number comes before it: the text does not
    // begin with its word.
    bool behindToken = false;
};

FirstLetter FirstLetterOf(QStringView text)
{
    FirstLetter first;
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        const char32_t c = CodePointAt(text, i, &units);
        if (QChar::isLetter(c)) {
            first.letter = c;
            return first;
        }
        first.behindToken = first.behindToken || c == Masked.unicode() || IsDecimalDigit(c);
        i += units;
    }
    return first;
}

QString AcceleratorOf(const Prepared &p)
{
    if (!p.source.contains(u'&') && !p.translation.contains(u'&'))
        return QString();
    const QStringList inSource = Accelerators(p.source);
    const QStringList inTranslation = Accelerators(p.translation);
    if (inTranslation.size() > 1)
        return QStringLiteral("the translation has %1, more than one").arg(QuotedList(inTranslation));
    if (inSource.isEmpty() == inTranslation.isEmpty())
        return QString();
    return HasAndLacks(inSource, inTranslation);
}

QString EndPunctuationOf(const Prepared &p)
{
    const Ending own = EndingOf(p.translation, [&p] { return IsGreek(p.translation); });
    const Ending theirs = EndingOf(p.source, [] { return false; });
    if (own == theirs)
        return QString();
    return QStringLiteral("the Source ends with %1, the translation with %2")
        .arg(EndingWords(theirs), EndingWords(own));
}

QString NumbersOf(const Prepared &p)
{
    if ((!HoldsDigit(p.bareSource) && !HoldsDigit(p.bareTranslation))
        || ValuesOf(p.bareSource) == ValuesOf(p.bareTranslation))
        return QString();
    const QStringList inSource = Numbers(p.bareSource);
    const QStringList inTranslation = Numbers(p.bareTranslation);
    if (inSource == inTranslation)
        return QString();
    return HasAndLacks(Beyond(inSource, inTranslation), Beyond(inTranslation, inSource));
}

QString SpacesOf(const Prepared &p)
{
    if (!HasDoubleSpace(p.translation) || HasDoubleSpace(p.source))
        return QString();
    return QStringLiteral("the translation has two spaces in a row, the Source none");
}

// How often each of ( ) [ ] { } stands in a text.
std::array<qsizetype, 6> BracketCounts(QStringView text)
{
    // The brackets' bits: "()" below 64, "[]{}" from 64 to 127.
    constexpr quint64 low = (quint64(1) << u'(') | (quint64(1) << u')');
    constexpr quint64 high = (quint64(1) << (u'[' - 64)) | (quint64(1) << (u']' - 64)) | (quint64(1) << (u'{' - 64))
                             | (quint64(1) << (u'}' - 64));
    std::array<qsizetype, 6> counts{};
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool bracket = u < 64 ? (low >> u) & 1 : u < 128 && ((high >> (u - 64)) & 1);
        if (!bracket) [[likely]]
            continue;
        switch (u) {
        case u'(': ++counts[0]; break;
        case u')': ++counts[1]; break;
        case u'[': ++counts[2]; break;
        case u']': ++counts[3]; break;
        case u'{': ++counts[4]; break;
        case u'}': ++counts[5]; break;
        default: break;
        }
    }
    return counts;
}

QString BracketsOf(const Prepared &p)
{
    static constexpr char16_t brackets[] = u"()[]{}";
    const std::array<qsizetype, 6> inSource = BracketCounts(p.bareSource);
    const std::array<qsizetype, 6> inTranslation = BracketCounts(p.bareTranslation);
    if (inSource == inTranslation)
        return QString();
    QStringList differences;
    for (size_t i = 0; i < inSource.size(); ++i) {
        if (inSource[i] != inTranslation[i])
            differences << QStringLiteral("the Source has %1 “%2”, the translation %3")
                               .arg(inSource[i])
                               .arg(QChar(brackets[i]))
                               .arg(inTranslation[i]);
    }
    return differences.join(QStringLiteral(", "));
}

// Whether a text may hold an address: an '@', a "://" or a "www.".
bool MayHoldAddress(QStringView text)
{
    // One look at each character: an address needs an '@', a "://" or a
    // "www." in any case.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'@')
            return true;
        if (c == u':' && text.sliced(i + 1).startsWith(u"//"))
            return true;
        if (c == u'.' && i >= 3 && text.sliced(i - 3, 3).compare(u"www", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString AddressesOf(const Prepared &p)
{
    if (!MayHoldAddress(p.source))
        return QString();
    QStringList lacking;
    for (const QString &address : Addresses(p.source)) {
        if (!p.translation.contains(address) && !lacking.contains(address))
            lacking << address;
    }
    if (lacking.isEmpty())
        return QString();
    return QStringLiteral("the translation lacks %1").arg(QuotedList(lacking));
}

QString RepeatedWordOf(const Prepared &p)
{
    const QString repeated = RepeatedWord(p.bareTranslation);
    if (repeated.isEmpty() || !RepeatedWord(p.bareSource).isEmpty())
        return QString();
    return QStringLiteral("the translation has %1").arg(Quoted(repeated));
}

QString InvisibleCharacterOf(const Prepared &p)
{
    QStringList names;
    const QStringView translation = p.translation;
    for (qsizetype i = 0; i < translation.size();) {
        // Printable ASCII is never invisible.
        if (translation[i].unicode() >= 0x20 && translation[i].unicode() < 0x7F) [[likely]] {
            ++i;
            continue;
        }
        int units = 1;
        const char32_t c = CodePointAt(translation, i, &units);
        i += units;
        if (!IsInvisible(c))
            continue;
        const QString name = CodePointName(c);
        if (!names.contains(name) && !p.source.contains(translation.sliced(i - units, units)))
            names << name;
    }
    if (names.isEmpty())
        return QString();
    return QStringLiteral("the translation has %1, the Source none").arg(names.join(u' '));
}

QString CapitalLetterOf(const Prepared &p)
{
    const FirstLetter theirs = FirstLetterOf(p.bareSource);
    const FirstLetter own = FirstLetterOf(p.bareTranslation);
    // A translation that puts a placeholder or a number first, where the
    // Source begins with a word, begins its sentence there.
    if (!QChar::isLower(own.letter) || !(QChar::isUpper(theirs.letter) || QChar::isTitleCase(theirs.letter))
        || (own.behindToken && !theirs.behindToken))
        return QString();
    return QStringLiteral("the Source begins with a capital letter, the translation with “%1”")
        .arg(QString::fromUcs4(&own.letter, 1));
}

using PreparedCheck = QString (*)(const Prepared &);

// The text checks in the order of QualityCheck; Inconsistent last, without one.
constexpr PreparedCheck PreparedChecks[] = {AcceleratorOf, EndPunctuationOf, NumbersOf, SpacesOf, BracketsOf,
                                            AddressesOf, RepeatedWordOf, InvisibleCharacterOf, CapitalLetterOf};
static_assert(std::size(PreparedChecks) == QualityCheckCount - 1);

template <PreparedCheck check>
QString Run(QStringView source, QStringView translation)
{
    const Prepared prepared(source, translation);
    return check(prepared);
}

// ---- The verdict without words
//
// FailsTextChecks answers as FailedChecks does, but most lines pass every
// check, and most checks look at characters that most texts lack: one walk
// over each text notes what it holds, and a check whose characters stand in
// neither text passes there. Each screen below follows from its check's
// rule as written above; a check a screen cannot decide runs as it is, on
// the texts without their placeholders, masked only then.

// What a character may take part in, one bit each.
enum Trait : quint16 {
    Ampersand = 1 << 0,        // '&': an accelerator or an entity
    Digit = 1 << 1,            // as HoldsDigit finds one: a decimal digit or a high surrogate
    PlaceholderStart = 1 << 2, // '%', '{', '\\': every placeholder starts with one
    Bracket = 1 << 3,          // ( ) [ ] { }
    AddressMark = 1 << 4,      // '@', ':', '.': MayHoldAddress needs one
    Invisible = 1 << 5,        // as IsInvisible finds it
    SpaceSeparator = 1 << 6,   // as IsSpaceSeparator finds it
    WordChar = 1 << 7,         // as IsWordChar finds it
    WhiteSpace = 1 << 8,       // QChar::isSpace: what may stand between a repeated word
    NonAscii = 1 << 9,         // U+0080 and beyond
};

quint16 TraitsOfUnit(char16_t u)
{
    const QChar c(u);
    quint16 traits = 0;
    if (u == u'&')
        traits |= Ampersand;
    if (c.isDigit() || c.isHighSurrogate())
        traits |= Digit;
    if (MayStartPlaceholder(c))
        traits |= PlaceholderStart;
    if (u == u'(' || u == u')' || u == u'[' || u == u']' || u == u'{' || u == u'}')
        traits |= Bracket;
    if (u == u'@' || u == u':' || u == u'.')
        traits |= AddressMark;
    if (IsInvisible(u))
        traits |= Invisible;
    if (IsSpaceSeparator(c))
        traits |= SpaceSeparator;
    // A surrogate is part of a code point beyond the BMP: asked of the code point.
    if (!c.isSurrogate() && IsWordChar(u))
        traits |= WordChar;
    if (c.isSpace())
        traits |= WhiteSpace;
    if (u >= 0x80)
        traits |= NonAscii;
    return traits;
}

// The traits of the characters up to U+00FF, where most texts stay.
const std::array<quint16, 256> NarrowTraits = [] {
    std::array<quint16, 256> traits{};
    for (char16_t u = 0; u < 256; ++u)
        traits[u] = TraitsOfUnit(u);
    return traits;
}();

quint16 TraitsAt(char16_t u) { return u < 256 ? NarrowTraits[u] : TraitsOfUnit(u); }

// One more unit, at `at`; `previous` holds the traits of the one before.
inline void AddUnit(TextTraits &traits, quint16 &previous, qsizetype at, char16_t u)
{
    const quint16 each = TraitsAt(u);
    traits.doubleSpace = traits.doubleSpace || (each & previous & SpaceSeparator) != 0;
    traits.held |= each;
    if (at < 64) {
        traits.white |= quint64((each & WhiteSpace) != 0) << at;
        traits.starts |= quint64((each & PlaceholderStart) != 0) << at;
        traits.words |= quint64((each & WordChar) != 0) << at;
    }
    previous = each;
}

// The traits of `text` one unit at a time: what TraitsOf finds.
TextTraits TraitsOfEachUnit(QStringView text)
{
    TextTraits traits;
    quint16 previous = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        AddUnit(traits, previous, i, text[i].unicode());
    return traits;
}

#ifdef __SSE2__
// Which of the sixteen units at `units` are ASCII letters, and which spaces.
inline std::pair<unsigned, unsigned> LettersAndSpaces(const char16_t *units)
{
    const auto letterAt = [](__m128i eight) {
        // (u | 0x20) - 'a' in [0, 26) exactly for A-Z and a-z.
        const __m128i offset = _mm_sub_epi16(_mm_or_si128(eight, _mm_set1_epi16(0x20)), _mm_set1_epi16(u'a'));
        return _mm_and_si128(_mm_cmpgt_epi16(offset, _mm_set1_epi16(-1)), _mm_cmplt_epi16(offset, _mm_set1_epi16(26)));
    };
    const __m128i space = _mm_set1_epi16(u' ');
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + 8));
    return {unsigned(_mm_movemask_epi8(_mm_packs_epi16(letterAt(low), letterAt(high)))),
            unsigned(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(low, space), _mm_cmpeq_epi16(high, space))))};
}

// TraitsOf a text of 16 to 64 units, in one window of sixteen units a step,
// the last step ending the text. `wordsToo`: whether the text's white space
// and word characters are marked; a Source text's are never asked.
template <bool wordsToo>
TextTraits TraitsOfOneWindow(const char16_t *units, qsizetype size)
{
    constexpr qsizetype Lanes = 16;
    quint64 letters = 0;
    quint64 spaces = 0;
    // A unit seen twice sets the same bit twice.
    for (qsizetype from = 0;; from += Lanes) {
        const qsizetype at = std::min(from, size - Lanes);
        const auto [letterBits, spaceBits] = LettersAndSpaces(units + at);
        letters |= quint64(letterBits) << at;
        spaces |= quint64(spaceBits) << at;
        if (at + Lanes == size)
            break;
    }
    TextTraits traits;
    quint64 separators = spaces;
    quint64 white = spaces;
    quint64 starts = 0;
    quint64 words = letters;
    const quint64 window = size == 64 ? ~quint64(0) : (quint64(1) << size) - 1;
    for (quint64 others = ~(letters | spaces) & window; others; others &= others - 1) {
        const int k = std::countr_zero(others);
        const quint16 each = TraitsAt(units[k]);
        traits.held |= each;
        separators |= quint64((each & SpaceSeparator) != 0) << k;
        starts |= quint64((each & PlaceholderStart) != 0) << k;
        if constexpr (wordsToo) {
            white |= quint64((each & WhiteSpace) != 0) << k;
            words |= quint64((each & WordChar) != 0) << k;
        }
    }
    if (letters)
        traits.held |= WordChar;
    if (spaces)
        traits.held |= SpaceSeparator | WhiteSpace;
    traits.doubleSpace = (separators & (separators >> 1)) != 0;
    traits.starts = starts;
    if constexpr (wordsToo) {
        traits.white = white;
        traits.words = words;
    }
    return traits;
}
#endif

template <bool wordsToo = true>
TextTraits TraitsOf(QStringView text)
{
    const char16_t *const units = text.utf16();
    const qsizetype size = text.size();
#ifdef __SSE2__
    constexpr qsizetype Lanes = 16;
    if (size < Lanes)
        return TraitsOfEachUnit(text);
    if (size <= 64)
        return TraitsOfOneWindow<wordsToo>(units, size);
    // Sixty-four units at a time, sixteen a step: ASCII letters and spaces,
    // which most of a text is made of, take part in nothing but words and
    // double spaces; only the other units are looked up one by one. The
    // last sixteen units end the text, those of them seen already left out.
    TextTraits traits;
    quint64 carry = 0;  // 1: the unit before the window was a space separator
    for (qsizetype from = 0; from < size; from += 64) {
        const qsizetype end = std::min(from + 64, size);
        quint64 letters = 0;
        quint64 spaces = 0;
        for (qsizetype i = from; i < end; i += Lanes) {
            const qsizetype at = std::min(i, size - Lanes);
            const auto [letterBits, spaceBits] = LettersAndSpaces(units + at);
            letters |= quint64(letterBits >> (i - at)) << (i - from);
            spaces |= quint64(spaceBits >> (i - at)) << (i - from);
        }
        const quint64 window = end - from == 64 ? ~quint64(0) : (quint64(1) << (end - from)) - 1;
        quint64 separators = spaces;
        quint64 white = spaces;
        quint64 starts = 0;
        quint64 words = letters;
        for (quint64 others = ~(letters | spaces) & window; others; others &= others - 1) {
            const int k = std::countr_zero(others);
            const quint16 each = TraitsAt(units[from + k]);
            traits.held |= each;
            separators |= quint64((each & SpaceSeparator) != 0) << k;
            white |= quint64((each & WhiteSpace) != 0) << k;
            starts |= quint64((each & PlaceholderStart) != 0) << k;
            words |= quint64((each & WordChar) != 0) << k;
        }
        if (letters)
            traits.held |= WordChar;
        if (spaces)
            traits.held |= SpaceSeparator | WhiteSpace;
        traits.doubleSpace = traits.doubleSpace || (separators & ((separators >> 1) | carry)) != 0;
        carry = separators >> 63;
        if (from == 0) {
            traits.white = white;
            traits.starts = starts;
            traits.words = words;
        }
    }
    return traits;
#else
    return TraitsOfEachUnit(text);
#endif
}

// Whether some end of `before` equals, ignoring case, as long a start of
// `after`: what a word that follows itself becomes once placeholders at
// either side have been masked.
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool EndMeetsStart(QStringView before, QStringView after)
{
    // Two ASCII characters equal ignoring case only as lower-case letters.
    const auto apart = [](char16_t a, char16_t b) { return a < 0x80 && b < 0x80 && AsciiLower(a) != AsciiLower(b); };
    const qsizetype longest = std::min(before.size(), after.size());
    for (qsizetype length = 1; length <= longest; ++length) {
        if (apart(before[before.size() - length].unicode(), after[0].unicode())
            || apart(before.back().unicode(), after[length - 1].unicode()))
            continue;
        if (before.last(length).compare(after.first(length), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Whether RepeatedWord may find a word in `text` without its placeholders,
// asked of the text as it is. Masking only turns characters into Masked,
// neither a word's nor white space: a word that follows itself there ends a
// word of the text as it is, the white space between stands there as well,
// and the other begins the next word. False: RepeatedWord finds none.
bool MayRepeatAnyWord(QStringView text)
{
    const std::array<quint16, 256> &narrow = NarrowTraits;
    const auto isWord = [&](qsizetype i, int *units) {
        const char16_t u = text[i].unicode();
        if (u < 256) {
            *units = 1;
            return (narrow[u] & WordChar) != 0;
        }
        return IsWordChar(CodePointAt(text, i, units));
    };
    qsizetype previousStart = -1;
    qsizetype previousEnd = -1;
    bool spaced = false;  // only white space since the previous word
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        if (!isWord(i, &units)) {
            const char16_t u = text[i].unicode();
            spaced = spaced && (u < 256 ? (narrow[u] & WhiteSpace) != 0 : text[i].isSpace());
            i += units;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && isWord(i, &units))
            i += units;
        if (spaced && previousEnd >= 0 && start > previousEnd
            && EndMeetsStart(text.sliced(previousStart, previousEnd - previousStart), text.sliced(start, i - start)))
            return true;
        previousStart = start;
        previousEnd = i;
        spaced = true;
    }
    return false;
}

// MayRepeatWord of an ASCII text of at most 64 units, whose white space
// `white` and word characters `words` mark: only around each run of white
// space between two words.
bool MayRepeatAsciiWord(QStringView text, quint64 white, quint64 words)
{
    const char16_t *const units = text.utf16();
    // Only the units of words are compared: ASCII letters and digits, whose
    // AsciiLower is the unit with 0x20 set (a digit has it already).
    const auto lower = [](char16_t u) { return char16_t(u | 0x20); };
    // The runs of white space that follow a word.
    for (quint64 gaps = white & ~(white << 1) & (words << 1); gaps; gaps &= gaps - 1) {
        const int gap = std::countr_zero(gaps);
        const int after = gap + std::countr_one(white >> gap);
        if (after >= 64 || !((words >> after) & 1))
            continue;
        // The words' ends and starts of each length, as long as both words last.
        const int longest = std::min(std::countl_one(words << (64 - gap)), std::countr_one(words >> after));
        const char16_t start = lower(units[after]);
        const char16_t end = lower(units[gap - 1]);
        for (int length = 1; length <= longest; ++length) {
            if (lower(units[gap - length]) != start || lower(units[after + length - 1]) != end)
                continue;
            bool same = true;
            for (int k = 1; same && k + 1 < length; ++k)
                same = lower(units[gap - length + k]) == lower(units[after + k]);
            if (same)
                return true;
        }
    }
    return false;
}

bool MayRepeatWord(QStringView text, const TextTraits &traits)
{
    if (!(traits.held & NonAscii) && text.size() <= 64)
        return MayRepeatAsciiWord(text, traits.white, traits.words);
    return MayRepeatAnyWord(text);
}

// FirstLetterOf the text without its placeholders, when it stands before
// the first character that may start a placeholder; none when a
// placeholder may come first.
std::optional<FirstLetter> FirstLetterBeforePlaceholders(QStringView text, const TextTraits &traits)
{
    // Most texts begin with their first letter.
    if (const char16_t u = text.isEmpty() ? 0 : text.front().unicode(); (u | 0x20) >= u'a' && (u | 0x20) <= u'z')
        return FirstLetter{u, false};
    if (!(traits.held & PlaceholderStart))
        return FirstLetterOf(text);
    // The walk found the starts among the first 64 units; a longer text's rest is searched.
    const qsizetype first64 = std::min<qsizetype>(text.size(), 64);
    const qsizetype firstStart = traits.starts ? std::countr_zero(traits.starts)
                                               : first64 + FirstPlaceholderStart(text.sliced(first64));
    const FirstLetter first = FirstLetterOf(text.first(firstStart));
    if (first.letter == 0)
        return std::nullopt;
    return first;
}

enum class Screen { Passes, Fails, Undecided };

Screen Decided(bool fails) { return fails ? Screen::Fails : Screen::Passes; }

Screen ScreenCheck(QualityCheck check, QStringView source, QStringView translation, const TextTraits &inSource,
                   const TextTraits &inTranslation)
{
    const quint16 either = inSource.held | inTranslation.held;
    const bool placeholders = (either & PlaceholderStart) != 0;
    switch (check) {
    case QualityCheck::Accelerator:
        // Accelerators start at an '&'.
        return either & Ampersand ? Screen::Undecided : Screen::Passes;
    case QualityCheck::EndPunctuation:
        return Decided(EndingAtEnd(translation, [translation] { return IsGreek(translation); })
                       != EndingAtEnd(source, [] { return false; }));
    case QualityCheck::Numbers:
        // Masking adds no digit; without placeholders the texts are compared as they are.
        if (!(either & Digit))
            return Screen::Passes;
        if (!placeholders && ValuesOf(source) == ValuesOf(translation))
            return Screen::Passes;
        return Screen::Undecided;
    case QualityCheck::Spaces:
        return Decided(inTranslation.doubleSpace && !inSource.doubleSpace);
    case QualityCheck::Brackets:
        // Masking only takes brackets away.
        if (!(either & Bracket))
            return Screen::Passes;
        if (!placeholders)
            return Decided(BracketCounts(source) != BracketCounts(translation));
        return Screen::Undecided;
    case QualityCheck::Addresses:
        return (inSource.held & AddressMark) && MayHoldAddress(source) ? Screen::Undecided : Screen::Passes;
    case QualityCheck::RepeatedWord:
        return MayRepeatWord(translation, inTranslation) ? Screen::Undecided : Screen::Passes;
    case QualityCheck::InvisibleCharacter:
        // An invisible character is one UTF-16 unit.
        return inTranslation.held & Invisible ? Screen::Undecided : Screen::Passes;
    case QualityCheck::CapitalLetter: {
        const std::optional<FirstLetter> own =
            FirstLetterBeforePlaceholders(translation, inTranslation);
        if (!own)
            return Screen::Undecided;
        if (!QChar::isLower(own->letter))
            return Screen::Passes;
        const std::optional<FirstLetter> theirs =
            FirstLetterBeforePlaceholders(source, inSource);
        if (!theirs)
            return Screen::Undecided;
        return Decided((QChar::isUpper(theirs->letter) || QChar::isTitleCase(theirs->letter))
                       && !(own->behindToken && !theirs->behindToken));
    }
    case QualityCheck::Inconsistent:
        break;
    }
    return Screen::Passes;
}

} // namespace

QString CheckAccelerator(QStringView source, QStringView translation) { return Run<AcceleratorOf>(source, translation); }
QString CheckEndPunctuation(QStringView source, QStringView translation)
{
    return Run<EndPunctuationOf>(source, translation);
}
QString CheckNumbers(QStringView source, QStringView translation) { return Run<NumbersOf>(source, translation); }
QString CheckSpaces(QStringView source, QStringView translation) { return Run<SpacesOf>(source, translation); }
QString CheckBrackets(QStringView source, QStringView translation) { return Run<BracketsOf>(source, translation); }
QString CheckAddresses(QStringView source, QStringView translation) { return Run<AddressesOf>(source, translation); }
QString CheckRepeatedWord(QStringView source, QStringView translation)
{
    return Run<RepeatedWordOf>(source, translation);
}
QString CheckInvisibleCharacter(QStringView source, QStringView translation)
{
    return Run<InvisibleCharacterOf>(source, translation);
}
QString CheckCapitalLetter(QStringView source, QStringView translation)
{
    return Run<CapitalLetterOf>(source, translation);
}

QString CheckInconsistent(const std::vector<qsizetype> &others, qsizetype count)
{
    if (others.empty())
        return QString();
    if (count < qsizetype(others.size()))
        count = qsizetype(others.size());
    // A long list helps no one: the first few lines, and how many more.
    const qsizetype named = std::min(InconsistentLinesNamed, qsizetype(others.size()));
    QStringList lines;
    for (qsizetype i = 0; i < named; ++i)
        lines << QString::number(others[size_t(i)]);
    QString list = lines.join(QStringLiteral(", "));
    if (count > named)
        list += QStringLiteral(" and %1 more").arg(count - named);
    return count == 1
        ? QStringLiteral("line %1 translates the same Source text otherwise").arg(list)
        : QStringLiteral("lines %1 translate the same Source text otherwise").arg(list);
}

const std::array<QualityCheckEntry, QualityCheckCount> &QualityChecks()
{
    static const std::array<QualityCheckEntry, QualityCheckCount> checks = {{
        {QualityCheck::Accelerator, u"Accelerator", CheckAccelerator},
        {QualityCheck::EndPunctuation, u"End punctuation", CheckEndPunctuation},
        {QualityCheck::Numbers, u"Numbers", CheckNumbers},
        {QualityCheck::Spaces, u"Spaces", CheckSpaces},
        {QualityCheck::Brackets, u"Brackets", CheckBrackets},
        {QualityCheck::Addresses, u"Addresses", CheckAddresses},
        {QualityCheck::RepeatedWord, u"Repeated word", CheckRepeatedWord},
        {QualityCheck::InvisibleCharacter, u"Invisible character", CheckInvisibleCharacter},
        {QualityCheck::CapitalLetter, u"Capital letter", CheckCapitalLetter},
        {QualityCheck::Inconsistent, u"Inconsistent", nullptr},
    }};
    return checks;
}

QStringView CheckName(QualityCheck check)
{
    return QualityChecks()[size_t(check)].name;
}

QList<CheckFinding> FailedChecks(QStringView source, QStringView translation, CheckSet on,
                                 const std::vector<qsizetype> &inconsistentWith, qsizetype inconsistentCount)
{
    QList<CheckFinding> findings;
    if (source.isEmpty() || translation.isEmpty())
        return findings;
    const Prepared prepared(source, translation);
    for (const QualityCheckEntry &entry : QualityChecks()) {
        if (!(on & CheckBit(entry.check)))
            continue;
        const size_t at = size_t(entry.check);
        QString difference = at < std::size(PreparedChecks) ? PreparedChecks[at](prepared)
                                                            : CheckInconsistent(inconsistentWith, inconsistentCount);
        if (!difference.isEmpty())
            findings.append({entry.check, std::move(difference)});
    }
    return findings;
}

namespace {

bool NoTextCheck(QStringView source, QStringView translation, CheckSet on)
{
    return source.isEmpty() || translation.isEmpty() || (on & ~CheckBit(QualityCheck::Inconsistent)) == 0;
}

// FailsTextChecks of two texts that hold something, given their traits.
bool FailsWithTraits(QStringView source, QStringView translation, CheckSet on, const TextTraits &inSource,
                     const TextTraits &inTranslation)
{
    CheckSet undecided = 0;
    // Unrolled, each check's screen is code of its own: no choice made per check.
#pragma GCC unroll 9
    for (size_t at = 0; at < std::size(PreparedChecks); ++at) {
        const QualityCheck check = QualityCheck(at);
        if (!(on & CheckBit(check)))
            continue;
        switch (ScreenCheck(check, source, translation, inSource, inTranslation)) {
        case Screen::Fails:
            return true;
        case Screen::Undecided:
            undecided |= CheckBit(check);
            break;
        case Screen::Passes:
            break;
        }
    }
    if (undecided == 0)
        return false;
    const Prepared prepared(source, translation);
    for (size_t at = 0; at < std::size(PreparedChecks); ++at) {
        if ((undecided & CheckBit(QualityCheck(at))) && !PreparedChecks[at](prepared).isEmpty())
            return true;
    }
    return false;
}

} // namespace

bool FailsTextChecks(QStringView source, QStringView translation, CheckSet on)
{
    if (NoTextCheck(source, translation, on))
        return false;
    return FailsWithTraits(source, translation, on, TraitsOf<false>(source), TraitsOf(translation));
}

// The checks ask only a translation where its white space and words stand.
TranslatedPair::TranslatedPair(QStringView source, QStringView translation)
    : m_source(source), m_translation(translation), m_inSource(TraitsOf<false>(source)),
      m_inTranslation(TraitsOf(translation))
{
}

bool TranslatedPair::SamePlaceholders() const
{
    // Every placeholder starts with a character of PlaceholderStart.
    if (!((m_inSource.held | m_inTranslation.held) & PlaceholderStart))
        return true;
    return ::SamePlaceholders(m_source, m_inSource.starts, m_translation, m_inTranslation.starts);
}

bool TranslatedPair::FailsTextChecks(CheckSet on) const
{
    if (NoTextCheck(m_source, m_translation, on))
        return false;
    return FailsWithTraits(m_source, m_translation, on, m_inSource, m_inTranslation);
}

QString FindingsText(const QList<CheckFinding> &findings)
{
    QStringList parts;
    for (const CheckFinding &finding : findings)
        parts << CheckName(finding.check).toString() + QStringLiteral(": ") + finding.difference;
    return parts.join(QStringLiteral("; "));
}

namespace {

// Whether one of the words of `words` has two or more lower-case letters.
bool HoldsTwoSmallLetters(QStringView words)
{
    int lower = 0;
    for (qsizetype i = 0; i < words.size();) {
        int units = 1;
        const char32_t c = CodePointAt(words, i, &units);
        i += units;
        if (!IsWordChar(c))
            lower = 0;
        else if (QChar::isLower(c) && ++lower >= 2)
            return true;
    }
    return false;
}

} // namespace

bool SameTextNeedsTranslation(QStringView text)
{
    // Up to the first character that may start a placeholder, the text is
    // as it is without its placeholders: a word found there needs no mask.
    const QStringView before = BeforePlaceholders(text);
    if (HoldsTwoSmallLetters(before))
        return true;
    if (before.size() == text.size())
        return false;
    QString holder;
    return HoldsTwoSmallLetters(WithoutPlaceholders(text, holder));
}
