#pragma once

// Dialogs for widget tests that show nothing: every question gets the same
// answer, and no file is ever chosen.

#include "window/dialogs.h"

class QuietDialogs : public Dialogs
{
public:
    explicit QuietDialogs(bool answer) : m_answer(answer) {}
    bool Ask(QWidget *, const QString &) override { return m_answer; }
    void ShowMessage(QWidget *, const QString &) override {}
    bool ShowOpen(QWidget *, FileDialogState &) override { return false; }
    bool ShowSave(QWidget *, FileDialogState &) override { return false; }

private:
    bool m_answer;
};
