#pragma once

// What loading and saving need of the window, so that they never touch a
// widget. The window implements it; tests implement it too.

#include <QString>
#include <QtGlobal>

// Which pane an operation concerns.
using Pane = qint16;
inline constexpr Pane SourcePane = 1;
inline constexpr Pane DestinationPane = 2;

class FileHost
{
public:
    virtual ~FileHost() = default;

    // The whole text of a pane, line ends as the pane holds them.
    virtual QString PaneText(Pane pane) const = 0;
    // Replaces the whole text of a pane.
    virtual void SetPaneText(Pane pane, const QString &text) = 0;
    // A modal message with an OK button.
    virtual void ShowMessage(const QString &text) = 0;
    // A modal Yes/No question, Yes the default; false only for No.
    virtual bool Ask(const QString &question) = 0;
    // Shows the busy cursor while a large file is read or written.
    virtual void SetBusy(bool busy) = 0;
};
