#include "window/paneedit.h"

#include "window/accessibletext.h"

#include <QPainter>
#include <QPaintEvent>

PaneEdit::PaneEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    InstallAccessibleText();
}

void PaneEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (m_overlay) {
        QPainter painter(viewport());
        m_overlay(painter, event->rect());
    }
}
