#include "spell/words.h"

#include "analysis/analysis.h"
#include "analysis/placeholders.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool EndsLine(QChar c)
{
    return c == LineSeparator || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Whether a word of this shape is left to the reader: numbers and codes,
// abbreviations, file names, identifiers.
bool Skipped(QStringView word)
{
    bool hasLetter = false;
    bool hasLower = false;
    for (QChar c : word) {
        if (c.isNumber() || c == u'.' || c == u'_' || c == u'@')
            return true;
        if (c.isLetter()) {
            hasLetter = true;
            hasLower = hasLower || c.isLower() || (!c.isUpper() && !c.isTitleCase());
        }
    }
    return !hasLetter || !hasLower;
}

// The words of one text field, offsets from the field's start.
void FieldWords(QStringView field, qsizetype offset, QList<WordSpan> &words)
{
    // Placeholders become spaces, so that "%sFile" or "\nNext" leave a word.
    QString text = field.toString();
    for (const Placeholder &p : FindPlaceholders(field))
        std::fill_n(text.begin() + p.start, p.length, u' ');

    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = finder.position();
    QTextBoundaryFinder::BoundaryReasons reasons = finder.boundaryReasons();
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        if (reasons & QTextBoundaryFinder::StartOfItem) {
            // Word breaks fall at '.' and '@': a word joined to others by
            // them is part of a file name, an address or an abbreviation.
            const bool joined = (start > 0 && (text[start - 1] == u'@' || text[start - 1] == u'.'))
                                || (end < text.size() && text[end] == u'@')
                                || (end + 1 < text.size() && text[end] == u'.' && text[end + 1].isLetterOrNumber());
            const QStringView word = QStringView(text).sliced(start, end - start);
            if (!joined && !Skipped(word))
                words.append({offset + start, end - start});
        }
        start = end;
        reasons = finder.boundaryReasons();
    }
}

} // namespace

QList<WordSpan> WordsToCheck(QStringView lines)
{
    QList<WordSpan> words;
    qsizetype lineStart = 0;
    while (lineStart <= lines.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < lines.size() && !EndsLine(lines[lineEnd]))
            ++lineEnd;
        const QStringView line = lines.sliced(lineStart, lineEnd - lineStart);
        // prefix;KEYWORD;TEXT;INFO: the text starts after the second ';'.
        const qsizetype first = line.indexOf(FieldSeparator);
        const qsizetype second = first < 0 ? -1 : line.indexOf(FieldSeparator, first + 1);
        if (second >= 0) {
            const qsizetype third = line.indexOf(FieldSeparator, second + 1);
            const qsizetype fieldEnd = third < 0 ? line.size() : third;
            FieldWords(line.sliced(second + 1, fieldEnd - second - 1), lineStart + second + 1, words);
        }
        lineStart = lineEnd + 1;
    }
    return words;
}
