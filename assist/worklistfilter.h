#pragma once

#include "assist/worklistmodel.h"

#include <QAbstractProxyModel>

#include <array>
#include <memory>
#include <vector>

class QThread;

// The rows of the statuses that are checked, whose keyword or text holds
// the filter's text, in the order of the sorted column (the model's order
// when none is). The order is kept through every change of the model: a
// row that comes, goes or changes takes its place alone, so an edit costs
// what it costs unsorted; what changes many rows at once sorts them anew
// from each row's cell read once. Many rows to sort by their pane, keyword,
// status or text are sorted on another thread: meanwhile they stand in the
// model's order and follow every change as they would unsorted, and they
// take the sorted order when it comes (it is sorted again if they changed).
class WorkListFilter : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit WorkListFilter(WorkListModel *model, QObject *parent = nullptr);
    ~WorkListFilter() override;
    void SetShown(TranslationStatus status, bool shown);
    void SetText(const QString &text);
    // Column -1: the model's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int SortColumn() const { return m_pendingColumn >= 0 ? m_pendingColumn : m_column; }
    // Whether rows are being sorted on another thread.
    bool IsSorting() const { return m_pendingColumn >= 0; }
    Qt::SortOrder SortOrder() const { return m_order; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // What a row is sorted by: a number for the line, else the cell's text
    // case-folded; rows that agree keep the model's order.
    struct SortKey {
        qint64 number = 0;
        QString text;
    };
    SortKey KeyOf(int row) const;
    bool Less(const SortKey &leftKey, int left, const SortKey &rightKey, int right) const;
    bool Accepts(int row) const;
    bool AcceptsText(const EntryFields &fields) const;
    // Where row `row` (with key `key`) goes among m_rows, those at [skip] aside.
    int PlaceOf(const SortKey &key, int row, int skip = -1) const;
    int PlaceAmong(const std::vector<int> &rows, const SortKey &key, int row, int skip = -1) const;
    // The sorted rows `kept` with the rows `fresh` in their places.
    std::vector<int> Merged(const std::vector<int> &kept, std::vector<int> fresh) const;
    // The rows of the model that pass, sorted; only those of `among` when given.
    std::vector<int> Passing(const std::vector<int> *among = nullptr) const;
    void Sort(std::vector<int> &rows) const;
    // m_rows becomes `rows`, as one change of the layout; the view's
    // selection stays on its rows.
    void Relayout(std::vector<int> rows);
    void Refilter(bool narrower);
    void Renumber(int from);
    void KeepAll();
    // Row `row` may stand out of order until the model's change ends.
    void Unsure(int row);
    // The model's change ended: the rows that may stand out of order take their places.
    void Settle();

    // Whether `rows` rows are sorted aside by the column chosen.
    bool SortsAside(size_t rows) const;
    // The rows stand in the model's order until the sorted order comes.
    void Defer();
    // The rows shown sorted by the chosen column on another thread.
    void Launch();
    void Landed();

    void SourceReset();
    void SourceInserted(int first, int last);
    void SourceAboutToBeRemoved(int first, int last);
    void SourceRemoved(int first, int last);
    void SourceChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    WorkListModel *m_model;
    // The model's rows in view order, and the view row of each model row (-1: filtered out).
    std::vector<int> m_rows;
    std::vector<int> m_place;
    // While the model changes: which of its rows were placed before their
    // neighbours were told of their own changes.
    bool m_changing = false;
    std::vector<bool> m_unsure;
    std::vector<int> m_unsureRows;
    // Every row of the model in the sorted order, while no row changed since
    // it was sorted: a wider filter takes its rows from there.
    std::vector<int> m_all;
    bool m_allKnown = false;
    int m_column = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    // The column being sorted by aside, -1 for none; the rows' changes
    // counted, so that a sorted order that comes late is not taken.
    int m_pendingColumn = -1;
    quint64 m_generation = 0;
    struct SortJob;
    std::shared_ptr<SortJob> m_job;
    QThread *m_thread = nullptr;
    std::array<bool, TranslationStatusCount> m_shown;
    QString m_text;
};
