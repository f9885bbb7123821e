#pragma once

// A second, independent way to the answers of the line analysis: split the
// whole text at its delimiters and count what stands in front of the caret,
// instead of scanning outward from the position. Used by the analysis tests
// and by the analysis fuzz target.

#include "analysis/analysis.h"

#include <QString>
#include <QList>
#include <QStringView>

#include <algorithm>

struct ReferenceSegmentResult
{
    QString segment;
    qsizetype position;
};

// The segment is the one opened by the last delimiter at a 1-based index of at
// most `position` (the first segment when there is none); a segment that
// follows a delimiter begins with it.
inline ReferenceSegmentResult ReferenceSegment(const QString &text, qsizetype position, QChar delimiter)
{
    const qsizetype tested = std::clamp<qsizetype>(position, 0, text.size());
    const QStringView inFront = QStringView(text).left(tested);
    const qsizetype opened = inFront.count(delimiter);
    const QList<QStringView> pieces = QStringView(text).split(delimiter);
    if (opened == 0) {
        if (pieces[0].isEmpty())
            return {QString(), position};
        return {pieces[0].toString(), position - 1};
    }
    const qsizetype start = inFront.lastIndexOf(delimiter) + 1;
    return {delimiter + pieces[opened].toString(), position - start};
}

inline LineFields ReferenceAnalysis(const QString &text, qsizetype caret)
{
    // QChar needles throughout: Qt 6.4's QStringView::lastIndexOf(QStringView)
    // can match just past the end of a view that ends before its string does.
    const QChar cr = LineSeparator;
    const qsizetype inFront = std::clamp<qsizetype>(caret, 0, text.size());
    const QStringView before = QStringView(text).left(inFront);
    const QList<QStringView> lines = QStringView(text).split(cr);
    const qsizetype lineNo = before.count(cr);
    const QString line = lineNo == 0 ? lines[0].toString() : cr + lines[lineNo].toString();

    const QList<QStringView> pieces = QStringView(line).split(FieldSeparator);
    LineFields expected{pieces.value(1).toString(), pieces.value(2).toString(), pieces.value(3).toString(), -1};
    if (!line.isEmpty()) {
        const qsizetype lineStart = lineNo == 0 ? 0 : before.lastIndexOf(cr);
        expected.fieldIndex = int(before.mid(lineStart).count(FieldSeparator));
    }
    return expected;
}
