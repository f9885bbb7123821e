/*
 * Builds the Find tool window and turns its fields into queries for a PaneFind, which does the
 * searching and replacing. A change in a field or option sends a complete new query, so the
 * buttons and keys pass no arguments: they act on the last query sent. The way back is by signals:
 * the finder's status text goes to the label, its searching state arms the Escape key, and its
 * wish for a pattern opens the window. Closing only hides the window, and the finder keeps its
 * query for F3.
 */
#include "assist/findwindow.h"

#include "assist/beside.h"

#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/translationsession.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QVBoxLayout>

#include <limits>

namespace {

// Hands the control back so that it can be made and named in one expression. The accessible name
// is given apart from the caption, without its ampersand.
template <typename Control>
Control *Named(Control *control, const QString &name)
{
    control->setAccessibleName(name);
    return control;
}

} // namespace

FindWindow::FindWindow(frmLanguage &window)
    : QDialog(&window, Qt::Tool), m_window(window), m_finder(new PaneFind(*window.Session(), this))
{
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    BuildControls();
    AddShortcuts(&window);
    // The default options were checked before their signals were connected, so the buttons and the
    // finder get their first state from these two calls.
    UpdateButtons();
    EditQuery();
    m_stop = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    // Enabled only while a search runs; otherwise Escape in the main window keeps whatever meaning
    // it has there.
    m_stop->setEnabled(false);
    connect(m_stop, &QShortcut::activated, this, &FindWindow::Stop);
    connect(m_finder, &PaneFind::SearchingChanged, m_stop, &QShortcut::setEnabled);
    connect(m_finder, &PaneFind::StatusChanged, m_status, &QLabel::setText);
    // Nothing to find: the window asks for it.
    connect(m_finder, &PaneFind::PatternWanted, this, [this] { Open(false, !isVisible()); });
}

FindWindow::~FindWindow() = default;

void FindWindow::BuildControls()
{
    m_find = Named(new QLineEdit(this), QStringLiteral("Find"));
    m_replace = Named(new QLineEdit(this), QStringLiteral("Replace with"));
    // A selection or a replacement of any length, never cut at Qt's 32,767.
    for (QLineEdit *field : {m_find, m_replace}) {
        field->setMaxLength(std::numeric_limits<int>::max());
        connect(field, &QLineEdit::textChanged, this, &FindWindow::EditQuery);
    }
    // The letters marked with an ampersand are Alt keys and differ throughout this window (F, P,
    // C, W, X, T, S, D, N, V, R, A); a letter used twice would no longer act at once. A label's
    // key moves the focus to its buddy.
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
    // Listening to Source alone is enough: the two radio buttons exclude each other, so choosing
    // Destination also toggles Source off. One change of pane thus sends one query, not two.
    connect(m_source, &QRadioButton::toggled, this, &FindWindow::UpdateButtons);
    const std::initializer_list<QAbstractButton *> options = {m_matchCase, m_wholeWords, m_regularExpression,
                                                               m_textsOnly, m_source};
    for (QAbstractButton *option : options)
        connect(option, &QAbstractButton::toggled, this, &FindWindow::EditQuery);

    auto *next = Named(new QPushButton(QStringLiteral("Find &next"), this), QStringLiteral("Find next"));
    auto *previous = Named(new QPushButton(QStringLiteral("Find pre&vious"), this),
                           QStringLiteral("Find previous"));
    m_replaceButton = Named(new QPushButton(QStringLiteral("&Replace"), this), QStringLiteral("Replace"));
    m_replaceAllButton = Named(new QPushButton(QStringLiteral("Replace &all"), this),
                               QStringLiteral("Replace all"));
    auto *close = Named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("Close"));
    // Enter in one of the text fields presses this button.
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindWindow::FindNext);
    connect(previous, &QPushButton::clicked, this, &FindWindow::FindPrevious);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindWindow::Replace);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindWindow::ReplaceAll);
    // Hiding does not end a search, so it is stopped first. Calling reject() here would merely
    // stop a running search and leave the window open.
    connect(close, &QPushButton::clicked, this, [this] {
        Stop();
        hide();
    });

    m_status = new QLabel(this);
    m_status->setAccessibleDescription(QStringLiteral("Status"));
    // Left to itself a label guesses the format, and a status with something like <b> in it could
    // be shown as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);

    // Three columns: the labels in the first, the text fields across the other two, the check
    // boxes and the pane choice side by side below them, and the status across the full width.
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
        // A key held down acts once, so holding F3 does not run on through the matches.
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // From the main window they open this one for the pane in use; in this
    // one they only move the focus.
    add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { Open(false, QApplication::activeWindow() != this); });
    add(QKeySequence(Qt::CTRL | Qt::Key_H), [this] { Open(true, QApplication::activeWindow() != this); });
    // Works while this window is hidden too, with the last query; when there is no pattern,
    // PatternWanted opens the window.
    add(QKeySequence(Qt::Key_F3), [this] { m_finder->FindNext(); });
    add(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { m_finder->FindPrevious(); });
}

// A call from outside takes the pane in use and its selection, even when this window is already
// open.
void FindWindow::Open(bool replace)
{
    Open(replace, true);
}

void FindWindow::Open(bool replace, bool forPane)
{
    if (forPane) {
        // Checking the button is all it takes: when that changes the pane, the toggled signal
        // sends the new query and updates the Replace buttons.
        const Side side = m_window.ActivePane();
        (side == Side::Source ? m_source : m_destination)->setChecked(true);
        const PaneBox *pane = m_window.Session()->Box(side);
        const QString selected = pane->Text().mid(pane->SelStart(), pane->SelLength());
        // An empty selection, or one that runs over a line end, leaves the previous pattern in
        // place. With regular expressions on, the selection is escaped to match itself: a.b
        // becomes a\.b.
        if (!selected.isEmpty() && !selected.contains(QChar(13)))
            m_find->setText(m_regularExpression->isChecked() ? QRegularExpression::escape(selected)
                                                              : selected);
    }
    // Beside the window, so that the Source line a match brings stays in sight.
    OpenBeside(this, m_placed);
    QLineEdit *field = replace ? m_replace : m_find;
    field->setFocus(Qt::ShortcutFocusReason);
    // Selected whole, so that typing replaces the old text.
    field->selectAll();
}

// Reads every control afresh instead of changing the one part that was edited, so the finder's
// query cannot drift from what the window shows. Needs all controls built.
void FindWindow::EditQuery()
{
    FindQuery query;
    query.pattern = m_find->text();
    query.replacement = m_replace->text();
    query.options.matchCase = m_matchCase->isChecked();
    query.options.wholeWords = m_wholeWords->isChecked();
    query.options.regularExpression = m_regularExpression->isChecked();
    query.options.textsOnly = m_textsOnly->isChecked();
    query.side = m_source->isChecked() ? Side::Source : Side::Destination;
    m_finder->SetQuery(query);
}

QString FindWindow::Status() const
{
    return m_status->text();
}

void FindWindow::FindNext()
{
    m_finder->FindNext();
}

void FindWindow::FindPrevious()
{
    m_finder->FindPrevious();
}

void FindWindow::Replace()
{
    m_finder->Replace();
}

void FindWindow::ReplaceAll()
{
    m_finder->ReplaceAll();
}

bool FindWindow::Searching() const
{
    return m_finder->Searching();
}

void FindWindow::Stop()
{
    m_finder->Stop();
}

// QDialog comes here for Escape and for the title bar's close button. During a search the first
// press only stops it and the window stays open; the next one hides the window.
void FindWindow::reject()
{
    if (Searching())
        Stop();
    else
        QDialog::reject();
}

// Replacing is offered for the Destination only; the Source can just be searched. Runs at
// construction and whenever the pane choice changes.
void FindWindow::UpdateButtons()
{
    const bool destination = !m_source->isChecked();
    m_replaceButton->setEnabled(destination);
    m_replaceAllButton->setEnabled(destination);
}
