#pragma once

// Find and replace in the panes: a modeless tool window above the main
// window, one for the window's lifetime, and the shortcuts that open it
// (Ctrl+F, Ctrl+H) and repeat its search (F3, Shift+F3, also while it is
// hidden). A match found is selected in its pane as the user would select
// it, so caret tracking and Auto select follow it. Replacing works in the
// Destination only, each Replace or Replace all one undo step.
//
// A search runs on the thread pool over the pane's text as it stood; the
// window waits a moment for it, then goes on answering while the status
// shows how far it is. Esc, Close, a new search or an edit of the pane stop
// it, and a stopped search changes nothing.

#include "analysis/search.h"

#include <QDialog>

#include <memory>

class frmLanguage;
class PaneBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShortcut;
class QTimer;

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

    // Esc stops a running search; with none it hides the window.
    void reject() override;

private:
    struct Job;
    void BuildControls();
    // With `forPane` the search pane and text come from the main window.
    void Open(bool replace, bool forPane);
    void AddShortcuts(QWidget *window);
    PaneBox *SearchedPane() const;
    TextSearch Search() const;
    bool Usable(const TextSearch &search);
    void Find(bool forward);
    void Find(const TextSearch &search, PaneBox *pane, qsizetype from, bool forward, bool replaced = false);
    void Start(const std::shared_ptr<Job> &job);
    void Finish();
    void Found(const Job &job);
    void ShowProgress();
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
    // The running search; none while idle.
    std::shared_ptr<Job> m_job;
    QTimer *m_progress = nullptr;
    // Esc in the main window, while a search runs.
    QShortcut *m_stop = nullptr;
    // Placed beside the window when first shown; the user's place after that.
    bool m_placed = false;
};
