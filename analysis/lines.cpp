/*
 * Finds lines of a text by walking it with EachLine and cutting each line with SplitEntry. A
 * visitor returns true to end the walk and false to go on, so a search stops at its answer.
 * LineByNumberOrKeyword tries LineByNumber first and falls back on LineByKeyword; Keywords walks
 * the whole text. No state is kept between calls.
 */
#include "analysis/lines.h"

#include "analysis/analysis.h"
#include "analysis/entry.h"

#include <QSet>

namespace {

LineTarget TargetOf(qsizetype number, qsizetype start, QStringView line)
{
    // The field's start is counted from the line's start, so adding `start` makes it an offset
    // into the whole text.
    const EntryFields fields = SplitEntry(line);
    return {number, start + fields.textStart, fields.text.size()};
}

} // namespace

qsizetype LineCount(QStringView text)
{
    // An empty text has one line, and a separator at the end opens an empty last one.
    return CountUnit(text, LineSeparator.unicode()) + 1;
}

LineTarget LineByNumber(QStringView text, qsizetype number)
{
    LineTarget target;
    if (number < 1)
        return target;
    EachLine(text, LineSeparator, [&](qsizetype index, qsizetype start, QStringView line) {
        if (index + 1 < number)
            return false;
        target = TargetOf(index, start, line);
        return true;
    });
    return target;
}

LineTarget LineByKeyword(QStringView text, QStringView keyword)
{
    LineTarget exact;
    LineTarget prefix;
    if (keyword.isEmpty())
        return exact;
    EachLine(text, LineSeparator, [&](qsizetype index, qsizetype start, QStringView line) {
        const QStringView own = SplitEntry(line).keyword;
        if (own == keyword) {
            exact = TargetOf(index, start, line);
            return true;
        }
        // Only the first prefix match is kept, and the walk goes on because an exact match may
        // still follow.
        if (!prefix.Found() && own.startsWith(keyword))
            prefix = TargetOf(index, start, line);
        return false;
    });
    return exact.Found() ? exact : prefix;
}

LineTarget LineByNumberOrKeyword(QStringView text, QStringView typed)
{
    const QStringView trimmed = typed.trimmed();
    bool isNumber = false;
    const qsizetype number = trimmed.toLongLong(&isNumber);
    if (isNumber) {
        if (const LineTarget line = LineByNumber(text, number); line.Found())
            return line;
    }
    return LineByKeyword(text, typed);
}

QStringList Keywords(QStringView text)
{
    QStringList keywords;
    QSet<QStringView> seen;
    const qsizetype lines = LineCount(text);
    keywords.reserve(lines);
    seen.reserve(lines);
    EachLine(text, LineSeparator, [&](qsizetype, qsizetype, QStringView line) {
        const QStringView keyword = SplitEntry(line).keyword;
        // The set grows only for a keyword not seen before, so comparing sizes tells a first line
        // from a repeat with one lookup.
        const qsizetype before = seen.size();
        if (!keyword.isEmpty() && (seen.insert(keyword), seen.size() > before))
            keywords.append(keyword.toString());
        return false;
    });
    return keywords;
}
