#include "analysis/entry.h"

EntryFields SplitEntry(QStringView line)
{
    // One pass to the line's end; the first three ';' bound the fields.
    qsizetype separators[3];
    qsizetype found = 0;
    qsizetype end = 0;
    for (; end < line.size(); ++end) {
        const QChar c = line[end];
        if (c == FieldSeparator) {
            if (found < 3)
                separators[found] = end;
            ++found;
        } else if (EndsLine(c)) {
            break;
        }
    }
    if (found == 0)
        return {QStringView(), QStringView(), end, 1};
    if (found == 1)
        return {line.sliced(separators[0] + 1, end - separators[0] - 1), QStringView(), end, 2};
    const qsizetype textEnd = found >= 3 ? separators[2] : end;
    return {line.sliced(separators[0] + 1, separators[1] - separators[0] - 1),
            line.sliced(separators[1] + 1, textEnd - separators[1] - 1), separators[1] + 1, found + 1};
}
