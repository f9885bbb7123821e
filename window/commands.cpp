// The toolbar's commands and the insertion of the example line.

#include "window/frmlanguage.h"

#include "analysis/analysis.h"
#include "files/codepage.h"
#include "files/languagefile.h"
#include "window/panebox.h"
#include "window/picturebox.h"
#include "window/textbox.h"
#include "window/toolbarbox.h"

namespace {

const QString ClearQuestion = QStringLiteral("Are you shure to clear the Destination text?");
const QString FillQuestion =
    QStringLiteral("Would you like to fill the destination textbox with the source text too?");
const QString CRLF = QStringLiteral("\r\n");

} // namespace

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
