#pragma once

// The Suggestions tool window: for the Destination line at the caret, the
// translations of Source texts like its own from a translation memory, best
// first, each with how alike its Source text is, the words that differ, and
// where it comes from. The memory is the translated lines of the open pair,
// the earlier Source with the Destination, and the memory files added for
// the session (a Source file and its translation, paired by keyword). F9
// shows and hides it, "&Suggestions" in each pane's context menu shows it;
// Ctrl+1 ... Ctrl+5 in the Destination, Enter or a double click on a row
// write a suggestion into the line's text field as one undo step.
//
// Nothing is looked up on the window's thread: the memories are indexed aside
// from snapshots of the texts (the open pair's again a moment after it
// changes), and the caret's line is looked up aside once the caret rests on
// it; a move to another line stops the lookup it makes moot. Only a shown
// window looks up.

#include "analysis/memory.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QFuture>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QShortcut;
class QTableView;
class QTimer;
class TranslationSession;
class frmLanguage;

class SuggestionsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { MatchColumn, SourceColumn, TranslationColumn, FromColumn, ColumnCount };
    // The differing words of a Source cell: start, length, start, length, ...
    static constexpr int DifferingRole = Qt::UserRole + 1;

    struct Row {
        Suggestion suggestion;
        QString from;
        std::vector<TokenSpan> differing;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // The suggestions of Destination line `line`; none shows one row saying
    // so. Without a line (-1) there are no rows.
    void Show(qsizetype line, std::vector<Row> rows);
    // Nothing shown, and no line.
    void Clear();
    qsizetype Line() const { return m_line; }
    qsizetype SuggestionCount() const { return qsizetype(m_rows.size()); }
    const Row &At(qsizetype row) const { return m_rows[size_t(row)]; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    qsizetype m_line = -1;
    std::vector<Row> m_rows;
};

class Suggestions : public QDialog
{
    Q_OBJECT
public:
    // Asks for a file in a dialog titled `title`; false when the user cancels.
    using ChooseFile = std::function<bool(const QString &title, QString &path)>;

    // The suggestions for the Destination of `session`, the translation of `window`.
    Suggestions(frmLanguage &window, TranslationSession &session);
    ~Suggestions() override;

    SuggestionsModel *Model() const { return m_model; }
    QTableView *Table() const { return m_table; }
    QListWidget *MemoryList() const { return m_memoryList; }
    QPushButton *AddButton() const { return m_add; }
    QPushButton *RemoveButton() const { return m_remove; }
    // Where the text of the earlier Source comes from, read when the memory
    // is indexed; empty without one.
    void SetEarlierSource(std::function<QString()> text);
    // For tests: how the file dialogs are answered.
    void SetChooseFile(ChooseFile choose) { m_choose = std::move(choose); }

    void Toggle();
    void Bring();
    // Writes suggestion `row` (0-based) of the shown line into it; nothing
    // when the table shows another line or has no such row.
    void Use(qsizetype row);
    // Asks for a Source file and its translation and adds their memory.
    void AddMemory();
    // Takes the selected memory file away.
    void RemoveMemory();

signals:
    // The table shows what was looked up for the caret's line.
    void Shown();
    // The memory files changed, or one of them is indexed.
    void MemoriesChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct MemoryFile {
        quint64 id;
        QString name;
        std::shared_ptr<const MemoryIndex> index;  // null while it is built
        QFuture<void> building;
    };

    void Build();
    // Looks up for the caret's line unless that is what is shown or looked up.
    void Follow();
    // The caret moved: in the line looked up for, at once; in another one,
    // once it rests there.
    void CaretMoved();
    void LookUp(qsizetype line, const QString &text);
    // The open pair changed: indexed anew once it rests, while shown.
    void PairChanged();
    // The open pair's memory (and the earlier Source's) indexed anew aside.
    void Reindex();
    void ShowMemoryFiles();
    // Writes `text` into the text field of Destination line `line` as one
    // undo step, the caret after it; nothing else of the line changes.
    void Write(int line, const QString &text);
    // The text of a file read as a pane reads it; null when it is not read.
    QString ReadFile(const QString &path);
    // The earlier Source the Destination was translated from; empty without one.
    QString EarlierSource() const;
    // The line of the Destination's caret.
    qsizetype CaretLine() const;

    frmLanguage &m_window;
    TranslationSession &m_session;
    ChooseFile m_choose;
    std::function<QString()> m_earlierSource;
    bool m_placed = false;

    SuggestionsModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QListWidget *m_memoryList = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QTimer *m_reindexTimer = nullptr;
    QTimer *m_restTimer = nullptr;
    // Children of the Destination's widget, which may go first.
    std::vector<QPointer<QShortcut>> m_keys;

    // The open pair's memory and the earlier Source's, as last indexed.
    std::shared_ptr<const MemoryIndex> m_thisFile;
    std::shared_ptr<const MemoryIndex> m_earlier;
    bool m_pairChanged = true;
    std::shared_ptr<std::atomic<bool>> m_stopIndexing;
    QFuture<void> m_indexing;
    std::vector<MemoryFile> m_files;
    quint64 m_nextFileId = 1;
    // Changes with every change of the memories.
    quint64 m_memoryRevision = 0;

    // What was last looked up, and what stops that lookup.
    qsizetype m_askedLine = -1;
    QString m_askedText;
    quint64 m_askedRevision = 0;
    std::shared_ptr<std::atomic<bool>> m_stopLookup;
    QFuture<void> m_lookup;
};
