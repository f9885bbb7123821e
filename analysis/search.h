#pragma once

// Find and replace in a pane's text: lines separated by CR, fields by ';'.
//
// A match lies within one line and is never empty; with `textsOnly` it lies
// inside the line's text field (field 2, see SplitEntry). Whole words start
// and end at Unicode word boundaries. In a regular expression '^' and '$'
// stand at the ends of a line and '.' never takes its CR; a match that runs
// past the end of its text field is sought again within the field, where '$'
// then matches too.
//
// The text is searched in place: a search reads the lines it passes and
// copies none of them. Pure text logic; nothing here touches a widget.

#include "analysis/textedit.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

struct SearchOptions {
    bool matchCase = false;
    bool wholeWords = false;
    bool regularExpression = false;
    bool textsOnly = true;
};

struct SearchMatch {
    qsizetype start = -1;
    qsizetype length = 0;
    // With a regular expression: the whole match, then groups 1 to 9 (as far
    // as the pattern has them).
    QStringList groups;

    bool Found() const { return start >= 0; }
    qsizetype End() const { return start + length; }
};

// A match found by going round the text: `wrapped` when it was found only
// after passing the end (forward) or the start (backward) of the text.
struct FoundMatch {
    SearchMatch match;
    bool wrapped = false;
};

struct ReplacePlan {
    // In the order of the text; none overlaps another.
    std::vector<TextEdit> edits;
    // A replacement would put a ';' or a line end into a text field: nothing
    // may be replaced.
    bool refused = false;
};

// True when `text` holds a ';' or a line end (CR, LF, U+2028, U+2029), which
// would shift the fields of the line it went into.
bool ShiftsFields(QStringView text);

class TextSearch
{
public:
    TextSearch(const QString &pattern, SearchOptions options);

    // False for an empty pattern and for a regular expression that does not
    // compile; ErrorString() then tells why (empty for an empty pattern).
    bool IsValid() const;
    QString ErrorString() const;
    const SearchOptions &Options() const { return m_options; }

    // The first match starting at or after `from`, else the first of the
    // text (wrapped).
    FoundMatch Next(QStringView text, qsizetype from) const;
    // The last match starting before `from`, else the last of the text
    // (wrapped).
    FoundMatch Previous(QStringView text, qsizetype from) const;
    // The match found at `start` when it is exactly `length` long; none else.
    SearchMatch At(QStringView text, qsizetype start, qsizetype length) const;

    // What `replacement` becomes for `match`: with a regular expression \0 is
    // the whole match, \1 to \9 its groups (empty when the pattern has no
    // such group) and \\ a backslash; any other backslash stays as it is.
    // A plain search takes the replacement as it is.
    QString Replacement(const QString &replacement, const SearchMatch &match) const;
    // Every match of the text from its start, left to right, and its
    // replacement; refused (and no edits) when `textsOnly` is on and a
    // replacement shifts the fields.
    ReplacePlan PlanReplaceAll(QStringView text, const QString &replacement) const;

private:
    struct Line;
    SearchMatch Hit(QStringView subject, qsizetype from) const;
    SearchMatch Scan(QStringView text, qsizetype from, qsizetype to) const;
    SearchMatch Last(QStringView text, qsizetype from, qsizetype to) const;

    SearchOptions m_options;
    QRegularExpression m_expression;
    bool m_empty;
};
