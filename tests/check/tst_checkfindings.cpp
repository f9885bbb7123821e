// The checker and the work list judge alike: the same files opened in the
// real window with its aids give work list rows and a progress line that
// are the checker's findings, row for row.

#include "analysis/analysis.h"
#include "analysis/findings.h"
#include "assist/assists.h"
#include "assist/earliersource.h"
#include "assist/worklist.h"
#include "files/codepage.h"
#include "files/languagefile.h"
#include "tests/support/aided_window.h"
#include "tests/support/widget_reading.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

namespace {

// A kind as written: lower case, a space made "-".
QString KindOf(QString name)
{
    return name.toLower().replace(u' ', u'-');
}

// The same of the checker's findings, the findings of one line (a warning's
// failed checks) joined into one row as the list's reason joins them. A kind
// is its status's name, or for a warning the check its message names.
QStringList RowsOf(const Findings &findings)
{
    QStringList rows;
    const Finding *previous = nullptr;
    for (const Finding &finding : findings.list) {
        const QString status = StatusName(finding.status);
        const QString named = finding.status == TranslationStatus::Warning ? finding.message.section(u':', 0, 0)
                                                                            : status;
        if (finding.KindName() != KindOf(named))
            return {QStringLiteral("kind %1 of status %2: %3").arg(finding.KindName(), status, finding.message)};
        if (previous && previous->side == finding.side && previous->line == finding.line) {
            if (finding.status != TranslationStatus::Warning || previous->status != finding.status)
                return {QStringLiteral("two findings of line %1 but of a warning").arg(finding.line + 1)};
            rows.last() += QStringLiteral("; ") + finding.message;
        } else {
            rows << QStringList{QString::number(finding.line + 1),
                                finding.side == Side::Source ? QStringLiteral("Source")
                                                                   : QStringLiteral("Destination"),
                                finding.keyword.toString(), status, finding.message}
                        .join(u'|');
        }
        previous = &finding;
    }
    return rows;
}

QString Fixture(const char *name)
{
    return QStringLiteral(VEK_TEST_FIXTURES "/") + QLatin1StringView(name);
}

} // namespace

class tst_checkfindings : public QObject
{
    Q_OBJECT

private slots:
    void theCheckerFindsTheWorkListsRows_data();
    void theCheckerFindsTheWorkListsRows();
};

void tst_checkfindings::theCheckerFindsTheWorkListsRows_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("earlier");

    QTest::newRow("the statuses' pair") << Fixture("e2e/fixtures/pair/en.lan") << Fixture("e2e/fixtures/pair/de.lan")
                                        << QString();
    QTest::newRow("the work list's pair") << Fixture("e2e/fixtures/worklist/en.lan")
                                          << Fixture("e2e/fixtures/worklist/de.lan") << QString();
    QTest::newRow("mixed line ends, prefixes, duplicates on both sides")
        << Fixture("check/en.lan") << Fixture("check/de.lan") << QString();
    QTest::newRow("a clean translation") << Fixture("check/base.lan") << Fixture("check/fr.lan") << QString();
    QTest::newRow("warnings only") << Fixture("check/base.lan") << Fixture("check/it.lan") << QString();
    QTest::newRow("another Source") << Fixture("check/en.lan") << Fixture("check/it.lan") << QString();
    QTest::newRow("an empty Source") << Fixture("check/empty.lan") << Fixture("check/de.lan") << QString();
    QTest::newRow("an empty translation") << Fixture("check/en.lan") << Fixture("check/empty.lan") << QString();
    QTest::newRow("a file as its own translation") << Fixture("check/en.lan") << Fixture("check/en.lan")
                                                   << QString();
    QTest::newRow("the earlier Source's pair")
        << Fixture("e2e/fixtures/outdated/en.lan") << Fixture("e2e/fixtures/outdated/de.lan")
        << Fixture("e2e/fixtures/outdated/earlier.lan");
    QTest::newRow("an earlier Source, outdated and untranslated lines")
        << Fixture("check/base.lan") << Fixture("check/it.lan") << Fixture("check/earlier.lan");
    QTest::newRow("an earlier Source beside errors")
        << Fixture("check/en.lan") << Fixture("check/de.lan") << Fixture("check/earlier.lan");
    QTest::newRow("every quality check") << Fixture("check/checks-en.lan") << Fixture("check/checks-es.lan")
                                         << QString();
    QTest::newRow("quality checks against another Source")
        << Fixture("check/base.lan") << Fixture("check/checks-es.lan") << QString();
    QTest::newRow("quality checks beside an earlier Source")
        << Fixture("check/checks-en.lan") << Fixture("check/checks-es.lan") << Fixture("check/earlier.lan");
    QTest::newRow("pairs crossed") << Fixture("e2e/fixtures/pair/de.lan") << Fixture("e2e/fixtures/worklist/en.lan")
                                   << QString();
}

void tst_checkfindings::theCheckerFindsTheWorkListsRows()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, earlier);

    // As the checker reads them, under the locale's code page.
    const LanguageFileText sourceFile = ReadLanguageFile(source, SystemCodePage());
    const LanguageFileText destinationFile = ReadLanguageFile(destination, SystemCodePage());
    QCOMPARE(sourceFile.error, QString());
    QCOMPARE(destinationFile.error, QString());
    const LanguageFileText earlierFile =
        earlier.isEmpty() ? LanguageFileText() : ReadLanguageFile(earlier, SystemCodePage());
    QCOMPARE(earlierFile.error, QString());
    const QString earlierText = WithPaneLineEnds(earlierFile.text);
    const Findings findings = FindingsOf(WithPaneLineEnds(sourceFile.text), WithPaneLineEnds(destinationFile.text),
                                         LineSeparator, earlier.isEmpty() ? nullptr : &earlierText);

    // As a translator opens them: the Source (not filled into the
    // Destination), then the Destination, then F8.
    AidedWindow aided(false);
    frmLanguage &window = aided.window;
    Assists *assists = aided.assists;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.OpenSourceFile(source);
    window.OpenDestinationFile(destination);
    // Compared with the earlier Source as the user opens it after both files.
    if (!earlier.isEmpty())
        QVERIFY(assists->EarlierSourceAid()->Open(earlier));
    QVERIFY(!window.rtbS->Widget()->toPlainText().isEmpty() || sourceFile.text.isEmpty());
    QTest::keyClick(window.rtbD->Widget(), Qt::Key_F8);
    WorkList *list = assists->Work();
    QVERIFY(list->isVisible());

    // "Line|Pane|Keyword|Status|Reason" of each row, in the table's order.
    QCOMPARE(RowsOf(findings), RowsOf(list->Table(), WorkListModel::LineColumn, WorkListModel::ReasonColumn));
    QCOMPARE(ProgressText(findings.progress), list->ProgressLabel()->text());
}

QTEST_MAIN(tst_checkfindings)
#include "tst_checkfindings.moc"
