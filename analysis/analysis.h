#pragma once

// Line analysis of a language file: lines are separated by CR, fields by ';'.
// Pure text logic; nothing here touches a widget.

#include "analysis/entry.h"

#include <QString>
#include <QStringView>

// Returns the stretch of `text` between the delimiters around `position`.
// `position` is the 1-based index where the backward scan starts (a caret
// offset tests the character in front of the caret). On a non-empty result it
// is rebased to the segment (entry position minus the segment's start index);
// on an empty result it is left unchanged.
QString ExtractSegment(QStringView text, qsizetype &position, QChar delimiter);

struct LineFields {
    QString keyword;
    QString text;
    QString info;
    int fieldIndex;
};

// Splits the caret's line into its fields and tells in which field the caret
// stands: -1 for an empty line, 0 before the first ';', 4 and more after the
// fourth ';'.
LineFields AnalyzeLine(QStringView text, qsizetype caretOffset);

enum class FieldKind : int {
    NOTHING = 0,
    KEYWORD = 1,
    TEXT = 2,
    INFO = 3,
};

// The indicator label of a field index, leading spaces included; empty for
// -1 and for 4 and more, which have no label.
QString FieldLabel(int fieldIndex);

// `text` with every line end as a pane holds it, one CR: CR LF, LF, the line
// separator U+2028, the paragraph separator U+2029 and the frame marks U+FDD0
// and U+FDD1 (which Qt's documents take as line ends too) each become one CR,
// a lone CR stays. A text that has only CR comes back as it is, not copied.
QString WithPaneLineEnds(QString text);
