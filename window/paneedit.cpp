#include "window/paneedit.h"

#include "analysis/analysis.h"
#include "window/panelayout.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QTextLayout>

PaneEdit::PaneEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Before anything is laid out; the editor follows a new layout of its document.
    document()->setDocumentLayout(new PaneLayout(document()));
}

void PaneEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (m_overlay) {
        QPainter painter(viewport());
        m_overlay(painter, event->rect());
    }
}

bool PaneEdit::Shows(int position) const
{
    const QTextBlock target = document()->findBlock(position);
    const qreal bottom = viewport()->height();
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() >= bottom)
            return false;
        if (block != target)
            continue;
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        const qreal top = line.isValid() ? box.top() + line.y() : box.top();
        const qreal height = line.isValid() ? line.height() : box.height();
        return top >= 0 && top + height <= bottom;
    }
    return false;
}

void PaneEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        // Shift+Enter would put a line separator: it breaks the line as Enter does.
        QKeyEvent enter(event->type(), event->key(), event->modifiers() & Qt::KeypadModifier,
                        QStringLiteral("\r"), event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    const QString text = WithPaneLineEnds(event->text());
    if (text == event->text() || isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // A separator typed as a character: Qt takes no CR as typed text.
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    event->accept();
}

void PaneEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = WithPaneLineEnds(event->commitString());
    if (commit == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent plain(event->preeditString(), event->attributes());
    plain.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&plain);
    event->setAccepted(plain.isAccepted());
}

void PaneEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData plain;
    plain.setText(WithPaneLineEnds(source->text()));
    QPlainTextEdit::insertFromMimeData(&plain);
}
