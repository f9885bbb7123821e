#include "assist/worklistmodel.h"

#include "assist/markedtext.h"
#include "assist/statusmarks.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

namespace {

// More changed lines than this in one edit: the rows are made anew.
constexpr qsizetype ChangesOfAnEdit = 2000;

// Destination rows come first.
int Rank(Side side) { return side == Side::Destination ? 0 : 1; }

// Appends to `lines` each i in [0, count) where before[i] != now[i] (as
// `shift` + i), comparing a block at a time.
void Differences(const TranslationStatus *before, const TranslationStatus *now, qsizetype count, qsizetype shift,
                 std::vector<qsizetype> &lines)
{
    constexpr qsizetype Block = 4096;
    for (qsizetype from = 0; from < count; from += Block) {
        const qsizetype length = std::min(Block, count - from);
        if (std::memcmp(before + from, now + from, size_t(length)) == 0)
            continue;
        for (qsizetype i = from; i < from + length; ++i) {
            if (before[i] != now[i])
                lines.push_back(shift + i);
        }
    }
}

} // namespace

WorkListModel::WorkListModel(StatusMarks &marks, QObject *parent)
    : QAbstractTableModel(parent), m_marks(marks)
{
    connect(&marks, &StatusMarks::Recomputed, this, &WorkListModel::Rebuild);
    connect(&marks, &StatusMarks::LinesReplaced, this, &WorkListModel::Replaced);
    Rebuild();
}

TranslationStatuses::LineReader WorkListModel::Reader() const
{
    return [this](Side side, qsizetype line) { return m_marks.LineText(side, line); };
}

void WorkListModel::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // The statuses and the tally are kept while the list is hidden.
    beginResetModel();
    m_rows = {};
    m_movedKeys = {};
    if (active)
        AddRows();
    endResetModel();
    if (active)
        emit Changed();
}

void WorkListModel::AddRows()
{
    for (Side side : {Side::Destination, Side::Source}) {
        const std::vector<TranslationStatus> &shown = m_shown[size_t(side)];
        for (size_t line = 0; line < shown.size(); ++line) {
            if (shown[line] != TranslationStatus::None)
                m_rows.push_back({side, qint32(line)});
        }
    }
}

void WorkListModel::Rebuild()
{
    const TranslationStatuses &statuses = m_marks.Statuses();
    if (m_active)
        beginResetModel();
    m_rows.clear();
    m_movedKeys = {};
    for (Side side : {Side::Destination, Side::Source})
        m_shown[size_t(side)] = statuses.Statuses(side);
    m_revision = statuses.Revision();
    m_tally.Build(statuses, Reader(), m_marks.Document(Side::Source)->toRawText(), QChar::ParagraphSeparator);
    if (!m_active)
        return;
    AddRows();
    endResetModel();
    emit Changed();
}

int WorkListModel::Place(Side side, qsizetype line) const
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), std::pair(Rank(side), line),
                                     [](const Row &row, const std::pair<int, qsizetype> &key) {
                                         return std::pair(Rank(row.side), qsizetype(row.line)) < key;
                                     });
    return int(at - m_rows.begin());
}

int WorkListModel::RowOf(Side side, qsizetype line) const
{
    const int row = Place(side, line);
    return row < int(m_rows.size()) && m_rows[size_t(row)].side == side && m_rows[size_t(row)].line == line ? row
                                                                                                            : -1;
}

TranslationStatus WorkListModel::StatusAt(int row) const
{
    const Row &at = m_rows[size_t(row)];
    return m_marks.Statuses().Status(at.side, at.line);
}

EntryFields WorkListModel::FieldsAt(int row, QString &holder) const
{
    const Row &at = m_rows[size_t(row)];
    holder = m_marks.LineText(at.side, at.line);
    return SplitEntry(holder);
}

void WorkListModel::ForEachFields(const std::function<void(int row, const EntryFields &fields)> &each) const
{
    // Each pane's text read at once and walked line after line: a block
    // found by its number, and its text, cost a walk down the document's tree.
    size_t row = 0;
    for (Side side : {Side::Destination, Side::Source}) {
        if (row >= m_rows.size() || m_rows[row].side != side)
            continue;
        const QString raw = m_marks.Document(side)->toRawText();
        const QStringView text(raw);
        qsizetype start = 0;
        qint32 line = 0;
        for (; row < m_rows.size() && m_rows[row].side == side; ++row) {
            for (; line < m_rows[row].line && start <= text.size(); ++line) {
                const qsizetype end = text.indexOf(QChar::ParagraphSeparator, start);
                start = end < 0 ? text.size() + 1 : end + 1;
            }
            const QStringView rest = start < text.size() ? text.sliced(start) : QStringView();
            const qsizetype end = rest.indexOf(QChar::ParagraphSeparator);
            each(int(row), SplitEntry(end < 0 ? rest : rest.first(end)));
        }
    }
}

QString WorkListModel::PaneText(Side side) const
{
    return m_marks.Document(side)->toRawText();
}

qsizetype WorkListModel::Count(TranslationStatus status) const
{
    const TranslationStatuses &statuses = m_marks.Statuses();
    return statuses.Count(Side::Source, status) + statuses.Count(Side::Destination, status);
}

void WorkListModel::Change(Side side, qsizetype line, TranslationStatus before, bool edited)
{
    const TranslationStatus now = m_marks.Statuses().Status(side, line);
    // Another line may be the first of its keyword now, which other duplicates name.
    if (now != before && (now == TranslationStatus::Duplicate || before == TranslationStatus::Duplicate)) {
        m_duplicatesMoved = true;
        if (const qint32 key = m_marks.Statuses().KeyOf(side, line); key >= 0)
            m_movedKeys[size_t(side)].push_back(key);
    }
    if (before == TranslationStatus::None && now != TranslationStatus::None) {
        const int row = Place(side, line);
        beginInsertRows(QModelIndex(), row, row);
        m_rows.insert(m_rows.begin() + row, Row{side, qint32(line)});
        endInsertRows();
    } else if (before != TranslationStatus::None && now == TranslationStatus::None) {
        const int row = RowOf(side, line);
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    } else if (now != TranslationStatus::None && (edited || now != before)) {
        const int row = RowOf(side, line);
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

void WorkListModel::ReasonsChanged(Side side, int from, int to, qsizetype movedLine)
{
    const TranslationStatuses &statuses = m_marks.Statuses();
    std::vector<qint32> &keys = m_movedKeys[size_t(side)];
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // The rows of the side, or of [from, to) alone.
    const int begin = from < to ? from : Place(side, 0);
    const int end = from < to ? to : Place(side, statuses.LineCount(side));
    const auto named = [&](int row) {
        const Row &at = m_rows[size_t(row)];
        if (statuses.Status(at.side, at.line) != TranslationStatus::Duplicate)
            return false;
        if (from < to)
            return statuses.FirstWithKeyword(at.side, at.line, at.side) >= movedLine;
        return std::binary_search(keys.begin(), keys.end(), statuses.KeyOf(at.side, at.line));
    };
    for (int row = begin; row < end;) {
        if (!named(row)) {
            ++row;
            continue;
        }
        const int runStart = row;
        while (row < end && named(row))
            ++row;
        emit dataChanged(index(runStart, ReasonColumn), index(row - 1, ReasonColumn));
    }
    if (from >= to)
        keys.clear();
}

void WorkListModel::Replaced(Side side, qsizetype first, qsizetype removed, qsizetype added)
{
    if (m_active)
        emit Changing();
    const TranslationStatuses &statuses = m_marks.Statuses();
    const std::vector<TranslationStatus> &before = m_shown[size_t(side)];
    const std::vector<TranslationStatus> &now = statuses.Statuses(side);
    const std::vector<TranslationStatus> &otherBefore = m_shown[size_t(OtherSide(side))];
    const std::vector<TranslationStatus> &otherNow = statuses.Statuses(OtherSide(side));
    const qsizetype delta = added - removed;
    const qsizetype after = qsizetype(before.size()) - first - removed;
    if (qsizetype(now.size()) != qsizetype(before.size()) + delta || otherNow.size() != otherBefore.size()) {
        Rebuild();
        return;
    }

    // The lines outside the edit whose status changed, at their places now:
    // those the statuses name where they know them, else found by comparing.
    std::vector<qsizetype> others;
    std::vector<qsizetype> prefix;
    std::vector<qsizetype> suffix;
    std::vector<qint32> named;
    if (statuses.ChangedSince(OtherSide(side), m_revision, named)) {
        for (qint32 line : named) {
            if (otherBefore[size_t(line)] != otherNow[size_t(line)])
                others.push_back(line);
        }
    } else {
        Differences(otherBefore.data(), otherNow.data(), qsizetype(otherNow.size()), 0, others);
    }
    named.clear();
    if (delta == 0 && statuses.ChangedSince(side, m_revision, named)) {
        for (qint32 line : named) {
            if ((line < first || line >= first + added) && before[size_t(line)] != now[size_t(line)])
                (line < first ? prefix : suffix).push_back(line);
        }
    } else {
        Differences(before.data(), now.data(), first, 0, prefix);
        Differences(before.data() + first + removed, now.data() + first + added, after, first + added, suffix);
    }
    for (std::vector<qsizetype> *lines : {&others, &prefix, &suffix}) {
        std::sort(lines->begin(), lines->end());
        lines->erase(std::unique(lines->begin(), lines->end()), lines->end());
    }
    if (qsizetype(others.size() + prefix.size() + suffix.size()) + std::max(removed, added) > ChangesOfAnEdit) {
        Rebuild();
        return;
    }
    if (m_active)
        ReplaceRows(side, first, removed, added, others, prefix, suffix);
    Tally(side, first, removed, added, others, prefix, suffix);
}

void WorkListModel::ReplaceRows(Side side, qsizetype first, qsizetype removed, qsizetype added,
                                const std::vector<qsizetype> &others, const std::vector<qsizetype> &prefix,
                                const std::vector<qsizetype> &suffix)
{
    const TranslationStatuses &statuses = m_marks.Statuses();
    const std::vector<TranslationStatus> &before = m_shown[size_t(side)];
    const std::vector<TranslationStatus> &now = statuses.Statuses(side);
    const std::vector<TranslationStatus> &otherBefore = m_shown[size_t(OtherSide(side))];
    const qsizetype paired = std::min(removed, added);
    const qsizetype delta = added - removed;

    // The rows stand for the lines as they are now before any single row
    // is told of, so that whoever reads a row meanwhile (a sorting view
    // compares rows) reads a line that is there: first the rows of the lines
    // that went, the numbers of the lines after the edit, the new lines' rows.
    const int gone = Place(side, first + paired);
    const int goneEnd = Place(side, first + removed);
    const auto shift = [this, side, delta](int from) {
        for (auto row = m_rows.begin() + from; row != m_rows.end() && row->side == side; ++row)
            row->line += qint32(delta);
    };
    if (goneEnd > gone) {
        beginRemoveRows(QModelIndex(), gone, goneEnd - 1);
        m_rows.erase(m_rows.begin() + gone, m_rows.begin() + goneEnd);
        shift(gone);
        endRemoveRows();
    } else {
        shift(gone);
    }
    std::vector<Row> fresh;
    for (qsizetype line = first + paired; line < first + added; ++line) {
        if (now[size_t(line)] != TranslationStatus::None)
            fresh.push_back({side, qint32(line)});
    }
    if (!fresh.empty()) {
        beginInsertRows(QModelIndex(), gone, gone + int(fresh.size()) - 1);
        m_rows.insert(m_rows.begin() + gone, fresh.begin(), fresh.end());
        endInsertRows();
    }
    // Lines that moved show their new numbers; only the numbers changed (and
    // the reasons of duplicates, which name a line), so a view sorted by
    // another column keeps its order.
    if (delta != 0) {
        const int moved = gone + int(fresh.size());
        const int movedEnd = Place(side, qsizetype(before.size()) + delta);
        if (movedEnd > moved) {
            emit dataChanged(index(moved, LineColumn), index(movedEnd - 1, LineColumn));
            ReasonsChanged(side, moved, movedEnd, first);
        }
    }

    // Then the lines whose status changed, and the edited ones.
    const Side otherSide = OtherSide(side);
    for (qsizetype line : others)
        Change(otherSide, line, otherBefore[size_t(line)], false);
    for (qsizetype line : prefix)
        Change(side, line, before[size_t(line)], false);
    for (qsizetype line = first; line < first + paired; ++line)
        Change(side, line, before[size_t(line)], true);
    // Lines of several that were replaced by as many may have traded the
    // first place of their keyword, which the duplicates after them name.
    if (delta == 0 && added > 1) {
        for (qsizetype line = first; line < first + added; ++line) {
            if (const qint32 key = statuses.KeyOf(side, line); key >= 0)
                m_movedKeys[size_t(side)].push_back(key);
        }
    }
    for (qsizetype line : suffix)
        Change(side, line, before[size_t(line - delta)], false);
    for (Side each : {Side::Source, Side::Destination}) {
        if (!m_movedKeys[size_t(each)].empty())
            ReasonsChanged(each, 0, 0, 0);
    }

    // A Source line edited, or another one first with its keyword: the
    // reason of its translation may have changed.
    const auto translationChanged = [this, &statuses](qsizetype line) {
        const qsizetype translation = statuses.FirstWithKeyword(Side::Source, line, Side::Destination);
        if (const int row = translation < 0 ? -1 : RowOf(Side::Destination, translation); row >= 0)
            emit dataChanged(index(row, ReasonColumn), index(row, ReasonColumn));
    };
    if (side == Side::Source) {
        for (qsizetype line = first; line < first + added; ++line)
            translationChanged(line);
        for (const std::vector<qsizetype> *lines : {&prefix, &suffix}) {
            for (qsizetype line : *lines)
                translationChanged(line);
        }
    } else {
        for (qsizetype line : others)
            translationChanged(line);
    }
}

void WorkListModel::Tally(Side side, qsizetype first, qsizetype removed, qsizetype added,
                          const std::vector<qsizetype> &others, const std::vector<qsizetype> &prefix,
                          const std::vector<qsizetype> &suffix)
{
    const TranslationStatuses &statuses = m_marks.Statuses();
    const Side otherSide = OtherSide(side);
    const TranslationStatuses::LineReader read = Reader();
    if (side == Side::Source)
        m_tally.ReplaceSource(statuses, read, first, removed, added);
    for (qsizetype line : others)
        m_tally.Touch(statuses, read, otherSide, line);
    for (const std::vector<qsizetype> *lines : {&prefix, &suffix}) {
        for (qsizetype line : *lines)
            m_tally.Touch(statuses, read, side, line);
    }
    for (qsizetype line = first; line < first + added; ++line)
        m_tally.Touch(statuses, read, side, line);
    // The statuses seen follow the edit and the lines that changed, not
    // copied whole: a key typed costs what the edit changed.
    const std::vector<TranslationStatus> &now = statuses.Statuses(side);
    std::vector<TranslationStatus> &shown = m_shown[size_t(side)];
    if (added == removed) {
        std::copy(now.begin() + first, now.begin() + first + added, shown.begin() + first);
    } else {
        shown.erase(shown.begin() + first, shown.begin() + first + removed);
        shown.insert(shown.begin() + first, now.begin() + first, now.begin() + first + added);
    }
    for (const std::vector<qsizetype> *lines : {&prefix, &suffix}) {
        for (qsizetype line : *lines)
            shown[size_t(line)] = now[size_t(line)];
    }
    const std::vector<TranslationStatus> &otherNow = statuses.Statuses(otherSide);
    for (qsizetype line : others)
        m_shown[size_t(otherSide)][size_t(line)] = otherNow[size_t(line)];
    m_revision = statuses.Revision();
    if (m_duplicatesMoved && m_active)
        emit ReasonsMoved();
    m_duplicatesMoved = false;
    if (m_active)
        emit Changed();
}

int WorkListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WorkListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WorkListModel::data(const QModelIndex &index, int role) const
{
    // The words a reason marks: bold on screen, in brackets for a screen reader.
    if (index.isValid() && index.row() < int(m_rows.size()) && index.column() == ReasonColumn
        && (role == MarkedReasonRole || role == Qt::AccessibleTextRole)) {
        const Row &row = m_rows[size_t(index.row())];
        const std::vector<ReasonPiece> pieces = row.side == Side::Destination
            ? OutdatedReasonPieces(m_marks.Statuses(), row.line, Reader())
            : std::vector<ReasonPiece>();
        if (pieces.empty())
            return QVariant();
        return role == MarkedReasonRole ? MarkedHtml(pieces) : MarkedPlain(pieces);
    }
    if (!index.isValid() || index.row() >= int(m_rows.size())
        || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const Row &row = m_rows[size_t(index.row())];
    switch (index.column()) {
    case LineColumn:
        return qsizetype(row.line) + 1;
    case PaneColumn:
        return row.side == Side::Source ? QStringLiteral("Source") : QStringLiteral("Destination");
    case StatusColumn:
        return StatusName(m_marks.Statuses().Status(row.side, row.line));
    case ReasonColumn:
        return StatusReason(m_marks.Statuses(), row.side, row.line, Reader());
    default:
        break;
    }
    QString holder;
    const EntryFields fields = FieldsAt(index.row(), holder);
    return (index.column() == KeywordColumn ? fields.keyword : fields.text).toString();
}

QVariant WorkListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *const names[] = {"Line", "Pane", "Keyword", "Status", "Reason", "Text"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(names[section]);
}
