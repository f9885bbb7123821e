#pragma once

// The window's dialogs as a test scripts them: questions answered and files
// chosen in the order given, and a record of what was asked and told.

#include "window/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ScriptedDialogs : public Dialogs
{
public:
    // `otherwise` answers every question once `answers` are used up.
    explicit ScriptedDialogs(bool otherwise = true) : otherwise(otherwise) {}

    // --- the script ----------------------------------------------------------
    QList<bool> answers; // to the questions, in turn
    bool otherwise;
    // The files chosen in the Open and Save dialogs, in turn; a null string
    // cancels. Once they are used up, every Open dialog chooses openPath and
    // every Save dialog savePath; an empty one cancels.
    QStringList choices;
    QString openPath;
    QString savePath;
    // What happens while a question waits for its answer.
    std::function<void(const QString &question)> whileAsked;
    // How a file dialog is written into the log; by default `open from "de.lan"`
    // with the name it offered.
    std::function<QString(const QString &kind, const FileDialogState &dialog)> describe;

    // --- the record ----------------------------------------------------------
    // Everything in order: "ask: ...", "message: ..." and the file dialogs.
    QStringList log;
    QStringList questions;
    QStringList messages;
    // Of each Open dialog with a title of its own: the title and the name it offered.
    QStringList titles;
    QStringList offered;
    // Each turn of the busy cursor, and whether it was on.
    QList<bool> busyCalls;
    bool busy = false;
    bool askedWhileBusy = false;

    // Forgets the record and the answers and choices not yet taken.
    void Clear()
    {
        answers.clear();
        choices.clear();
        log.clear();
        questions.clear();
        messages.clear();
        titles.clear();
        offered.clear();
        busyCalls.clear();
        askedWhileBusy = false;
    }

    bool Ask(QWidget *, const QString &question) override
    {
        log << QStringLiteral("ask: ") + question;
        questions << question;
        askedWhileBusy = askedWhileBusy || busy;
        if (whileAsked)
            whileAsked(question);
        return answers.isEmpty() ? otherwise : answers.takeFirst();
    }
    void ShowMessage(QWidget *, const QString &text) override
    {
        log << QStringLiteral("message: ") + text;
        messages << text;
    }
    bool ShowOpen(QWidget *, FileDialogState &dialog) override { return Choose(QStringLiteral("open"), dialog, openPath); }
    bool ShowSave(QWidget *, FileDialogState &dialog) override { return Choose(QStringLiteral("save"), dialog, savePath); }
    bool ShowOpen(QWidget *parent, FileDialogState &dialog, const QString &title) override
    {
        titles << title;
        offered << dialog.FileName;
        return ShowOpen(parent, dialog);
    }
    // Recorded, and the busy cursor turned as the window's own dialogs turn it.
    void SetBusy(bool on) override
    {
        busyCalls << on;
        busy = on;
        Dialogs::SetBusy(on);
    }

private:
    bool Choose(const QString &kind, FileDialogState &dialog, const QString &standing)
    {
        log << (describe ? describe(kind, dialog) : QStringLiteral("%1 from \"%2\"").arg(kind, dialog.FileName));
        const bool scripted = !choices.isEmpty();
        const QString choice = scripted ? choices.takeFirst() : standing;
        if (scripted ? choice.isNull() : choice.isEmpty())
            return false;
        dialog.FileName = choice;
        return true;
    }
};
