#pragma once

// The window's questions, messages and file dialogs, shown with Qt.

#include "window/dialogs.h"

class QtDialogs : public Dialogs
{
public:
    // `filter` in Qt's form: "Description (*.x);;Other (*.*)".
    explicit QtDialogs(QString filter);

    bool Ask(QWidget *parent, const QString &question) override;
    void ShowMessage(QWidget *parent, const QString &text) override;
    bool ShowOpen(QWidget *parent, FileDialogState &dialog) override;
    bool ShowOpen(QWidget *parent, FileDialogState &dialog, const QString &title) override;
    bool ShowSave(QWidget *parent, FileDialogState &dialog) override;

private:
    QString m_filter;
};

// An Open dialog titled `title`, as ShowOpen shows it; false when the user cancels.
bool ShowOpenFileDialog(QWidget *parent, const QString &title, const QString &filter, FileDialogState &dialog);
