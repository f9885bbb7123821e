/*
 * Opens the real main window with dialogs that refuse everything, presses each shortcut and
 * compares the toolbar's ButtonClick signals with those of mouse clicks on the same button.
 * ClickLog turns each signal into a "key:value" entry, so the two ways can be compared as lists.
 * Further tests press shortcuts from the example line and look for tooltips on the buttons. Key
 * presses need an active window and a focused widget, so both are checked before keys are sent.
 */
#include "window/dialogs.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/textbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Answers No and cancels every file dialog, so no command changes a pane.
class RefusingDialogs : public Dialogs
{
public:
    bool Ask(QWidget *, const QString &) override { return false; }
    void ShowMessage(QWidget *, const QString &) override {}
    bool ShowOpen(QWidget *, FileDialogState &) override { return false; }
    bool ShowSave(QWidget *, FileDialogState &) override { return false; }
};

// Each ButtonClick as "key:value", the value as the command sees it.
class ClickLog : public QObject
{
public:
    explicit ClickLog(ToolbarBox *toolbar)
    {
        // The log is the context object, so the connection ends with the log and does not outlive
        // its entries.
        connect(toolbar, &ToolbarBox::ButtonClick, this, [this](ToolbarButton *button) {
            entries << button->Key() + u':' + QString::number(button->Value());
        });
    }
    QStringList entries;
};

} // namespace

class tst_shortcuts : public QObject
{
    Q_OBJECT

private slots:
    void shortcutClicksItsButton_data();
    void shortcutClicksItsButton();
    void shortcutWorksFromTheExampleLine();
    void buttonsHaveNoToolTips();
};

void tst_shortcuts::shortcutClicksItsButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("check");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+N clears the destination") << int(Qt::Key_N) << ctrl << "new_destination" << false;
    QTest::newRow("Ctrl+O opens the source") << int(Qt::Key_O) << ctrl << "open_source" << false;
    QTest::newRow("Ctrl+Shift+O opens the destination")
        << int(Qt::Key_O) << (ctrl | Qt::ShiftModifier) << "open_destination" << false;
    QTest::newRow("Ctrl+S saves the destination") << int(Qt::Key_S) << ctrl << "save_destination" << false;
    QTest::newRow("F1 flips help") << int(Qt::Key_F1) << none << "help" << true;
    QTest::newRow("Ctrl+L flips auto select") << int(Qt::Key_L) << ctrl << "auto_select" << true;
}

// The key, pressed in either pane, runs what a mouse click on the button
// runs: the same ButtonClick, a check button flipped down and then up again,
// and nothing typed into the pane.
void tst_shortcuts::shortcutClicksItsButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, button);
    QFETCH(bool, check);

    // Declared before the window, which is given a pointer to them, so the dialogs are destroyed
    // after the window.
    RefusingDialogs dialogs;
    frmLanguage window(&dialogs);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ToolbarButton *target = window.Toolbar->Buttons(button);
    QVERIFY(target && target->Widget());
    window.rtbS->SetText(QStringLiteral(";Test.Info;Source"));
    window.rtbD->SetText(QStringLiteral(";Test.Info;Destination"));

    for (PaneBox *pane : {window.rtbS, window.rtbD}) {
        pane->Widget()->setFocus();
        QVERIFY(pane->Widget()->hasFocus());

        QStringList byKey;
        {
            // The inner block ends this log before the mouse clicks, whose signals would otherwise
            // be recorded here too.
            ClickLog log(window.Toolbar);
            QTest::keyClick(pane->Widget(), Qt::Key(key), modifiers);
            QTest::keyClick(pane->Widget(), Qt::Key(key), modifiers);
            byKey = log.entries;
        }
        // For "help" this is help:1, help:0, as a check button goes down and up. A plain button
        // such as open_source gives :0 twice.
        const QStringList expected{button + (check ? ":1" : ":0"), button + ":0"};
        QCOMPARE(byKey, expected);
        // The two presses must leave the button up, or the mouse clicks and the next pane would
        // start from the other state.
        QCOMPARE(target->Value(), 0);

        ClickLog byMouse(window.Toolbar);
        QTest::mouseClick(target->Widget(), Qt::LeftButton);
        QTest::mouseClick(target->Widget(), Qt::LeftButton);
        QCOMPARE(byMouse.entries, byKey);
    }
    QCOMPARE(window.rtbS->Text(), QStringLiteral(";Test.Info;Source"));
    QCOMPARE(window.rtbD->Text(), QStringLiteral(";Test.Info;Destination"));
}

void tst_shortcuts::shortcutWorksFromTheExampleLine()
{
    RefusingDialogs dialogs;
    frmLanguage window(&dialogs);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.txtExample->SetVisible(true);
    window.txtExample->setFocus();
    QVERIFY(window.txtExample->hasFocus());

    ClickLog log(window.Toolbar);
    QTest::keyClick(window.txtExample, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(window.txtExample, Qt::Key_S, Qt::ControlModifier);
    // Ctrl+L is pressed once, so the check button stays down with value 1; the plain save button
    // reports 0.
    QCOMPARE(log.entries, QStringList({"auto_select:1", "save_destination:0"}));
    QCOMPARE(window.txtExample->text(), QStringLiteral(";Test.Info;You can read me;Location = start"));
}

void tst_shortcuts::buttonsHaveNoToolTips()
{
    RefusingDialogs dialogs;
    frmLanguage window(&dialogs);
    // Buttons counts from 1, so the last index is Count() itself. An entry without a widget has no
    // tooltip to check and is passed over.
    for (int i = 1; i <= window.Toolbar->Count(); ++i) {
        if (QAbstractButton *widget = window.Toolbar->Buttons(i)->Widget())
            QVERIFY2(widget->toolTip().isEmpty(), qPrintable(window.Toolbar->Buttons(i)->Key()));
    }
}

QTEST_MAIN(tst_shortcuts)
#include "tst_shortcuts.moc"
