#pragma once

// One entry line of a language file split into its fields,
// prefix;KEYWORD;TEXT;INFO, for everyone who looks at a line's fields: the
// translation statuses, spelling, the marks. Pure text logic; nothing here
// touches a widget.

#include <QChar>
#include <QStringView>

// Whether a character ends a line: CR (the panes' line end), LF, or a Unicode
// line or paragraph separator.
inline bool EndsLine(QChar c)
{
    return c == QChar(13) || c == QChar(10) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The fields of an entry line. The line ends at its first line end (see
// EndsLine); what follows belongs to other lines.
struct EntryFields {
    QStringView keyword;
    // The text field: up to the third ';', or the line's end without one.
    QStringView text;
    // Where the text field starts: right after the second ';', or the line's
    // end when it has fewer.
    qsizetype textStart;
    // How many ';'-separated fields the line has: one more than its ';'.
    qsizetype fieldCount;
};
EntryFields SplitEntry(QStringView line);

// Calls `visit(number, start, line)` for each line of `text`, lines separated
// by `separator`, until it returns true; returns the number of the line that
// did, -1 when none did.
template <typename Visit>
qsizetype EachLine(QStringView text, QChar separator, Visit visit)
{
    qsizetype start = 0;
    for (qsizetype number = 0;; ++number) {
        const qsizetype found = text.indexOf(separator, start);
        const qsizetype end = found < 0 ? text.size() : found;
        if (visit(number, start, text.sliced(start, end - start)))
            return number;
        if (found < 0)
            return -1;
        start = end + 1;
    }
}
