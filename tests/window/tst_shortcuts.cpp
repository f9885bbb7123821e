/*
 * Drives the main window by key presses and mouse clicks and compares what each sets off. The
 * scripted dialogs and ClickLog append to the same list, dialogs.log, so one comparison checks
 * which commands ran, what they asked and in what order. Tests that send keys wait for the window
 * to be active first, then put the focus where the key is to land. The dialogs are declared before
 * the window that takes a pointer to them, so they are destroyed after it.
 */
#include "tests/support/scripted_dialogs.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/picturebox.h"
#include "window/textbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The window's dialogs answer No and cancel, so no command changes a pane;
// the log names each file dialog by the window's state for it.
void NameFileDialogs(ScriptedDialogs &dialogs, const frmLanguage &window)
{
    // Tells the dialogs apart by address, so the state passed in must be the window's own member
    // and not a copy; anything else is logged as "?". The window is captured by reference and must
    // be alive whenever a file dialog is described.
    dialogs.describe = [&window](const QString &kind, const FileDialogState &dialog) {
        const char *name = &dialog == &window.cmdlgS ? "cmdlgS" : &dialog == &window.cmdlgD ? "cmdlgD" : "?";
        return kind + QStringLiteral(": ") + QLatin1StringView(name);
    };
}

// Notes each ButtonClick as "key:value" in the log, the value as the
// command sees it, for as long as it lives.
class ClickLog : public QObject
{
public:
    ClickLog(ToolbarBox *toolbar, QStringList &log)
    {
        // With this as the context object the connection ends when the ClickLog goes out of scope.
        // The list is held by reference and has to outlive it.
        connect(toolbar, &ToolbarBox::ButtonClick, this, [&log](ToolbarButton *button) {
            log << button->Key() + u':' + QString::number(button->Value());
        });
    }
};

} // namespace

class tst_shortcuts : public QObject
{
    Q_OBJECT

private slots:
    void shortcutClicksItsButton_data();
    void shortcutClicksItsButton();
    void autoSelectShortcutLinksThePanes();
    void shortcutWorksFromTheExampleLine();
    void buttonsHaveNoToolTips();
};

void tst_shortcuts::shortcutClicksItsButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("dialog"); // what one press asks or opens

    // Typed constants, because a bare Qt::ControlModifier is a KeyboardModifier and would not
    // match the column's type, KeyboardModifiers.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+N clears the destination") << int(Qt::Key_N) << ctrl << "new_destination" << false
        << "ask: Are you shure to clear the Destination text?";
    QTest::newRow("Ctrl+O opens the source") << int(Qt::Key_O) << ctrl << "open_source" << false << "open: cmdlgS";
    // The parentheses are needed, since << binds tighter than |.
    QTest::newRow("Ctrl+Shift+O opens the destination")
        << int(Qt::Key_O) << (ctrl | Qt::ShiftModifier) << "open_destination" << false << "open: cmdlgD";
    QTest::newRow("Ctrl+S saves the destination") << int(Qt::Key_S) << ctrl << "save_destination" << false << "save: cmdlgD";
    QTest::newRow("F1 flips help") << int(Qt::Key_F1) << none << "help" << true << "";
    QTest::newRow("Ctrl+L flips auto select") << int(Qt::Key_L) << ctrl << "auto_select" << true << "";
}

// The key, pressed in either pane, runs what a mouse click on the button
// runs: the same ButtonClick and the same question or file dialog, a check
// button flipped down and then up again, and nothing typed into the pane.
void tst_shortcuts::shortcutClicksItsButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, button);
    QFETCH(bool, check);
    QFETCH(QString, dialog);

    ScriptedDialogs dialogs(false);
    frmLanguage window(&dialogs);
    NameFileDialogs(dialogs, window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ToolbarButton *target = window.Toolbar->Buttons(button);
    QVERIFY(target && target->Widget());
    window.rtbS->SetText(QStringLiteral(";Test.Info;Source"));
    window.rtbD->SetText(QStringLiteral(";Test.Info;Destination"));

    QStringList once;
    if (!dialog.isEmpty())
        once << dialog;
    QStringList expected = once;
    // The log of two presses. Ctrl+O gives "open: cmdlgS", "open_source:0" and the same pair
    // again; F1 gives "help:1", "help:0". A dialog's entry stands before its click because
    // ClickLog connects after the window is built, and its slot runs behind those connected
    // earlier.
    expected << button + (check ? ":1" : ":0") << once << button + ":0";

    for (PaneBox *pane : {window.rtbS, window.rtbD}) {
        pane->Widget()->setFocus();
        QVERIFY(pane->Widget()->hasFocus());

        dialogs.log.clear();
        {
            // Lives in a block of its own so that it is gone before the mouse pass makes another;
            // two at once would log each click twice.
            ClickLog clicks(window.Toolbar, dialogs.log);
            QTest::keyClick(pane->Widget(), Qt::Key(key), modifiers);
            if (button == u"help")
                QVERIFY(window.picExample->isVisible() && window.txtExample->isVisible());
            QTest::keyClick(pane->Widget(), Qt::Key(key), modifiers);
        }
        const QStringList byKey = dialogs.log;
        QCOMPARE(byKey, expected);
        QCOMPARE(target->Value(), 0);
        QVERIFY(!window.picExample->isVisible());

        // The mouse pass starts from the same state, button up and log empty, so its log can be
        // compared with the keys' entry by entry.
        dialogs.log.clear();
        ClickLog clicks(window.Toolbar, dialogs.log);
        QTest::mouseClick(target->Widget(), Qt::LeftButton);
        QTest::mouseClick(target->Widget(), Qt::LeftButton);
        QCOMPARE(dialogs.log, byKey);
    }
    QCOMPARE(window.rtbS->Text(), QStringLiteral(";Test.Info;Source"));
    QCOMPARE(window.rtbD->Text(), QStringLiteral(";Test.Info;Destination"));
}

// Ctrl+L puts auto select down for caret tracking: the Destination caret
// follows the Source caret, and no longer after the second Ctrl+L.
void tst_shortcuts::autoSelectShortcutLinksThePanes()
{
    ScriptedDialogs dialogs(false);
    frmLanguage window(&dialogs);
    NameFileDialogs(dialogs, window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.rtbS->SetText(QStringLiteral(";Test.Info;Source text"));
    window.rtbD->SetText(QStringLiteral(";Test.Info;Destination text"));

    QTest::keyClick(window.rtbS->Widget(), Qt::Key_L, Qt::ControlModifier);
    // Both texts begin with ";Test.Info;", so offset 4 lies inside the keyword in either pane and
    // the two carets can be compared directly.
    window.rtbS->SetSelStart(4);
    QCOMPARE(window.rtbD->SelStart(), 4);

    QTest::keyClick(window.rtbS->Widget(), Qt::Key_L, Qt::ControlModifier);
    window.rtbS->SetSelStart(2);
    QCOMPARE(window.rtbD->SelStart(), 4);
}

void tst_shortcuts::shortcutWorksFromTheExampleLine()
{
    ScriptedDialogs dialogs(false);
    frmLanguage window(&dialogs);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Shown by hand, without the help button, because a hidden widget cannot take the focus.
    window.txtExample->SetVisible(true);
    window.txtExample->setFocus();
    QVERIFY(window.txtExample->hasFocus());

    NameFileDialogs(dialogs, window);
    ClickLog clicks(window.Toolbar, dialogs.log);
    QTest::keyClick(window.txtExample, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(window.txtExample, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs.log, QStringList({"auto_select:1", "save: cmdlgD", "save_destination:0"}));
    QCOMPARE(window.txtExample->text(), QStringLiteral(";Test.Info;You can read me;Location = start"));
}

void tst_shortcuts::buttonsHaveNoToolTips()
{
    ScriptedDialogs dialogs(false);
    frmLanguage window(&dialogs);
    // Buttons are numbered from 1. One without a widget has no tool tip to check and is passed
    // over.
    for (int i = 1; i <= window.Toolbar->Count(); ++i) {
        if (QAbstractButton *widget = window.Toolbar->Buttons(i)->Widget())
            QVERIFY2(widget->toolTip().isEmpty(), qPrintable(window.Toolbar->Buttons(i)->Key()));
    }
}

QTEST_MAIN(tst_shortcuts)
#include "tst_shortcuts.moc"
