/*
 * Tests a search and replace engine with Qt Test on short lists of semicolon-separated lines. A
 * _data function fills a table, and the test of the same name runs once for each row: it joins
 * lines into one string, builds a search from a pattern and a flag number, and compares the answer
 * with an offset worked out from a line and a column. Expected places are counted by hand and
 * never taken from the search, so sample lines and tables must change together. Forward search,
 * backward search, selection check and replacement are all held to one idea of a match.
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

// The carriage return stands between lines and not after the last, so the last line ends where the
// text ends. Lines gives 26 + 1 + 22 + 1 + 27 + 1 + 13 = 91 characters.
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

// Bits a table row combines in one int column. A single flag is written int(Anywhere) in a row
// because << stores a value under its own type while QFETCH asks for an int; two flags joined by |
// are an int already.
enum Flag { Case = 1, Words = 2, Regex = 4, Anywhere = 8 };

SearchOptions OptionsOf(int flags)
{
    SearchOptions options;
    options.matchCase = flags & Case;
    options.wholeWords = flags & Words;
    options.regularExpression = flags & Regex;
    // The one inverted bit: flags of 0 mean plain text, case ignored, text fields only.
    options.textsOnly = !(flags & Anywhere);
    return options;
}

// The text with every edit of the plan made, the last first.
QString Applied(QString text, const ReplacePlan &plan)
{
    // Every edit's start refers to the text before any change. Going backwards, a replacement of
    // another length moves only what lies behind it, which is already done; going forwards, each
    // later start would be off by the difference. This relies on the edits being in ascending
    // order.
    for (auto edit = plan.edits.rbegin(); edit != plan.edits.rend(); ++edit)
        text.replace(edit->start, edit->length, edit->text);
    return text;
}

} // namespace

// Qt Test runs the private slots, so a new test must be declared here. A slot ending in _data is
// not a test itself but supplies the rows for the slot whose name it extends, and the two names
// must agree exactly.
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
    void anchorsStandAtTheEndsOfTheSearchedStretch_data();
    void anchorsStandAtTheEndsOfTheSearchedStretch();
    void wholeWordsKeepWhatAPatternMeans_data();
    void wholeWordsKeepWhatAPatternMeans();
    void anEngineLimitIsToldNeverAMiss_data();
    void anEngineLimitIsToldNeverAMiss();
    void aPlainSearchOfAnyLengthIsLiteral_data();
    void aPlainSearchOfAnyLengthIsLiteral();
    void aSearchStopsWhenAsked();
};

void tst_Search::nextFindsTheFirstMatchFromTheOffset_data()
{
    // Each row gives its values in the order of these columns and with their types; the test
    // fetches them by name.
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
    // An empty match does not count. x* fits at every position but takes no character here, so
    // nothing is found, while o* in the next row takes the O at column 7.
    QTest::newRow("regex never empty") << "x*" << (Regex | Anywhere) << 0 << 0 << -1 << 0 << "" << true;
    QTest::newRow("regex that may match empty") << "o*" << int(Regex) << 0 << 0 << 0 << 7 << "O" << false;
    QTest::newRow("regex case-insensitive") << "close \\w+" << int(Regex) << 0 << 0 << 2 << 8 << "CLOSE the" << false;
    // Reopen holds text that fits the pattern, but it starts in the middle of a word, and matching
    // case rules out the capital Open.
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
    // A negative line marks a row that expects no match; its column, matched and wrapped values
    // have no meaning then.
    if (line < 0) {
        QVERIFY(!found.match.Found());
        return;
    }
    QCOMPARE(found.match.start, Offset(Lines, line, column));
    // Comparing the text taken, and not just the start, also catches a match of the wrong length.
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

    // The match must start strictly before the offset: from column 18 the open at 18 itself is
    // passed over.
    QTest::newRow("from a match to the one before") << "open" << 0 << 2 << 18 << 1 << 11 << false;
    // Only the start counts. This open covers columns 18 to 21, so from column 20 it is found
    // although it ends behind the offset.
    QTest::newRow("from inside a match") << "open" << 0 << 2 << 20 << 2 << 18 << false;
    QTest::newRow("passes the keyword") << "open" << 0 << 1 << 11 << 0 << 7 << false;
    QTest::newRow("anywhere takes the info") << "open" << int(Anywhere) << 1 << 0 << 0 << 19 << false;
    QTest::newRow("wraps to the end") << "open" << 0 << 0 << 7 << 2 << 18 << true;
    QTest::newRow("wraps from the start") << "open" << 0 << 0 << 0 << 2 << 18 << true;
    QTest::newRow("the last of a line's matches") << "e" << int(Case) << 1 << 21 << 1 << 19 << false;
    // The word door has an o at 24 and at 25. Matches are taken from left to right without
    // overlap, so "oo" at 24 uses up the second o, and "or" at 25 is no answer although it too
    // starts before column 26.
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
    lines[3] = QStringLiteral("x;Key;the needle here;info");
    // A decoy near the end: the word stands in the keyword and the info but not in the text, so a
    // backward search that looked outside the text fields would stop here.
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

    // The é after caf belongs to the same word, so no word ends there; a rule that knew ASCII
    // letters only would see an end.
    QTest::newRow("a letter with an accent ends no word") << "s;K;un café noir" << "caf" << 0 << -1;
    QTest::newRow("the word with its accent") << "s;K;un café noir" << "café" << 0 << 7;
    // Unicode word rules keep an apostrophe between letters inside the word, whereas the \b of a
    // regular expression would see a boundary after the n.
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

    // Whole words are added to every row, so the flags column holds only what a row needs besides.
    const FoundMatch found = TextSearch(pattern, OptionsOf(flags | Words)).Next(text, 0);
    QCOMPARE(found.match.start, qsizetype(column));
}

void tst_Search::aLoneSurrogateNeitherHidesNorShiftsAMatch()
{
    QString text = QStringLiteral("s;K;a  b;x\rs;L;find me");
    // A high surrogate followed by a space is not valid UTF-16. It stands in an earlier line than
    // the match, so the test fails if the bad character spoils the search of what follows.
    text[5] = QChar(0xd800);
    const FoundMatch found = TextSearch(QStringLiteral("me"), SearchOptions()).Next(text, 0);
    // Offsets count UTF-16 units, of which the lone surrogate is one, so the match still stands
    // two units before the end.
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
    // Columns 19 to 22 hold "pen " with its space; overlapping a match is not enough.
    QTest::newRow("one further") << "open" << 0 << 2 << 19 << 4 << false;
    QTest::newRow("the keyword, texts only") << "open" << 0 << 0 << 2 << 4 << false;
    QTest::newRow("the keyword, anywhere") << "open" << int(Anywhere) << 0 << 2 << 4 << true;
    QTest::newRow("regex, its whole length") << "o\\w+" << int(Regex) << 2 << 18 << 4 << true;
    // A selection must have the length the pattern really takes. From column 18, o\w+ takes all
    // four letters of open, so a length of 2 fails even though "op" alone would fit the pattern.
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
    QVERIFY(!broken.IsValid());
    // The message must be the one Qt gives for the pattern as typed, so this comparison holds
    // whatever the wording and shows that no rewritten pattern leaks into the message.
    QCOMPARE(broken.ErrorString(), QRegularExpression(QStringLiteral("(open")).errorString());
    // A search that is not valid may still be asked: it finds nothing and plans nothing.
    QVERIFY(!broken.Next(Join(Lines), 0).match.Found());
    QVERIFY(broken.PlanReplaceAll(Join(Lines), QStringLiteral("x")).edits.empty());

    QVERIFY(TextSearch(QStringLiteral("(open"), SearchOptions()).IsValid());
    // An empty pattern is not valid either, but there is no message for it, so an empty
    // ErrorString does not prove a search valid. The braces matter: with parentheses this line
    // would declare a function.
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

    // C++ doubles each backslash, so this replacement is \2 \1. The first match in the texts is
    // "Open a", which gives "a Open".
    QTest::newRow("groups swapped") << "(\\w+) (\\w+)" << int(Regex) << "\\2 \\1" << "a Open";
    QTest::newRow("the whole match") << "Open a" << int(Regex) << "[\\0]" << "[Open a]";
    // The replacement is a\\1. The pair of backslashes makes one backslash, and the 1 behind it is
    // then a plain digit and not a group number.
    QTest::newRow("a backslash") << "Open" << int(Regex) << "a\\\\1" << "a\\1";
    // A group that does not exist and, in the next row, one that took no part both expand to
    // nothing; neither is an error nor stays as typed.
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
    QTest::newRow("line separator") << "a\u2028b" << true;
    QTest::newRow("paragraph separator") << "a\u2029b" << true;
    // Qt's text documents use U+FDD0 and U+FDD1 to mark the start and end of a frame. The rows on
    // U+FDD2 and U+FDCF fix both edges of that range.
    QTest::newRow("frame start mark") << "a\uFDD0b" << true;
    QTest::newRow("frame end mark") << "a\uFDD1b" << true;
    QTest::newRow("the noncharacter after them") << "a\uFDD2b" << false;
    QTest::newRow("the noncharacter before them") << "a\uFDCFb" << false;
    // Not every character that Unicode treats as a line break counts; vertical tab and U+0085
    // leave the fields as they are.
    QTest::newRow("vertical tab") << "a\vb" << false;
    QTest::newRow("next line") << "a\u0085b" << false;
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
    // The $ binds the match to the last two words of each text: "Open a file" becomes "Open file
    // a", since "Open a" does not reach the end of the field.
    QTest::newRow("regex groups, $ at each text's end") << "(\\w+) (\\w+)$" << int(Regex) << "\\2 \\1" << false
        << QStringList{"p;Open;Open file a;Open it", "q;Reopen;later Reopen;", "r;Close;CLOSE the door open", "s;Lonely open"};
    // In a text field a semicolon would start a new field, so the whole replacement is refused and
    // the lines stay as they were.
    QTest::newRow("a ; into a text field") << "open" << 0 << "a;b" << true << Lines;
    QTest::newRow("a line end into a text field") << "open" << 0 << "a\nb" << true << Lines;
    // When searching anywhere the fields may be edited freely, so the same kind of replacement is
    // carried out.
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
    if (refused)
        QVERIFY(plan.edits.empty());
    // This holds for refused rows too: an empty plan changes nothing, which is why they expect
    // Lines itself.
    QCOMPARE(Applied(Join(Lines), plan), Join(expected));
}

void tst_Search::anchorsStandAtTheEndsOfTheSearchedStretch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("start");  // -1: none
    QTest::addColumn<QString>("matched");

    // The text "Close it" covers columns 4 to 11, and the info starts at 13.
    const QString line = QStringLiteral(";K1;Close it;info");
    QTest::newRow("$ at the end of the text") << line << "it$" << int(Regex) << 10 << "it";
    // On the full line .* would run on into the info. With the field as the limit it takes nothing
    // more, and the match is just "it".
    QTest::newRow("$ with a longer candidate") << line << "it.*$" << int(Regex) << 10 << "it";
    QTest::newRow("^ at the start of the text") << line << "^Close" << int(Regex) << 4 << "Close";
    QTest::newRow("^ never inside the text") << line << "^it" << int(Regex) << -1 << "";
    QTest::newRow("$ never inside the text") << line << "Close$" << int(Regex) << -1 << "";
    QTest::newRow("^ and $, the whole text") << line << "^[\\w ]+$" << int(Regex) << 4 << "Close it";
    QTest::newRow("anywhere, $ at the line's end") << line << "it$" << (Regex | Anywhere) << -1 << "";
    QTest::newRow("anywhere, the info ends the line") << line << "fo$" << (Regex | Anywhere) << 15 << "fo";
    QTest::newRow("anywhere, ^ at the line's start") << line << "^;K" << (Regex | Anywhere) << 0 << ";K";
    // The first line has 11 characters and a carriage return, so the second starts at 12, and "it"
    // at its column 9 is at 21.
    QTest::newRow("the second line's text") << ";K1;Close;x\r;K2;Open it;y" << "it$" << int(Regex) << 21 << "it";
    QTest::newRow("a text without info") << ";K1;Close it" << "it$" << int(Regex) << 10 << "it";
    QTest::newRow("$ with whole words") << line << "\\w+$" << (Regex | Words) << 10 << "it";
}

void tst_Search::anchorsStandAtTheEndsOfTheSearchedStretch()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(int, start);
    QFETCH(QString, matched);

    const TextSearch search(pattern, OptionsOf(flags));
    QVERIFY(search.IsValid());
    const FoundMatch next = search.Next(text, 0);
    // Each row has at most one match, so searching back from the end must give the same start as
    // searching forward.
    const FoundMatch previous = search.Previous(text, text.size());
    // Finding nothing is also Finished; the other values of end mean the search did not get
    // through the text.
    QCOMPARE(next.end, SearchEnd::Finished);
    QCOMPARE(next.match.start, qsizetype(start));
    QCOMPARE(previous.match.start, qsizetype(start));
    if (start >= 0) {
        QCOMPARE(text.mid(next.match.start, next.match.length), matched);
        // What Next finds, At must recognise with the same start and length, or a match just
        // selected would not count as one.
        QVERIFY(search.At(text, start, matched.size()).Found());
    }
}

void tst_Search::wholeWordsKeepWhatAPatternMeans_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("matched");  // with whole words; empty: none

    // Put into a group as it is, this would read (?:a)|(b) and become valid. With whole words it
    // must stay as invalid as it is alone.
    QTest::newRow("an unmatched parenthesis") << "a)|(b" << false << "" << "";
    QTest::newRow("an open group") << "(a" << false << "" << "";
    // \Q without \E quotes all that follows, so anything simply appended to the pattern would be
    // searched for as literal text.
    QTest::newRow("quoted to the end") << "\\Qfile" << true << ";K;a file;x" << "file";
    QTest::newRow("quoted to the end, with a parenthesis") << "\\Q(a)" << true << ";K;see (a) here;x" << "(a)";
    // The first alternative fits the start of files but does not end at a word's end. The search
    // has to go on to the second alternative at the same place and not give the place up.
    QTest::newRow("alternatives, the longer a word") << "file|files" << true << ";K;two files;x" << "files";
    // With (?x) the blanks are ignored and # starts a comment, which would swallow anything
    // appended on the same line.
    QTest::newRow("a comment to the end") << "(?x) fi le # the word" << true << ";K;a file;x" << "file";
    // A verb like (*UCP) is only understood at the very start of a pattern, so nothing may be put
    // in front of it.
    QTest::newRow("a leading verb") << "(*UCP)file" << true << ";K;a file;x" << "file";
    QTest::newRow("inside a longer word") << "file" << true << ";K;files;x" << "";
}

void tst_Search::wholeWordsKeepWhatAPatternMeans()
{
    QFETCH(QString, pattern);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    QFETCH(QString, matched);

    const TextSearch plain(pattern, OptionsOf(Regex));
    const TextSearch words(pattern, OptionsOf(Regex | Words));
    QCOMPARE(plain.IsValid(), valid);
    QCOMPARE(words.IsValid(), valid);
    // Whole words must not alter the message, so both searches have to report the pattern the user
    // typed.
    QCOMPARE(words.ErrorString(), plain.ErrorString());
    QCOMPARE(plain.ErrorString().isEmpty(), valid);
    if (!valid)
        return;
    const FoundMatch found = words.Next(text, 0);
    QCOMPARE(text.mid(found.match.start, found.match.length), matched);
    QCOMPARE(found.match.Found(), !matched.isEmpty());
}

void tst_Search::anEngineLimitIsToldNeverAMiss_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");  // the line given up on (the first is 0)

    // Each ends in a character the pattern cannot take, after a run it can
    // take in more ways than the engine tries.
    const QString runaway = QStringLiteral(";A;") + QString(40, u'a') + QStringLiteral("!;x");
    // A run of 40 letters can be split among the repeats in 2 to the 39th ways, and each fails at
    // the exclamation mark. The second line would match at once, but the search must end at the
    // first and not skip it silently.
    QTest::newRow("nested repeats") << "(a+)+$" << int(Regex) << QStringList{runaway, ";B;aaaa"} << 0;
    QTest::newRow("after a line that matches") << "(a+)+$" << int(Regex)
        << QStringList{";B;aaaa", ";C;b", runaway} << 2;
    QTest::newRow("anywhere") << "(a+)+$" << (Regex | Anywhere)
        << QStringList{";B;aaaa", QStringLiteral(";A;") + QString(40, u'a') + QStringLiteral("!")} << 1;
    QTest::newRow("with whole words") << "(a+)+$" << (Regex | Words) << QStringList{runaway, ";B;aaaa"} << 0;
    QTest::newRow("case ignored") << "(A+)+$" << int(Regex) << QStringList{runaway, ";B;aaaa"} << 0;
}

void tst_Search::anEngineLimitIsToldNeverAMiss()
{
    QFETCH(QString, pattern);
    QFETCH(int, flags);
    QFETCH(QStringList, lines);
    QFETCH(int, line);

    const QString text = Join(lines);
    const TextSearch search(pattern, OptionsOf(flags));
    QVERIFY(search.IsValid());

    // From the start forward the search reaches the line and ends there.
    const FoundMatch next = search.Next(text, 0);
    // With line above 0 the rows put a matching line first, so a search from the start is answered
    // before it ever meets the costly line.
    const bool matchBefore = line > 0;
    if (!matchBefore) {
        QCOMPARE(next.end, SearchEnd::TooComplex);
        QVERIFY(!next.match.Found());
        QCOMPARE(LineNumberAt(text, next.where), qsizetype(line));
        QCOMPARE(next.where, Offset(lines, line, 0));
    } else {
        QCOMPARE(next.end, SearchEnd::Finished);
        QVERIFY(next.match.Found());
    }
    // Beyond the line the next search must pass it, wrapping round.
    const FoundMatch after = search.Next(text, Offset(lines, line, 0) + 1);
    QCOMPARE(after.end, SearchEnd::TooComplex);
    QCOMPARE(after.where, Offset(lines, line, 0));
    QVERIFY(!after.match.Found());

    // Replace all plans nothing rather than a part.
    const ReplacePlan plan = search.PlanReplaceAll(text, QStringLiteral("x"));
    QCOMPARE(plan.end, SearchEnd::TooComplex);
    QCOMPARE(plan.where, Offset(lines, line, 0));
    QVERIFY(plan.edits.empty());
    // Giving up and refusing are separate answers: refused speaks of the replacement, end of the
    // search.
    QVERIFY(!plan.refused);
}

void tst_Search::aPlainSearchOfAnyLengthIsLiteral_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("flags");

    QTest::newRow("short, a pattern's characters") << "a.(b)*[c" << 0;
    QTest::newRow("longer than a pattern may be") << QString(40000, u'x') << 0;
    QTest::newRow("long, a pattern's characters") << QStringLiteral("(.*)\\Q").repeated(8000) << 0;
    QTest::newRow("long, case ignored") << QStringLiteral("Ab").repeated(20000) << 0;
    QTest::newRow("long, match case") << QStringLiteral("aB").repeated(20000) << int(Case);
    // The needle begins and ends with a letter and stands between < and > in the text, so both of
    // its ends are word boundaries.
    QTest::newRow("long, whole words") << QStringLiteral("ab ").repeated(15000) + QStringLiteral("ab") << int(Words);
    // This needle contains semicolons and could never lie within one text field, so it needs
    // Anywhere.
    QTest::newRow("long, anywhere") << QStringLiteral("K;").repeated(20000) << int(Anywhere);
}

void tst_Search::aPlainSearchOfAnyLengthIsLiteral()
{
    QFETCH(QString, needle);
    QFETCH(int, flags);

    // The needle once in the second line's text, once altered in the
    // first's: only the exact one is found, and only where it stands.
    QString altered = needle;
    // No needle contains a #, so the altered copy always differs, and only in its middle. A search
    // that compared just the beginning or the end would wrongly stop in the first line.
    altered[needle.size() / 2] = u'#';
    const QStringList lines = {";K1;" + altered + ";x", ";K2;<" + needle + ">;y", ";K3;z"};
    const QString text = Join(lines);
    const TextSearch search(needle, OptionsOf(flags));
    QVERIFY(search.IsValid());
    QVERIFY(search.ErrorString().isEmpty());
    // Column 5 is the place behind the five characters ";K2;<".
    const qsizetype expected = Offset(lines, 1, 5);
    const FoundMatch next = search.Next(text, 0);
    QCOMPARE(next.match.start, expected);
    QCOMPARE(next.match.length, needle.size());
    QCOMPARE(search.Previous(text, text.size()).match.start, expected);
    QVERIFY(search.At(text, expected, needle.size()).Found());
    const ReplacePlan plan = search.PlanReplaceAll(text, QStringLiteral("n"));
    // QCOMPARE leaves the test when it fails, so front() below is never reached with an empty
    // list.
    QCOMPARE(plan.edits.size(), size_t(1));
    QCOMPARE(plan.edits.front().start, expected);
}

void tst_Search::aSearchStopsWhenAsked()
{
    // A pattern that takes long on every line and never gives up on one.
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << QStringLiteral(";K%1;Open the file you want;Menu").arg(i);
    const QString text = Join(lines);
    const TextSearch search(QStringLiteral("(\\w+\\s?)*$x"), OptionsOf(Regex));
    QVERIFY(search.IsValid());
    SearchControl control;
    // Set before the search starts, so the outcome does not depend on timing. The same control
    // serves the next two calls, and its flag has to stay set through them.
    control.stop = true;
    const FoundMatch found = search.Next(text, 0, &control);
    QCOMPARE(found.end, SearchEnd::Stopped);
    QVERIFY(!found.match.Found());
    QCOMPARE(search.Previous(text, text.size(), &control).end, SearchEnd::Stopped);
    const ReplacePlan plan = search.PlanReplaceAll(text, QStringLiteral("x"), &control);
    QCOMPARE(plan.end, SearchEnd::Stopped);
    // A stopped plan is empty and not cut short, so applying it cannot change just a part of the
    // text.
    QVERIFY(plan.edits.empty());

    // Unstopped, it tells where it has got to: the end of the text.
    SearchControl going;
    const TextSearch quick(QStringLiteral("zebra"), OptionsOf(Regex));
    QCOMPARE(quick.Next(text, 0, &going).end, SearchEnd::Finished);
    // Lines count from 0, so 1999 is the last. The position need only have reached that line's
    // start, which leaves open how finely progress is told.
    QVERIFY(going.position.load() >= Offset(lines, 1999, 0));
}

// Runs the tests without a GUI application. The moc output is included below because the class
// with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_Search)
#include "tst_search.moc"
