/*
 * Tests the functions that plan how a Destination text is brought in step with its Source: adding
 * missing lines, dropping unknown ones, filling untranslated ones, offering translations and
 * editing one text field. The planners read a Pair's statuses and lines and hand back line numbers
 * or edits without changing a text. The helpers Added, WithoutLines and Edited apply such a plan,
 * so that a test can compare the resulting text. Line numbers count from 0 in the text as it was
 * before the plan.
 */
#include "analysis/instep.h"
#include "analysis/statuses.h"

#include <QTest>

namespace {

// A Source and a Destination, written with '\n' between lines, and their
// statuses as the window computes them.
class Pair
{
public:
    // The lambda reads m_split only when it is called, so it may be handed to m_statuses while
    // m_split is still empty. It captures this, so a Pair has to stay at the address where it was
    // built, as the local variables of the tests do.
    Pair(const QString &source, const QString &destination)
        : m_texts{Lines(source), Lines(destination)},
          m_statuses([this](Side side, qsizetype line) { return m_split[int(side)][size_t(line)].line.toString(); })
    {
        // Both sides are split before Recompute, whose line numbers index m_split through the
        // lambda; the separator has to be the same in both calls.
        for (int side = 0; side < 2; ++side)
            m_split[side] = SplitLines(m_texts[side], QChar::ParagraphSeparator);
        m_statuses.Recompute(m_texts[0], m_texts[1], QChar::ParagraphSeparator);
    }

    const TranslationStatuses &Statuses() const { return m_statuses; }
    const std::vector<EntryLine> &Source() const { return m_split[0]; }
    const std::vector<EntryLine> &Destination() const { return m_split[1]; }

private:
    static QString Lines(QString text) { return text.replace(u'\n', QChar::ParagraphSeparator); }

    QString m_texts[2];
    std::vector<EntryLine> m_split[2];
    TranslationStatuses m_statuses;
};

// A final line end starts one more, empty line: "x;A;a\n" gives "x;A;a" and "". Joining the list
// with '\n' therefore gives the text back with its final line end.
QStringList LinesOf(const std::vector<EntryLine> &lines)
{
    QStringList texts;
    for (const EntryLine &line : lines)
        texts << line.line.toString();
    return texts;
}

// The Destination with the planned Source lines inserted after the lines named.
QString Added(const Pair &pair, const std::vector<Insertion> &plan)
{
    const QStringList source = LinesOf(pair.Source());
    const QStringList destination = LinesOf(pair.Destination());
    QStringList result;
    for (qsizetype line = -1; line < destination.size(); ++line) {
        if (line >= 0)
            result << destination[line];
        for (const Insertion &insertion : plan) {
            if (insertion.after != line)
                continue;
            for (qsizetype each : insertion.sourceLines)
                result << source[each];
        }
    }
    return result.join(u'\n');
}

// The numbers in removed count in the unchanged Destination and may come in any order, as the
// result is built anew and nothing is deleted in place.
QString WithoutLines(const Pair &pair, const std::vector<qsizetype> &removed)
{
    QStringList result;
    const QStringList destination = LinesOf(pair.Destination());
    for (qsizetype line = 0; line < destination.size(); ++line) {
        if (std::find(removed.begin(), removed.end(), line) == removed.end())
            result << destination[line];
    }
    return result.join(u'\n');
}

QString Edited(QString line, const TextEdit &edit)
{
    return line.replace(edit.start, edit.length, edit.text);
}

} // namespace

// Qt Test runs each private slot as a test, but a slot ending in _data fills the table for the
// slot named without that ending, which then runs once per row.
class tst_instep : public QObject
{
    Q_OBJECT

private slots:
    void missingLinesGoAfterTheNearestEarlierKeyword_data();
    void missingLinesGoAfterTheNearestEarlierKeyword();
    void missingLinesAreGroupedInTheDestinationsOrder();
    void unknownLinesAreTheMarkedOnes_data();
    void unknownLinesAreTheMarkedOnes();
    void fillTakesTheOneTranslationOfIdenticalSourceTexts_data();
    void fillTakesTheOneTranslationOfIdenticalSourceTexts();
    void offersAreTheDifferentTranslationsOfOtherKeywords_data();
    void offersAreTheDifferentTranslationsOfOtherKeywords();
    void offersStopAtTheLimit();
    void textFieldEditReplacesTheTextField_data();
    void textFieldEditReplacesTheTextField();
    void plansOfTextsThatAreNotTheStatusesAreEmpty();
};

void tst_instep::missingLinesGoAfterTheNearestEarlierKeyword_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("expected");

    QTest::newRow("at the start, before every line")
        << "x;A;a\nx;B;b\nx;C;c\n" << "x;B;bb\nx;C;cc\n" << "x;A;a\nx;B;bb\nx;C;cc\n";
    QTest::newRow("at the end, before the final line end")
        << "x;A;a\nx;B;b\nx;C;c;info\n" << "x;A;aa\nx;B;bb\n" << "x;A;aa\nx;B;bb\nx;C;c;info\n";
    QTest::newRow("a Destination without a final line end")
        << "x;A;a\nx;B;b\n" << "x;A;aa" << "x;A;aa\nx;B;b";
    QTest::newRow("a run keeps the Source's order")
        << "x;A;a\nx;M1;1\nx;M2;2\nx;M3;3\nx;B;b" << "x;A;aa\nx;B;bb" << "x;A;aa\nx;M1;1\nx;M2;2\nx;M3;3\nx;B;bb";
    QTest::newRow("runs in several places")
        << "x;M0;0\nx;A;a\nx;M1;1\nx;B;b\nx;M2;2\nx;M3;3"
        << "x;A;aa\nx;B;bb\n" << "x;M0;0\nx;A;aa\nx;M1;1\nx;B;bb\nx;M2;2\nx;M3;3\n";
    QTest::newRow("a Source duplicate of a present keyword leads the next ones there")
        << "x;A;a\nx;M1;1\nx;B;b\nx;A;again\nx;M2;2" << "x;A;aa\nx;B;bb"
        << "x;A;aa\nx;M1;1\nx;M2;2\nx;B;bb";
    // The second M line must not count as Missing either, or the count compared at the end of the
    // test would be 2 against 1 planned line.
    QTest::newRow("a missing keyword twice in the Source is added once, as its first line")
        << "x;A;a\nx;M;first\nx;M;second" << "x;A;aa" << "x;A;aa\nx;M;first";
    QTest::newRow("after the first of Destination duplicates")
        << "x;A;a\nx;M;m\nx;B;b" << "x;A;aa\nx;B;bb\nx;A;again" << "x;A;aa\nx;M;m\nx;B;bb\nx;A;again";
    QTest::newRow("unknown lines are no place to go after")
        << "x;A;a\nx;M;m\nx;B;b" << "x;A;aa\nx;U;u\nx;B;bb" << "x;A;aa\nx;M;m\nx;U;u\nx;B;bb";
    QTest::newRow("only unknown lines: at the start")
        << "x;M;m" << "x;U;u\n" << "x;M;m\nx;U;u\n";
    QTest::newRow("the Destination's own order decides the place")
        << "x;A;a\nx;B;b\nx;M;m" << "x;B;bb\nx;A;aa" << "x;B;bb\nx;M;m\nx;A;aa";
    // The three Source lines between A and M have an empty keyword or none, so the search for an
    // earlier keyword passes over them to A.
    QTest::newRow("empty keywords are never missing and no place")
        << "x;A;a\nx;;empty\n\nplain\nx;M;m" << "x;A;aa\n;;other\n" << "x;A;aa\nx;M;m\n;;other\n";
    QTest::newRow("keywords are whole fields and case-sensitive")
        << "x;Key;a\nx;key;b" << "x;Key2;aa\nx;KEY;bb" << "x;Key;a\nx;key;b\nx;Key2;aa\nx;KEY;bb";
    QTest::newRow("a keyword-only line is copied whole")
        << "x;A;a\nx;M\nx;N;" << "x;A;aa\n" << "x;A;aa\nx;M\nx;N;\n";
    // Both keywords are absent, yet nothing is planned, and the Missing count has to be 0 as well.
    QTest::newRow("an empty Destination lacks nothing") << "x;A;a\nx;B;b\n" << "" << "";
    QTest::newRow("nothing missing") << "x;A;a\nx;B;b\n" << "x;B;bb\nx;A;aa" << "x;B;bb\nx;A;aa";
}

void tst_instep::missingLinesGoAfterTheNearestEarlierKeyword()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, expected);
    const Pair pair(source, destination);
    const std::vector<Insertion> plan = PlanMissing(pair.Statuses());
    QCOMPARE(Added(pair, plan), expected);
    qsizetype lines = 0;
    for (const Insertion &insertion : plan)
        lines += qsizetype(insertion.sourceLines.size());
    QCOMPARE(lines, pair.Statuses().Count(Side::Source, TranslationStatus::Missing));
}

void tst_instep::missingLinesAreGroupedInTheDestinationsOrder()
{
    // Missing after B (line 0), after A (line 1), after B again, and at the start.
    const Pair pair("x;M0;0\nx;A;a\nx;M1;1\nx;B;b\nx;M2;2\nx;A;dup\nx;M3;3", "x;B;bb\nx;A;aa");
    const std::vector<Insertion> plan = PlanMissing(pair.Statuses());
    QCOMPARE(plan.size(), size_t(3));
    QCOMPARE(plan[0].after, -1);
    QCOMPARE(plan[0].sourceLines, std::vector<qsizetype>{0});
    QCOMPARE(plan[1].after, 0);
    QCOMPARE(plan[1].sourceLines, std::vector<qsizetype>{4});
    QCOMPARE(plan[2].after, 1);
    // Two places in the Source share one insertion, as the keyword before each is A; within it the
    // Source's order is kept.
    QCOMPARE(plan[2].sourceLines, (std::vector<qsizetype>{2, 6}));
}

void tst_instep::unknownLinesAreTheMarkedOnes_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first, middle and a run")
        << "x;A;a\nx;B;b\n" << "x;U1;1\nx;A;aa\nx;U2;2\nx;U3;3\nx;B;bb\n" << "x;A;aa\nx;B;bb\n";
    QTest::newRow("the last line of a text without a final line end")
        << "x;A;a\n" << "x;A;aa\nx;U;u" << "x;A;aa";
    QTest::newRow("a later line of an unknown keyword is a duplicate and stays")
        << "x;A;a" << "x;U;u\nx;A;aa\nx;U;again" << "x;A;aa\nx;U;again";
    QTest::newRow("keywords are whole fields and case-sensitive")
        << "x;Key;a" << "x;Key;aa\nx;KEY;bb\nx;Ke;cc" << "x;Key;aa";
    QTest::newRow("lines without a keyword stay")
        << "x;A;a" << "comment\n;;text\nx;A;aa\n" << "comment\n;;text\nx;A;aa\n";
    // Without this case each Destination keyword would be unknown to the Source, and removing
    // those lines would empty the text.
    QTest::newRow("an empty Source has nothing to compare with")
        << "" << "x;U;u\nx;V;v" << "x;U;u\nx;V;v";
}

void tst_instep::unknownLinesAreTheMarkedOnes()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, expected);
    const Pair pair(source, destination);
    QCOMPARE(WithoutLines(pair, UnknownLines(pair.Statuses())), expected);
}

void tst_instep::fillTakesTheOneTranslationOfIdenticalSourceTexts_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("expected");

    const QString source = "x;A;Open\nx;B;Open\nx;C;Open\nx;D;Close\n";
    // B is empty and C still has the Source's text; both count as untranslated and get A's
    // translation. Nothing translates Close, so D stays empty.
    QTest::newRow("one translation")
        << source << "x;A;Öffnen\nx;B;\nx;C;Open;info\nx;D;\n" << "x;A;Öffnen\nx;B;Öffnen\nx;C;Öffnen;info\nx;D;\n";
    // Two equal translations count as one. The line of C has no text field yet, so filling it also
    // has to add the separator.
    QTest::newRow("the same translation of two keywords")
        << source << "x;A;Öffnen\nx;B;Öffnen\ny;C\nx;D;Schließen\n" << "x;A;Öffnen\nx;B;Öffnen\ny;C;Öffnen\nx;D;Schließen\n";
    QTest::newRow("several translations: left alone")
        << source << "x;A;Öffnen\nx;B;Aufmachen\nx;C;\n" << "x;A;Öffnen\nx;B;Aufmachen\nx;C;\n";
    // Öffnen lacks the %s of its Source text, so copying it would spread the lost placeholder to
    // B.
    QTest::newRow("a mismatched line is no translation")
        << "x;A;Open %s\nx;B;Open %s\n" << "x;A;Öffnen\nx;B;\n" << "x;A;Öffnen\nx;B;\n";
    QTest::newRow("a duplicate line is no translation")
        << source << "x;A;\nx;B;\nx;A;Öffnen\n" << "x;A;\nx;B;\nx;A;Öffnen\n";
    QTest::newRow("Source texts are compared exactly")
        << "x;A;Open\nx;B;open\nx;C;Open \n" << "x;A;Öffnen\nx;B;\nx;C;\n" << "x;A;Öffnen\nx;B;\nx;C;\n";
    QTest::newRow("a later Source line of a keyword is not its text")
        << "x;A;Open\nx;B;Close\nx;B;Open\n" << "x;A;Öffnen\nx;B;\n" << "x;A;Öffnen\nx;B;\n";
    // If B's Open were taken for a translation, it would be written into A and C.
    QTest::newRow("untranslated lines do not fill each other")
        << source << "x;A;\nx;B;Open\nx;C\n" << "x;A;\nx;B;Open\nx;C\n";
    QTest::newRow("a Destination without a final line end")
        << source << "x;A;Auf\nx;B;Open;i" << "x;A;Auf\nx;B;Auf;i";
}

void tst_instep::fillTakesTheOneTranslationOfIdenticalSourceTexts()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, expected);
    const Pair pair(source, destination);
    QStringList lines = LinesOf(pair.Destination());
    for (const Filling &filling : PlanFill(pair.Statuses(), pair.Source(), pair.Destination())) {
        QCOMPARE(pair.Statuses().Status(Side::Destination, filling.line), TranslationStatus::Untranslated);
        // A filling changes text within its line and adds no lines, so the numbers stay valid
        // through the loop. Dereferencing the edit unchecked relies on the line having a keyword.
        lines[filling.line] = Edited(lines[filling.line], *TextFieldEdit(lines[filling.line], filling.translation));
    }
    QCOMPARE(lines.join(u'\n'), expected);
}

void tst_instep::offersAreTheDifferentTranslationsOfOtherKeywords_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("expected");

    const QString source = "x;A;Open\nx;B;Open\nx;C;Open\nx;D;Open\nx;E;Close\n";
    QTest::newRow("one") << source << "x;A;\nx;B;Öffnen\nx;E;Schließen" << 0 << QStringList{"Öffnen (B)"};
    QTest::newRow("each different one, in order, under its first keyword")
        << source << "x;A;\nx;D;Auf\nx;B;Öffnen\nx;C;Auf" << 0 << QStringList{"Auf (D)", "Öffnen (B)"};
    QTest::newRow("not the line's own text")
        << source << "x;A;Auf\nx;B;Öffnen\nx;C;Auf" << 0 << QStringList{"Öffnen (B)"};
    QTest::newRow("for a translated line too")
        << source << "x;A;Auf\nx;B;Öffnen" << 1 << QStringList{"Auf (A)"};
    QTest::newRow("not the keyword's own duplicate")
        << source << "x;A;\nx;A;Auf" << 0 << QStringList{};
    QTest::newRow("not mismatched lines")
        << "x;A;Open %d\nx;B;Open %d" << "x;A;\nx;B;Öffnen" << 0 << QStringList{};
    QTest::newRow("no other text alike") << source << "x;E;\nx;A;Auf" << 0 << QStringList{};
    QTest::newRow("an unknown line") << source << "x;U;\nx;A;Auf" << 0 << QStringList{};
    QTest::newRow("a line without a keyword") << source << "plain\nx;A;Auf" << 0 << QStringList{};
}

void tst_instep::offersAreTheDifferentTranslationsOfOtherKeywords()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(int, line);
    QFETCH(QStringList, expected);
    const Pair pair(source, destination);
    QStringList offers;
    for (const Offer &offer : OffersFor(pair.Statuses(), pair.Source(), pair.Destination(), line))
        offers << offer.translation.toString() + " (" + offer.keyword.toString() + ")";
    QCOMPARE(offers, expected);
}

void tst_instep::offersStopAtTheLimit()
{
    QString source;
    QString destination = "x;K;\n";
    for (int i = 0; i < 8; ++i) {
        source += QString("x;K%1;Open\n").arg(i);
        // arg replaces both %1 with the number, so the eight translations all differ and the limit
        // alone cuts them to five.
        destination += QString("x;K%1;Auf %1\n").arg(i);
    }
    const Pair pair("x;K;Open\n" + source, destination);
    QStringList offers;
    for (const Offer &offer : OffersFor(pair.Statuses(), pair.Source(), pair.Destination(), 0))
        offers << offer.translation.toString();
    QCOMPARE(offers, (QStringList{"Auf 0", "Auf 1", "Auf 2", "Auf 3", "Auf 4"}));
}

void tst_instep::textFieldEditReplacesTheTextField_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Where the new text ends.
    QTest::addColumn<int>("end");

    QTest::newRow("text and info") << "p;K;old;info;more" << "new" << "p;K;new;info;more" << 7;
    QTest::newRow("text only") << "p;K;old" << "new" << "p;K;new" << 7;
    QTest::newRow("an empty text field") << "p;K;" << "new" << "p;K;new" << 7;
    QTest::newRow("an empty text field and info") << "p;K;;info" << "new" << "p;K;new;info" << 7;
    // There is no separator to write behind, so the edit's own text has to bring it: ";new" put in
    // at 3 ends at 3 + 4 = 7.
    QTest::newRow("only a keyword") << "p;K" << "new" << "p;K;new" << 7;
    QTest::newRow("no prefix") << ";K" << "new" << ";K;new" << 6;
    QTest::newRow("an empty new text") << "p;K;old;i" << "" << "p;K;;i" << 4;
    QTest::newRow("only a keyword before a line separator")
        << QString("p;K") + QChar::LineSeparator + "next" << "new" << QString("p;K;new") + QChar::LineSeparator + "next"
        << 7;
    QTest::newRow("no keyword") << "p;;old" << "new" << QString() << -1;
    QTest::newRow("no field separator") << "plain" << "new" << QString() << -1;
    QTest::newRow("an empty line") << "" << "new" << QString() << -1;
}

void tst_instep::textFieldEditReplacesTheTextField()
{
    QFETCH(QString, line);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, end);
    const std::optional<TextEdit> edit = TextFieldEdit(line, text);
    // A null expected string stands for no edit at all; the end of -1 in such a row is not
    // compared.
    QCOMPARE(edit.has_value(), !expected.isNull());
    if (edit) {
        QCOMPARE(Edited(line, *edit), expected);
        QCOMPARE(edit->start + edit->text.size(), end);
    }
}

void tst_instep::plansOfTextsThatAreNotTheStatusesAreEmpty()
{
    const Pair pair("x;A;Open\nx;B;Open", "x;A;Auf\nx;B;");
    const std::vector<EntryLine> shorter = SplitLines(u"x;A;Auf", QChar::ParagraphSeparator);
    QVERIFY(PlanFill(pair.Statuses(), pair.Source(), shorter).empty());
    QVERIFY(OffersFor(pair.Statuses(), pair.Source(), shorter, 0).empty());
    // With the matching lines B is filled with A's Auf, which shows that the empty plan above
    // comes from the mismatch.
    QCOMPARE(PlanFill(pair.Statuses(), pair.Source(), pair.Destination()).size(), size_t(1));
}

// Runs without a GUI application, so no display is needed. The moc include has to follow the
// class, as Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(tst_instep)
#include "tst_instep.moc"
