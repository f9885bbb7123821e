#pragma once

// What widget tests read off the widgets as a user sees them: a table's rows,
// the tooltip at a point, the parts of a scroll bar.

#include <QAbstractItemModel>
#include <QApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <QToolTip>

// The table as the user reads it, one "cell|cell|..." per row in view order,
// of the columns from `first` to `last` (-1: the last one).
inline QStringList RowsOf(const QTableView *table, int first = 0, int last = -1)
{
    QStringList rows;
    const QAbstractItemModel *model = table->model();
    if (last < 0)
        last = model->columnCount() - 1;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = first; column <= last; ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The tooltip that a hover at `at` of `widget` shows, empty for none; a
// tooltip shown before is taken away first, so that it is never read instead.
inline QString ToolTipAt(QWidget *widget, QPoint at)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(an earlier tooltip stays)");
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Where the style puts a part of a vertical scroll bar (its groove, its
// slider) as the bar stands.
inline QRect ScrollBarPart(const QScrollBar *bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}
