#pragma once

// The window's modal questions, messages and file dialogs, and its busy
// cursor. The window uses the Qt implementation; tests hand it their own to
// answer for the user.

#include <QString>

class QWidget;

// One file dialog of the window (cmdlgS, cmdlgD): it keeps the name last
// chosen in it and offers it the next time.
struct FileDialogState
{
    QString FileName;
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Yes and No, Yes the default, no icon, the application's title. False only for No.
    virtual bool Ask(QWidget *parent, const QString &question) = 0;
    // OK only, no icon, the application's title.
    virtual void ShowMessage(QWidget *parent, const QString &text) = 0;
    // Returns false when the user cancels; otherwise dialog.FileName is the chosen path.
    virtual bool ShowOpen(QWidget *parent, FileDialogState &dialog) = 0;
    virtual bool ShowSave(QWidget *parent, FileDialogState &dialog) = 0;
    // An Open dialog with a title of its own, for a file of no pane.
    virtual bool ShowOpen(QWidget *parent, FileDialogState &dialog, const QString &title)
    {
        Q_UNUSED(title);
        return ShowOpen(parent, dialog);
    }
    // On while a large file is read or written; the application's busy cursor
    // unless told otherwise.
    virtual void SetBusy(bool busy);
};

inline const QString ApplicationTitle = QStringLiteral("VEK-5 Language");
inline const QString FileFilter = QStringLiteral("VEK Language (*.lan);;All filese (*.*)");
