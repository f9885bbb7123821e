#pragma once

// The work list's model: one row for each marked line of both panes, its
// cells read from the documents when a view asks. While the list is shown
// the rows follow every change of the statuses: only the lines an edit
// touched and those whose status changed are looked at, and rows come and go
// one by one, so that a view's selection stays on its line.

#include "analysis/reasons.h"
#include "analysis/statuses.h"

#include <QAbstractTableModel>

#include <array>
#include <functional>
#include <vector>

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
        Side side;
        qint32 line;
    };
    Row RowAt(int row) const { return m_rows[size_t(row)]; }
    // The row of a line, -1 when it is not marked (or the list is not active).
    int RowOf(Side side, qsizetype line) const;
    TranslationStatus StatusAt(int row) const;
    // The keyword and the text field of a row's line, as the filter reads them.
    EntryFields FieldsAt(int row, QString &holder) const;
    // Calls `each` with the keyword and text field of every row, in the
    // rows' order, reading each pane's lines one after the other.
    void ForEachFields(const std::function<void(int row, const EntryFields &fields)> &each) const;

    // A pane's whole text, lines separated by QChar::ParagraphSeparator.
    QString PaneText(Side side) const;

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
    void Replaced(Side side, qsizetype first, qsizetype removed, qsizetype added);
    // The parts of Replaced: `others`, `prefix` and `suffix` are the lines
    // outside the edit whose status changed (of the other side, of the
    // edited one before and after the edit), at their places now.
    void ReplaceRows(Side side, qsizetype first, qsizetype removed, qsizetype added,
                     const std::vector<qsizetype> &others, const std::vector<qsizetype> &prefix,
                     const std::vector<qsizetype> &suffix);
    void Tally(Side side, qsizetype first, qsizetype removed, qsizetype added,
               const std::vector<qsizetype> &others, const std::vector<qsizetype> &prefix,
               const std::vector<qsizetype> &suffix);
    // Line `line` of `side` went from status `before` to its status now.
    void Change(Side side, qsizetype line, TranslationStatus before, bool edited);
    // The Reason cells of the duplicates of the keywords in m_movedKeys, or
    // of the rows [from, to) that are duplicates of a line from `movedLine`
    // on, are told changed.
    void ReasonsChanged(Side side, int from, int to, qsizetype movedLine);
    int Place(Side side, qsizetype line) const;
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
