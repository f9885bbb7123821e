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
    // The window's session outlives every aid: the window takes its
    // extensions away first.
    TranslationSession &session = *window.Session();
    m_sourceMenu = PaneMenu::For(session, Side::Source);
    m_destinationMenu = PaneMenu::For(session, Side::Destination);
    m_marks = new StatusMarks(window);
    m_marks->setParent(this);
    // The translation is written in the user's language: its dictionary checks it.
    m_spelling = PaneSpelling::ForLocale(session, Side::Destination, dictionaries);
    if (m_spelling) {
        // A line still in the Source's words is not the translator's yet.
        m_spelling->SetLeftAlone([&session](int line) {
            const TranslationStatuses &statuses = session.Statuses();
            return line < statuses.LineCount(Side::Destination)
                   && statuses.Status(Side::Destination, line) == TranslationStatus::Untranslated;
        });
        connect(&session, &TranslationSession::Changed, m_spelling, [spelling = m_spelling](Side side) {
            if (side == Side::Destination)
                spelling->Recheck();
        });
        connect(&session, &TranslationSession::Recomputed, m_spelling, &PaneSpelling::Recheck);
    }
    m_inStep = new InStepCommands(session, *m_destinationMenu, this);
    new FileDrops(window, session);
    m_find = new FindWindow(window);
    m_goTo = new GoToDialog(window);

    m_workList = new WorkList(session, &window);
    m_parts.emplace_back(m_workList);
    // Also while the list is the active window: it is a tool window of this one.
    m_workListKey = new QShortcut(QKeySequence(Qt::Key_F8), &window);
    m_parts.emplace_back(m_workListKey);
    connect(m_workListKey, &QShortcut::activated, m_workList, &WorkList::Toggle);
    // What the user says of a line's status, on that line.
    m_destinationMenu->AddSection(
        PaneMenu::ChecksSection, [&session](QMenu &menu, int position) {
            const qsizetype line = session.Document(Side::Destination)->findBlock(position).blockNumber();
            const TranslationStatuses &statuses = session.Statuses();
            if (line < 0 || line >= statuses.LineCount(Side::Destination))
                return;
            if (statuses.Status(Side::Destination, line) == TranslationStatus::Warning)
                menu.addAction(QStringLiteral("&Ignore this warning"), &session,
                               [&session, line] { session.IgnoreWarnings(line); });
            if (statuses.CanAccept(line))
                menu.addAction(QStringLiteral("Accept as translate&d"), &session,
                               [&session, line] { session.AcceptAsTranslated(line); });
        });
    m_suggestions = new Suggestions(window, session);
    m_parts.emplace_back(m_suggestions);
    m_suggestionsKey = new QShortcut(QKeySequence(Qt::Key_F9), &window);
    m_parts.emplace_back(m_suggestionsKey);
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
    m_earlierSource = new EarlierSourceCommands(window, session, *m_destinationMenu, this);
    m_workList->AddButton(m_earlierSource->NewButton());
    // Its texts and their translations are memory too.
    // The aid outlives the suggestions, which go first.
    m_suggestions->SetEarlierSource([aid = m_earlierSource] {
        return aid->Earlier() ? aid->Earlier()->Text() : QString();
    });
}

Assists::~Assists()
{
    // The aids placed in the window go with the others, the last made first.
    for (auto part = m_parts.rbegin(); part != m_parts.rend(); ++part)
        delete part->data();
}

Assists *Assists::Of(const frmLanguage &window)
{
    return window.findChild<Assists *>(QString(), Qt::FindDirectChildrenOnly);
}

PaneMenu *Assists::Menu(Side side) const
{
    return side == Side::Source ? m_sourceMenu : m_destinationMenu;
}
