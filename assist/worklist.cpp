#include "assist/worklist.h"

#include "assist/beside.h"
#include "assist/markedtext.h"
#include "window/panebox.h"
#include "window/translationsession.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The order of the check boxes, as a translator works through them.
constexpr StatusList Order = WorkListStatuses();

} // namespace

WorkList::WorkList(TranslationSession &session, QWidget *window)
    : QDialog(window, Qt::Tool), m_session(session),
      m_model(new WorkListModel(session, this)), m_proxy(new WorkListFilter(m_model, this))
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
        m_selectedSide = current.isValid() ? m_model->RowAt(current.row()).side : Side::Destination;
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
        box->setChecked(m_session.Statuses().Checks() & CheckBit(entry.check));
        m_checkBoxes[size_t(entry.check)] = box;
        grid->addWidget(box, int(entry.check) / columns, int(entry.check) % columns);
        connect(box, &QCheckBox::toggled, this, [this, check = entry.check](bool on) {
            const CheckSet checks = m_session.Statuses().Checks();
            m_session.SetChecks(on ? checks | CheckBit(check) : checks & ~CheckBit(check));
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
    PaneBox *pane = m_session.Box(row.side);
    m_session.SelectTextField(row.side, row.line);
    pane->CenterCaret();
    parentWidget()->activateWindow();
    pane->Focus();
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
