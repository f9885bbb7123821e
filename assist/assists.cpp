#include "assist/assists.h"

#include "assist/filedrop.h"
#include "assist/panemenu.h"
#include "assist/panespelling.h"
#include "assist/statusmarks.h"
#include "assist/worklist.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/paneedit.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>

Assists::Assists(frmLanguage &window, const QString &dictionaries)
    : m_window(window)
{
    window.Adopt(this);
    auto *source = qobject_cast<PaneEdit *>(window.rtbS->Widget());
    auto *destination = qobject_cast<PaneEdit *>(window.rtbD->Widget());
    m_sourceMenu = PaneMenu::For(source);
    m_destinationMenu = PaneMenu::For(destination);
    m_marks = new StatusMarks(window.rtbS, window.rtbD, &window);
    m_marks->setParent(this);
    // The translation is written in the user's language: its dictionary checks it.
    m_spelling = PaneSpelling::ForLocale(destination, dictionaries);
    new FileDrops(window);

    m_workList = new WorkList(window.rtbS, window.rtbD, *m_marks, &window);
    auto *toggle = new QShortcut(QKeySequence(Qt::Key_F8), &window);
    connect(toggle, &QShortcut::activated, m_workList, &WorkList::Toggle);
    for (PaneMenu *menu : {m_sourceMenu, m_destinationMenu}) {
        menu->AddSection(PaneMenu::WorkListSection, [list = m_workList](QMenu &menu, int) {
            QAction *action = menu.addAction(QStringLiteral("&Work list"), list, &WorkList::Bring);
            action->setShortcut(QKeySequence(Qt::Key_F8));
        });
    }
}

Assists::~Assists()
{
    // Before the marks it lists, and they before the panes they mark.
    delete m_workList;
    delete m_marks;
}

Assists *Assists::Of(const frmLanguage &window)
{
    return window.findChild<Assists *>(QString(), Qt::FindDirectChildrenOnly);
}

PaneMenu *Assists::Menu(Pane pane) const
{
    return pane == SourcePane ? m_sourceMenu : m_destinationMenu;
}
