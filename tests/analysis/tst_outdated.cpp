// Outdated translations against an earlier Source: which lines are
// outdated, the words that changed, the reason, settling a translation, and
// that the statuses follow edits with an earlier Source as a computation anew.

#include "analysis/outdated.h"
#include "analysis/reasons.h"

#include <QTest>

namespace {

// Lines written with '\n' between them, as the tables read best.
QString Lines(QString text)
{
    // The parameter is a copy, so replacing in place leaves the caller's string alone. The '\r'
    // put in is the same character as the QChar(13) the tests pass as the line separator.
    return text.replace(u'\n', u'\r');
}

// Both sides as lists of lines, read by the model as a pane's lines are.
struct Texts {
    // Indexed by int(side): the constructor puts the Source at 0 and the Destination at 1, so this
    // relies on the enum's values having that order.
    QStringList lines[2];

    Texts(const QString &source, const QString &destination)
    {
        lines[0] = Lines(source).split(u'\r');
        lines[1] = Lines(destination).split(u'\r');
    }
    // The reader captures this object, not its lines. An edit to `lines` is therefore seen by the
    // next read, and the Texts must outlive every TranslationStatuses built on its reader.
    TranslationStatuses::LineReader Reader()
    {
        return [this](Side side, qsizetype line) { return lines[int(side)].at(line); };
    }
    QString Text(Side side) const { return lines[int(side)].join(u'\r'); }
};

// "line:keyword" of each outdated line.
QStringList Named(const std::vector<OutdatedLine> &lines)
{
    // Lines count from zero, so an outdated ";A;Öffnen" on the Destination's first line gives
    // "0:A".
    QStringList named;
    for (const OutdatedLine &line : lines)
        named << QStringLiteral("%1:%2").arg(line.line).arg(line.keyword);
    return named;
}

// The stretches of `text` that `ranges` name.
QStringList Stretches(QStringView text, const std::vector<TextRange> &ranges)
{
    // The ranges must come from a diff of this very text: sliced() requires start and length to
    // lie within it.
    QStringList stretches;
    for (const TextRange &range : ranges)
        stretches << text.sliced(range.start, range.length).toString();
    return stretches;
}

} // namespace

// Tests two routes to the same verdict: FindOutdatedLines, which judges three whole texts at once,
// and TranslationStatuses with an EarlierSource set, which also follows edits. A slot ending in
// _data fills the table for the slot of the same name, which then runs once for each row.
class tst_outdated : public QObject
{
    Q_OBJECT

private slots:
    void linesTranslatedForAnotherTextAreOutdated_data();
    void linesTranslatedForAnotherTextAreOutdated();
    void theReasonNamesBothTexts();
    void theWordsThatChangedAreFound_data();
    void theWordsThatChangedAreFound();
    void theReasonsPiecesMarkTheChangedWords();
    void anEditSettlesAndItsUndoDoesNot();
    void keepSettlesOneTranslationAgainstOneChange();
    void editsAreFollowedAsAComputationAnew_data();
    void editsAreFollowedAsAComputationAnew();
    void anOutdatedLineIsLeftToTranslate();
    void theEarlierTextsAndTheirTranslationsArePairs();
    void longTextsAreJudgedInPartsAlike();
};

void tst_outdated::linesTranslatedForAnotherTextAreOutdated_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    // Holds "line:keyword" as Named builds it, with the line counted in the Destination, not in
    // the Source.
    QTest::addColumn<QStringList>("outdated");

    QTest::newRow("a reworded text") << ";A;Downloaded\n;B;Close" << ";A;Downloaded…\n;B;Close"
                                     << ";A;Heruntergeladen\n;B;Schließen" << QStringList{"0:A"};
    QTest::newRow("the same texts") << ";A;Open\n;B;Close" << ";A;Open\n;B;Close" << ";A;Öffnen\n;B;Schließen"
                                    << QStringList{};
    // B has no earlier text to compare with, so "Close now" is no change, even though its
    // translation exists.
    QTest::newRow("a keyword the earlier Source lacks") << ";A;Open" << ";A;Open\n;B;Close now"
                                                        << ";A;Öffnen\n;B;Schließen" << QStringList{};
    QTest::newRow("keywords compare with their case") << ";a;Open" << ";A;Open up" << ";A;Öffnen" << QStringList{};
    // The Source text did change, but a translation equal to the present text "Open up" is
    // untranslated, and that status is the one shown.
    QTest::newRow("untranslated wins: the Source's text") << ";A;Open" << ";A;Open up" << ";A;Open up"
                                                          << QStringList{};
    QTest::newRow("untranslated wins: no text") << ";A;Open" << ";A;Open up" << ";A;" << QStringList{};
    // B is gone from the Source, so its translation is unknown, not outdated. A is unchanged.
    QTest::newRow("unknown wins") << ";A;Open\n;B;Close" << ";A;Open" << ";A;Öffnen\n;B;Schließen"
                                  << QStringList{};
    QTest::newRow("duplicate wins, the first line is outdated")
        << ";A;Open" << ";A;Open up" << ";A;Öffnen\n;A;Auf" << QStringList{"0:A"};
    // "Speichern" lacks the %s and would be mismatched by itself. The changed Source text takes
    // precedence.
    QTest::newRow("outdated wins over mismatched") << ";A;Save %s" << ";A;Save %s now" << ";A;Speichern"
                                                   << QStringList{"0:A"};
    QTest::newRow("the earlier Source's first line counts")
        << ";A;Open up\n;A;Open" << ";A;Open up" << ";A;Öffnen" << QStringList{};
    QTest::newRow("the Source's first line counts") << ";A;Open" << ";A;Open\n;A;Open up" << ";A;Öffnen"
                                                    << QStringList{};
    // An empty earlier text still counts as a text, unlike a keyword the earlier Source lacks, so
    // going from empty to "Open" is a change.
    QTest::newRow("an earlier text that was empty") << ";A;" << ";A;Open" << ";A;Öffnen" << QStringList{"0:A"};
    QTest::newRow("a text now empty") << ";A;Open" << ";A;" << ";A;Öffnen" << QStringList{"0:A"};
    // Only the text field is compared. The third field went from "old" to "new" without making the
    // line outdated.
    QTest::newRow("only the info changed") << ";A;Open;old" << ";A;Open;new" << ";A;Öffnen;new"
                                           << QStringList{};
    QTest::newRow("a change of case is a change") << ";A;open" << ";A;Open" << ";A;Öffnen" << QStringList{"0:A"};
    QTest::newRow("lines without a keyword, and in another order")
        << "\n;B;Close\n;A;Open" << ";A;Open file\nplain\n;B;Close" << "plain\n;B;Schließen\n;A;Öffnen"
        << QStringList{"2:A"};
    QTest::newRow("without a Destination") << ";A;Open" << ";A;Open up" << "" << QStringList{};
}

void tst_outdated::linesTranslatedForAnotherTextAreOutdated()
{
    QFETCH(QString, earlier);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QStringList, outdated);
    const std::vector<OutdatedLine> found =
        FindOutdatedLines(Lines(earlier), Lines(source), Lines(destination), QChar(13));
    QCOMPARE(Named(found), outdated);

    // The window's statuses mark the same lines, and no other status moves.
    Texts texts(source, destination);
    // The baseline: the same texts judged without an earlier Source, so any difference from
    // `compared` comes from the comparison alone.
    TranslationStatuses plain(texts.Reader());
    plain.Recompute(texts.Text(Side::Source), texts.Text(Side::Destination), QChar(13));
    EarlierSource earlierSource(Lines(earlier));
    // The translations are taken before the statuses are computed, since a line is outdated only
    // while its translation is still the one taken here.
    earlierSource.TakeTranslations(texts.Text(Side::Destination), QChar(13));
    TranslationStatuses compared(texts.Reader());
    compared.SetEarlier(&earlierSource);
    compared.Recompute(texts.Text(Side::Source), texts.Text(Side::Destination), QChar(13));
    for (qsizetype line = 0; line < compared.LineCount(Side::Destination); ++line) {
        const bool isOutdated = outdated.contains(QStringLiteral("%1:%2").arg(line).arg(
            SplitEntry(texts.lines[1].at(line)).keyword.toString()));
        QCOMPARE(compared.Status(Side::Destination, line) == TranslationStatus::Outdated, isOutdated);
        if (!isOutdated)
            QCOMPARE(compared.Status(Side::Destination, line), plain.Status(Side::Destination, line));
    }
    // An outdated translation shows on the Destination alone; the Source's statuses must equal the
    // baseline's.
    QCOMPARE(compared.Statuses(Side::Source), plain.Statuses(Side::Source));
    // Checks the running count as well as the statuses, as the two could disagree.
    QCOMPARE(compared.Count(Side::Destination, TranslationStatus::Outdated), qsizetype(outdated.size()));
}

void tst_outdated::theReasonNamesBothTexts()
{
    const std::vector<OutdatedLine> found = FindOutdatedLines(Lines(";X;x\n;A;Downloaded;info"),
                                                              Lines(";A;Downloaded…;info"),
                                                              Lines(";A;Heruntergeladen;info"), QChar(13));
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found[0].earlier, QStringLiteral("Downloaded"));
    QCOMPARE(found[0].now, QStringLiteral("Downloaded…"));
    QCOMPARE(found[0].reason, QStringLiteral("The Source's text changed from “Downloaded” to “Downloaded…”"));

    // StatusReason and StatusName tell it as they tell every status.
    Texts texts(";A;Downloaded…;info", ";A;Heruntergeladen;info");
    EarlierSource earlier(Lines(";A;Downloaded;info"));
    earlier.TakeTranslations(texts.Text(Side::Destination), QChar(13));
    TranslationStatuses statuses(texts.Reader());
    statuses.SetEarlier(&earlier);
    statuses.Recompute(texts.Text(Side::Source), texts.Text(Side::Destination), QChar(13));
    QCOMPARE(StatusName(statuses.Status(Side::Destination, 0)), QStringLiteral("Outdated"));
    // The reason worked out from the statuses must be the same sentence, character for character,
    // as the one FindOutdatedLines stored.
    QCOMPARE(StatusReason(statuses, Side::Destination, 0, texts.Reader()), found[0].reason);
}

void tst_outdated::theWordsThatChangedAreFound_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");

    // The ellipsis is a word of its own: "Downloaded" stays unmarked and just the added "…" is
    // named.
    QTest::newRow("an ellipsis added") << "Downloaded" << "Downloaded…" << QStringList{} << QStringList{"…"};
    QTest::newRow("a word added") << "Open file" << "Open a file" << QStringList{} << QStringList{"a"};
    QTest::newRow("a word removed") << "Open the file" << "Open file" << QStringList{"the"} << QStringList{};
    QTest::newRow("a word replaced") << "Save the file now" << "Save this file now" << QStringList{"the"}
                                     << QStringList{"this"};
    // Neighbouring changed words form one range that includes the space between them, hence "the
    // file" and not "the" and "file".
    QTest::newRow("two words in a row, one stretch") << "Save the file now" << "Save all files now"
                                                     << QStringList{"the file"} << QStringList{"all files"};
    // The unchanged "file and close" lies between the changes, so each side has two ranges, listed
    // in text order.
    QTest::newRow("two stretches") << "Open the file and close it" << "Open a file and close them"
                                   << QStringList{"the", "it"} << QStringList{"a", "them"};
    QTest::newRow("the same") << "Open" << "Open" << QStringList{} << QStringList{};
    QTest::newRow("from nothing") << "" << "New text" << QStringList{} << QStringList{"New text"};
    QTest::newRow("to nothing") << "Old text" << "" << QStringList{"Old text"} << QStringList{};
    QTest::newRow("a change of case") << "open file" << "Open file" << QStringList{"open"}
                                      << QStringList{"Open"};
    // Two spaces became one, which is a change of text but gives no range on either side.
    QTest::newRow("white space alone is not marked") << "Open  file" << "Open file" << QStringList{}
                                                     << QStringList{};
    // The percent sign is split from the letter or digit after it, so it counts as unchanged and
    // only "s" and "1" are marked.
    QTest::newRow("a placeholder") << "Saved %s" << "Saved %1" << QStringList{"s"} << QStringList{"1"};
    QTest::newRow("words of another script") << "Datei öffnen" << "Datei schließen" << QStringList{"öffnen"}
                                             << QStringList{"schließen"};
}

void tst_outdated::theWordsThatChangedAreFound()
{
    QFETCH(QString, earlier);
    QFETCH(QString, now);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    // The two range lists index different strings: `removed` points into the earlier text and
    // `added` into the present one. Each must be cut from its own.
    const WordDiff diff = DiffWords(earlier, now);
    QCOMPARE(Stretches(earlier, diff.removed), removed);
    QCOMPARE(Stretches(now, diff.added), added);
}

void tst_outdated::theReasonsPiecesMarkTheChangedWords()
{
    // A piece is a stretch of the sentence with a flag telling whether it is a changed word. The
    // third expected piece runs from the end of the quoted earlier text into the start of the
    // quoted present one.
    const std::vector<ReasonPiece> pieces = OutdatedReasonPieces(u"Open the file", u"Open a file");
    const std::vector<ReasonPiece> expected{{"The Source's text changed from “Open ", false},
                                            {"the", true},
                                            {" file” to “Open ", false},
                                            {"a", true},
                                            {" file”", false}};
    // Joined without their flags, the pieces must give exactly the plain sentence, so the marked
    // and unmarked forms cannot drift apart.
    QString joined;
    for (const ReasonPiece &piece : pieces)
        joined += piece.text;
    QCOMPARE(joined, OutdatedReason(u"Open the file", u"Open a file"));
    // Pieces of one kind in a row are one piece.
    std::vector<ReasonPiece> merged;
    // Merging neighbours with equal flags makes the comparison independent of how finely the
    // sentence was cut.
    for (const ReasonPiece &piece : pieces) {
        if (!merged.empty() && merged.back().changed == piece.changed)
            merged.back().text += piece.text;
        else
            merged.push_back(piece);
    }
    QCOMPARE(merged, expected);
}

// The status depends on comparing the present translation with the one taken, not on whether an
// edit happened. That is why returning to the old text brings Outdated back.
void tst_outdated::anEditSettlesAndItsUndoDoesNot()
{
    Texts texts(";A;Open up\n;B;Close now", ";A;Öffnen\n;B;Schließen");
    EarlierSource earlier(Lines(";A;Open\n;B;Close"));
    earlier.TakeTranslations(texts.Text(Side::Destination), QChar(13));
    TranslationStatuses statuses(texts.Reader());
    statuses.SetEarlier(&earlier);
    statuses.Recompute(texts.Text(Side::Source), texts.Text(Side::Destination), QChar(13));
    QCOMPARE(statuses.Count(Side::Destination, TranslationStatus::Outdated), qsizetype(2));

    const auto edit = [&](qsizetype line, const QString &text) {
        // The stored line is changed first, then the model is told, because the model reads lines
        // back through the reader.
        texts.lines[1][line] = text;
        QVERIFY(statuses.Replace(Side::Destination, line, 1, {text}));
    };
    edit(0, ";A;Öffnen Sie");
    QCOMPARE(statuses.Status(Side::Destination, 0), TranslationStatus::None);
    QCOMPARE(statuses.Status(Side::Destination, 1), TranslationStatus::Outdated);
    // The info is not the translation.
    edit(1, ";B;Schließen;info");
    QCOMPARE(statuses.Status(Side::Destination, 1), TranslationStatus::Outdated);
    // Back to the very text that was taken, so the line counts as not yet looked at again.
    edit(0, ";A;Öffnen");
    QCOMPARE(statuses.Status(Side::Destination, 0), TranslationStatus::Outdated);

    // A comparison taken up again takes the translations as they stand.
    edit(0, ";A;Öffnen Sie");
    // "Öffnen Sie" now becomes the translation taken, and so the line that was settled is outdated
    // once more. The statuses are judged again afterwards because this call changes only the
    // earlier Source.
    earlier.TakeTranslations(texts.Text(Side::Destination), QChar(13));
    statuses.JudgeAgain(Side::Destination, 0, statuses.LineCount(Side::Destination));
    QCOMPARE(statuses.Status(Side::Destination, 0), TranslationStatus::Outdated);

    // Without the earlier Source the lines are translated.
    const quint64 before = statuses.Revision();
    // Taking the earlier Source away is followed by judging again, as in the step above, for the
    // lines to get the statuses they have without a comparison.
    statuses.SetEarlier(nullptr);
    statuses.JudgeAgain(Side::Destination, 0, statuses.LineCount(Side::Destination));
    QCOMPARE(statuses.Count(Side::Destination, TranslationStatus::Outdated), qsizetype(0));
    // The info field typed into line 1 shows now: Outdated won over it.
    QCOMPARE(statuses.Status(Side::Destination, 0), TranslationStatus::None);
    QCOMPARE(statuses.Status(Side::Destination, 1), TranslationStatus::Mismatched);
    // The revision must differ after the statuses changed, so that whoever remembers the old
    // number can tell.
    QVERIFY(statuses.Revision() != before);
}

// What is kept is the keyword, the present Source text and the translation together. The line is
// settled only while all of these match.
void tst_outdated::keepSettlesOneTranslationAgainstOneChange()
{
    Texts texts(";A;Open up\n;B;Close now", ";A;Öffnen\n;B;Schließen");
    EarlierSource earlier(Lines(";A;Open\n;B;Close"));
    earlier.TakeTranslations(texts.Text(Side::Destination), QChar(13));
    TranslationStatuses statuses(texts.Reader());
    statuses.SetEarlier(&earlier);
    statuses.Recompute(texts.Text(Side::Source), texts.Text(Side::Destination), QChar(13));
    // Settles A without editing it: "Öffnen" is accepted for "Open up". B is not named and stays
    // outdated.
    earlier.Keep(u"A", u"Open up", u"Öffnen");
    statuses.JudgeAgain(Side::Destination, 0, 2);
    QCOMPARE(statuses.Status(Side::Destination, 0), TranslationStatus::None);
    QCOMPARE(statuses.Status(Side::Destination, 1), TranslationStatus::Outdated);

    // A newer change of the Source text is outdated again.
    texts.lines[0][0] = ";A;Open it up";
    // An edit on the Source side must also rejudge the Destination's line of the same keyword.
    // "Open it up" is not the text kept, so the earlier decision does not cover it.
    QVERIFY(statuses.Replace(Side::Source, 0, 1, {texts.lines[0][0]}));
    QCOMPARE(statuses.Status(Side::Destination, 0), TranslationStatus::Outdated);
    // The decision was not dropped by the detour: with "Open up" back, it applies again.
    texts.lines[0][0] = ";A;Open up";
    QVERIFY(statuses.Replace(Side::Source, 0, 1, {texts.lines[0][0]}));
    QCOMPARE(statuses.Status(Side::Destination, 0), TranslationStatus::None);
    // Taking the translations up again keeps what was kept.
    earlier.TakeTranslations(texts.Text(Side::Destination), QChar(13));
    // Compare with the undo test, where taking the translations again made an edited line
    // outdated; a kept one stays settled.
    statuses.JudgeAgain(Side::Destination, 0, 2);
    QCOMPARE(statuses.Status(Side::Destination, 0), TranslationStatus::None);
}

// Each row is one splice: at line `first` of `side`, take out `removed` lines and put in `added`.
// Line numbers refer to the texts before the edit.
void tst_outdated::editsAreFollowedAsAComputationAnew_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("added");

    const int S = int(Side::Source);
    const int D = int(Side::Destination);
    QTest::newRow("a Source text back to the earlier one") << S << 0 << 1 << QStringList{";A;Open"};
    QTest::newRow("a Source text reworded") << S << 1 << 1 << QStringList{";B;Close all"};
    QTest::newRow("a Source line removed") << S << 0 << 1 << QStringList{};
    QTest::newRow("Source lines inserted before") << S << 0 << 0 << QStringList{";Z;New", ";A;Other first"};
    QTest::newRow("a translation edited") << D << 1 << 1 << QStringList{";B;Alles schließen"};
    QTest::newRow("a translation's keyword changed") << D << 0 << 1 << QStringList{";C;Öffnen"};
    QTest::newRow("a duplicate before the first") << D << 0 << 0 << QStringList{";B;Zu"};
    QTest::newRow("a translation emptied") << D << 2 << 1 << QStringList{";C;"};
    // One empty line is put back in place of the three, since an empty text still has one line.
    QTest::newRow("every translation removed") << D << 0 << 3 << QStringList{""};
}

void tst_outdated::editsAreFollowedAsAComputationAnew()
{
    QFETCH(int, side);
    QFETCH(int, first);
    QFETCH(int, removed);
    QFETCH(QStringList, added);
    Texts texts(";A;Open up\n;B;Close now\n;C;Quit", ";A;Öffnen\n;B;Schließen\n;C;Beenden");
    EarlierSource earlier(Lines(";A;Open\n;B;Close\n;C;Exit"));
    earlier.TakeTranslations(texts.Text(Side::Destination), QChar(13));
    TranslationStatuses statuses(texts.Reader());
    statuses.SetEarlier(&earlier);
    statuses.Recompute(texts.Text(Side::Source), texts.Text(Side::Destination), QChar(13));
    // All three lines begin outdated, so a row that settles or hides one has something to move.
    QCOMPARE(statuses.Count(Side::Destination, TranslationStatus::Outdated), qsizetype(3));

    // A reference, so the splice below changes the very lines the reader returns, before Replace
    // is called.
    QStringList &lines = texts.lines[side];
    lines.remove(first, removed);
    // Inserting at first + i keeps the added lines in their order.
    for (qsizetype i = 0; i < added.size(); ++i)
        lines.insert(first + i, added[i]);
    QVERIFY(statuses.Replace(Side(side), first, removed, added));

    // The fresh statuses share the same EarlierSource, with the translations taken before the
    // edit. Taking them again here would make edited lines outdated and the comparison
    // meaningless.
    TranslationStatuses fresh(texts.Reader());
    fresh.SetEarlier(&earlier);
    fresh.Recompute(texts.Text(Side::Source), texts.Text(Side::Destination), QChar(13));
    // Both sides are compared because an edit on one can change statuses on the other. Counts are
    // checked for every status value, as an error in them would not show in the lists.
    for (Side each : {Side::Source, Side::Destination}) {
        QCOMPARE(statuses.Statuses(each), fresh.Statuses(each));
        for (int status = 0; status < TranslationStatusCount; ++status)
            QCOMPARE(statuses.Count(each, TranslationStatus(status)), fresh.Count(each, TranslationStatus(status)));
    }
}

void tst_outdated::anOutdatedLineIsLeftToTranslate()
{
    // Two words left in "Open up", three in "Close it now"; "Quit" is translated.
    Texts texts(";A;Open up\n;B;Close it now\n;C;Quit", ";A;Öffnen\n;B;Schließen\n;C;Beenden");
    EarlierSource earlier(Lines(";A;Open\n;B;Close\n;C;Quit"));
    earlier.TakeTranslations(texts.Text(Side::Destination), QChar(13));
    TranslationStatuses statuses(texts.Reader());
    statuses.SetEarlier(&earlier);
    statuses.Recompute(texts.Text(Side::Source), texts.Text(Side::Destination), QChar(13));
    // Three texts, one of them translated (Quit), and 2 + 3 = 5 words left from the two outdated
    // ones.
    const ProgressFigures expected{true, 3, 1, 5};
    QCOMPARE(ComputeProgress(statuses, texts.Reader()), expected);
    // The tally is kept up by touches, while ComputeProgress counts from the beginning; both must
    // give the same figures before and after the edit.
    ProgressTally tally;
    tally.Build(statuses, texts.Reader());
    QCOMPARE(tally.Figures(), expected);

    // Translated again: its words are no longer left.
    texts.lines[1][1] = ";B;Jetzt schließen";
    QVERIFY(statuses.Replace(Side::Destination, 1, 1, {texts.lines[1][1]}));
    // Touch comes after Replace, since the tally works from the line's new status. B is settled by
    // the edit, leaving the two words of "Open up".
    tally.Touch(statuses, texts.Reader(), Side::Destination, 1);
    const ProgressFigures later{true, 3, 2, 2};
    QCOMPARE(tally.Figures(), later);
    QCOMPARE(ComputeProgress(statuses, texts.Reader()), later);
}

void tst_outdated::theEarlierTextsAndTheirTranslationsArePairs()
{
    // The Destination lists C before A, but the expected pairs follow the earlier Source's order:
    // A, C, D. The second A on each side, "Open again" and "Auf", must not appear.
    Texts texts(";A;Open up\n;B;Close\n;C;Quit", ";C;Beenden\n;A;Öffnen\n;B;Close\n;D;Hilfe\n;A;Auf");
    EarlierSource earlier(Lines(";A;Open\n;B;Close\n;A;Open again\n;C;Quit\n;D;Help\n;E;Exit"));
    earlier.TakeTranslations(texts.Text(Side::Destination), QChar(13));
    TranslationStatuses statuses(texts.Reader());
    statuses.SetEarlier(&earlier);
    statuses.Recompute(texts.Text(Side::Source), texts.Text(Side::Destination), QChar(13));
    // B is untranslated (the earlier text itself), E has no translation; the
    // first line of A in each counts; D, unknown now, was translated then.
    const std::vector<TranslationPair> expected{{"Open", "Öffnen"}, {"Quit", "Beenden"}, {"Help", "Hilfe"}};
    // The left half of a pair is the earlier text, so A gives "Open" and not the present "Open
    // up". Quit never changed and is a pair all the same.
    QCOMPARE(EarlierTranslationPairs(earlier, statuses, texts.Reader()), expected);
}

void tst_outdated::longTextsAreJudgedInPartsAlike()
{
    // Long enough that the earlier Source is split and the Destination judged
    // in parts on threads of their own.
    constexpr int Lines = 300000;
    QStringList earlier;
    QStringList source;
    QStringList destination;
    for (int i = 0; i < Lines; ++i) {
        const QString keyword = QStringLiteral("K%1").arg(i);
        source << u';' + keyword + QStringLiteral(";Text %1").arg(i);
        // Every eleventh line had another text before; the others are the same as in the Source.
        earlier << u';' + keyword + (i % 11 == 0 ? QStringLiteral(";Old %1") : QStringLiteral(";Text %1")).arg(i);
        // Every seventh line repeats the Source's text and so is untranslated, which wins over
        // outdated.
        destination << u';' + keyword + (i % 7 == 0 ? QStringLiteral(";Text %1") : QStringLiteral(";Wort %1")).arg(i);
    }
    // Later earlier lines of a keyword count for nothing, wherever they stand.
    earlier << QStringLiteral(";K1;Changed later") << QStringLiteral(";K22;Text 22");
    // The outdated lines are the multiples of 11 that are not multiples of 7: 11 and 22 are in, 0
    // and 77 are out. If the appended lines counted, 1 would come in and 22 would drop out.
    std::vector<qsizetype> expected;
    for (int i = 0; i < Lines; ++i) {
        if (i % 11 == 0 && i % 7 != 0)
            expected.push_back(i);
    }
    const std::vector<OutdatedLine> found =
        FindOutdatedLines(earlier.join(u'\r'), source.join(u'\r'), destination.join(u'\r'), QChar(13));
    std::vector<qsizetype> lines;
    for (const OutdatedLine &line : found)
        lines.push_back(line.line);
    // Compares order too: results from the separate parts must come together in ascending line
    // order.
    QCOMPARE(lines, expected);
    QCOMPARE(found[1].keyword, QStringLiteral("K22"));
    QCOMPARE(found[1].earlier, QStringLiteral("Old 22"));
    QCOMPARE(found[1].now, QStringLiteral("Text 22"));
}

// Runs the tests without creating an application object. The .moc include after it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(tst_outdated)
#include "tst_outdated.moc"
