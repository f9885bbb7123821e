#pragma once

// Texts the tests of Find share: where a column of a line stands, and lines
// that keep a runaway pattern busy.

#include <QString>
#include <QStringList>

namespace search_texts {

// The offset of a column of a line, counted from the lines (one line end
// between two).
inline qsizetype Offset(const QStringList &lines, int line, int column)
{
    qsizetype offset = column;
    for (int i = 0; i < line; ++i)
        offset += lines[i].size() + 1;
    return offset;
}

// Lines that keep a runaway pattern busy for a while each, never long
// enough for the engine to give up on one.
inline QStringList RunawayLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral(";K%1;Open the file you want to see now.;Menu").arg(i);
    return lines;
}
inline const QString Runaway = QStringLiteral("(\\w+\\s?)*$");

} // namespace search_texts

using search_texts::Offset;
using search_texts::Runaway;
using search_texts::RunawayLines;
