#pragma once

// The context menu of a pane, opened by a right click on the text, by the
// Menu key or by Shift+F10 at the caret. It holds the aids' sections in their
// order, each set off by a separator, then Qt's standard edit actions.

#include "analysis/side.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <vector>

class PaneEdit;
class QMenu;
class TranslationSession;

class PaneMenu : public QObject
{
    Q_OBJECT
public:
    // Where an aid's section stands, top to bottom.
    enum Order {
        SpellingSection = 10,
        CommandsSection = 20,
        ChecksSection = 25,
        WorkListSection = 30,
    };

    // Adds a section's actions to `menu`, opened for the document position
    // `position`; adds nothing where it has nothing to offer there.
    using Section = std::function<void(QMenu &menu, int position)>;

    // The menu of `edit`; a child of it.
    explicit PaneMenu(PaneEdit *edit);
    // The menu of a pane's widget, null when it has none.
    static PaneMenu *Of(const QWidget *edit);
    // The menu of the pane of `side` in `session`, made when it has none yet.
    static PaneMenu *For(const TranslationSession &session, Side side);

    void AddSection(int order, Section section);

    // The menu for `position`, with Qt's actions for the viewport point `at`;
    // deleted when it closes. Shown by the menu events; public for tests.
    QMenu *Build(int position, QPoint at);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowAtCaret();

    struct Entry {
        int order;
        Section section;
    };
    PaneEdit *m_edit;
    std::vector<Entry> m_sections;
};
