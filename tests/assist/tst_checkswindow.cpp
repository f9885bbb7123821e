// The quality checks in the real window: a Warning line's row, reason and
// count in the work list, the group "Checks" that switches checks off for
// the session, the Destination menu's "&Ignore this warning" and "Accept as
// translate&d", and Ctrl+J reaching a Warning line.

#include "analysis/reasons.h"
#include "assist/assists.h"
#include "assist/panemenu.h"
#include "assist/statusmarks.h"
#include "assist/worklist.h"
#include "tests/support/aided_window.h"
#include "tests/support/widget_reading.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/translationsession.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextBlock>

namespace {

// An aided window with its work list at hand and helpers that count lines from 0, as the document
// and the statuses do. The list's own rows and reasons count lines from 1, so StatusOf(0) belongs
// to the row that starts with "1|". The base is built before the member, so `assists` can be read
// in the initializer of `list`.
struct Window : AidedWindow {
    WorkList *list = assists->Work();

    // Opens the list with F8 in the Destination, so the shortcut is tested along with it. Tests
    // that read rows or boxes call this first.
    bool Open()
    {
        QTest::keyClick(window.rtbD->Widget(), Qt::Key_F8);
        return list->isVisible();
    }
    QPlainTextEdit *Destination() const { return window.rtbD->Widget(); }
    // The texts of the Destination menu's items at the start of a line.
    QStringList MenuAt(int line, QAction **found = nullptr, const QString &wanted = QString())
    {
        // The menu is built for a text position, not a line number, so the line is turned into the
        // offset of its first character.
        const int position = Destination()->document()->findBlockByNumber(line).position();
        QMenu *menu = PaneMenu::Of(Destination())->Build(position, QPoint());
        QStringList texts;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            texts << action->text();
            // `*found` stays as it was when no item has the wanted text. Callers therefore start
            // it at nullptr and verify it before they trigger it.
            if (found && action->text() == wanted)
                *found = action;
        }
        return texts;
    }
    TranslationStatus StatusOf(int line) const
    {
        return window.Session()->Statuses().Status(Side::Destination, line);
    }
};

} // namespace

// Each test builds its own Window and sets both texts itself, so none needs another to have run
// first. A line is `;key;text`, and `\r` parts the lines.
class tst_checkswindow : public QObject
{
    Q_OBJECT

private slots:
    void aWarningIsListedWithItsReasonAndCounted();
    void aCheckSwitchedOffLeavesTheListTheMarksAndTheCounts_data();
    void aCheckSwitchedOffLeavesTheListTheMarksAndTheCounts();
    void inconsistentReasonsFollowAnEditThatKeepsTheStatuses();
    void ignoreThisWarningDropsTheLinesWarningsUntilItChanges();
    void acceptAsTranslatedCountsASameTextUntilItChanges();
    void ctrlJReachesAWarningLine();
};

void tst_checkswindow::aWarningIsListedWithItsReasonAndCounted()
{
    Window w;
    QVERIFY(w.Ready());
    // One line for each outcome: A lacks the Source's `&`, B passes every check, and C repeats the
    // Source's text.
    w.window.rtbS->SetText(";A;&Preferences\r;B;Rendering Mode\r;C;Open");
    w.window.rtbD->SetText(";A;Einstellungen\r;B;Darstellungsmodus\r;C;Open");
    QVERIFY(w.Open());
    QCOMPARE(RowsOf(w.list->Table()),
             QStringList({"1|Destination|A|Warning|Accelerator: the Source has “&P”, the translation none|Einstellungen",
                          "3|Destination|C|Untranslated|The text is the Source's text|Open"}));
    QCOMPARE(w.list->StatusBox(TranslationStatus::Warning)->text(), QStringLiteral("Warning (1)"));
    QCOMPARE(w.Destination()->accessibleDescription(), QStringLiteral("1 untranslated, 1 warning"));
    QCOMPARE(StatusMarks::ColourOf(TranslationStatus::Warning), QColor(0x00, 0x9E, 0x73));

    // The status filter leaves the Warning rows out.
    w.list->StatusBox(TranslationStatus::Warning)->setChecked(false);
    QCOMPARE(RowsOf(w.list->Table()).size(), 1);
    w.list->StatusBox(TranslationStatus::Warning)->setChecked(true);

    // Typing a colon makes the second line a Warning too; its row comes at its place.
    QTextCursor cursor(w.Destination()->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(":");
    QCOMPARE(RowsOf(w.list->Table()).value(1),
             QStringLiteral("2|Destination|B|Warning|End punctuation: the Source ends with no punctuation, the "
                            "translation with a colon|Darstellungsmodus:"));
    QCOMPARE(w.list->StatusBox(TranslationStatus::Warning)->text(), QStringLiteral("Warning (2)"));
}

// Qt Test runs this first and then the test of the same name once for each row. The two checks
// chosen account for different shares of the three warnings, so a box wired to the wrong check
// gives a wrong count.
void tst_checkswindow::aCheckSwitchedOffLeavesTheListTheMarksAndTheCounts_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("name");
    QTest::newRow("accelerator") << int(QualityCheck::Accelerator) << "Accelerator";
    QTest::newRow("inconsistent") << int(QualityCheck::Inconsistent) << "Inconsistent";
}

void tst_checkswindow::aCheckSwitchedOffLeavesTheListTheMarksAndTheCounts()
{
    QFETCH(int, check);
    QFETCH(QString, name);
    Window w;
    QVERIFY(w.Ready());
    // Three warnings in all: A lacks the accelerator, and B and C translate the same "Close"
    // differently, which makes both of them inconsistent.
    w.window.rtbS->SetText(";A;&Open\r;B;Close\r;C;Close");
    w.window.rtbD->SetText(";A;Öffnen\r;B;Schließen\r;C;Zumachen");
    QVERIFY(w.Open());
    auto *group = w.list->findChild<QGroupBox *>(QStringLiteral("checks"));
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Checks"));
    const QList<QCheckBox *> boxes = group->findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), QualityCheckCount);
    for (QCheckBox *box : boxes)
        QVERIFY(box->isChecked());
    QCheckBox *box = w.list->CheckBox(QualityCheck(check));
    QCOMPARE(box->text(), name);
    QCOMPARE(w.list->StatusBox(TranslationStatus::Warning)->text(), QStringLiteral("Warning (3)"));

    box->click();
    // Without Accelerator the two inconsistent lines stay, 3 - 1 = 2. Without Inconsistent only
    // line A stays, 3 - 2 = 1.
    const int left = check == int(QualityCheck::Accelerator) ? 2 : 1;
    QCOMPARE(w.list->StatusBox(TranslationStatus::Warning)->text(), QStringLiteral("Warning (%1)").arg(left));
    QCOMPARE(w.list->Table()->model()->rowCount(), left);
    // A reason starts with the name of its check and a colon, so the colon is part of what is
    // searched for.
    for (const QString &row : RowsOf(w.list->Table()))
        QVERIFY2(!row.contains(name + u':'), qPrintable(row));
    QCOMPARE(w.Destination()->accessibleDescription(), QStringLiteral("%1 warning").arg(left));
    // Off for the rest of the session: a new text is judged without it.
    w.window.rtbD->SetText(";A;Auf\r;B;Schließen\r;C;Zumachen");
    // "Auf" lacks the accelerator just as "Öffnen" did, so with every check on the count would be
    // 3 again. A load that switched the check back on would show here.
    QCOMPARE(w.list->StatusBox(TranslationStatus::Warning)->text(), QStringLiteral("Warning (%1)").arg(left));

    box->click();
    // The check returns for the text loaded while it was off, not for the one it last judged.
    QCOMPARE(w.list->StatusBox(TranslationStatus::Warning)->text(), QStringLiteral("Warning (3)"));
    QCOMPARE(w.Destination()->accessibleDescription(), QStringLiteral("3 warning"));
}

// Guards against a list that refreshes rows only when a status changes: here the edit changes the
// reasons alone.
void tst_checkswindow::inconsistentReasonsFollowAnEditThatKeepsTheStatuses()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Close\r;B;Close\r;C;Close\r;D;Open");
    w.window.rtbD->SetText(";A;Zu\r;B;Zu\r;C;Schließen\r;D;Auf");
    QVERIFY(w.Open());
    const QAbstractItemModel *model = w.list->Table()->model();
    const int reason = int(WorkListModel::ReasonColumn);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, reason).data().toString(),
             QStringLiteral("Inconsistent: line 3 translates the same Source text otherwise"));
    QCOMPARE(model->index(2, reason).data().toString(),
             QStringLiteral("Inconsistent: lines 1, 2 translate the same Source text otherwise"));

    // The second line takes the third's translation: all three stay Warning,
    // and each row's reason names its new partners, the view told of each.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QTextCursor cursor(w.Destination()->document()->findBlockByNumber(1));
    // Three characters skip `;B;`, so the selection covers just "Zu" and insertText replaces it,
    // leaving the key as it is.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 3);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("Schließen"));
    for (int line : {0, 1, 2})
        QCOMPARE(w.StatusOf(line), TranslationStatus::Warning);
    const QStringList expected = {
        QStringLiteral("Inconsistent: lines 2, 3 translate the same Source text otherwise"),
        QStringLiteral("Inconsistent: line 1 translates the same Source text otherwise"),
        QStringLiteral("Inconsistent: line 1 translates the same Source text otherwise"),
    };
    QCOMPARE(model->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(model->index(row, reason).data().toString(), expected[row]);
        // dataChanged carries the top left and bottom right index of the changed cells. A row
        // counts as told when any one signal's rectangle covers its reason cell, so one signal for
        // rows 0 to 2 does as well as three single ones.
        const bool told = std::any_of(changed.cbegin(), changed.cend(), [row, reason](const QList<QVariant> &args) {
            const QModelIndex from = args.at(0).toModelIndex();
            const QModelIndex to = args.at(1).toModelIndex();
            return from.row() <= row && row <= to.row() && from.column() <= reason && reason <= to.column();
        });
        QVERIFY2(told, qPrintable(QStringLiteral("row %1 was not told of its new reason").arg(row)));
    }
}

void tst_checkswindow::ignoreThisWarningDropsTheLinesWarningsUntilItChanges()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;&Preferences\r;B;Open");
    w.window.rtbD->SetText(";A;Einstellungen\r;B;Öffnen");
    QVERIFY(w.Open());
    QVERIFY(!w.MenuAt(1).contains(QStringLiteral("&Ignore this warning")));
    QAction *ignore = nullptr;
    // One call gives both the texts to search and the action to trigger.
    QVERIFY(w.MenuAt(0, &ignore, QStringLiteral("&Ignore this warning")).contains(QStringLiteral("&Ignore this warning")));
    QVERIFY(ignore);
    ignore->trigger();
    QCOMPARE(w.StatusOf(0), TranslationStatus::None);
    QCOMPARE(w.list->Table()->model()->rowCount(), 0);
    QCOMPARE(w.list->StatusBox(TranslationStatus::Warning)->text(), QStringLiteral("Warning (0)"));
    QVERIFY(!w.MenuAt(0).contains(QStringLiteral("&Ignore this warning")));
    // Switching the checks off and on again keeps it ignored.
    for (int turn = 0; turn < 2; ++turn)
        w.list->CheckBox(QualityCheck::Accelerator)->click();
    // Two clicks must leave the check on. Were it off, the status None below would come from the
    // missing check and prove nothing about the ignored line.
    QVERIFY(w.list->CheckBox(QualityCheck::Accelerator)->isChecked());
    QCOMPARE(w.StatusOf(0), TranslationStatus::None);

    // A change of its text brings the warnings back.
    QTextCursor cursor(w.Destination()->document()->findBlockByNumber(0));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText("n");
    // "Einstellungenn" still has no accelerator. Ignoring holds for the text as it was, not for
    // the line whatever it says.
    QCOMPARE(w.StatusOf(0), TranslationStatus::Warning);
    QCOMPARE(w.list->StatusBox(TranslationStatus::Warning)->text(), QStringLiteral("Warning (1)"));
}

void tst_checkswindow::acceptAsTranslatedCountsASameTextUntilItChanges()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Grantha\r;B;USB\r;C;Open");
    w.window.rtbD->SetText(";A;Grantha\r;B;USB\r;C;Auf");
    QVERIFY(w.Open());
    // "USB" equals its Source text too, yet it counts as translated from the start, so there is
    // nothing to accept. The third line differs from its Source and is not offered the item
    // either.
    QCOMPARE(w.StatusOf(1), TranslationStatus::None);
    QVERIFY(!w.MenuAt(1).contains(QStringLiteral("Accept as translate&d")));
    QVERIFY(!w.MenuAt(2).contains(QStringLiteral("Accept as translate&d")));
    QAction *accept = nullptr;
    w.MenuAt(0, &accept, QStringLiteral("Accept as translate&d"));
    QVERIFY(accept);
    accept->trigger();
    QCOMPARE(w.StatusOf(0), TranslationStatus::None);
    QCOMPARE(w.list->ProgressLabel()->text(), QStringLiteral("3 of 3 lines translated (100%), 0 words left"));

    // Its Source text changed, it is untranslated again once the texts agree.
    QTextCursor cursor(w.window.rtbS->Widget()->document()->findBlockByNumber(0));
    // The Source becomes "Granthas" first, and then the Destination follows. The texts are the
    // same again, but the acceptance was given for "Grantha" and no longer holds.
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText("s");
    QTextCursor own(w.Destination()->document()->findBlockByNumber(0));
    own.movePosition(QTextCursor::EndOfBlock);
    own.insertText("s");
    QCOMPARE(w.StatusOf(0), TranslationStatus::Untranslated);
    // 2 of 3 is 66.7%, shown rounded down. The word left is "Granthas".
    QCOMPARE(w.list->ProgressLabel()->text(), QStringLiteral("2 of 3 lines translated (66%), 1 word left"));
}

// The work list stays closed here: Ctrl+J finds the line without it.
void tst_checkswindow::ctrlJReachesAWarningLine()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Open\r;B;Close\r;C;Save\r;D;Rendering Mode");
    w.window.rtbD->SetText(";A;Öffnen\r;B;Schließen\r;C;Speichern\r;D;Darstellungsmodus:");
    QPlainTextEdit *edit = w.Destination();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_J, Qt::ControlModifier);
    const QTextBlock target = edit->document()->findBlockByNumber(3);
    // The selection starts after `;D;`, three characters in. length() counts the block's separator
    // as well, so 1 is taken off to get the end of the text: 21 characters have a length of 22.
    QCOMPARE(edit->textCursor().anchor(), target.position() + 3);
    QCOMPARE(edit->textCursor().position(), target.position() + target.length() - 1);
    // Home and Up leave the line, so the second jump has to find it again and cannot pass by
    // staying where it was.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(edit->textCursor().position(), target.position() + target.length() - 1);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(tst_checkswindow)
#include "tst_checkswindow.moc"
