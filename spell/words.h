#pragma once

// The words of the Destination that spelling looks at: those of the text
// field (field 2, between the second and the third ';') of each line, as
// QTextBoundaryFinder finds them. Left out: placeholders (see
// analysis/placeholders.h), words with a digit, words in capitals only and
// words holding '.', '_' or '@' (names, addresses, identifiers).
// Pure text logic; nothing here touches a widget.

#include <QList>
#include <QStringView>

struct WordSpan {
    qsizetype start;
    qsizetype length;
    friend bool operator==(const WordSpan &, const WordSpan &) = default;
};

// The words to check in `lines`, left to right, as offsets into it. Lines
// end at CR, LF or a Unicode line or paragraph separator, so a whole text or
// one paragraph of a text document can be given.
QList<WordSpan> WordsToCheck(QStringView lines);
