// The panes' context menu: the aids' sections in their order above Qt's edit
// actions, opened by a right click, the Menu key or Shift+F10, at the place
// each of them means.

#include "assist/assists.h"
#include "assist/panemenu.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/paneedit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

namespace {

// Separators come out as "---", so comparing one list checks the items, their order and the
// separators together.
QStringList ActionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

QMenu *OpenMenu()
{
    // Null when no popup is open, and also when the popup is not a QMenu, since the cast then
    // fails.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void CloseMenu()
{
    if (QMenu *menu = OpenMenu())
        menu->close();
    // Lets Qt finish what closing the menu has queued before the next step runs.
    QCoreApplication::processEvents();
}

// The middle of the caret's rectangle at `position`, in viewport coordinates. The position has to
// lie within the document, or the cursor stays at 0.
QPoint PointAt(QPlainTextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    return edit->cursorRect(cursor).center();
}

enum class MenuFrom { Mouse, MenuKey, ShiftF10 };

// Opens the menu as a user would; the mouse at `position`, the keys at the caret.
void Open(QPlainTextEdit *edit, MenuFrom from, int position)
{
    switch (from) {
    case MenuFrom::Mouse: {
        const QPoint point = PointAt(edit, position);
        // A mouse event goes to the viewport, so its local point is in the viewport's coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, edit->viewport()->mapToGlobal(point));
        QApplication::sendEvent(edit->viewport(), &event);
        break;
    }
    case MenuFrom::MenuKey: {
        // cursorRect() counts from the viewport, but the keyboard event is sent to the edit
        // itself, so the point is mapped over first.
        const QPoint inEdit = edit->viewport()->mapTo(edit, edit->cursorRect().center());
        QContextMenuEvent event(QContextMenuEvent::Keyboard, inEdit, edit->mapToGlobal(inEdit));
        QApplication::sendEvent(edit, &event);
        break;
    }
    case MenuFrom::ShiftF10:
        // Only the key press is sent here; turning it into a menu is left to the program.
        // `position` plays no part, so a test sets the caret beforehand.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
}

QtMessageHandler g_qtHandler = nullptr;

// The offscreen platform warns at each popup that it cannot grab for it.
void QuietAboutPopups(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support ")))
        return;
    g_qtHandler(type, context, message);
}

} // namespace

// Lets MenuFrom be a column of test data. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(MenuFrom)

class tst_PaneMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bothPanesOpenTheWorkListThenQtsMenu_data();
    void bothPanesOpenTheWorkListThenQtsMenu();
    void sectionsStandInTheirOrder();
    void sectionsAreToldWhereTheMenuOpened_data();
    void sectionsAreToldWhereTheMenuOpened();
    void windowGoesWithItsAidsAttached();

private:
    std::unique_ptr<frmLanguage> m_window;
};

void tst_PaneMenu::initTestCase()
{
    // QTest has its own handler in place by now. It is kept as g_qtHandler and still gets every
    // message that is not filtered out.
    g_qtHandler = qInstallMessageHandler(QuietAboutPopups);
}

void tst_PaneMenu::init()
{
    m_window = std::make_unique<frmLanguage>();
    // The pointer is not kept: the aids go with the window, as windowGoesWithItsAidsAttached()
    // checks.
    new Assists(*m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_PaneMenu::cleanup()
{
    // A check that fails leaves its test at once with the menu still open, so the menu is closed
    // here, before its window goes.
    CloseMenu();
    m_window.reset();
}

void tst_PaneMenu::bothPanesOpenTheWorkListThenQtsMenu_data()
{
    QTest::addColumn<Pane>("pane");
    QTest::addColumn<MenuFrom>("from");
    for (Pane pane : {SourcePane, DestinationPane}) {
        const char *name = pane == SourcePane ? "Source" : "Destination";
        QTest::addRow("%s, right click", name) << pane << MenuFrom::Mouse;
        QTest::addRow("%s, Menu key", name) << pane << MenuFrom::MenuKey;
        QTest::addRow("%s, Shift+F10", name) << pane << MenuFrom::ShiftF10;
    }
}

// No dictionary under C.UTF-8: the tool windows' items, then Qt's actions end
// the menu (the Destination's commands stand above them there).
void tst_PaneMenu::bothPanesOpenTheWorkListThenQtsMenu()
{
    QFETCH(Pane, pane);
    QFETCH(MenuFrom, from);
    PaneBox *box = pane == SourcePane ? m_window->rtbS : m_window->rtbD;
    QVERIFY(PaneMenu::Of(box->Widget()));
    box->SetText(QStringLiteral(";Key;Text;Info"));
    // Offset 6 is the "e" of "Text", inside the text field.
    Open(box->Widget(), from, 6);
    QMenu *menu = OpenMenu();
    QVERIFY(menu);
    // The caller owns the menu that Qt makes here. It serves only as the list of texts to expect,
    // so no wording of Qt's is written into the test.
    std::unique_ptr<QMenu> standard(box->Widget()->createStandardContextMenu());
    const QStringList texts = ActionTexts(menu->actions());
    const QStringList qts = QStringList({"&Work list", "&Suggestions", "---"}) + ActionTexts(standard->actions());
    if (pane == SourcePane)
        QCOMPARE(texts, qts);
    else
        QCOMPARE(texts.mid(texts.size() - qts.size()), qts);
}

void tst_PaneMenu::sectionsStandInTheirOrder()
{
    // The Source, where no aid of the window adds a section.
    auto *edit = qobject_cast<PaneEdit *>(m_window->rtbS->Widget());
    PaneMenu *paneMenu = PaneMenu::Of(edit);
    QVERIFY(paneMenu);
    // Makes a section that adds the given items and ignores the position. The texts are captured
    // by value, because the section is called long after adding() has returned.
    const auto adding = [](QStringList texts) {
        return [texts](QMenu &menu, int) {
            for (const QString &text : texts)
                menu.addAction(text);
        };
    };
    // Added from the bottom section up, so the order in the menu must come from the section and
    // not from the order of the calls.
    paneMenu->AddSection(PaneMenu::WorkListSection, adding({"last"}));
    paneMenu->AddSection(PaneMenu::SpellingSection, adding({"first a", "first b"}));
    // A section that adds nothing must leave no separator behind: "middle" has just one on either
    // side. Two parts of the same section do get one between them, as "&Suggestions" and "last"
    // show.
    paneMenu->AddSection(PaneMenu::CommandsSection, adding({}));
    paneMenu->AddSection(PaneMenu::CommandsSection, adding({"middle"}));

    Open(edit, MenuFrom::Mouse, 0);
    QMenu *menu = OpenMenu();
    QVERIFY(menu);
    std::unique_ptr<QMenu> standard(edit->createStandardContextMenu());
    const QStringList expected = QStringList{"first a", "first b", "---", "middle", "---", "&Work list", "&Suggestions", "---",
                                             "last", "---"}
                                 + ActionTexts(standard->actions());
    QCOMPARE(ActionTexts(menu->actions()), expected);
}

void tst_PaneMenu::sectionsAreToldWhereTheMenuOpened_data()
{
    QTest::addColumn<MenuFrom>("from");
    QTest::addColumn<int>("expected");
    // The mouse at offset 13, the caret at offset 3.
    QTest::newRow("right click: where the pointer is") << MenuFrom::Mouse << 13;
    QTest::newRow("Menu key: the caret") << MenuFrom::MenuKey << 3;
    QTest::newRow("Shift+F10: the caret") << MenuFrom::ShiftF10 << 3;
}

void tst_PaneMenu::sectionsAreToldWhereTheMenuOpened()
{
    QFETCH(MenuFrom, from);
    QFETCH(int, expected);
    m_window->rtbS->SetText(QStringLiteral(";Key.One;Some text;Info"));
    m_window->rtbS->SetSelStart(3);
    // No position is -1, so the value stays if the section is never called.
    int told = -1;
    PaneMenu::Of(m_window->rtbS->Widget())->AddSection(PaneMenu::CommandsSection, [&told](QMenu &, int position) {
        told = position;
    });
    // Offset 13 is the space in "Some text", far from the caret at 3, so a mix-up of pointer and
    // caret shows in the number.
    Open(m_window->rtbS->Widget(), from, 13);
    QVERIFY(OpenMenu());
    QCOMPARE(told, expected);
    // Opening the menu moves no caret.
    QCOMPARE(m_window->rtbS->SelStart(), 3);
}

// The aids hold the panes, shortcuts and documents of the window; it takes
// them away before those go (the sanitizer build sees any use after).
void tst_PaneMenu::windowGoesWithItsAidsAttached()
{
    m_window->rtbS->SetText(QStringLiteral(";A;a\r;B;b"));
    m_window->rtbD->SetText(QStringLiteral(";A;a\r;C;c"));
    // A QPointer does not own its object and turns null when that is deleted, which is how the
    // checks after the reset can tell.
    QPointer<Assists> assists = Assists::Of(*m_window);
    QVERIFY(assists);
    QPointer<PaneMenu> menu = assists->Menu(Side::Destination);
    m_window.reset();
    QVERIFY(!assists);
    QVERIFY(!menu);
}

int main(int argc, char **argv)
{
    // Set before the QApplication, whose constructor takes the process's locale from the
    // environment.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    tst_PaneMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panemenu.moc"
