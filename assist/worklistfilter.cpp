/*
 * Filters and sorts the rows of a WorkListModel for a view, keeping two mappings that must always
 * agree: m_rows gives the source row at each view row, m_place the view row of each source row, -1
 * where it is filtered out. A new filter or sort column rebuilds m_rows through Relayout, while
 * the model's own signals mostly patch it row by row. Large sorts run on a thread from a copy of
 * the data, and a generation number tells whether the result still fits when it lands. Rows whose
 * key changes in the midst of a batch wait in m_unsureRows until Settle places them.
 */
#include "assist/worklistfilter.h"

#include <QThread>

#include <algorithm>
#include <numeric>

namespace {

// As many rows as this or more are sorted on another thread.
constexpr size_t RowsSortedAside = 20000;

} // namespace

WorkListFilter::WorkListFilter(WorkListModel *model, QObject *parent)
    : QAbstractProxyModel(parent), m_model(model)
{
    m_shown.fill(true);
    QAbstractProxyModel::setSourceModel(model);
    // The rows are rebuilt between beginResetModel and endResetModel, so no view reads the old
    // mapping against the new source rows.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        SourceReset();
        endResetModel();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { SourceInserted(first, last); });
    // A removal takes two steps: the view rows go while m_place still holds the old source
    // numbers, and the numbers behind the gap are closed up once the model has removed its rows.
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
    // The thread has no parent and works on its job alone, so it is waited for and deleted here;
    // deleting a QThread that still runs would end the program.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

// What a sort aside reads, a copy of its own, and what it gives.
struct WorkListFilter::SortJob {
    struct Item {
        int row;
        Side side;
        qint32 line;
        TranslationStatus status;
    };
    int column;
    Qt::SortOrder order;
    quint64 generation;
    // In the model's order: Destination lines first, each pane by line.
    std::vector<Item> items;
    // Indexed by Side. Launch fills only the panes that have rows in the job, and only for a
    // column whose keys come from the texts.
    std::array<TextSnapshot, 2> texts;
    std::vector<int> sorted;

    void Run()
    {
        // Each row's key, case-folded, the pane's lines walked once.
        std::vector<QString> keys(items.size());
        if (column == WorkListModel::KeywordColumn || column == WorkListModel::TextColumn) {
            // One index runs through both panes, which works only because the items of one side
            // stand together and in this order of sides. An item out of that order would end the
            // inner loop early and leave the keys behind it empty.
            size_t at = 0;
            for (Side side : {Side::Destination, Side::Source}) {
                SnapshotLines lines(texts[size_t(side)].text);
                for (; at < items.size() && items[at].side == side; ++at) {
                    const EntryFields fields = SplitEntry(lines.Line(items[at].line));
                    keys[at] = (column == WorkListModel::KeywordColumn ? fields.keyword : fields.text)
                                   .toString()
                                   .toCaseFolded();
                }
            }
        } else {
            for (size_t i = 0; i < items.size(); ++i) {
                keys[i] = column == WorkListModel::StatusColumn
                    ? StatusName(items[i].status).toCaseFolded()
                    : (items[i].side == Side::Source ? QStringLiteral("source") : QStringLiteral("destination"));
            }
        }
        // Rows that agree keep the model's order, which the items have.
        std::vector<int> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        // The local vector hides the member of the same name, hence this->order for the direction.
        const bool ascending = this->order == Qt::AscendingOrder;
        // Descending swaps the comparison rather than reversing the result, so rows with equal
        // keys stay in the model's order both ways, just as Less has them.
        std::stable_sort(order.begin(), order.end(), [&keys, ascending](int left, int right) {
            const int compared = keys[size_t(left)].compare(keys[size_t(right)]);
            return ascending ? compared < 0 : compared > 0;
        });
        sorted.resize(items.size());
        for (size_t i = 0; i < order.size(); ++i)
            sorted[i] = items[size_t(order[i])].row;
    }
};

// The line and reason columns are never sorted aside: SortJob::Run has no key for them and would
// take either for the pane column. Lines need no thread anyway, as Sort merges two runs that are
// already in order.
bool WorkListFilter::SortsAside(size_t rows) const
{
    const int column = SortColumn();
    return rows >= RowsSortedAside
        && (column == WorkListModel::PaneColumn || column == WorkListModel::KeywordColumn
            || column == WorkListModel::StatusColumn || column == WorkListModel::TextColumn);
}

// Puts the sort column off until Landed restores it. With m_column at -1, Less compares source
// rows alone, so rows that come or change meanwhile still find their right place in the model's
// order. The caller has to bring m_rows into that order and then call Launch. When a column is
// already put off, nothing changes.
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
    // Sorted by source row whatever order the view has now: Run needs the model's order to walk
    // the texts once and to break ties.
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
        for (Side side : {Side::Source, Side::Destination}) {
            if (sides[size_t(side)])
                job->texts[size_t(side)] = m_model->PaneText(side);
        }
    }
    // The thread's function and m_job share the job, so the result outlives the thread until
    // Landed takes it.
    m_job = job;
    m_thread = QThread::create([job] { job->Run(); });
    connect(m_thread, &QThread::finished, this, &WorkListFilter::Landed);
    m_thread->start(QThread::LowPriority);
}

void WorkListFilter::Landed()
{
    // The finished signal is sent just before the thread really ends, so it is waited for before
    // it is deleted.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const std::shared_ptr<SortJob> job = std::move(m_job);
    // No column is pending once sort() has given this sort up; its result is dropped.
    if (m_pendingColumn < 0)
        return;
    // The rows changed meanwhile, or the order asked for: sorted anew.
    if (job->generation != m_generation) {
        Launch();
        return;
    }
    // The same generation means the same rows, numbers and direction as at the launch, so the
    // sorted rows can replace m_rows as they are. The stored order of all rows is still the
    // model's and has to be made anew.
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
    // A source row that the filter hides has the place -1 and so maps to an invalid index.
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
    // A row that contains the longer text also contains the shorter one, so going from "ab" to
    // "cab" can only take rows away, and those shown need not be sorted again. From "ab" to "ac"
    // rows may come back, and all are judged.
    const bool narrower = text.contains(m_text, Qt::CaseInsensitive);
    m_text = text;
    ++m_generation;
    Refilter(narrower);
}

void WorkListFilter::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= WorkListModel::ColumnCount)
        column = -1;
    // Compared with SortColumn rather than m_column, which is -1 while a sort is put off. Without
    // a column the direction makes no difference.
    if (column == SortColumn() && (order == m_order || column < 0))
        return;
    // A sort aside under way is given up: the rows stand in the model's order.
    m_pendingColumn = -1;
    // Makes a sort that is still running stale, as it may have been started for another column or
    // direction.
    ++m_generation;
    m_column = column;
    m_order = order;
    m_allKnown = false;
    std::vector<int> rows = m_rows;
    if (SortsAside(rows.size())) {
        // Moves the column just set to m_pendingColumn; the rows are then shown in the model's
        // order at once, and Landed brings the sorted ones later.
        Defer();
        std::sort(rows.begin(), rows.end());
        Relayout(std::move(rows));
        Launch();
        return;
    }
    Sort(rows);
    Relayout(std::move(rows));
}

// The key of a source row under the column in force, read from the model at the time of the call.
// Lines compare as numbers, so 9 comes before 10; other columns compare as case-folded text. One
// of the two parts is always left at its default, so Less can compare both without knowing the
// column.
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
        // The text is copied out of the fields while holder still exists.
        return {0, (m_column == WorkListModel::KeywordColumn ? fields.keyword : fields.text).toString().toCaseFolded()};
    }
    default:
        return {0, m_model->index(row, m_column).data().toString().toCaseFolded()};
    }
}

// Equal keys fall back to the source row, in descending order too: rows 3 and 7 with the same
// keyword stand as 3, 7 either way. Two different rows are therefore never equal, and a search by
// halving has exactly one answer.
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
    // The status is looked at first, so the text of a row hidden by its status is not read.
    if (!m_shown[size_t(m_model->StatusAt(row))])
        return false;
    QString holder;
    return m_text.isEmpty() || AcceptsText(m_model->FieldsAt(row, holder));
}

// The place of a row among those shown. With `skip` the row at that view position counts as taken
// out, and the result is a position in the list without it.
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
        // Steps over the skipped entry: with five rows and skip 2, the positions 0, 1, 2, 3 stand
        // for the entries 0, 1, 3, 4.
        const int other = rows[size_t(skip >= 0 && middle >= skip ? middle + 1 : middle)];
        if (Less(key, row, KeyOf(other), other))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// Needs `kept` to be in order by the keys as they are now, or the halving goes astray. Fresh rows
// with the places 2 and 5 give kept 0 to 1, the first fresh row, kept 2 to 4, the second, then the
// rest.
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

// Gives the same order as Less on each path; the paths differ only in how the keys are read.
// Without a column the source row number is the order.
void WorkListFilter::Sort(std::vector<int> &rows) const
{
    if (m_column < 0) {
        std::sort(rows.begin(), rows.end());
        return;
    }
    if (rows.size() < 2)
        return;
    // For few rows the keys are kept beside them instead of in a table as long as the model: of
    // 1600 rows, up to 100 are sorted this way.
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
    // The marks let the rows be gathered in the model's order, whatever order they came in.
    if (m_column == WorkListModel::LineColumn) {
        // Each pane's rows stand by line in the model: the two runs merged.
        std::vector<bool> wanted(size_t(m_model->rowCount()));
        for (int row : rows)
            wanted[size_t(row)] = true;
        std::array<std::vector<int>, 2> sides;
        for (int row = 0; row < int(wanted.size()); ++row) {
            if (wanted[size_t(row)])
                sides[m_model->RowAt(row).side == Side::Destination ? 0 : 1].push_back(row);
        }
        const bool ascending = m_order == Qt::AscendingOrder;
        // std::merge needs both runs in the order of its comparison, so for descending lines each
        // run is turned round first.
        if (!ascending) {
            for (std::vector<int> &side : sides)
                std::reverse(side.begin(), side.end());
        }
        // On equal lines std::merge takes from the first range, which holds the Destination rows,
        // in either direction.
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

// Without `among` all rows of the model are judged and the result is sorted; with it, only its
// rows are, and they keep their order, so that nothing is sorted.
std::vector<int> WorkListFilter::Passing(const std::vector<int> *among) const
{
    const int count = m_model->rowCount();
    std::vector<bool> passes(static_cast<size_t>(count));
    const auto judge = [&](int row, const EntryFields &fields) {
        passes[size_t(row)] = m_shown[size_t(m_model->StatusAt(row))] && AcceptsText(fields);
    };
    if (m_text.isEmpty()) {
        // Empty fields will do, since AcceptsText takes anything while there is no filter text;
        // only the status decides and no line is read.
        for (int row = 0; row < count; ++row)
            judge(row, EntryFields());
    } else if (among && among->size() < size_t(count) / 8) {
        // Of 800 rows, fewer than 100 are read one at a time; from 100 on, walking all the lines
        // is taken instead. Rows outside `among` stay unmarked, which does no harm because only
        // its rows are looked up below.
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
        // No Launch is needed: a sort still running was made stale by the new generation, and
        // Landed starts it again with the rows shown then.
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
        // True after Defer as well, which had just cleared it: m_all then stands in the model's
        // order, the one in force until the sort lands.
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
    // Persistent indexes, such as a view's selection, are carried over by source row. The source
    // rows have to be noted before m_rows is replaced, and the new places read after Renumber.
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
        // A row that no longer passes gives an invalid index, which drops it from the selection.
        const int row = sources[size_t(i)] < 0 ? -1 : m_place[size_t(sources[size_t(i)])];
        after << (row < 0 ? QModelIndex() : createIndex(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Brings m_place in line with m_rows from view row `from` on. Only from 0 are the places of hidden
// rows cleared too; whoever takes out a row further down has to set its place to -1 first.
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
    // Has to come before Passing, which would otherwise sort the many rows here by the column.
    if (SortsAside(size_t(m_model->rowCount())))
        Defer();
    m_rows = Passing();
    Renumber(0);
    KeepAll();
    m_unsure.assign(m_place.size(), false);
    m_unsureRows.clear();
    Launch();
}

// Marks a source row whose place may be wrong until Settle. The flag keeps it from being listed
// twice when it changes more than once in a batch.
void WorkListFilter::Unsure(int row)
{
    if (m_unsure[size_t(row)])
        return;
    m_unsure[size_t(row)] = true;
    m_unsureRows.push_back(row);
}

// Runs when the model's batch of changes is over. Up to 16 rows are moved one by one, which leaves
// the rest of the view alone; more are merged in as one change of the layout.
void WorkListFilter::Settle()
{
    m_changing = false;
    if (m_unsureRows.empty())
        return;
    // The rows that are sure keep their order; the others go between them.
    std::vector<int> unsure;
    for (int row : m_unsureRows) {
        // A marked row may have been filtered out since, and then has no place to correct.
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
    // The view positions of the unsure rows. They hold only as long as nothing moves, so all the
    // searching below is done before the first move.
    std::sort(places.begin(), places.end());
    // The i-th sure row, counted as if the unsure ones were gone. With unsure rows at 1 and 3, i =
    // 2 steps to 3 past the first and to 4 past the second, and entry 4 is indeed the third sure
    // row.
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
        // Read anew for each row, since earlier moves shift the places. As beginMoveRows expects,
        // `to` counts the moving row as still there, and a row already behind its forerunner makes
        // it return false.
        const int to = before[i] < 0 ? 0 : m_place[size_t(before[i])] + 1;
        if (from == to || !beginMoveRows(QModelIndex(), from, from, QModelIndex(), to))
            continue;
        m_rows.erase(m_rows.begin() + from);
        // Taking the row out shifts what lies behind it: from 2 to 5 it goes in at 4, from 5 to 2
        // it goes in at 2.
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
    // The stored numbers are shifted before any key is read, because the model already counts the
    // new rows: with rows 3 and 4 inserted, the old row 3 is now 5.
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
    // Within a batch the neighbours may not be in order yet, so the place found below is
    // provisional and Settle looks again.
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

// Runs before the model removes its rows. Many rows scattered over the view go in one change of
// the layout; a single run, however long, or a few rows go as ordinary removals.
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
        // Taking the last run first keeps the earlier positions valid: for 2, 3 and 7, row 7 goes
        // first, then 2 to 3 together.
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

// The rows removed are no longer in m_rows, so only the numbers behind them move down. The values
// in m_place are view rows and were already corrected.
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

// Rows are taken out, put in or moved only when a changed column bears on the sort or the filter;
// otherwise just the cells are announced.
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
        // When one row in eight or more would move, a whole sort is taken: with 1000 rows shown,
        // that is from 126 changed rows on.
        if (filtered || m_column == WorkListModel::LineColumn || (last - first + 1) * 8 > int(m_rows.size())) {
            rows = filtered ? Passing() : m_rows;
            if (!filtered)
                Sort(rows);
        } else if (m_changing) {
            // Left where they are until Settle. Hidden rows are marked too, and Settle passes over
            // them. With `rows` equal to m_rows there is no new layout.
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
                // Renumber writes only the places of rows still shown, so this one is cleared by
                // hand.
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
                // Its own old position is skipped, as its new key need not fit there and would
                // mislead the halving.
                const int to = PlaceOf(KeyOf(row), row, at);
                // `to` counts the row as taken out, beginMoveRows as still there: from 2 to 4 it
                // is told 5, and the row is then put in at 4.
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
    // Neighbouring source rows may lie far apart in the view, so the range from the topmost to the
    // lowest is announced once: places 10 and 2 give 2 to 10, with the unchanged rows between. If
    // none is shown, bottom stays -1 and nothing is sent.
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
