#pragma once

// The translator's aids laid over the window: the translation statuses beside
// the lines, spell checking of the Destination, files dropped on the panes,
// the panes' context menus, the Destination's in-step commands, Find and Go
// to, the work list, and suggestions from a translation memory. The
// program's start attaches them; the window itself knows nothing of them.

#include "spell/dictionary.h"
#include "analysis/side.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class EarlierSourceCommands;
class FindWindow;
class frmLanguage;
class GoToDialog;
class InStepCommands;
class PaneMenu;
class PaneSpelling;
class QShortcut;
class StatusMarks;
class Suggestions;
class WorkList;

class Assists : public QObject
{
    Q_OBJECT
public:
    // Attaches every aid to `window`, which owns them and takes them away
    // first when it goes. Spelling uses a dictionary of `dictionaries` for the
    // locale's language.
    explicit Assists(frmLanguage &window,
                     const QString &dictionaries = QString::fromLatin1(SystemDictionaryFolder));
    ~Assists() override;

    // The aids of `window`, null when none are attached.
    static Assists *Of(const frmLanguage &window);

    frmLanguage &Window() const { return m_window; }
    StatusMarks *Marks() const { return m_marks; }
    // Null without a dictionary of the locale's language.
    PaneSpelling *Spelling() const { return m_spelling; }
    PaneMenu *Menu(Side side) const;
    FindWindow *Find() const { return m_find; }
    GoToDialog *GoTo() const { return m_goTo; }
    InStepCommands *InStep() const { return m_inStep; }
    WorkList *Work() const { return m_workList; }
    EarlierSourceCommands *EarlierSourceAid() const { return m_earlierSource; }
    Suggestions *Suggest() const { return m_suggestions; }

private:
    frmLanguage &m_window;
    StatusMarks *m_marks = nullptr;
    PaneSpelling *m_spelling = nullptr;
    InStepCommands *m_inStep = nullptr;
    PaneMenu *m_sourceMenu = nullptr;
    PaneMenu *m_destinationMenu = nullptr;
    FindWindow *m_find = nullptr;
    GoToDialog *m_goTo = nullptr;
    WorkList *m_workList = nullptr;
    QShortcut *m_workListKey = nullptr;
    EarlierSourceCommands *m_earlierSource = nullptr;
    Suggestions *m_suggestions = nullptr;
    QShortcut *m_suggestionsKey = nullptr;
    // What is placed in the window rather than held here, in the order made.
    std::vector<QPointer<QObject>> m_parts;
};
