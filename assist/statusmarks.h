#pragma once

// Translation statuses in the window: a mark strip at the left edge inside
// each pane's frame, ticks in each vertical scroll bar's groove, the counts
// in each pane's accessible description, and Ctrl+J / Ctrl+Shift+J to select
// the text of the next / previous marked line of the pane with the focus.
//
// The statuses are the window's own (TranslationSession), which follow every change
// of either document at once, before the next paint; the strip paints the
// visible lines only, the ticks come from cached statuses.

#include "analysis/statuses.h"

#include <QColor>
#include <QObject>

#include <array>
#include <memory>
#include <vector>

class PaneBox;
class PaneEdit;
class TranslationSession;
class QShortcut;
class QTextDocument;
class QWidget;
class frmLanguage;

class StatusMarks : public QObject
{
    Q_OBJECT
public:
    // Width of the strip in logical pixels (the pane's strip of line marks);
    // the text moves right by as much.
    static constexpr int StripWidth = 5;

    // Marks the window's two panes with its statuses; the shortcuts work
    // anywhere in the window.
    explicit StatusMarks(frmLanguage &window);
    // Takes the strips and ticks away again and gives the text its room back.
    ~StatusMarks() override;

    static QColor ColourOf(TranslationStatus status);

    // Selects the text field of the next (previous) marked line in the pane
    // with the keyboard focus, anchor at its start and caret at its end (an
    // empty field: the caret at its start); a line out of view comes to the
    // middle of the pane. Nothing moves without a marked line.
    void MoveToMarked(bool forward);

private:
    // What the marks tell a pane: its line marks and its overview.
    class Providers;
    struct Pane {
        PaneBox *box = nullptr;
        PaneEdit *edit = nullptr;
        std::unique_ptr<Providers> providers;
    };

    void Attach(Side side, PaneBox *box);
    void Refresh();
    QString Description(Side side) const;
    Pane &PaneOf(Side side) { return m_panes[size_t(side)]; }

    std::array<Pane, 2> m_panes;
    TranslationSession &m_statuses;
    quint64 m_shownRevision = 0;
    std::vector<QShortcut *> m_shortcuts;
};
