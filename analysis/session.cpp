/*
 * Carries each status change of a translation into its progress figures and reads a snapshot's
 * lines in one forward walk. Changes are noted per side, then settled into one record a line, and
 * Follow reads only the settled ones, so Settle has to run before it. Build starts the tally from
 * the whole Source text; Follow then updates it line by line.
 */
#include "analysis/session.h"

#include <algorithm>

QStringView SnapshotLines::Line(qsizetype line)
{
    for (; m_line < line && m_start <= m_text.size(); ++m_line) {
        const qsizetype end = m_text.indexOf(QChar::ParagraphSeparator, m_start);
        m_start = end < 0 ? m_text.size() + 1 : end + 1;
    }
    const QStringView rest = m_start < m_text.size() ? m_text.sliced(m_start) : QStringView();
    const qsizetype end = rest.indexOf(QChar::ParagraphSeparator);
    return end < 0 ? rest : rest.first(end);
}

void ChangeRecords::Settle()
{
    for (size_t side = 0; side < m_noted.size(); ++side) {
        std::vector<LineChange> &noted = m_noted[side];
        std::vector<LineChange> &settled = m_settled[side];
        settled.clear();
        // Each line's changes stay in the order they were made.
        std::stable_sort(noted.begin(), noted.end(),
                         [](const LineChange &one, const LineChange &other) { return one.line < other.line; });
        for (auto at = noted.begin(); at != noted.end();) {
            const auto end = std::find_if(at, noted.end(),
                                          [line = at->line](const LineChange &each) { return each.line != line; });
            // None to Missing to Duplicate settles as None to Duplicate; None to Missing to None
            // is dropped below.
            const LineChange change{at->line, at->before, (end - 1)->after};
            if (change.before != change.after)
                settled.push_back(change);
            at = end;
        }
        noted.clear();
    }
}

void ChangeRecords::Clear()
{
    for (size_t side = 0; side < m_noted.size(); ++side) {
        m_noted[side].clear();
        m_settled[side].clear();
    }
}

void SessionProgress::Build(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
                            const TextSnapshot &source)
{
    m_tally.Build(statuses, read, source.text, QChar::ParagraphSeparator);
}

void SessionProgress::Follow(const TranslationStatuses &statuses, const TranslationStatuses::LineReader &read,
                             Side side, qsizetype first, qsizetype removed, qsizetype added,
                             const ChangeRecords &changes)
{
    // Goes before the touches, since the records number lines as they stand after the change.
    if (side == Side::Source)
        m_tally.ReplaceSource(statuses, read, first, removed, added);
    for (Side each : {Side::Source, Side::Destination}) {
        for (const LineChange &change : changes.Of(each)) {
            // The edited lines are touched below, once each.
            if (each != side || change.line < first || change.line >= first + added)
                m_tally.Touch(statuses, read, each, change.line);
        }
    }
    // Edited lines are touched even when their status stayed the same, as their text may differ.
    for (qsizetype line = first; line < first + added; ++line)
        m_tally.Touch(statuses, read, side, line);
}
