#pragma once

// The one window of the program, built from its description: two panes, the
// toolbar with the kind indicator, the status bar and the help strip.

#include "analysis/side.h"
#include "files/languagefile.h"
#include "window/dialogs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

struct LoadOutcome;
class PaneBox;
class TranslationSession;
class PictureBox;
class StatusBarBox;
class TextBox;
class ToolbarBox;
class ToolbarButton;

// Which pane an operation of the window concerns.
using Pane = qint16;
inline constexpr Pane SourcePane = 1;
inline constexpr Pane DestinationPane = 2;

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

class frmLanguage : public QWidget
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

    // The whole text of a pane, line ends as the pane holds them.
    QString PaneText(Pane pane) const;
    // Replaces the whole text of a pane.
    void SetPaneText(Pane pane, const QString &text);
    // A modal message with an OK button.
    void ShowMessage(const QString &text);
    // A modal Yes/No question, Yes the default; false only for No.
    bool Ask(const QString &question);
    // The busy cursor while a large file is read or written.
    void SetBusy(bool busy);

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

// Loading and saving (commands.cpp): the files' reading and writing with the
// window's questions, messages and busy cursor.

struct LoadOutcome
{
    bool loaded = false;        // the file's text is in the pane
    bool looksLikeUtf8 = false; // and its bytes read as UTF-8 (LooksLikeUtf8)
};

// Replaces the whole text of the pane with the file's text (ReadLanguageFile
// under the locale's code page). Nothing happens where no ordinary, non-hidden file exists; any
// other failure is shown with a message and leaves the pane as it was.
// For a pane other than SourcePane and DestinationPane the file is read but
// stored nowhere. The text is read in the code page whatever the file holds;
// the outcome tells whether it looked like UTF-8, for the caller to say so.
LoadOutcome LoadFile(frmLanguage &window, const QString &path, Pane pane);

// The file read as LoadFile reads it, with its messages and busy cursor, and
// handed back instead of stored in a pane: nothing when LoadFile would store
// nothing.
std::optional<LanguageFileText> LoadText(frmLanguage &window, const QString &path);

// What the window says after it loaded a file that looks like UTF-8 text.
QString Utf8Warning(const QString &codePage);

enum class SaveResult {
    Written,  // the file holds the Destination text, its last line end made CR LF
    Declined, // the user answered No to the overwrite question
    Failed,   // nothing was changed; description says why
};

struct SaveOutcome
{
    SaveResult result = SaveResult::Failed;
    QString description;
};

// Writes the Destination pane's text to the path (WriteLanguageFile), after
// asking before anything existing there is replaced; what cannot be replaced
// (a folder, a FIFO) and a text that the code page cannot hold are refused
// before the question. On every failure the old file stays as it was.
SaveOutcome SaveDestination(frmLanguage &window, const QString &path);
