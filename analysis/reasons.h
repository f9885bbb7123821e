#pragma once

// Why a line has its translation status, in words, and how far a
// translation is. Computed on demand from the lines' texts and the statuses;
// nothing here is kept per line but the Source's word counts of the tally.
// Pure text logic; nothing here touches a widget.

#include "analysis/statuses.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The status as the user reads it: "Untranslated", "Missing", ...; empty for None.
QString StatusName(TranslationStatus status);

// The quality checks that Destination line `line` fails, each with what
// differs, in the order of the checks; none unless it is a Warning.
QList<CheckFinding> LineWarnings(const TranslationStatuses &statuses, qsizetype line,
                                 const TranslationStatuses::LineReader &read);

// Why line `line` of `side` has its status; empty for a line without one.
QString StatusReason(const TranslationStatuses &statuses, Side side, qsizetype line,
                     const TranslationStatuses::LineReader &read);

// The same two from the fields of every line of both sides, which the
// statuses were computed from (TranslationStatuses::Split): no line is read.
QList<CheckFinding> LineWarnings(const TranslationStatuses &statuses, qsizetype line, const SideFields &fields);
QString StatusReason(const TranslationStatuses &statuses, Side side, qsizetype line, const SideFields &fields);

// Words as a reader counts them: the runs between Unicode word boundaries
// that hold a letter or a digit.
qsizetype CountWords(QStringView text);

struct ProgressFigures {
    bool hasSource = false;
    // Keywords whose first Source line has a text, and how many of them have
    // a Destination line that is neither untranslated, outdated nor missing.
    qsizetype lines = 0;
    qsizetype translated = 0;
    // Words of the Source texts of the others.
    qsizetype wordsLeft = 0;
    friend bool operator==(const ProgressFigures &, const ProgressFigures &) = default;
};

// "T of M lines translated (P%), W words left", or "No Source to compare with".
QString ProgressText(const ProgressFigures &figures);

// The progress of a translation, kept up to date line by line. Build() reads
// every Source line once (the Source's text in parts, on threads); after
// that, each change needs only the lines it touched. Words are counted only
// for the lines that are left.
class ProgressTally
{
public:
    void Build(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read);
    // The same from the Source's whole text, lines separated by `separator`.
    void Build(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read, QStringView source,
               QChar separator);
    // The same from the fields of every Source line, as the statuses were
    // computed from (TranslationStatuses::Split): no line is read or split.
    void Build(const TranslationStatuses &statuses, const EntryFieldsList &source);
    // Source lines [first, first + removed) have become `added` lines; call
    // after the statuses took the edit, then Touch() the lines it changed.
    void ReplaceSource(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
                       qsizetype first, qsizetype removed, qsizetype added);
    // Line `line` of `side` was edited or changed its status.
    void Touch(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read, Side side,
               qsizetype line);
    const ProgressFigures &Figures() const { return m_figures; }

private:
    // A line's words are counted when it is first left to translate.
    static constexpr qint32 NoText = -1;
    static constexpr qint32 Uncounted = -2;
    struct SourceLine {
        qint32 words = NoText;  // NoText: the line has no keyword or no text
        bool counted = false;
        bool left = false;
    };
    // The line's part in the figures anew; `fields` are the line's, or null to read it.
    void Settle(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read, qsizetype line,
                const EntryFields *fields = nullptr);
    // Whether the line counts and is left, its words counted if it is and
    // they were not; the figures stay as they are. `read` is asked only
    // without `fields`.
    void Decide(const TranslationStatuses &statuses, const TranslationStatuses::LineReader *read, qsizetype line,
                const EntryFields *fields, SourceLine &own) const;
    static SourceLine Read(const EntryFields &fields);
    // The figures of lines [first, end) of the Source, each line's part set.
    ProgressFigures Walk(const TranslationStatuses &statuses, const EntryFieldsList &source,
                         qsizetype first, qsizetype end);
    // Figures, flags and lines emptied for a Build.
    void Start(const TranslationStatuses &statuses);
    // Every Source line's part anew, when whether a side holds text changed.
    void SettleAll(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read);

    std::vector<SourceLine> m_source;
    bool m_destinationHoldsText = false;
    ProgressFigures m_figures;
};

// The figures computed anew from every line.
ProgressFigures ComputeProgress(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read);
