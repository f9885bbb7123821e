/*
 * Tests finding a line by a typed number or keyword and listing the keywords of a text, all
 * against one text of seven lines joined by CR. Typed numbers count from 1 and the lines found
 * from 0, and the place found is an offset into the whole text.
 */
#include "analysis/lines.h"

#include <QTest>

namespace {

// The longer keywords stand before Menu, so a search that settled for the first beginning would
// miss the exact match.
const QStringList Lines = {
    ";Menu.Open;Open;Shown in the menu",
    ";Menu.OpenRecent;Recent files",
    ";Menu;The menu",
    "no fields here",
    ";Menu.Open;Again, a duplicate",
    ";Menu.Close",
    ";1000;A keyword that is a number",
};

const QString Text = Lines.join(QChar(13));

// Where a line starts, counted by hand from the lines.
qsizetype StartOf(int line)
{
    qsizetype offset = 0;
    for (int i = 0; i < line; ++i)
        offset += Lines[i].size() + 1;
    return offset;
}

} // namespace

class tst_Lines : public QObject
{
    Q_OBJECT
private slots:
    void goToReachesTheTextFieldOfTheLine_data();
    void goToReachesTheTextFieldOfTheLine();
    void keywordsComeOnceInTheirOrder();
};

void tst_Lines::goToReachesTheTextFieldOfTheLine_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line");   // -1: none
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("field");

    QTest::newRow("the first line by number") << "1" << 0 << 11 << "Open";
    QTest::newRow("a number with spaces") << " 3 " << 2 << 6 << "The menu";
    QTest::newRow("the last line by number") << "7" << 6 << 6 << "A keyword that is a number";
    // With no text field the place is the end of the line, here after 14 characters, and the
    // length is 0.
    QTest::newRow("a line without fields") << "4" << 3 << 14 << "";
    QTest::newRow("a line without a text field") << "6" << 5 << 11 << "";
    QTest::newRow("exact keyword before a longer one") << "Menu" << 2 << 6 << "The menu";
    QTest::newRow("the first of a duplicate") << "Menu.Open" << 0 << 11 << "Open";
    QTest::newRow("the first beginning with it") << "Menu.Op" << 0 << 11 << "Open";
    QTest::newRow("beginning, not inside") << "Open" << -1 << 0 << "";
    QTest::newRow("keywords match case") << "menu.close" << -1 << 0 << "";
    // 1000 is more than the seven lines, so it is looked up as a keyword.
    QTest::newRow("a number beyond the lines is a keyword") << "1000" << 6 << 6 << "A keyword that is a number";
    QTest::newRow("beyond the lines, no such keyword") << "8" << -1 << 0 << "";
    QTest::newRow("line 0 is none") << "0" << -1 << 0 << "";
    // An empty string begins every keyword, so it has to be ruled out before the search.
    QTest::newRow("nothing typed") << "" << -1 << 0 << "";
}

void tst_Lines::goToReachesTheTextFieldOfTheLine()
{
    QFETCH(QString, typed);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, field);

    const LineTarget target = LineByNumberOrKeyword(Text, typed);
    QCOMPARE(target.line, qsizetype(line));
    if (line < 0)
        return;
    QCOMPARE(target.textStart, StartOf(line) + column);
    QCOMPARE(Text.mid(target.textStart, target.textLength), field);
}

void tst_Lines::keywordsComeOnceInTheirOrder()
{
    QCOMPARE(Keywords(Text), (QStringList{"Menu.Open", "Menu.OpenRecent", "Menu", "Menu.Close", "1000"}));
    QCOMPARE(LineCount(Text), qsizetype(Lines.size()));
    QCOMPARE(Keywords(QString()), QStringList());
}

QTEST_GUILESS_MAIN(tst_Lines)
#include "tst_lines.moc"
