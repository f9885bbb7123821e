#pragma once

#include <QString>

#include <vector>

// One change of a text: the `length` characters at `start` become `text`.
struct TextEdit {
    qsizetype start;
    qsizetype length;
    QString text;
};

// Where `offset` of a text stands once `edits` (in the order of the text,
// none overlapping another) are made, as an editor's caret moves with them:
// with the text in front of it, and to the end of the new text of an edit
// that it touches.
qsizetype OffsetAfter(const std::vector<TextEdit> &edits, qsizetype offset);
