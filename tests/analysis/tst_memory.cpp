/*
 * Tests a translation memory from the bottom up: cutting text into tokens, scoring two texts in
 * percent by the edits between their token lists, and marking the tokens that differ.
 * MemoryIndex::Build then joins Source and translation lines by keyword into pairs, Lookup finds
 * the pairs close to a token list, and Suggest ranks the results of several indexes while leaving
 * out the line being translated. The last test compares Lookup with a slow but plain calculation
 * on random texts.
 */
#include "analysis/memory.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Lines written with '\n' between them, as a pane's CR-separated text.
QString Lines(QString text)
{
    return text.replace(u'\n', QChar(13));
}

// A plain edit distance over whole token lists, with no bound: the
// reference the index's pruned lookup must agree with.
int ReferencePercent(const QStringList &a, const QStringList &b)
{
    const qsizetype n = a.size(), m = b.size();
    // Two empty lists give 0, not 100, and the division below is kept from a zero divisor.
    if (std::max(n, m) == 0)
        return 0;
    std::vector<std::vector<qsizetype>> d(size_t(n + 1), std::vector<qsizetype>(size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[size_t(i)][0] = i;
    for (qsizetype j = 0; j <= m; ++j)
        d[0][size_t(j)] = j;
    // d[i][j] is the fewest edits that turn the first i tokens of a into the first j of b. Each
    // cell needs the ones above, to the left and diagonally between, so both loops have to run
    // upwards from the filled edges.
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j)
            d[size_t(i)][size_t(j)] = std::min({d[size_t(i - 1)][size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1),
                                                d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1});
    // Multiplying before the integer division keeps the percent, which is rounded down: 3 tokens
    // with 1 edit give 100 * 2 / 3 = 66. The distance is at most the longer length, so the result
    // is not negative.
    const qsizetype longer = std::max(n, m);
    return int(100 * (longer - d[size_t(n)][size_t(m)]) / longer);
}

// The parts are cut from the text as written, so they keep the case and the ampersands that tokens
// lose.
QString SpansOf(QStringView text, const std::vector<TokenSpan> &spans)
{
    QStringList parts;
    for (const TokenSpan &span : spans)
        parts << text.sliced(span.start, span.length).toString();
    return parts.join(u'|');
}

} // namespace

class TestMemory : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("words folded") << "Open the File" << QStringList{"open", "the", "file"};
        QTest::newRow("accelerator in front") << "&Open" << QStringList{"open"};
        QTest::newRow("accelerator inside") << "Sa&ve as" << QStringList{"save", "as"};
        QTest::newRow("double ampersand is one") << "Tom && Jerry" << QStringList{"tom", "&", "jerry"};
        QTest::newRow("lone ampersand") << "A & B" << QStringList{"a", "&", "b"};
        QTest::newRow("punctuation each") << "Hello, world!?" << QStringList{"hello", ",", "world", "!", "?"};
        QTest::newRow("digits are words") << "Page 12 of 300" << QStringList{"page", "12", "of", "300"};
        QTest::newRow("printf placeholder") << "Saved %d files" << QStringList{"saved", "%d", "files"};
        QTest::newRow("numbered placeholder") << "Copy %1 to %2" << QStringList{"copy", "%1", "to", "%2"};
        QTest::newRow("brace placeholder") << "Hi {name}!" << QStringList{"hi", "{name}", "!"};
        QTest::newRow("escape placeholder") << "Line\\nnext" << QStringList{"line", "\\n", "next"};
        // "% d" would be a valid printf placeholder with a space flag, but here it has to be read
        // as a sign and the start of a word.
        QTest::newRow("percent sign of prose") << "100% done" << QStringList{"100", "%", "done"};
        // Words are folded to lower case but placeholders are not, since %x and %X print
        // differently.
        QTest::newRow("placeholder case kept") << "%x and %X" << QStringList{"%x", "and", "%X"};
        QTest::newRow("letters of other scripts") << "Größe ÄNDERN" << QStringList{"größe", "ändern"};
        QTest::newRow("only spaces") << "  \t " << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QCOMPARE(MemoryTokens(text), tokens);
        QCOMPARE(qsizetype(MemoryTokenSpans(text).size()), tokens.size());
    }

    void similarity_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("percent");
        // 4 tokens, one substituted: 100 x (1 - 1/4).
        QTest::newRow("one word more") << "Open the selected file" << "Open the selected files" << 75;
        QTest::newRow("same text") << "Open the selected file" << "Open the selected file" << 100;
        QTest::newRow("case and accelerator only") << "&Open the selected file" << "open the Selected FILE" << 100;
        // 5 against 4 tokens: one inserted, 100 x (1 - 1/5).
        QTest::newRow("one token inserted") << "Open the selected file" << "Open the selected file ." << 80;
        // 3 tokens, one differs: 66.67 rounds down.
        QTest::newRow("rounded down") << "Save all files" << "Save all lines" << 66;
        // 10 tokens against 7: 3 deleted, exactly 70.
        QTest::newRow("exactly seventy") << "one two three four five six seven eight nine ten"
                                         << "one two three four five six seven" << 70;
        QTest::newRow("just below seventy") << "one two three four five six seven eight nine ten"
                                            << "one two three four five six x" << 60;
        QTest::newRow("placeholder differs") << "Saved %d files" << "Saved %s files" << 66;
        // If {0} were cut into three tokens, this would be 3 edits on 5 tokens, or 40 percent,
        // instead of 1 on 3.
        QTest::newRow("placeholder is one token") << "Copy %1 now" << "Copy {0} now" << 66;
        QTest::newRow("punctuation counts") << "Quit?" << "Quit!" << 50;
        QTest::newRow("nothing alike") << "Yes" << "No" << 0;
        QTest::newRow("one side empty") << "" << "Open" << 0;
        QTest::newRow("both empty") << "" << "" << 0;
        // The same four words, but turning one order into the other takes 4 edits, as many as
        // there are tokens.
        QTest::newRow("order matters") << "a b c d" << "d c b a" << 0;
    }
    void similarity()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, percent);
        QCOMPARE(Similarity(a, b), percent);
        QCOMPARE(Similarity(b, a), percent);
    }

    void differingTokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("differing");
        QTest::newRow("plural") << "Open the selected file" << "Open the selected files" << "files";
        QTest::newRow("same") << "Open the file" << "&open the FILE" << "";
        QTest::newRow("inserted word") << "Open the file" << "Open the new file" << "new";
        // Spans count in the text as written: the ampersand takes a place, so "it" starts at 6.
        // Counting without it would give 5 and cut out the wrong characters.
        QTest::newRow("accelerator kept in the span") << "Save" << "Sa&ve it" << "it";
        QTest::newRow("two places") << "Copy %1 to %2" << "Move %1 to %3" << "Move|%3";
    }
    void differingTokens()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, differing);
        QCOMPARE(SpansOf(shown, DifferingTokens(text, shown)), differing);
    }

    // Only translated lines of a known keyword go into a memory.
    void memoryPairs()
    {
        const QString source = Lines("p;A;Open the file;\np;B;Close\np;C;Quit\np;A;Second A\np;D;\np;E;Help");
        const QString translation =
            Lines("p;A;Datei öffnen\np;B;\np;C;Quit\np;X;Unbekannt\np;D;Leer\np;E;Hilfe\n;;\np;A;Wieder\n"
                  "p;A;Datei öffnen\np;A;Datei öffnen");
        const auto index = MemoryIndex::Build(source, translation, QChar(13));
        QStringList pairs;
        for (qsizetype i = 0; i < index->PairCount(); ++i) {
            const MemoryPair &pair = index->Pair(i);
            pairs << QStringLiteral("%1:%2=%3").arg(pair.line).arg(pair.source, pair.translation);
        }
        // B is empty, C untranslated, X unknown, D has no Source text; A's
        // Source text is its first line's.
        QCOMPARE(pairs, (QStringList{"0:Open the file=Datei öffnen", "5:Help=Hilfe", "7:Open the file=Wieder"}));
        // The same two texts again are the first pair, its next line kept.
        QCOMPARE(index->Pair(0).second, 8);
        QCOMPARE(index->Pair(1).second, -1);
        const MemoryIndex *memories[] = {index.get()};
        const std::vector<Suggestion> found = Suggest(u"Open the file", memories, 5, 0, 0);
        QCOMPARE(found.size(), size_t(2));
        // Line 0 itself is left out: line 8 stands in for it, after line 7.
        QCOMPARE(found[0].line, 7);
        QCOMPARE(found[1].line, 8);
        QCOMPARE(found[1].translation, QStringLiteral("Datei öffnen"));

        const auto filtered = MemoryIndex::Build(source, translation, QChar(13), [](qsizetype line) { return line != 5; });
        QCOMPARE(filtered->PairCount(), 2);
    }

    void suggestions()
    {
        const QString source = Lines("p;A;Open the selected file\n"
                                     "p;B;Open the selected files\n"
                                     "p;C;Open the selected file\n"
                                     "p;D;Close the selected file\n"
                                     "p;E;Open the file\n"
                                     "p;F;Open all selected files now\n"
                                     "p;G;Open the selected folder\n"
                                     "p;H;Open the selected FILE");
        const QString translation = Lines("p;A;Datei öffnen\n"
                                          "p;B;Dateien öffnen\n"
                                          "p;C;Datei öffnen\n"
                                          "p;D;Datei schließen\n"
                                          "p;E;Die Datei öffnen\n"
                                          "p;F;Alle öffnen\n"
                                          "p;G;Ordner öffnen\n"
                                          "p;H;DATEI öffnen");
        const auto thisFile = MemoryIndex::Build(source, translation, QChar(13));
        const auto other = MemoryIndex::Build(Lines("q;Z;Open the selected file\nq;Y;Open the selected files"),
                                              Lines("q;Z;Datei auswählen\nq;Y;Dateien öffnen"), QChar(13));
        const MemoryIndex *memories[] = {thisFile.get(), other.get()};
        // For line 0: its own line is left out; C repeats A's translation.
        const std::vector<Suggestion> found = Suggest(u"Open the selected file", memories, 5, 0, 0);
        QStringList shown;
        for (const Suggestion &s : found)
            shown << QStringLiteral("%1 %2:%3 %4").arg(s.similarity).arg(s.memory).arg(s.line).arg(s.translation);
        QCOMPARE(shown, (QStringList{"100 0:2 Datei öffnen",      // the same text
                                     "100 1:0 Datei auswählen",   // the same text, another memory
                                     "100 0:7 DATEI öffnen",      // alike as tokens, not the same text
                                     "75 0:1 Dateien öffnen",     // ties: this file first, then the lower line
                                     "75 0:3 Datei schließen"}));

        // At most as many as asked, none below 70.
        QCOMPARE(Suggest(u"Open the selected file", memories, 2, 0, 0).size(), size_t(2));
        const std::vector<Suggestion> few = Suggest(u"Open the file", memories, 5);
        QStringList percents;
        for (const Suggestion &s : few)
            percents << QString::number(s.similarity);
        // "Open the file" itself; every four-word one is 75 (one inserted).
        QCOMPARE(percents.first(), QStringLiteral("100"));
        for (const Suggestion &s : few)
            QVERIFY2(s.similarity >= 70, qPrintable(s.source));
        QVERIFY(Suggest(u"Something else entirely", memories).empty());
        QVERIFY(Suggest(u"", memories).empty());
        QVERIFY(Suggest(u" ", memories).empty());
    }

    void stopped()
    {
        // Set before Build starts, so the result does not depend on timing. Build still has to
        // return an index, one without pairs, that can be asked for its count.
        std::atomic<bool> stop = true;
        const auto index = MemoryIndex::Build(Lines("p;A;Open"), Lines("p;A;Offen"), QChar(13), {}, &stop);
        QCOMPARE(index->PairCount(), 0);
    }

    // The pruned lookup finds what comparing every pair finds.
    void lookupAgreesWithComparingEveryPair()
    {
        // A fixed seed gives the same texts in each run, so a failure can be repeated.
        QRandomGenerator random(7);
        const QStringList words{"open", "the", "file", "files", "save", "all", "%1", ",", "now", "close", "a", "b"};
        auto text = [&] {
            QStringList picked;
            // The upper bound is exclusive: a text has 1 to 11 words.
            const int count = int(random.bounded(1, 12));
            for (int i = 0; i < count; ++i)
                picked << words[random.bounded(qsizetype(words.size()))];
            return picked.join(u' ');
        };
        QStringList source, translation;
        for (int line = 0; line < 600; ++line) {
            // The number has to go in first. The text may hold a %1 of its own, and a later arg
            // would take that for a place to fill; put in last, it is left as it is.
            source << QStringLiteral("p;K%1;%2").arg(line).arg(text());
            // The number makes each translation different, so lines that happen to get the same
            // Source text are not merged. That gives the 600 pairs checked below.
            translation << QStringLiteral("p;K%1;T%1").arg(line);
        }
        const auto index = MemoryIndex::Build(source.join(QChar(13)), translation.join(QChar(13)), QChar(13));
        QCOMPARE(index->PairCount(), 600);
        for (int round = 0; round < 200; ++round) {
            const QString query = text();
            const QStringList tokens = MemoryTokens(query);
            std::vector<std::pair<qint32, int>> expected, got;
            // Scores each pair in turn and keeps those from LowestSimilarity up, the limit Lookup
            // has to apply by itself.
            for (qsizetype pair = 0; pair < index->PairCount(); ++pair) {
                const int percent = ReferencePercent(tokens, MemoryTokens(index->Pair(pair).source));
                if (percent >= LowestSimilarity)
                    expected.emplace_back(qint32(pair), percent);
            }
            for (const MemoryIndex::Match &match : index->Lookup(tokens))
                got.emplace_back(match.pair, match.similarity);
            // Only the matches are compared, not the order in which Lookup returns them. The
            // expected list is already in ascending order of pairs.
            std::sort(got.begin(), got.end());
            QCOMPARE(got, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestMemory)
#include "tst_memory.moc"
