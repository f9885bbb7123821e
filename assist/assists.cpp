#include "assist/assists.h"

#include "assist/earliersource.h"
#include "assist/filedrop.h"
#include "assist/findwindow.h"
#include "assist/gotodialog.h"
#include "assist/instepcommands.h"
#include "assist/panemenu.h"
#include "assist/panespelling.h"
#include "assist/statusmarks.h"
#include "assist/suggestions.h"
#include "assist/worklist.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/paneedit.h"
#include "window/translationsession.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QPointer>

Assists::Assists(frmLanguage &window, const QString &dictionaries)
    : m_window(window)
{
    window.Adopt(this);
    auto *destination = qobject_cast<PaneEdit *>(window.rtbD->Widget());
    m_sourceMenu = PaneMenu::For(*window.Session(), Side::Source);
    m_destinationMenu = PaneMenu::For(*window.Session(), Side::Destination);
    m_marks = new StatusMarks(window);
    m_marks->setParent(this);
    // The translation is written in the user's language: its dictionary checks it.
    m_spelling = PaneSpelling::ForLocale(*window.Session(), Side::Destination, dictionaries);
    if (m_spelling) {
        // A line still in the Source's words is not the translator's yet.
        m_spelling->SetLeftAlone([marks = QPointer<StatusMarks>(m_marks)](int line) {
            if (!marks)
                return false;
            const TranslationStatuses &statuses = marks->Statuses();
            return line < statuses.LineCount(Side::Destination)
                   && statuses.Status(Side::Destination, line) == TranslationStatus::Untranslated;
        });
        connect(m_marks, &StatusMarks::Changed, m_spelling, &PaneSpelling::Recheck);
    }
    m_inStep = new InStepCommands(*window.Session(), *m_destinationMenu, this);
    new FileDrops(window, *window.Session());
    m_find = new FindWindow(window);
    m_goTo = new GoToDialog(window);

    m_workList = new WorkList(window.rtbS, window.rtbD, *m_marks, &window);
    // Also while the list is the active window: it is a tool window of this one.
    m_workListKey = new QShortcut(QKeySequence(Qt::Key_F8), &window);
    connect(m_workListKey, &QShortcut::activated, m_workList, &WorkList::Toggle);
    // What the user says of a line's status, on that line.
    m_destinationMenu->AddSection(
        PaneMenu::ChecksSection, [marks = QPointer(m_marks), edit = QPointer(destination)](QMenu &menu, int position) {
            if (!marks || !edit)
                return;
            const qsizetype line = edit->document()->findBlock(position).blockNumber();
            const TranslationStatuses &statuses = marks->Statuses();
            if (line < 0 || line >= statuses.LineCount(Side::Destination))
                return;
            if (statuses.Status(Side::Destination, line) == TranslationStatus::Warning)
                menu.addAction(QStringLiteral("&Ignore this warning"), marks, [marks, line] { marks->IgnoreWarnings(line); });
            if (statuses.CanAccept(line))
                menu.addAction(QStringLiteral("Accept as translate&d"), marks,
                               [marks, line] { marks->AcceptAsTranslated(line); });
        });
    m_suggestions = new Suggestions(window, *window.Session());
    m_suggestionsKey = new QShortcut(QKeySequence(Qt::Key_F9), &window);
    connect(m_suggestionsKey, &QShortcut::activated, m_suggestions, &Suggestions::Toggle);
    // The items go with their tool windows.
    for (PaneMenu *menu : {m_sourceMenu, m_destinationMenu}) {
        menu->AddSection(PaneMenu::WorkListSection, [list = QPointer(m_workList),
                                                     suggestions = QPointer(m_suggestions)](QMenu &menu, int) {
            if (list)
                menu.addAction(QStringLiteral("&Work list"), list, &WorkList::Bring)->setShortcut(Qt::Key_F8);
            if (suggestions)
                menu.addAction(QStringLiteral("&Suggestions"), suggestions, &Suggestions::Bring)
                    ->setShortcut(Qt::Key_F9);
        });
    }
    m_earlierSource = new EarlierSourceCommands(window, *window.Session(), *m_destinationMenu, this);
    m_workList->AddButton(m_earlierSource->NewButton());
    // Its texts and their translations are memory too.
    m_suggestions->SetEarlierSource([aid = QPointer(m_earlierSource)] {
        return aid && aid->Earlier() ? aid->Earlier()->Text() : QString();
    });
}

Assists::~Assists()
{
    // Before the marks it lists, and they before the panes they mark.
    delete m_suggestionsKey;
    delete m_suggestions;
    delete m_earlierSource;
    delete m_workListKey;
    delete m_workList;
    delete m_marks;
}

Assists *Assists::Of(const frmLanguage &window)
{
    return window.findChild<Assists *>(QString(), Qt::FindDirectChildrenOnly);
}

PaneMenu *Assists::Menu(Side side) const
{
    return side == Side::Source ? m_sourceMenu : m_destinationMenu;
}
