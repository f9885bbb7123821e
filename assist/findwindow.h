#pragma once

// Find and replace in the panes: a modeless tool window above the main
// window, one for the window's lifetime, and the shortcuts that open it
// (Ctrl+F, Ctrl+H) and repeat its search (F3, Shift+F3, also while it is
// hidden). A match found is selected in its pane as the user would select
// it, so caret tracking and Auto select follow it. Replacing works in the
// Destination only, each Replace or Replace all one undo step.
//
// The window edits the query of its PaneFind and shows what it comes to;
// F3 and Shift+F3 search with that query, the window shown or not. Esc, Close,
// a new search or an edit of the pane stop a search that runs aside.

#include "assist/panefind.h"

#include <QDialog>

class frmLanguage;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShortcut;

class FindWindow : public QDialog
{
    Q_OBJECT
public:
    // A child window of `window`, hidden until opened.
    explicit FindWindow(frmLanguage &window);
    ~FindWindow() override;

    // Shows the window for the pane with the keyboard focus (the Destination
    // when neither has it), the focus in "Find" or, with `replace`, in
    // "Replace with". A selection within one line becomes the search text.
    void Open(bool replace);

    void FindNext();
    void FindPrevious();
    void Replace();
    void ReplaceAll();

    // The status line's text.
    QString Status() const;
    // Whether a search is running.
    bool Searching() const;
    // Stops the running search, if any: it changes nothing.
    void Stop();

    // The search the window edits.
    PaneFind &Finder() const { return *m_finder; }

    // Esc stops a running search; with none it hides the window.
    void reject() override;

private:
    void BuildControls();
    // With `forPane` the search pane and text come from the main window.
    void Open(bool replace, bool forPane);
    void AddShortcuts(QWidget *window);
    // The finder's query as the controls now say it.
    void EditQuery();
    void UpdateButtons();

    frmLanguage &m_window;
    PaneFind *m_finder = nullptr;
    QLineEdit *m_find = nullptr;
    QLineEdit *m_replace = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWords = nullptr;
    QCheckBox *m_regularExpression = nullptr;
    QCheckBox *m_textsOnly = nullptr;
    QRadioButton *m_source = nullptr;
    QRadioButton *m_destination = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_replaceAllButton = nullptr;
    QLabel *m_status = nullptr;
    // Esc in the main window, while a search runs.
    QShortcut *m_stop = nullptr;
    // Placed beside the window when first shown; the user's place after that.
    bool m_placed = false;
};
