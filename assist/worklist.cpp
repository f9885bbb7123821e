#include "assist/worklist.h"

#include "assist/beside.h"
#include "assist/markedtext.h"
#include "assist/statusmarks.h"
#include "window/panebox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// More changed lines than this in one edit: the rows are made anew.
constexpr qsizetype ChangesOfAnEdit = 2000;

// The order of the check boxes, as a translator works through them.
constexpr TranslationStatus Order[] = {TranslationStatus::Untranslated, TranslationStatus::Outdated,
                                       TranslationStatus::Missing,
                                       TranslationStatus::Unknown, TranslationStatus::Duplicate,
                                       TranslationStatus::Mismatched};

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
    connect(&marks, &StatusMarks::Recomputed, this, [this] {
        if (m_active)
            Rebuild();
    });
    connect(&marks, &StatusMarks::LinesReplaced, this, &WorkListModel::Replaced);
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
    if (active) {
        Rebuild();
        return;
    }
    beginResetModel();
    m_rows = {};
    m_shown = {};
    endResetModel();
}

void WorkListModel::Rebuild()
{
    const TranslationStatuses &statuses = m_marks.Statuses();
    beginResetModel();
    m_rows.clear();
    for (StatusSide side : {StatusSide::Destination, StatusSide::Source}) {
        m_shown[size_t(side)] = statuses.Statuses(side);
        const std::vector<TranslationStatus> &shown = m_shown[size_t(side)];
        for (size_t line = 0; line < shown.size(); ++line) {
            if (shown[line] != TranslationStatus::None)
                m_rows.push_back({side, qint32(line)});
        }
    }
    m_revision = statuses.Revision();
    m_tally.Build(statuses, Reader(), m_marks.Document(StatusSide::Source)->toRawText(), QChar::ParagraphSeparator);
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

qsizetype WorkListModel::Count(TranslationStatus status) const
{
    const TranslationStatuses &statuses = m_marks.Statuses();
    return statuses.Count(StatusSide::Source, status) + statuses.Count(StatusSide::Destination, status);
}

void WorkListModel::Change(StatusSide side, qsizetype line, TranslationStatus before, bool edited)
{
    const TranslationStatus now = m_marks.Statuses().Status(side, line);
    // Another line may be the first of its keyword now, which other duplicates name.
    m_duplicatesMoved = m_duplicatesMoved
        || (now != before && (now == TranslationStatus::Duplicate || before == TranslationStatus::Duplicate));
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

void WorkListModel::Replaced(StatusSide side, qsizetype first, qsizetype removed, qsizetype added)
{
    if (!m_active)
        return;
    const TranslationStatuses &statuses = m_marks.Statuses();
    const std::vector<TranslationStatus> &before = m_shown[size_t(side)];
    const std::vector<TranslationStatus> &now = statuses.Statuses(side);
    const std::vector<TranslationStatus> &otherBefore = m_shown[size_t(Other(side))];
    const std::vector<TranslationStatus> &otherNow = statuses.Statuses(Other(side));
    const qsizetype paired = std::min(removed, added);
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

    const StatusSide otherSide = Other(side);
    for (qsizetype line : others)
        Change(otherSide, line, otherBefore[size_t(line)], false);
    for (qsizetype line : prefix)
        Change(side, line, before[size_t(line)], false);
    for (qsizetype line = first; line < first + paired; ++line)
        Change(side, line, before[size_t(line)], true);
    // The rows of the lines that went, and the new lines' rows in their place.
    const int gone = Place(side, first + paired);
    const int goneEnd = Place(side, first + removed);
    if (goneEnd > gone) {
        beginRemoveRows(QModelIndex(), gone, goneEnd - 1);
        m_rows.erase(m_rows.begin() + gone, m_rows.begin() + goneEnd);
        endRemoveRows();
    }
    // The lines after the edit move; their order stays.
    for (auto row = m_rows.begin() + gone; row != m_rows.end() && row->side == side; ++row)
        row->line += qint32(delta);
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
    // Lines that moved show their new numbers, and the duplicates theirs.
    if (delta != 0) {
        const int moved = gone + int(fresh.size());
        const int movedEnd = Place(side, qsizetype(before.size()) + delta);
        if (movedEnd > moved)
            emit dataChanged(index(moved, LineColumn), index(movedEnd - 1, ReasonColumn));
    }
    for (qsizetype line : suffix)
        Change(side, line, before[size_t(line - delta)], false);

    // A Source line edited, or another one first with its keyword: the
    // reason of its translation may have changed.
    const auto translationChanged = [this, &statuses](qsizetype line) {
        const qsizetype translation = statuses.FirstWithKeyword(StatusSide::Source, line, StatusSide::Destination);
        if (const int row = translation < 0 ? -1 : RowOf(StatusSide::Destination, translation); row >= 0)
            emit dataChanged(index(row, ReasonColumn), index(row, ReasonColumn));
    };
    const TranslationStatuses::LineReader read = Reader();
    if (side == StatusSide::Source) {
        m_tally.ReplaceSource(statuses, read, first, removed, added);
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
    for (qsizetype line : others)
        m_tally.Touch(statuses, read, otherSide, line);
    for (const std::vector<qsizetype> *lines : {&prefix, &suffix}) {
        for (qsizetype line : *lines)
            m_tally.Touch(statuses, read, side, line);
    }
    for (qsizetype line = first; line < first + added; ++line)
        m_tally.Touch(statuses, read, side, line);
    m_shown[0] = statuses.Statuses(StatusSide::Source);
    m_shown[1] = statuses.Statuses(StatusSide::Destination);
    m_revision = statuses.Revision();
    if (m_duplicatesMoved)
        emit ReasonsMoved();
    m_duplicatesMoved = false;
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
    : QSortFilterProxyModel(parent), m_model(model)
{
    m_shown.fill(true);
    setSourceModel(model);
}

void WorkListFilter::SetShown(TranslationStatus status, bool shown)
{
    if (m_shown[size_t(status)] == shown)
        return;
    m_shown[size_t(status)] = shown;
    Refilter();
}

void WorkListFilter::SetText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Refilter();
}

void WorkListFilter::Refilter()
{
    // The rows that pass are sorted anew. All at once, as one change of the
    // layout: row by row, each range that goes would cost the view all its rows.
    ReadSortKeys(sortColumn());
    invalidate();
    m_sortKeys = QStringList();
}

void WorkListFilter::ReadSortKeys(int column)
{
    if (column <= WorkListModel::PaneColumn)
        return;
    m_sortKeys.reserve(m_model->rowCount());
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_sortKeys << m_model->index(row, column).data().toString();
}

void WorkListFilter::sort(int column, Qt::SortOrder order)
{
    ReadSortKeys(column);
    QSortFilterProxyModel::sort(column, order);
    m_sortKeys = QStringList();
}

bool WorkListFilter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (left.column() == WorkListModel::LineColumn)
        return m_model->RowAt(left.row()).line < m_model->RowAt(right.row()).line;
    if (!m_sortKeys.isEmpty())
        return m_sortKeys[left.row()].compare(m_sortKeys[right.row()], Qt::CaseInsensitive) < 0;
    return left.data().toString().compare(right.data().toString(), Qt::CaseInsensitive) < 0;
}

bool WorkListFilter::filterAcceptsRow(int row, const QModelIndex &) const
{
    if (!m_shown[size_t(m_model->StatusAt(row))])
        return false;
    if (m_text.isEmpty())
        return true;
    QString holder;
    const EntryFields fields = m_model->FieldsAt(row, holder);
    return fields.keyword.contains(m_text, Qt::CaseInsensitive) || fields.text.contains(m_text, Qt::CaseInsensitive);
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
