#include "window/paneedit.h"

PaneEdit::PaneEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
}
