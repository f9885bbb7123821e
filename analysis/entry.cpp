#include "analysis/entry.h"

#include "analysis/analysis.h"

EntryFields SplitEntry(QStringView line)
{
    // One pass up to the third ';': what follows it is of no interest.
    qsizetype separators[3];
    int found = 0;
    qsizetype end = 0;
    for (; end < line.size(); ++end) {
        const QChar c = line[end];
        if (c == FieldSeparator) {
            separators[found++] = end;
            if (found == 3)
                break;
        } else if (EndsLine(c)) {
            break;
        }
    }
    if (found == 0)
        return {QStringView(), QStringView(), end};
    if (found == 1)
        return {line.sliced(separators[0] + 1, end - separators[0] - 1), QStringView(), end};
    const qsizetype textEnd = found == 3 ? separators[2] : end;
    return {line.sliced(separators[0] + 1, separators[1] - separators[0] - 1),
            line.sliced(separators[1] + 1, textEnd - separators[1] - 1), separators[1] + 1};
}
