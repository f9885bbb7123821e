#include "window/panebox.h"
#include "window/paneedit.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

PaneBox::PaneBox(const QString &name, QWidget *parent)
    : PaneBox(new PaneEdit, name, parent)
{
}

PaneBox::PaneBox(QPlainTextEdit *edit, const QString &name, QWidget *parent)
    : QObject(parent), TwipsGeometry(edit), m_edit(edit)
{
    // Parented only now, so that the parent deletes this object, and with it
    // every connection, before the widget.
    m_edit->setParent(parent);
    m_edit->setObjectName(name);
    setObjectName(name);

    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_edit->setPalette(palette);
    // Lines wrap at word boundaries only. Qt's default, which also breaks a
    // word wider than the pane anywhere, lays out such a word in time that
    // grows with the square of its length: a 1 MB line without spaces froze
    // the window for over a minute.
    m_edit->setWordWrapMode(QTextOption::WordWrap);

    QTextDocument *document = m_edit->document();
    connect(document, &QTextDocument::contentsChange, this, &PaneBox::ForgetText);
    // An edit can move the selection's far end without moving the caret.
    connect(document, &QTextDocument::contentsChanged, this, &PaneBox::CheckSelection);
    // Qt reports one change of the selection by both signals: CheckSelection
    // passes on only the first that sees it.
    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this, &PaneBox::CheckSelection);
    connect(m_edit, &QPlainTextEdit::selectionChanged, this, &PaneBox::CheckSelection);
}

QString PaneBox::Text() const
{
    if (!m_textKnown) {
        // toRawText keeps no-break spaces; toPlainText would turn them into spaces.
        m_text = m_edit->document()->toRawText();
        std::replace_if(m_text.begin(), m_text.end(),
                        [](QChar c) {
                            return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
                        },
                        QChar(13));
        m_textKnown = true;
    }
    return m_text;
}

PaneLine PaneBox::CaretLine() const
{
    // The block of the caret holds the character in front of it, or begins
    // right after it; with line separators inside, it holds several lines.
    const QTextBlock block = m_edit->document()->findBlock(int(SelStart()));
    QString text = block.text();
    text.replace(QChar::LineSeparator, QChar(13));
    if (block.position() == 0)
        return {text, 0};
    return {QChar(13) + text, block.position() - 1};
}

void PaneBox::SetText(const QString &text)
{
    {
        const QScopedValueRollback<bool> quiet(m_settingText, true);
        // Qt makes one line end of each CR LF, LF and CR.
        m_edit->setPlainText(text);
        m_edit->setTextCursor(QTextCursor(m_edit->document()));
    }
    ForgetText();
    CheckSelection();
}

qsizetype PaneBox::SelStart() const
{
    return m_edit->textCursor().selectionStart();
}

qsizetype PaneBox::SelLength() const
{
    const QTextCursor cursor = m_edit->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void PaneBox::SetSelStart(qsizetype offset)
{
    const qsizetype position = std::clamp<qsizetype>(offset, 0, End());
    Select(position, position);
}

void PaneBox::Find(const QString &text)
{
    if (text.isEmpty())
        return;
    // Searched in Text(), so that the match is exact: no-break spaces stay.
    const qsizetype found = Text().indexOf(text, SelStart(), Qt::CaseSensitive);
    if (found < 0)
        return;
    Select(found, found + text.size());
    m_edit->ensureCursorVisible();
}

void PaneBox::ForgetText()
{
    m_textKnown = false;
    m_text = QString();
}

void PaneBox::CheckSelection()
{
    if (m_settingText)
        return;
    const QTextCursor cursor = m_edit->textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype length = cursor.selectionEnd() - start;
    if (start == m_reportedStart && length == m_reportedLength)
        return;
    // Recorded before the signal: a handler that moves the selection again
    // gets its own report, and Qt's second signal for this change none.
    m_reportedStart = start;
    m_reportedLength = length;
    emit SelChange();
}

void PaneBox::Select(qsizetype anchor, qsizetype position)
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(int(anchor));
    cursor.setPosition(int(position), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    CheckSelection();
}

qsizetype PaneBox::End() const
{
    // The document counts the paragraph separator after its last block.
    return m_edit->document()->characterCount() - 1;
}
