/*
 * Each opening notes the active pane, reads its text and has a pool thread gather and sort the
 * keywords, which come back to the GUI thread through a queued call. From then on each edit of the
 * field narrows that sorted list to one stretch by binary search, and the completer shows the
 * stretch unfiltered. Going to a line does not wait for the keywords: it asks the session's index
 * or searches the pane's text. The pane noted at opening stays the target until the next opening.
 */
#include "assist/gotodialog.h"

#include "analysis/lines.h"
#include "assist/beside.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/translationsession.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

// The list must be sorted by QString's own order, because SetPrefix searches it in halves. A null
// list is allowed and means that the keywords are not there yet.
void KeywordCompletions::SetKeywords(Keywords sorted)
{
    beginResetModel();
    m_keywords = std::move(sorted);
    // The old bounds belong to the old list and could lie past the end of the new one, so no entry
    // is shown until SetPrefix runs again.
    m_first = m_end = 0;
    endResetModel();
}

// Strings with a common prefix stand together in sorted order, starting at the first string not
// less than the prefix. With "close", "open", "open.file", "save" and the prefix "open", m_first
// becomes 1 and m_end 3, which makes two rows. The comparison is case-sensitive, as the sorting
// is.
void KeywordCompletions::SetPrefix(QStringView prefix)
{
    beginResetModel();
    m_first = m_end = 0;
    if (m_keywords && !prefix.isEmpty()) {
        const std::vector<QString> &all = *m_keywords;
        const auto first = std::lower_bound(all.begin(), all.end(), prefix,
                                            [](const QString &each, QStringView p) { return QStringView(each) < p; });
        const auto end = std::partition_point(first, all.end(),
                                              [prefix](const QString &each) { return each.startsWith(prefix); });
        m_first = first - all.begin();
        m_end = end - all.begin();
    }
    endResetModel();
}

int KeywordCompletions::WidestEntry(const QFontMetrics &metrics) const
{
    if (m_first == m_end)
        return 0;
    const std::vector<QString> &all = *m_keywords;
    // Widths follow lengths closely: the longest entries are measured, at
    // most a few hundred of them.
    qsizetype longest = 0;
    for (qsizetype i = m_first; i < m_end; ++i)
        longest = std::max(longest, all[size_t(i)].size());
    constexpr int Measured = 400;
    int widest = 0;
    int measured = 0;
    for (qsizetype i = m_first; i < m_end && measured < Measured; ++i) {
        // A slightly shorter entry can be wider in a proportional font, so those up to four
        // characters shorter count too: with a longest entry of 20, lengths 16 to 20 are measured.
        // The cap bounds the cost for each typed character when many entries have similar lengths.
        if (all[size_t(i)].size() + 4 >= longest) {
            widest = std::max(widest, metrics.horizontalAdvance(all[size_t(i)]));
            ++measured;
        }
    }
    return widest;
}

int KeywordCompletions::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_end - m_first);
}

QVariant KeywordCompletions::data(const QModelIndex &index, int role) const
{
    // The row is checked against the stretch, not the whole list. An empty stretch fails this test
    // for each row, so a null list is not dereferenced below. The edit role is answered too,
    // because the completer takes the text to fill in from it.
    if (!index.isValid() || index.row() >= m_end - m_first || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return (*m_keywords)[size_t(m_first + index.row())];
}

GoToDialog::GoToDialog(frmLanguage &window)
    : QDialog(&window), m_window(window)
{
    setWindowTitle(QStringLiteral("Go to"));
    setWindowModality(Qt::WindowModal);

    m_field = new QLineEdit(this);
    m_field->setAccessibleName(QStringLiteral("Line or keyword"));
    m_keywords = new KeywordCompletions(this);
    // The model holds the completions of what was typed: the completer
    // shows them as they are and filters nothing.
    m_completer = new QCompleter(m_keywords, this);
    m_completer->setCaseSensitivity(Qt::CaseSensitive);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // The completer is attached to the field only as its widget, not through
    // QLineEdit::setCompleter. So the field does not start completions itself, and choosing an
    // entry reaches it only through the connections below.
    m_completer->setWidget(m_field);
    if (auto *list = qobject_cast<QListView *>(m_completer->popup()))
        list->setUniformItemSizes(true);
    // setText does not emit textEdited, so moving through the list fills the field without looking
    // up a new prefix and changing the list under the user.
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), m_field, &QLineEdit::setText);
    connect(m_completer, qOverload<const QString &>(&QCompleter::highlighted), m_field, &QLineEdit::setText);
    connect(m_field, &QLineEdit::textEdited, this, &GoToDialog::ShowCompletions);
    // Enter in the list of completions goes at once, not only closes the list.
    m_completer->popup()->installEventFilter(this);

    m_status = new QLabel(this);
    m_status->setAccessibleDescription(QStringLiteral("Status"));
    // The status repeats what was typed, which must not be read as rich text.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *go = buttons->addButton(QStringLiteral("&Go to"), QDialogButtonBox::AcceptRole);
    go->setAccessibleName(QStringLiteral("Go to"));
    go->setDefault(true);
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setAccessibleName(QStringLiteral("Close"));
    connect(go, &QPushButton::clicked, this, &GoToDialog::Go);
    connect(buttons, &QDialogButtonBox::rejected, this, &GoToDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Line or keyword:"), m_field);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    // The shortcut belongs to the main window, since it has to work while this dialog is hidden.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &window);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, &GoToDialog::Open);
}

void GoToDialog::Open()
{
    // The pane is noted before the dialog is shown, because the dialog takes the keyboard focus
    // that decides which pane is active.
    m_side = m_window.ActivePane();
    m_pane = m_window.Session()->Box(m_side);
    // The keywords are gathered and sorted aside; the completions come
    // once they are there.
    m_keywords->SetKeywords(nullptr);
    // If the dialog is opened twice quickly, the first gathering carries 1 and the second 2. When
    // the first one's result arrives, the counter stands at 2 and the result is dropped.
    const quint64 gathering = ++m_gathering;
    QThreadPool::globalInstance()->start([text = m_pane->Text(), gathering, dialog = QPointer(this)] {
        QStringList found = Keywords(text);
        auto sorted = std::make_shared<std::vector<QString>>(std::make_move_iterator(found.begin()),
                                                             std::make_move_iterator(found.end()));
        std::sort(sorted->begin(), sorted->end());
        // The call is queued to the application object because the dialog may be gone by then. The
        // guarded pointer is only carried through the worker and is tested on the GUI thread,
        // where the dialog is destroyed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [dialog, gathering, sorted = KeywordCompletions::Keywords(std::move(sorted))] {
                if (!dialog || dialog->m_gathering != gathering)
                    return;
                dialog->m_keywords->SetKeywords(sorted);
                // What was typed meanwhile gets its completions now.
                if (dialog->isVisible() && dialog->m_field->isModified())
                    dialog->ShowCompletions();
            },
            Qt::QueuedConnection);
    });
    m_status->clear();
    // Beside the window, so that the line it brings stays in sight.
    OpenBeside(this, m_placed);
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    // From here on the modified flag means typed since opening. Keywords that arrive late thus
    // open no list for text left over from the last time.
    m_field->setModified(false);
}

void GoToDialog::ShowCompletions()
{
    const QString typed = m_field->text().trimmed();
    m_keywords->SetPrefix(typed);
    QAbstractItemView *popup = m_completer->popup();
    // No rows can mean a blank field, keywords still being gathered or no match; in each case the
    // list closes.
    if (m_keywords->rowCount() == 0) {
        popup->hide();
        return;
    }
    // As wide as the widest entry, at least as the field, at most as the screen.
    int width = m_keywords->WidestEntry(popup->fontMetrics()) + 2 * popup->frameWidth() + 16
        + popup->verticalScrollBar()->sizeHint().width();
    if (const QScreen *screen = m_field->screen())
        width = std::min(width, screen->availableGeometry().width());
    // The field's width is applied after the screen's limit. An entry needing 2500 pixels on a
    // screen of 1920 gets 1920, one needing 150 under a field of 300 gets 300.
    width = std::max(width, m_field->width());
    m_completer->complete(QRect(0, 0, width, m_field->height()));
}

bool GoToDialog::Go()
{
    const QString typed = m_field->text().trimmed();
    if (typed.trimmed().isEmpty() || !m_pane)
        return false;
    // A keyword is looked up in the session's index; a number, or a
    // keyword that only begins one, is found in the pane's lines.
    bool isNumber = false;
    // Only whether it parses matters here; the value is read again from the text below. "12" is a
    // number, "12a" a keyword, and so are digits too many for 64 bits.
    typed.toLongLong(&isNumber);
    const Side side = m_side;
    TranslationSession &session = *m_window.Session();
    const qsizetype line = isNumber ? -1 : session.FirstLineWith(side, typed);
    // A hit in the index gives only the line, which the session then selects by its number.
    // Otherwise the target brings the offsets of the text to select, and only then is the pane's
    // text read.
    const LineTarget target = line >= 0 ? LineTarget{line} : LineByNumberOrKeyword(m_pane->Text(), typed);
    if (!target.Found()) {
        m_status->setText(QStringLiteral("No line has the keyword ") + typed);
        return false;
    }
    m_status->clear();
    // The dialog is window-modal, so it is hidden first to let the main window take input again
    // before the pane gets the focus.
    hide();
    m_pane->Focus();
    if (line >= 0)
        session.SelectTextField(side, line);
    else
        m_pane->ShowSelection(target.textStart, target.textStart + target.textLength);
    // In the middle also when it was in view already.
    m_pane->CenterCaret();
    return true;
}

QString GoToDialog::Status() const
{
    return m_status->text();
}

// Watches the completer's popup, which receives the keys while it is open. Filters installed later
// run first, so Enter arrives here before the completer's own handling.
bool GoToDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    QAbstractItemView *popup = m_completer->popup();
    // Without a current entry the typed text stands as it is.
    if (popup->currentIndex().isValid())
        m_field->setText(popup->currentIndex().data().toString());
    popup->hide();
    Go();
    // The key is consumed even when no line was found, so that the completer does not act on it as
    // well.
    return true;
}
