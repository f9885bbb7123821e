/*
 * Finds the line and the ';' field a caret stands in, working on plain strings. AnalyzeLine gets
 * the line from ExtractSegment, which also rebases the caret to that line, then cuts it into
 * fields and counts separators up to the caret. FieldLabel turns the resulting index into display
 * text. WithPaneLineEnds reduces line ends to the single CR that this line search relies on.
 */
#include "analysis/analysis.h"

#include <algorithm>

QString ExtractSegment(QStringView text, qsizetype &position, QChar delimiter)
{
    const qsizetype length = text.size();

    // Backward scan over 1-based indices; those above the length hold nothing.
    qsizetype start = 0;
    for (qsizetype k = std::min(position, length); k >= 1; --k) {
        if (text[k - 1] == delimiter) {
            start = k;
            break;
        }
    }

    // Forward search from index start + 1, i.e. 0-based offset `start`.
    const qsizetype found = text.indexOf(delimiter, start);
    qsizetype end = found < 0 ? 0 : found + 1;

    if (start == 0)
        start = 1;
    if (end == 0)
        end = length + 1;
    // Only an empty first segment gets here; a later one still holds its leading delimiter, as the
    // segment starts on it.
    if (end <= start)
        return QString();

    // In "ab\rcd", position 4 finds start 3, so the segment is "\rcd" and position becomes 1.
    position -= start;
    return text.mid(start - 1, end - start).toString();
}

LineFields AnalyzeLine(QStringView text, qsizetype caretOffset)
{
    qsizetype p = caretOffset;
    const QString line = ExtractSegment(text, p, LineSeparator);

    LineFields fields{QString(), QString(), QString(), -1};
    if (line.isEmpty())
        return fields;

    const QStringView view(line);
    qsizetype pieceStart = 0;
    // Piece 0, which may carry the leading CR, is dropped, as is anything after a fourth
    // separator.
    for (int piece = 0; piece <= 3; ++piece) {
        const qsizetype separator = view.indexOf(FieldSeparator, pieceStart);
        const qsizetype pieceEnd = separator < 0 ? view.size() : separator;
        const QString content = view.sliced(pieceStart, pieceEnd - pieceStart).toString();
        if (piece == 1)
            fields.keyword = content;
        else if (piece == 2)
            fields.text = content;
        else if (piece == 3)
            fields.info = content;
        if (separator < 0)
            break;
        pieceStart = separator + 1;
    }

    if (p < 0) {
        fields.fieldIndex = 0;
    } else {
        // The rebased caret is 0-based, hence the + 1; the cap covers a caret offset beyond the
        // text.
        const qsizetype inFront = std::min(p + 1, view.size());
        fields.fieldIndex = int(view.first(inFront).count(FieldSeparator));
    }
    return fields;
}

QString FieldLabel(int fieldIndex)
{
    switch (fieldIndex) {
    case int(FieldKind::NOTHING):
        return QStringLiteral("  NOTHING");
    case int(FieldKind::KEYWORD):
        return QStringLiteral(" KEYWORD");
    case int(FieldKind::TEXT):
        return QStringLiteral("     TEXT");
    case int(FieldKind::INFO):
        return QStringLiteral("     INFO");
    default:
        return QString();
    }
}

QString WithPaneLineEnds(QString text)
{
    const auto isOtherEnd = [](QChar c) { return c != LineSeparator && EndsLine(c); };
    // Searching through const access avoids detaching a shared string that needs no change.
    const QChar *begin = std::as_const(text).constData();
    const qsizetype first = std::find_if(begin, begin + text.size(), isOtherEnd) - begin;
    if (first == text.size())
        return text;
    QChar *data = text.data();
    qsizetype kept = first;
    QChar previous = first > 0 ? data[first - 1] : QChar();
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = data[i];
        // The LF of a CR LF: the CR already ends the line.
        if (!(c == u'\n' && previous == LineSeparator))
            data[kept++] = isOtherEnd(c) ? LineSeparator : c;
        // Keeps the character as read, not as written; otherwise the second LF of "\n\n" would be
        // taken for part of a CR LF and lost.
        previous = c;
    }
    text.truncate(kept);
    return text;
}
