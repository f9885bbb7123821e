#include "assist/assists.h"

#include "assist/filedrop.h"
#include "assist/panemenu.h"
#include "assist/panespelling.h"
#include "assist/statusmarks.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/paneedit.h"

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
}

Assists::~Assists()
{
    // Before the panes it marks.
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
