#include "assist/gotodialog.h"

#include "analysis/lines.h"
#include "assist/beside.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStringListModel>
#include <QVBoxLayout>

GoToDialog::GoToDialog(frmLanguage &window)
    : QDialog(&window), m_window(window)
{
    setWindowTitle(QStringLiteral("Go to"));
    setWindowModality(Qt::WindowModal);

    m_field = new QLineEdit(this);
    m_field->setAccessibleName(QStringLiteral("Line or keyword"));
    m_keywords = new QStringListModel(this);
    auto *completer = new QCompleter(m_keywords, this);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    m_field->setCompleter(completer);
    // Enter in the list of completions goes at once, not only closes the list.
    completer->popup()->installEventFilter(this);

    m_status = new QLabel(this);
    m_status->setAccessibleDescription(QStringLiteral("Status"));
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

    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), &window);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, &GoToDialog::Open);
}

void GoToDialog::Open()
{
    m_pane = m_window.rtbS->Widget()->hasFocus() ? m_window.rtbS : m_window.rtbD;
    m_keywords->setStringList(Keywords(m_pane->Text()));
    m_status->clear();
    // Beside the window, so that the line it brings stays in sight.
    OpenBeside(this, m_placed);
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

bool GoToDialog::Go()
{
    const QString typed = m_field->text();
    if (typed.trimmed().isEmpty() || !m_pane)
        return false;
    const LineTarget target = LineByNumberOrKeyword(m_pane->Text(), typed);
    if (!target.Found()) {
        m_status->setText(QStringLiteral("No line has the keyword ") + typed);
        return false;
    }
    m_status->clear();
    hide();
    m_pane->Widget()->setFocus(Qt::OtherFocusReason);
    m_pane->ShowSelection(target.textStart, target.textStart + target.textLength);
    // In the middle also when it was in view already.
    m_pane->Widget()->centerCursor();
    return true;
}

QString GoToDialog::Status() const
{
    return m_status->text();
}

bool GoToDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    QAbstractItemView *popup = m_field->completer()->popup();
    if (popup->currentIndex().isValid())
        m_field->setText(popup->currentIndex().data().toString());
    popup->hide();
    Go();
    return true;
}
