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

#include <QAbstractTableModel>
#include <QDialog>
#include <QSortFilterProxyModel>

#include <array>
#include <vector>

class PaneBox;
class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableView;
class StatusMarks;

class WorkListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { LineColumn, PaneColumn, KeywordColumn, StatusColumn, ReasonColumn, TextColumn, ColumnCount };
    // The Reason cell as rich text, its changed words bold, where it names any.
    static constexpr int MarkedReasonRole = Qt::UserRole + 1;

    explicit WorkListModel(StatusMarks &marks, QObject *parent = nullptr);

    // Rows are kept while the list is active; without it the model is empty
    // and costs nothing.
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

    // Lines of a status in both panes, and the progress of the translation.
    qsizetype Count(TranslationStatus status) const;
    const ProgressFigures &Progress() const { return m_tally.Figures(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Rows, counts or progress changed.
    void Changed();
    // The reasons of rows that are not told apart may have changed: the
    // duplicates of a keyword whose first line is another one now.
    void ReasonsMoved();

private:
    void Rebuild();
    void Replaced(StatusSide side, qsizetype first, qsizetype removed, qsizetype added);
    // Line `line` of `side` went from status `before` to its status now.
    void Change(StatusSide side, qsizetype line, TranslationStatus before, bool edited);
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
    ProgressTally m_tally;
};

// The rows of the statuses that are checked, whose keyword or text holds
// the filter's text.
class WorkListFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit WorkListFilter(WorkListModel *model, QObject *parent = nullptr);
    void SetShown(TranslationStatus status, bool shown);
    void SetText(const QString &text);
    // Reads each row's cell of `column` once, rather than at every comparison.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void Refilter();
    // Each row's cell of `column` into m_sortKeys, for a text column.
    void ReadSortKeys(int column);

    WorkListModel *m_model;
    // The cells of the column being sorted, by the model's row, while sort() runs.
    QStringList m_sortKeys;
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
    void ShowFigures();

    std::array<PaneBox *, 2> m_panes;
    StatusMarks &m_marks;
    // Placed beside the window when first shown; the user's place after that.
    bool m_placed = false;
    WorkListModel *m_model;
    WorkListFilter *m_proxy;
    QLabel *m_progress = nullptr;
    std::array<QCheckBox *, TranslationStatusCount> m_boxes{};
    QLineEdit *m_filter = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QTableView *m_table = nullptr;
    // The line of the selected row, kept across a reset of the rows.
    StatusSide m_selectedSide = StatusSide::Destination;
    qsizetype m_selectedLine = -1;
};
