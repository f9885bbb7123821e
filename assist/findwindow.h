#pragma once

// Find and replace in the panes: a modeless tool window above the main
// window, one for the window's lifetime, and the shortcuts that open it
// (Ctrl+F, Ctrl+H) and repeat its search (F3, Shift+F3, also while it is
// hidden). A match found is selected in its pane as the user would select
// it, so caret tracking and Auto select follow it. Replacing works in the
// Destination only, each Replace or Replace all one undo step.

#include "analysis/search.h"

#include <QDialog>

class frmLanguage;
class PaneBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FindWindow : public QDialog
{
    Q_OBJECT
public:
    // A child window of `window`, hidden until opened.
    explicit FindWindow(frmLanguage &window);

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

private:
    void BuildControls();
    // With `forPane` the search pane and text come from the main window.
    void Open(bool replace, bool forPane);
    void AddShortcuts(QWidget *window);
    PaneBox *SearchedPane() const;
    TextSearch Search() const;
    bool Usable(const TextSearch &search);
    void Find(bool forward);
    void Find(const TextSearch &search, PaneBox *pane, qsizetype from, bool forward);
    void SetStatus(const QString &text);
    void UpdateButtons();

    frmLanguage &m_window;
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
    // Placed beside the window when first shown; the user's place after that.
    bool m_placed = false;
};
