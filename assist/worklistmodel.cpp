#include "assist/worklistmodel.h"

#include "assist/markedtext.h"
#include "window/translationsession.h"

#include <algorithm>

namespace {

// More changed lines than this in one edit: the rows are made anew.
constexpr qsizetype ChangesOfAnEdit = 2000;

// Destination rows come first.
int Rank(Side side) { return side == Side::Destination ? 0 : 1; }

} // namespace

WorkListModel::WorkListModel(TranslationSession &session, QObject *parent)
    : QAbstractTableModel(parent), m_session(session)
{
    connect(&session, &TranslationSession::Recomputed, this, &WorkListModel::Rebuild);
    connect(&session, &TranslationSession::LinesReplaced, this, &WorkListModel::Replaced);
    Rebuild();
}

void WorkListModel::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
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
    const TranslationStatuses &statuses = m_session.Statuses();
    for (Side side : {Side::Destination, Side::Source}) {
        const std::vector<TranslationStatus> &shown = statuses.Statuses(side);
        for (size_t line = 0; line < shown.size(); ++line) {
            if (shown[line] != TranslationStatus::None)
                m_rows.push_back({side, qint32(line)});
        }
    }
}

void WorkListModel::Rebuild()
{
    const TranslationStatuses &statuses = m_session.Statuses();
    m_revision = statuses.Revision();
    for (Side side : {Side::Source, Side::Destination})
        m_lines[size_t(side)] = statuses.LineCount(side);
    if (!m_active)
        return;
    beginResetModel();
    m_rows.clear();
    m_movedKeys = {};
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
    return m_session.Statuses().Status(at.side, at.line);
}

EntryFields WorkListModel::FieldsAt(int row, QString &holder) const
{
    const Row &at = m_rows[size_t(row)];
    holder = m_session.LineText(at.side, at.line);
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
        const TextSnapshot snapshot = m_session.Snapshot(side);
        SnapshotLines lines(snapshot.text);
        for (; row < m_rows.size() && m_rows[row].side == side; ++row)
            each(int(row), SplitEntry(lines.Line(m_rows[row].line)));
    }
}

TextSnapshot WorkListModel::PaneText(Side side) const
{
    return m_session.Snapshot(side);
}

const ProgressFigures &WorkListModel::Progress() const
{
    return m_session.Progress();
}

qsizetype WorkListModel::Count(TranslationStatus status) const
{
    const TranslationStatuses &statuses = m_session.Statuses();
    return statuses.Count(Side::Source, status) + statuses.Count(Side::Destination, status);
}

void WorkListModel::Change(Side side, qsizetype line, TranslationStatus before, bool edited)
{
    const TranslationStatus now = m_session.Statuses().Status(side, line);
    // Another line may be the first of its keyword now, which other duplicates name.
    if (now != before && (now == TranslationStatus::Duplicate || before == TranslationStatus::Duplicate)) {
        m_duplicatesMoved = true;
        if (const qint32 key = m_session.Statuses().KeyOf(side, line); key >= 0)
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
    const TranslationStatuses &statuses = m_session.Statuses();
    std::vector<qint32> &keys = m_movedKeys[size_t(side)];
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // The rows of the side, or of [from, to) alone.
    const int begin = from < to ? from : Place(side, 0);
    const int end = from < to ? to : Place(side, statuses.LineCount(side));
    const auto named = [&](int row) {
        const Row &at = m_rows[size_t(row)];
        const TranslationStatus status = statuses.Status(at.side, at.line);
        if (from < to && status == TranslationStatus::Warning)
            return at.side == Side::Destination && statuses.InconsistentCount(at.line) > 0;
        if (status != TranslationStatus::Duplicate)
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
    const TranslationStatuses &statuses = m_session.Statuses();
    const qsizetype delta = added - removed;
    // The statuses' changes since the rows' revision are the session's last
    // ones, or none when the revision is the same (a line told of again).
    const bool changed = statuses.Revision() != m_revision;
    if ((changed && m_session.ChangesFrom() != m_revision)
        || statuses.LineCount(side) != m_lines[size_t(side)] + delta
        || statuses.LineCount(OtherSide(side)) != m_lines[size_t(OtherSide(side))]) {
        Rebuild();
        return;
    }
    m_revision = statuses.Revision();
    m_lines[size_t(side)] += delta;
    if (!m_active)
        return;

    std::vector<LineChange> others;
    std::vector<LineChange> prefix;
    std::vector<LineChange> suffix;
    std::vector<LineChange> edited;
    if (changed) {
        const ChangeRecords &changes = m_session.LastChanges();
        others = changes.Of(OtherSide(side));
        const qsizetype paired = std::min(removed, added);
        for (const LineChange &change : changes.Of(side)) {
            if (change.line < first)
                prefix.push_back(change);
            else if (change.line >= first + added)
                suffix.push_back(change);
            else if (change.line < first + paired)
                edited.push_back(change);
        }
    }
    if (qsizetype(others.size() + prefix.size() + suffix.size()) + std::max(removed, added) > ChangesOfAnEdit) {
        Rebuild();
        return;
    }
    ReplaceRows(side, first, removed, added, others, prefix, suffix, edited);
    if (m_duplicatesMoved)
        emit ReasonsMoved();
    m_duplicatesMoved = false;
    emit Changed();
}

void WorkListModel::ReplaceRows(Side side, qsizetype first, qsizetype removed, qsizetype added,
                                const std::vector<LineChange> &others, const std::vector<LineChange> &prefix,
                                const std::vector<LineChange> &suffix, const std::vector<LineChange> &edited)
{
    const TranslationStatuses &statuses = m_session.Statuses();
    const std::vector<TranslationStatus> &now = statuses.Statuses(side);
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
        const int movedEnd = Place(side, statuses.LineCount(side));
        if (movedEnd > moved)
            emit dataChanged(index(moved, LineColumn), index(movedEnd - 1, LineColumn));
        // Duplicates after the edit name a line that moved; the partners an
        // inconsistent line names may have moved wherever it stands.
        const int named = side == Side::Destination ? Place(side, 0) : moved;
        if (movedEnd > named)
            ReasonsChanged(side, named, movedEnd, first);
    }

    // Then the lines whose status changed, and the edited ones.
    const Side otherSide = OtherSide(side);
    for (const LineChange &change : others)
        Change(otherSide, change.line, change.before, false);
    for (const LineChange &change : prefix)
        Change(side, change.line, change.before, false);
    // A line replaced in place whose status stayed is shown anew all the same.
    auto changedInPlace = edited.begin();
    for (qsizetype line = first; line < first + paired; ++line) {
        const bool known = changedInPlace != edited.end() && changedInPlace->line == line;
        Change(side, line, known ? (changedInPlace++)->before : now[size_t(line)], true);
    }
    // Lines of several that were replaced by as many may have traded the
    // first place of their keyword, which the duplicates after them name.
    if (delta == 0 && added > 1) {
        for (qsizetype line = first; line < first + added; ++line) {
            if (const qint32 key = statuses.KeyOf(side, line); key >= 0)
                m_movedKeys[size_t(side)].push_back(key);
        }
    }
    for (const LineChange &change : suffix)
        Change(side, change.line, change.before, false);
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
        for (const std::vector<LineChange> *changes : {&prefix, &suffix}) {
            for (const LineChange &change : *changes)
                translationChanged(change.line);
        }
    } else {
        for (const LineChange &change : others)
            translationChanged(change.line);
    }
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
            ? OutdatedReasonPieces(m_session.Statuses(), row.line, m_session.Reader())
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
        return StatusName(m_session.Statuses().Status(row.side, row.line));
    case ReasonColumn:
        return StatusReason(m_session.Statuses(), row.side, row.line, m_session.Reader());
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
