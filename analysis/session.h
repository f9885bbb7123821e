#pragma once

// The pure part of a translation session: what its consumers are handed of
// the panes' texts and of each change of the statuses, and the progress it
// keeps. Pure text logic; nothing here touches a widget.

#include "analysis/reasons.h"
#include "analysis/side.h"
#include "analysis/statuses.h"

#include <QString>
#include <QStringView>

#include <array>
#include <vector>

// A pane's whole text as it stood at `revision` of its document, lines
// separated by QChar::ParagraphSeparator. The text is implicitly shared: a
// snapshot is handed out by value, every holder reads the same characters,
// and none is copied per consumer.
struct TextSnapshot {
    QString text;
    quint64 revision = 0;
};

// The lines of a snapshot's text read one after another, each asked line
// no earlier than the one asked before: the text is walked once.
class SnapshotLines
{
public:
    explicit SnapshotLines(QStringView text) : m_text(text) {}
    // The text of line `line`; empty past the last line.
    QStringView Line(qsizetype line);

private:
    QStringView m_text;
    qsizetype m_start = 0;
    qsizetype m_line = 0;
};

// A line whose status changed in one change of the statuses: its number as
// the line stands after the change, its status before and after.
struct LineChange {
    qsizetype line = 0;
    TranslationStatus before = TranslationStatus::None;
    TranslationStatus after = TranslationStatus::None;
    friend bool operator==(const LineChange &, const LineChange &) = default;
};

// The status changes of one change, noted as the statuses make them (a line
// may change more than once on the way) and settled into one record a line.
class ChangeRecords
{
public:
    void Note(Side side, qsizetype line, TranslationStatus before, TranslationStatus after)
    {
        m_noted[size_t(side)].push_back({line, before, after});
    }
    // The noted changes of each side become its settled ones: by line, each
    // line once with its first status before and its last after, a line
    // whose status came back left out. Nothing stays noted.
    void Settle();
    // The settled changes of a side.
    const std::vector<LineChange> &Of(Side side) const { return m_settled[size_t(side)]; }
    bool Empty() const { return m_settled[0].empty() && m_settled[1].empty(); }
    // Nothing noted, nothing settled.
    void Clear();

private:
    std::array<std::vector<LineChange>, 2> m_noted;
    std::array<std::vector<LineChange>, 2> m_settled;
};

// The progress of the translation, kept with every change of the statuses.
class SessionProgress
{
public:
    // Anew from the statuses and the Source's whole text.
    void Build(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
               const TextSnapshot &source);
    // After a change taken line by line: lines [first, first + removed) of
    // `side` became `added` lines, and `changes` settled the statuses' changes.
    void Follow(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read, Side side,
                qsizetype first, qsizetype removed, qsizetype added, const ChangeRecords &changes);
    const ProgressFigures &Figures() const { return m_tally.Figures(); }

private:
    ProgressTally m_tally;
};
