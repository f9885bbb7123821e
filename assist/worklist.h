#pragma once

// The work list: a tool window beside the main window that lists every
// marked line of both panes with its status and reason, counts the lines of
// each status, tells how far the translation is, and takes the caret to a
// line. F8 shows and hides it, and "&Work list" in each pane's context menu
// shows it.
//
// Its rows are WorkListModel's (worklistmodel.h), checked, filtered and
// sorted by WorkListFilter (worklistfilter.h); this window holds the table,
// the check boxes, the filter field and the progress line.

#include "assist/worklistfilter.h"
#include "assist/worklistmodel.h"

#include <QDialog>

#include <array>

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QVBoxLayout;
class TranslationSession;

class WorkList : public QDialog
{
    Q_OBJECT
public:
    // The list of the statuses of `session`, a tool window of `window`.
    WorkList(TranslationSession &session, QWidget *window);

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

    TranslationSession &m_session;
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
    Side m_selectedSide = Side::Destination;
    qsizetype m_selectedLine = -1;
};
