#include "window/paneedit.h"

#include "window/filedrop.h"

#include <QDropEvent>
#include <QPainter>
#include <QPaintEvent>

PaneEdit::PaneEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

// Dragged files are taken by the whole pane, without Qt's drop caret; any
// other drag is text, handled as QPlainTextEdit does.
void PaneEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (CarriesUrls(event->mimeData()))
        AcceptAsCopy(event);
    else
        QPlainTextEdit::dragEnterEvent(event);
}

void PaneEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (CarriesUrls(event->mimeData()))
        AcceptAsCopy(event);
    else
        QPlainTextEdit::dragMoveEvent(event);
}

void PaneEdit::dropEvent(QDropEvent *event)
{
    if (!CarriesUrls(event->mimeData())) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    if (AcceptAsCopy(event))
        emit FileDropped(FirstLocalFile(event->mimeData()));
}

void PaneEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (m_overlay) {
        QPainter painter(viewport());
        m_overlay(painter, event->rect());
    }
}
