#include "assist/worklist.h"

#include "assist/beside.h"
#include "assist/markedtext.h"
#include "assist/statusmarks.h"
#include "window/panebox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// More changed lines than this in one edit: the rows are made anew.
constexpr qsizetype ChangesOfAnEdit = 2000;

// As many rows as this or more are sorted on another thread.
constexpr size_t RowsSortedAside = 20000;

// The order of the check boxes, as a translator works through them.
constexpr TranslationStatus Order[] = {TranslationStatus::Untranslated, TranslationStatus::Outdated,
                                       TranslationStatus::Missing,
                                       TranslationStatus::Unknown, TranslationStatus::Duplicate,
                                       TranslationStatus::Mismatched, TranslationStatus::Warning};

// Destination rows come first.
int Rank(StatusSide side) { return side == StatusSide::Destination ? 0 : 1; }

StatusSide Other(StatusSide side)
{
    return side == StatusSide::Source ? StatusSide::Destination : StatusSide::Source;
}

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
    return [this](StatusSide side, qsizetype line) { return m_marks.LineText(side, line); };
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
    for (StatusSide side : {StatusSide::Destination, StatusSide::Source}) {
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
    for (StatusSide side : {StatusSide::Destination, StatusSide::Source})
        m_shown[size_t(side)] = statuses.Statuses(side);
    m_revision = statuses.Revision();
    m_tally.Build(statuses, Reader(), m_marks.Document(StatusSide::Source)->toRawText(), QChar::ParagraphSeparator);
    if (!m_active)
        return;
    AddRows();
    endResetModel();
    emit Changed();
}

int WorkListModel::Place(StatusSide side, qsizetype line) const
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), std::pair(Rank(side), line),
                                     [](const Row &row, const std::pair<int, qsizetype> &key) {
                                         return std::pair(Rank(row.side), qsizetype(row.line)) < key;
                                     });
    return int(at - m_rows.begin());
}

int WorkListModel::RowOf(StatusSide side, qsizetype line) const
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
    for (StatusSide side : {StatusSide::Destination, StatusSide::Source}) {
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

QString WorkListModel::PaneText(StatusSide side) const
{
    return m_marks.Document(side)->toRawText();
}

qsizetype WorkListModel::Count(TranslationStatus status) const
{
    const TranslationStatuses &statuses = m_marks.Statuses();
    return statuses.Count(StatusSide::Source, status) + statuses.Count(StatusSide::Destination, status);
}

void WorkListModel::Change(StatusSide side, qsizetype line, TranslationStatus before, bool edited)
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

void WorkListModel::ReasonsChanged(StatusSide side, int from, int to, qsizetype movedLine)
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

void WorkListModel::Replaced(StatusSide side, qsizetype first, qsizetype removed, qsizetype added)
{
    if (m_active)
        emit Changing();
    const TranslationStatuses &statuses = m_marks.Statuses();
    const std::vector<TranslationStatus> &before = m_shown[size_t(side)];
    const std::vector<TranslationStatus> &now = statuses.Statuses(side);
    const std::vector<TranslationStatus> &otherBefore = m_shown[size_t(Other(side))];
    const std::vector<TranslationStatus> &otherNow = statuses.Statuses(Other(side));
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
    if (statuses.ChangedSince(Other(side), m_revision, named)) {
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

void WorkListModel::ReplaceRows(StatusSide side, qsizetype first, qsizetype removed, qsizetype added,
                                const std::vector<qsizetype> &others, const std::vector<qsizetype> &prefix,
                                const std::vector<qsizetype> &suffix)
{
    const TranslationStatuses &statuses = m_marks.Statuses();
    const std::vector<TranslationStatus> &before = m_shown[size_t(side)];
    const std::vector<TranslationStatus> &now = statuses.Statuses(side);
    const std::vector<TranslationStatus> &otherBefore = m_shown[size_t(Other(side))];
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
    const StatusSide otherSide = Other(side);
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
    for (StatusSide each : {StatusSide::Source, StatusSide::Destination}) {
        if (!m_movedKeys[size_t(each)].empty())
            ReasonsChanged(each, 0, 0, 0);
    }

    // A Source line edited, or another one first with its keyword: the
    // reason of its translation may have changed.
    const auto translationChanged = [this, &statuses](qsizetype line) {
        const qsizetype translation = statuses.FirstWithKeyword(StatusSide::Source, line, StatusSide::Destination);
        if (const int row = translation < 0 ? -1 : RowOf(StatusSide::Destination, translation); row >= 0)
            emit dataChanged(index(row, ReasonColumn), index(row, ReasonColumn));
    };
    if (side == StatusSide::Source) {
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

void WorkListModel::Tally(StatusSide side, qsizetype first, qsizetype removed, qsizetype added,
                          const std::vector<qsizetype> &others, const std::vector<qsizetype> &prefix,
                          const std::vector<qsizetype> &suffix)
{
    const TranslationStatuses &statuses = m_marks.Statuses();
    const StatusSide otherSide = Other(side);
    const TranslationStatuses::LineReader read = Reader();
    if (side == StatusSide::Source)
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
        const std::vector<ReasonPiece> pieces = row.side == StatusSide::Destination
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
        return row.side == StatusSide::Source ? QStringLiteral("Source") : QStringLiteral("Destination");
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

WorkListFilter::WorkListFilter(WorkListModel *model, QObject *parent)
    : QAbstractProxyModel(parent), m_model(model)
{
    m_shown.fill(true);
    QAbstractProxyModel::setSourceModel(model);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        SourceReset();
        endResetModel();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { SourceInserted(first, last); });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { SourceAboutToBeRemoved(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) { SourceRemoved(first, last); });
    connect(model, &QAbstractItemModel::dataChanged, this, &WorkListFilter::SourceChanged);
    connect(model, &WorkListModel::Changing, this, [this] { m_changing = true; });
    connect(model, &WorkListModel::Changed, this, &WorkListFilter::Settle);
    SourceReset();
}

WorkListFilter::~WorkListFilter()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

// What a sort aside reads, a copy of its own, and what it gives.
struct WorkListFilter::SortJob {
    struct Item {
        int row;
        StatusSide side;
        qint32 line;
        TranslationStatus status;
    };
    int column;
    Qt::SortOrder order;
    quint64 generation;
    // In the model's order: Destination lines first, each pane by line.
    std::vector<Item> items;
    std::array<QString, 2> texts;
    std::vector<int> sorted;

    void Run()
    {
        // Each row's key, case-folded, the pane's lines walked once.
        std::vector<QString> keys(items.size());
        if (column == WorkListModel::KeywordColumn || column == WorkListModel::TextColumn) {
            size_t at = 0;
            for (StatusSide side : {StatusSide::Destination, StatusSide::Source}) {
                const QStringView text(texts[size_t(side)]);
                qsizetype start = 0;
                qint32 line = 0;
                for (; at < items.size() && items[at].side == side; ++at) {
                    for (; line < items[at].line && start <= text.size(); ++line) {
                        const qsizetype end = text.indexOf(QChar::ParagraphSeparator, start);
                        start = end < 0 ? text.size() + 1 : end + 1;
                    }
                    const QStringView rest = start < text.size() ? text.sliced(start) : QStringView();
                    const qsizetype end = rest.indexOf(QChar::ParagraphSeparator);
                    const EntryFields fields = SplitEntry(end < 0 ? rest : rest.first(end));
                    keys[at] = (column == WorkListModel::KeywordColumn ? fields.keyword : fields.text)
                                   .toString()
                                   .toCaseFolded();
                }
            }
        } else {
            for (size_t i = 0; i < items.size(); ++i) {
                keys[i] = column == WorkListModel::StatusColumn
                    ? StatusName(items[i].status).toCaseFolded()
                    : (items[i].side == StatusSide::Source ? QStringLiteral("source") : QStringLiteral("destination"));
            }
        }
        // Rows that agree keep the model's order, which the items have.
        std::vector<int> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        const bool ascending = this->order == Qt::AscendingOrder;
        std::stable_sort(order.begin(), order.end(), [&keys, ascending](int left, int right) {
            const int compared = keys[size_t(left)].compare(keys[size_t(right)]);
            return ascending ? compared < 0 : compared > 0;
        });
        sorted.resize(items.size());
        for (size_t i = 0; i < order.size(); ++i)
            sorted[i] = items[size_t(order[i])].row;
    }
};

bool WorkListFilter::SortsAside(size_t rows) const
{
    const int column = SortColumn();
    return rows >= RowsSortedAside
        && (column == WorkListModel::PaneColumn || column == WorkListModel::KeywordColumn
            || column == WorkListModel::StatusColumn || column == WorkListModel::TextColumn);
}

void WorkListFilter::Defer()
{
    if (m_column < 0)
        return;
    m_pendingColumn = m_column;
    m_column = -1;
    m_allKnown = false;
}

void WorkListFilter::Launch()
{
    // One sort at a time: the one under way is taken up again when it ends.
    if (m_thread || m_pendingColumn < 0)
        return;
    auto job = std::make_shared<SortJob>();
    job->column = m_pendingColumn;
    job->order = m_order;
    job->generation = m_generation;
    std::vector<int> rows = m_rows;
    std::sort(rows.begin(), rows.end());
    job->items.reserve(rows.size());
    bool sides[2] = {false, false};
    for (int row : rows) {
        const WorkListModel::Row at = m_model->RowAt(row);
        job->items.push_back({row, at.side, at.line, m_model->StatusAt(row)});
        sides[size_t(at.side)] = true;
    }
    if (job->column == WorkListModel::KeywordColumn || job->column == WorkListModel::TextColumn) {
        for (StatusSide side : {StatusSide::Source, StatusSide::Destination}) {
            if (sides[size_t(side)])
                job->texts[size_t(side)] = m_model->PaneText(side);
        }
    }
    m_job = job;
    m_thread = QThread::create([job] { job->Run(); });
    connect(m_thread, &QThread::finished, this, &WorkListFilter::Landed);
    m_thread->start(QThread::LowPriority);
}

void WorkListFilter::Landed()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const std::shared_ptr<SortJob> job = std::move(m_job);
    if (m_pendingColumn < 0)
        return;
    // The rows changed meanwhile, or the order asked for: sorted anew.
    if (job->generation != m_generation) {
        Launch();
        return;
    }
    m_column = m_pendingColumn;
    m_pendingColumn = -1;
    m_allKnown = false;
    Relayout(std::move(job->sorted));
}

QModelIndex WorkListFilter::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= int(m_rows.size()) || column < 0 || column >= WorkListModel::ColumnCount)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex WorkListFilter::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int WorkListFilter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WorkListFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : WorkListModel::ColumnCount;
}

QModelIndex WorkListFilter::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= int(m_rows.size()))
        return QModelIndex();
    return m_model->index(m_rows[size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex WorkListFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= int(m_place.size()))
        return QModelIndex();
    const int row = m_place[size_t(sourceIndex.row())];
    return row < 0 ? QModelIndex() : createIndex(row, sourceIndex.column());
}

QVariant WorkListFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
        return m_model->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

void WorkListFilter::SetShown(TranslationStatus status, bool shown)
{
    if (m_shown[size_t(status)] == shown)
        return;
    m_shown[size_t(status)] = shown;
    ++m_generation;
    Refilter(!shown);
}

void WorkListFilter::SetText(const QString &text)
{
    if (m_text == text)
        return;
    const bool narrower = text.contains(m_text, Qt::CaseInsensitive);
    m_text = text;
    ++m_generation;
    Refilter(narrower);
}

void WorkListFilter::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= WorkListModel::ColumnCount)
        column = -1;
    if (column == SortColumn() && (order == m_order || column < 0))
        return;
    // A sort aside under way is given up: the rows stand in the model's order.
    m_pendingColumn = -1;
    ++m_generation;
    m_column = column;
    m_order = order;
    m_allKnown = false;
    std::vector<int> rows = m_rows;
    if (SortsAside(rows.size())) {
        Defer();
        std::sort(rows.begin(), rows.end());
        Relayout(std::move(rows));
        Launch();
        return;
    }
    Sort(rows);
    Relayout(std::move(rows));
}

WorkListFilter::SortKey WorkListFilter::KeyOf(int row) const
{
    switch (m_column) {
    case -1:
        return {};
    case WorkListModel::LineColumn:
        return {m_model->RowAt(row).line, QString()};
    case WorkListModel::KeywordColumn:
    case WorkListModel::TextColumn: {
        QString holder;
        const EntryFields fields = m_model->FieldsAt(row, holder);
        return {0, (m_column == WorkListModel::KeywordColumn ? fields.keyword : fields.text).toString().toCaseFolded()};
    }
    default:
        return {0, m_model->index(row, m_column).data().toString().toCaseFolded()};
    }
}

bool WorkListFilter::Less(const SortKey &leftKey, int left, const SortKey &rightKey, int right) const
{
    if (m_column >= 0) {
        const int order = leftKey.number != rightKey.number ? (leftKey.number < rightKey.number ? -1 : 1)
                                                             : leftKey.text.compare(rightKey.text);
        if (order != 0)
            return m_order == Qt::AscendingOrder ? order < 0 : order > 0;
    }
    return left < right;
}

bool WorkListFilter::AcceptsText(const EntryFields &fields) const
{
    return m_text.isEmpty() || fields.keyword.contains(m_text, Qt::CaseInsensitive)
        || fields.text.contains(m_text, Qt::CaseInsensitive);
}

bool WorkListFilter::Accepts(int row) const
{
    if (!m_shown[size_t(m_model->StatusAt(row))])
        return false;
    QString holder;
    return m_text.isEmpty() || AcceptsText(m_model->FieldsAt(row, holder));
}

int WorkListFilter::PlaceOf(const SortKey &key, int row, int skip) const
{
    return PlaceAmong(m_rows, key, row, skip);
}

int WorkListFilter::PlaceAmong(const std::vector<int> &rows, const SortKey &key, int row, int skip) const
{
    // The first of `rows` (but [skip]) that `row` goes before.
    int low = 0;
    int high = int(rows.size()) - (skip >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = (low + high) / 2;
        const int other = rows[size_t(skip >= 0 && middle >= skip ? middle + 1 : middle)];
        if (Less(key, row, KeyOf(other), other))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

std::vector<int> WorkListFilter::Merged(const std::vector<int> &kept, std::vector<int> fresh) const
{
    // Each fresh row's place among the kept ones, found by halving; the
    // kept rows' keys are read only where the search looks.
    Sort(fresh);
    std::vector<int> rows;
    rows.reserve(kept.size() + fresh.size());
    size_t taken = 0;
    for (int row : fresh) {
        const size_t at = size_t(PlaceAmong(kept, KeyOf(row), row));
        rows.insert(rows.end(), kept.begin() + qsizetype(taken), kept.begin() + qsizetype(std::max(at, taken)));
        taken = std::max(at, taken);
        rows.push_back(row);
    }
    rows.insert(rows.end(), kept.begin() + qsizetype(taken), kept.end());
    return rows;
}

void WorkListFilter::Sort(std::vector<int> &rows) const
{
    if (m_column < 0) {
        std::sort(rows.begin(), rows.end());
        return;
    }
    if (rows.size() < 2)
        return;
    if (rows.size() * 16 <= size_t(m_model->rowCount())) {
        std::vector<std::pair<SortKey, int>> keyed;
        keyed.reserve(rows.size());
        for (int row : rows)
            keyed.emplace_back(KeyOf(row), row);
        std::sort(keyed.begin(), keyed.end(), [this](const auto &left, const auto &right) {
            return Less(left.first, left.second, right.first, right.second);
        });
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = keyed[i].second;
        return;
    }
    if (m_column == WorkListModel::LineColumn) {
        // Each pane's rows stand by line in the model: the two runs merged.
        std::vector<bool> wanted(size_t(m_model->rowCount()));
        for (int row : rows)
            wanted[size_t(row)] = true;
        std::array<std::vector<int>, 2> sides;
        for (int row = 0; row < int(wanted.size()); ++row) {
            if (wanted[size_t(row)])
                sides[m_model->RowAt(row).side == StatusSide::Destination ? 0 : 1].push_back(row);
        }
        const bool ascending = m_order == Qt::AscendingOrder;
        if (!ascending) {
            for (std::vector<int> &side : sides)
                std::reverse(side.begin(), side.end());
        }
        rows.clear();
        // Destination rows first among those of one line, as the model has them.
        std::merge(sides[0].begin(), sides[0].end(), sides[1].begin(), sides[1].end(), std::back_inserter(rows),
                   [this, ascending](int left, int right) {
                       const qint32 a = m_model->RowAt(left).line;
                       const qint32 b = m_model->RowAt(right).line;
                       return ascending ? a < b : a > b;
                   });
        return;
    }
    // Each row's key read once, the lines one after the other where they are texts.
    std::vector<SortKey> keys(size_t(m_model->rowCount()));
    // Few rows are read where they are; many line after line.
    if ((m_column == WorkListModel::KeywordColumn || m_column == WorkListModel::TextColumn)
        && rows.size() * 16 > keys.size()) {
        std::vector<bool> wanted(keys.size());
        for (int row : rows)
            wanted[size_t(row)] = true;
        const bool keyword = m_column == WorkListModel::KeywordColumn;
        m_model->ForEachFields([&](int row, const EntryFields &fields) {
            if (wanted[size_t(row)])
                keys[size_t(row)].text = (keyword ? fields.keyword : fields.text).toString().toCaseFolded();
        });
    } else {
        for (int row : rows)
            keys[size_t(row)] = KeyOf(row);
    }
    std::sort(rows.begin(), rows.end(),
              [this, &keys](int left, int right) { return Less(keys[size_t(left)], left, keys[size_t(right)], right); });
}

std::vector<int> WorkListFilter::Passing(const std::vector<int> *among) const
{
    const int count = m_model->rowCount();
    std::vector<bool> passes(static_cast<size_t>(count));
    const auto judge = [&](int row, const EntryFields &fields) {
        passes[size_t(row)] = m_shown[size_t(m_model->StatusAt(row))] && AcceptsText(fields);
    };
    if (m_text.isEmpty()) {
        for (int row = 0; row < count; ++row)
            judge(row, EntryFields());
    } else if (among && among->size() < size_t(count) / 8) {
        QString holder;
        for (int row : *among)
            judge(row, m_model->FieldsAt(row, holder));
    } else {
        m_model->ForEachFields(judge);
    }
    std::vector<int> rows;
    if (among) {
        // Those of `among` keep their order, which is sorted.
        for (int row : *among) {
            if (passes[size_t(row)])
                rows.push_back(row);
        }
        return rows;
    }
    for (int row = 0; row < count; ++row) {
        if (passes[size_t(row)])
            rows.push_back(row);
    }
    Sort(rows);
    return rows;
}

void WorkListFilter::Refilter(bool narrower)
{
    // Fewer rows pass: some of those shown. More: those of every row, sorted
    // once and kept while the model does not change.
    if (narrower) {
        Relayout(Passing(&m_rows));
        return;
    }
    if (!m_allKnown) {
        m_all.resize(size_t(m_model->rowCount()));
        std::iota(m_all.begin(), m_all.end(), 0);
        // Many rows are sorted aside; meanwhile they stand in the model's order.
        if (SortsAside(m_all.size()))
            Defer();
        else
            Sort(m_all);
        m_allKnown = true;
    }
    Relayout(Passing(&m_all));
    Launch();
}

void WorkListFilter::Relayout(std::vector<int> rows)
{
    // All at once, as one change of the layout: row by row, each range that
    // goes would cost the view all its rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> sources;
    sources.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        sources.push_back(index.row() < int(m_rows.size()) ? m_rows[size_t(index.row())] : -1);
    m_rows = std::move(rows);
    Renumber(0);
    KeepAll();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = sources[size_t(i)] < 0 ? -1 : m_place[size_t(sources[size_t(i)])];
        after << (row < 0 ? QModelIndex() : createIndex(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void WorkListFilter::Renumber(int from)
{
    if (from == 0) {
        m_place.assign(size_t(m_model->rowCount()), -1);
    }
    for (size_t row = size_t(from); row < m_rows.size(); ++row)
        m_place[size_t(m_rows[row])] = int(row);
}

void WorkListFilter::KeepAll()
{
    // Every row passes: the sorted order of every row is at hand.
    if (m_rows.size() == size_t(m_model->rowCount())) {
        m_all = m_rows;
        m_allKnown = true;
    }
}

void WorkListFilter::SourceReset()
{
    ++m_generation;
    m_allKnown = false;
    if (SortsAside(size_t(m_model->rowCount())))
        Defer();
    m_rows = Passing();
    Renumber(0);
    KeepAll();
    m_unsure.assign(m_place.size(), false);
    m_unsureRows.clear();
    Launch();
}

void WorkListFilter::Unsure(int row)
{
    if (m_unsure[size_t(row)])
        return;
    m_unsure[size_t(row)] = true;
    m_unsureRows.push_back(row);
}

void WorkListFilter::Settle()
{
    m_changing = false;
    if (m_unsureRows.empty())
        return;
    // The rows that are sure keep their order; the others go between them.
    std::vector<int> unsure;
    for (int row : m_unsureRows) {
        if (m_place[size_t(row)] >= 0)
            unsure.push_back(row);
        m_unsure[size_t(row)] = false;
    }
    m_unsureRows.clear();
    if (unsure.empty())
        return;
    m_allKnown = false;
    if (unsure.size() > 16) {
        std::vector<int> kept;
        kept.reserve(m_rows.size());
        std::vector<bool> moving(m_place.size());
        for (int row : unsure)
            moving[size_t(row)] = true;
        for (int row : m_rows) {
            if (!moving[size_t(row)])
                kept.push_back(row);
        }
        std::vector<int> rows = Merged(kept, std::move(unsure));
        if (rows != m_rows)
            Relayout(std::move(rows));
        return;
    }
    // A few: each one's place among the sure rows, found by halving over
    // them as they stand, the unsure ones stepped over.
    std::vector<int> places;
    for (int row : unsure)
        places.push_back(m_place[size_t(row)]);
    std::sort(places.begin(), places.end());
    const auto sure = [this, &places](int i) {
        for (int place : places) {
            if (place > i)
                break;
            ++i;
        }
        return m_rows[size_t(i)];
    };
    const int sureCount = int(m_rows.size() - unsure.size());
    Sort(unsure);
    std::vector<int> before(unsure.size());
    int previousPlace = -1;
    for (size_t i = 0; i < unsure.size(); ++i) {
        const int row = unsure[i];
        const SortKey key = KeyOf(row);
        int low = 0;
        int high = sureCount;
        while (low < high) {
            const int middle = (low + high) / 2;
            const int other = sure(middle);
            if (Less(key, row, KeyOf(other), other))
                high = middle;
            else
                low = middle + 1;
        }
        // The row it follows in the new order, -1 for none.
        before[i] = i > 0 && low == previousPlace ? unsure[i - 1] : (low == 0 ? -1 : sure(low - 1));
        previousPlace = low;
    }
    // Each row goes right after the one it follows, taken in the new order:
    // then every row stands as the new order has it.
    for (size_t i = 0; i < unsure.size(); ++i) {
        const int row = unsure[i];
        const int from = m_place[size_t(row)];
        const int to = before[i] < 0 ? 0 : m_place[size_t(before[i])] + 1;
        if (from == to || !beginMoveRows(QModelIndex(), from, from, QModelIndex(), to))
            continue;
        m_rows.erase(m_rows.begin() + from);
        const int at = to > from ? to - 1 : to;
        m_rows.insert(m_rows.begin() + at, row);
        Renumber(std::min(from, at));
        endMoveRows();
    }
    KeepAll();
}

void WorkListFilter::SourceInserted(int first, int last)
{
    ++m_generation;
    m_allKnown = false;
    const int count = last - first + 1;
    for (int &row : m_rows) {
        if (row >= first)
            row += count;
    }
    m_place.insert(m_place.begin() + first, size_t(count), -1);
    m_unsure.insert(m_unsure.begin() + first, size_t(count), false);
    for (int &row : m_unsureRows) {
        if (row >= first)
            row += count;
    }
    // Each row that passes takes its place; many at once sort anew.
    std::vector<int> fresh;
    for (int row = first; row <= last; ++row) {
        if (Accepts(row))
            fresh.push_back(row);
    }
    if (m_changing && m_column >= 0) {
        for (int row : fresh)
            Unsure(row);
    }
    if (fresh.size() > 16) {
        Relayout(Merged(m_rows, std::move(fresh)));
        return;
    }
    for (int row : fresh) {
        const int at = PlaceOf(KeyOf(row), row);
        beginInsertRows(QModelIndex(), at, at);
        m_rows.insert(m_rows.begin() + at, row);
        Renumber(at);
        endInsertRows();
    }
}

void WorkListFilter::SourceAboutToBeRemoved(int first, int last)
{
    ++m_generation;
    m_allKnown = false;
    std::vector<int> going;
    for (int row = first; row <= last; ++row) {
        if (m_place[size_t(row)] >= 0)
            going.push_back(m_place[size_t(row)]);
    }
    if (going.empty())
        return;
    std::sort(going.begin(), going.end());
    if (going.size() > 16 && going.back() - going.front() + 1 != int(going.size())) {
        std::vector<int> rows;
        rows.reserve(m_rows.size() - going.size());
        for (int row : m_rows) {
            if (row < first || row > last)
                rows.push_back(row);
        }
        Relayout(std::move(rows));
        return;
    }
    // Runs of view rows, from the last.
    for (size_t end = going.size(); end > 0;) {
        size_t start = end - 1;
        while (start > 0 && going[start - 1] == going[start] - 1)
            --start;
        beginRemoveRows(QModelIndex(), going[start], going[end - 1]);
        for (size_t i = start; i < end; ++i)
            m_place[size_t(m_rows[size_t(going[i])])] = -1;
        m_rows.erase(m_rows.begin() + going[start], m_rows.begin() + going[end - 1] + 1);
        Renumber(going[start]);
        endRemoveRows();
        end = start;
    }
}

void WorkListFilter::SourceRemoved(int first, int last)
{
    const int count = last - first + 1;
    for (int &row : m_rows) {
        if (row > last)
            row -= count;
    }
    m_place.erase(m_place.begin() + first, m_place.begin() + last + 1);
    m_unsure.erase(m_unsure.begin() + first, m_unsure.begin() + last + 1);
    std::erase_if(m_unsureRows, [first, last](int row) { return row >= first && row <= last; });
    for (int &row : m_unsureRows) {
        if (row > last)
            row -= count;
    }
}

void WorkListFilter::SourceChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    ++m_generation;
    const int first = topLeft.row();
    const int last = bottomRight.row();
    const int left = topLeft.column();
    const int right = bottomRight.column();
    const bool sorted = m_column >= left && m_column <= right;
    // The line number and the reason of a row choose neither its status nor
    // its fields.
    const bool filtered = right >= WorkListModel::KeywordColumn
        && (left <= WorkListModel::StatusColumn || right >= WorkListModel::TextColumn);
    if (sorted || filtered)
        m_allKnown = false;
    if ((sorted || filtered) && last - first >= 16) {
        // Many rows: chosen and sorted anew, in one step.
        std::vector<int> rows;
        if (filtered || m_column == WorkListModel::LineColumn || (last - first + 1) * 8 > int(m_rows.size())) {
            rows = filtered ? Passing() : m_rows;
            if (!filtered)
                Sort(rows);
        } else if (m_changing) {
            for (int row = first; row <= last; ++row)
                Unsure(row);
            rows = m_rows;
        } else {
            // The changed rows taken out and put back where they go now.
            std::vector<int> kept;
            std::vector<int> changed;
            kept.reserve(m_rows.size());
            for (int row : m_rows)
                (row >= first && row <= last ? changed : kept).push_back(row);
            rows = Merged(kept, std::move(changed));
        }
        if (rows != m_rows)
            Relayout(std::move(rows));
    } else if (sorted || filtered) {
        for (int row = first; row <= last; ++row) {
            const int at = m_place[size_t(row)];
            const bool passes = Accepts(row);
            if (at >= 0 && !passes) {
                beginRemoveRows(QModelIndex(), at, at);
                m_place[size_t(row)] = -1;
                m_rows.erase(m_rows.begin() + at);
                Renumber(at);
                endRemoveRows();
            } else if (at < 0 && passes) {
                const int to = PlaceOf(KeyOf(row), row);
                beginInsertRows(QModelIndex(), to, to);
                m_rows.insert(m_rows.begin() + to, row);
                Renumber(to);
                endInsertRows();
                if (m_changing && m_column >= 0)
                    Unsure(row);
            } else if (at >= 0 && sorted && m_changing) {
                Unsure(row);
            } else if (at >= 0 && sorted) {
                const int to = PlaceOf(KeyOf(row), row, at);
                if (to != at && beginMoveRows(QModelIndex(), at, at, QModelIndex(), to > at ? to + 1 : to)) {
                    m_rows.erase(m_rows.begin() + at);
                    m_rows.insert(m_rows.begin() + to, row);
                    Renumber(std::min(at, to));
                    endMoveRows();
                }
            }
        }
    }
    // The cells that show the change.
    int top = int(m_rows.size());
    int bottom = -1;
    for (int row = first; row <= last; ++row) {
        if (const int at = m_place[size_t(row)]; at >= 0) {
            top = std::min(top, at);
            bottom = std::max(bottom, at);
        }
    }
    if (bottom >= 0)
        emit dataChanged(index(top, left), index(bottom, right));
}

WorkList::WorkList(PaneBox *source, PaneBox *destination, StatusMarks &marks, QWidget *window)
    : QDialog(window, Qt::Tool), m_panes{source, destination}, m_marks(marks),
      m_model(new WorkListModel(marks, this)), m_proxy(new WorkListFilter(m_model, this))
{
    setObjectName(QStringLiteral("workList"));
    setWindowTitle(QStringLiteral("Work list"));
    setAccessibleName(QStringLiteral("Work list"));
    setModal(false);
    Build();
    connect(m_model, &WorkListModel::Changed, this, &WorkList::ShowFigures);
    connect(m_model, &WorkListModel::ReasonsMoved, this, [this] { m_table->viewport()->update(); });
    // The selected line is found again when the rows are made anew.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex current = m_proxy->mapToSource(m_table->currentIndex());
        m_selectedLine = current.isValid() ? m_model->RowAt(current.row()).line : -1;
        m_selectedSide = current.isValid() ? m_model->RowAt(current.row()).side : StatusSide::Destination;
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        const int row = m_selectedLine < 0 ? -1 : m_model->RowOf(m_selectedSide, m_selectedLine);
        if (row >= 0)
            m_table->setCurrentIndex(m_proxy->mapFromSource(m_model->index(row, 0)));
    });
}

void WorkList::Build()
{
    auto *layout = new QVBoxLayout(this);
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // A screen reader reads the label's own text.
    // Other aids' buttons stand right of it, where the line leaves room.
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_progress, 1);
    layout->addLayout(m_buttons);

    auto *boxes = new QHBoxLayout;
    for (TranslationStatus status : Order) {
        auto *box = new QCheckBox(this);
        box->setChecked(true);
        box->setObjectName(StatusName(status).toLower());
        m_boxes[size_t(status)] = box;
        boxes->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, status](bool on) { m_proxy->SetShown(status, on); });
    }
    boxes->addStretch();
    layout->addLayout(boxes);
    BuildChecks(layout);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter by keyword or text"));
    m_filter->setClearButtonEnabled(true);
    connect(m_filter, &QLineEdit::textChanged, m_proxy, &WorkListFilter::SetText);
    layout->addWidget(m_filter);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("rows"));
    m_table->setAccessibleName(QStringLiteral("Marked lines"));
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // No column sorts at first: the rows stand in the model's order.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    const int digit = m_table->fontMetrics().horizontalAdvance(u'0');
    for (auto [column, width] : {std::pair(int(WorkListModel::LineColumn), 8), {WorkListModel::PaneColumn, 12},
                                 {WorkListModel::KeywordColumn, 24}, {WorkListModel::StatusColumn, 13},
                                 {WorkListModel::ReasonColumn, 40}})
        m_table->setColumnWidth(column, width * digit);
    m_table->setItemDelegateForColumn(WorkListModel::ReasonColumn,
                                      new MarkedTextDelegate(WorkListModel::MarkedReasonRole, m_table));
    connect(m_table, &QAbstractItemView::activated, this, &WorkList::Activate);
    layout->addWidget(m_table, 1);

    // No F8 of its own: the main window's F8 works in a tool window of it
    // too, and a second one would make the key ambiguous there, which Qt
    // answers with neither. Esc hides every dialog.
    resize(110 * digit, 32 * m_table->verticalHeader()->defaultSectionSize());
    ShowFigures();
}

void WorkList::AddButton(QAbstractButton *button)
{
    button->setParent(this);
    m_buttons->addWidget(button);
}

void WorkList::BuildChecks(QVBoxLayout *layout)
{
    auto *group = new QGroupBox(QStringLiteral("Checks"), this);
    group->setObjectName(QStringLiteral("checks"));
    auto *grid = new QGridLayout(group);
    // Two rows: the list stays narrow enough for a small screen.
    const int columns = (QualityCheckCount + 1) / 2;
    for (const QualityCheckEntry &entry : QualityChecks()) {
        auto *box = new QCheckBox(entry.name.toString(), group);
        box->setChecked(m_marks.Statuses().Checks() & CheckBit(entry.check));
        m_checkBoxes[size_t(entry.check)] = box;
        grid->addWidget(box, int(entry.check) / columns, int(entry.check) % columns);
        connect(box, &QCheckBox::toggled, this, [this, check = entry.check](bool on) {
            const CheckSet checks = m_marks.Statuses().Checks();
            m_marks.SetChecks(on ? checks | CheckBit(check) : checks & ~CheckBit(check));
        });
    }
    layout->addWidget(group);
}

void WorkList::ShowFigures()
{
    const QString progress = m_model->IsActive() ? ProgressText(m_model->Progress()) : QString();
    if (m_progress->text() != progress)
        m_progress->setText(progress);
    for (TranslationStatus status : Order) {
        const QString text = QStringLiteral("%1 (%2)").arg(StatusName(status)).arg(m_model->Count(status));
        if (m_boxes[size_t(status)]->text() != text)
            m_boxes[size_t(status)]->setText(text);
    }
}

void WorkList::Toggle()
{
    if (isVisible())
        hide();
    else
        Bring();
}

void WorkList::Bring()
{
    // Beside the window, so that the panes stay in sight while the list is
    // used: it is larger than the window.
    OpenBeside(this, m_placed);
}

void WorkList::Activate(const QModelIndex &index)
{
    const QModelIndex source = m_proxy->mapToSource(index);
    if (!source.isValid())
        return;
    const WorkListModel::Row row = m_model->RowAt(source.row());
    QPlainTextEdit *edit = m_panes[size_t(row.side)]->Widget();
    m_marks.SelectTextField(row.side, row.line);
    edit->centerCursor();
    parentWidget()->activateWindow();
    edit->setFocus(Qt::OtherFocusReason);
}

void WorkList::showEvent(QShowEvent *event)
{
    m_model->SetActive(true);
    QDialog::showEvent(event);
}

void WorkList::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Only a shown list follows the edits.
    if (!isVisible())
        m_model->SetActive(false);
}
