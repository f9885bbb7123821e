#pragma once

// The panes' text as a screen reader or a magnifier reads it. Qt's interface
// for a QPlainTextEdit places every character on the first visible line (it
// ignores where each block stands), so a magnifier that follows the caret
// stays on the top line and a point over a later line finds no character.
// The panes' interface keeps everything of Qt's (text, selections, editing,
// value, role, name, description, state) and places each character where it
// is drawn: its block, the content offset, the document margin, wrapped
// lines and the viewport margin left of the text.

// Installs the interface of PaneEdit; once is enough, more calls change nothing.
void InstallAccessibleText();
