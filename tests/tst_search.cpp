/*
 * Checks the text search on short lines whose fields are parted by semicolons: finding forwards
 * and backwards, testing a selection, expanding a replacement and planning a replace-all. Most
 * tests are tables: a _data method fills the rows, and its partner makes the call for each row and
 * compares the outcome. Rows name places as line and column, which Offset turns into offsets in
 * the text that Join makes from the lines. Changing the shared lines therefore means counting the
 * expected columns of the tables again.
 */
#include "analysis/search.h"

#include <QTest>

namespace {

// Three entries: keywords, texts and infos share the word "open" in
// different cases and inside other words.
const QStringList Lines = {
    "p;Open;Open a file;Open it",
    "q;Reopen;Reopen later;",
    "r;Close;CLOSE the open door",
    "s;Lonely open",
};

QString Join(const QStringList &lines)
{
    return lines.join(QChar(13));
}

// The offset of a column of a line, counted by hand from the lines.
qsizetype Offset(const QStringList &lines, int line, int column)
{
    qsizetype offset = column;
    for (int i = 0; i < line; ++i)
        offset += lines[i].size() + 1;
    return offset;
}

// Distinct bits, so a row can join them with |, which yields an int as the flags column wants. A
// lone flag is written int(Regex) in the rows, since Qt Test checks that the streamed type is that
// of the column.
enum Flag { Case = 1, Words = 2, Regex = 4, Anywhere = 8 };

SearchOptions OptionsOf(int flags)
{
    SearchOptions options;
    options.matchCase = flags & Case;
    options.wholeWords = flags & Words;
    options.regularExpression = flags & Regex;
    // Turned round: flags of 0 search the text fields only, and Anywhere opens the keywords and
    // infos too. Regex | Case is 5, which sets the regular expression and match case and leaves
    // textsOnly on.
    options.textsOnly = !(flags & Anywhere);
    return options;
}

// The text with every edit of the plan made, the last first.
QString Applied(QString text, const ReplacePlan &plan)
{
    // Going backwards keeps the starts of the edits still to come valid: were the edit at 7 made
    // first and its text longer by 3, an edit at 38 would then land 3 characters early. This needs
    // the plan's edits in ascending order.
    for (auto edit = plan.edits.rbegin(); edit != plan.edits.rend(); ++edit)
        text.replace(edit->start, edit->length, edit->text);
    return text;
}

} // namespace

class tst_Search : public QObject
{
    Q_OBJECT
private slots:
    void nextFindsTheFirstMatchFromTheOffset_data();
    void nextFindsTheFirstMatchFromTheOffset();
    void previousFindsTheLastMatchBeforeTheOffset_data();
    void previousFindsTheLastMatchBeforeTheOffset();
    void previousReachesFarBackInALongText();
    void wholeWordsFollowUnicodeWordBoundaries_data();
    void wholeWordsFollowUnicodeWordBoundaries();
    void aLoneSurrogateNeitherHidesNorShiftsAMatch();
    void atTellsWhetherTheSelectionIsAMatch_data();
    void atTellsWhetherTheSelectionIsAMatch();
    void invalidPatternIsTold();
    void replacementExpandsGroups_data();
    void replacementExpandsGroups();
    void shiftsFieldsSeesSeparatorsAndLineEnds_data();
    void shiftsFieldsSeesSeparatorsAndLineEnds();
    void replaceAllPlansEveryMatch_data();
    void replaceAllPlansEveryMatch();
};

void tst_Search::nextFindsTheFirstMatchFromTheOffset_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<int>("line");    // -1: no match
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("matched");
    QTest::addColumn<bool>("wrapped");

    QTest::newRow("texts only passes the keyword") << "Open" << 0 << 0 << 0 << 0 << 7 << "Open" << false;
    QTest::newRow("anywhere takes the keyword") << "Open" << int(Anywhere) << 0 << 0 << 0 << 2 << "Open" << false;
    QTest::newRow("texts only passes the info") << "open" << 0 << 0 << 11 << 1 << 11 << "open" << false;
    QTest::newRow("anywhere takes the info") << "open" << int(Anywhere) << 0 << 11 << 0 << 19 << "Open" << false;
    QTest::newRow("inside a longer word") << "open" << 0 << 0 << 8 << 1 << 11 << "open" << false;
    QTest::newRow("whole words pass it") << "open" << int(Words) << 0 << 8 << 2 << 18 << "open" << false;
    QTest::newRow("match case") << "CLOSE" << int(Case) << 0 << 0 << 2 << 8 << "CLOSE" << false;
    QTest::newRow("match case, keyword only") << "Close" << int(Case) << 0 << 0 << -1 << 0 << "" << true;
    QTest::newRow("wraps to the start") << "open" << 0 << 2 << 19 << 0 << 7 << "Open" << true;
    QTest::newRow("wraps onto the match itself") << "door" << 0 << 2 << 27 << 2 << 23 << "door" << true;
    QTest::newRow("the text field ends at the third ;") << "later" << 0 << 1 << 0 << 1 << 16 << "later" << false;
    QTest::newRow("no text field with one ;") << "Lonely" << 0 << 0 << 0 << -1 << 0 << "" << true;
    QTest::newRow("one ;, anywhere") << "Lonely" << int(Anywhere) << 0 << 0 << 3 << 2 << "Lonely" << false;
    QTest::newRow("; never in a text field") << "file;" << 0 << 0 << 0 << -1 << 0 << "" << true;
    QTest::newRow("; anywhere") << "file;" << int(Anywhere) << 0 << 0 << 0 << 14 << "file;" << false;
    QTest::newRow("plain text is no pattern") << "a.f" << int(Anywhere) << 0 << 0 << -1 << 0 << "" << true;
    QTest::newRow("regex") << "a.f" << int(Regex) << 0 << 0 << 0 << 12 << "a f" << false;
    QTest::newRow("regex ^ at a line start") << "^r;" << (Regex | Anywhere) << 0 << 0 << 2 << 0 << "r;" << false;
    QTest::newRow("regex $ at a line end") << "it$" << (Regex | Anywhere) << 0 << 0 << 0 << 24 << "it" << false;
    QTest::newRow("regex never across a line end") << "it\\s+q" << (Regex | Anywhere) << 0 << 0 << -1 << 0 << "" << true;
    QTest::newRow("regex . never takes the CR") << "later;.*" << (Regex | Anywhere) << 0 << 0 << 1 << 16 << "later;" << false;
    QTest::newRow("regex cut at its line end") << "e[\\s\\S]*" << (Regex | Anywhere) << 1 << 21 << 2 << 6 << "e;CLOSE the open door" << false;
    QTest::newRow("regex cut at the text field") << "a.*" << int(Regex) << 0 << 0 << 0 << 12 << "a file" << false;
    QTest::newRow("regex never empty") << "x*" << (Regex | Anywhere) << 0 << 0 << -1 << 0 << "" << true;
    // At column 7 the pattern takes one character, "O", as case is ignored. In the row above no
    // character fits, and an empty match does not count as found.
    QTest::newRow("regex that may match empty") << "o*" << int(Regex) << 0 << 0 << 0 << 7 << "O" << false;
    QTest::newRow("regex case-insensitive") << "close \\w+" << int(Regex) << 0 << 0 << 2 << 8 << "CLOSE the" << false;
    QTest::newRow("regex whole words") << "o\\w+" << (Regex | Words | Case) << 0 << 0 << 2 << 18 << "open" << false;
}

void tst_Search::nextFindsTheFirstMatchFromTheOffset()
{
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(int, fromLine);
    QFETCH(int, fromColumn);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, matched);
    QFETCH(bool, wrapped);

    const QString text = Join(Lines);
    const TextSearch search(pattern, OptionsOf(flags));
    QVERIFY(search.IsValid());
    const FoundMatch found = search.Next(text, Offset(Lines, fromLine, fromColumn));
    if (line < 0) {
        QVERIFY(!found.match.Found());
        return;
    }
    QCOMPARE(found.match.start, Offset(Lines, line, column));
    QCOMPARE(text.mid(found.match.start, found.match.length), matched);
    QCOMPARE(found.wrapped, wrapped);
}

void tst_Search::previousFindsTheLastMatchBeforeTheOffset_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromColumn");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("wrapped");

    QTest::newRow("from a match to the one before") << "open" << 0 << 2 << 18 << 1 << 11 << false;
    QTest::newRow("from inside a match") << "open" << 0 << 2 << 20 << 2 << 18 << false;
    QTest::newRow("passes the keyword") << "open" << 0 << 1 << 11 << 0 << 7 << false;
    QTest::newRow("anywhere takes the info") << "open" << int(Anywhere) << 1 << 0 << 0 << 19 << false;
    QTest::newRow("wraps to the end") << "open" << 0 << 0 << 7 << 2 << 18 << true;
    QTest::newRow("wraps from the start") << "open" << 0 << 0 << 0 << 2 << 18 << true;
    QTest::newRow("the last of a line's matches") << "e" << int(Case) << 1 << 21 << 1 << 19 << false;
    // Both "oo" at 24 and "or" at 25 start before 26. The expected 24 holds matches to be taken
    // from left to right without overlap, so "oo" uses up the o at 25.
    QTest::newRow("regex, the last of a line's") << "o\\w" << (Regex | Case) << 2 << 26 << 2 << 24 << false;
    QTest::newRow("nothing") << "zebra" << 0 << 2 << 0 << -1 << 0 << true;
}

void tst_Search::previousFindsTheLastMatchBeforeTheOffset()
{
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(int, fromLine);
    QFETCH(int, fromColumn);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(bool, wrapped);

    const TextSearch search(pattern, OptionsOf(flags));
    const FoundMatch found = search.Previous(Join(Lines), Offset(Lines, fromLine, fromColumn));
    if (line < 0) {
        QVERIFY(!found.match.Found());
        return;
    }
    QCOMPARE(found.match.start, Offset(Lines, line, column));
    QCOMPARE(found.wrapped, wrapped);
}

void tst_Search::previousReachesFarBackInALongText()
{
    // Far more than one stretch of lines lies between the caret and the match.
    QStringList lines(20000, QStringLiteral("x;Key;plain words here;info"));
    // The needle at column 10 is the only one in a text field; the whole text is about 560,000
    // characters long.
    lines[3] = QStringLiteral("x;Key;the needle here;info");
    // This line lies nearer to the end, but has the word in its keyword and info only, so a search
    // of the texts must pass it.
    lines[19990] = QStringLiteral("x;needle;keyword only;needle");
    const QString text = Join(lines);
    const TextSearch search(QStringLiteral("needle"), SearchOptions());

    const FoundMatch back = search.Previous(text, text.size());
    QCOMPARE(back.match.start, Offset(lines, 3, 10));
    QVERIFY(!back.wrapped);
    const FoundMatch around = search.Previous(text, Offset(lines, 2, 0));
    QCOMPARE(around.match.start, Offset(lines, 3, 10));
    QVERIFY(around.wrapped);
}

void tst_Search::wholeWordsFollowUnicodeWordBoundaries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("column");  // -1: none

    QTest::newRow("a letter with an accent ends no word") << "s;K;un café noir" << "caf" << 0 << -1;
    QTest::newRow("the word with its accent") << "s;K;un café noir" << "café" << 0 << 7;
    // By Unicode's word rules an apostrophe between letters does not end a word, so "don" is only
    // a part of "don't".
    QTest::newRow("an apostrophe inside a word") << "s;K;don't go" << "don" << 0 << -1;
    QTest::newRow("the word with its apostrophe") << "s;K;don't go" << "don't" << 0 << 4;
    QTest::newRow("punctuation ends a word") << "s;K;(Datei).Öffnen" << "Öffnen" << 0 << 12;
    QTest::newRow("regex \\w is Unicode") << "s;K;ein Öl" << "\\bÖ\\w" << int(Regex) << 8;
    QTest::newRow("case folds beyond ASCII") << "s;K;ÖL" << "öl" << 0 << 4;
}

void tst_Search::wholeWordsFollowUnicodeWordBoundaries()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(int, column);

    // Words is added to each row, so a flags value of 0 still means whole words. A search that
    // finds nothing must leave start at -1, which the rows without a match compare with directly.
    const FoundMatch found = TextSearch(pattern, OptionsOf(flags | Words)).Next(text, 0);
    QCOMPARE(found.match.start, qsizetype(column));
}

void tst_Search::aLoneSurrogateNeitherHidesNorShiftsAMatch()
{
    QString text = QStringLiteral("s;K;a  b;x\rs;L;find me");
    // A high surrogate followed by a space is not valid UTF-16. The match lies on the next line,
    // at 20 of 22 characters, so the bad character must neither end the search nor change the
    // count of characters before it.
    text[5] = QChar(0xd800);
    const FoundMatch found = TextSearch(QStringLiteral("me"), SearchOptions()).Next(text, 0);
    QCOMPARE(found.match.start, text.size() - 2);
}

void tst_Search::atTellsWhetherTheSelectionIsAMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("match");

    QTest::newRow("exactly a match") << "open" << 0 << 2 << 18 << 4 << true;
    QTest::newRow("shorter") << "open" << 0 << 2 << 18 << 3 << false;
    QTest::newRow("one further") << "open" << 0 << 2 << 19 << 4 << false;
    QTest::newRow("the keyword, texts only") << "open" << 0 << 0 << 2 << 4 << false;
    QTest::newRow("the keyword, anywhere") << "open" << int(Anywhere) << 0 << 2 << 4 << true;
    QTest::newRow("regex, its whole length") << "o\\w+" << int(Regex) << 2 << 18 << 4 << true;
    // The pattern takes all four letters of "open" from 18, so a selection of the first two is not
    // the match, though "op" alone would fit the pattern.
    QTest::newRow("regex, a part of it") << "o\\w+" << int(Regex) << 2 << 18 << 2 << false;
}

void tst_Search::atTellsWhetherTheSelectionIsAMatch()
{
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, length);
    QFETCH(bool, match);

    const SearchMatch found = TextSearch(pattern, OptionsOf(flags)).At(Join(Lines), Offset(Lines, line, column), length);
    QCOMPARE(found.Found(), match);
}

void tst_Search::invalidPatternIsTold()
{
    SearchOptions options;
    options.regularExpression = true;
    const TextSearch broken(QStringLiteral("(open"), options);
    // A pattern that does not compile still gives an object that can be called: it reports Qt's
    // own message, finds nothing and plans no edits.
    QVERIFY(!broken.IsValid());
    QCOMPARE(broken.ErrorString(), QRegularExpression(QStringLiteral("(open")).errorString());
    QVERIFY(!broken.Next(Join(Lines), 0).match.Found());
    QVERIFY(broken.PlanReplaceAll(Join(Lines), QStringLiteral("x")).edits.empty());

    QVERIFY(TextSearch(QStringLiteral("(open"), SearchOptions()).IsValid());
    // Braces, because round brackets around QString() and SearchOptions() would declare a
    // function. An empty pattern is invalid too, but has no message to show.
    const TextSearch empty{QString(), SearchOptions()};
    QVERIFY(!empty.IsValid());
    QVERIFY(empty.ErrorString().isEmpty());
}

void tst_Search::replacementExpandsGroups_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");

    QTest::newRow("groups swapped") << "(\\w+) (\\w+)" << int(Regex) << "\\2 \\1" << "a Open";
    QTest::newRow("the whole match") << "Open a" << int(Regex) << "[\\0]" << "[Open a]";
    // The replacement reads a\\1 without the C++ escapes: two backslashes make one, and the 1
    // after them is then an ordinary digit, not a group.
    QTest::newRow("a backslash") << "Open" << int(Regex) << "a\\\\1" << "a\\1";
    QTest::newRow("a group the pattern lacks") << "(Open)" << int(Regex) << "<\\9>" << "<>";
    QTest::newRow("a group that took nothing") << "(x)?Open" << int(Regex) << "<\\1>" << "<>";
    QTest::newRow("other escapes stay") << "Open" << int(Regex) << "\\n\\t" << "\\n\\t";
    QTest::newRow("a backslash at the end") << "Open" << int(Regex) << "x\\" << "x\\";
    QTest::newRow("plain text takes it as it is") << "Open" << 0 << "\\0\\\\" << "\\0\\\\";
}

void tst_Search::replacementExpandsGroups()
{
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);

    const TextSearch search(pattern, OptionsOf(flags | Case));
    const FoundMatch found = search.Next(Join(Lines), 0);
    QVERIFY(found.match.Found());
    QCOMPARE(search.Replacement(replacement, found.match), expected);
}

void tst_Search::shiftsFieldsSeesSeparatorsAndLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shifts");

    QTest::newRow("plain") << "Datei öffnen" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow(";") << "a;b" << true;
    QTest::newRow("CR") << "a\rb" << true;
    QTest::newRow("LF") << "a\nb" << true;
    // QTextDocument's raw text parts its blocks with U+2029 and marks soft line breaks with
    // U+2028, so these count as line ends like CR and LF.
    QTest::newRow("line separator") << "a\u2028b" << true;
    QTest::newRow("paragraph separator") << "a\u2029b" << true;
}

void tst_Search::shiftsFieldsSeesSeparatorsAndLineEnds()
{
    QFETCH(QString, text);
    QFETCH(bool, shifts);
    QCOMPARE(ShiftsFields(text), shifts);
}

void tst_Search::replaceAllPlansEveryMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("texts only") << "open" << 0 << "shut" << false
        << QStringList{"p;Open;shut a file;Open it", "q;Reopen;Reshut later;", "r;Close;CLOSE the shut door", "s;Lonely open"};
    QTest::newRow("anywhere") << "open" << int(Anywhere) << "shut" << false
        << QStringList{"p;shut;shut a file;shut it", "q;Reshut;Reshut later;", "r;Close;CLOSE the shut door", "s;Lonely shut"};
    QTest::newRow("match case, whole words") << "Open" << (Case | Words) << "Shut" << false
        << QStringList{"p;Open;Shut a file;Open it", "q;Reopen;Reopen later;", "r;Close;CLOSE the open door", "s;Lonely open"};
    // $ fits the end of the text field, not of the line: "a file" is swapped though ";Open it"
    // follows, and "Reopen later" though a semicolon ends the line.
    QTest::newRow("regex groups, $ at each text's end") << "(\\w+) (\\w+)$" << int(Regex) << "\\2 \\1" << false
        << QStringList{"p;Open;Open file a;Open it", "q;Reopen;later Reopen;", "r;Close;CLOSE the door open", "s;Lonely open"};
    // One semicolon in a replacement would move the fields after it, so the whole plan is refused
    // and the lines stay as they are.
    QTest::newRow("a ; into a text field") << "open" << 0 << "a;b" << true << Lines;
    QTest::newRow("a line end into a text field") << "open" << 0 << "a\nb" << true << Lines;
    QTest::newRow("a ; anywhere") << "a file" << int(Anywhere) << "a;file" << false
        << QStringList{"p;Open;Open a;file;Open it", "q;Reopen;Reopen later;", "r;Close;CLOSE the open door", "s;Lonely open"};
    QTest::newRow("a ; between groups") << "(\\w+) (\\w+)$" << int(Regex) << "\\1;\\2" << true << Lines;
    QTest::newRow("nothing found") << "zebra" << 0 << "x" << false << Lines;
}

void tst_Search::replaceAllPlansEveryMatch()
{
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(QString, replacement);
    QFETCH(bool, refused);
    QFETCH(QStringList, expected);

    const ReplacePlan plan = TextSearch(pattern, OptionsOf(flags)).PlanReplaceAll(Join(Lines), replacement);
    QCOMPARE(plan.refused, refused);
    // A refused plan must hold no edits at all, not even those for matches before the refusal.
    // Applied then returns the text unchanged, which is why such rows expect Lines.
    if (refused)
        QVERIFY(plan.edits.empty());
    QCOMPARE(Applied(Join(Lines), plan), Join(expected));
}

// No test here needs a window, so a QCoreApplication is enough and the program runs without a
// display.
QTEST_GUILESS_MAIN(tst_Search)
#include "tst_search.moc"
