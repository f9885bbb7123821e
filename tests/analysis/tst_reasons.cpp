/*
 * Checks the words given for a line's status, the count of words in a text and the progress
 * figures of a translation. Fixed rows spell out the expected results; random rows compare the
 * code under test with slow, plain helpers in the anonymous namespace that work the same result
 * out another way. A running tally is also held against a computation anew after each edit. In
 * those tests the order matters: the lines change first, then the status model is told, then the
 * tally, which reads both. Random generators get their seeds from the rows, so a failing row can
 * be run again.
 */
#include "analysis/reasons.h"

#include "analysis/entry.h"
#include "analysis/placeholders.h"

#include "edited_texts.h"
#include "random_pairs.h"

#include <QRandomGenerator>
#include <QSet>
#include <QRegularExpression>
#include <QTest>
#include <QTextBoundaryFinder>

namespace {

// Keeps the rows of the tables short; the arguments go in the order of the struct's fields.
// Figures(true, 3, 1, 5) reads: there is a Source, 1 of its 3 counted lines is translated, 5 words
// are left.
ProgressFigures Figures(bool hasSource, qsizetype lines, qsizetype translated, qsizetype wordsLeft)
{
    return {hasSource, lines, translated, wordsLeft};
}

// Whether a text has a word of two lower-case letters or more, outside its
// printf placeholders: the same text in both sides is untranslated only then.
bool HasWordToTranslate(QString text)
{
    // Takes out %s or %5.2f, whose letters would otherwise count towards a word. A numbered %1
    // followed by a space stays, as the pattern wants a letter at the end, but a digit adds no
    // lower-case letter anyway.
    text.remove(QRegularExpression(QStringLiteral("%[0-9.]*[a-zA-Z]")));
    // Marks belong to the run, so a letter written as base and combining accent does not break its
    // word in two.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{M}\\p{N}]+"));
    for (const QRegularExpressionMatch &match : word.globalMatch(text)) {
        // The lower-case letters are counted over the whole run and need not stand side by side.
        // "Open" has three and needs a translation; "OK" has none and "Zu" only one, so the same
        // text on both sides counts as translated there.
        if (match.captured().count(QRegularExpression(QStringLiteral("\\p{Ll}"))) >= 2)
            return true;
    }
    return false;
}

// The progress read straight off its description from both sides' lines,
// each split at its ';': the keywords whose first Source line has a text,
// those of them whose first Destination line has a text other than the
// Source's (or the Source's where it has no word to translate), and the words (runs of letters and digits) of the others' texts.
ProgressFigures ReferenceProgress(const QStringList &source, const QStringList &destination)
{
    // Splitting an empty text gives one empty line, which stands for a side without text. at(0)
    // needs at least one line, so callers must not pass an empty list.
    const auto holdsText = [](const QStringList &lines) { return lines.size() > 1 || !lines.at(0).isEmpty(); };
    ProgressFigures figures;
    figures.hasSource = holdsText(source);
    if (!figures.hasSource)
        return figures;
    // Gives a pointer into the list passed in, valid while that list lives and is not changed, or
    // null if no line has the keyword. value(1) yields an empty string for a line with fewer than
    // two fields, where at(1) would be out of range.
    const auto firstLine = [](const QStringList &lines, const QString &keyword) -> const QString * {
        for (const QString &line : lines) {
            if (line.split(u';').value(1) == keyword)
                return &line;
        }
        return nullptr;
    };
    QSet<QString> seen;
    for (const QString &line : source) {
        const QStringList fields = line.split(u';');
        const QString keyword = fields.value(1);
        if (keyword.isEmpty() || seen.contains(keyword))
            continue;
        // Noted before the text is looked at, so the first line of a keyword decides even if it
        // has no text: of ";A;" and then ";A;Open" the first is skipped for its empty text and the
        // second as already seen, and neither is counted.
        seen.insert(keyword);
        const QString text = fields.value(2);
        if (text.isEmpty())
            continue;
        ++figures.lines;
        const QString *translation = holdsText(destination) ? firstLine(destination, keyword) : nullptr;
        const QString translated = translation ? translation->split(u';').value(2) : QString();
        // An empty translation leaves the line open whatever the Source says. A text equal to the
        // Source's is taken as done only if it holds nothing to translate, so "Zu" against "Zu" is
        // translated and "Open" against "Open" is not.
        if (!translated.isEmpty() && (translated != text || !HasWordToTranslate(text))) {
            ++figures.translated;
            continue;
        }
        // Counts a word where a run begins: "%s files" gives s and files, so 2. This is simpler
        // than word boundaries, as "it's" or "3,500" would give two runs each. Texts compared by
        // way of this helper must therefore have no such signs inside a word, or the two counts
        // part.
        bool inWord = false;
        for (QChar c : text) {
            if (c.isLetterOrNumber() && !inWord)
                ++figures.wordsLeft;
            inWord = c.isLetterOrNumber();
        }
    }
    return figures;
}

// The words of a text as the word boundaries give them, each run between
// two read for a letter or a digit: the plain count, without shortcuts.
qsizetype BoundaryWords(QStringView text)
{
    qsizetype words = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), int(text.size()));
    // Walks from boundary to boundary, each run lying between `start` and `end`. toNextBoundary()
    // gives -1 once there is none left, which ends the loop, also at once for an empty text.
    for (qsizetype start = 0, end = finder.toNextBoundary(); end > 0; start = end, end = finder.toNextBoundary()) {
        const QStringView run = text.sliced(start, end - start);
        for (qsizetype i = 0; i < run.size(); ++i) {
            char32_t c = run[i].unicode();
            // A character beyond the first plane takes two units, and neither half is a letter by
            // itself. The two are put together before the question is asked, and the low half is
            // skipped. A half without its partner is tested as it is and does not count.
            if (run[i].isHighSurrogate() && i + 1 < run.size() && run[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(run[i], run[i + 1]);
                ++i;
            }
            if (QChar::isLetter(c) || QChar::isDigit(c)) {
                ++words;
                // One letter or digit is enough; without leaving the run here, "Open" would count
                // four times.
                break;
            }
        }
    }
    return words;
}

// Every line of both sides touched, as after any change: the tally then
// holds what its lines say, whatever changed.
void TouchAll(ProgressTally &tally, const TranslationStatuses &model, const TranslationStatuses::LineReader &read)
{
    // Replaces working out which statuses changed, at the cost of a call for each line. Line
    // numbers are those after the edit, so after an edit of the Source the caller has
    // ReplaceSource() run first.
    for (Side side : {Side::Source, Side::Destination}) {
        for (qsizetype line = 0; line < model.LineCount(side); ++line)
            tally.Touch(model, read, side, line);
    }
}

// The placeholders of `text` that `other` lacks, the plain way: `other`'s
// as a sorted list of copies, each taken once by the first equal one.
QStringList PlainPlaceholdersNotIn(QStringView text, QStringView other)
{
    QStringList others = PlaceholderMultiset(other);
    QStringList lacking;
    // For "%s %d %s %s" against "%d %s %d" the list starts as %d, %d, %s. The first %s and the %d
    // each use up one entry, the last two %s find none, and the result is "%s", "%s". The order is
    // that of `text`, which the worded reason shows.
    for (const Placeholder &p : FindPlaceholders(text)) {
        const QString token = text.sliced(p.start, p.length).toString();
        if (const qsizetype at = others.indexOf(token); at >= 0)
            others.remove(at);
        else
            lacking << token;
    }
    return lacking;
}

// How a line differs from its Source line, the plain way: each rule's words
// put together from lists and the numbers set in with arg().
QStringList PlainDifferences(const EntryFields &own, const EntryFields &source)
{
    QStringList differences;
    // The order of the checks below is the order of the reasons: placeholders, fields, space at
    // the start, space at the end. Equal texts have equal placeholders, so they skip the costlier
    // comparison.
    if (own.text != source.text && !SamePlaceholders(own.text, source.text)) {
        // Missing is what the Source has and this line lacks; extra is the other way round.
        // Swapping the arguments would still give a sentence that reads well but says the
        // opposite.
        const QStringList missing = PlainPlaceholdersNotIn(source.text, own.text);
        const QStringList extra = PlainPlaceholdersNotIn(own.text, source.text);
        QStringList parts;
        if (!missing.isEmpty())
            parts << missing.join(u' ') + QStringLiteral(" missing");
        if (!extra.isEmpty())
            parts << extra.join(u' ') + QStringLiteral(" extra");
        differences << QStringLiteral("Placeholders differ: ") + parts.join(QStringLiteral(", "));
    }
    if (own.fieldCount != source.fieldCount)
        differences << QStringLiteral("Fields differ: %1 here, %2 in the Source").arg(own.fieldCount).arg(source.fieldCount);
    // The test for empty comes first because front() and back() need a character. An empty text
    // thus has no space at either end, while one of a single space has it at both.
    const auto startsWithSpace = [](QStringView text) { return !text.isEmpty() && text.front().isSpace(); };
    const auto endsWithSpace = [](QStringView text) { return !text.isEmpty() && text.back().isSpace(); };
    if (startsWithSpace(own.text) != startsWithSpace(source.text))
        differences << QStringLiteral("Space at the start differs");
    if (endsWithSpace(own.text) != endsWithSpace(source.text))
        differences << QStringLiteral("Space at the end differs");
    return differences;
}

// A line of a random text of hard pieces, placeholders most of all, and
// sometimes more fields or none.
QString RandomEntryLine(QRandomGenerator &random)
{
    static const QStringList placeholders = {"%s", "%d", "%1", "%2", "%.2f", "%%", "{0}", "{1}", "{name}", "\\n", "%"};
    QString text;
    // Takes 0 to 7 pieces, about half of them from the list above, so that two lines drawn apart
    // often share some placeholders and differ in others.
    for (int i = random.bounded(8); i > 0; --i)
        text += random.bounded(2) ? placeholders[random.bounded(int(placeholders.size()))] : HardText(random, 2);
    // Half of the draws give the plain form of three fields. The others leave the text out, add
    // two fields after it, or put something in front and one field behind, so that field counts
    // differ too. The keyword stays the second field in all of them.
    switch (random.bounded(6)) {
    case 0:
        return QStringLiteral(";K");
    case 1:
        return QStringLiteral(";K;") + text + QStringLiteral(";info;more");
    case 2:
        return QStringLiteral("pre;K;") + text + QStringLiteral(";info");
    default:
        return QStringLiteral(";K;") + text;
    }
}

} // namespace

// Lets the struct travel through a QTest column as a QVariant. The macro specialises a template of
// Qt's, so it has to stand outside the anonymous namespace above.
Q_DECLARE_METATYPE(ProgressFigures)

class tst_reasons : public QObject
{
    Q_OBJECT

private slots:
    void theDifferencesReadAsThePlainWayWordsThem_data();
    void theDifferencesReadAsThePlainWayWordsThem();
    void everyStatusHasItsReason_data();
    void everyStatusHasItsReason();
    void wordsAreRunsWithALetterOrDigit_data();
    void wordsAreRunsWithALetterOrDigit();
    void progressCountsTheSourcesKeywords_data();
    void progressCountsTheSourcesKeywords();
    void progressReadsAsASentence_data();
    void progressReadsAsASentence();
    void theTallyFollowsEditsAsAComputationAnew_data();
    void theTallyFollowsEditsAsAComputationAnew();
    void aLongSourceIsTalliedAsAWhole_data();
    void aLongSourceIsTalliedAsAWhole();
    void wordsAreCountedAsTheirBoundariesCountThem_data();
    void wordsAreCountedAsTheirBoundariesCountThem();
    void randomTextsHaveTheWordsOfTheirBoundaries_data();
    void randomTextsHaveTheWordsOfTheirBoundaries();
    void everyShortAsciiTextHasTheWordsOfItsBoundaries();
    void longAsciiTextsHaveTheWordsOfTheirBoundaries_data();
    void longAsciiTextsHaveTheWordsOfTheirBoundaries();
    void randomLongTextsHaveTheWordsOfTheirBoundaries_data();
    void randomLongTextsHaveTheWordsOfTheirBoundaries();
    void theTallyOfKeptFieldsIsTheTallyOfTheLines_data();
    void theTallyOfKeptFieldsIsTheTallyOfTheLines();
};

void tst_reasons::everyStatusHasItsReason_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("reason");

    // The columns hold plain int, and the test casts the value back with Side(side). Lines in the
    // table are counted from 0, while the reasons name them from 1.
    const int S = int(Side::Source);
    const int D = int(Side::Destination);
    QTest::newRow("untranslated: the same text") << ";A;Open" << ";A;Open" << D << 0 << "Untranslated"
                                                 << "The text is the Source's text";
    QTest::newRow("untranslated: empty") << ";A;Open" << ";A;" << D << 0 << "Untranslated" << "The text is empty";
    QTest::newRow("untranslated: no text field") << ";A;Open" << ";A" << D << 0 << "Untranslated"
                                                 << "The text is empty";
    QTest::newRow("missing") << ";A;Open\r;B;Close" << ";A;Auf" << S << 1 << "Missing"
                             << "The Destination has no line with this keyword";
    QTest::newRow("unknown") << ";A;Open" << ";A;Auf\r;C;Zu" << D << 1 << "Unknown"
                             << "The Source has no line with this keyword";
    QTest::newRow("duplicate in the Destination") << ";A;Open" << "\r;A;Auf\r;B;x\r;A;Offen" << D << 3
                                                  << "Duplicate" << "The keyword is already on line 2";
    QTest::newRow("duplicate in the Source") << ";A;Open\r;A;Close" << ";A;Auf" << S << 1 << "Duplicate"
                                             << "The keyword is already on line 1";
    QTest::newRow("a duplicate of a duplicate names the first") << ";A;x" << ";A;1\r;A;2\r;A;3" << D << 2
                                                                << "Duplicate" << "The keyword is already on line 1";
    QTest::newRow("placeholders missing and extra")
        << ";A;%s of %d" << ";A;{0} von %d" << D << 0 << "Mismatched" << "Placeholders differ: %s missing, {0} extra";
    QTest::newRow("placeholders missing only") << ";A;%s and %d" << ";A;und" << D << 0 << "Mismatched"
                                               << "Placeholders differ: %s %d missing";
    QTest::newRow("placeholders extra only") << ";A;Line" << ";A;Zeile\\n" << D << 0 << "Mismatched"
                                             << "Placeholders differ: \\n extra";
    // Placeholders are compared with their repeats: the Source has %1 twice, the translation once,
    // so one %1 is missing although both sides know it.
    QTest::newRow("a placeholder once instead of twice") << ";A;%1 or %1" << ";A;%1 oder" << D << 0 << "Mismatched"
                                                         << "Placeholders differ: %1 missing";
    // The typed ';' splits the text, so the line has the fields "", A, Auf, fen and menu, five
    // against the four of the Source.
    QTest::newRow("fields: a ';' typed into the text") << ";A;Open;menu" << ";A;Auf;fen;menu" << D << 0
                                                       << "Mismatched" << "Fields differ: 5 here, 4 in the Source";
    QTest::newRow("fields: fewer here") << ";A;Open;menu" << ";A;Auf" << D << 0 << "Mismatched"
                                        << "Fields differ: 3 here, 4 in the Source";
    QTest::newRow("space at the start") << ";A; Open" << ";A;Auf" << D << 0 << "Mismatched"
                                        << "Space at the start differs";
    QTest::newRow("space at the end") << ";A;Open" << ";A;Auf\t" << D << 0 << "Mismatched"
                                      << "Space at the end differs";
    // One line that breaks every rule, to hold the order and the "; " between the parts. The
    // Source text " %s " has a space at both ends and its line four fields; {0} has no space and
    // its line five fields.
    QTest::newRow("every difference, in order") << ";A; %s ;i" << ";A;{0};x;i" << D << 0 << "Mismatched"
        << "Placeholders differ: %s missing, {0} extra; Fields differ: 5 here, 4 in the Source; "
           "Space at the start differs; Space at the end differs";
    // The translation would fit the second Source line of the keyword exactly. It is still held
    // against the first one, which alone stands for the keyword.
    QTest::newRow("the first Source line is compared") << ";A;%s\r;A;%d" << ";A;%d" << D << 0 << "Mismatched"
                                                       << "Placeholders differ: %s missing, %d extra";
    QTest::newRow("a translated line has none") << ";A;Open" << ";A;Auf" << D << 0 << "" << "";
}

void tst_reasons::everyStatusHasItsReason()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(int, side);
    QFETCH(int, line);
    QFETCH(QString, status);
    QFETCH(QString, reason);

    // Declared before the model that gets its reader, so it is destroyed after the model.
    Texts texts;
    texts.lines[0] = source.split(u'\r');
    texts.lines[1] = destination.split(u'\r');
    TranslationStatuses model(texts.Reader());
    // The separator must be the one the lines were split at above; otherwise the line numbers of
    // the model and those of the reader would not agree.
    model.Recompute(source, destination, QChar(13));
    QCOMPARE(StatusName(model.Status(Side(side), line)), status);
    QCOMPARE(StatusReason(model, Side(side), line, texts.Reader()), reason);
}

void tst_reasons::wordsAreRunsWithALetterOrDigit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("words");

    QTest::newRow("empty") << "" << qsizetype(0);
    QTest::newRow("one") << "Open" << qsizetype(1);
    QTest::newRow("spaces around") << "  Open   the file " << qsizetype(3);
    QTest::newRow("punctuation is no word") << "Open... the -- file!" << qsizetype(3);
    // The comma between two digits joins them, so 3,500 is one word and the text has four.
    QTest::newRow("digits are words") << "Level 12 of 3,500" << qsizetype(4);
    QTest::newRow("an apostrophe inside a word") << "Don't stop" << qsizetype(2);
    // Placeholders get no special treatment here: the s of %s and the 0 of {0} count next to files
    // and in.
    QTest::newRow("placeholders as written") << "%s files in {0}" << qsizetype(4);
    QTest::newRow("letters of other scripts") << QString::fromUtf8("Größe ändern — Файл открыт") << qsizetype(4);
    // The four bytes are one letter in UTF-8 that takes two QString units. Looked at unit by unit
    // it would be no letter, and the count would be 1.
    QTest::newRow("a letter beyond the first plane") << QString::fromUtf8("\xF0\x9D\x90\x80 x") << qsizetype(2);
    QTest::newRow("only signs") << "... !? --" << qsizetype(0);
}

void tst_reasons::wordsAreRunsWithALetterOrDigit()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, words);
    QCOMPARE(CountWords(text), words);
}

void tst_reasons::progressCountsTheSourcesKeywords_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<ProgressFigures>("figures");

    QTest::newRow("all translated") << ";A;Open file\r;B;Close" << ";A;Datei öffnen\r;B;Zu"
                                    << Figures(true, 2, 2, 0);
    // A has the Source's own text and leaves 3 words, B has no line and leaves 2, C is done: 1 of
    // 3 lines, 5 words left.
    QTest::newRow("untranslated and missing are left") << ";A;Open the file\r;B;Close it\r;C;Quit"
                                                       << ";A;Open the file\r;C;Ende" << Figures(true, 3, 1, 5);
    QTest::newRow("an empty translation is left") << ";A;Open the file" << ";A;" << Figures(true, 1, 0, 3);
    // The placeholder and a field are gone, so the line is Mismatched, but it has a text of its
    // own and leaves no words.
    QTest::newRow("mismatched counts as translated") << ";A;%s files;i" << ";A;Dateien" << Figures(true, 1, 1, 0);
    // A has an empty text and C no text field at all. Only B counts, so the total is 1 and not 3.
    QTest::newRow("a Source without text is not counted") << ";A;\r;B;Close\r;C" << ";B;Zu"
                                                          << Figures(true, 1, 1, 0);
    QTest::newRow("lines without a keyword are not counted") << "Title\r;;Close\r;B;Close" << ";B;Zu"
                                                             << Figures(true, 1, 1, 0);
    QTest::newRow("a Source duplicate counts once, with its first text")
        << ";A;Open the file\r;A;Close" << "" << Figures(true, 1, 0, 3);
    QTest::newRow("a Destination duplicate adds nothing") << ";A;Open\r;B;Close" << ";A;Auf\r;A;Close"
                                                          << Figures(true, 2, 1, 1);
    QTest::newRow("unknown lines add nothing") << ";A;Open" << ";A;Auf\r;X;Y" << Figures(true, 1, 1, 0);
    QTest::newRow("an empty Destination leaves every word") << ";A;Open the file\r;B;Close" << ""
                                                            << Figures(true, 2, 0, 4);
    QTest::newRow("one word left") << ";A;Open\r;B;Close" << ";A;Auf" << Figures(true, 2, 1, 1);
    QTest::newRow("no Source") << "" << ";A;Auf" << Figures(false, 0, 0, 0);
    // Two lines, though neither has a keyword, so there is a Source with nothing to count. The row
    // above, with a text of no length, has no Source. The two are worded differently to the user.
    QTest::newRow("a Source of no keywords") << "Title\r" << ";A;Auf" << Figures(true, 0, 0, 0);
}

void tst_reasons::progressCountsTheSourcesKeywords()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(ProgressFigures, figures);

    Texts texts;
    texts.lines[0] = source.split(u'\r');
    texts.lines[1] = destination.split(u'\r');
    TranslationStatuses model(texts.Reader());
    model.Recompute(source, destination, QChar(13));
    // Two ways to the same figures: this one works them out from all lines, the tally below keeps
    // them up. The fields are compared one by one so that a failure names the figure that is off.
    const ProgressFigures computed = ComputeProgress(model, texts.Reader());
    QCOMPARE(computed.hasSource, figures.hasSource);
    QCOMPARE(computed.lines, figures.lines);
    QCOMPARE(computed.translated, figures.translated);
    QCOMPARE(computed.wordsLeft, figures.wordsLeft);
    ProgressTally tally;
    tally.Build(model, texts.Reader());
    QVERIFY(tally.Figures() == figures);
}

void tst_reasons::progressReadsAsASentence_data()
{
    QTest::addColumn<ProgressFigures>("figures");
    QTest::addColumn<QString>("text");

    // 553 of 2000 is 27.65 percent, and the sentence says 27.
    QTest::newRow("plural") << Figures(true, 2000, 553, 10214) << "553 of 2000 lines translated (27%), 10214 words left";
    QTest::newRow("the percentage is rounded down") << Figures(true, 3, 2, 4) << "2 of 3 lines translated (66%), 4 words left";
    // 99.9 percent must not read as 100, which is kept for a translation with no line left. This
    // is why the figure is cut off and not rounded to the nearest.
    QTest::newRow("almost done is not done") << Figures(true, 1000, 999, 2) << "999 of 1000 lines translated (99%), 2 words left";
    QTest::newRow("one word left") << Figures(true, 2, 1, 1) << "1 of 2 lines translated (50%), 1 word left";
    QTest::newRow("done") << Figures(true, 5, 5, 0) << "5 of 5 lines translated (100%), 0 words left";
    // No lines at all must neither divide by zero nor read as 0 percent: nothing is left to do, so
    // it is 100.
    QTest::newRow("nothing to translate") << Figures(true, 0, 0, 0) << "0 of 0 lines translated (100%), 0 words left";
    QTest::newRow("no Source") << Figures(false, 0, 0, 0) << "No Source to compare with";
}

void tst_reasons::progressReadsAsASentence()
{
    QFETCH(ProgressFigures, figures);
    QFETCH(QString, text);
    QCOMPARE(ProgressText(figures), text);
}

void tst_reasons::theTallyFollowsEditsAsAComputationAnew_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

// Random edits of both sides; after each the tally, told the edit and the
// lines whose status changed, holds the figures of a computation anew.
void tst_reasons::theTallyFollowsEditsAsAComputationAnew()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // So few keywords that duplicates, missing and unknown lines turn up all the time, and edits
    // often change the status of lines they don't touch. The empty one gives lines that must not
    // count.
    const QStringList keywords = {"A", "B", "C", ""};
    const QStringList textsOf = {"", "Open", "Open the file", "Offen", "%s files", "Zu"};
    const auto randomLine = [&] {
        if (random.bounded(6) == 0)
            return random.bounded(2) ? QString() : QStringLiteral("no keyword");
        return ";" + keywords[random.bounded(keywords.size())] + ";" + textsOf[random.bounded(textsOf.size())];
    };

    Texts texts;
    TranslationStatuses model(texts.Reader());
    ProgressTally tally;
    tally.Build(model, texts.Reader());
    for (int step = 0; step < 1500; ++step) {
        // The statuses before the edit, taken before they hear of it.
        const std::vector<TranslationStatus> before[] = {model.Statuses(Side::Source),
                                                         model.Statuses(Side::Destination)};
        // Changes the lines in `texts` itself and returns what was done: the side, the first line,
        // how many lines went and which came. The model and the tally are told only afterwards, as
        // both read the new lines.
        const auto [side, first, removed, added] = EditAtRandom(random, texts, randomLine);
        QVERIFY(model.Replace(side, first, removed, added));
        if (side == Side::Source)
            tally.ReplaceSource(model, texts.Reader(), first, removed, added.size());
        // The lines whose status changed, the edited side's lines after the edit shifted back.
        for (Side each : {Side::Source, Side::Destination}) {
            const std::vector<TranslationStatus> &now = model.Statuses(each);
            for (qsizetype line = 0; line < qsizetype(now.size()); ++line) {
                qsizetype old = line;
                if (each == side && line >= first)
                    old = line < first + added.size() ? -1 : line - added.size() + removed;
                // A new line is touched whatever its status is, since it has none from before;
                // testing `old` first also keeps -1 from being used as an index. The other lines
                // are touched only if their status changed, and the check below shows that this is
                // enough.
                if (old < 0 || now[size_t(line)] != before[int(each)][size_t(old)])
                    tally.Touch(model, texts.Reader(), each, line);
            }
        }
        const ProgressFigures expected = ReferenceProgress(texts.lines[0], texts.lines[1]);
        QVERIFY2(ComputeProgress(model, texts.Reader()) == expected,
                 qPrintable(QString("step %1: computed anew %2 instead of %3")
                                .arg(step)
                                .arg(ProgressText(ComputeProgress(model, texts.Reader())), ProgressText(expected))));
        QVERIFY2(tally.Figures() == expected, qPrintable(QString("step %1: %2 instead of %3")
                                                             .arg(step)
                                                             .arg(ProgressText(tally.Figures()),
                                                                  ProgressText(expected))));
    }
}

void tst_reasons::aLongSourceIsTalliedAsAWhole_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("longLine");
    QTest::newRow("lines of every length") << 7u << 0;
    QTest::newRow("another pair") << 8u << 0;
    // One line holds most of the text, so that the text's parts would cut it.
    QTest::newRow("one line of 200,000 characters") << 9u << 200000;
}

// A Source long enough to be tallied in parts: every line once, the parts'
// figures added up, the lines at their edges neither lost nor counted twice.
void tst_reasons::aLongSourceIsTalliedAsAWhole()
{
    QFETCH(quint32, seed);
    QFETCH(int, longLine);
    QRandomGenerator random(seed);
    const QStringList words = {"Open", "the", "file", "now", "3", "Zu", "%s"};
    QStringList source;
    QStringList destination;
    qsizetype length = 0;
    // Both conditions are needed. With the long line, number 37, the length is reached at once,
    // and only the count of 400 makes sure that many other lines follow it.
    for (int line = 0; length < 100000 || line < 400; ++line) {
        // One line in ten has no keyword. The rest draw from 500 keywords, so some come twice, and
        // their later lines must not count even if they fall into another part.
        const QString keyword = random.bounded(10) == 0 ? QString() : QString("K%1").arg(random.bounded(500));
        QStringList text;
        for (int i = random.bounded(longLine > 0 && line == 37 ? 1 : 60); i > 0; --i)
            text << words[random.bounded(words.size())];
        if (longLine > 0 && line == 37)
            text << QString(longLine, u'x');
        source << ";" + keyword + ";" + text.join(u' ');
        // The one more is for the separator that join() puts in, so `length` follows the size of
        // the joined text.
        length += source.back().size() + 1;
        // About half of the lines get a counterpart. Two thirds of these are translated; the
        // others repeat the Source's text and stay open if it has a word to translate.
        if (random.bounded(2))
            destination << ";" + keyword + ";" + (random.bounded(3) ? QStringLiteral("Übersetzt") : text.join(u' '));
    }
    if (destination.isEmpty())
        destination << QString();
    const QString sourceText = source.join(u'\r');
    const QString destinationText = destination.join(u'\r');
    QVERIFY(sourceText.size() > 90000);

    Texts texts;
    texts.lines[0] = source;
    texts.lines[1] = destination;
    TranslationStatuses model(texts.Reader());
    model.Recompute(sourceText, destinationText, QChar(13));
    ProgressTally tally;
    // The text passed here has to be the same lines joined by the same separator, since it is
    // given next to a reader that finds them by number.
    tally.Build(model, texts.Reader(), sourceText, QChar(13));
    const ProgressFigures expected = ReferenceProgress(source, destination);
    // Keeps the test from passing on nothing: two tallies of zero would be equal as well.
    QVERIFY(expected.wordsLeft > 0 && expected.translated > 0);
    QVERIFY2(tally.Figures() == expected,
             qPrintable(QString("%1 instead of %2").arg(ProgressText(tally.Figures()), ProgressText(expected))));
}

void tst_reasons::wordsAreCountedAsTheirBoundariesCountThem_data()
{
    // The table has no column for the expected count. It comes from BoundaryWords(), so a row can
    // be added without counting by hand.
    QTest::addColumn<QString>("text");

    // Where a character between two runs of letters or digits may join them, and where it does not.
    for (const char *text : {"a.b", "a. b", "a .b", "end.", ".start", "e.g. this", "3.14", "2,000", "1,a", "a,1",
                             "it's", "'quoted'", "rock 'n' roll", "a:b", "a;b", "1;2", "\"a\"b", "a\"", "x--y"})
        QTest::newRow(text) << QString::fromLatin1(text);
    // The underscore joins wherever it stands.
    for (const char *text : {"a_b", "_a", "a_", "a__b", "1_2", "_", "a _ b"})
        QTest::newRow(text) << QString::fromLatin1(text);
    // Signs that part words, placeholders, controls and the edges of printable ASCII.
    for (const char *text : {"%1$s of %2$s", "{0}{1}", "&File", "a@b.de", "http://x.org/a-b", "tab\tbetween", "~a~",
                             " a ", "", "   ", "A1b2", "\x7f a"})
        QTest::newRow(text) << QString::fromLatin1(text);
    // Beyond ASCII, right after ASCII that would be counted alone.
    QTest::newRow("a letter with a combining mark") << QString::fromUtf8("cafe\xCC\x81 open");
    // The literal is cut in two because b is a hex digit: written together, the escape would run
    // on into it and no longer mean the byte A0.
    QTest::newRow("a no-break space") << QString::fromUtf8("a\xC2\xA0" "b");
    QTest::newRow("a letter beyond the first plane") << QString::fromUcs4(U"a\U0001D400b");
    QTest::newRow("a zero-width joiner") << QString::fromUtf8("a\xE2\x80\x8D" "b");
}

void tst_reasons::wordsAreCountedAsTheirBoundariesCountThem()
{
    QFETCH(QString, text);
    QCOMPARE(CountWords(text), BoundaryWords(text));
}

void tst_reasons::randomTextsHaveTheWordsOfTheirBoundaries_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_reasons::randomTextsHaveTheWordsOfTheirBoundaries()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    for (int i = 0; i < 3000; ++i) {
        const QString text = HardText(random, 12);
        QVERIFY2(CountWords(text) == BoundaryWords(text),
                 qPrintable(QString("%1 words in \"%2\" instead of %3").arg(CountWords(text)).arg(text).arg(BoundaryWords(text))));
    }
}

// Every text of up to three printable ASCII characters or tabs: each pair
// and each character between two others, as the shortcut for ASCII reads them.
void tst_reasons::everyShortAsciiTextHasTheWordsOfItsBoundaries()
{
    // The tab and the 95 characters from the space to the tilde, 96 in all. Up to three of them
    // make 96 + 9,216 + 884,736 texts, so one more character of length would multiply the run time
    // by about 96.
    QString alphabet = QStringLiteral("\t");
    for (char16_t c = 0x20; c < 0x7F; ++c)
        alphabet += QChar(c);
    QString text;
    int differ = 0;
    for (qsizetype length = 1; length <= 3; ++length) {
        // Works as a counter with one digit for each character, each digit an index into the
        // alphabet. It starts at all zeros, which is the text of tabs only.
        std::vector<qsizetype> at(size_t(length), 0);
        text.resize(length);
        for (;;) {
            for (qsizetype i = 0; i < length; ++i)
                text[i] = alphabet[at[size_t(i)]];
            // `differ` is raised only where the counts differ, and goes on past ten; the limit is
            // on the printing, so that a broken rule does not flood the log.
            if (CountWords(text) != BoundaryWords(text) && ++differ <= 10)
                qWarning() << text << CountWords(text) << BoundaryWords(text);
            qsizetype digit = 0;
            // Adds one with carry: a digit that reaches 96 goes back to 0 and the next one is
            // raised, so 95, 0 becomes 0, 1. If every digit wraps, `digit` ends up at `length` and
            // all texts of this length have been seen.
            while (digit < length && ++at[size_t(digit)] == alphabet.size())
                at[size_t(digit++)] = 0;
            if (digit == length)
                break;
        }
    }
    QCOMPARE(differ, 0);
}

void tst_reasons::longAsciiTextsHaveTheWordsOfTheirBoundaries_data()
{
    QTest::addColumn<QString>("text");

    // Texts of sixteen units and more are read sixteen at a time: what joins
    // or parts words on each side of a block's edge, and at a text's end.
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    const auto add = [](const QString &name, const QString &text) { QTest::newRow(qPrintable(name)) << text; };
    // One below, on and one above each multiple of sixteen up to 48, so that the last block is
    // full, just short or has a single unit left over.
    for (qsizetype length : {15, 16, 17, 31, 32, 33, 47, 48, 49}) {
        QString words;
        while (words.size() < length)
            words += QStringLiteral("word ");
        words.truncate(length);
        add(QString("words, %1 units").arg(length), words);
        for (const char *sign : {".", "'", ",", ":", ";", "\"", "_", "-", " ", "\x7f", "\t"}) {
            // The first two places, the middle and the last two. At either end a sign has a
            // neighbour on one side only, so one that joins two letters elsewhere has nothing to
            // join there.
            for (qsizetype at : {qsizetype(0), qsizetype(1), length / 2, length - 2, length - 1}) {
                // Sixty-four letters cut to the length, which is 49 at most. The sign takes the
                // place of a letter, so the length stays on the edge being tested.
                QString letters = (sixteen + sixteen + sixteen + sixteen).left(length);
                letters[at] = QLatin1Char(*sign);
                add(QString("'%1' at %2 of %3 letters").arg(QLatin1StringView(sign)).arg(at).arg(length), letters);
            }
        }
    }
    // A sign right on an edge, between runs that end and start there.
    for (const char *sign : {".", "'", ",", "-"}) {
        // Fifteen letters and the sign fill the first sixteen units, so whether it joins depends
        // on the q that opens the next block.
        add(QString("'%1' ending the first block").arg(QLatin1StringView(sign)),
            QStringLiteral("abcdefghijklmno") + QLatin1StringView(sign) + QStringLiteral("qrstuvwxyz"));
        // Here the sign is unit 16, counted from 0, and the letter it may join to is the last of
        // the block before.
        add(QString("'%1' starting the second block").arg(QLatin1StringView(sign)),
            sixteen + QLatin1StringView(sign) + QStringLiteral("qrstuvwxyz"));
        add(QString("'%1' ending the text").arg(QLatin1StringView(sign)), sixteen + sixteen + QLatin1StringView(sign));
    }
    add("a letter beyond ASCII last", sixteen + sixteen + QString::fromUtf8("\xC3\xA9"));
    add("a letter beyond ASCII in the last block", sixteen + QString::fromUtf8("ab\xC3\xA9" "cd"));
    // The highest bit of the unit is set, so a comparison of signed 16-bit values would take it
    // for a negative number and below every ASCII character.
    add("a unit from U+8000 on", sixteen + QChar(0x8000) + sixteen);
    // The low byte of U+0161 is 0x61, the code of a. Cut down to bytes without a look at the high
    // one, it would pass for ASCII.
    add("a unit of the low byte of a letter", sixteen + QChar(0x0161) + sixteen);
    add("a NUL character", sixteen + QChar(0) + sixteen);
    add("digits and signs", QStringLiteral("Save 12 files, 3.5 MB (of 100) in 2 s; done!"));
    add("placeholders", QStringLiteral("Save the file %s to the folder %d; %1$s of {0}"));
}

void tst_reasons::longAsciiTextsHaveTheWordsOfTheirBoundaries()
{
    QFETCH(QString, text);
    QCOMPARE(CountWords(text), BoundaryWords(text));
    // The same at each start in a longer text.
    for (qsizetype offset = 1; offset < 9; ++offset) {
        // Letters stand right before and after the slice, so a read past either end would see a
        // neighbour that is not part of the text and could join or part words wrongly. The offsets
        // 1 to 8 move the start by 2 to 16 bytes.
        const QString padded = QString(offset, u'x') + text + QStringLiteral("tail");
        QCOMPARE(CountWords(QStringView(padded).sliced(offset, text.size())), BoundaryWords(text));
    }
}

void tst_reasons::randomLongTextsHaveTheWordsOfTheirBoundaries_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_reasons::randomLongTextsHaveTheWordsOfTheirBoundaries()
{
    QFETCH(quint32, seed);
    // The factor gives other sequences than the plain seeds 1 to 8 of the test with shorter texts.
    QRandomGenerator random(seed * 7919);
    // Mostly printable ASCII, which is counted without the tables, now and
    // then a hard piece of any kind.
    QString ascii;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        ascii += QChar(c);
    // The space is listed three times to be drawn three times as often, or the pieces would mostly
    // run together into a few long words.
    const QStringList common = {"word", "Open", "file", " ", " ", " ", "%s", "42", "3.14", "it's", "e.g.", "a:b", "-"};
    for (int i = 0; i < 3000; ++i) {
        QString text;
        const int pieces = random.bounded(40);
        for (int piece = 0; piece < pieces; ++piece) {
            // Of twenty draws one on average is a hard piece, seven are a single ASCII character
            // and twelve come from the common list. Long stretches of ASCII thus remain, broken
            // now and then.
            const int kind = random.bounded(20);
            if (kind == 0)
                text += HardPiece(random);
            else if (kind < 8)
                text += ascii[random.bounded(int(ascii.size()))];
            else
                text += common[random.bounded(int(common.size()))];
        }
        QVERIFY2(CountWords(text) == BoundaryWords(text),
                 qPrintable(QString("%1 words in \"%2\" instead of %3").arg(CountWords(text)).arg(text).arg(BoundaryWords(text))));
    }
}

void tst_reasons::theTallyOfKeptFieldsIsTheTallyOfTheLines_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");

    QTest::newRow("untranslated and missing") << ";A;Open the file\r;B;Close it\r;C;Quit" << ";A;Open the file\r;C;Ende";
    // Only B counts in the Source: A and C have no text, two lines have no keyword and the second
    // B is a duplicate. In the Destination, too, the first B is the one that matters.
    QTest::newRow("no text, no keyword, duplicates")
        << ";A;\rTitle\r;;Close\r;B;Close all\r;B;Quit\r;C" << ";B;Zu\r;B;Close all";
    QTest::newRow("an empty Destination") << ";A;Open the file\r;B;Close" << "";
    QTest::newRow("no Source") << "" << ";A;Auf";
    QTest::newRow("words past ASCII") << QString::fromUtf8(";A;Größe ändern — it's 3,5 %s\r;B;e.g. snake_case")
                                      << ";C;x";
    for (quint32 seed = 1; seed <= 10; ++seed) {
        QRandomGenerator random(seed);
        const auto [source, destination] = RandomPair(random, 40);
        QTest::addRow("random pair %u", seed) << source << destination;
    }
    // Long enough to be tallied in parts.
    QRandomGenerator random(77);
    const auto [source, destination] = RandomPair(random, 5000);
    QTest::newRow("a long random pair") << source << destination;
}

// The tally built from the fields the statuses were computed from has the
// figures of the lines read one by one, and follows edits as one built so.
void tst_reasons::theTallyOfKeptFieldsIsTheTallyOfTheLines()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);

    Texts texts;
    texts.lines[0] = source.split(u'\r');
    texts.lines[1] = destination.split(u'\r');
    const SideFields fields = TranslationStatuses::Split(source, destination, QChar(13));
    // One entry for each line, empty lines included. If the split and the list disagreed here,
    // everything compared by line number below would be off.
    QCOMPARE(qsizetype(fields[0].size()), texts.lines[0].size());
    QCOMPARE(qsizetype(fields[1].size()), texts.lines[1].size());
    TranslationStatuses kept(texts.Reader());
    // Set on both models before they compute, since models that check different things could give
    // the same line different statuses.
    kept.SetChecks(AllChecks);
    kept.Recompute(fields, source, destination, QChar(13));
    TranslationStatuses read(texts.Reader());
    read.SetChecks(AllChecks);
    read.Recompute(source, destination, QChar(13));
    for (Side side : {Side::Source, Side::Destination})
        QVERIFY(kept.Statuses(side) == read.Statuses(side));

    ProgressTally fromFields;
    // Needs the Source's fields only; what it has to know of the Destination comes with the model.
    // The fields are those from before the edits, so the steps further down hand over the reader
    // instead.
    fromFields.Build(kept, fields[0]);
    ProgressTally fromLines;
    fromLines.Build(read, texts.Reader());
    const ProgressFigures expected = ComputeProgress(read, texts.Reader());
    QVERIFY2(fromFields.Figures() == expected,
             qPrintable(QString("%1 instead of %2").arg(ProgressText(fromFields.Figures()), ProgressText(expected))));
    QVERIFY(fromLines.Figures() == expected);
    // Each of the 40 steps below touches all lines of both sides in two tallies, so long pairs
    // stop after the comparison of the built figures.
    if (texts.lines[0].size() > 100)
        return;

    // The same edits of both: what each line holds in either tally is the same.
    QRandomGenerator random(qHash(source));
    for (int step = 0; step < 40; ++step) {
        const Side side = random.bounded(2) ? Side::Source : Side::Destination;
        QStringList &lines = texts.lines[int(side)];
        // At least one line goes in at each step, because split() never gives an empty list. The
        // side therefore always has a line, and there is a range to draw from.
        const qsizetype first = random.bounded(int(lines.size()));
        // Up to two lines, but no more than there are from `first` to the end: at the last line it
        // is one at most.
        const qsizetype removed = std::min<qsizetype>(random.bounded(3), lines.size() - first);
        const QStringList added = RandomPair(random, 2)[int(side)].split(u'\r');
        lines.remove(first, removed);
        for (qsizetype i = 0; i < added.size(); ++i)
            lines.insert(first + i, added[i]);
        QVERIFY(kept.Replace(side, first, removed, added));
        QVERIFY(read.Replace(side, first, removed, added));
        // Comes after Replace(), as the tally is handed the model and expects it to know the edit,
        // and before TouchAll(), which uses the new line numbers.
        if (side == Side::Source) {
            fromFields.ReplaceSource(kept, texts.Reader(), first, removed, added.size());
            fromLines.ReplaceSource(read, texts.Reader(), first, removed, added.size());
        }
        TouchAll(fromFields, kept, texts.Reader());
        TouchAll(fromLines, read, texts.Reader());
        const ProgressFigures now = ComputeProgress(read, texts.Reader());
        QVERIFY2(fromFields.Figures() == now, qPrintable(QString("step %1: %2 instead of %3")
                                                             .arg(step)
                                                             .arg(ProgressText(fromFields.Figures()), ProgressText(now))));
        QVERIFY(fromLines.Figures() == now);
    }
}

void tst_reasons::theDifferencesReadAsThePlainWayWordsThem_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("source");

    QTest::newRow("one missing") << ";K;Datei speichern" << ";K;Save %s";
    QTest::newRow("missing and extra") << ";K;{0} von %d" << ";K;%s of %d";
    // Seen from this line the Source lacks two of the %s, and this line lacks one %d, so the
    // reason has to name "%d missing, %s %s extra". One pass over both must keep count of the
    // repeats.
    QTest::newRow("the later ones of a kind left over") << ";K;%s %d %s %s" << ";K;%d %s %d";
    // Apart from the order, only one %2 is missing; the repeats of %1 cancel out.
    QTest::newRow("equal placeholders in another order") << ";K;%2 %1 %1" << ";K;%1 %1 %2 %2";
    QTest::newRow("only extra") << ";K;%s %s" << ";K;%s";
    QTest::newRow("fields and spaces too") << ";K; %s;a;b" << ";K;%d ";
    // 13 fields against 3, so the numbers in the reason have a different number of digits.
    QTest::newRow("fields only, many of them") << ";K;x;1;2;3;4;5;6;7;8;9;10" << ";K;x";
    QTest::newRow("no text") << ";K" << ";K;%s";
    // A seed gives both lines of its row, so the number in the name of a failing row is enough to
    // get them back.
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QRandomGenerator random(seed);
        QTest::addRow("random %u", seed) << RandomEntryLine(random) << RandomEntryLine(random);
    }
}

// The words of a Mismatched line's reason, put together in one pass, are the
// plain way's.
void tst_reasons::theDifferencesReadAsThePlainWayWordsThem()
{
    QFETCH(QString, own);
    QFETCH(QString, source);
    const EntryFields ownFields = SplitEntry(own);
    const EntryFields sourceFields = SplitEntry(source);
    QCOMPARE(EntryDifferences(ownFields, sourceFields), PlainDifferences(ownFields, sourceFields));
    // The same pair with the roles swapped: what was missing is now extra and the two field counts
    // change places. Each row thus tests both directions.
    QCOMPARE(EntryDifferences(sourceFields, ownFields), PlainDifferences(sourceFields, ownFields));
    // The quick yes or no must match the worded list: the lines agree exactly when there is no
    // difference to name. Otherwise a line could be Mismatched without a reason, or have one
    // without being so.
    QCOMPARE(EntriesAgree(ownFields, sourceFields), PlainDifferences(ownFields, sourceFields).isEmpty());
}

QTEST_GUILESS_MAIN(tst_reasons)
#include "tst_reasons.moc"
