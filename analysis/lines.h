#pragma once

// Lines of a pane's text found by their number or their keyword, for Go to.
// Lines are separated by CR; a line's keyword and text field are its fields
// 1 and 2 (see SplitEntry). Pure text logic; nothing here touches a widget.

#include <QString>
#include <QStringList>
#include <QStringView>

// The text field of a line: where it starts and how long it is.
struct LineTarget {
    qsizetype line = -1;  // 0-based; -1 when no line was found
    qsizetype textStart = 0;
    qsizetype textLength = 0;

    bool Found() const { return line >= 0; }
};

qsizetype LineCount(QStringView text);

// The line of the 1-based `number`; none beyond the text.
LineTarget LineByNumber(QStringView text, qsizetype number);
// The first line with exactly `keyword`, else the first whose keyword begins
// with it; none for an empty keyword.
LineTarget LineByKeyword(QStringView text, QStringView keyword);
// What Go to reaches for what the user typed: a number is a line when the
// text has it, anything else (and a number beyond the lines) a keyword.
LineTarget LineByNumberOrKeyword(QStringView text, QStringView typed);

// The keywords of the text, each once, in the order of their first lines.
QStringList Keywords(QStringView text);
