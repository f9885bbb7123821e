// Find, Replace and Go to in the real window, driven by the keyboard and
// the tool windows' own controls as a user drives them.

#include "assist/assists.h"
#include "assist/findwindow.h"
#include "assist/gotodialog.h"
#include "tests/assist/search_texts.h"
#include "tests/support/aided_window.h"
#include "window/dialogs.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/statusbarbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QElapsedTimer>

namespace {

// Each line is a leading `;`, a keyword, a text and a last field. The tests count columns in them:
// the text starts at column 11 after `;Menu.Open;` and at 12 after `;Menu.Close;`, so a changed
// word here moves the numbers used below.
const QStringList SourceLines = {
    ";Menu.Open;Open a file;Shown in the menu",
    ";Menu.Close;Close the file;Open menu",
    ";Menu.Save;Save the file as;Save",
};
// `Datei` stands here eight times: four times in the text fields, three times in other fields as a
// whole word, and once inside `Dateien`. The counts 4, 7 and 8 expected by the replaceAll rows
// come from this.
const QStringList DestinationLines = {
    ";Menu.Open;Datei öffnen;Shown in the menu",
    ";Menu.Close;Datei schließen;Datei menu",
    ";Menu.Save;Datei speichern unter;Datei",
    ";Datei;Die Datei ist weg;Dateien",
};

// A window with the sample texts in its panes, and shortcuts to the tool windows' controls by
// name. Each test makes its own, so options, fields and window positions do not carry over from
// one test to the next.
struct Window : AidedWindow {
    Window() : AidedWindow(false, {.source = SourceLines.join(u'\r'), .destination = DestinationLines.join(u'\r')}) {}
    // The tool windows hidden and the main window active again.
    bool BackToTheWindow()
    {
        Find().hide();
        GoTo().hide();
        window.activateWindow();
        // Activation arrives through the event loop, so it has to be waited for. The result is
        // false when the wait times out, which is why the callers check it.
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; });
    }

    FindWindow &Find() { return *assists->Find(); }
    GoToDialog &GoTo() { return *assists->GoTo(); }
    QPlainTextEdit *Edit(PaneBox *pane) { return pane->Widget(); }

    template <typename Control>
    Control *Control_(QWidget *in, const QString &name)
    {
        // Controls are found by the name that assistive programs are given, and the first match
        // wins. A renamed control therefore breaks every test that uses it, and
        // controlsCarryTheirNames lists the names relied on.
        for (Control *control : in->findChildren<Control *>()) {
            if (control->accessibleName() == name)
                return control;
        }
        // Ends the whole run instead of returning null, which the callers would use without a
        // check.
        qFatal("No control %s", qPrintable(name));
    }
    QLineEdit *Field(const QString &name) { return Control_<QLineEdit>(&Find(), name); }
    // QAbstractButton covers push buttons, check boxes and radio buttons, so one lookup serves the
    // commands, the options and the choice of pane.
    QAbstractButton *Button(const QString &name) { return Control_<QAbstractButton>(&Find(), name); }

    // Ctrl+F from the pane, the search text typed over the old one.
    void Search(PaneBox *pane, const QString &text)
    {
        // The focus decides which pane the search is for, so it has to be set before the key is
        // sent. Whatever Ctrl+F takes from the selection is then replaced by the given text.
        pane->Widget()->setFocus();
        QTest::keyClick(pane->Widget(), Qt::Key_F, Qt::ControlModifier);
        Field("Find")->setText(text);
    }
    // Qt gives line ends inside selectedText() as U+2029, so a selection over several lines would
    // not compare equal to a text joined with \n.
    QString Selected(PaneBox *pane) { return pane->Widget()->textCursor().selectedText(); }
    // toPlainText() separates lines with \n, while the panes' own Text() and SetText() work with
    // \r. Expected texts are joined to suit the side they are compared with.
    QString DestinationText() { return Edit(window.rtbD)->toPlainText(); }
};

} // namespace

// The tests start a command by key or by button and then look at the pane's selection, the status
// line and the text. With the short sample texts the result is there when the click returns. A
// long text or a costly pattern goes on aside, so those tests wait until Searching() is false
// before they look.
class tst_FindWindow : public QObject
{
    Q_OBJECT
private slots:
    void controlsCarryTheirNames();
    void ctrlFTakesTheSelectionAndThePane();
    void ctrlHPutsTheFocusInReplaceWith();
    void findNextAndPreviousWrapOnce();
    void aMatchIsAnOrdinarySelectionChange();
    void autoSelectFollowsAMatch();
    void opensBesideTheWindowThenWhereItWasLeft();
    void f3RepeatsTheSearchWhileHidden();
    void aMatchOutOfViewComesToTheMiddle();
    void escapeHidesAndTheFieldsStay();
    void replaceTakesTheSelectedMatchThenFindsTheNext();
    void replaceAll_data();
    void replaceAll();
    void replaceAllIsOneUndoStepAndKeepsTheCaret();
    void aReplacementThatShiftsFieldsIsRefused();
    void anInvalidPatternChangesNothing();
    void sourceSearchesCannotReplace();
    void ctrlFQuotesTheSelectionForAPattern_data();
    void ctrlFQuotesTheSelectionForAPattern();
    void aRunawaySearchLeavesTheWindowAnswering();
    void aRunawaySearchStops_data();
    void aRunawaySearchStops();
    void aPatternTooComplexForALineIsTold_data();
    void aPatternTooComplexForALineIsTold();
    void aReplacementNeverEndsALineInAText();
    void goToReachesALine_data();
    void goToReachesALine();
    void goToStaysWhenNoLineMatches();
    void goToCompletesTheFocusedPanesKeywords();
};

void tst_FindWindow::controlsCarryTheirNames()
{
    Window w;
    QVERIFY(w.Ready());
    QCOMPARE(w.Find().windowTitle(), QStringLiteral("Find"));
    QVERIFY(w.Find().windowFlags() & Qt::Tool);
    QVERIFY(!w.Find().isModal());
    QCOMPARE(w.Find().parentWidget(), &w.window);

    QStringList names;
    for (QWidget *control : w.Find().findChildren<QWidget *>()) {
        // Only fields and buttons are gathered, since these are the controls a user acts on. The
        // list below has to be complete: a new button or field without an entry fails the test.
        if (qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control)) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            names << accessible->text(QAccessible::Name);
        }
    }
    // findChildren() gives the controls in the order they were added, so sorting frees the check
    // from the layout.
    names.sort();
    QCOMPARE(names, (QStringList{"Close", "Destination", "Find", "Find next", "Find previous",
                                 "In texts only", "Match case", "Regular expression", "Replace",
                                 "Replace all", "Replace with", "Source", "Whole words"}));
    QVERIFY(!w.Button("Match case")->isChecked());
    QVERIFY(!w.Button("Whole words")->isChecked());
    QVERIFY(!w.Button("Regular expression")->isChecked());
    // This option is on from the start and the others are off. The other tests build on that: one
    // click on `In texts only` turns it off.
    QVERIFY(w.Button("In texts only")->isChecked());
    // The default button is what Enter in a field presses, and findNextAndPreviousWrapOnce
    // searches that way.
    QVERIFY(qobject_cast<QPushButton *>(w.Button("Find next"))->isDefault());

    // Every field has a label whose mnemonic leads to it.
    QList<QWidget *> buddies;
    for (QLabel *label : w.Find().findChildren<QLabel *>()) {
        if (label->buddy())
            buddies << label->buddy();
    }
    QVERIFY(buddies.contains(w.Field("Find")));
    QVERIFY(buddies.contains(w.Field("Replace with")));
}

void tst_FindWindow::ctrlFTakesTheSelectionAndThePane()
{
    Window w;
    QVERIFY(w.Ready());
    QTextCursor cursor = w.Edit(w.window.rtbS)->textCursor();
    // In `;Menu.Open;Open a file;` the text starts at column 11, so columns 18 to 22 hold `file`.
    cursor.setPosition(int(Offset(SourceLines, 0, 18)));
    cursor.setPosition(int(Offset(SourceLines, 0, 22)), QTextCursor::KeepAnchor);
    // textCursor() hands out a copy, so the selection takes effect only once the cursor is set
    // back.
    w.Edit(w.window.rtbS)->setTextCursor(cursor);
    w.Edit(w.window.rtbS)->setFocus();
    QTest::keyClick(w.Edit(w.window.rtbS), Qt::Key_F, Qt::ControlModifier);

    QVERIFY(w.Find().isVisible());
    QTRY_VERIFY(w.Field("Find")->hasFocus());
    QCOMPARE(w.Field("Find")->text(), QStringLiteral("file"));
    QVERIFY(w.Button("Source")->isChecked());

    // A selection over a line end stays out.
    w.Field("Find")->setText(QStringLiteral("Save"));
    cursor.setPosition(int(Offset(SourceLines, 1, 3)), QTextCursor::KeepAnchor);
    w.Edit(w.window.rtbS)->setTextCursor(cursor);
    QVERIFY(w.BackToTheWindow());
    w.Edit(w.window.rtbS)->setFocus();
    QTest::keyClick(w.Edit(w.window.rtbS), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.Find().isVisible());
    QCOMPARE(w.Field("Find")->text(), QStringLiteral("Save"));
    QVERIFY(w.Button("Source")->isChecked());

    // Neither pane has the focus: the Destination.
    QVERIFY(w.BackToTheWindow());
    // With no pane focused the key goes to the window itself. The Source was the pane searched
    // last, so the Destination checked below is a fixed choice and not a remembered one.
    w.Edit(w.window.rtbS)->clearFocus();
    QTest::keyClick(&w.window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.Find().isVisible());
    QVERIFY(w.Button("Destination")->isChecked());
}

void tst_FindWindow::ctrlHPutsTheFocusInReplaceWith()
{
    Window w;
    QVERIFY(w.Ready());
    w.Edit(w.window.rtbD)->setFocus();
    QTest::keyClick(w.Edit(w.window.rtbD), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(w.Find().isVisible());
    // The focus moves through the event loop, so it is waited for rather than read at once.
    QTRY_VERIFY(w.Field("Replace with")->hasFocus());
    QVERIFY(w.Button("Destination")->isChecked());
}

void tst_FindWindow::findNextAndPreviousWrapOnce()
{
    Window w;
    QVERIFY(w.Ready());
    // Written in lower case on purpose: `Match case` is off, so it still finds `Datei`.
    w.Search(w.window.rtbD, QStringLiteral("datei"));
    // In the texts only: lines 0, 1, 2 and the one inside line 3's text.
    const QList<qsizetype> matches = {Offset(DestinationLines, 0, 11), Offset(DestinationLines, 1, 12),
                                      Offset(DestinationLines, 2, 11), Offset(DestinationLines, 3, 11)};
    for (qsizetype match : matches) {
        QTest::keyClick(w.Field("Find"), Qt::Key_Return);
        QCOMPARE(w.window.rtbD->SelStart(), match);
        QCOMPARE(w.Selected(w.window.rtbD), QStringLiteral("Datei"));
        QCOMPARE(w.Find().Status(), QString());
    }
    // The fifth step has no match left below and starts again from the top. F3 works inside the
    // tool window as well.
    QTest::keyClick(w.Field("Find"), Qt::Key_F3);
    QCOMPARE(w.window.rtbD->SelStart(), matches[0]);
    QCOMPARE(w.Find().Status(), QStringLiteral("Wrapped around to the start"));

    // Back from the first match there is nothing above, so the search wraps the other way, to the
    // last match. The step after that needs no wrap and has to clear the status.
    QTest::keyClick(w.Field("Find"), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(w.window.rtbD->SelStart(), matches[3]);
    QCOMPARE(w.Find().Status(), QStringLiteral("Wrapped around to the end"));
    w.Button("Find previous")->click();
    QCOMPARE(w.window.rtbD->SelStart(), matches[2]);
    QCOMPARE(w.Find().Status(), QString());

    w.Field("Find")->setText(QStringLiteral("Zebra"));
    w.Button("Find next")->click();
    QCOMPARE(w.Find().Status(), QStringLiteral("Not found"));
    // A search without a result leaves the earlier match selected, so the user's place is kept.
    QCOMPARE(w.window.rtbD->SelStart(), matches[2]);
}

void tst_FindWindow::aMatchIsAnOrdinarySelectionChange()
{
    Window w;
    QVERIFY(w.Ready());
    w.Search(w.window.rtbD, QStringLiteral("speichern"));
    w.Button("Find next")->click();
    // `;Menu.Save;` is 11 characters and `Datei ` six more, so the word starts at column 17.
    const qsizetype found = Offset(DestinationLines, 2, 17);
    QCOMPARE(w.window.rtbD->SelStart(), found);
    // Caret tracking ran: the counter and the line's keyword.
    QCOMPARE(w.window.StatusBar->Panels(1)->Text(), QStringLiteral("Counter: %1").arg(found));
    QCOMPARE(w.window.CurrentKeyword, QStringLiteral("Menu.Save"));
}

void tst_FindWindow::autoSelectFollowsAMatch()
{
    Window w;
    QVERIFY(w.Ready());
    ToolbarButton *autoSelect = w.window.Toolbar->Buttons(QStringLiteral("auto_select"));
    QTest::mouseClick(autoSelect->Widget(), Qt::LeftButton);
    // Makes sure the click really switched the button on; with it off the Source caret would have
    // no reason to move.
    QVERIFY(autoSelect->Value() != 0);
    w.Search(w.window.rtbD, QStringLiteral("speichern"));
    w.Button("Find next")->click();
    // The match stays selected; the Source's line at the same offset has
    // its keyword, so the Source caret is copied there.
    const qsizetype match = Offset(DestinationLines, 2, 17);
    QCOMPARE(w.window.rtbD->SelStart(), match);
    QCOMPARE(w.Selected(w.window.rtbD), QStringLiteral("speichern"));
    QVERIFY(match > Offset(SourceLines, 2, 0) && match < Offset(SourceLines, 3, 0));
    QCOMPARE(w.window.rtbS->SelStart(), match);
    // The Source gets a caret and no selection.
    QCOMPARE(w.Selected(w.window.rtbS), QString());
    // Find next goes on from the match and Replace replaces it.
    w.Field("Find")->setText(QStringLiteral("Datei"));
    w.Button("Find next")->click();
    QCOMPARE(w.Find().Status(), QString());
    w.Button("Find next")->click();
    QCOMPARE(w.Find().Status(), QStringLiteral("Wrapped around to the start"));
    w.Field("Replace with")->setText(QStringLiteral("Akte"));
    w.Button("Replace")->click();
    QCOMPARE(w.Find().Status(), QStringLiteral("1 replaced"));
    w.Button("Replace")->click();
    QStringList expected = DestinationLines;
    expected[0] = ";Menu.Open;Akte öffnen;Shown in the menu";
    expected[1] = ";Menu.Close;Akte schließen;Datei menu";
    QCOMPARE(w.DestinationText(), expected.join(u'\n'));
}

void tst_FindWindow::opensBesideTheWindowThenWhereItWasLeft()
{
    Window w;
    QVERIFY(w.Ready());
    w.Search(w.window.rtbD, QStringLiteral("Datei"));
    // Level with the window's top, on the screen.
    QCOMPARE(w.Find().frameGeometry().top(), w.window.frameGeometry().top());
    QVERIFY(w.window.screen()->availableGeometry().contains(w.Find().frameGeometry().topLeft()));
    QVERIFY(w.BackToTheWindow());
    // Moved by the user to another place on the screen.
    const QPoint moved = w.Find().pos() + QPoint(-11, 5);
    w.Find().move(moved);
    w.Search(w.window.rtbD, QStringLiteral("Datei"));
    QCOMPARE(w.Find().pos(), moved);
}

void tst_FindWindow::f3RepeatsTheSearchWhileHidden()
{
    Window w;
    QVERIFY(w.Ready());
    w.Search(w.window.rtbD, QStringLiteral("Datei"));
    QVERIFY(w.BackToTheWindow());
    w.Edit(w.window.rtbD)->setFocus();
    QTest::keyClick(w.Edit(w.window.rtbD), Qt::Key_F3);
    // F3 takes its text and options from the hidden window's fields and searches from the pane's
    // caret, without bringing the window back.
    QCOMPARE(w.window.rtbD->SelStart(), Offset(DestinationLines, 0, 11));
    QTest::keyClick(w.Edit(w.window.rtbD), Qt::Key_F3);
    QCOMPARE(w.window.rtbD->SelStart(), Offset(DestinationLines, 1, 12));
    QTest::keyClick(w.Edit(w.window.rtbD), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(w.window.rtbD->SelStart(), Offset(DestinationLines, 0, 11));
    QVERIFY(!w.Find().isVisible());
}

void tst_FindWindow::aMatchOutOfViewComesToTheMiddle()
{
    Window w;
    // Far more lines than fit in the view, so the first match has to be scrolled to. The second
    // lies two lines below it and is in view once the first is in the middle.
    QStringList lines(2000, QStringLiteral(";Key;Ein Text;Info"));
    lines[1500] = QStringLiteral(";Far;Die Nadel im Heu;Info");
    lines[1502] = QStringLiteral(";Near;Noch eine Nadel;Info");
    w.window.rtbD->SetText(lines.join(u'\r'));
    QVERIFY(w.Ready());
    QPlainTextEdit *edit = w.Edit(w.window.rtbD);
    w.Search(w.window.rtbD, QStringLiteral("Nadel"));
    w.Button("Find next")->click();
    QCOMPARE(edit->textCursor().blockNumber(), 1500);
    const int middle = edit->viewport()->height() / 2;
    const int line = edit->cursorRect().height();
    // The pane scrolls by whole lines, so the match can miss the exact middle; one line's height
    // is allowed either way.
    QVERIFY2(qAbs(edit->cursorRect().center().y() - middle) <= line, "the match in the middle");

    // The next match is in view already: the view stays.
    const int scrolled = edit->verticalScrollBar()->value();
    w.Button("Find next")->click();
    QCOMPARE(edit->textCursor().blockNumber(), 1502);
    QCOMPARE(edit->verticalScrollBar()->value(), scrolled);
}

void tst_FindWindow::escapeHidesAndTheFieldsStay()
{
    Window w;
    QVERIFY(w.Ready());
    w.Search(w.window.rtbD, QStringLiteral("Datei"));
    w.Field("Replace with")->setText(QStringLiteral("File"));
    w.Button("Match case")->click();
    // With no search running Escape closes the window. While one is running it only stops the
    // search, as aRunawaySearchStops shows.
    QTest::keyClick(w.Field("Find"), Qt::Key_Escape);
    QVERIFY(!w.Find().isVisible());
    QVERIFY(w.BackToTheWindow());
    w.Edit(w.window.rtbD)->setFocus();
    QTest::keyClick(w.Edit(w.window.rtbD), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w.Find().isVisible());
    QCOMPARE(w.Field("Find")->text(), QStringLiteral("Datei"));
    QCOMPARE(w.Field("Replace with")->text(), QStringLiteral("File"));
    QVERIFY(w.Button("Match case")->isChecked());
    // Opening again must show the same window. A second one would start with empty fields and its
    // own options.
    QCOMPARE(w.window.findChildren<FindWindow *>().size(), 1);

    w.Button("Close")->click();
    QVERIFY(!w.Find().isVisible());
}

void tst_FindWindow::replaceTakesTheSelectedMatchThenFindsTheNext()
{
    Window w;
    QVERIFY(w.Ready());
    w.Search(w.window.rtbD, QStringLiteral("Datei"));
    w.Field("Replace with")->setText(QStringLiteral("File"));

    // Nothing selected: Replace only finds.
    w.Button("Replace")->click();
    QCOMPARE(w.DestinationText(), DestinationLines.join(u'\n'));
    QCOMPARE(w.window.rtbD->SelStart(), Offset(DestinationLines, 0, 11));

    w.Button("Replace")->click();
    QStringList expected = DestinationLines;
    expected[0] = ";Menu.Open;File öffnen;Shown in the menu";
    QCOMPARE(w.DestinationText(), expected.join(u'\n'));
    QCOMPARE(w.window.rtbD->SelStart(), Offset(expected, 1, 12));
    QCOMPARE(w.Selected(w.window.rtbD), QStringLiteral("Datei"));
    QCOMPARE(w.Find().Status(), QStringLiteral("1 replaced"));

    // A single undo has to bring the old text back, so replacing and going on to the next match
    // leave one step behind.
    w.Edit(w.window.rtbD)->undo();
    QCOMPARE(w.DestinationText(), DestinationLines.join(u'\n'));
}

void tst_FindWindow::replaceAll_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    // A name listed here is clicked once. As `In texts only` starts switched on, a row that lists
    // it searches the whole lines.
    QTest::addColumn<QStringList>("checks");  // the check boxes to turn over
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("status");

    QTest::newRow("texts only") << "Datei" << "File" << QStringList()
        << QStringList{";Menu.Open;File öffnen;Shown in the menu", ";Menu.Close;File schließen;Datei menu",
                       ";Menu.Save;File speichern unter;Datei", ";Datei;Die File ist weg;Dateien"}
        << "4 replaced";
    QTest::newRow("anywhere") << "Datei" << "File" << QStringList{"In texts only"}
        << QStringList{";Menu.Open;File öffnen;Shown in the menu", ";Menu.Close;File schließen;File menu",
                       ";Menu.Save;File speichern unter;File", ";File;Die File ist weg;Fileen"}
        << "8 replaced";
    // `Dateien` is left alone because `Datei` is only its beginning, so one fewer than without
    // `Whole words`.
    QTest::newRow("whole words, anywhere") << "Datei" << "File" << QStringList{"In texts only", "Whole words"}
        << QStringList{";Menu.Open;File öffnen;Shown in the menu", ";Menu.Close;File schließen;File menu",
                       ";Menu.Save;File speichern unter;File", ";File;Die File ist weg;Dateien"}
        << "7 replaced";
    // The text has `Die` with a capital, so nothing matches and the count is 0. The next row has
    // the same pattern with case ignored and finds that one word.
    QTest::newRow("match case") << "die" << "the" << QStringList{"Match case"}
        << DestinationLines << "0 replaced";
    QTest::newRow("case ignored") << "die" << "the" << QStringList()
        << QStringList{";Menu.Open;Datei öffnen;Shown in the menu", ";Menu.Close;Datei schließen;Datei menu",
                       ";Menu.Save;Datei speichern unter;Datei", ";Datei;the Datei ist weg;Dateien"}
        << "1 replaced";
    // `$` matches where the text field ends although the line goes on after it. In `Datei
    // speichern unter` the last two words change places, giving `Datei unter speichern`.
    QTest::newRow("regex $ is the end of the text") << "(\\w+) (\\w+)$" << "\\2 \\1" << QStringList{"Regular expression"}
        << QStringList{";Menu.Open;öffnen Datei;Shown in the menu", ";Menu.Close;schließen Datei;Datei menu",
                       ";Menu.Save;Datei unter speichern;Datei", ";Datei;Die Datei weg ist;Dateien"}
        << "4 replaced";
    QTest::newRow("regex ^ is the start of the text") << "^(\\w+) (\\w+)" << "\\2, \\1"
        << QStringList{"Regular expression"}
        << QStringList{";Menu.Open;öffnen, Datei;Shown in the menu", ";Menu.Close;schließen, Datei;Datei menu",
                       ";Menu.Save;speichern, Datei unter;Datei", ";Datei;Datei, Die ist weg;Dateien"}
        << "4 replaced";
    QTest::newRow("regex $ is the end of the line, anywhere") << "(\\w+) (\\w+)$" << "\\2 \\1"
        << QStringList{"Regular expression", "In texts only"}
        << QStringList{";Menu.Open;Datei öffnen;Shown in menu the", ";Menu.Close;Datei schließen;menu Datei",
                       ";Menu.Save;Datei speichern unter;Datei", ";Datei;Die Datei ist weg;Dateien"}
        << "2 replaced";
    // \w has to match letters such as ö and ß. Limited to ASCII it would not match at the start of
    // `öffnen` and would stop inside `schließen`.
    QTest::newRow("regex, Unicode words") << "(Datei) (\\w+)" << "\\2 \\1" << QStringList{"Regular expression"}
        << QStringList{";Menu.Open;öffnen Datei;Shown in the menu", ";Menu.Close;schließen Datei;Datei menu",
                       ";Menu.Save;speichern Datei unter;Datei", ";Datei;Die ist Datei weg;Dateien"}
        << "4 replaced";
}

void tst_FindWindow::replaceAll()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QStringList, checks);
    QFETCH(QStringList, expected);
    QFETCH(QString, status);

    Window w;
    QVERIFY(w.Ready());
    w.Search(w.window.rtbD, pattern);
    w.Field("Replace with")->setText(replacement);
    for (const QString &check : checks)
        w.Button(check)->click();
    w.Button("Replace all")->click();
    QCOMPARE(w.DestinationText(), expected.join(u'\n'));
    QCOMPARE(w.Find().Status(), status);
    // Replacing works on the Destination alone, so the Source must come out as it went in.
    QCOMPARE(w.Edit(w.window.rtbS)->toPlainText(), SourceLines.join(u'\n'));
}

void tst_FindWindow::replaceAllIsOneUndoStepAndKeepsTheCaret()
{
    Window w;
    QVERIFY(w.Ready());
    QPlainTextEdit *edit = w.Edit(w.window.rtbD);
    // The caret in line 2 after "speichern": two shorter texts before it.
    w.window.rtbD->SetSelStart(Offset(DestinationLines, 2, 26));
    w.Search(w.window.rtbD, QStringLiteral("Datei"));
    w.Field("Replace with")->setText(QStringLiteral("Akte"));
    w.Button("Replace all")->click();
    QCOMPARE(w.Find().Status(), QStringLiteral("4 replaced"));
    QCOMPARE(w.window.rtbD->SelStart(), Offset(DestinationLines, 2, 26) - 3);
    const QTextCursor caret = edit->textCursor();
    QCOMPARE(caret.block().text().left(caret.positionInBlock()), QStringLiteral(";Menu.Save;Akte speichern"));

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.DestinationText(), DestinationLines.join(u'\n'));
    // After one undo nothing is left to undo: the four replacements were a single step, and
    // setting the text at the start added none.
    QVERIFY(!edit->document()->isUndoAvailable());
}

void tst_FindWindow::aReplacementThatShiftsFieldsIsRefused()
{
    Window w;
    QVERIFY(w.Ready());
    w.Search(w.window.rtbD, QStringLiteral("Datei"));
    w.Field("Replace with")->setText(QStringLiteral("Datei;Akte"));
    const QString refused = QStringLiteral("Not replaced: a ';' or a line end in a text field would shift the line's fields");
    w.Button("Replace all")->click();
    QCOMPARE(w.Find().Status(), refused);
    QCOMPARE(w.DestinationText(), DestinationLines.join(u'\n'));

    // A single Replace needs a selected match first. The refusal has to leave that match selected,
    // so the user can correct the replacement and go on.
    w.Button("Find next")->click();
    w.Button("Replace")->click();
    QCOMPARE(w.Find().Status(), refused);
    QCOMPARE(w.DestinationText(), DestinationLines.join(u'\n'));
    QCOMPARE(w.Selected(w.window.rtbD), QStringLiteral("Datei"));

    // Anywhere in a line a ';' is the user's to write.
    w.Button("In texts only")->click();
    // The match is still selected from before, so this click replaces it. The written `;` now does
    // split the field, which is allowed when whole lines are searched.
    w.Button("Replace")->click();
    QVERIFY(w.DestinationText().startsWith(";Menu.Open;Datei;Akte öffnen;"));
}

void tst_FindWindow::anInvalidPatternChangesNothing()
{
    Window w;
    QVERIFY(w.Ready());
    w.Search(w.window.rtbD, QStringLiteral("(Datei"));
    w.Button("Regular expression")->click();
    w.Field("Replace with")->setText(QStringLiteral("x"));
    // The expected message is taken from QRegularExpression for the pattern as typed, so the test
    // does not depend on the library's wording.
    const QString told = QStringLiteral("Invalid pattern: ")
                         + QRegularExpression(QStringLiteral("(Datei")).errorString();
    // Each of the four commands has to check the pattern before it does anything: the text stays
    // as it was and nothing gets selected.
    for (const char *button : {"Find next", "Find previous", "Replace", "Replace all"}) {
        w.Button(button)->click();
        QCOMPARE(w.Find().Status(), told);
        QCOMPARE(w.DestinationText(), DestinationLines.join(u'\n'));
        QCOMPARE(w.window.rtbD->SelLength(), qsizetype(0));
    }
    // As plain text it is found.
    w.Field("Find")->setText(QStringLiteral("(x"));
    w.Button("Regular expression")->click();
    // `(x` is no valid pattern but is fine as plain text. It occurs nowhere, so the answer is `Not
    // found` and not a complaint about the pattern.
    w.Button("Find next")->click();
    QCOMPARE(w.Find().Status(), QStringLiteral("Not found"));
}

void tst_FindWindow::sourceSearchesCannotReplace()
{
    Window w;
    QVERIFY(w.Ready());
    w.Search(w.window.rtbS, QStringLiteral("file"));
    QVERIFY(w.Button("Source")->isChecked());
    // Replacing is offered for the Destination only. The buttons follow the choice of pane at
    // once, as the switch further down shows.
    QVERIFY(!w.Button("Replace")->isEnabled());
    QVERIFY(!w.Button("Replace all")->isEnabled());
    w.Button("Find next")->click();
    QCOMPARE(w.window.rtbS->SelStart(), Offset(SourceLines, 0, 18));
    w.Button("Destination")->click();
    QVERIFY(w.Button("Replace")->isEnabled());
    QVERIFY(w.Button("Replace all")->isEnabled());
}

void tst_FindWindow::goToReachesALine_data()
{
    QTest::addColumn<bool>("inSource");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("selected");

    // Typed numbers count lines from 1 and the expected line counts from 0, so 3 leads to 2.
    QTest::newRow("a number") << false << "3" << 2 << "Datei speichern unter";
    QTest::newRow("a keyword") << false << "Menu.Close" << 1 << "Datei schließen";
    // `Menu.S` is no whole keyword, but it is the start of `Menu.Save` and of no other.
    QTest::newRow("the beginning of a keyword") << false << "Menu.S" << 2 << "Datei speichern unter";
    QTest::newRow("the keyword before a longer one") << false << "Datei" << 3 << "Die Datei ist weg";
    QTest::newRow("in the Source") << true << "Menu.Save" << 2 << "Save the file as";
}

void tst_FindWindow::goToReachesALine()
{
    QFETCH(bool, inSource);
    QFETCH(QString, typed);
    QFETCH(int, line);
    QFETCH(QString, selected);

    Window w;
    QVERIFY(w.Ready());
    PaneBox *pane = inSource ? w.window.rtbS : w.window.rtbD;
    // The focused pane is the one Ctrl+G works on, so the focus has to be set before the key.
    pane->Widget()->setFocus();
    QTest::keyClick(pane->Widget(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(w.GoTo().windowTitle(), QStringLiteral("Go to"));
    QVERIFY(w.GoTo().isVisible());
    auto *field = w.GoTo().findChild<QLineEdit *>();
    QCOMPARE(field->accessibleName(), QStringLiteral("Line or keyword"));
    QTRY_VERIFY(field->hasFocus());
    field->setText(typed);
    QTest::keyClick(field, Qt::Key_Return);

    // The window closes by itself once a line is found; goToStaysWhenNoLineMatches covers the
    // other case.
    QVERIFY(!w.GoTo().isVisible());
    QCOMPARE(pane->Widget()->textCursor().blockNumber(), line);
    // It is the line's text field that gets selected, not the whole line, so the user can type
    // over the text at once.
    QCOMPARE(w.Selected(pane), selected);
    QCOMPARE(pane->SelLength(), qsizetype(selected.size()));
}

void tst_FindWindow::goToStaysWhenNoLineMatches()
{
    Window w;
    QVERIFY(w.Ready());
    w.Edit(w.window.rtbD)->setFocus();
    QTest::keyClick(w.Edit(w.window.rtbD), Qt::Key_G, Qt::ControlModifier);
    auto *field = w.GoTo().findChild<QLineEdit *>();
    // 99 is past the last line, and the answer is the same as for an unknown keyword. The window
    // stays open with the text in it, and the caret does not move.
    for (const QString typed : {"Menu.Quit", "99"}) {
        field->setText(typed);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(w.GoTo().isVisible());
        QCOMPARE(w.GoTo().Status(), QStringLiteral("No line has the keyword ") + typed);
        QCOMPARE(w.window.rtbD->SelStart(), qsizetype(0));
    }
}

void tst_FindWindow::goToCompletesTheFocusedPanesKeywords()
{
    Window w;
    QStringList lines = DestinationLines;
    // A keyword that only the Destination has, used at the end to tell the two panes' lists apart.
    lines << ";Menu.Quit;Beenden;";
    w.window.rtbD->SetText(lines.join(u'\r'));
    QVERIFY(w.Ready());
    auto *field = w.GoTo().findChild<QLineEdit *>();

    w.Edit(w.window.rtbD)->setFocus();
    QTest::keyClick(w.Edit(w.window.rtbD), Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(field->hasFocus());
    // The keywords are gathered aside.
    QTRY_VERIFY(w.GoTo().KeywordsReady());
    // Typed key by key, since a completer reacts to typing and not to setText().
    QTest::keyClicks(field, "Menu.");
    QCompleter *completer = w.GoTo().Completer();
    QStringList offered;
    for (int row = 0; row < completer->completionCount(); ++row) {
        completer->setCurrentRow(row);
        offered << completer->currentCompletion();
    }
    // In the order of the keywords, each once.
    QCOMPARE(offered, (QStringList{"Menu.Close", "Menu.Open", "Menu.Quit", "Menu.Save"}));
    // Enter goes to what is typed, the list of completions open or not.
    QTest::keyClicks(field, "Q");
    QTRY_VERIFY(completer->popup()->isVisible());
    // While the list is open it receives the keys, so Enter is sent to it. Nothing is picked in
    // the list, so the typed `Menu.Q` counts, and as the start of `Menu.Quit` it leads to that
    // line.
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QTRY_VERIFY(!w.GoTo().isVisible());
    QCOMPARE(w.Selected(w.window.rtbD), QStringLiteral("Beenden"));

    // A completion chosen in the list: Enter goes to it.
    QVERIFY(w.BackToTheWindow());
    w.Edit(w.window.rtbD)->setFocus();
    QTest::keyClick(w.Edit(w.window.rtbD), Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(field->hasFocus());
    QTRY_VERIFY(w.GoTo().KeywordsReady());
    // The field may still hold the last entry, so it is emptied before the typing starts anew.
    field->clear();
    QTest::keyClicks(field, "Menu.");
    QTRY_VERIFY(completer->popup()->isVisible());
    // Down twice goes to the second row, past `Menu.Close` to `Menu.Open`, whose text is checked
    // below.
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QTRY_VERIFY(!w.GoTo().isVisible());
    QCOMPARE(w.Selected(w.window.rtbD), QStringLiteral("Datei öffnen"));
    QVERIFY(w.BackToTheWindow());

    // The Source has no Menu.Quit.
    w.Edit(w.window.rtbS)->setFocus();
    QTest::keyClick(w.Edit(w.window.rtbS), Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(field->hasFocus());
    QTRY_VERIFY(w.GoTo().KeywordsReady());
    field->clear();
    QTest::keyClicks(field, "Menu.Q");
    // The keywords are gathered again for the pane focused at Ctrl+G. A list kept from the
    // Destination would still offer `Menu.Quit`.
    QCOMPARE(completer->completionCount(), 0);
}

void tst_FindWindow::ctrlFQuotesTheSelectionForAPattern_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<QString>("field");

    const QString price = QStringLiteral(";Price;Preis (netto) 5.00 $;x");
    // `;Price;` is 7 characters and the text 20, so 7 to 27 selects exactly the text field.
    QTest::newRow("plain") << price << 7 << 27 << false << "Preis (netto) 5.00 $";
    // The same selection with patterns on: every character that is not a letter or a digit gets a
    // backslash, the spaces included, so the pattern means just the selected text.
    QTest::newRow("a pattern") << price << 7 << 27 << true << "Preis\\ \\(netto\\)\\ 5\\.00\\ \\$";
    QTest::newRow("a pattern, brackets and stars") << QStringLiteral(";K;a[1]*b+;x") << 3 << 10 << true
                                                   << "a\\[1\\]\\*b\\+";
    // 6 * 7000 = 42000 characters. A QLineEdit holds 32767 by default and cuts off the rest, so
    // the Find field has to have a higher limit.
    const QString longText = QStringLiteral("Datei ").repeated(7000);
    QTest::newRow("longer than a field holds at first") << ";Long;" + longText + ";x" << 6
        << int(6 + longText.size()) << false << longText;
}

void tst_FindWindow::ctrlFQuotesTheSelectionForAPattern()
{
    QFETCH(QString, line);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, regex);
    QFETCH(QString, field);

    Window w;
    QVERIFY(w.Ready());
    // The same text once more after a line where a pattern would match it
    // unquoted.
    const QString decoy = QStringLiteral(";Decoy;Preis netto 5X00 a11b;x");
    w.window.rtbD->SetText(decoy + u'\r' + line + u'\r' + line);
    // The option has to be on before Ctrl+F, because the selection is quoted at the moment it is
    // taken over.
    if (regex) {
        w.Search(w.window.rtbD, QStringLiteral("x"));
        w.Button("Regular expression")->click();
        QVERIFY(w.BackToTheWindow());
    }
    // The decoy line and its line end come first, so this is where the first copy of the line
    // starts.
    const int start = int(decoy.size() + 1);
    QTextCursor cursor = w.Edit(w.window.rtbD)->textCursor();
    cursor.setPosition(start + from);
    cursor.setPosition(start + to, QTextCursor::KeepAnchor);
    w.Edit(w.window.rtbD)->setTextCursor(cursor);
    w.Edit(w.window.rtbD)->setFocus();
    QTest::keyClick(w.Edit(w.window.rtbD), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(w.Field("Find")->text(), field);

    // Searched, it finds the selection again, in the third line.
    w.Button("Find next")->click();
    QTRY_VERIFY(!w.Find().Searching());
    QCOMPARE(w.Find().Status(), QString());
    // The search goes on from the selection in the second line, so it has to land at the same
    // columns one whole line and one line end further on. The empty status shows that it did not
    // wrap.
    QCOMPARE(w.window.rtbD->SelStart(), qsizetype(start + line.size() + 1 + from));
    QCOMPARE(w.window.rtbD->SelLength(), qsizetype(to - from));
}

void tst_FindWindow::aRunawaySearchLeavesTheWindowAnswering()
{
    Window w;
    QVERIFY(w.Ready());
    const QStringList lines = RunawayLines(4000);
    w.window.rtbD->SetText(lines.join(u'\r'));
    w.window.rtbD->SetSelStart(0);
    w.Search(w.window.rtbD, Runaway);
    w.Button("Regular expression")->click();

    QElapsedTimer clicked;
    clicked.start();
    w.Button("Find next")->click();
    // The click came back in a moment, the search going on aside.
    QVERIFY(w.Find().Searching());
    // The window's own events still run: a timer fires, the line counts on.
    bool fired = false;
    // The timer can fire only if the event loop gets to run, which a search on the window's own
    // thread would prevent.
    QTimer::singleShot(10, &w.window, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    const QRegularExpression progress(QStringLiteral("^Searching\u2026 line (\\d+) of 4000$"));
    QTRY_VERIFY(progress.match(w.Find().Status()).hasMatch());
    const int first = progress.match(w.Find().Status()).captured(1).toInt();
    // A higher number than the one read before shows that the status follows the search and was
    // not written just once.
    QTRY_VERIFY(progress.match(w.Find().Status()).captured(1).toInt() > first);
    QVERIFY(first >= 1);

    // Typing into the other pane goes on as well.
    w.window.rtbS->Widget()->setFocus();
    // Typing into the pane that is not searched leaves the search running. An edit of the searched
    // pane stops it, as a row of aRunawaySearchStops shows.
    QTest::keyClicks(w.window.rtbS->Widget(), QStringLiteral("abc"));
    QVERIFY(w.Edit(w.window.rtbS)->toPlainText().contains(QStringLiteral("abc")));
    QVERIFY(w.Find().Searching());
    // The pattern is a slow one on 4000 lines, so the search is stopped here rather than left
    // running when the window is destroyed.
    w.Find().Stop();
}

void tst_FindWindow::aRunawaySearchStops_data()
{
    QTest::addColumn<QString>("command");  // what starts it
    QTest::addColumn<QString>("stop");     // what stops it

    QTest::newRow("Find next, Esc") << "Find next" << "Esc";
    QTest::newRow("Find previous, Close") << "Find previous" << "Close";
    QTest::newRow("Replace all, Esc") << "Replace all" << "Esc";
    QTest::newRow("Replace all, Close") << "Replace all" << "Close";
    QTest::newRow("Replace all, an edit of the pane") << "Replace all" << "edit";
    QTest::newRow("F3 with the window hidden, Esc") << "F3" << "Esc in the main window";
    QTest::newRow("F3 with the window hidden, a new search") << "F3" << "new search";
}

void tst_FindWindow::aRunawaySearchStops()
{
    QFETCH(QString, command);
    QFETCH(QString, stop);

    Window w;
    QVERIFY(w.Ready());
    const QString text = RunawayLines(4000).join(u'\r');
    w.window.rtbD->SetText(text);
    // Selects from 5 to 7, so the start 5 and the length 2 looked for at the end show that a
    // stopped search did not touch the selection.
    w.window.rtbD->ShowSelection(5, 7);
    w.Search(w.window.rtbD, Runaway);
    w.Field("Replace with")->setText(QStringLiteral("x"));
    w.Button("Regular expression")->click();

    if (command == u"F3") {
        QVERIFY(w.BackToTheWindow());
        // The key goes to the main window, as the tool windows are hidden, and the search runs
        // without bringing them back.
        QTest::keyClick(&w.window, Qt::Key_F3);
        QVERIFY(!w.Find().isVisible());
    } else {
        w.Button(command)->click();
    }
    // The search has to be running at this point; if it had already ended, stopping it would show
    // nothing.
    QVERIFY(w.Find().Searching());

    if (stop == u"Esc") {
        QTest::keyClick(w.Field("Find"), Qt::Key_Escape);
        // Esc stops the search; the window stays to say so.
        QVERIFY(w.Find().isVisible());
    } else if (stop == u"Close") {
        w.Button("Close")->click();
        QVERIFY(!w.Find().isVisible());
    } else if (stop == u"edit") {
        QVERIFY(w.BackToTheWindow());
        // The caret goes to the end so that the typed z is simply added there, which makes the
        // expected text the old one plus `z`.
        w.window.rtbD->SetSelStart(text.size());
        w.window.rtbD->Widget()->setFocus();
        QTest::keyClick(w.window.rtbD->Widget(), Qt::Key_Z);
    } else if (stop == u"Esc in the main window") {
        QTest::keyClick(&w.window, Qt::Key_Escape);
    } else {
        // The field is changed while the old search is still running. F3 then drops that search
        // and starts one for the new text, with whole lines searched because `Menu` is in the
        // keywords.
        w.Field("Find")->setText(QStringLiteral("Menu"));
        w.Button("In texts only")->click();
        QTest::keyClick(&w.window, Qt::Key_F3);
    }
    // Each way of stopping takes effect at once, with no wait. Only after the new search may one
    // still be running, the new one.
    QVERIFY(!w.Find().Searching() || stop == u"new search");
    QTRY_VERIFY(!w.Find().Searching());
    if (stop == u"new search") {
        QCOMPARE(w.Find().Status(), QString());
        QCOMPARE(w.Selected(w.window.rtbD), QStringLiteral("Menu"));
        // The new search ends with a match, so the checks for a stopped search do not apply to it.
        return;
    }
    QCOMPARE(w.Find().Status(), QStringLiteral("Search stopped"));
    // Nothing changed but the edit itself; the selection stayed.
    const QString expected = stop == u"edit" ? text + u'z' : text;
    QCOMPARE(w.window.rtbD->Text(), expected);
    if (stop != u"edit") {
        QCOMPARE(w.window.rtbD->SelStart(), qsizetype(5));
        QCOMPARE(w.window.rtbD->SelLength(), qsizetype(2));
    }
    // Nothing arrives later either.
    QTest::qWait(300);
    QCOMPARE(w.Find().Status(), QStringLiteral("Search stopped"));
    QCOMPARE(w.window.rtbD->Text(), expected);
}

void tst_FindWindow::aPatternTooComplexForALineIsTold_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("status");

    // The line is named counting from 1, as the user counts lines.
    QTest::newRow("Find next") << "Find next" << "The pattern is too complex to search line 1";
    QTest::newRow("Replace all") << "Replace all" << "The pattern is too complex to search line 1";
    // Back from the start round to the end, line 2 matches before line 1
    // is reached.
    QTest::newRow("Find previous") << "Find previous" << "Wrapped around to the end";
}

void tst_FindWindow::aPatternTooComplexForALineIsTold()
{
    QFETCH(QString, command);
    QFETCH(QString, status);

    Window w;
    QVERIFY(w.Ready());
    const QString text = QStringLiteral(";A;") + QString(40, u'a') + QStringLiteral("!;x\r;B;aaaa");
    w.window.rtbD->SetText(text);
    w.Search(w.window.rtbD, QStringLiteral("(a+)+$"));
    w.Field("Replace with")->setText(QStringLiteral("b"));
    w.Button("Regular expression")->click();
    w.Button(command)->click();
    QTRY_VERIFY(!w.Find().Searching());
    QCOMPARE(w.Find().Status(), status);
    QCOMPARE(w.window.rtbD->Text(), text);
    if (command == u"Find previous")
        QCOMPARE(w.Selected(w.window.rtbD), QStringLiteral("aaaa"));
}

void tst_FindWindow::aReplacementNeverEndsALineInAText()
{
    // Every character a document takes as a line end is refused in a text.
    QTextDocument document;
    QString ends;
    // Goes through every 16-bit character but 0. Surrogates are left out because half a pair is no
    // character by itself.
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        document.setPlainText(QString());
        QTextCursor(&document).insertText(QStringLiteral("a") + QChar(c) + QStringLiteral("b"));
        // More than one block means that the document took the character as a line end and split
        // the text there.
        if (document.blockCount() > 1)
            ends += QChar(c);
    }
    // Shows that the loop did find line ends. With an empty list the checks that follow would pass
    // without testing anything.
    QVERIFY(ends.contains(QChar(0xFDD0)));
    for (QChar c : ends)
        QVERIFY2(ShiftsFields(QString(c)), qPrintable(QString::number(c.unicode(), 16)));

    // In the window the lines stay as they were.
    for (QChar c : {QChar(0xFDD0), QChar(0xFDD1), QChar(0x2029), QChar(0x2028), QChar(10)}) {
        // A new window for each character, so neither the text nor the status of the round before
        // can make the check pass.
        Window w;
        QVERIFY(w.Ready());
        w.Search(w.window.rtbD, QStringLiteral("Datei"));
        w.Field("Replace with")->setText(QStringLiteral("a") + c + QStringLiteral("b"));
        w.Button("Replace all")->click();
        QTRY_VERIFY(!w.Find().Searching());
        QCOMPARE(w.Find().Status(),
                 QStringLiteral("Not replaced: a ';' or a line end in a text field would shift the line's fields"));
        // Blocks are counted besides comparing the text, because toPlainText() gives different
        // kinds of separators back as the same \n.
        QCOMPARE(w.Edit(w.window.rtbD)->document()->blockCount(), DestinationLines.size());
        QCOMPARE(w.DestinationText(), DestinationLines.join(u'\n'));
    }
}

// The tests need widgets, so the macro has to make a QApplication before it runs them; it does so
// when Qt Widgets is in use.
QTEST_MAIN(tst_FindWindow)
#include "tst_findwindow.moc"
