#include "assist/findwindow.h"

#include "assist/beside.h"

#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

template <typename Control>
Control *Named(Control *control, const QString &name)
{
    control->setAccessibleName(name);
    return control;
}

// A Replace all of many matches takes a moment on a large text.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

const QString Refused =
    QStringLiteral("Not replaced: a ';' or a line end in a text field would shift the line's fields");

} // namespace

FindWindow::FindWindow(frmLanguage &window)
    : QDialog(&window, Qt::Tool), m_window(window)
{
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    BuildControls();
    AddShortcuts(&window);
    UpdateButtons();
}

void FindWindow::BuildControls()
{
    m_find = Named(new QLineEdit(this), QStringLiteral("Find"));
    m_replace = Named(new QLineEdit(this), QStringLiteral("Replace with"));
    auto *findLabel = new QLabel(QStringLiteral("&Find:"), this);
    findLabel->setBuddy(m_find);
    auto *replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceLabel->setBuddy(m_replace);

    m_matchCase = Named(new QCheckBox(QStringLiteral("Match &case"), this), QStringLiteral("Match case"));
    m_wholeWords = Named(new QCheckBox(QStringLiteral("&Whole words"), this), QStringLiteral("Whole words"));
    m_regularExpression = Named(new QCheckBox(QStringLiteral("Regular e&xpression"), this),
                                QStringLiteral("Regular expression"));
    m_textsOnly = Named(new QCheckBox(QStringLiteral("In &texts only"), this), QStringLiteral("In texts only"));
    m_textsOnly->setChecked(true);

    auto *paneGroup = new QGroupBox(QStringLiteral("Search in"), this);
    m_source = Named(new QRadioButton(QStringLiteral("&Source"), paneGroup), QStringLiteral("Source"));
    m_destination = Named(new QRadioButton(QStringLiteral("&Destination"), paneGroup),
                          QStringLiteral("Destination"));
    m_destination->setChecked(true);
    auto *paneLayout = new QVBoxLayout(paneGroup);
    paneLayout->addWidget(m_source);
    paneLayout->addWidget(m_destination);
    connect(m_source, &QRadioButton::toggled, this, &FindWindow::UpdateButtons);

    auto *next = Named(new QPushButton(QStringLiteral("Find &next"), this), QStringLiteral("Find next"));
    auto *previous = Named(new QPushButton(QStringLiteral("Find pre&vious"), this),
                           QStringLiteral("Find previous"));
    m_replaceButton = Named(new QPushButton(QStringLiteral("&Replace"), this), QStringLiteral("Replace"));
    m_replaceAllButton = Named(new QPushButton(QStringLiteral("Replace &all"), this),
                               QStringLiteral("Replace all"));
    auto *close = Named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("Close"));
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindWindow::FindNext);
    connect(previous, &QPushButton::clicked, this, &FindWindow::FindPrevious);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindWindow::Replace);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindWindow::ReplaceAll);
    connect(close, &QPushButton::clicked, this, &FindWindow::hide);

    m_status = new QLabel(this);
    m_status->setAccessibleDescription(QStringLiteral("Status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);

    auto *fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_find, 0, 1, 1, 2);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(m_replace, 1, 1, 1, 2);
    auto *checks = new QVBoxLayout;
    for (QCheckBox *check : {m_matchCase, m_wholeWords, m_regularExpression, m_textsOnly})
        checks->addWidget(check);
    fields->addLayout(checks, 2, 1);
    fields->addWidget(paneGroup, 2, 2, Qt::AlignTop);
    fields->addWidget(m_status, 3, 0, 1, 3);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {next, previous, m_replaceButton, m_replaceAllButton, close})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
}

// On the main window; Qt keeps them working while this tool window is active.
void FindWindow::AddShortcuts(QWidget *window)
{
    const auto add = [this, window](QKeySequence keys, auto action) {
        auto *shortcut = new QShortcut(keys, window);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // From the main window they open this one for the pane in use; in this
    // one they only move the focus.
    add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { Open(false, QApplication::activeWindow() != this); });
    add(QKeySequence(Qt::CTRL | Qt::Key_H), [this] { Open(true, QApplication::activeWindow() != this); });
    add(QKeySequence(Qt::Key_F3), &FindWindow::FindNext);
    add(QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindWindow::FindPrevious);
}

void FindWindow::Open(bool replace)
{
    Open(replace, true);
}

void FindWindow::Open(bool replace, bool forPane)
{
    if (forPane) {
        PaneBox *pane = m_window.rtbS->Widget()->hasFocus() ? m_window.rtbS : m_window.rtbD;
        (pane == m_window.rtbS ? m_source : m_destination)->setChecked(true);
        const QString selected = pane->Text().mid(pane->SelStart(), pane->SelLength());
        if (!selected.isEmpty() && !selected.contains(QChar(13)))
            m_find->setText(m_regularExpression->isChecked() ? QRegularExpression::escape(selected)
                                                              : selected);
    }
    // Beside the window, so that the Source line a match brings stays in sight.
    OpenBeside(this, m_placed);
    QLineEdit *field = replace ? m_replace : m_find;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

QString FindWindow::Status() const
{
    return m_status->text();
}

PaneBox *FindWindow::SearchedPane() const
{
    return m_source->isChecked() ? m_window.rtbS : m_window.rtbD;
}

TextSearch FindWindow::Search() const
{
    SearchOptions options;
    options.matchCase = m_matchCase->isChecked();
    options.wholeWords = m_wholeWords->isChecked();
    options.regularExpression = m_regularExpression->isChecked();
    options.textsOnly = m_textsOnly->isChecked();
    return TextSearch(m_find->text(), options);
}

// False, and the status says why, when the search cannot run.
bool FindWindow::Usable(const TextSearch &search)
{
    if (search.IsValid())
        return true;
    if (m_find->text().isEmpty()) {
        SetStatus(QString());
        Open(false, !isVisible());
    } else {
        SetStatus(QStringLiteral("Invalid pattern: ") + search.ErrorString());
    }
    return false;
}

void FindWindow::FindNext()
{
    Find(true);
}

void FindWindow::FindPrevious()
{
    Find(false);
}

void FindWindow::Find(bool forward)
{
    const TextSearch search = Search();
    if (!Usable(search))
        return;
    PaneBox *pane = SearchedPane();
    Find(search, pane, forward ? pane->SelStart() + pane->SelLength() : pane->SelStart(), forward);
}

void FindWindow::Find(const TextSearch &search, PaneBox *pane, qsizetype from, bool forward)
{
    const FoundMatch found = forward ? search.Next(pane->Text(), from) : search.Previous(pane->Text(), from);
    if (!found.match.Found()) {
        SetStatus(QStringLiteral("Not found"));
        return;
    }
    pane->ShowSelection(found.match.start, found.match.End());
    if (found.wrapped)
        SetStatus(forward ? QStringLiteral("Wrapped around to the start")
                          : QStringLiteral("Wrapped around to the end"));
    else
        SetStatus(QString());
}

void FindWindow::Replace()
{
    const TextSearch search = Search();
    if (!Usable(search))
        return;
    PaneBox *pane = m_window.rtbD;
    const SearchMatch match = search.At(pane->Text(), pane->SelStart(), pane->SelLength());
    if (!match.Found()) {
        FindNext();
        return;
    }
    const QString replacement = search.Replacement(m_replace->text(), match);
    if (search.Options().textsOnly && ShiftsFields(replacement)) {
        SetStatus(Refused);
        return;
    }
    pane->Apply({{match.start, match.End() - match.start, replacement}}, match.start + replacement.size());
    Find(search, pane, match.start + replacement.size(), true);
    if (Status().isEmpty())
        SetStatus(QStringLiteral("1 replaced"));
}

void FindWindow::ReplaceAll()
{
    const TextSearch search = Search();
    if (!Usable(search))
        return;
    PaneBox *pane = m_window.rtbD;
    const WaitCursor wait;
    const ReplacePlan plan = search.PlanReplaceAll(pane->Text(), m_replace->text());
    if (plan.refused) {
        SetStatus(Refused);
        return;
    }
    if (!plan.edits.empty())
        pane->Apply(plan.edits, OffsetAfter(plan.edits, pane->SelStart()));
    SetStatus(QString::number(plan.edits.size()) + QStringLiteral(" replaced"));
}

void FindWindow::SetStatus(const QString &text)
{
    m_status->setText(text);
}

void FindWindow::UpdateButtons()
{
    const bool destination = !m_source->isChecked();
    m_replaceButton->setEnabled(destination);
    m_replaceAllButton->setEnabled(destination);
}
