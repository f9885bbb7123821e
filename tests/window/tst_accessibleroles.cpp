// What a screen reader is told about the window's bars, read through Qt's
// accessibility interfaces as the AT-SPI bridge reads them.

#include "window/frmlanguage.h"
#include "window/picturebox.h"
#include "window/statusbarbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTest>

namespace {

// The returned interface belongs to Qt's accessibility cache, so callers use it without deleting
// it.
QAccessibleInterface *InterfaceOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Holds only the role and the name, so a whole bar can be compared with a literal list in one
// QCOMPARE.
struct Child
{
    QAccessible::Role role;
    QString name;
    bool operator==(const Child &) const = default;
};

// Asks for the children by index and keeps that order, so comparing the result with a list checks
// their sequence as well. The parent must give an interface for each index below childCount(), as
// it is used here without a null check.
QList<Child> ChildrenOf(QAccessibleInterface *parent)
{
    QList<Child> children;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface *child = parent->child(i);
        children.append({child->role(), child->text(QAccessible::Name)});
    }
    return children;
}

// Every object below `root`, in the order a screen reader walks them.
void CollectTree(QAccessibleInterface *root, QList<QAccessibleInterface *> &all)
{
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        // QVERIFY leaves by a plain return, so this function must be void and hands its result
        // back through `all`.
        QVERIFY(child);
        // Appended before descending, so a parent comes ahead of its descendants.
        all.append(child);
        CollectTree(child, all);
    }
}

// QCOMPARE finds this overload through the argument's namespace and prints its text on a mismatch.
// A check box named Help gives (44, "Help"), the role as its enum number. The caller frees the
// returned array.
char *toString(const Child &child)
{
    return QTest::toString(QStringLiteral("(%1, \"%2\")").arg(int(child.role)).arg(child.name));
}

} // namespace

// The tests share no state: each builds its own window or bars on the stack.
class tst_AccessibleRoles : public QObject
{
    Q_OBJECT

private slots:
    void barsHaveTheirRoles();
    void toolbarOffersItsButtonsAndTheIndicator();
    void everyChildFindsItsIndex();
    void statusPanelsAreLabelsNamedByTheirText();
    void noButtonWithoutAName();
    void aTwoButtonToolbarAlone();
};

void tst_AccessibleRoles::barsHaveTheirRoles()
{
    frmLanguage window;
    QCOMPARE(InterfaceOf(window.Toolbar)->role(), QAccessible::ToolBar);
    QCOMPARE(InterfaceOf(window.StatusBar)->role(), QAccessible::StatusBar);
}

void tst_AccessibleRoles::toolbarOffersItsButtonsAndTheIndicator()
{
    frmLanguage window;
    using R = QAccessible;
    // Left to right; the button under the indicator is left out, the
    // indicator stands last, as it was made after the buttons.
    const QList<Child> expected{
        {R::Button, "Clear destination"},
        {R::Separator, ""},
        {R::Button, "Open source"},
        {R::Button, "Open destination"},
        {R::Button, "Save destination"},
        {R::CheckBox, "Auto select"},
        {R::CheckBox, "Help"},
        {R::Graphic, "Field kind"},
    };
    const QList<Child> children = ChildrenOf(InterfaceOf(window.Toolbar));
    // The indicator's role is the picture box's own; compare it by name only.
    QCOMPARE(children.size(), expected.size());
    // The size comparison above returns on a mismatch, so expected[i] stays in range.
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (expected[i].name == u"Field kind")
            QCOMPARE(children[i].name, expected[i].name);
        else
            QCOMPARE(children[i], expected[i]);
    }
    QAccessibleInterface *indicator = InterfaceOf(window.picColor);
    QCOMPARE(indicator->text(QAccessible::Description), "NOTHING");
    QCOMPARE(indicator->parent()->object(), window.Toolbar);
}

void tst_AccessibleRoles::everyChildFindsItsIndex()
{
    frmLanguage window;
    // The casts give both pointers one type, which the braced list needs.
    for (QObject *bar : {static_cast<QObject *>(window.Toolbar), static_cast<QObject *>(window.StatusBar)}) {
        QAccessibleInterface *parent = InterfaceOf(bar);
        // Without this, a bar with no children would skip the loop and pass.
        QVERIFY(parent->childCount() > 0);
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface *child = parent->child(i);
            // Walking down and looking up must agree: child(i) has index i and names the bar as
            // its parent.
            QCOMPARE(parent->indexOfChild(child), i);
            QCOMPARE(child->parent()->object(), bar);
        }
        // Indexes just outside the range give null: with eight children, 8 and -1 do.
        QCOMPARE(parent->child(parent->childCount()), nullptr);
        QCOMPARE(parent->child(-1), nullptr);
    }
    // The placeholder's own interface is not among the toolbar's children.
    QAbstractButton *placeholder = window.Toolbar->Buttons("color")->Widget();
    QVERIFY(placeholder);
    QCOMPARE(InterfaceOf(window.Toolbar)->indexOfChild(InterfaceOf(placeholder)), -1);
}

void tst_AccessibleRoles::statusPanelsAreLabelsNamedByTheirText()
{
    frmLanguage window;
    // Panels count from 1, so this changes the second one. Setting the text after construction
    // shows that the name follows the current text.
    window.StatusBar->Panels(2)->SetText("Counter: 17");
    const QList<Child> expected{
        {QAccessible::StaticText, "Info:"},
        {QAccessible::StaticText, "Counter: 17"},
        {QAccessible::StaticText, "Line:"},
        {QAccessible::StaticText, "Kind:"},
    };
    QCOMPARE(ChildrenOf(InterfaceOf(window.StatusBar)), expected);
}

void tst_AccessibleRoles::noButtonWithoutAName()
{
    frmLanguage window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<QAccessibleInterface *> all;
    CollectTree(InterfaceOf(&window), all);
    // A failed check in CollectTree ends only that call, so a short list has to be caught here,
    // before the loop passes for want of objects.
    QVERIFY(all.size() > 10);
    int buttons = 0;
    for (QAccessibleInterface *object : std::as_const(all)) {
        const QAccessible::Role role = object->role();
        if (role != QAccessible::Button && role != QAccessible::CheckBox
            && role != QAccessible::RadioButton && role != QAccessible::ButtonMenu
            && role != QAccessible::ButtonDropDown)
            continue;
        ++buttons;
        // The accessible name is what is missing here, so a failure reports the object name
        // instead.
        QVERIFY2(!object->text(QAccessible::Name).isEmpty(),
                 qPrintable(object->object()->objectName()));
    }
    // Four plain buttons and two check boxes, as many as the toolbar test lists; the separator and
    // the indicator are not counted.
    QCOMPARE(buttons, 6);
}

void tst_AccessibleRoles::aTwoButtonToolbarAlone()
{
    // The roles belong to the adapter, not to the window that uses it.
    QWidget parent;
    auto *toolbar = new ToolbarBox(&parent, 720, 915, 630);
    toolbar->AddButton("a", "A", QIcon(), ButtonStyle::Plain);
    toolbar->AddButton(QString(), QString(), QIcon(), ButtonStyle::Separator, 120);
    // The style decides the role: Plain reads as Button, Separator as Separator with an empty
    // name, Check as CheckBox.
    toolbar->AddButton("b", "B", QIcon(), ButtonStyle::Check);
    auto *bar = new StatusBarBox(&parent, 375);
    bar->AddPanel("Ready", 1440, 1440);

    const QList<Child> buttons{{QAccessible::Button, "A"}, {QAccessible::Separator, ""},
                               {QAccessible::CheckBox, "B"}};
    QCOMPARE(ChildrenOf(InterfaceOf(toolbar)), buttons);
    QCOMPARE(InterfaceOf(bar)->role(), QAccessible::StatusBar);
    // The parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(ChildrenOf(InterfaceOf(bar)), (QList<Child>{{QAccessible::StaticText, "Ready"}}));
}

// Supplies a main that creates the application object, which must exist before any widget, and
// then runs the private slots as tests.
QTEST_MAIN(tst_AccessibleRoles)
#include "tst_accessibleroles.moc"
