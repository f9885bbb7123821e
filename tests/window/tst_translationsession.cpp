// The window's translation session: the snapshots of the panes' texts, the
// statuses' changes it tells with their statuses before and after, the
// progress it keeps, and its keyword lookup.

#include "analysis/reasons.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/translationsession.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// "line:before>after" for each change, a status by its name (none empty).
QString Describe(const std::vector<LineChange> &changes)
{
    // Lines count from 0. A second line that had no status and is now missing reads "1:>Missing";
    // the way back reads "1:Missing>".
    QStringList parts;
    for (const LineChange &change : changes)
        parts << QStringLiteral("%1:%2>%3").arg(change.line).arg(StatusName(change.before), StatusName(change.after));
    return parts.join(u' ');
}

} // namespace

class tst_translationsession : public QObject
{
    Q_OBJECT

private slots:
    void aSnapshotIsSharedUntilTheTextChanges();
    void anEditTellsEachChangedLineBeforeAndAfter_data();
    void anEditTellsEachChangedLineBeforeAndAfter();
    void keywordsAreLookedUpInEitherPane();
};

// Two snapshots with no edit between them must share one string buffer and carry the same
// revision. An edit must raise the revision and leave the earlier snapshot's text alone.
void tst_translationsession::aSnapshotIsSharedUntilTheTextChanges()
{
    frmLanguage window;
    TranslationSession &session = *window.Session();
    window.rtbS->SetText(QStringLiteral(";A;Open\r;B;Close"));
    const TextSnapshot first = session.Snapshot(Side::Source);
    const TextSnapshot again = session.Snapshot(Side::Source);
    // The pane takes "\r" as its line end, while the snapshot holds a paragraph separator there.
    // Both are one character, so offsets agree.
    QCOMPARE(first.text, QString(";A;Open") + QChar::ParagraphSeparator + ";B;Close");
    QVERIFY(again.text.isSharedWith(first.text));
    QCOMPARE(again.revision, first.revision);

    QTextCursor cursor(window.rtbS->Widget()->document());
    // ";A;Open" is seven characters long, so position 7 is the end of the first line, before the
    // separator.
    cursor.setPosition(7);
    cursor.insertText(QStringLiteral("s"));
    const TextSnapshot after = session.Snapshot(Side::Source);
    QVERIFY(after.revision > first.revision);
    QCOMPARE(after.text, QString(";A;Opens") + QChar::ParagraphSeparator + ";B;Close");
    // What was handed out before stays as it was.
    QCOMPARE(first.text, QString(";A;Open") + QChar::ParagraphSeparator + ";B;Close");
    // The other pane's snapshot did not change.
    QCOMPARE(session.Snapshot(Side::Destination).text, QString());
}

void tst_translationsession::anEditTellsEachChangedLineBeforeAndAfter_data()
{
    // An edit replaces length characters at position by the typed text, in Source if inSource is
    // set and otherwise in Destination. An empty change text means that side must send no signal.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("inSource");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sourceChanges");
    QTest::addColumn<QString>("destinationChanges");
    // The progress after the edit: lines, translated, words left.
    QTest::addColumn<QList<qsizetype>>("progress");

    QTest::newRow("a translation emptied") << ";A;Open" << ";A;Offen" << false << 3 << 5 << ""
                                            << "" << "0:>Untranslated" << QList<qsizetype>{1, 0, 1};
    QTest::newRow("a Source line added") << ";A;Open" << ";A;Offen" << true << 7 << 0 << "\n;B;Close the file"
                                          << "1:>Missing" << "" << QList<qsizetype>{2, 1, 3};
    // ";A;Offen" and its line end take offsets 0 to 8 and ";B;" takes 9 to 11, so 12 is the empty
    // translation.
    QTest::newRow("a translation given") << ";A;Open\r;B;Close" << ";A;Offen\r;B;" << false << 12 << 0 << "Zu"
                                          << "" << "1:Untranslated>" << QList<qsizetype>{2, 2, 0};
    // Offset 10 is the B of the second line. Turned into A, it repeats the first line's keyword,
    // and B is now missing for Source: one edit changes both sides. The first A still counts as
    // translated, which leaves one word, "Close".
    QTest::newRow("a keyword doubled") << ";A;Open\r;B;Close" << ";A;Offen\r;B;Zu" << false << 10 << 1 << "A"
                                        << "1:>Missing" << "1:>Duplicate" << QList<qsizetype>{2, 1, 1};
    // The text changes but the line stays translated, so neither side is told anything.
    QTest::newRow("a translation changed") << ";A;Open" << ";A;Offen" << false << 3 << 5 << "Auf"
                                            << "" << "" << QList<qsizetype>{1, 1, 0};
}

void tst_translationsession::anEditTellsEachChangedLineBeforeAndAfter()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(bool, inSource);
    QFETCH(int, position);
    QFETCH(int, length);
    QFETCH(QString, typed);
    QFETCH(QString, sourceChanges);
    QFETCH(QString, destinationChanges);
    QFETCH(QList<qsizetype>, progress);

    frmLanguage window;
    TranslationSession &session = *window.Session();
    window.rtbS->SetText(source);
    window.rtbD->SetText(destination);
    std::array<QStringList, 2> told;
    // Connected after both SetText calls, so the changes from loading the texts are not recorded.
    // Each signal adds one string to its side's list, which lets the checks below count signals as
    // well as read them.
    connect(&session, &TranslationSession::Changed, this,
            [&told](Side side, const std::vector<LineChange> &changes) { told[size_t(side)] << Describe(changes); });

    QTextCursor cursor((inSource ? window.rtbS : window.rtbD)->Widget()->document());
    // The edit goes through the document, as typing does. A length of 0 selects nothing and makes
    // it a plain insertion; an empty typed text only deletes the selection. No event loop runs
    // before the checks, so the session has to tell its changes within the edit itself.
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    cursor.insertText(typed);
    // One signal a side whose lines changed, none for a side without.
    QCOMPARE(told[size_t(Side::Source)], sourceChanges.isEmpty() ? QStringList() : QStringList{sourceChanges});
    QCOMPARE(told[size_t(Side::Destination)],
             destinationChanges.isEmpty() ? QStringList() : QStringList{destinationChanges});
    const ProgressFigures &figures = session.Progress();
    // The row's three figures are compared only once the session says it has a Source to measure
    // against.
    QVERIFY(figures.hasSource);
    QCOMPARE((QList<qsizetype>{figures.lines, figures.translated, figures.wordsLeft}), progress);
}

void tst_translationsession::keywordsAreLookedUpInEitherPane()
{
    frmLanguage window;
    TranslationSession &session = *window.Session();
    window.rtbS->SetText(QStringLiteral(";A;Open\r;Menu.Close;Close\r;A;Again"));
    window.rtbD->SetText(QStringLiteral("no keyword\r;Menu.Close;Zu"));
    QCOMPARE(session.FirstLineWith(Side::Source, u"A"), 0);
    QCOMPARE(session.FirstLineWith(Side::Source, u"Menu.Close"), 1);
    QCOMPARE(session.FirstLineWith(Side::Destination, u"Menu.Close"), 1);
    QCOMPARE(session.FirstLineWith(Side::Destination, u"A"), -1);
    // Exactly the keyword: neither a part of one nor an empty one.
    QCOMPARE(session.FirstLineWith(Side::Source, u"Menu"), -1);
    QCOMPARE(session.FirstLineWith(Side::Source, u""), -1);
}

QTEST_MAIN(tst_translationsession)
#include "tst_translationsession.moc"
