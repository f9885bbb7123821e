/*
 * Builds and opens a text pane's context menu from sections registered by order, placed ahead of
 * Qt's standard edit actions. An event filter on the edit and its viewport turns a context menu
 * event into a document position and a viewport point, from which the menu is built. Shift+F10
 * sends the edit a keyboard context menu event, so it takes that same path. The object is a child
 * of its edit and is found again through that parentage, which lets several callers add to one
 * list of sections.
 */
#include "assist/panemenu.h"

#include "window/panebox.h"
#include "window/paneedit.h"
#include "window/translationsession.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QShortcut>

#include <algorithm>

PaneMenu::PaneMenu(PaneEdit *edit)
    : QObject(edit), m_edit(edit)
{
    // Right clicks reach the viewport, the Menu key the widget.
    m_edit->viewport()->installEventFilter(this);
    m_edit->installEventFilter(this);
    // Qt does not turn Shift+F10 into a menu event on X11.
    auto *shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), m_edit, nullptr, nullptr,
                                   Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, &PaneMenu::ShowAtCaret);
}

PaneMenu *PaneMenu::Of(const QWidget *edit)
{
    return edit ? edit->findChild<PaneMenu *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

PaneMenu *PaneMenu::For(const TranslationSession &session, Side side)
{
    auto *edit = qobject_cast<PaneEdit *>(session.Box(side)->Widget());
    PaneMenu *menu = Of(edit);
    return menu ? menu : new PaneMenu(edit);
}

void PaneMenu::AddSection(int order, Section section)
{
    // Equal orders keep the order of registration: a second section of order 20 goes after the
    // first and ahead of one of 25.
    const auto place = std::upper_bound(m_sections.begin(), m_sections.end(), order,
                                        [](int o, const Entry &e) { return o < e.order; });
    m_sections.insert(place, Entry{order, std::move(section)});
}

QMenu *PaneMenu::Build(int position, QPoint at)
{
    QMenu *menu = m_edit->createStandardContextMenu(at);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *before = menu->actions().value(0);
    for (const Entry &entry : m_sections) {
        // Sections append to the end, so the old count marks off the new actions: with 7 before
        // and 9 after, those at 7 and 8 are moved up.
        const qsizetype had = menu->actions().size();
        entry.section(*menu, position);
        const QList<QAction *> added = menu->actions().mid(had);
        if (added.isEmpty())
            continue;
        for (QAction *action : added) {
            menu->removeAction(action);
            menu->insertAction(before, action);
        }
        menu->insertSeparator(before);
    }
    return menu;
}

bool PaneMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    auto *menuEvent = static_cast<QContextMenuEvent *>(event);
    // From the mouse on the text, or from the keyboard at the caret.
    int position;
    QPoint at;
    if (watched == m_edit->viewport()) {
        at = menuEvent->pos();
        position = m_edit->cursorForPosition(at).position();
    } else if (watched == m_edit && menuEvent->reason() != QContextMenuEvent::Mouse) {
        at = m_edit->viewport()->mapFrom(m_edit, menuEvent->pos());
        position = m_edit->textCursor().position();
    } else {
        return QObject::eventFilter(watched, event);
    }
    Build(position, at)->popup(menuEvent->globalPos());
    menuEvent->accept();
    return true;
}

void PaneMenu::ShowAtCaret()
{
    // The filter maps the point back to the viewport, so it must be given in the edit's
    // coordinates here.
    const QPoint at = m_edit->viewport()->mapTo(m_edit, m_edit->cursorRect().center());
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, m_edit->mapToGlobal(at));
    QCoreApplication::sendEvent(m_edit, &event);
}
