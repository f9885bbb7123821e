#pragma once

// The words of the Destination that spelling looks at: those of the text
// field of each line (see SplitEntry), as QTextBoundaryFinder finds them. An
// accelerator '&' inside or in front of a word is part of it ("Ö&ffnen");
// "&&" is a literal ampersand. Left out: placeholders (see
// analysis/placeholders.h), words with a digit (also joined to digits by a
// percent sign, as in "100%ige"), words in capitals only and words holding
// '.', '_' or '@' (names, addresses, identifiers).
// Pure text logic; nothing here touches a widget.

#include <QList>
#include <QString>
#include <QStringView>

struct WordSpan {
    qsizetype start;
    qsizetype length;
    friend bool operator==(const WordSpan &, const WordSpan &) = default;
};

// The words to check in `lines`, left to right, as offsets into it: each
// span covers the word's characters as they stand, its accelerator included.
// Lines end where EndsLine says, so a whole text or one paragraph of a text
// document can be given.
QList<WordSpan> WordsToCheck(QStringView lines);

// The word as the dictionary is asked about it: without its accelerator '&',
// in Unicode normalisation form C.
QString SpelledForm(QStringView word);

// A suggestion for the word `was` as it goes into the text: with the
// accelerator of `was` before the same letter (of either case) where the
// suggestion still has it, else without one.
QString WithAccelerator(QStringView was, const QString &suggestion);
