#pragma once

// Placeholders in the text field of a language file entry: the parts of a
// text that a program fills in or interprets and a translation must keep.
//   printf conversions   %s %d %5.2f %ld %1$s   (%% is a literal percent)
//   numbered             %1 ... %99
//   braces               {0} {name} {0:N2}      ({{ and }} are literal braces)
//   escapes              \n \t \r, written as two characters (\\ is a literal backslash)
// A '%' right after a digit of the prose is a percent sign ("100%ige").
// Pure text logic; nothing here touches a widget.

#include <QList>
#include <QStringList>
#include <QStringView>

// Whether a placeholder may start at `c`: each of them starts with '%', '{' or '\\'.
inline bool MayStartPlaceholder(QChar c) { return c == u'%' || c == u'{' || c == u'\\'; }

// Where the first character that may start a placeholder stands, or the
// text's size: no placeholder takes anything before it.
qsizetype FirstPlaceholderStart(QStringView text);

struct Placeholder {
    qsizetype start;
    qsizetype length;
    friend bool operator==(const Placeholder &, const Placeholder &) = default;
};

// Every placeholder of `text`, left to right, none overlapping.
QList<Placeholder> FindPlaceholders(QStringView text);

// `text` with each character of each placeholder replaced by `mask`, into
// `masked`; false (and `masked` untouched) when the text holds none.
bool MaskPlaceholders(QStringView text, QChar mask, QString &masked);

// The placeholders of `text` as a multiset: their texts, sorted.
QStringList PlaceholderMultiset(QStringView text);

// Whether the two texts hold the same placeholders, in any order.
bool SamePlaceholders(QStringView a, QStringView b);
// The same, where a walk over each text found already which of its first 64
// units may start a placeholder (MayStartPlaceholder): bit k of `startsOfA`
// set for unit k of `a`, exactly those, and so for `b`.
bool SamePlaceholders(QStringView a, quint64 startsOfA, QStringView b, quint64 startsOfB);
