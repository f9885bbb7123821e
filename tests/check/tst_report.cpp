// The checker's reports held against the plain way of writing them: GCC's
// form put together in one string, JSON and SARIF built as Qt's JSON objects
// and written by QJsonDocument. Findings of every kind, with the hard
// characters in their files' names, keywords and messages, and enough of
// them that the text is written in several batches.

#include "check/options.h"
#include "check/report.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

namespace {

// Any severity other than Error reads "warning". Both the JSON report's "severity" and the SARIF
// levels take their words from here.
QString SeverityName(FindingSeverity severity)
{
    return severity == FindingSeverity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

// An absolute path becomes an encoded file URL, a relative one a relative reference. "/" is
// excluded from the encoding, or "lang/de.lan" would turn into "lang%2Fde.lan". A "%" in a name is
// itself encoded: "lang/de%1.lan" gives "lang/de%251.lan".
QString UriOf(const QString &path)
{
    if (QDir::isAbsolutePath(path))
        return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    return QString::fromUtf8(QUrl::toPercentEncoding(QDir::fromNativeSeparators(path), "/"));
}

QByteArray PlainTextFindings(const QString &source, const PairReport &pair)
{
    QString text;
    for (const Finding &finding : pair.findings.list) {
        text += FileOf(finding, source, pair.destination);
        text += u':';
        text += QString::number(finding.line + 1);
        text += u':';
        text += QString::number(finding.column + 1);
        text += finding.severity == FindingSeverity::Error ? QLatin1StringView(": error: ")
                                                           : QLatin1StringView(": warning: ");
        text += finding.message;
        text += QLatin1StringView(" [");
        text += FindingKindNames().at(finding.kind);
        text += QLatin1StringView("]\n");
    }
    // Converted once, at the end. Fixed text follows each file name and message, so a lone
    // surrogate ending one field cannot join with one starting the next.
    return text.toUtf8();
}

// QJsonObject keeps its keys sorted, so the order written below has no effect: a finding comes out
// as column, file, keyword, kind, line, message, severity. The bytes are compared, so JsonReport
// must write that same order.
QByteArray PlainJsonReport(const CheckReport &report)
{
    QJsonArray findings;
    QJsonArray progress;
    for (const PairReport &pair : report.pairs) {
        // RandomReport gives its failed pair findings as well, so a writer that left out this skip
        // would differ from the expected text.
        if (!pair.failure.isEmpty())
            continue;
        for (const Finding &finding : pair.findings.list) {
            findings.append(QJsonObject{
                {QStringLiteral("file"), FileOf(finding, report.source, pair.destination)},
                {QStringLiteral("line"), finding.line + 1},
                {QStringLiteral("column"), finding.column + 1},
                {QStringLiteral("severity"), SeverityName(finding.severity)},
                {QStringLiteral("kind"), FindingKindNames().at(finding.kind)},
                {QStringLiteral("keyword"), finding.keyword.toString()},
                {QStringLiteral("message"), finding.message},
            });
        }
        // A pair that was read gets its progress entry even when it has no findings, as the third
        // random pair does.
        const ProgressFigures &figures = pair.findings.progress;
        progress.append(QJsonObject{
            {QStringLiteral("file"), pair.destination},
            {QStringLiteral("translated"), figures.translated},
            {QStringLiteral("lines"), figures.lines},
            {QStringLiteral("words_left"), figures.wordsLeft},
        });
    }
    const QJsonObject document{{QStringLiteral("findings"), findings}, {QStringLiteral("progress"), progress}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Rules come from the report's kinds, results from the findings of the pairs that were read. The
// two are tied by ruleIndex, a position in report.kinds, so the rules must stay in that list's
// order.
QByteArray PlainSarifReport(const CheckReport &report)
{
    QJsonArray rules;
    for (const QString &kind : report.kinds) {
        // Relies on report.kinds holding known kind names; RandomReport takes them from
        // FindingKindNames().
        const FindingKind *entry = FindingOfKind(kind);
        rules.append(QJsonObject{
            {QStringLiteral("id"), kind},
            {QStringLiteral("shortDescription"), QJsonObject{{QStringLiteral("text"), entry->summary}}},
            {QStringLiteral("defaultConfiguration"),
             QJsonObject{{QStringLiteral("level"), SeverityName(entry->severity)}}},
        });
    }
    QJsonArray results;
    for (const PairReport &pair : report.pairs) {
        if (!pair.failure.isEmpty())
            continue;
        for (const Finding &finding : pair.findings.list) {
            // Findings count lines and columns from 0, the region from 1.
            const QJsonObject region{{QStringLiteral("startLine"), finding.line + 1},
                                     {QStringLiteral("startColumn"), finding.column + 1}};
            const QJsonObject location{
                {QStringLiteral("physicalLocation"),
                 QJsonObject{{QStringLiteral("artifactLocation"),
                              QJsonObject{{QStringLiteral("uri"),
                                           UriOf(FileOf(finding, report.source, pair.destination))}}},
                             {QStringLiteral("region"), region}}}};
            // The level is the finding's own severity, not its kind's default as in the rules;
            // RandomReport draws the two apart, so mixing them up shows. A kind absent from
            // report.kinds has the ruleIndex -1, which is what indexOf returns.
            results.append(QJsonObject{
                {QStringLiteral("ruleId"), FindingKindNames().at(finding.kind)},
                {QStringLiteral("ruleIndex"), report.kinds.indexOf(FindingKindNames().at(finding.kind))},
                {QStringLiteral("level"), SeverityName(finding.severity)},
                {QStringLiteral("message"), QJsonObject{{QStringLiteral("text"), finding.message}}},
                {QStringLiteral("locations"), QJsonArray{location}},
            });
        }
    }
    const QJsonObject driver{{QStringLiteral("name"), QString::fromLatin1(CheckerName)},
                             {QStringLiteral("version"), QStringLiteral(VEK_VERSION)},
                             {QStringLiteral("rules"), rules}};
    // Columns are counted in UTF-16 units, as QString counts them: U+1F600 takes two.
    const QJsonObject run{{QStringLiteral("tool"), QJsonObject{{QStringLiteral("driver"), driver}}},
                          {QStringLiteral("columnKind"), QStringLiteral("utf16CodeUnits")},
                          {QStringLiteral("results"), results}};
    // Sorted, the keys come out as $schema, runs, version.
    const QJsonObject document{{QStringLiteral("$schema"), QStringLiteral("https://json.schemastore.org/sarif-2.1.0.json")},
                               {QStringLiteral("version"), QStringLiteral("2.1.0")},
                               {QStringLiteral("runs"), QJsonArray{run}}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Text from the hard characters: JSON's escapes and every control
// character, placeholders and separators, digits of several scripts, spaces
// of several kinds, invisible ones, surrogate pairs and lone surrogates,
// combining marks, letters of several scripts, line ends.
QString RandomText(QRandomGenerator &random, int most)
{
    static const QString alphabet = QStringLiteral(
        "\"\\/\b\f\n\r\t\x01\x1F\x7F%{}&;:@./www 09\u0660\u0669\u0966\u00A0\u2009\u3000\u00AD\u200B\u2060\uFEFF"
        "aZ\u00E4\u00DF\u0416\u05D0\u0627\u0E01\u4E2D\u0301\u0308()[]\u2028\u2029\u007F\u0080\u07FF\u0800\uFFFD\uFFFF");
    QString text;
    // Draws 0 to most rounds, so the text may be empty. The surrogate pair adds two units in one
    // round, so the length can reach twice most.
    for (int n = random.bounded(most + 1); n > 0; --n) {
        switch (random.bounded(12)) {
        case 0:
            text += QChar(char16_t(0xD83D)); // a pair: U+1F600
            text += QChar(char16_t(0xDE00));
            break;
        case 1:
            // Covers U+D800 to U+DFFF. Two such rounds in a row can still happen to form a valid
            // pair.
            text += QChar(char16_t(0xD800 + random.bounded(0x800))); // lone, either half
            break;
        // U+0000 is among these, so a text can hold a null character in its middle.
        case 2:
            text += QChar(char16_t(random.bounded(0x20)));
            break;
        default:
            text += alphabet[random.bounded(int(alphabet.size()))];
        }
    }
    return text;
}

// Pairs of findings of every kind, from a fixed seed; the second pair's file
// could not be read and the third has no findings.
CheckReport RandomReport(quint32 seed, int findings)
{
    // The same seed repeats the same draws, so a failing row can be run again. Adding, removing or
    // moving a draw changes everything drawn after it.
    QRandomGenerator random(seed);
    const QStringList kinds = FindingKindNames();
    CheckReport report;
    report.source = QStringLiteral("/srv/lang %1/en.lan").arg(RandomText(random, 4));
    for (const QString &kind : kinds) {
        // Keeps about three kinds in four. Positions in report.kinds then differ from the kinds'
        // own indexes, and some findings have a kind that is not listed.
        if (random.bounded(4) != 0)
            report.kinds << kind;
    }
    for (int p = 0; p < 3; ++p) {
        PairReport pair;
        // Both arguments go into one arg() call, which does not search inserted text for markers.
        // The name thus keeps a literal "%1"; with two chained calls the second would replace it.
        // The path is relative and the source's begins with "/", so UriOf meets both forms.
        pair.destination = p == 0 ? QStringLiteral("lang/de%1%2.lan").arg(QStringLiteral("%1"), RandomText(random, 6))
                                  : QStringLiteral("fr %1.lan").arg(p);
        if (p == 1)
            pair.failure = QStringLiteral("cannot read");
        // Where each finding's keyword ends.
        std::vector<qsizetype> keywords;
        // Only the third pair is left without findings; the second gets them despite its failure.
        for (int i = 0; p != 2 && i < findings; ++i) {
            Finding finding;
            finding.side = random.bounded(3) == 0 ? Side::Source : Side::Destination;
            // Lines are not sorted and the small ones often repeat, so the writers have to keep
            // the list's order as it is.
            finding.line = random.bounded(3) == 0 ? qsizetype(random.bounded(2000000)) : random.bounded(10);
            finding.column = random.bounded(300);
            finding.kind = FindingKindIndex(random.bounded(int(kinds.size())));
            finding.severity = random.bounded(2) == 0 ? FindingSeverity::Error : FindingSeverity::Warning;
            // Held by the pair's findings as the checker's findings hold theirs.
            pair.findings.keywords += RandomText(random, 12);
            keywords.push_back(pair.findings.keywords.size());
            finding.message = RandomText(random, random.bounded(10) == 0 ? 400 : 40);
            pair.findings.list.push_back(finding);
        }
        // Each keyword viewed once they are all in place.
        for (size_t i = 0; i < keywords.size(); ++i) {
            // Appending to keywords can move its buffer, so views taken in the loop above could
            // dangle. Keyword lengths of 3, 0 and 5 give the ends 3, 3 and 8: the second keyword
            // is the empty slice at 3, the third the five characters from 3.
            const qsizetype start = i == 0 ? 0 : keywords[i - 1];
            pair.findings.list[i].keyword = QStringView(pair.findings.keywords).sliced(start, keywords[i] - start);
        }
        pair.findings.progress.translated = random.bounded(1000);
        // Starts at 1000 while translated stays below it, so the translated lines never outnumber
        // the lines.
        pair.findings.progress.lines = 1000 + random.bounded(3000000);
        pair.findings.progress.wordsLeft = random.bounded(5000000);
        // The copy shares the keywords' buffer, which keeps the views valid once the local pair is
        // gone. Changing keywords afterwards could detach it and break them.
        report.pairs.push_back(pair);
    }
    return report;
}

} // namespace

class tst_Report : public QObject
{
    Q_OBJECT

private slots:
    void reportsAreWrittenAsThePlainWayWritesThem_data();
    void reportsAreWrittenAsThePlainWayWritesThem();
    void theTextInPiecesIsTheTextAtOnce_data();
    void theTextInPiecesIsTheTextAtOnce();
};

void tst_Report::reportsAreWrittenAsThePlainWayWritesThem_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("findings");
    QTest::newRow("no findings") << 1u << 0;
    QTest::newRow("one finding") << 2u << 1;
    // Between 2 and 8 findings a pair: seed 3 gives 5, seed 6 gives 8, seed 7 gives 2.
    for (quint32 seed = 3; seed < 23; ++seed)
        QTest::addRow("seed %u, a few findings", seed) << seed << int(seed % 7 + 2);
    QTest::newRow("many findings, several batches") << 99u << 3000;
}

void tst_Report::reportsAreWrittenAsThePlainWayWritesThem()
{
    QFETCH(quint32, seed);
    QFETCH(int, findings);
    const CheckReport report = RandomReport(seed, findings);
    // The failed pair is compared too, as its findings are still written as text.
    for (const PairReport &pair : report.pairs)
        QCOMPARE(TextFindings(report.source, pair), PlainTextFindings(report.source, pair));
    QCOMPARE(JsonReport(report), PlainJsonReport(report));
    QCOMPARE(SarifReport(report), PlainSarifReport(report));
}

void tst_Report::theTextInPiecesIsTheTextAtOnce_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("findings");
    QTest::addColumn<int>("piece");
    // Each finding's line is longer than one byte, so every piece has to hold exactly one finding.
    QTest::newRow("a line a piece") << 5u << 40 << 1;
    QTest::newRow("a few lines a piece") << 6u << 200 << 300;
    QTest::newRow("pieces shorter than the long lines") << 7u << 300 << 1000;
    QTest::newRow("one piece") << 8u << 50 << (1 << 20);
    QTest::newRow("the checker's pieces") << 99u << 3000 << (1 << 16);
}

// Whole findings a piece, no piece longer than asked unless it holds one
// finding, and all of them together the plain text.
void tst_Report::theTextInPiecesIsTheTextAtOnce()
{
    QFETCH(quint32, seed);
    QFETCH(int, findings);
    QFETCH(int, piece);
    const CheckReport report = RandomReport(seed, findings);
    for (const PairReport &pair : report.pairs) {
        std::vector<QByteArray> pieces;
        // The bytes are copied, as the pieces are read only after the writer has returned.
        WriteTextFindings(
            report.source, pair, [&pieces](QByteArrayView written) { pieces.push_back(written.toByteArray()); },
            piece);
        // Each finding's line, the plain way.
        std::vector<QByteArray> lines;
        for (const Finding &finding : pair.findings.list) {
            PairReport one;
            one.destination = pair.destination;
            one.findings.list = {finding};
            lines.push_back(PlainTextFindings(report.source, one));
        }
        // Runs on across the pieces, so a finding repeated, dropped or out of order makes a later
        // comparison fail.
        size_t next = 0;
        for (const QByteArray &written : pieces) {
            QByteArray expected;
            size_t held = 0;
            // Takes whole lines until they are as long as the piece: with lines of 60, 70 and 50
            // bytes, a piece of 130 takes the first two. A piece cut inside a line makes expected
            // longer than written, and the comparison fails.
            while (next < lines.size() && expected.size() < written.size()) {
                expected += lines[next++];
                ++held;
            }
            QCOMPARE(written, expected);
            // An empty piece would equal the empty expected text and pass the comparison; it fails
            // here.
            QVERIFY(held >= 1);
            QVERIFY(written.size() <= piece || held == 1);
        }
        // No line may be left over. For the pair without findings this and the check above mean
        // that nothing is written at all.
        QCOMPARE(next, lines.size());
    }
}

// No widgets are used, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(tst_Report)
#include "tst_report.moc"
