// The scans of lines, fields and placeholders look at several characters at
// once. These tests hold the plain scans, one character at a time, as the
// reference, and compare both on tables of the hard cases and on many texts
// made of the characters that matter.

#include "analysis/entry.h"
#include "analysis/placeholders.h"
#include "analysis/statuses.h"
#include "analysis/textscan.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <vector>

namespace Plain {

// The line's fields, one character at a time.
EntryFields SplitEntry(QStringView line)
{
    // Three places are enough for the views, while `found` goes on counting past them, so the
    // field count covers the fields after the third separator too.
    qsizetype separators[3];
    qsizetype found = 0;
    qsizetype end = 0;
    for (; end < line.size(); ++end) {
        const QChar c = line[end];
        if (c == FieldSeparator) {
            if (found < 3)
                separators[found] = end;
            ++found;
        } else if (EndsLine(c)) {
            // `end` stays on the line end, so that character belongs to no field, and separators
            // behind it are not counted: ";K;T\n;X" has three fields.
            break;
        }
    }
    // Without a separator there is neither keyword nor text. Both views are null, not just empty,
    // and the text start is the end of the line: "plain words here" gives 16 and one field.
    if (found == 0)
        return {QStringView(), QStringView(), end, 1};
    // The keyword runs to the end of the line and the text is null, starting where the line ends.
    // ";K" gives "K", 2 and two fields.
    if (found == 1)
        return {line.sliced(separators[0] + 1, end - separators[0] - 1), QStringView(), end, 2};
    // A third separator closes the text, otherwise the end of the line does. In ";K;T;I" the
    // separators stand at 0, 2 and 4, so the text is one character long, starts at 3, and there
    // are four fields.
    const qsizetype textEnd = found >= 3 ? separators[2] : end;
    // Fields between neighbouring separators come out empty but not null, as they still point into
    // the line. SameView tells the two apart.
    return {line.sliced(separators[0] + 1, separators[1] - separators[0] - 1),
            line.sliced(separators[1] + 1, textEnd - separators[1] - 1), separators[1] + 1, found + 1};
}

// A line as EachLine hands it over.
struct Visited {
    qsizetype number;
    qsizetype start;
    // Compared as an address, so two visits are equal when they saw the same place in the same
    // text, not merely equal characters. The text must outlive the record.
    const QChar *data;
    qsizetype size;
    friend bool operator==(const Visited &, const Visited &) = default;
};

// The lines up to `stopAt` (-1: all), found by Qt's own search, and the
// number of the line where the visit stopped.
std::pair<std::vector<Visited>, qsizetype> Lines(QStringView text, QChar separator, qsizetype stopAt)
{
    std::vector<Visited> lines;
    qsizetype start = 0;
    // The loop has no condition of its own. It ends at `stopAt` or after the last line, so even an
    // empty text yields one line.
    for (qsizetype number = 0;; ++number) {
        // After a separator at the very end, `start` equals the size of the text. The search then
        // finds nothing and an empty last line is added: "a\r" gives a line at 0 and an empty one
        // at 2.
        const qsizetype found = text.indexOf(separator, start);
        const qsizetype end = found < 0 ? text.size() : found;
        const QStringView line = text.sliced(start, end - start);
        lines.push_back({number, start, line.data(), line.size()});
        // Tested before the end of the text, so that stopping at the last line returns its number
        // and not -1, which stands for a visit that ran through.
        if (number == stopAt)
            return {lines, number};
        if (found < 0)
            return {lines, -1};
        start = end + 1;
    }
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The characters allowed as the name or number in braces. Letters beyond ASCII are not among them,
// so a brace followed by one opens no placeholder.
bool IsIdentifier(QChar c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsOneOf(QChar c, QStringView set) { return set.contains(c); }

// Returns `i` unchanged when no digit stands there, which is how PrintfLength sees that a position
// or a width was left out.
qsizetype SkipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// The length of a printf conversion that starts with the percent sign at `at`, or 0 when there is
// none. Position, flags, width, precision and length modifiers may all be absent; the conversion
// letter may not. "%-5.2lf" is read as flag, width, precision, modifier and letter, 7 in all.
qsizetype PrintfLength(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    const qsizetype digitsEnd = SkipDigits(text, i);
    // Digits are a position only with a '$' behind them. "%1$s" moves on past the '$' and has
    // length 4. In "%05d" `i` stays before the digits, which are then read as the flag 0 and the
    // width 5.
    if (digitsEnd > i && digitsEnd < text.size() && text[digitsEnd] == u'$')
        i = digitsEnd + 1;
    // The space is not taken as a flag here, so a percent sign followed by a blank and a word in
    // prose, as in "a % down", is no conversion.
    while (i < text.size() && IsOneOf(text[i], u"-+#0"))
        ++i;
    i = (i < text.size() && text[i] == u'*') ? i + 1 : SkipDigits(text, i);
    // The digits after the point may be absent, so "%.f" is a conversion of length 3.
    if (i < text.size() && text[i] == u'.') {
        ++i;
        i = (i < text.size() && text[i] == u'*') ? i + 1 : SkipDigits(text, i);
    }
    // Takes a run of modifiers in whatever order and number, which covers the doubled "hh" and
    // "ll" without a case of their own.
    while (i < text.size() && IsOneOf(text[i], u"hlLqjzt"))
        ++i;
    // `i` stands on the conversion letter, so one more counts it in, and the percent sign is
    // counted because the length starts at `at`. A text that ends before the letter gives 0.
    if (i < text.size() && IsOneOf(text[i], u"diouxXeEfFgGaAcspn"))
        return i + 1 - at;
    return 0;
}

// The length of a numbered place marker as QString::arg() uses them, or 0. The first digit is 1 to
// 9 and at most two digits are taken: "%12" gives 3, "%123" also gives 3 and leaves the last digit
// as text, and "%0" gives 0.
qsizetype NumberedLength(QStringView text, qsizetype at)
{
    const qsizetype i = at + 1;
    if (i >= text.size() || !IsDigit(text[i]) || text[i] == u'0')
        return 0;
    return (i + 1 < text.size() && IsDigit(text[i + 1])) ? 3 : 2;
}

// The length of a placeholder in braces, or 0. A name or number must follow the opening brace
// directly, and a format may follow it after a colon. "{0:N2}" gives 6, while "{0,5}" gives 0,
// since the comma is neither.
qsizetype BraceLength(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    while (i < text.size() && IsIdentifier(text[i]))
        ++i;
    // Empty braces, or braces that start with a blank, are plain text.
    if (i == at + 1)
        return 0;
    // The format may hold anything but braces. Another opening brace stops the loop and gives 0,
    // so in "{a:{b}" the outer brace is passed over and the search can still find "{b}" inside.
    if (i < text.size() && text[i] == u':') {
        while (i < text.size() && text[i] != u'}' && text[i] != u'{')
            ++i;
    }
    return (i < text.size() && text[i] == u'}') ? i + 1 - at : 0;
}

// The next placeholder, testing every character.
Placeholder NextPlaceholder(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size()) {
        const QChar c = text[i];
        qsizetype length = 0;
        if (c == u'%') {
            // The doubled sign is tested before the digit rule and before any conversion, and both
            // characters are skipped. In "%%s" nothing is found, while in "%%%x" the third sign is
            // free to start "%x".
            if (i + 1 < text.size() && text[i + 1] == u'%') {
                i += 2;
                continue;
            }
            // A percent sign after a digit is taken as prose, as in "5%d". The digit counts only
            // when it lies at or after `from`: in "%1%2" the second search starts right behind
            // "%1", so the 1 in front of "%2" does not hide it.
            if (i > from && IsDigit(text[i - 1])) {
                ++i;
                continue;
            }
            length = PrintfLength(text, i);
            // The printf form has the first say, so "%1d" is a conversion of width 1 with length
            // 3. The numbered form is tried when no conversion letter follows, as in "%1" before a
            // blank.
            if (length == 0)
                length = NumberedLength(text, i);
        } else if ((c == u'{' || c == u'}') && i + 1 < text.size() && text[i + 1] == c) {
            // Doubled braces are literal and skipped as a pair, so "{{0}}" holds no placeholder.
            // In "}}}{n}" the pair goes first, the third brace is passed over alone, and "{n}" is
            // found.
            i += 2;
            continue;
        } else if (c == u'{') {
            length = BraceLength(text, i);
        } else if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            // A pair of backslashes is skipped whole, so that its second half cannot join the next
            // letter. Two backslashes and an "n" hold no escape; three backslashes and a "t" hold
            // one, starting at the third.
            if (next == u'\\') {
                i += 2;
                continue;
            }
            // The text holds a backslash and a letter here, two characters. A real line feed or
            // tab is no placeholder.
            if (next == u'n' || next == u't' || next == u'r')
                length = 2;
        }
        if (length > 0)
            return {i, length};
        ++i;
    }
    // Length 0 tells the caller that none is left; a placeholder that was found is at least two
    // characters long.
    return {text.size(), 0};
}

// Placeholders in rising order and without overlap. Each search starts where the last one ended,
// and that start is also what lets NextPlaceholder accept a percent sign directly behind a
// placeholder that ends in a digit.
QList<Placeholder> FindPlaceholders(QStringView text)
{
    QList<Placeholder> found;
    for (Placeholder p = NextPlaceholder(text, 0); p.length > 0; p = NextPlaceholder(text, p.start + p.length))
        found.append(p);
    return found;
}

// The placeholders as sorted text, so that their order in `text` no longer matters but their
// number does. "%s %d %s" and "%s %s %d" both give "%d", "%s", "%s", while "%s %d %d" gives
// another list.
QStringList Multiset(QStringView text)
{
    QStringList tokens;
    // Qualified so that the plain scan is certainly meant: lookup through the QStringView argument
    // can also see a global function of the same name.
    for (const Placeholder &p : Plain::FindPlaceholders(text))
        tokens.append(text.sliced(p.start, p.length).toString());
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}

// `text` masked, or a null string when it holds no placeholder.
QString Masked(QStringView text, QChar mask)
{
    const QList<Placeholder> found = Plain::FindPlaceholders(text);
    if (found.isEmpty())
        return QString();
    QString masked = text.toString();
    // Each placeholder is replaced by as many mask characters as it had, so the offsets of those
    // after it stay right. With '#' as the mask, "%1 of %12" becomes "## of ###".
    for (const Placeholder &p : found)
        masked.replace(p.start, p.length, QString(p.length, mask));
    return masked;
}

// True when both texts hold the same placeholders equally often, in whatever order. Two texts
// without placeholders agree as well.
bool SamePlaceholders(QStringView a, QStringView b) { return Multiset(a) == Multiset(b); }

// The lines of a text as Qt's search finds them, and whether a line end
// other than the separator stands in it, one character at a time.
TextLines CountLines(QStringView text, QChar separator)
{
    // The separator is left out even when it is a line end itself. With LF as the separator a CR
    // sets the flag and an LF does not.
    bool otherEnds = false;
    for (QChar c : text)
        otherEnds = otherEnds || (c != separator && EndsLine(c));
    // One line more than separators, as in Lines: an empty text has one line, and a separator at
    // the end opens an empty last one.
    return {text.count(separator) + 1, otherEnds};
}

// The fields of every line, each line found by Qt's search and split one
// character at a time.
std::vector<EntryFields> SplitLines(QStringView text, QChar separator)
{
    std::vector<EntryFields> fields;
    // The pair returned by Lines lives as long as the loop, because the range is bound to its
    // member. A line that holds another line end is still one line here, but its fields stop
    // there: ";K;T\nU;I" gives the text "T" and three fields.
    for (const Visited &line : Lines(text, separator, -1).first)
        fields.push_back(Plain::SplitEntry(QStringView(line.data, line.size)));
    return fields;
}

} // namespace Plain

namespace {

// The pieces the generated texts are made of: the characters the scans look
// for and their near neighbours, placeholders whole and in part, digits of
// several scripts, spaces and invisible characters, surrogates, marks,
// letters of several scripts and every line end.
const QStringList &Pieces()
{
    // Built once, at the first call. Changing the list or its order changes the texts that the
    // fixed seeds produce.
    static const QStringList pieces = [] {
        QStringList all;
        // Single UTF-16 units, so that halves of surrogate pairs can be listed too. ';' stands in
        // the list three times to be drawn more often, since lines with several fields need it.
        const char16_t units[] = {
            u'%', u'{', u'}', u'\\', u'&', u';', u';', u';', u':', u'$', u'*', u'.', u'-', u'+', u'#', u'_',
            u'0', u'1', u'2', u'9', u'\u0660', u'\u0669', u'\u0966', u'\uFF10', u'\uFF19',
            u'(', u')', u'[', u']', u'<', u'>', u'@', u'/', u'w',
            u' ', u'\t', u'\u00A0', u'\u2007', u'\u202F', u'\u3000', u'\u00AD', u'\u200B', u'\u200D', u'\u2060',
            u'\uFEFF', u'\u0301', u'\u0308',
            u'a', u'd', u'f', u'l', u'n', u'r', u's', u't', u'x', u'z', u'A', u'N', u'X', u'Z', u'\u00DF',
            u'\u0130', u'\u0131', u'\u03A3', u'\u03C3', u'\u0416', u'\u0436', u'\u4E2D', u'\uAC00',
            u'\r', u'\n', u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1',
            // Next to the line ends and the characters of placeholders.
            u'\u000B', u'\u000C', u'\u000E', u'\u0085', u'\u2027', u'\u202A', u'\uFDCF', u'\uFDD2', u'\u0125',
            u'\u017B', u'\u013B', u'\u010D', u'\u0000', u'\uFFFF', u'\u8000',
            // Halves of surrogate pairs on their own.
            char16_t(0xD83D), char16_t(0xDE00),
        };
        for (char16_t unit : units)
            all << QString(QChar(unit));
        // Whole tokens and pairs, because single units drawn at random would seldom line up to
        // form them.
        all << QString::fromUcs4(U"\U0001F600") << QString::fromUcs4(U"\U0001D7D8") << QStringLiteral("%%")
            << QStringLiteral("{{") << QStringLiteral("}}") << QStringLiteral("\\\\") << QStringLiteral("%s")
            << QStringLiteral("%d") << QStringLiteral("%1") << QStringLiteral("%12") << QStringLiteral("%1$s")
            << QStringLiteral("%-5.2lf") << QStringLiteral("%*d") << QStringLiteral("{0}") << QStringLiteral("{name}")
            << QStringLiteral("{0:N2}") << QStringLiteral("\\n") << QStringLiteral("\\t") << QStringLiteral("\\r")
            << QStringLiteral("100%") << QStringLiteral("www.") << QStringLiteral("word ");
        return all;
    }();
    return pieces;
}

// Between none and `maxPieces` pieces. bounded() leaves out its limit, hence the one added for the
// count and none for the index.
QStringList RandomPieces(QRandomGenerator &random, int maxPieces)
{
    QStringList pieces;
    const int count = random.bounded(maxPieces + 1);
    for (int i = 0; i < count; ++i)
        pieces << Pieces().at(random.bounded(int(Pieces().size())));
    return pieces;
}

// The limit counts pieces, not characters: some pieces are several units long. Joining can also
// form new tokens at the seams, such as a lone percent sign followed by "d".
QString RandomText(QRandomGenerator &random, int maxPieces) { return RandomPieces(random, maxPieces).join(QString()); }

// Two views alike: the same characters of the same text, or both null.
bool SameView(QStringView a, QStringView b)
{
    // Equal characters at another address do not pass, so a scan that returns the right words from
    // the wrong place in the line is caught. The null test separates a field that is absent from
    // one that is empty.
    return a.data() == b.data() && a.size() == b.size() && a.isNull() == b.isNull();
}

// What differs between two splits, or an empty text when nothing does.
QByteArray SplitDifference(QStringView line, const EntryFields &fast, const EntryFields &plain)
{
    if (SameView(fast.keyword, plain.keyword) && SameView(fast.text, plain.text) && fast.textStart == plain.textStart
        && fast.fieldCount == plain.fieldCount)
        return QByteArray();
    // The units in hexadecimal, since the texts hold invisible characters and lone surrogates that
    // would not show in a message. `line` serves the message alone; callers with long texts pass
    // an empty view.
    QByteArray units;
    for (QChar c : line)
        units += QByteArray::number(c.unicode(), 16) + ' ';
    return "line [" + units + "]: keyword " + fast.keyword.toUtf8() + " / " + plain.keyword.toUtf8() + ", text "
           + fast.text.toUtf8() + " / " + plain.text.toUtf8() + ", text start "
           + QByteArray::number(fast.textStart) + " / " + QByteArray::number(plain.textStart) + ", fields "
           + QByteArray::number(fast.fieldCount) + " / " + QByteArray::number(plain.fieldCount);
}

// Runs EachLine and records what it hands over in the shape that Plain::Lines returns, so that the
// two can be compared directly. The callback answers true to stop. As lines are numbered from 0, a
// `stopAt` of -1 matches none and the visit runs to the end.
std::pair<std::vector<Plain::Visited>, qsizetype> FastLines(QStringView text, QChar separator, qsizetype stopAt)
{
    std::vector<Plain::Visited> lines;
    const qsizetype stopped = EachLine(text, separator, [&](qsizetype number, qsizetype start, QStringView line) {
        lines.push_back({number, start, line.data(), line.size()});
        return number == stopAt;
    });
    return {lines, stopped};
}

// What differs between the split of every line of `text` and the plain
// split, or an empty text when nothing does.
QByteArray LinesDifference(QStringView text, QChar separator)
{
    const TextLines count = CountLines(text, separator);
    const TextLines plainCount = Plain::CountLines(text, separator);
    // The counts are compared first, because SplitLines below is given this count together with a
    // list sized by the plain split. A wrong count is reported here instead of being passed on.
    if (count.lines != plainCount.lines || count.otherLineEnds != plainCount.otherLineEnds) {
        return "lines " + QByteArray::number(count.lines) + " / " + QByteArray::number(plainCount.lines)
               + ", other line ends " + QByteArray::number(count.otherLineEnds) + " / "
               + QByteArray::number(plainCount.otherLineEnds) + " in " + text.toUtf8().toPercentEncoding();
    }
    const std::vector<EntryFields> plain = Plain::SplitLines(text, separator);
    // One more than the lines, to see that nothing is written past them.
    const EntryFields unwritten{QStringView(u"unwritten"), QStringView(), -7, -7};
    // Every slot starts with values that no split gives: a view outside the text and negative
    // numbers. A line that was left out therefore shows up as well as one written too far.
    std::vector<EntryFields> fast(plain.size() + 1, unwritten);
    const qsizetype written = SplitLines(text, separator, count, fast.data());
    if (written != qsizetype(plain.size()))
        return "written " + QByteArray::number(written) + " / " + QByteArray::number(qsizetype(plain.size()));
    // The slot behind the last line must still hold the very view and numbers it was filled with.
    if (SplitDifference(QStringView(), fast.back(), unwritten) != QByteArray())
        return "written past the last line of " + text.toUtf8().toPercentEncoding();
    for (size_t line = 0; line < plain.size(); ++line) {
        const QByteArray difference = SplitDifference(text, fast[line], plain[line]);
        if (!difference.isEmpty())
            return "line " + QByteArray::number(qsizetype(line)) + " of the separator "
                   + QByteArray::number(separator.unicode(), 16) + ": " + difference;
    }
    return QByteArray();
}

// The placeholders as text in the order found, unlike the sorted list of Multiset, so that a table
// can also check their order.
QStringList TokensOf(QStringView text, const QList<Placeholder> &found)
{
    QStringList tokens;
    for (const Placeholder &p : found)
        tokens << text.sliced(p.start, p.length).toString();
    return tokens;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not run by itself
// but fills the table for the slot named before the ending, which then runs once for each row. A
// new test must be declared here to be run.
class tst_Scans : public QObject
{
    Q_OBJECT

private slots:
    void splitEntry_data();
    void splitEntry();
    void splitEntryAgreesForEveryCharacter();
    void splitEntryMatchesThePlainScan();
    void eachLineMatchesThePlainSearch();
    void splitLines_data();
    void splitLines();
    void splitLinesMatchesThePlainSplit_data();
    void splitLinesMatchesThePlainSplit();
    void countLinesCountsPastSixteenBitLanes();
    void splitOfLongTextsMatchesThePlainSplit_data();
    void splitOfLongTextsMatchesThePlainSplit();
    void unwrittenListsKeepWhatTheyAreGiven();
    void indexOfUnitMatchesQt_data();
    void indexOfUnitMatchesQt();
    void indexOfUnitFindsEveryUnit();
    void countUnitMatchesQt();
    void countUnitCountsPastSixteenBitLanes();
    void placeholders_data();
    void placeholders();
    void placeholderStartsAgreeForEveryCharacter();
    void placeholdersMatchThePlainScan();
    void samePlaceholders_data();
    void samePlaceholders();
    void samePlaceholdersMatchesThePlainMultisets();
};

// The expected fields are written out by hand, so the plain scan is held to them as well, and the
// two scans cannot agree on a shared mistake in these cases. Positions count UTF-16 units from the
// start of the line.
void tst_Scans::splitEntry_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("textStart");
    QTest::addColumn<qsizetype>("fieldCount");

    // The values must be streamed in the order of the columns and with their exact types. The
    // parameters turn the plain literals of the rows into QString and qsizetype, which Qt Test
    // would otherwise reject.
    const auto add = [](const char *name, const QString &line, const QString &keyword, const QString &text,
                        qsizetype textStart, qsizetype fieldCount) {
        QTest::newRow(name) << line << keyword << text << textStart << fieldCount;
    };
    add("empty", QString(), QString(), QString(), 0, 1);
    add("no separator", "plain words here", QString(), QString(), 16, 1);
    add("one separator", ";K", "K", QString(), 2, 2);
    add("one separator in a long line", "prefix;Keyword.Long", "Keyword.Long", QString(), 19, 2);
    add("four fields", ";Menu.Item;Open the file;Shown in the menu", "Menu.Item", "Open the file", 11, 4);
    // The separators stand at 8, 10, 12, 14 and 16. The text ends at the third, and the last two
    // add to the field count alone: six.
    add("more fields after the eighth character", "abcdefgh;K;T;I;x;y", "K", "T", 11, 6);
    add("separator at the eighth character", "abcdefg;K;Text", "K", "Text", 10, 3);
    add("separator at the ninth character", "abcdefgh;K;Text", "K", "Text", 11, 3);
    add("separators at the sixteenth and eighteenth character", "abcdefghijklmno;K;T", "K", "T", 18, 3);
    add("line end at the seventeenth character", "abcdefghijklmnop\r;K", QString(), QString(), 16, 1);
    // The text fills 3 to 22 and the line end stands at 23, so the separator at 24 must not be
    // counted although it follows at once.
    add("line end in the eight after sixteen", QString(";K;abcdefghijklmnopqrst") + QChar(0x2029) + ";I", "K",
        "abcdefghijklmnopqrst", 3, 3);
    add("separator last of sixteen", "abcdefghijklmno;", QString(), QString(), 16, 2);
    // Eighteen separators make nineteen fields. Keyword and text are both empty, and the text
    // starts at 2.
    add("only separators", ";;;;;;;;;;;;;;;;;;", QString(), QString(), 2, 19);
    add("exactly eight, no separator", "abcdefgh", QString(), QString(), 8, 1);
    add("seven, one separator", "abc;efg", "efg", QString(), 7, 2);
    add("CR ends the line", ";K;T\r;X;Y;Z", "K", "T", 3, 3);
    add("LF ends the line", ";K;T\n;X;Y;Z", "K", "T", 3, 3);
    add("U+2028 ends the line", QString(";K;T") + QChar(0x2028) + ";X;Y", "K", "T", 3, 3);
    add("U+2029 ends the line", QString(";Keyword;Text") + QChar(0x2029) + ";X;Y", "Keyword", "Text", 9, 3);
    add("U+FDD0 ends the line", QString(";Keyword;Text;I") + QChar(0xFDD0) + ";X", "Keyword", "Text", 9, 4);
    add("U+FDD1 ends the line", QString("abcdefghij;K;T") + QChar(0xFDD1) + ";X", "K", "T", 13, 3);
    add("line end at the start", "\r;K;T", QString(), QString(), 0, 1);
    add("line end at the eighth character", "abc;efg\r;K;T;I;J", "efg", QString(), 7, 2);
    add("line end at the ninth character", "abc;efgh\r;K;T;I;J", "efgh", QString(), 8, 2);
    add("line end in the info field", ";K;T;Info\n;more;fields;here", "K", "T", 3, 4);
    // This row and the next ones use the neighbours of the line ends: U+2027 and U+202A lie on
    // either side of U+2028 and U+2029. A range test that is one too wide would cut the text here.
    add("U+2027 goes on", QString(";K;T") + QChar(0x2027) + ";I", "K", QString("T") + QChar(0x2027), 3, 4);
    add("U+202A goes on", QString(";K") + QChar(0x202A) + ";T", QString("K") + QChar(0x202A), "T", 4, 3);
    add("U+FDCF and U+FDD2 go on", QString(";K;") + QChar(0xFDCF) + QChar(0xFDD2) + "abcdef;I", "K",
        QString(QChar(0xFDCF)) + QChar(0xFDD2) + "abcdef", 3, 4);
    add("vertical tab, form feed and U+0085 go on", QString(";K;\x0B\x0C") + QChar(0x0085) + "abcdefgh",
        "K", QString("\x0B\x0C") + QChar(0x0085) + "abcdefgh", 3, 3);
    add("U+000E goes on", QString(";K;abcdefgh") + QChar(0x000E) + "x", "K", QString("abcdefgh") + QChar(0x000E) + "x",
        3, 3);
    // U+013B ends in the byte 3B, the code of ';'. Comparing bytes instead of whole units would
    // see a separator.
    add("a character of the same low byte as ';' goes on", QString(";K;T") + QChar(0x013B) + "abcdefgh;I", "K",
        QString("T") + QChar(0x013B) + "abcdefgh", 3, 4);
    add("a character of the same low byte as CR goes on", QString(";K;T") + QChar(0x010D) + "abcdefgh", "K",
        QString("T") + QChar(0x010D) + "abcdefgh", 3, 3);
    // The emoji takes two units: separator at 0, emoji at 1 and 2, "K" at 3, separator at 4, so
    // the text starts at 5.
    add("surrogate pairs", QString::fromUcs4(U";\U0001F600K;T\U0001F600xyz;I"), QString::fromUcs4(U"\U0001F600K"),
        QString::fromUcs4(U"T\U0001F600xyz"), 5, 4);
    add("lone surrogates", QString(";") + QChar(0xD83D) + ";" + QChar(0xDE00) + "abcdefgh",
        QString(QChar(0xD83D)), QString(QChar(0xDE00)) + "abcdefgh", 3, 3);
    // The lengths are given because the NUL inside would otherwise end the literal early: 6 units
    // up to and including the second NUL and 8 letters make 14.
    add("a NUL character goes on", QString::fromUtf16(u";K\u0000;T\u0000abcdefgh", 14),
        QString::fromUtf16(u"K\u0000", 2), QString::fromUtf16(u"T\u0000abcdefgh", 10), 4, 3);
}

void tst_Scans::splitEntry()
{
    QFETCH(QString, line);
    QFETCH(QString, keyword);
    QFETCH(QString, text);
    QFETCH(qsizetype, textStart);
    QFETCH(qsizetype, fieldCount);

    // At every offset in a longer text: each start of a block and each tail.
    for (qsizetype offset = 0; offset < 9; ++offset) {
        // What follows the line is full of separators and starts with a line end, so reading
        // beyond the view would change the field count or the last field.
        const QString padded = QString(offset, u'x') + line + QStringLiteral("\r;tail;after;the;line;end");
        const QStringView view = QStringView(padded).sliced(offset, line.size());
        const EntryFields fields = SplitEntry(view);
        // These compare characters alone, and to QCOMPARE a null and an empty string are equal.
        // The comparison with the plain split below adds the place of the views and whether they
        // are null.
        QCOMPARE(fields.keyword.toString(), keyword);
        QCOMPARE(fields.text.toString(), text);
        QCOMPARE(fields.textStart, textStart);
        QCOMPARE(fields.fieldCount, fieldCount);
        const QByteArray difference = SplitDifference(view, fields, Plain::SplitEntry(view));
        QVERIFY2(difference.isEmpty(), difference.constData());
    }
}

void tst_Scans::splitEntryAgreesForEveryCharacter()
{
    // Each UTF-16 unit in a short line (one at a time), in a block and in a
    // line's last units.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        // The counter is wider than a unit on purpose: a char16_t would wrap from 0xFFFF to 0 and
        // the loop would not end.
        const QChar c = QChar(char16_t(unit));
        // For most units the fields simply contain `c`. Where `c` is ';', the first line is
        // ";K;;T" with an empty text at 3 and four fields; where it is LF, that line ends after
        // "K" with two fields.
        const QString lines[] = {QString(";K") + c + ";T", QString(";K;abc") + c + "defghijklmnop;I;J",
                                 QString(";Keyword;abcdefghij;") + c + "x"};
        for (const QString &line : lines) {
            const QByteArray difference = SplitDifference(line, SplitEntry(line), Plain::SplitEntry(line));
            QVERIFY2(difference.isEmpty(), difference.constData());
        }
    }
}

void tst_Scans::splitEntryMatchesThePlainScan()
{
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(20261225);
    for (int round = 0; round < 40000; ++round) {
        const QString text = RandomText(random, round % 4 == 0 ? 60 : 16);
        // Starting at a random place shifts the view in memory and cuts tokens in half. The one
        // added lets the cut fall at the very end, which leaves an empty view.
        const QStringView view = QStringView(text).sliced(random.bounded(int(text.size()) + 1));
        const QByteArray difference = SplitDifference(view, SplitEntry(view), Plain::SplitEntry(view));
        QVERIFY2(difference.isEmpty(), difference.constData());
    }
}

void tst_Scans::eachLineMatchesThePlainSearch()
{
    QRandomGenerator random(20261226);
    for (int round = 0; round < 20000; ++round) {
        const QString text = RandomText(random, round % 5 == 0 ? 120 : 24);
        // With ';' as the separator the CRs in the text are ordinary characters for the visit, so
        // this also shows that EachLine looks for the unit it is given.
        const QChar separator = random.bounded(4) == 0 ? QChar(u';') : LineSeparator;
        // The number of lines is also the limit for `stopAt`, so the visit can be asked to stop at
        // the last line, where the returned number must differ from the -1 of a full visit.
        const qsizetype lines = text.count(separator) + 1;
        // Now and then the visit stops at some line.
        const qsizetype stopAt = random.bounded(3) == 0 ? random.bounded(int(lines)) : -1;
        const auto plain = Plain::Lines(text, separator, stopAt);
        const auto fast = FastLines(text, separator, stopAt);
        // Number, start, address and size of every visited line must agree, and no line may be
        // handed over after the stop.
        QVERIFY2(fast.first == plain.first, qPrintable(text));
        QCOMPARE(fast.second, plain.second);
    }
    // No text: one empty line.
    const auto none = FastLines(QStringView(), LineSeparator, -1);
    QCOMPARE(none.first.size(), size_t(1));
    QCOMPARE(none.first[0].size, 0);
    QCOMPARE(none.second, -1);
}

// No results are listed here: the rows choose the shapes of text and the plain split supplies the
// expected fields.
void tst_Scans::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");

    const QChar cr = LineSeparator;
    const auto add = [](const char *name, const QString &text, QChar separator) {
        QTest::newRow(name) << text << separator;
    };
    add("empty", QString(), cr);
    // Empty but not null, unlike the row before, whose text has no data at all.
    add("one empty line", QStringLiteral(""), cr);
    add("only a separator", QStringLiteral("\r"), cr);
    add("only separators", QString(40, cr), cr);
    add("entries", QStringLiteral(";Menu.Open;Open;Shown\r;Menu.Save;Save the file;Shown in the menu\r"), cr);
    add("no separator at the end", QStringLiteral(";A;a;i\r;B;b"), cr);
    add("a line without ';'", QStringLiteral("plain words here\r;K;T"), cr);
    add("one ';'", QStringLiteral("abc;K\r;K2;T2"), cr);
    add("many ';'", QStringLiteral(";;;;;;;;;;;;;;;;;;;;\r;K;T;I;x;y;z"), cr);
    add("a line end in the text field", QStringLiteral(";K;T\nU;I\r;K2;T2;I2"), cr);
    add("a line end in the keyword", QStringLiteral(";K\nK;T;I\r;K2;T2"), cr);
    add("a line end before every ';'", QStringLiteral("ab\u2029;K;T\r;K2;T2"), cr);
    add("a line end after the fields", QStringLiteral(";K;T;I\u2028;more;fields\r;K2;T2"), cr);
    add("every line end in a line", QStringLiteral(";K;T\n\u2028\u2029\uFDD0\uFDD1;x\r;K2;T2"), cr);
    add("a line end at the sixteenth unit", QStringLiteral(";Keyword;Texts\u2028;I\r;K;T"), cr);
    add("the separator at the sixteenth unit", QStringLiteral(";Keyword;Texts;\r;K;T"), cr);
    add("the separator at the seventeenth unit", QStringLiteral(";Keyword;Texts;I\r;K;T"), cr);
    // The first run of ';' fills 14 to 17 and the second 32 to 34, so they lie around the
    // multiples of sixteen.
    add("';' on both sides of a block edge", QStringLiteral("abcdefghijklmn;;;;opqrstuvwxyzab;;;c\rd;e;f"), cr);
    add("lines of one unit", QStringLiteral(";\r;\r;\r;\r;\r;\r;\r;\r;\r;\r;\r;\r;\r;\r;\r;\r;\r;"), cr);
    add("units near the separator", QStringLiteral(";K;\u000B\u000C\u000E\u0085\u2027\u202A\uFDCF\uFDD2\u010D\u013B;I\r;K;T"),
        cr);
    add("surrogates and marks", QString::fromUcs4(U";\U0001F600K;Te\u0301xt\U0001F600;I\r;K\U0001D7D8;T"), cr);
    add("a NUL character", QString::fromUtf16(u";K\u0000;T\u0000abcdefghijklmnop;I\r;K;T", 28), cr);
    // When another unit separates the lines, a CR becomes a line end inside a line: ";B;b\r;C;c"
    // is one line whose fields stop at the CR, with "b" as its text and three fields.
    add("LF as the separator", QStringLiteral(";A;a;i\n;B;b\r;C;c\n;D;d"), QChar(u'\n'));
    add("U+2028 as the separator", QStringLiteral(";A;a;i\u2028;B;b\r;C\n;c\u2028;D;d"), QChar(0x2028));
    add("U+FDD1 as the separator", QStringLiteral(";A;a;i\uFDD1;B;b\uFDD0;C;c\uFDD1;D;d"), QChar(0xFDD1));
    // The separator is tested for lines before fields, so no line holds a ';' and all six lines
    // have a single field.
    add("';' as the separator", QStringLiteral(";A;a;i\r;B;b"), QChar(u';'));
    add("a letter as the separator", QStringLiteral(";A;a;ix;B;b\rx;C;c"), QChar(u'x'));
}

void tst_Scans::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);

    // The text whole, and at every offset in a longer one: each start of a
    // block and each tail.
    QByteArray difference = LinesDifference(text, separator);
    // The unpadded text goes first because it may be null; a slice of the padded text is not.
    QVERIFY2(difference.isEmpty(), difference.constData());
    for (qsizetype offset = 0; offset < 17; ++offset) {
        // The padding in front and the tail behind are outside the view. The tail has a ';' and a
        // CR, which would add fields or lines if the scan went past the end.
        const QString padded = QString(offset, u'x') + text + QStringLiteral(";tail\r;after;the;text");
        difference = LinesDifference(QStringView(padded).sliced(offset, text.size()), separator);
        QVERIFY2(difference.isEmpty(), difference.constData());
    }
}

void tst_Scans::splitLinesMatchesThePlainSplit_data()
{
    QTest::addColumn<quint32>("seed");
    // Each seed is a row of its own, so a failing one is named in the report and can be run alone.
    for (quint32 seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_Scans::splitLinesMatchesThePlainSplit()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(20261228 + seed);
    // Mostly CR, as the panes separate their lines, now and then another.
    const QChar separators[] = {LineSeparator, LineSeparator, LineSeparator, QChar(u'\n'), QChar(0x2029),
                                QChar(u';'), QChar(u'a')};
    for (int round = 0; round < 4000; ++round) {
        // Lines of entries, and now and then one piece of the hard ones in them.
        QString text;
        const int lines = random.bounded(round % 8 == 0 ? 30 : 6);
        for (int line = 0; line < lines; ++line) {
            QStringList pieces = RandomPieces(random, 12);
            // The limit is drawn anew on each pass, so the loop inserts up to five ';' but mostly
            // fewer. Storing the draw in a variable would change the spread and all texts after
            // it.
            for (int field = 0; field < random.bounded(6); ++field)
                pieces.insert(random.bounded(int(pieces.size()) + 1), QStringLiteral(";"));
            // Most lines without another line end, so that a whole text has none.
            if (round % 3 != 0)
                pieces.removeIf([](const QString &piece) { return std::any_of(piece.begin(), piece.end(), EndsLine); });
            // Lines are joined by LineSeparator whatever separator is chosen below, so with
            // another one the CRs stand inside the lines.
            text += pieces.join(QString()) + LineSeparator;
        }
        // A last line without a separator. Its pieces are not filtered, so it can bring in another
        // line end even in the rounds that removed them above.
        text += RandomText(random, 6);
        const QChar separator = separators[random.bounded(int(std::size(separators)))];
        const QStringView view = QStringView(text).sliced(random.bounded(int(text.size()) + 1));
        const QByteArray difference = LinesDifference(view, separator);
        QVERIFY2(difference.isEmpty(), difference.constData());
    }
}

void tst_Scans::splitOfLongTextsMatchesThePlainSplit_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("otherLineEnds");
    // Both kinds of text for each seed: one without a line end besides the separator, the other
    // with them left in.
    for (quint32 seed = 1; seed <= 2; ++seed) {
        QTest::addRow("seed %u", seed) << seed << false;
        QTest::addRow("seed %u, other line ends", seed) << seed << true;
    }
}

// Texts long enough to be split in parts at once, into lists as large as
// the system maps ahead: every line's fields as the plain split gives them,
// in their places, none left unwritten.
void tst_Scans::splitOfLongTextsMatchesThePlainSplit()
{
    QFETCH(quint32, seed);
    QFETCH(bool, otherLineEnds);
    QRandomGenerator random(20261226 + seed);
    // The generator is captured by reference, so the two calls below continue one sequence and
    // give different texts.
    const auto longText = [&random, otherLineEnds](qsizetype least) {
        QString text;
        text.reserve(least + 64);
        while (text.size() < least) {
            QStringList pieces = RandomPieces(random, 12);
            for (int field = 0; field < random.bounded(6); ++field)
                pieces.insert(random.bounded(int(pieces.size()) + 1), QStringLiteral(";"));
            // LineSeparator itself is kept, as it merely adds a line. What must go is any other
            // unit that ends a line.
            if (!otherLineEnds) {
                pieces.removeIf([](const QString &piece) {
                    return std::any_of(piece.begin(), piece.end(),
                                       [](QChar c) { return c != LineSeparator && EndsLine(c); });
                });
            }
            // Each pass adds at least the separator, even when no pieces were drawn, so the loop
            // comes to its end.
            text += pieces.join(QString()) + LineSeparator;
        }
        // Now and then no separator at the end.
        if (random.bounded(2) == 0)
            text.chop(1);
        return text;
    };
    // One side in the most parts, the other in fewer.
    const QString source = longText(4 * (1 << 20) + 12345);
    const QString destination = longText(2 * (1 << 20) + 777);
    // The fields are views into the two strings, which therefore have to stay alive and unchanged
    // until the comparison is done.
    const SideFields fields = TranslationStatuses::Split(source, destination, LineSeparator);
    // The plain split must run on these same strings, since SameView compares addresses and not
    // just characters.
    const QString *texts[] = {&source, &destination};
    for (size_t side = 0; side < 2; ++side) {
        const std::vector<EntryFields> plain = Plain::SplitLines(*texts[side], LineSeparator);
        // Compared before the loop, which uses the plain count to index into both lists.
        QCOMPARE(fields[side].size(), plain.size());
        for (size_t line = 0; line < plain.size(); ++line) {
            // An empty view is passed in place of the line, to keep millions of units out of a
            // message.
            const QByteArray difference = SplitDifference(QStringView(), fields[side][line], plain[line]);
            QVERIFY2(difference.isEmpty(), ("side " + QByteArray::number(qsizetype(side)) + ", line "
                                            + QByteArray::number(qsizetype(line)) + ": " + difference)
                                               .constData());
        }
    }
}

// A list whose sized elements are left unwritten still holds every element
// made from a value, copied or moved, small or large.
void tst_Scans::unwrittenListsKeepWhatTheyAreGiven()
{
    // "KEY" starts at 2 and "Text" at 6, so the entry below is the split of this line: text start
    // 6 and four fields.
    const QString text = QStringLiteral("p;KEY;Text;info");
    const EntryFields given{QStringView(text).sliced(2, 3), QStringView(text).sliced(6, 4), 6, 4};
    // One element, a hundred, and 196608.
    for (const size_t size : {size_t(1), size_t(100), size_t(3) << 16}) {
        const EntryFieldsList filled(size, given);
        QCOMPARE(filled.size(), size);
        // Grows one element at a time, so the elements must survive each move to larger storage.
        // The resize after it adds five more from a value.
        EntryFieldsList grown;
        for (size_t i = 0; i < size; ++i)
            grown.push_back(given);
        grown.resize(size + 5, given);
        EntryFieldsList sized;
        // Without a value the new elements are left unwritten, so they must all be assigned before
        // they are read or copied.
        sized.resize(size);
        for (EntryFields &fields : sized)
            fields = given;
        const EntryFieldsList copied = sized;
        const EntryFieldsList moved = EntryFieldsList(copied);
        const EntryFieldsList *lists[] = {&filled, &grown, &sized, &copied, &moved};
        for (const EntryFieldsList *list : lists) {
            // Not an equality, because `grown` holds five elements more than the others.
            QVERIFY(list->size() >= size);
            for (const EntryFields &fields : *list)
                QVERIFY(SplitDifference(QStringView(), fields, given).isEmpty());
        }
    }
}

void tst_Scans::countLinesCountsPastSixteenBitLanes()
{
    // More separators than a 16-bit lane holds, and another line end in
    // each place of a long text: in the first run of lanes, a later one,
    // the last units.
    for (const qsizetype size : {qsizetype(8 * 32767), qsizetype(8 * 32767 + 8), qsizetype(8 * 32768 + 5),
                                 qsizetype(700001)}) {
        // Units that are no line end but lie near them, in every run.
        QString text(size, LineSeparator);
        // None of these ends a line, though several are neighbours of units that do, so the flag
        // must stay false until a real line end is put in.
        const char16_t near[] = {u';', u'\u4E2D', u'\t', u'\uFDD2', u'\u2027', u'\u202A', u'\u000E'};
        // Every third unit is replaced and the rest stay separators. Of 262136 units 87379 are
        // replaced and 174757 remain, which makes 174758 lines.
        for (qsizetype i = 0; i < size; i += 3)
            text[i] = near[(i / 3) % std::size(near)];
        QCOMPARE(CountLines(text, LineSeparator).lines, Plain::CountLines(text, LineSeparator).lines);
        QVERIFY(!CountLines(text, LineSeparator).otherLineEnds);
        for (const qsizetype at : {qsizetype(0), qsizetype(5), qsizetype(8 * 32767 - 3), qsizetype(8 * 32767 + 3),
                                   size - 1}) {
            // The shortest text has 8 * 32767 units, so the place three units beyond that exists
            // only in the longer ones.
            if (at >= size)
                continue;
            for (const QChar end : {QChar(u'\n'), QChar(0x2028), QChar(0xFDD1)}) {
                // The place may have held a separator, as 5 does, so the lines are counted again
                // on the changed text rather than taken from the first count.
                QString other = text;
                other[at] = end;
                const TextLines count = CountLines(other, LineSeparator);
                QCOMPARE(count.lines, Plain::CountLines(other, LineSeparator).lines);
                QVERIFY2(count.otherLineEnds, qPrintable(QString("%1 at %2 of %3").arg(end.unicode(), 0, 16).arg(at).arg(size)));
            }
        }
    }
}

// The expected positions come from Qt's own search, so the rows list only a text and the unit to
// look for.
void tst_Scans::indexOfUnitMatchesQt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("unit");

    QTest::newRow("empty") << QString() << QChar(13);
    QTest::newRow("short, none") << "abc" << QChar(13);
    QTest::newRow("short, several") << "a\rb\r\r" << QChar(13);
    // The CRs stand at 7, 8, 16, 17 and 25, on both sides of the first edge of eight and in the
    // last units.
    QTest::newRow("on block edges") << "abcdefg\r\rijklmno\r\rqrstuvw\r" << QChar(13);
    QTest::newRow("only at the end") << QString(23, u'x') + QChar(13) << QChar(13);
    QTest::newRow("a unit with the high bit") << QString(9, u'x') + QChar(0x8000) + QChar(0x80) << QChar(0x8000);
    QTest::newRow("the same low byte") << "\u010D\u010D\u010D\u010D\u010D\u010D\u010D\u010D\u010D\r" << QChar(13);
}

void tst_Scans::indexOfUnitMatchesQt()
{
    QFETCH(QString, text);
    QFETCH(QChar, unit);
    // Goes two past the end on purpose: a start at or beyond the size must give -1, as it does in
    // Qt.
    for (qsizetype from = 0; from <= text.size() + 2; ++from)
        QCOMPARE(IndexOfUnit(text, unit.unicode(), from), QStringView(text).indexOf(unit, from));
}

void tst_Scans::indexOfUnitFindsEveryUnit()
{
    // Every unit once, in order: each is found where it stands, from before
    // it, and not after it.
    QString all(0x10000, Qt::Uninitialized);
    // The string was made without initial values, so this loop has to write all 65536 places.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit)
        all[qsizetype(unit)] = QChar(char16_t(unit));
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const qsizetype at = qsizetype(unit);
        // The search starts up to 21 units before the hit. Near the start of the text it is held
        // at 0, as a negative start would mean something else to Qt's searches.
        QCOMPARE(IndexOfUnit(all, char16_t(unit), std::max<qsizetype>(at - 21, 0)), at);
        // The result counts from the start of the view: unit 100 is found at 13, while unit 5,
        // whose view begins at 0, is found at 5.
        QCOMPARE(IndexOfUnit(QStringView(all).sliced(std::max<qsizetype>(at - 13, 0)), char16_t(unit)),
                 std::min<qsizetype>(at, 13));
        // For the last unit, 0xFFFF, the length is 0 and the slice is the empty one at the end of
        // the text.
        const QStringView after = QStringView(all).sliced(at + 1, std::min<qsizetype>(0xFFFF - at, 40));
        QCOMPARE(IndexOfUnit(after, char16_t(unit)), qsizetype(-1));
    }
}

void tst_Scans::countUnitMatchesQt()
{
    QRandomGenerator random(20261227);
    for (int round = 0; round < 5000; ++round) {
        const QString text = RandomText(random, 80);
        const QStringView view = QStringView(text).sliced(random.bounded(int(text.size()) + 1));
        // Half of a surrogate pair is counted like any other unit, whether it stands alone or in a
        // pair.
        for (QChar unit : {QChar(13), QChar(u';'), QChar(u'%'), QChar(0xD83D), QChar(0x2028)})
            QCOMPARE(CountUnit(view, unit.unicode()), view.count(unit));
    }
    QCOMPARE(CountUnit(QStringView(), 13), 0);
}

void tst_Scans::countUnitCountsPastSixteenBitLanes()
{
    // More hits than a 16-bit lane holds, each lane and all lanes together.
    for (const qsizetype size : {qsizetype(8 * 32767), qsizetype(8 * 32767 + 8), qsizetype(8 * 32768 + 5),
                                 qsizetype(700001)}) {
        // With 8 * 32768 + 5 hits, eight lanes take at least 32768 each, one more than a signed
        // 16-bit number holds.
        const QString all(size, QChar(13));
        QCOMPARE(CountUnit(all, 13), size);
        QString half = all;
        // The hits that remain are at odd places, so with an even number of lanes half of them
        // count nothing and the others count at every step.
        for (qsizetype i = 0; i < size; i += 2)
            half[i] = u'x';
        QCOMPARE(CountUnit(half, 13), QStringView(half).count(QChar(13)));
    }
}

// The expected tokens are written out by hand and in order. In these literals a doubled backslash
// is one character of the text, so "\\t" is a backslash and a "t", not a tab.
void tst_Scans::placeholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens"); // in their order

    using L = QStringList;
    QTest::newRow("none, long") << "You can read me and many more words" << L();
    QTest::newRow("printf at the eighth character") << "abcdefg%s and" << L{"%s"};
    QTest::newRow("printf across a block edge") << "abcdef %5.2f" << L{"%5.2f"};
    QTest::newRow("literal percent across a block edge") << "abcdefg%%s and more" << L();
    QTest::newRow("literal percent at the end") << "abcdefghijk%%" << L();
    QTest::newRow("lone percent at the end of a block") << "abcdefg%" << L();
    // The first "%s" follows a digit and counts as prose; the second is found.
    QTest::newRow("percent after a digit at the block edge") << "abcdef1%s and %s" << L{"%s"};
    QTest::newRow("numbered right after numbered") << "abcdefg%1%2%3" << L{"%1", "%2", "%3"};
    QTest::newRow("percent after a digit of the prose after a placeholder") << "%1 and 5%d" << L{"%1"};
    QTest::newRow("digit of another script before a percent") << "abc\u0661%d" << L{"%d"};
    QTest::newRow("printf across the sixteenth character") << "abcdefghijklmno%s" << L{"%s"};
    QTest::newRow("brace in the eight after sixteen") << "abcdefghijklmnopqrstuvw{0}" << L{"{0}"};
    QTest::newRow("escape past thirty-two characters") << QString(33, u'x') + "\\t" << L{"\\t"};
    QTest::newRow("brace in the last units") << "abcdefghij{0}" << L{"{0}"};
    QTest::newRow("literal braces on a block edge") << "abcdefg{{0}}x{1}" << L{"{1}"};
    QTest::newRow("closing braces, then a placeholder") << "abcdefg}}}{n}" << L{"{n}"};
    QTest::newRow("brace at the very end") << "abcdefghijklmno{" << L();
    QTest::newRow("backslash at the very end") << "abcdefghijklmno\\" << L();
    QTest::newRow("literal backslash, then n, across a block edge") << "abcdefg\\\\nx\\n" << L{"\\n"};
    QTest::newRow("three backslashes") << "abcdefg\\\\\\t" << L{"\\t"};
    QTest::newRow("surrogates around") << QString::fromUcs4(U"\U0001F600%s\U0001F600{x}\U0001F600")
                                       << L{"%s", "{x}"};
    // U+0125 ends in the byte 25, the code of '%', and U+017B in the next row ends in 7B, the code
    // of '{'.
    QTest::newRow("a character of the same low byte as '%'") << "abcdefgh\u0125d %d" << L{"%d"};
    QTest::newRow("a character of the same low byte as '{'") << "abcdefgh\u017Bn} {n}" << L{"{n}"};
    QTest::newRow("fullwidth percent") << "abcdefgh\uFF05d" << L();
    QTest::newRow("many in a row") << "%s%d%1{0}\\n%%%x{a:b}" << L{"%s", "%d", "%1", "{0}", "\\n", "%x", "{a:b}"};
    QTest::newRow("real line ends between") << "%s\r%d\n{0}\u2028\\t" << L{"%s", "%d", "{0}", "\\t"};
}

void tst_Scans::placeholders()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    for (qsizetype offset = 0; offset < 9; ++offset) {
        // The same text at each offset of a longer one; the placeholders it
        // holds count from its start.
        const QString padded = QString(offset, u'%') + text + QStringLiteral("%d{0}");
        // The units in front are percent signs, so looking back past the start of the view would
        // pair one with a leading '%' and lose the placeholder. The tail would add two more if the
        // scan ran on.
        const QStringView view = QStringView(padded).sliced(offset, text.size());
        QCOMPARE(TokensOf(view, FindPlaceholders(view)), tokens);
        QCOMPARE(FindPlaceholders(view), Plain::FindPlaceholders(view));
        // MaskPlaceholders reports whether it masked anything, and when it did not, the output
        // must keep what it held. The marker text shows that.
        QString masked = QStringLiteral("untouched");
        QCOMPARE(MaskPlaceholders(view, u'#', masked), !tokens.isEmpty());
        QCOMPARE(masked, tokens.isEmpty() ? QStringLiteral("untouched") : Plain::Masked(view, u'#'));
    }
}

void tst_Scans::placeholderStartsAgreeForEveryCharacter()
{
    // Each UTF-16 unit in front of what would make it a placeholder: "%n",
    // "{n1}" and "\\n" are ones; in a short text and past the first block.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const QChar c = QChar(char16_t(unit));
        // The unit stands first in the short text and at index 10 in the long one.
        const QString texts[] = {QString(c) + "n1}", QString("abcdefghij") + c + "n1} and more words"};
        for (const QString &text : texts)
            QCOMPARE(FindPlaceholders(text), Plain::FindPlaceholders(text));
    }
}

void tst_Scans::placeholdersMatchThePlainScan()
{
    QRandomGenerator random(20261228);
    for (int round = 0; round < 40000; ++round) {
        const QString text = RandomText(random, round % 4 == 0 ? 40 : 12);
        const QStringView view = QStringView(text).sliced(random.bounded(int(text.size()) + 1));
        const QList<Placeholder> plain = Plain::FindPlaceholders(view);
        QVERIFY2(FindPlaceholders(view) == plain, qPrintable(view.toString()));
        // Both lists must be sorted alike, so this checks the order of the tokens as well as their
        // number.
        QCOMPARE(PlaceholderMultiset(view), Plain::Multiset(view));
        QString masked = QStringLiteral("untouched");
        // The mask U+FFFC is not among the pieces, so a masked place cannot be mistaken for a
        // character of the text.
        QCOMPARE(MaskPlaceholders(view, QChar(0xFFFC), masked), !plain.isEmpty());
        if (!plain.isEmpty())
            QCOMPARE(masked, Plain::Masked(view, QChar(0xFFFC)));
        else
            QCOMPARE(masked, QStringLiteral("untouched"));
    }
}

void tst_Scans::samePlaceholders_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("neither holds one") << "plain words" << "andere Worte" << true;
    QTest::newRow("both empty") << QString() << QString() << true;
    QTest::newRow("same order") << "%s in %d" << "%s im %d" << true;
    // The first placeholder agrees and the rest are swapped, so a comparison that walks both texts
    // in step must go on to compare without regard to order.
    QTest::newRow("other order after a common start") << "%1 %s %d" << "%1 %d %s" << true;
    QTest::newRow("one more at the end") << "%1 %2" << "%1 %2 %2" << false;
    QTest::newRow("one fewer at the end") << "%1 %2 {0}" << "%1 %2" << false;
    QTest::newRow("repeats counted") << "%s %s %d" << "%s %d %d" << false;
    QTest::newRow("repeats in another order") << "%s %d %s" << "%s %s %d" << true;
    QTest::newRow("one changed") << "{0} of {1}" << "{0} von {2}" << false;
    // "%%" is skipped as a literal pair and the single sign after "50" as prose, which leaves "%s"
    // on both sides.
    QTest::newRow("placeholder against a literal pair") << "50%% of %s" << "50% von %s" << true;
    QTest::newRow("escape against a real line feed") << "a\\nb" << "a\nb" << false;
    QTest::newRow("a prefix of another") << "%1" << "%12" << false;
    QTest::newRow("only one holds one") << "none here" << "%s" << false;
}

void tst_Scans::samePlaceholders()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // Asked both ways round, since the answer must not depend on which text comes first. The plain
    // comparison is held to the same table.
    QCOMPARE(SamePlaceholders(a, b), same);
    QCOMPARE(SamePlaceholders(b, a), same);
    QCOMPARE(Plain::SamePlaceholders(a, b), same);
}

void tst_Scans::samePlaceholdersMatchesThePlainMultisets()
{
    QRandomGenerator random(20261229);
    // Counts the rounds in which the placeholders agree. The bounds at the end ask for more than a
    // tenth of the 40000 rounds on either side, so the test cannot pass on one answer alone.
    int alike = 0;
    for (int round = 0; round < 40000; ++round) {
        QStringList pieces = RandomPieces(random, 14);
        const QString a = pieces.join(QString());
        // Mostly the same pieces in another order, now and then one changed,
        // else another text.
        QString b;
        if (random.bounded(4) == 0) {
            b = RandomText(random, 14);
        } else {
            // Another order also changes the seams between pieces, where placeholders can form or
            // break. The expected answer is therefore worked out from the finished texts and not
            // from the way they were made.
            std::shuffle(pieces.begin(), pieces.end(), random);
            // The drawn piece may equal the old one or hold no placeholder, so a changed text can
            // still agree with the first.
            if (!pieces.isEmpty() && random.bounded(3) == 0)
                pieces[random.bounded(int(pieces.size()))] = Pieces().at(random.bounded(int(Pieces().size())));
            b = pieces.join(QString());
        }
        const bool expected = Plain::SamePlaceholders(a, b);
        alike += expected;
        QVERIFY2(SamePlaceholders(a, b) == expected, qPrintable(a + QStringLiteral(" | ") + b));
        QVERIFY2(SamePlaceholders(b, a) == expected, qPrintable(b + QStringLiteral(" | ") + a));
    }
    // Both answers came up often enough to mean something.
    QVERIFY(alike > 4000);
    QVERIFY(alike < 36000);
}

// Makes a main() with a QCoreApplication and no GUI, which is enough because the tests use only
// text. The .moc file is included below since a class with Q_OBJECT is declared in a .cpp file,
// and its meta-object code must be compiled with it.
QTEST_GUILESS_MAIN(tst_Scans)
#include "tst_scans.moc"
