/*
 * Compares the Destination with an earlier Source and lets the user settle or forget what turns
 * out outdated. A file chosen in the dialog is read, handed to the session and compared; the menu
 * section then offers to keep an outdated line's translation or to end the comparison. This object
 * owns the earlier Source while the session is given a bare pointer to it, so the session is made
 * to let go before the object is replaced or freed.
 */
#include "assist/earliersource.h"

#include "assist/panemenu.h"
#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/translationsession.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Below the in-step commands, above the work list.
constexpr int EarlierSourceSection = PaneMenu::CommandsSection + 5;

} // namespace

EarlierSourceCommands::EarlierSourceCommands(frmLanguage &window, TranslationSession &session, PaneMenu &menu,
                                             QObject *parent)
    : QObject(parent), m_window(window), m_session(session)
{
    // The menu may outlive the commands.
    menu.AddSection(EarlierSourceSection, [commands = QPointer(this)](QMenu &shown, int position) {
        if (commands)
            commands->AddSection(shown, position);
    });
    // Another file in either pane: the comparison goes on, judged anew.
    connect(&window, &frmLanguage::PaneLoaded, this, [this] {
        if (m_earlier)
            Compare();
    });
}

EarlierSourceCommands::~EarlierSourceCommands()
{
    // Members are freed after this body has run, so the session lets go while the earlier Source
    // still exists.
    if (m_earlier)
        m_session.SetEarlier(nullptr, false);
}

QPushButton *EarlierSourceCommands::NewButton()
{
    auto *button = new QPushButton(tr("Earlier Source…"));
    button->setObjectName(QStringLiteral("earlierSource"));
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could then open
    // the file dialog.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &EarlierSourceCommands::Choose);
    return button;
}

void EarlierSourceCommands::Choose()
{
    // At first in the Source's folder, no file chosen: the Source itself is not its earlier one.
    if (m_dialog.FileName.isEmpty() && !m_window.cmdlgS.FileName.isEmpty())
        m_dialog.FileName = QFileInfo(m_window.cmdlgS.FileName).absolutePath() + u'/';
    if (m_window.ShowOpenDialog(m_dialog, tr("Earlier Source")))
        Open(m_dialog.FileName);
}

bool EarlierSourceCommands::Open(const QString &path)
{
    // Reading comes before any change: a failed read returns with the running comparison
    // untouched.
    std::optional<LanguageFileText> read = LoadText(m_window, path);
    if (!read)
        return false;
    auto earlier = std::make_unique<EarlierSource>(std::move(read->text), QChar(13));
    // The statuses never hold the one that goes.
    m_session.SetEarlier(nullptr, false);
    m_earlier = std::move(earlier);
    Compare();
    return true;
}

// Needs m_earlier: Open has just set it, and the PaneLoaded handler tests it first.
void EarlierSourceCommands::Compare()
{
    // Taken while every line is judged anew.
    m_earlier->BeginTaking();
    m_session.SetEarlier(m_earlier.get());
    m_earlier->EndTaking();
}

void EarlierSourceCommands::Keep(int line)
{
    const TranslationStatuses &statuses = m_session.Statuses();
    if (!m_earlier || line < 0 || line >= statuses.LineCount(Side::Destination)
        || statuses.Status(Side::Destination, line) != TranslationStatus::Outdated)
        return;
    // The text the Source has now, not the earlier one, is kept together with the translation as
    // it stands.
    const qsizetype source = statuses.FirstWithKeyword(Side::Destination, line, Side::Source);
    const QString own = m_session.LineText(Side::Destination, line);
    const QString sourceLine = m_session.LineText(Side::Source, source);
    const EntryFields fields = SplitEntry(own);
    m_earlier->Keep(fields.keyword, SplitEntry(sourceLine).text, fields.text);
    // Comes after the keeping, so that the new judgement can take it into account.
    m_session.JudgeAgain(Side::Destination, line);
}

void EarlierSourceCommands::Forget()
{
    if (!m_earlier)
        return;
    std::vector<qsizetype> outdated;
    const std::vector<TranslationStatus> &now = m_session.Statuses().Statuses(Side::Destination);
    for (size_t line = 0; line < now.size(); ++line) {
        if (now[line] == TranslationStatus::Outdated)
            outdated.push_back(qsizetype(line));
    }
    m_session.SetEarlier(nullptr, false);
    m_session.JudgeAgain(Side::Destination, outdated);
    m_earlier.reset();
}

std::vector<TranslationPair> EarlierSourceCommands::MemoryPairs() const
{
    if (!m_earlier)
        return {};
    return EarlierTranslationPairs(*m_earlier, m_session.Statuses(), [this](Side side, qsizetype line) {
        return m_session.LineText(side, line);
    });
}

void EarlierSourceCommands::AddSection(QMenu &menu, int position)
{
    // A position outside the document gives an invalid block, whose number is -1; the range test
    // below then leaves the Keep command out.
    const int line = m_session.Document(Side::Destination)->findBlock(position).blockNumber();
    const TranslationStatuses &statuses = m_session.Statuses();
    menu.addAction(tr("Compare with an &earlier Source…"), this, &EarlierSourceCommands::Choose);
    if (line >= 0 && line < statuses.LineCount(Side::Destination)
        && statuses.Status(Side::Destination, line) == TranslationStatus::Outdated)
        menu.addAction(tr("&Keep the translation"), this, [this, line] { Keep(line); });
    if (m_earlier)
        menu.addAction(tr("Forget the earlier Source"), this, &EarlierSourceCommands::Forget);
}
