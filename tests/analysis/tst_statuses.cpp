/*
 * Checks the model that gives each line of a Source and a Destination text its translation status,
 * against rows written by hand and against a slow second reading of the rules, ReferenceStatuses.
 * The model gets its lines as whole texts through Recompute or as edits through Replace. For edits
 * it reads lines back from Texts, so a test changes those lists before it calls Replace. After
 * that the statuses, counts, revision, told changes and first lines of keywords must agree with
 * what a plain walk over the same lists finds. The last tests hold the table of statuses, and the
 * order in which its rules are decided, against lists of their own.
 */
#include "analysis/analysis.h"
#include "analysis/statuses.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// Indexed by the number of the status, with "-" for None. A status added to the enum needs its
// name here at the same place, since the tests loop up to TranslationStatusCount over this array.
const char *const Names[] = {"-", "duplicate", "unknown", "untranslated", "outdated", "mismatched", "missing", "warning"};

QString NameOf(TranslationStatus status)
{
    return QString::fromLatin1(Names[int(status)]);
}

// A line's fields as the format describes them: `prefix;KEYWORD;TEXT;INFO`.
struct ReferenceFields {
    QString keyword;
    QString text;
};

// value gives an empty string for a field that is not there, so "just words" has neither keyword
// nor text and ";Key" has no text. The line must already be cut from its text, as line ends are
// not looked for.
ReferenceFields ReferenceFieldsOf(const QString &line)
{
    const QStringList fields = line.split(u';');
    return {fields.value(1), fields.value(2)};
}

// The placeholders of a text, sorted, read with one pattern written from the
// format's description: the literal %%, a % after a digit, {{, }} and \\ are
// matched first and dropped, so that they hide nothing after them.
QStringList ReferencePlaceholders(const QString &text)
{
    // The first group takes the literals and the second the placeholders. Alternatives are tried
    // from left to right, so "%%d" is used up as "%%" followed by a plain d, and gives no
    // placeholder, where "%d" gives one.
    static const QRegularExpression pattern(
        QStringLiteral(R"((%%|(?<=[0-9])%|\{\{|\}\}|\\\\)|(%([0-9]+\$)?[-+#0]*(\*|[0-9]+)?(\.(\*|[0-9]*))?)"
                       R"([hlLqjzt]*[diouxXeEfFgGaAcspn]|%[1-9][0-9]?|\{[A-Za-z0-9_]+(:[^{}]*)?\}|\\[ntr]))"));
    QStringList found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text)) {
        // An empty first group means that the match is a placeholder. A literal is passed over,
        // but its characters are consumed and cannot begin another match.
        if (match.capturedLength(1) == 0)
            found << match.captured(2);
    }
    // Sorting makes the order in the sentence irrelevant while repeats still count: "%s of %d"
    // equals "%d von %s", but "%1 von %1" gives %1 twice and differs from "%1 of %2".
    std::sort(found.begin(), found.end());
    return found;
}

bool ReferenceSpace(QChar c)
{
    // Space and tab only; other white space at the edge of a text does not count.
    return c == u' ' || c == u'\t';
}

// Whether a text that is the Source's is left untranslated: a word of it,
// outside its placeholders, has two lower-case letters.
bool NeedsTranslating(QString text)
{
    // The placeholders are read once, before the text changes. Each leaves a space and not
    // nothing, so that the words on either side of it do not join into one, and the letters of a
    // placeholder such as {name} are not taken for a word.
    for (const QString &placeholder : ReferencePlaceholders(text))
        text.replace(placeholder, QStringLiteral(" "));
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{M}\\p{N}]+"));
    for (const QRegularExpressionMatch &match : word.globalMatch(text)) {
        // Two lower-case letters must stand in the same word. "USB", "A4" and "V" have none and
        // may stay as they are, while "USB hub" needs translating because of "hub".
        if (match.captured().count(QRegularExpression(QStringLiteral("\\p{Ll}"))) >= 2)
            return true;
    }
    return false;
}

// The rules read straight off their description, line by line, over the
// whole texts split into lines and fields by the reference above.
QStringList ReferenceStatuses(const QStringList &own, const QStringList &other, bool destination)
{
    const auto fieldsOf = ReferenceFieldsOf;
    // One empty line joins to an empty text, but two empty lines join to a single CR and so count
    // as text. The tests treat "" and "\r" differently for this reason.
    const bool otherHoldsText = !other.join(QChar(13)).isEmpty();
    // The first line of each keyword, of either side.
    const auto firstLines = [&fieldsOf](const QStringList &lines) {
        QHash<QString, qsizetype> first;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString keyword = fieldsOf(lines[i]).keyword;
            // insert would replace an earlier entry, so a keyword already met is skipped and keeps
            // its lowest line number.
            if (!first.contains(keyword))
                first.insert(keyword, i);
        }
        return first;
    };
    const QHash<QString, qsizetype> firstInOwn = firstLines(own);
    const QHash<QString, qsizetype> firstInOther = firstLines(other);
    // There is no branch for outdated or warning below: the models compared with this result are
    // given neither an earlier Source nor checks.
    QStringList result;
    for (qsizetype i = 0; i < own.size(); ++i) {
        const ReferenceFields fields = fieldsOf(own[i]);
        QString status = "-";
        const bool earlier = firstInOwn.value(fields.keyword) < i;
        const qsizetype inOther = firstInOther.value(fields.keyword, -1);
        // The order of these branches decides which status wins when several fit. In
        // ";A;Auf\r;A;Open" against ";A;Open" the second line repeats the Source text, but it is a
        // duplicate first.
        if (fields.keyword.isEmpty()) {
            status = "-";
        } else if (earlier) {
            status = "duplicate";
        } else if (!otherHoldsText) {
            // Against a side without text each keyword would be unknown or missing, so only
            // duplicates are told there.
            status = "-";
        } else if (!destination) {
            // Texts are compared for the Destination line alone; a Source line whose partner is
            // badly translated keeps "-".
            status = inOther < 0 ? "missing" : "-";
        } else if (inOther < 0) {
            status = "unknown";
        } else {
            // If the other side repeats the keyword, its first line gives the text: with
            // ";A;Open\r;A;Close" as Source, "Close" in the Destination counts as a translation of
            // "Open".
            const QString source = fieldsOf(other[inOther]).text;
            // An empty text is untranslated whatever the Source text holds, and an equal one only
            // if it has a word to translate. This comes before the mismatch test, which would
            // otherwise claim an empty text that lacks the Source's %d. A mismatch is a different
            // set of placeholders, a different number of separators, or a space at the start or
            // end of one text only; how many spaces there are does not matter.
            if (!source.isEmpty() && (fields.text.isEmpty() || (fields.text == source && NeedsTranslating(source))))
                status = "untranslated";
            else if (ReferencePlaceholders(fields.text) != ReferencePlaceholders(source)
                     || own[i].count(u';') != other[inOther].count(u';')
                     || (!fields.text.isEmpty() && ReferenceSpace(fields.text.front()))
                         != (!source.isEmpty() && ReferenceSpace(source.front()))
                     || (!fields.text.isEmpty() && ReferenceSpace(fields.text.back()))
                         != (!source.isEmpty() && ReferenceSpace(source.back())))
                status = "mismatched";
        }
        result << status;
    }
    return result;
}

// The two sides as lists of lines, read by the model as a pane's lines are.
struct Texts {
    // Source is at 0 and Destination at 1. Each begins with one empty line, as an empty text has
    // one line when split, and as a new model counts its lines.
    QStringList lines[2] = {{QString()}, {QString()}};

    TranslationStatuses::LineReader Reader()
    {
        // The reader holds the address of this object, so the object must stay in place while a
        // model uses it, and a copy needs a reader of its own. An index outside the lines fails an
        // assertion in a debug build of Qt.
        return [this](Side side, qsizetype line) { return lines[int(side)].at(line); };
    }
};

// Asks the model line by line through its public interface. The table of statuses has a StatusesOf
// as well, which takes only a side; the arguments tell the two apart.
QStringList StatusesOf(const TranslationStatuses &model, Side side)
{
    QStringList names;
    for (qsizetype i = 0; i < model.LineCount(side); ++i)
        names << NameOf(model.Status(side, i));
    return names;
}

} // namespace

class tst_statuses : public QObject
{
    Q_OBJECT

private slots:
    void splitEntryFindsTheFieldsOfAnalyzeLine_data();
    void splitEntryFindsTheFieldsOfAnalyzeLine();
    void statusesFollowTheRules_data();
    void statusesFollowTheRules();
    void countsAreThoseOfTheLines();
    void nextMarkedWrapsOnce_data();
    void nextMarkedWrapsOnce();
    void editsGiveWhatAFullComputationGives_data();
    void editsGiveWhatAFullComputationGives();
    void replaceRefusesARangeOutsideTheLines();
    void firstLineComparesWholeKeywords_data();
    void firstLineComparesWholeKeywords();
    void keywordsLeadToTheirFirstLines();
    void runsOfOneKeywordComeAndGo_data();
    void runsOfOneKeywordComeAndGo();
    void longTextsAreJudgedThroughout_data();
    void longTextsAreJudgedThroughout();
    void manyLineShiftsKeepTheFirstLines();
    void aComputationAnewTellsItsChanges_data();
    void aComputationAnewTellsItsChanges();
    void theTableListsEachStatusAsTheRulesSay();
    void aLineHasTheFirstStatusWhoseRuleItMeets_data();
    void aLineHasTheFirstStatusWhoseRuleItMeets();
};

void tst_statuses::splitEntryFindsTheFieldsOfAnalyzeLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qsizetype>("textStart");
    QTest::addColumn<qsizetype>("fieldCount");

    // The separators stand at 0, 10 and 26, so the text starts at 11 and there are four fields.
    // The start is counted from the beginning of the line, and where there is no text field it is
    // the length of the line.
    QTest::newRow("four fields") << ";Test.Info;You can read me;Location = start" << qsizetype(11) << qsizetype(4);
    QTest::newRow("prefix") << "p;Key;Text" << qsizetype(6) << qsizetype(3);
    QTest::newRow("no text field: the line's end") << ";Key" << qsizetype(4) << qsizetype(2);
    QTest::newRow("empty text") << ";Key;" << qsizetype(5) << qsizetype(3);
    QTest::newRow("no separator") << "just words" << qsizetype(10) << qsizetype(1);
    QTest::newRow("empty line") << "" << qsizetype(0) << qsizetype(1);
    QTest::newRow("empty keyword") << ";;text" << qsizetype(2) << qsizetype(3);
    QTest::newRow("more than four fields") << ";K;T;I;more;still" << qsizetype(3) << qsizetype(6);
    QTest::newRow("an empty last field") << ";K;T;I;" << qsizetype(3) << qsizetype(5);
    // The entry stops at the line end although more text follows: the text start is 2, where the
    // CR stands, and the fields after it are not counted.
    QTest::newRow("ends at a CR") << ";K\r;Other;Text" << qsizetype(2) << qsizetype(2);
    QTest::newRow("ends at a line separator") << QString(";K;T") + QChar::LineSeparator + ";X;Y" << qsizetype(3)
                                              << qsizetype(3);
}

void tst_statuses::splitEntryFindsTheFieldsOfAnalyzeLine()
{
    QFETCH(QString, line);
    QFETCH(qsizetype, textStart);
    QFETCH(qsizetype, fieldCount);
    // Only SplitEntry meets the line separator itself. AnalyzeLine gets a CR in its place, and the
    // keyword and text of both must agree.
    QString asLines = line;
    asLines.replace(QChar::LineSeparator, QChar(13));
    const LineFields fields = AnalyzeLine(asLines, 0);
    const EntryFields entry = SplitEntry(line);
    QCOMPARE(entry.keyword.toString(), fields.keyword);
    QCOMPARE(entry.text.toString(), fields.text);
    QCOMPARE(entry.textStart, textStart);
    QCOMPARE(entry.fieldCount, fieldCount);
}

void tst_statuses::statusesFollowTheRules_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("sourceStatuses");
    QTest::addColumn<QStringList>("destinationStatuses");

    using L = QStringList;
    // The sides are given as texts with CR between the lines, and the lists hold one status per
    // line, so a list of another length than its text has lines fails as well.
    QTest::newRow("untranslated: the same text") << ";A;Open" << ";A;Open" << L{"-"} << L{"untranslated"};
    QTest::newRow("untranslated: an empty text") << ";A;Open" << ";A;" << L{"-"} << L{"untranslated"};
    QTest::newRow("untranslated: no text field") << ";A;Open" << ";A" << L{"-"} << L{"untranslated"};
    QTest::newRow("translated") << ";A;Open" << ";A;Offen" << L{"-"} << L{"-"};
    // The fourth field differs, but only the third is compared as the text, and it is "Open" on
    // both sides.
    QTest::newRow("the text field ends at the third separator")
        << ";A;Open;where" << ";A;Open;wo" << L{"-"} << L{"untranslated"};
    QTest::newRow("the prefix is not compared") << "p;A;Open" << "q;A;Open" << L{"-"} << L{"untranslated"};
    // With nothing to translate, an empty Destination text is finished. The next row shows that
    // such a line can still be mismatched, by a placeholder that the Source does not have.
    QTest::newRow("an empty Source text needs no translation") << ";A;" << ";A;" << L{"-"} << L{"-"};
    QTest::newRow("an empty Source text and a placeholder") << ";A;" << ";A;%s" << L{"-"} << L{"mismatched"};
    QTest::newRow("unknown and missing") << ";A;Open" << ";B;Offen" << L{"missing"} << L{"unknown"};
    QTest::newRow("keywords differ in case") << ";Menu.Open;Open" << ";menu.open;Offen"
                                             << L{"missing"} << L{"unknown"};
    QTest::newRow("duplicate before unknown") << ";A;x" << ";B;y\r;B;z" << L{"missing"}
                                              << L{"unknown", "duplicate"};
    QTest::newRow("duplicate before untranslated") << ";A;Open" << ";A;Auf\r;A;Open" << L{"-"}
                                                   << L{"-", "duplicate"};
    QTest::newRow("duplicate before missing") << ";A;x\r;B;y\r;B;z" << ";A;x" << L{"-", "missing", "duplicate"}
                                              << L{"-"};
    // None of these texts has a word with two lower-case letters once the placeholder is taken
    // out, so equal texts are no sign of missing work.
    QTest::newRow("the same text without a word to translate")
        << ";A;USB\r;B;A4\r;C;%s\r;D;1.0\r;E;V" << ";A;USB\r;B;A4\r;C;%s\r;D;1.0\r;E;V"
        << L{"-", "-", "-", "-", "-"} << L{"-", "-", "-", "-", "-"};
    QTest::newRow("the same text with a word to translate") << ";A;Grantha\r;B;Name\r;C;USB hub"
                                                            << ";A;Grantha\r;B;Name\r;C;USB hub" << L{"-", "-", "-"}
                                                            << L{"untranslated", "untranslated", "untranslated"};
    QTest::newRow("untranslated before mismatched") << ";A;%d files" << ";A;" << L{"-"} << L{"untranslated"};
    QTest::newRow("the first Source line gives the text") << ";A;Open\r;A;Close" << ";A;Close\r;B;Open"
                                                          << L{"-", "duplicate"}
                                                          << L{"-", "unknown"};
    QTest::newRow("printf dropped") << ";A;%d files" << ";A;Dateien" << L{"-"} << L{"mismatched"};
    QTest::newRow("printf reordered") << ";A;%s of %d" << ";A;%d von %s" << L{"-"} << L{"-"};
    // The width, precision and length belong to the placeholder: "%5.2f" and "%ld" may change
    // places, but in the next row "%5.1f" is not "%5.2f".
    QTest::newRow("printf with width and length") << ";A;%5.2f and %ld" << ";A;%ld und %5.2f" << L{"-"} << L{"-"};
    QTest::newRow("printf changed") << ";A;%5.2f" << ";A;%5.1f" << L{"-"} << L{"mismatched"};
    QTest::newRow("%% is a literal percent") << ";A;100%% sure" << ";A;ganz sicher" << L{"-"} << L{"-"};
    QTest::newRow("%%d is no conversion") << ";A;%%d" << ";A;%d" << L{"-"} << L{"mismatched"};
    QTest::newRow("positional forms reordered") << ";A;%1$s and %2$s" << ";A;%2$s und %1$s" << L{"-"} << L{"-"};
    QTest::newRow("positional forms changed") << ";A;%1$s and %2$s" << ";A;%1$s und %2$d" << L{"-"}
                                              << L{"mismatched"};
    QTest::newRow("numbered reordered") << ";A;%1 of %2" << ";A;%2 von %1" << L{"-"} << L{"-"};
    QTest::newRow("numbered twice instead of once each") << ";A;%1 of %2" << ";A;%1 von %1" << L{"-"}
                                                         << L{"mismatched"};
    QTest::newRow("braces reordered") << ";A;{0} of {name}" << ";A;{name} von {0}" << L{"-"} << L{"-"};
    QTest::newRow("braces differ in case") << ";A;{name}" << ";A;{Name}" << L{"-"} << L{"mismatched"};
    QTest::newRow("brace format dropped") << ";A;{0:N2} km" << ";A;{0} km" << L{"-"} << L{"mismatched"};
    // The text holds a backslash and an n, two characters, and not a line break; the pair is
    // compared like any other placeholder.
    QTest::newRow("escape dropped") << ";A;Line\\nNext" << ";A;Zeile Weiter" << L{"-"} << L{"mismatched"};
    QTest::newRow("escape kept") << ";A;Line\\nNext\\t!" << ";A;Zeile\\t\\nWeiter" << L{"-"} << L{"-"};
    // Three separators in the Source line against four in the Destination line: the typed ';' has
    // pushed the last field one place on.
    QTest::newRow("a field more: a ';' typed into the text") << ";A;Open;menu" << ";A;Auf;fen;menu" << L{"-"}
                                                              << L{"mismatched"};
    QTest::newRow("a field less: the info dropped") << ";A;Open;menu" << ";A;Offen" << L{"-"} << L{"mismatched"};
    QTest::newRow("an empty info field counts") << ";A;Open;" << ";A;Offen" << L{"-"} << L{"mismatched"};
    QTest::newRow("untranslated before a field count") << ";A;Open;menu" << ";A;Open" << L{"-"}
                                                       << L{"untranslated"};
    QTest::newRow("space at the start lost") << ";A; Open" << ";A;Offen" << L{"-"} << L{"mismatched"};
    QTest::newRow("space at the start added") << ";A;Open" << ";A;\tOffen" << L{"-"} << L{"mismatched"};
    QTest::newRow("space at the end lost") << ";A;Open " << ";A;Offen" << L{"-"} << L{"mismatched"};
    QTest::newRow("space at the end added") << ";A;Open;i" << ";A;Offen ;i" << L{"-"} << L{"mismatched"};
    QTest::newRow("spaces kept, of other lengths") << ";A;  Open " << ";A; Offen   " << L{"-"} << L{"-"};
    QTest::newRow("space inside is free") << ";A;Open it" << ";A;Offnen" << L{"-"} << L{"-"};
    QTest::newRow("an empty Source text and a space") << ";A;" << ";A; " << L{"-"} << L{"mismatched"};
    // The Destination has five lines, the first of them empty. Only the last has a keyword, and it
    // is translated.
    QTest::newRow("lines without a keyword have none")
        << ";A;x" << "\r;\rjust text\r;;no keyword\r;A;y" << L{"-"} << L{"-", "-", "-", "-", "-"};
    QTest::newRow("an empty Source: duplicates only") << "" << ";A;x\r;B;y\r;A;z" << L{"-"}
                                                      << L{"-", "-", "duplicate"};
    QTest::newRow("an empty Destination: duplicates only") << ";A;x\r;A;y" << "" << L{"-", "duplicate"} << L{"-"};
    // One CR makes two empty lines. That is a text, so the keyword A is looked for in it and is
    // unknown, unlike in the row with an empty Source.
    QTest::newRow("a Source of one line end holds text") << "\r" << ";A;x" << L{"-", "-"} << L{"unknown"};
    QTest::newRow("a Destination of empty lines holds text") << ";A;x" << "\r\r" << L{"missing"}
                                                             << L{"-", "-", "-"};
}

void tst_statuses::statusesFollowTheRules()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QStringList, sourceStatuses);
    QFETCH(QStringList, destinationStatuses);

    Texts texts;
    TranslationStatuses model(texts.Reader());
    // The reader still gives one empty line a side here, so the statuses can only come from the
    // two texts passed in.
    model.Recompute(source, destination, QChar(13));
    QCOMPARE(StatusesOf(model, Side::Source), sourceStatuses);
    QCOMPARE(StatusesOf(model, Side::Destination), destinationStatuses);

    // The same lines, given one by one as edits, end in the same statuses.
    texts.lines[0] = source.split(QChar(13));
    texts.lines[1] = destination.split(QChar(13));
    TranslationStatuses edited(texts.Reader());
    // The model starts with one line a side, and that line is replaced by the whole list. The
    // Source is then judged against an empty Destination.
    QVERIFY(edited.Replace(Side::Source, 0, 1, texts.lines[0]));
    // This edit must also judge the Source lines again: those whose keyword the Destination lacks
    // become missing only now.
    QVERIFY(edited.Replace(Side::Destination, 0, 1, texts.lines[1]));
    QCOMPARE(StatusesOf(edited, Side::Source), sourceStatuses);
    QCOMPARE(StatusesOf(edited, Side::Destination), destinationStatuses);
}

void tst_statuses::countsAreThoseOfTheLines()
{
    Texts texts;
    TranslationStatuses model(texts.Reader());
    // In the Destination, A repeats the Source text and C is empty, which makes two untranslated
    // lines; the second A is a duplicate, and D and E are unknown. C lacks the %s and E has a %d,
    // but neither counts as mismatched, since another rule has come first.
    model.Recompute(u";A;Open\r;B;x\r;B;y\r;C;%s", u";A;Open\r;A;Auf\r;D;z\r;C;\r;E;%d", QChar(13));
    const auto count = [&model](Side side, TranslationStatus status) { return model.Count(side, status); };
    QCOMPARE(count(Side::Destination, TranslationStatus::Duplicate), 1);
    QCOMPARE(count(Side::Destination, TranslationStatus::Unknown), 2);
    QCOMPARE(count(Side::Destination, TranslationStatus::Untranslated), 2);
    QCOMPARE(count(Side::Destination, TranslationStatus::Mismatched), 0);
    QCOMPARE(count(Side::Destination, TranslationStatus::None), 0);
    QCOMPARE(count(Side::Source, TranslationStatus::Duplicate), 1);
    QCOMPARE(count(Side::Source, TranslationStatus::Missing), 1);
    QCOMPARE(count(Side::Source, TranslationStatus::None), 2);
}

void tst_statuses::nextMarkedWrapsOnce_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expected");

    // Lines 1 and 3 are unknown to the Source ";A;x".
    const QString text = ";A;y\r;B;y\r;A;y2\r;C;y\r";
    QTest::newRow("forward to the next") << text << 0 << true << 1;
    QTest::newRow("forward to a duplicate") << text << 1 << true << 2;
    QTest::newRow("forward around the end") << text << 3 << true << 1;
    QTest::newRow("forward from the last line") << text << 4 << true << 1;
    QTest::newRow("backward to the previous") << text << 3 << false << 2;
    QTest::newRow("backward around the start") << text << 0 << false << 3;
    // The search goes round once and ends on the line it began from, so a single marked line is
    // found again.
    QTest::newRow("the only marked line is its own next") << ";B;y\r;A;z" << 0 << true << 0;
    // With nothing marked the search must stop after one round and give -1.
    QTest::newRow("no marked line") << ";A;z\r\r" << 1 << true << -1;
    QTest::newRow("no marked line backward") << ";A;z\r\r" << 1 << false << -1;
}

void tst_statuses::nextMarkedWrapsOnce()
{
    QFETCH(QString, destination);
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(int, expected);
    Texts texts;
    TranslationStatuses model(texts.Reader());
    model.Recompute(u";A;x", destination, QChar(13));
    QCOMPARE(model.NextMarked(Side::Destination, from, forward), expected);
}

void tst_statuses::editsGiveWhatAFullComputationGives_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

// Random edits of both sides, one after the other: after each, the model's
// statuses and counts are those of a model computed anew from both texts,
// and those of the rules read straight off their description.
void tst_statuses::editsGiveWhatAFullComputationGives()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // "A" and "a" are two keywords, as case counts, and the empty one marks a line that has no
    // status. The short list makes collisions frequent.
    const QStringList keywords = {"A", "B", "a", "Menu.Open", ""};
    // Together these reach the reasons for a mismatch: placeholders, an escape, a space at either
    // end, and a ';' that adds a field.
    const QStringList textsOf = {"", "Open", "Offen", "%s files", "%d Dateien", "{0}", "Line\\n", "100%% %s",
                                 " Open", "Offen ", "Auf;fen"};
    const auto randomLine = [&] {
        switch (random.bounded(8)) {
        case 0:
            return QString();
        case 1:
            return QStringLiteral("no keyword");
        case 2:
            return ";" + keywords[random.bounded(keywords.size())];
        default:
            return ";" + keywords[random.bounded(keywords.size())] + ";" + textsOf[random.bounded(textsOf.size())]
                + (random.bounded(2) ? QStringLiteral(";info") : QString());
        }
    };

    Texts texts;
    TranslationStatuses model(texts.Reader());
    for (int step = 0; step < 1500; ++step) {
        const Side side = random.bounded(2) ? Side::Source : Side::Destination;
        QStringList &lines = texts.lines[int(side)];
        qsizetype first = random.bounded(int(lines.size()));
        // From none to three lines, but not past the end: on the last of five lines the bound is
        // min(4, 5 - 4 + 1) = 2, so none or one is removed.
        qsizetype removed = random.bounded(int(std::min<qsizetype>(4, lines.size() - first + 1)));
        QStringList added;
        const int addedCount = random.bounded(4);
        for (int i = 0; i < addedCount; ++i)
            added << randomLine();
        // Now and then a side is emptied, or gets back a first line.
        if (random.bounded(40) == 0) {
            // A side left with one empty line holds no text, which turns the unknown and missing
            // lines of the other side to "-" at once; a later edit turns them back.
            first = 0;
            removed = lines.size();
            added = {random.bounded(2) ? QString() : randomLine()};
        }
        // A side has at least one line, and Replace refuses an edit that would leave none, so an
        // empty line is put in.
        if (lines.size() - removed + added.size() < 1)
            added << QString();
        // The lists are changed before the model hears of the edit, because its reader must give
        // the new lines while Replace works.
        lines.remove(first, removed);
        for (qsizetype i = 0; i < added.size(); ++i)
            lines.insert(first + i, added[i]);
        const std::vector<TranslationStatus> before[] = {model.Statuses(Side::Source),
                                                         model.Statuses(Side::Destination)};
        const quint64 revision = model.Revision();
        QVERIFY(model.Replace(side, first, removed, added));
        // What is shown is shown anew after every change, and only then.
        const bool changed = model.Statuses(Side::Source) != before[0]
            || model.Statuses(Side::Destination) != before[1];
        // An edit that leaves both lists of statuses equal, such as one translation for another,
        // must leave the revision alone. A line put in changes the length of the list and so
        // counts as a change, even if it has no status.
        QCOMPARE(model.Revision() != revision, changed);
        for (Side each : {Side::Source, Side::Destination}) {
            // The lines told as changed are all those that changed.
            const std::vector<TranslationStatus> &now = model.Statuses(each);
            std::vector<qint32> told;
            // True means that the changes can be told by line number, which requires that the
            // number of lines is the same as before. The list may name lines that did not change,
            // but must not leave out one that did. False means that any line may have changed, and
            // is accepted only if something did.
            if (model.ChangedSince(each, revision, told)) {
                QCOMPARE(now.size(), before[int(each)].size());
                for (size_t line = 0; line < now.size(); ++line) {
                    if (now[line] != before[int(each)][line])
                        QVERIFY2(std::count(told.begin(), told.end(), qint32(line)), qPrintable(QString::number(line)));
                }
            } else {
                QVERIFY(changed);
            }
            // The first marked line of a few ranges.
            const qsizetype count = qsizetype(now.size());
            for (int probe = 0; probe < 3; ++probe) {
                // The range runs from "from" up to but not including "to". Both may equal the
                // number of lines, so empty ranges are tried too and must give -1.
                const qsizetype from = random.bounded(int(count + 1));
                const qsizetype to = from + random.bounded(int(count - from + 1));
                qsizetype expected = -1;
                for (qsizetype line = from; line < to && expected < 0; ++line) {
                    if (now[size_t(line)] != TranslationStatus::None)
                        expected = line;
                }
                QCOMPARE(model.FirstMarked(each, from, to), expected);
            }
        }

        // The second model reads from a copy through the copy's own reader, so it shares nothing
        // with the model under test.
        Texts fresh = texts;
        TranslationStatuses full(fresh.Reader());
        full.Recompute(texts.lines[0].join(QChar(13)), texts.lines[1].join(QChar(13)), QChar(13));
        for (Side each : {Side::Source, Side::Destination}) {
            const QStringList statuses = StatusesOf(model, each);
            QCOMPARE(statuses, StatusesOf(full, each));
            for (int status = 0; status < TranslationStatusCount; ++status) {
                QCOMPARE(model.Count(each, TranslationStatus(status)),
                         statuses.count(NameOf(TranslationStatus(status))));
            }
        }
        // The side that is judged goes first and the one it is compared with second.
        const QStringList reference = ReferenceStatuses(texts.lines[1], texts.lines[0], true);
        QCOMPARE(StatusesOf(model, Side::Destination), reference);
        QCOMPARE(StatusesOf(model, Side::Source), ReferenceStatuses(texts.lines[0], texts.lines[1], false));
        // Each keyword's first line on each side, as a reader of the lines finds it.
        for (Side each : {Side::Source, Side::Destination}) {
            // "Menu" is only the beginning of a keyword and "none" does not occur, so both must
            // give -1. The empty keyword must as well, although many lines have none.
            for (const QString &keyword : keywords + QStringList{"Menu", "none"}) {
                const QStringList &own = texts.lines[int(each)];
                const auto first = std::find_if(own.begin(), own.end(), [&keyword](const QString &line) {
                    return !keyword.isEmpty() && line.split(u';').value(1) == keyword;
                });
                QCOMPARE(model.FirstLineWith(each, keyword), first == own.end() ? -1 : first - own.begin());
            }
        }
    }
}

void tst_statuses::firstLineComparesWholeKeywords_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("destination");

    // Source ";Menu.Open.Recent;R\r;Menu.Open;O\r;Menu;M\r;menu;m\r;Menu;again"
    // Destination "plain\r\r;Menu.Open;Auf\r;x;Menu;not a keyword"
    QTest::newRow("a keyword inside longer ones, and as a text") << "Menu" << 2 << -1;
    QTest::newRow("the middle of three") << "Menu.Open" << 1 << 2;
    QTest::newRow("the longest") << "Menu.Open.Recent" << 0 << -1;
    QTest::newRow("case counts") << "menu" << 3 << -1;
    QTest::newRow("a part of a keyword") << "Open" << -1 << -1;
    QTest::newRow("a keyword whose line has another as text") << "x" << -1 << 3;
    QTest::newRow("the empty keyword") << "" << -1 << -1;
}

void tst_statuses::firstLineComparesWholeKeywords()
{
    QFETCH(QString, keyword);
    QFETCH(int, source);
    QFETCH(int, destination);
    Texts texts;
    texts.lines[0] = QStringList{";Menu.Open.Recent;R", ";Menu.Open;O", ";Menu;M", ";menu;m", ";Menu;again"};
    texts.lines[1] = QStringList{"plain", "", ";Menu.Open;Auf", ";x;Menu;not a keyword"};
    TranslationStatuses model(texts.Reader());
    model.Recompute(texts.lines[0].join(u'\r'), texts.lines[1].join(u'\r'), QChar(13));
    QCOMPARE(model.FirstLineWith(Side::Source, keyword), source);
    QCOMPARE(model.FirstLineWith(Side::Destination, keyword), destination);
}

void tst_statuses::replaceRefusesARangeOutsideTheLines()
{
    Texts texts;
    texts.lines[0] = QStringList{";A;x", ";B;y"};
    TranslationStatuses model(texts.Reader());
    QVERIFY(model.Replace(Side::Source, 0, 1, texts.lines[0]));
    QVERIFY(!model.Replace(Side::Source, 1, 2, {";C;z"}));
    QVERIFY(!model.Replace(Side::Source, -1, 1, {";C;z"}));
    QVERIFY(!model.Replace(Side::Source, 0, 2, {}));
    // A refused edit leaves the number of lines as it was.
    QCOMPARE(model.LineCount(Side::Source), 2);
}

void tst_statuses::keywordsLeadToTheirFirstLines()
{
    Texts texts;
    texts.lines[0] = QStringList{";A;a", ";B;b", ";A;again", ";C;c"};
    texts.lines[1] = QStringList{";C;cc", ";D;dd", ";C;again"};
    TranslationStatuses model(texts.Reader());
    model.Recompute(texts.lines[0].join(QChar(13)), texts.lines[1].join(QChar(13)), QChar(13));
    // The first line on the Source, then on the Destination, with -1 for a side that lacks the
    // keyword.
    const auto firstLines = [&model](QStringView keyword) {
        return QList<qsizetype>{model.FirstLineWith(Side::Source, keyword),
                                model.FirstLineWith(Side::Destination, keyword)};
    };
    QCOMPARE(firstLines(u"A"), (QList<qsizetype>{0, -1}));
    QCOMPARE(firstLines(u"C"), (QList<qsizetype>{3, 0}));
    QCOMPARE(firstLines(u"D"), (QList<qsizetype>{-1, 1}));
    QCOMPARE(firstLines(u"c"), (QList<qsizetype>{-1, -1}));
    QCOMPARE(firstLines(u""), (QList<qsizetype>{-1, -1}));
    // Lines with the same keyword have the same key on both sides, so a key taken from one side
    // can be looked up on the other without comparing any text.
    QCOMPARE(model.KeyOf(Side::Source, 3), model.KeyOf(Side::Destination, 2));
    QCOMPARE(model.FirstLineOfKey(Side::Destination, model.KeyOf(Side::Source, 3)), 0);

    // The Destination's first C line goes, a line goes in before the D line.
    texts.lines[1] = QStringList{";A;aa", ";D;dd", ";C;again"};
    QVERIFY(model.Replace(Side::Destination, 0, 1, {";A;aa"}));
    QCOMPARE(firstLines(u"C"), (QList<qsizetype>{3, 2}));
    QCOMPARE(firstLines(u"A"), (QList<qsizetype>{0, 0}));
    QCOMPARE(model.KeyOf(Side::Source, 0), model.KeyOf(Side::Destination, 0));
    QVERIFY(model.KeyOf(Side::Source, 1) != model.KeyOf(Side::Destination, 0));
}

void tst_statuses::runsOfOneKeywordComeAndGo_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("added");

    // 3000 lines, two of every three with the keyword R, between lines of their own.
    QTest::newRow("a run removed from the start") << 0 << 1500 << 0;
    QTest::newRow("a run removed from the middle") << 1000 << 1200 << 0;
    QTest::newRow("a run removed up to the end") << 1801 << 1199 << 0;
    QTest::newRow("everything but the last line") << 0 << 2999 << 0;
    QTest::newRow("a run added in the middle") << 1000 << 0 << 900;
    QTest::newRow("a run added at the start") << 0 << 0 << 900;
    QTest::newRow("a run replaced by a longer one") << 500 << 700 << 1300;
    QTest::newRow("a run replaced by a shorter one") << 500 << 1300 << 700;
}

// Many lines of one keyword leave or join it in one edit; the statuses are
// those of the rules, in the edited side and the other.
void tst_statuses::runsOfOneKeywordComeAndGo()
{
    QFETCH(int, first);
    QFETCH(int, removed);
    QFETCH(int, added);
    const auto lineOf = [](int i, const char *text) {
        return i % 3 == 2 ? QString(";Own%1;%2").arg(i).arg(text) : QString(";R;%1 %2").arg(text).arg(i);
    };
    Texts texts;
    // The Source knows only R and Own2; the other Own keywords are unknown. Own2 is untranslated
    // with "Text" and translated with "Neu".
    texts.lines[0] = QStringList{";R;Text", ";Own2;Text"};
    for (int i = 0; i < 3000; ++i)
        texts.lines[1] << lineOf(i, "Text");
    TranslationStatuses model(texts.Reader());
    model.Recompute(texts.lines[0].join(QChar(13)), texts.lines[1].join(QChar(13)), QChar(13));

    QStringList newLines;
    // The count starts at 0 again, so the new lines bring Own2, Own5 and so on, which the side may
    // still hold elsewhere. Which of the two lines is the duplicate then depends on where the run
    // goes in.
    for (int i = 0; i < added; ++i)
        newLines << lineOf(i, i % 2 ? "Text" : "Neu");
    QStringList &lines = texts.lines[1];
    lines.remove(first, removed);
    for (int i = 0; i < added; ++i)
        lines.insert(first + i, newLines[i]);
    QVERIFY(model.Replace(Side::Destination, first, removed, newLines));
    QCOMPARE(StatusesOf(model, Side::Destination), ReferenceStatuses(lines, texts.lines[0], true));
    QCOMPARE(StatusesOf(model, Side::Source), ReferenceStatuses(texts.lines[0], lines, false));
    const QStringList statuses = StatusesOf(model, Side::Destination);
    for (int status = 0; status < TranslationStatusCount; ++status)
        QCOMPARE(model.Count(Side::Destination, TranslationStatus(status)), statuses.count(Names[status]));
}

void tst_statuses::longTextsAreJudgedThroughout_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("everyStatus");

    // Texts this long are judged on several threads at once.
    QTest::newRow("300,000 lines, all untranslated") << 300000 << false;
    // 300,001 is not a multiple of six, so the pattern of six kinds is cut short: the last line,
    // 300000, is of the first kind.
    QTest::newRow("300,001 lines of every status") << 300001 << true;
}

void tst_statuses::longTextsAreJudgedThroughout()
{
    QFETCH(int, lines);
    QFETCH(bool, everyStatus);
    // Line i of each side and, by construction, its status.
    const char *const destinationStatus[] = {"untranslated", "-", "mismatched", "unknown", "duplicate", "-"};
    const char *const sourceStatus[] = {"-", "-", "-", "missing", "missing", "missing"};
    QStringList source;
    QStringList destination;
    QStringList expected[2];
    for (int i = 0; i < lines; ++i) {
        const QString key = QString("Key.%1").arg(i);
        const int kind = everyStatus ? i % 6 : 0;
        source << ";" + key + ";Open %s";
        switch (kind) {
        case 0:
            destination << ";" + key + ";Open %s";
            break;
        case 1:
            destination << ";" + key + ";Offen %s";
            break;
        case 2:
            destination << ";" + key + ";Offen";
            break;
        case 3:
            destination << ";Other." + key + ";Offen %s";
            break;
        case 4:
            // The keyword of the line four before, whose kind is 0.
            destination << QString(";Key.%1;Auf %s").arg(i - 4);
            break;
        default:
            destination << "no entry";
        }
        expected[0] << sourceStatus[kind];
        expected[1] << destinationStatus[kind];
    }
    Texts texts;
    TranslationStatuses model(texts.Reader());
    model.Recompute(source.join(QChar(13)), destination.join(QChar(13)), QChar(13));

    // The expected list is itself checked against the rules first, so a mistake in building the
    // lines shows here and is not blamed on the model.
    QCOMPARE(ReferenceStatuses(destination, source, true), expected[1]);
    for (Side side : {Side::Source, Side::Destination}) {
        const QStringList statuses = StatusesOf(model, side);
        // Line by line, so that a failure names the first wrong line.
        for (int i = 0; i < lines; ++i) {
            if (statuses[i] != expected[int(side)][i])
                QFAIL(qPrintable(QString("line %1 of side %2: %3 instead of %4")
                                     .arg(i)
                                     .arg(int(side))
                                     .arg(statuses[i], expected[int(side)][i])));
        }
        for (int status = 0; status < TranslationStatusCount; ++status)
            QCOMPARE(model.Count(side, TranslationStatus(status)), expected[int(side)].count(Names[status]));
    }
}

// Lines going in and out one at a time, far more often than the line numbers
// are settled at once: every keyword's first line on each side and every
// status stay those a reader of the lines finds.
void tst_statuses::manyLineShiftsKeepTheFirstLines()
{
    QRandomGenerator random(7);
    Texts texts;
    // The lines follow the empty one that Texts starts with. The Source has K0 to K119 and the
    // Destination K0 to K149, each of those twice, as 7 and 150 share no factor; K120 to K149 are
    // thus unknown at first.
    for (int i = 0; i < 300; ++i) {
        texts.lines[0] << QString(";K%1;Open %s").arg(i % 120);
        texts.lines[1] << QString(";K%1;Offen %s").arg((i * 7) % 150);
    }
    TranslationStatuses model(texts.Reader());
    model.Recompute(texts.lines[0].join(QChar(13)), texts.lines[1].join(QChar(13)), QChar(13));
    for (int step = 0; step < 5000; ++step) {
        const Side side = random.bounded(3) ? Side::Destination : Side::Source;
        QStringList &lines = texts.lines[int(side)];
        // The place is that of an existing line, so a line put in goes before it. At 200 lines or
        // fewer only lines with a keyword go in, so a side does not run empty.
        const qsizetype at = random.bounded(int(lines.size()));
        // An empty line in, a line out, or a line in with a keyword.
        switch (lines.size() > 200 ? random.bounded(3) : 2) {
        case 0:
            lines.insert(at, QString());
            QVERIFY(model.Replace(side, at, 0, {QString()}));
            break;
        case 1:
            lines.remove(at);
            QVERIFY(model.Replace(side, at, 1, {}));
            break;
        default: {
            // K150 to K159 are on neither side at the start, so keywords that are new to the model
            // come in as well.
            const QString line = QString(";K%1;Neu").arg(random.bounded(160));
            lines.insert(at, line);
            QVERIFY(model.Replace(side, at, 0, {line}));
        }
        }
        // Checked at steps 49, 99 and so on up to 4999. No first line is asked for in between, so
        // fifty shifts pile up before each check.
        if (step % 50 != 49)
            continue;
        for (Side each : {Side::Source, Side::Destination}) {
            const QStringList &own = texts.lines[int(each)];
            for (int key = 0; key < 160; ++key) {
                const QString keyword = QString("K%1").arg(key);
                qsizetype first = -1;
                for (qsizetype i = 0; i < own.size() && first < 0; ++i) {
                    if (ReferenceFieldsOf(own[i]).keyword == keyword)
                        first = i;
                }
                QCOMPARE(model.FirstLineWith(each, keyword), first);
            }
        }
        QCOMPARE(StatusesOf(model, Side::Destination),
                 ReferenceStatuses(texts.lines[1], texts.lines[0], true));
        QCOMPARE(StatusesOf(model, Side::Source), ReferenceStatuses(texts.lines[0], texts.lines[1], false));
    }
}

void tst_statuses::aComputationAnewTellsItsChanges_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changes");

    // The Destination keeps its number of lines.
    QTest::newRow("a translation made untranslated") << ";A;Auf\r;B;Zu" << ";A;Open\r;B;Zu" << true;
    // The second line becomes unknown, and on the Source the keyword B goes missing with it.
    QTest::newRow("a keyword the Source lacks") << ";A;Auf\r;B;Zu" << ";A;Auf\r;X;Zu" << true;
    QTest::newRow("another translation, no status changes") << ";A;Auf\r;B;Zu" << ";A;Offen\r;B;Zu" << false;
}

// After a computation anew the viewers of the statuses learn which lines
// changed, or that any may have; a viewer that was told nothing changed
// would show stale marks.
void tst_statuses::aComputationAnewTellsItsChanges()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, changes);
    const QString source = ";A;Open\r;B;Close";
    Texts texts;
    TranslationStatuses model(texts.Reader());
    model.Recompute(source, before, QChar(13));
    // A copy, as the next computation changes the list of the model; the later reference reads
    // that changed list.
    const std::vector<TranslationStatus> was = model.Statuses(Side::Destination);
    const quint64 revision = model.Revision();
    model.Recompute(source, after, QChar(13));
    const std::vector<TranslationStatus> &now = model.Statuses(Side::Destination);
    QCOMPARE(now != was, changes);
    // A computation anew does not move the revision by itself. In the row with another translation
    // the statuses come out equal, and the revision must stay.
    QCOMPARE(model.Revision() != revision, changes);
    std::vector<qint32> told;
    if (model.ChangedSince(Side::Destination, revision, told)) {
        for (size_t line = 0; line < now.size(); ++line) {
            if (now[line] != was[line])
                QVERIFY2(std::count(told.begin(), told.end(), qint32(line)), qPrintable(QString::number(line)));
        }
    } else {
        QVERIFY(changes);
    }
}

// The table of the statuses against lists written out here: the statuses
// each side's lines can have, in the order they are decided, the work list's
// order, and which statuses hold a translation or leave one to write.
void tst_statuses::theTableListsEachStatusAsTheRulesSay()
{
    using enum TranslationStatus;
    const auto listed = [](const StatusList &list) { return std::vector<TranslationStatus>(list.begin(), list.end()); };
    // The order is the one in which the statuses are decided, and it agrees with the branches of
    // ReferenceStatuses; None is in no list.
    QCOMPARE(listed(StatusesOf(Side::Source)), (std::vector{Duplicate, Missing}));
    QCOMPARE(listed(StatusesOf(Side::Destination)),
             (std::vector{Duplicate, Unknown, Untranslated, Outdated, Mismatched, Warning}));
    // This holds all seven statuses besides None, from both sides, in an order that differs from
    // the one they are decided in.
    QCOMPARE(listed(WorkListStatuses()),
             (std::vector{Untranslated, Outdated, Missing, Unknown, Duplicate, Mismatched, Warning}));
    // These are the table's own names, with an empty one for None, and not the words that Names
    // uses for the failure messages.
    const char *const names[] = {"", "Duplicate", "Unknown", "Untranslated", "Outdated", "Mismatched", "Missing",
                                 "Warning"};
    for (int status = 0; status < TranslationStatusCount; ++status) {
        const StatusRule &rule = RuleOf(TranslationStatus(status));
        // The rule found for a status must carry that same status, which fails if an entry of the
        // table is out of place.
        QCOMPARE(int(rule.status), status);
        QCOMPARE(rule.name.toString(), QString::fromLatin1(names[status]));
        // A warning does not take away that a line is translated. Duplicate, Unknown, Mismatched
        // and Missing are neither translated nor left to translate.
        const bool translated = status == int(None) || status == int(Warning);
        const bool left = status == int(Untranslated) || status == int(Outdated);
        QCOMPARE(IsTranslated(TranslationStatus(status)), translated);
        QCOMPARE(IsLeftToTranslate(TranslationStatus(status)), left);
    }
}

namespace {

// An earlier Source against which every translated line is outdated.
class AllOutdated : public EarlierTexts
{
public:
    // Pays no heed to the two entries, so the rule for outdated lines is met whatever the row
    // holds, and the result shows only which rule comes first.
    bool Outdated(const EntryFields &, const EntryFields &) const override { return true; }
    bool EarlierText(QStringView, QStringView &) const override { return false; }
};

} // namespace

void tst_statuses::aLineHasTheFirstStatusWhoseRuleItMeets_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("outdated");
    // The statuses whose rules the line meets, the one it has first.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    const int S = int(Side::Source);
    const int D = int(Side::Destination);
    QTest::newRow("duplicate, missing") << ";A;x\r;B;y\r;B;z" << ";A;x" << S << 2 << false << "duplicate" << "missing";
    QTest::newRow("duplicate, unknown") << ";A;x" << ";B;y\r;B;z" << D << 1 << false << "duplicate" << "unknown";
    QTest::newRow("duplicate, untranslated") << ";A;Open" << ";A;Auf\r;A;Open" << D << 1 << false << "duplicate"
                                             << "untranslated";
    QTest::newRow("duplicate, mismatched") << ";A;%s" << ";A;%s\r;A;x" << D << 1 << false << "duplicate"
                                           << "mismatched";
    // The empty text alone makes the line untranslated, and that is decided before the earlier
    // Source is asked for its say.
    QTest::newRow("untranslated, outdated") << ";A;Open" << ";A;" << D << 0 << true << "untranslated" << "outdated";
    QTest::newRow("untranslated, mismatched") << ";A;Open;menu" << ";A;Open" << D << 0 << false << "untranslated"
                                              << "mismatched";
    // The Destination drops the %d, which would make a mismatch, but the earlier Source has
    // already made the line outdated.
    QTest::newRow("outdated, mismatched") << ";A;%d files" << ";A;Dateien" << D << 0 << true << "outdated"
                                          << "mismatched";
    QTest::newRow("outdated, warning") << ";A;Open." << ";A;Offen" << D << 0 << true << "outdated" << "warning";
    QTest::newRow("mismatched, warning") << ";A;Open." << ";A;Offen %s" << D << 0 << false << "mismatched"
                                         << "warning";
}

// Each pair of rules a line meets: it has the status that the table puts
// first among its side's.
void tst_statuses::aLineHasTheFirstStatusWhoseRuleItMeets()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(int, side);
    QFETCH(int, line);
    QFETCH(bool, outdated);
    QFETCH(QString, first);
    QFETCH(QString, second);

    Texts texts;
    texts.lines[0] = source.split(QChar(13));
    texts.lines[1] = destination.split(QChar(13));
    TranslationStatuses model(texts.Reader());
    AllOutdated earlier;
    if (outdated)
        model.SetEarlier(&earlier);
    // The earlier Source and the checks are set before Recompute, so that its one computation
    // decides with all the rules in play.
    model.SetChecks(AllChecks);
    model.Recompute(source, destination, QChar(13));
    QCOMPARE(NameOf(model.Status(Side(side), line)), first);

    QStringList order;
    // This is the table's list for the side, in the order of decision, and not the statuses of a
    // model.
    for (TranslationStatus status : StatusesOf(Side(side)))
        order << NameOf(status);
    // The model is asked only for the first status; the second serves to compare places in the
    // order. A new row must therefore be built so that its line really meets both rules.
    QVERIFY2(order.contains(second), qPrintable(second));
    QVERIFY(order.indexOf(first) < order.indexOf(second));
}

// The main function starts without a graphical interface. The moc file is included because the
// class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(tst_statuses)
#include "tst_statuses.moc"
