#pragma once

// The work list's model: one row for each marked line of both panes, its
// cells read from the session's lines when a view asks. While the list is
// shown the rows follow every change of the statuses: only the lines an edit
// touched and those whose status changed (the session's change records) are
// looked at, and rows come and go one by one, so that a view's selection
// stays on its line.

#include "analysis/reasons.h"
#include "analysis/session.h"
#include "analysis/statuses.h"

#include <QAbstractTableModel>

#include <array>
#include <functional>
#include <vector>

class TranslationSession;

class WorkListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { LineColumn, PaneColumn, KeywordColumn, StatusColumn, ReasonColumn, TextColumn, ColumnCount };
    // The Reason cell as rich text, its changed words bold, where it names any.
    static constexpr int MarkedReasonRole = Qt::UserRole + 1;

    explicit WorkListModel(TranslationSession &session, QObject *parent = nullptr);

    // Rows are kept while the list is active; without it the model is empty.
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
    TextSnapshot PaneText(Side side) const;

    // Lines of a status in both panes, and the progress of the translation.
    qsizetype Count(TranslationStatus status) const;
    const ProgressFigures &Progress() const;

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
    // The rows anew, if active.
    void Rebuild();
    void AddRows();
    void Replaced(Side side, qsizetype first, qsizetype removed, qsizetype added);
    // The part of Replaced for the rows: `others`, `prefix` and `suffix` are
    // the lines outside the edit whose status changed (of the other side, of
    // the edited one before and after the edit), at their places now;
    // `edited` those of the lines replaced in place.
    void ReplaceRows(Side side, qsizetype first, qsizetype removed, qsizetype added,
                     const std::vector<LineChange> &others, const std::vector<LineChange> &prefix,
                     const std::vector<LineChange> &suffix, const std::vector<LineChange> &edited);
    // Line `line` of `side` went from status `before` to its status now.
    void Change(Side side, qsizetype line, TranslationStatus before, bool edited);
    // The Reason cells of the duplicates of the keywords in m_movedKeys, or
    // of the rows [from, to) whose reasons name a line from `movedLine` on
    // (duplicates, and lines inconsistent with others), are told changed.
    void ReasonsChanged(Side side, int from, int to, qsizetype movedLine);
    int Place(Side side, qsizetype line) const;

    TranslationSession &m_session;
    bool m_active = false;
    // Destination rows first, then Source rows, each by line.
    std::vector<Row> m_rows;
    // The statuses' revision the rows follow, and each side's lines then.
    quint64 m_revision = 0;
    std::array<qsizetype, 2> m_lines{};
    bool m_duplicatesMoved = false;
    // The keywords of the lines of each side that became or stopped being a duplicate.
    std::array<std::vector<qint32>, 2> m_movedKeys;
};
