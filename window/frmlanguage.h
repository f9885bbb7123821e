#pragma once

// The one window of the program, built from its description: two panes, the
// toolbar with the kind indicator, the status bar and the help strip.

#include "analysis/side.h"
#include "files/filehost.h"
#include "window/dialogs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

struct LoadOutcome;
class PaneBox;
class TranslationSession;
class PictureBox;
class StatusBarBox;
class TextBox;
class ToolbarBox;
class ToolbarButton;

// The side of the translation that a pane of the window shows, and back.
inline constexpr Side SideOf(Pane pane)
{
    return pane == SourcePane ? Side::Source : Side::Destination;
}
inline constexpr Pane PaneOf(Side side)
{
    return side == Side::Source ? SourcePane : DestinationPane;
}

// The window's sizes in twips: outer (frame and title bar included) and the
// client area.
struct WindowSizes
{
    float Height;
    float Width;
    float ScaleHeight;
    float ScaleWidth;
};

class frmLanguage : public QWidget, public FileHost
{
    Q_OBJECT
public:
    // Without dialogs the window asks and tells with the Qt dialogs.
    explicit frmLanguage(Dialogs *dialogs = nullptr, QWidget *parent = nullptr);
    ~frmLanguage() override;

    PaneBox *rtbS = nullptr;
    PaneBox *rtbD = nullptr;
    ToolbarBox *Toolbar = nullptr;
    StatusBarBox *StatusBar = nullptr;
    PictureBox *picColor = nullptr;
    PictureBox *picExample = nullptr;
    TextBox *txtExample = nullptr;
    FileDialogState cmdlgS;
    FileDialogState cmdlgD;
    QString CurrentKeyword;

    // The translation the panes hold, with the statuses of its lines kept in
    // step with their edits; Auto select finds the lines of a keyword through
    // them, and the aids read and edit the panes through it.
    TranslationSession *Session() const { return m_session; }
    // The pane a command of the user is for: the one with the keyboard
    // focus, else the Destination.
    Side ActivePane() const;

    // Runs once, from the constructor, before the window is first shown.
    void Load();
    // The layout, with the window's own sizes.
    void Resize();
    // The layout for the sizes given.
    void Resize(const WindowSizes &sizes);
    void ShowKind(QString label);
    void AnalyzeSelection(Pane pane);
    void ButtonClick(ToolbarButton *button);
    void txtExample_DblClick();

    // What the Open commands do once their dialog has given the path; also
    // for a file dropped on the pane.
    void OpenSourceFile(const QString &path);
    void OpenDestinationFile(const QString &path);
    // The window's Open dialog for another file; false when the user cancels.
    bool ShowOpenDialog(FileDialogState &dialog, const QString &title);

    // An object laid over the window from outside it: the window owns it and
    // deletes it first when it goes, while the panes it uses still stand.
    void Adopt(QObject *extension);

    QString PaneText(Pane pane) const override;
    void SetPaneText(Pane pane, const QString &text) override;
    void ShowMessage(const QString &text) override;
    bool Ask(const QString &question) override;
    void SetBusy(bool busy) override;

signals:
    // A file's text was loaded into a pane (SetPaneText).
    void PaneLoaded(Pane pane);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildControls();
    void Connect();
    void SetUpIndicator();
    PaneBox *PaneOf(Pane pane) const;
    // Auto select (caret.cpp): brings the other pane to the line of `keyword`.
    void LinkPanes(Pane pane, const QString &keyword);

    // The toolbar's commands (commands.cpp).
    void NewDestination();
    void OpenSource();
    void OpenDestination();
    void SaveDestinationCommand();
    void ShowHelp(bool pressed);
    void WarnOfUtf8(const LoadOutcome &loaded);

    TranslationSession *m_session = nullptr;
    // While a link of Auto select moves a caret, the runs that it raises link nothing.
    bool m_linking = false;
    std::vector<QPointer<QObject>> m_adopted;
    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs *m_dialogs;
};
