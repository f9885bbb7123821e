// The toolbar's commands, the insertion of the example line, and loading and
// saving with the window's questions, messages and busy cursor.

#include "window/frmlanguage.h"

#include "analysis/analysis.h"
#include "files/codepage.h"
#include "files/languagefile.h"
#include "window/panebox.h"
#include "window/picturebox.h"
#include "window/textbox.h"
#include "window/toolbarbox.h"

#include <QFileInfo>

#include <utility>

namespace {

const QString ClearQuestion = QStringLiteral("Are you shure to clear the Destination text?");
const QString FillQuestion =
    QStringLiteral("Would you like to fill the destination textbox with the source text too?");
const QString CRLF = QStringLiteral("\r\n");
const QString OverwriteQuestion = QStringLiteral("File already exist! Overwrite?");

// Shows the busy cursor for its lifetime when the work is large.
class BusyCursor
{
public:
    BusyCursor(frmLanguage &window, bool large) : m_window(window), m_on(large)
    {
        if (m_on)
            m_window.SetBusy(true);
    }
    ~BusyCursor()
    {
        if (m_on)
            m_window.SetBusy(false);
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    frmLanguage &m_window;
    bool m_on;
};

SaveOutcome Failed(const QString &description)
{
    return {SaveResult::Failed, description};
}

// LoadFile, handing back what it read. The text is stored while the busy
// cursor is still on.
std::optional<LanguageFileText> ReadAndStore(frmLanguage &window, const QString &path, Pane pane)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isHidden())
        return std::nullopt;
    LanguageFileText read;
    {
        // A file too large is refused at once, with no busy cursor.
        const BusyCursor busy(window, info.size() >= BusyThreshold && info.size() <= LoadLimit);
        read = ReadLanguageFile(path, SystemCodePage());
        if (read.error.isEmpty() && (pane == SourcePane || pane == DestinationPane))
            window.SetPaneText(pane, read.text);
    }
    if (!read.error.isEmpty()) {
        window.ShowMessage(read.error);
        return std::nullopt;
    }
    return read;
}

} // namespace

std::optional<LanguageFileText> LoadText(frmLanguage &window, const QString &path)
{
    return ReadAndStore(window, path, Pane(0));
}

LoadOutcome LoadFile(frmLanguage &window, const QString &path, Pane pane)
{
    const std::optional<LanguageFileText> read = ReadAndStore(window, path, pane);
    if (!read)
        return {};
    return {true, read->looksLikeUtf8};
}

QString Utf8Warning(const QString &codePage)
{
    return QStringLiteral("This file looks like UTF-8 text. It is read in the code page %1, as every language "
                          "file is: its accented letters show as two characters, and letters typed into it are "
                          "saved in %1.")
        .arg(codePage);
}

SaveOutcome SaveDestination(frmLanguage &window, const QString &path)
{
    // What cannot be written is refused before the question, so that a Yes
    // is never followed by a refusal.
    const QString codePage = SystemCodePage();
    QString text = window.PaneText(DestinationPane);
    std::optional<BusyCursor> busy;
    busy.emplace(window, text.size() >= BusyThreshold);
    LanguageFileBytes encoded = EncodeLanguageFile(path, text, codePage);
    if (!encoded.error.isEmpty())
        return Failed(encoded.error);

    if (QFileInfo::exists(path)) {
        // No busy cursor over a question.
        busy.reset();
        if (!window.Ask(OverwriteQuestion))
            return {SaveResult::Declined, {}};
        // What the pane holds once the question is answered is what is written.
        QString answered = window.PaneText(DestinationPane);
        busy.emplace(window, answered.size() >= BusyThreshold);
        if (answered != text) {
            text = std::move(answered);
            encoded = EncodeLanguageFile(path, text, codePage);
            if (!encoded.error.isEmpty())
                return Failed(encoded.error);
        }
    }
    if (const QString failure = WriteLanguageFileBytes(path, encoded.bytes); !failure.isEmpty())
        return Failed(failure);
    return {SaveResult::Written, {}};
}

void frmLanguage::ButtonClick(ToolbarButton *button)
{
    const QString key = button->Key();
    if (key == u"new_destination")
        NewDestination();
    else if (key == u"open_source")
        OpenSource();
    else if (key == u"open_destination")
        OpenDestination();
    else if (key == u"save_destination")
        SaveDestinationCommand();
    else if (key == u"help")
        ShowHelp(button->Value() != 0);
}

void frmLanguage::txtExample_DblClick()
{
    const QString example = txtExample->Text();
    const QString destination = rtbD->Text();
    // The caret at the end of the appended line keeps the view there.
    const qsizetype lineEnd = WithPaneLineEnds(destination + example).size();
    rtbD->ReplaceText(destination + example + CRLF, lineEnd);
}

void frmLanguage::NewDestination()
{
    if (rtbD->Text().isEmpty())
        return;
    if (!Ask(ClearQuestion))
        return;
    rtbD->ReplaceText(QString());
}

void frmLanguage::OpenSource()
{
    if (m_dialogs->ShowOpen(this, cmdlgS))
        OpenSourceFile(cmdlgS.FileName);
}

void frmLanguage::OpenDestination()
{
    if (m_dialogs->ShowOpen(this, cmdlgD))
        OpenDestinationFile(cmdlgD.FileName);
}

// Loading reports its own failures, so the question comes in any case. A
// file that looks like UTF-8 is said so once, when it is opened: filling the
// Destination reads the same file again.
void frmLanguage::OpenSourceFile(const QString &path)
{
    WarnOfUtf8(LoadFile(*this, path, SourcePane));
    if (Ask(FillQuestion))
        LoadFile(*this, path, DestinationPane);
}

void frmLanguage::OpenDestinationFile(const QString &path)
{
    WarnOfUtf8(LoadFile(*this, path, DestinationPane));
}

// The file is read in the code page like every language file; the user is
// told why its accented letters look wrong.
void frmLanguage::WarnOfUtf8(const LoadOutcome &loaded)
{
    if (loaded.loaded && loaded.looksLikeUtf8)
        ShowMessage(Utf8Warning(SystemCodePage()));
}

void frmLanguage::SaveDestinationCommand()
{
    if (!m_dialogs->ShowSave(this, cmdlgD))
        return;
    const SaveOutcome outcome = SaveDestination(*this, cmdlgD.FileName);
    if (outcome.result == SaveResult::Failed)
        ShowMessage(outcome.description);
}

void frmLanguage::ShowHelp(bool pressed)
{
    picExample->SetVisible(pressed);
    txtExample->SetVisible(pressed);
    Resize();
}
