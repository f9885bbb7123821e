/*
 * Checks the logic that reads lines of ';'-separated fields: cutting out the segment at a
 * position, reading the fields of the line at a caret, labelling a field and turning line ends
 * into CR. Tables of hand-written rows fix the edge cases. Two further tests compare
 * ExtractSegment and AnalyzeLine with reference functions on random texts, and one uses a text too
 * long for 16-bit offsets. Carets and positions count the characters to their left, so 0 stands
 * before the first one.
 */
#include "analysis/analysis.h"
#include "tests/support/reference_analysis.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

namespace {

const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");
// Its separators stand at offsets 0, 10 and 26, and it is 43 characters long. The carets of the
// analyzeLine rows are counted from these, so a change here moves them.
const QString Example = QStringLiteral(";Test.Info;You can read me;Location = start");

QString RandomText(QRandomGenerator &random, int maxLength)
{
    // Three of the five characters end a line or a field, so even short texts are rich in empty
    // lines and empty fields. The bound of 5 below has to follow the size of this array.
    static const QChar alphabet[] = {u';', QChar(13), QChar(10), u'a', u'b'};
    QString text;
    // bounded() excludes its upper limit: the + 1 lets a text reach maxLength, and a length of 0
    // gives the empty text.
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i)
        text += alphabet[random.bounded(5)];
    return text;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot it is named after, which then runs once per row. A new test has to be declared here to
// run.
class tst_Analysis : public QObject
{
    Q_OBJECT

private slots:
    void withPaneLineEnds_data();
    void withPaneLineEnds();
    void extractSegment_data();
    void extractSegment();
    void analyzeLine_data();
    void analyzeLine();
    void analyzeLineMatchesReferenceOnRandomTexts();
    void extractSegmentMatchesReferenceOnRandomTexts();
    void longTextsBeyondSixteenBitPositions();
    void fieldLabels_data();
    void fieldLabels();
};

// A segment keeps the delimiter in front of it and leaves out the one behind. The new position is
// the old one less the place of the segment's first character, counted from 1: in "ab<CR>cd" the
// segment "<CR>cd" begins at character 3, so position 5 becomes 2 and position 3 becomes 0.
void tst_Analysis::extractSegment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("segment");
    QTest::addColumn<qsizetype>("newPosition");

    const QString abcd = "ab" + CR + "cd";
    QTest::newRow("on the delimiter") << abcd << qsizetype(3) << CR << CR + "cd" << qsizetype(0);
    // The segment begins at character 1, so position 0 gives 0 - 1 = -1; a caller has to expect a
    // negative result.
    QTest::newRow("position 0 in first segment") << abcd << qsizetype(0) << CR << "ab" << qsizetype(-1);
    QTest::newRow("inside first segment") << abcd << qsizetype(2) << CR << "ab" << qsizetype(1);
    QTest::newRow("end of text") << abcd << qsizetype(5) << CR << CR + "cd" << qsizetype(2);
    QTest::newRow("lone trailing delimiter") << "ab" + CR << qsizetype(3) << CR << CR << qsizetype(0);
    // With an empty segment the position stays as it was: 0 here, and 7 in the empty text below.
    QTest::newRow("leading delimiter, position 0") << CR + "ab" << qsizetype(0) << CR << QString() << qsizetype(0);
    QTest::newRow("leading delimiter, position 1") << CR + "ab" << qsizetype(1) << CR << CR + "ab" << qsizetype(0);
    QTest::newRow("empty text, position 0") << QString() << qsizetype(0) << CR << QString() << qsizetype(0);
    QTest::newRow("empty text, position 7") << QString() << qsizetype(7) << CR << QString() << qsizetype(7);
    QTest::newRow("beyond the end") << "ab" << qsizetype(5) << CR << "ab" << qsizetype(4);
    QTest::newRow("one character, position 0") << "x" << qsizetype(0) << CR << "x" << qsizetype(-1);
    QTest::newRow("one character, position 1") << "x" << qsizetype(1) << CR << "x" << qsizetype(0);
    QTest::newRow("field delimiter") << ";K;T" << qsizetype(2) << ";" << ";K" << qsizetype(1);
    // A position outside the text still finds the nearest segment, and the result is not clamped:
    // -3 - 1 = -4 here, 5 - 1 = 4 for "ab" above.
    QTest::newRow("negative position") << "ab" + CR << qsizetype(-3) << CR << "ab" << qsizetype(-4);
    QTest::newRow("LF is no line delimiter") << "a" + LF + "b" << qsizetype(2) << CR << "a" + LF + "b" << qsizetype(1);
    // With case folding the scans would stop at the "a" and give "aB" and "Ab".
    QTest::newRow("backward scan by exact code") << "AbaB" << qsizetype(4) << "A" << "AbaB" << qsizetype(3);
    QTest::newRow("forward search by exact code") << "Aba" << qsizetype(1) << "A" << "Aba" << qsizetype(0);
}

void tst_Analysis::extractSegment()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, position);
    QFETCH(QString, delimiter);

    QFETCH(QString, segment);
    QFETCH(qsizetype, newPosition);

    // ExtractSegment changes the position it is given, so a copy goes in and is compared
    // afterwards.
    qsizetype p = position;
    QCOMPARE(ExtractSegment(text, p, delimiter[0]), segment);
    QCOMPARE(p, newPosition);
}

// The expected field index is the number of ';' between the start of the caret's line and the
// caret. In the example, caret 10 stands before the second ';' and gives 1, caret 11 stands after
// it and gives 2. Keyword, text and info are those of the whole line, wherever in it the caret is.
void tst_Analysis::analyzeLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<int>("fieldIndex");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("info");

    const QString kw = "Test.Info", tx = "You can read me", in = "Location = start";
    QTest::newRow("example, offset 0") << Example << qsizetype(0) << 0 << kw << tx << in;
    QTest::newRow("example, after first ;") << Example << qsizetype(1) << 1 << kw << tx << in;
    QTest::newRow("example, before second ;") << Example << qsizetype(10) << 1 << kw << tx << in;
    QTest::newRow("example, after second ;") << Example << qsizetype(11) << 2 << kw << tx << in;
    QTest::newRow("example, before third ;") << Example << qsizetype(26) << 2 << kw << tx << in;
    QTest::newRow("example, after third ;") << Example << qsizetype(27) << 3 << kw << tx << in;
    QTest::newRow("example, end of text") << Example << qsizetype(43) << 3 << kw << tx << in;

    const QString twoLines = "a;b" + CR + Example;
    // The CR is at offset 3: caret 4 already belongs to the second line, while caret 3, two rows
    // down, still belongs to "a;b".
    QTest::newRow("right after the CR") << twoLines << qsizetype(4) << 0 << kw << tx << in;
    QTest::newRow("after the CR and ;") << twoLines << qsizetype(5) << 1 << kw << tx << in;
    QTest::newRow("end of the first line") << twoLines << qsizetype(3) << 1 << "b" << QString() << QString();

    QTest::newRow("empty line inside") << "a;b" + CR + CR + ";x" << qsizetype(4) << 0 << QString() << QString() << QString();
    QTest::newRow("text ends with CR") << "a;b" + CR << qsizetype(4) << 0 << QString() << QString() << QString();
    // -1 is expected where the caret has neither a character of its line nor a CR before it: in an
    // empty text, and at offset 0 before a leading CR. After a CR, an empty line gives 0 instead,
    // as the two rows above show.
    QTest::newRow("empty text") << QString() << qsizetype(0) << -1 << QString() << QString() << QString();
    QTest::newRow("leading CR, offset 0") << CR + ";K" << qsizetype(0) << -1 << QString() << QString() << QString();
    QTest::newRow("leading CR, offset 1") << CR + ";K" << qsizetype(1) << 0 << "K" << QString() << QString();
    QTest::newRow("no separator, start") << "plain" << qsizetype(0) << 0 << QString() << QString() << QString();
    QTest::newRow("no separator, middle") << "plain" << qsizetype(3) << 0 << QString() << QString() << QString();
    QTest::newRow("no separator, end") << "plain" << qsizetype(5) << 0 << QString() << QString() << QString();
    // The index goes on counting past the info field, but the fourth and fifth fields are not
    // returned.
    QTest::newRow("fifth ;") << ";K;T;I;X;Y" << qsizetype(10) << 5 << "K" << "T" << "I";
    QTest::newRow("last line ;K;") << "x" + CR + ";K;" << qsizetype(5) << 2 << "K" << QString() << QString();
    // Only CR ends the line, so the LF counts as the first character of the next one. It stands
    // before the first ';' and therefore does not get into the keyword.
    QTest::newRow("LF after CR, after LF") << "a" + CR + LF + ";K;T" << qsizetype(3) << 0 << "K" << "T" << QString();
    QTest::newRow("LF after CR, after ;") << "a" + CR + LF + ";K;T" << qsizetype(4) << 1 << "K" << "T" << QString();
    QTest::newRow("spaces kept") << "; k ; t ; i " << qsizetype(12) << 3 << " k " << " t " << " i ";
    QTest::newRow("caret beyond the end") << ";K;T" << qsizetype(40) << 2 << "K" << "T" << QString();
}

void tst_Analysis::analyzeLine()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, caret);

    const LineFields fields = AnalyzeLine(text, caret);
    // QTEST compares with the column of that name in the current row, so these strings have to
    // match the addColumn names.
    QTEST(fields.fieldIndex, "fieldIndex");
    QTEST(fields.keyword, "keyword");
    QTEST(fields.text, "fieldText");
    QTEST(fields.info, "info");
}

void tst_Analysis::analyzeLineMatchesReferenceOnRandomTexts()
{
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator random(20261222);
    for (int round = 0; round < 20000; ++round) {
        const QString text = RandomText(random, 24);
        // Carets up to two past the end are tried as well, as AnalyzeLine has to accept them.
        for (qsizetype caret = 0; caret <= text.size() + 2; ++caret) {
            const LineFields actual = AnalyzeLine(text, caret);
            const LineFields expected = ReferenceAnalysis(text, caret);
            // Line ends are written out as <CR> and <LF>, since they would break up the failure
            // message. The replacing is done on a copy, as replace() changes the string it is
            // called on.
            const QByteArray where = QString(text).replace(CR, "<CR>").replace(LF, "<LF>").toUtf8()
                                     + " caret " + QByteArray::number(caret);
            QVERIFY2(actual.fieldIndex == expected.fieldIndex, where);
            QVERIFY2(actual.keyword == expected.keyword, where);
            QVERIFY2(actual.text == expected.text, where);
            QVERIFY2(actual.info == expected.info, where);
        }
    }
}

void tst_Analysis::extractSegmentMatchesReferenceOnRandomTexts()
{
    QRandomGenerator random(20261223);
    // LF is tried as a delimiter too: the scan has to obey whichever character it is given.
    const QChar delimiters[] = {LineSeparator, FieldSeparator, QChar(10)};
    for (int round = 0; round < 20000; ++round) {
        const QString text = RandomText(random, 24);
        const QChar delimiter = delimiters[random.bounded(3)];
        // Starts at -2 because positions before the text have defined results too, as the
        // "negative position" row shows.
        for (qsizetype position = -2; position <= text.size() + 2; ++position) {
            qsizetype actualPosition = position;
            const QString actual = ExtractSegment(text, actualPosition, delimiter);
            const ReferenceSegmentResult expected = ReferenceSegment(text, position, delimiter);
            const QByteArray where = QString(text).replace(CR, "<CR>").replace(LF, "<LF>").toUtf8()
                                     + " delimiter " + QByteArray::number(delimiter.unicode())
                                     + " position " + QByteArray::number(position);
            QVERIFY2(actual == expected.segment, where);
            QVERIFY2(actualPosition == expected.position, where);
        }
    }
}

void tst_Analysis::longTextsBeyondSixteenBitPositions()
{
    // 2000 lines of 60 characters each, CR included: offsets far beyond 32767.
    QString text;
    // The number is padded to four digits to keep the lines equally long: 1 + 5 + 1 + 47 + 1 + 4 +
    // 1 = 60. Only then does line n begin at n * 60, which lineStart relies on.
    for (int i = 0; i < 2000; ++i)
        text += QString(";K%1;%2;info").arg(i, 4, 10, QChar(u'0')).arg(QString(47, u'x')) + CR;
    const qsizetype lineStart = 1500 * 60;
    QVERIFY(lineStart > 32767);

    LineFields fields = AnalyzeLine(text, lineStart - 1);
    QCOMPARE(fields.keyword, QStringLiteral("K1499"));
    QCOMPARE(fields.fieldIndex, 3);
    fields = AnalyzeLine(text, lineStart);
    QCOMPARE(fields.keyword, QStringLiteral("K1500"));
    QCOMPARE(fields.fieldIndex, 0);
    // ";K1500;" takes seven characters, so offset 8 is one character into the text field.
    fields = AnalyzeLine(text, lineStart + 8);
    QCOMPARE(fields.fieldIndex, 2);
    QCOMPARE(fields.info, QStringLiteral("info"));

    // The text has 120000 characters and ends with a CR, which is a segment of its own. Position
    // 220000 less its place, 120000, leaves 100000.
    qsizetype position = text.size() + 100000;
    QCOMPARE(ExtractSegment(text, position, LineSeparator), CR);
    QCOMPARE(position, qsizetype(100000));
}

// The spaces in front belong to the labels and are compared too. Indices without a name, -1 and
// those from 4 on, which analyzeLine can yield, are expected to give an empty string.
void tst_Analysis::fieldLabels_data()
{
    QTest::addColumn<int>("fieldIndex");
    QTest::addColumn<QString>("label");
    QTest::newRow("-1") << -1 << QString();
    QTest::newRow("NOTHING") << 0 << QStringLiteral("  NOTHING");
    QTest::newRow("KEYWORD") << 1 << QStringLiteral(" KEYWORD");
    QTest::newRow("TEXT") << 2 << QStringLiteral("     TEXT");
    QTest::newRow("INFO") << 3 << QStringLiteral("     INFO");
    QTest::newRow("4") << 4 << QString();
    QTest::newRow("5") << 5 << QString();
}

void tst_Analysis::fieldLabels()
{
    QFETCH(int, fieldIndex);
    QTEST(FieldLabel(fieldIndex), "label");
}

// Each line end becomes one CR, and only an LF directly after a CR is joined with it. So "\r\n"
// gives one CR, while "\n\r" gives two and "\r\r\n" gives two.
void tst_Analysis::withPaneLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("CR only stays") << QStringLiteral(";A;a\r\r;B;b\r") << QStringLiteral(";A;a\r\r;B;b\r");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\rb\r");
    QTest::newRow("LF") << QStringLiteral("a\nb") << QStringLiteral("a\rb");
    QTest::newRow("LF LF: two") << QStringLiteral("a\n\nb") << QStringLiteral("a\r\rb");
    QTest::newRow("LF CR: two") << QStringLiteral("a\n\rb") << QStringLiteral("a\r\rb");
    QTest::newRow("CR CR LF: two") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\r\rb");
    QTest::newRow("line separator") << QStringLiteral(";A;a\u2028;B;b") << QStringLiteral(";A;a\r;B;b");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringLiteral("a\rb");
    // The joining is for CR alone: an LF after U+2028 remains a line end of its own.
    QTest::newRow("separator then LF: two") << QStringLiteral("a\u2028\nb") << QStringLiteral("a\r\rb");
    // Qt marks the beginning and end of a text frame with U+FDD0 and U+FDD1; both count as line
    // ends.
    QTest::newRow("frame marks") << QStringLiteral("a\ufdd0b\ufdd1") << QStringLiteral("a\rb\r");
    QTest::newRow("leading LF") << QStringLiteral("\na") << QStringLiteral("\ra");
    // The no-break space, tab and vertical tab have to stay as they are; only the LF changes.
    QTest::newRow("other characters kept") << QStringLiteral("\u00a0\t\u000b;x\n") << QStringLiteral("\u00a0\t\u000b;x\r");
}

void tst_Analysis::withPaneLineEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(WithPaneLineEnds(text), expected);
}

// The guiless main makes a QCoreApplication, so the test runs without a display. The moc file is
// included below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_Analysis)
#include "tst_analysis.moc"
