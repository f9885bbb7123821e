/*
 * Pins down how placeholders such as %s, %1, {0} and a written \n are found in a text, how they
 * are masked and how two texts are compared by them. Most checks come in pairs: a function ending
 * in `_data` fills a table, and Qt Test runs the function of the same name once for each row,
 * which fetches the columns by name and compares. The rows share no state. The expected values are
 * written out by hand, with positions counted in QString units.
 */
#include "analysis/placeholders.h"

#include <QTest>

class tst_Placeholders : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void spans();
    void masked_data();
    void masked();
    void sameInAnyOrder_data();
    void sameInAnyOrder();
    void firstStart_data();
    void firstStart();
};

void tst_Placeholders::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tokens");

    QTest::newRow("none") << "You can read me" << QStringList();
    QTest::newRow("empty") << QString() << QStringList();
    // The expected lists stand in sorted order, not in that of the text, since QCOMPARE of two
    // lists heeds the order: here %d comes before %s although the text has it second.
    QTest::newRow("printf string and number") << "%s has %d files" << QStringList{"%d", "%s"};
    QTest::newRow("width and precision") << "%5.2f km" << QStringList{"%5.2f"};
    QTest::newRow("length modifier") << "%ld bytes" << QStringList{"%ld"};
    QTest::newRow("positional printf") << "%2$s of %1$s" << QStringList{"%1$s", "%2$s"};
    QTest::newRow("flags and star") << "%-*s|%08.3lf" << QStringList{"%-*s", "%08.3lf"};
    QTest::newRow("literal percent") << "100%% done" << QStringList();
    QTest::newRow("literal percent before a letter") << "%%s" << QStringList();
    // Percent signs pair off from the left: the first two are a literal percent, the third opens
    // %d. Pairing from the right would lose it.
    QTest::newRow("literal percent, then a conversion") << "%%%d" << QStringList{"%d"};
    QTest::newRow("numbered") << "%1 of %2" << QStringList{"%1", "%2"};
    QTest::newRow("numbered two digits") << "%12 and %99" << QStringList{"%12", "%99"};
    // At most two digits belong to a numbered placeholder, so %12 is taken and the 3 stays plain
    // text.
    QTest::newRow("numbered stops after two digits") << "%123" << QStringList{"%12"};
    QTest::newRow("percent zero is no placeholder") << "%0 and %" << QStringList();
    QTest::newRow("percent before a word") << "50% and more" << QStringList();
    QTest::newRow("lone percent at the end") << "50%" << QStringList();
    QTest::newRow("brace number") << "{0} items" << QStringList{"{0}"};
    QTest::newRow("brace name") << "Hello {name}!" << QStringList{"{name}"};
    QTest::newRow("brace with format") << "{0:N2} EUR" << QStringList{"{0:N2}"};
    QTest::newRow("empty braces") << "{} and {" << QStringList();
    QTest::newRow("unclosed brace") << "{name" << QStringList();
    QTest::newRow("brace with space") << "{a b}" << QStringList();
    // The format after {0 meets a second opening brace before its end, so that start is given up,
    // yet the search goes on early enough to find {1}.
    QTest::newRow("brace format stops at a brace") << "{0:N2 {1}" << QStringList{"{1}"};
    QTest::newRow("literal braces") << "{{0}} and {{name}}" << QStringList();
    QTest::newRow("literal brace before a placeholder") << "{{{0}}}" << QStringList{"{0}"};
    QTest::newRow("literal closing brace, then a placeholder") << "}}{0}" << QStringList{"{0}"};
    QTest::newRow("percent after a number, before a word") << "100%ige Sicherheit" << QStringList();
    // Both o and s are conversion letters; what makes these signs prose is the digit right before
    // them.
    QTest::newRow("percent after a number, before a conversion letter") << "50%off, 50%s" << QStringList();
    QTest::newRow("percent after a number, at the end") << "100%" << QStringList();
    QTest::newRow("percent after a number, then a literal percent") << "100%%s" << QStringList();
    QTest::newRow("percent after a space is a conversion") << "100 %d" << QStringList{"%d"};
    // The 1 before the second percent sign already belongs to %1, so it must not turn that sign
    // into one of prose.
    QTest::newRow("numbered after numbered") << "%1%2" << QStringList{"%1", "%2"};
    QTest::newRow("positional after a conversion") << "%1$s%2$d" << QStringList{"%1$s", "%2$d"};
    QTest::newRow("flagged after a placeholder") << "{0}%-5d%+d%05.1f" << QStringList{"%+d", "%-5d", "%05.1f", "{0}"};
    QTest::newRow("flagged after a letter") << "x%#x" << QStringList{"%#x"};
    QTest::newRow("escapes") << "a\\nb\\tc\\r" << QStringList{"\\n", "\\r", "\\t"};
    QTest::newRow("other escape") << "a\\xb" << QStringList();
    // The text holds two backslashes before the n. They pair up, so the second is not free to make
    // an escape with the n.
    QTest::newRow("literal backslash before n") << "C:\\\\new" << QStringList();
    QTest::newRow("real line feed is no placeholder") << "a\nb" << QStringList();
    QTest::newRow("multiset keeps repeats") << "%s %s %1 %1" << QStringList{"%1", "%1", "%s", "%s"};
    QTest::newRow("mixed") << "{0}: %s\\n%1" << QStringList{"%1", "%s", "\\n", "{0}"};
}

void tst_Placeholders::sameInAnyOrder_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("same");

    QTest::newRow("percent signs of the prose") << "100% sure" << "100%ige Sicherheit" << true;
    QTest::newRow("percent sign before a letter") << "50%off" << "50%ab" << true;
    QTest::newRow("literal braces lost") << "{{0}} is literal" << "{0} is literal" << false;
    QTest::newRow("literal braces kept") << "{{0}} is {0}" << "{0} ist {{0}}" << true;
    QTest::newRow("order changed") << "%1 of %2" << "%2 von %1" << true;
    QTest::newRow("placeholder lost") << "%1 of %2" << "%1 von" << false;
}

void tst_Placeholders::sameInAnyOrder()
{
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(bool, same);
    QCOMPARE(SamePlaceholders(source, translation), same);
    QCOMPARE(SamePlaceholders(translation, source), same);
}

void tst_Placeholders::tokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QCOMPARE(PlaceholderMultiset(text), tokens);
}

void tst_Placeholders::spans()
{
    const QString text = QStringLiteral("Hi %1, {n} %5.2f\\n");
    // Start and length of each: {n} stands at 7 to 9, hence {7, 3}, and the backslash and its n at
    // 16 and 17, hence {16, 2}.
    const QList<Placeholder> expected{{3, 2}, {7, 3}, {11, 5}, {16, 2}};
    QCOMPARE(FindPlaceholders(text), expected);
}

void tst_Placeholders::masked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked"); // empty: nothing to mask

    QTest::newRow("none") << "You can read me" << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("literal pairs only") << "100%% {{x}} a\\\\b" << QString();
    QTest::newRow("percent after a number") << "100%ige" << QString();
    QTest::newRow("one at the start") << "%s files" << "## files";
    QTest::newRow("one at the end") << "Files: %d" << "Files: ##";
    // The mask keeps the length: {n} becomes three signs, and %5.2f with the escape right after it
    // 5 + 2 = 7 in a row.
    QTest::newRow("each kind") << "Hi %1, {n} %5.2f\\n!" << "Hi ##, ### #######!";
    QTest::newRow("side by side") << "%s%d{0}" << "#######";
    QTest::newRow("beside a literal pair") << "%%%s" << "%%##";
}

void tst_Placeholders::masked()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    // A value no row expects, so that a call that returns false is seen to leave `out` alone.
    QString out = QStringLiteral("untouched");
    QCOMPARE(MaskPlaceholders(text, u'#', out), !masked.isEmpty());
    QCOMPARE(out, masked.isEmpty() ? QStringLiteral("untouched") : masked);
}

void tst_Placeholders::firstStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("start");
    // With no start in the text the answer is its length, here 13, and not -1.
    QTest::newRow("none") << QStringLiteral("Open the file") << qsizetype(13);
    QTest::newRow("empty") << QString() << qsizetype(0);
    QTest::newRow("a percent sign") << QStringLiteral("Open %s") << qsizetype(5);
    QTest::newRow("a brace first") << QStringLiteral("{0} files") << qsizetype(0);
    // The backslash at 4 comes before the percent sign at 11, and the nearer one counts.
    QTest::newRow("a backslash") << QStringLiteral("Line\\nnext %d") << qsizetype(4);
    // A closing brace starts nothing; one far in a long text is still found.
    QTest::newRow("a closing brace") << QStringLiteral("a} b") << qsizetype(4);
    QTest::newRow("after forty characters") << QString(40, u'x') + QStringLiteral("%1") << qsizetype(40);
}

// Where the first '%', '{' or '\\' stands: nothing before it is a placeholder.
void tst_Placeholders::firstStart()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, start);
    QCOMPARE(FirstPlaceholderStart(text), start);
}

QTEST_GUILESS_MAIN(tst_Placeholders)
#include "tst_placeholders.moc"
