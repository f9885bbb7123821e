#include "assist/assists.h"

#include "assist/filedrop.h"
#include "assist/findwindow.h"
#include "assist/gotodialog.h"
#include "assist/instepcommands.h"
#include "assist/panemenu.h"
#include "assist/panespelling.h"
#include "assist/statusmarks.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/paneedit.h"

#include <QPointer>

Assists::Assists(frmLanguage &window, const QString &dictionaries)
    : m_window(window)
{
    window.Adopt(this);
    auto *source = qobject_cast<PaneEdit *>(window.rtbS->Widget());
    auto *destination = qobject_cast<PaneEdit *>(window.rtbD->Widget());
    m_sourceMenu = PaneMenu::For(source);
    m_destinationMenu = PaneMenu::For(destination);
    m_marks = new StatusMarks(window);
    m_marks->setParent(this);
    // The translation is written in the user's language: its dictionary checks it.
    m_spelling = PaneSpelling::ForLocale(destination, dictionaries);
    if (m_spelling) {
        // A line still in the Source's words is not the translator's yet.
        m_spelling->SetLeftAlone([marks = QPointer<StatusMarks>(m_marks)](int line) {
            if (!marks)
                return false;
            const TranslationStatuses &statuses = marks->Statuses();
            return line < statuses.LineCount(StatusSide::Destination)
                   && statuses.Status(StatusSide::Destination, line) == TranslationStatus::Untranslated;
        });
        connect(m_marks, &StatusMarks::Changed, m_spelling, &PaneSpelling::Recheck);
    }
    m_inStep = new InStepCommands(window.rtbS, window.rtbD, *m_marks, *m_destinationMenu, this);
    new FileDrops(window);
    m_find = new FindWindow(window);
    m_goTo = new GoToDialog(window);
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
