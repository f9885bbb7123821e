#pragma once

// Find and replace in a pane's text: lines separated by CR, fields by ';'.
//
// A match lies within one line and is never empty; with `textsOnly` it lies
// inside the line's text field (field 2, see SplitEntry). Whole words start
// and end at Unicode word boundaries. A plain search looks for its text as it
// stands, of any length. A regular expression (PCRE2, Perl-like) is matched
// against one line at a time, or with `textsOnly` against one text field, so
// '^' and '$' stand at the ends of the line or the field; whole words change
// neither which patterns compile nor what they mean.
//
// The text is searched in place: a search reads the lines it passes and
// copies none of them. A search may run on a thread of its own: it reports
// where it is and stops when asked (SearchControl). Where the engine gives up
// on a line (its match, depth or heap limit), the search ends there and says
// so; it never reports that as a miss. Pure text logic; nothing here touches
// a widget.

#include "analysis/textedit.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <memory>
#include <vector>

// How a search ended.
enum class SearchEnd {
    Finished,
    // SearchControl::stop was set.
    Stopped,
    // The engine gave up on the line starting at `where`.
    TooComplex,
};

// Shared with a search that runs on another thread.
struct SearchControl {
    // Set to make the search stop at the next line or candidate.
    std::atomic<bool> stop{false};
    // The offset the search has reached, for progress.
    std::atomic<qsizetype> position{0};
};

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
    SearchEnd end = SearchEnd::Finished;
    // With TooComplex: the offset of the line the engine gave up on.
    qsizetype where = -1;
};

struct ReplacePlan {
    // In the order of the text; none overlaps another.
    std::vector<TextEdit> edits;
    // A replacement would put a ';' or a line end into a text field: nothing
    // may be replaced.
    bool refused = false;
    // Stopped or TooComplex: no edits, nothing may be replaced.
    SearchEnd end = SearchEnd::Finished;
    qsizetype where = -1;
};

// True when `text` holds a ';' or a line end (see EndsLine), which would
// shift the fields of the line it went into.
bool ShiftsFields(QStringView text);

// The number of the line (the first is 0) that holds `offset` of `text`,
// lines separated by CR.
qsizetype LineNumberAt(QStringView text, qsizetype offset);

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
    FoundMatch Next(QStringView text, qsizetype from, SearchControl *control = nullptr) const;
    // The last match starting before `from`, else the last of the text
    // (wrapped).
    FoundMatch Previous(QStringView text, qsizetype from, SearchControl *control = nullptr) const;
    // The match found at `start` when it is exactly `length` long; none else
    // (also when the engine gives up on the line).
    SearchMatch At(QStringView text, qsizetype start, qsizetype length) const;

    // What `replacement` becomes for `match`: with a regular expression \0 is
    // the whole match, \1 to \9 its groups (empty when the pattern has no
    // such group) and \\ a backslash; any other backslash stays as it is.
    // A plain search takes the replacement as it is.
    QString Replacement(const QString &replacement, const SearchMatch &match) const;
    // Every match of the text from its start, left to right, and its
    // replacement; refused (and no edits) when `textsOnly` is on and a
    // replacement shifts the fields; no edits either when it stopped or the
    // engine gave up on a line.
    ReplacePlan PlanReplaceAll(QStringView text, const QString &replacement,
                               SearchControl *control = nullptr) const;

private:
    struct Line;
    class Literal;
    class Pattern;
    class Run;
    SearchMatch Hit(Run &run, Line &line, qsizetype from) const;
    SearchMatch Scan(Run &run, qsizetype from, qsizetype to) const;
    SearchMatch Last(Run &run, qsizetype from, qsizetype to) const;
    qsizetype IndexIn(Run &run, QStringView text, qsizetype from) const;

    SearchOptions m_options;
    QString m_text;
    // The compiled regular expression, shared by copies of this search and
    // the threads they run on; none for a plain search.
    std::shared_ptr<const Pattern> m_pattern;
    // A plain text as the engine seeks it, or, when long, its own search
    // tables.
    std::shared_ptr<const Pattern> m_plain;
    std::shared_ptr<const Literal> m_literal;
    QString m_error;
};
