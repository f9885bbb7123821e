/*
 * Passes calls on to the line edit and turns its double click into a signal.
 */
#include "window/textbox.h"

TextBox::TextBox(QWidget *parent) : QLineEdit(parent), TwipsGeometry(this)
{
}

bool TextBox::Visible() const
{
    // Stays true while only the parent is hidden.
    return isVisibleTo(parentWidget());
}

void TextBox::SetVisible(bool visible)
{
    setVisible(visible);
}

void TextBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The line edit goes first, so its word selection is in place when DblClick is emitted.
    QLineEdit::mouseDoubleClickEvent(event);
    emit DblClick();
}
