#pragma once

// The work list: a tool window beside the main window that lists every
// marked line of both panes with its status and reason, counts the lines of
// each status, tells how far the translation is, and takes the caret to a
// line. F8 shows and hides it, and "&Work list" in each pane's context menu
// shows it.
//
// While it is shown, its rows follow every change of the statuses: only the
// lines an edit touched and those whose status changed are looked at, and
// rows come and go one by one, so that the selection stays on its line.

#include "analysis/reasons.h"
#include "analysis/statuses.h"

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class PaneBox;
class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QThread;
class QVBoxLayout;
class StatusMarks;

class WorkListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { LineColumn, PaneColumn, KeywordColumn, StatusColumn, ReasonColumn, TextColumn, ColumnCount };
    // The Reason cell as rich text, its changed words bold, where it names any.
    static constexpr int MarkedReasonRole = Qt::UserRole + 1;

    explicit WorkListModel(StatusMarks &marks, QObject *parent = nullptr);

    // Rows are kept while the list is active; without it the model is empty,
    // and only the statuses it last saw and the progress are kept.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }

    struct Row {
        StatusSide side;
        qint32 line;
    };
    Row RowAt(int row) const { return m_rows[size_t(row)]; }
    // The row of a line, -1 when it is not marked (or the list is not active).
    int RowOf(StatusSide side, qsizetype line) const;
    TranslationStatus StatusAt(int row) const;
    // The keyword and the text field of a row's line, as the filter reads them.
    EntryFields FieldsAt(int row, QString &holder) const;
    // Calls `each` with the keyword and text field of every row, in the
    // rows' order, reading each pane's lines one after the other.
    void ForEachFields(const std::function<void(int row, const EntryFields &fields)> &each) const;

    // A pane's whole text, lines separated by QChar::ParagraphSeparator.
    QString PaneText(StatusSide side) const;

    // Lines of a status in both panes, and the progress of the translation.
    qsizetype Count(TranslationStatus status) const;
    const ProgressFigures &Progress() const { return m_tally.Figures(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Rows are told of one by one from here to the next Changed(); until
    // then a row may show cells that changed and were not told of yet.
    void Changing();
    // Rows, counts or progress changed.
    void Changed();
    // The reasons of rows that are not told apart may have changed: the
    // duplicates of a keyword whose first line is another one now.
    void ReasonsMoved();

private:
    // The statuses and the tally anew, and the rows if active.
    void Rebuild();
    void AddRows();
    void Replaced(StatusSide side, qsizetype first, qsizetype removed, qsizetype added);
    // The parts of Replaced: `others`, `prefix` and `suffix` are the lines
    // outside the edit whose status changed (of the other side, of the
    // edited one before and after the edit), at their places now.
    void ReplaceRows(StatusSide side, qsizetype first, qsizetype removed, qsizetype added,
                     const std::vector<qsizetype> &others, const std::vector<qsizetype> &prefix,
                     const std::vector<qsizetype> &suffix);
    void Tally(StatusSide side, qsizetype first, qsizetype removed, qsizetype added,
               const std::vector<qsizetype> &others, const std::vector<qsizetype> &prefix,
               const std::vector<qsizetype> &suffix);
    // Line `line` of `side` went from status `before` to its status now.
    void Change(StatusSide side, qsizetype line, TranslationStatus before, bool edited);
    // The Reason cells of the duplicates of the keywords in m_movedKeys, or
    // of the rows [from, to) that are duplicates of a line from `movedLine`
    // on, are told changed.
    void ReasonsChanged(StatusSide side, int from, int to, qsizetype movedLine);
    int Place(StatusSide side, qsizetype line) const;
    TranslationStatuses::LineReader Reader() const;

    StatusMarks &m_marks;
    bool m_active = false;
    // Destination rows first, then Source rows, each by line.
    std::vector<Row> m_rows;
    // The statuses the rows show, and their revision.
    std::array<std::vector<TranslationStatus>, 2> m_shown;
    quint64 m_revision = 0;
    bool m_duplicatesMoved = false;
    // The keywords of the lines of each side that became or stopped being a duplicate.
    std::array<std::vector<qint32>, 2> m_movedKeys;
    ProgressTally m_tally;
};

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

class WorkList : public QDialog
{
    Q_OBJECT
public:
    // The list of the statuses of `marks`, over the panes `source` and `destination`.
    WorkList(PaneBox *source, PaneBox *destination, StatusMarks &marks, QWidget *window);

    WorkListModel *Model() const { return m_model; }
    QTableView *Table() const { return m_table; }
    QLabel *ProgressLabel() const { return m_progress; }
    QCheckBox *StatusBox(TranslationStatus status) const { return m_boxes[size_t(status)]; }
    // The box of a quality check in the group "Checks".
    QCheckBox *CheckBox(QualityCheck check) const { return m_checkBoxes[size_t(check)]; }
    QLineEdit *FilterField() const { return m_filter; }
    // A button of another aid, in the row of the progress line, after it.
    void AddButton(QAbstractButton *button);

    // Shows it, or hides it when it is shown.
    void Toggle();
    // Shown and in front.
    void Bring();
    // The text field of a row's line selected in its pane, in the middle of
    // the view, and the pane given the focus.
    void Activate(const QModelIndex &index);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Build();
    void BuildChecks(QVBoxLayout *layout);
    void ShowFigures();

    std::array<PaneBox *, 2> m_panes;
    StatusMarks &m_marks;
    // Placed beside the window when first shown; the user's place after that.
    bool m_placed = false;
    WorkListModel *m_model;
    WorkListFilter *m_proxy;
    QLabel *m_progress = nullptr;
    std::array<QCheckBox *, TranslationStatusCount> m_boxes{};
    std::array<QCheckBox *, QualityCheckCount> m_checkBoxes{};
    QLineEdit *m_filter = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QTableView *m_table = nullptr;
    // The line of the selected row, kept across a reset of the rows.
    StatusSide m_selectedSide = StatusSide::Destination;
    qsizetype m_selectedLine = -1;
};
