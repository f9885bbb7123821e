#include "assist/statusmarks.h"

#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/paneedit.h"
#include "window/translationsession.h"

#include "analysis/reasons.h"

#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QKeySequence>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <vector>

// The strip beside the text of a pane, over the viewport's left margin. It
// paints the visible lines only, as they lie in the viewport.
class MarkStrip : public QWidget
{
public:
    MarkStrip(PaneEdit *edit, const TranslationSession &session, Side side)
        : QWidget(edit), m_edit(edit), m_session(session), m_statuses(session.Statuses()), m_side(side)
    {
    }

    // The line beside the strip's height `y`, -1 below the last.
    qsizetype LineAt(int y) const
    {
        const QTextBlock block = m_edit->cursorForPosition(QPoint(0, y)).block();
        const QRectF place = m_edit->blockBoundingGeometry(block).translated(m_edit->contentOffset());
        return place.top() <= y && y < place.bottom() ? block.blockNumber() : -1;
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        auto *help = static_cast<QHelpEvent *>(event);
        const qsizetype line = LineAt(help->pos().y());
        const QString tip =
            line >= 0 && line < m_statuses.LineCount(m_side) ? m_session.Explanation(m_side, line) : QString();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), m_edit->palette().color(QPalette::Base));
        QTextBlock block = m_edit->firstVisibleBlock();
        qsizetype line = block.blockNumber();
        qreal top = m_edit->blockBoundingGeometry(block).translated(m_edit->contentOffset()).top();
        while (block.isValid() && top <= event->rect().bottom() && line < m_statuses.LineCount(m_side)) {
            const qreal bottom = top + m_edit->blockBoundingRect(block).height();
            const TranslationStatus status = m_statuses.Status(m_side, line);
            if (block.isVisible() && bottom >= event->rect().top() && status != TranslationStatus::None)
                painter.fillRect(QRectF(0, top, width(), bottom - top), StatusMarks::ColourOf(status));
            block = block.next();
            top = bottom;
            ++line;
        }
    }

private:
    PaneEdit *m_edit;
    const TranslationSession &m_session;
    const TranslationStatuses &m_statuses;
    Side m_side;
};

// Ticks over a vertical scroll bar's groove, one pixel row each, at the
// relative places of the marked lines; the slider stays clear of them.
class OverviewTicks : public QWidget
{
public:
    OverviewTicks(QScrollBar *bar, const TranslationStatuses &statuses, Side side)
        : QWidget(bar), m_bar(bar), m_statuses(statuses), m_side(side)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(bar->rect());
    }

    // Any status may have changed: the ticks are placed anew at the next paint.
    void Invalidate()
    {
        m_ticks = QImage();
        m_changedRows.clear();
        update();
    }

    // The marked line whose tick lies nearest the bar's height `y`, a few
    // pixels at most away and clear of the slider; -1 when there is none.
    qsizetype MarkedLineNear(int y) const
    {
        QRect slider;
        const QRect groove = Groove(slider);
        const qsizetype count = m_statuses.LineCount(m_side);
        if (groove.height() <= 0 || slider.contains(groove.left(), y))
            return -1;
        const qsizetype height = groove.height();
        for (int distance = 0; distance <= 2; ++distance) {
            for (int row : {y - groove.top() - distance, y - groove.top() + distance}) {
                if (row < 0 || row >= height || slider.contains(groove.left(), groove.top() + row))
                    continue;
                // The lines whose ticks fall into this row: line * height / count == row.
                for (qsizetype line = (row * count + height - 1) / height;
                     line < count && line * height / count == row; ++line) {
                    if (m_statuses.Status(m_side, line) != TranslationStatus::None)
                        return line;
                }
            }
        }
        return -1;
    }

    // The statuses of `lines` changed, and the number of lines did not: their
    // rows are placed anew at the next paint, and only they are painted.
    void LinesChanged(const std::vector<qint32> &lines)
    {
        if (m_ticks.isNull())
            return;
        const qsizetype count = m_statuses.LineCount(m_side);
        for (qint32 line : lines) {
            const int row = int(line * m_ticks.height() / count);
            m_changedRows.push_back(row);
            update(m_groove.left(), m_groove.top() + row, m_groove.width(), 1);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QRect slider;
        const QRect groove = Groove(slider);
        if (groove.height() <= 0)
            return;
        m_groove = groove;
        if (m_ticks.height() != groove.height()) {
            m_ticks = QImage(1, groove.height(), QImage::Format_ARGB32_Premultiplied);
            for (int row = 0; row < groove.height(); ++row)
                PlaceRow(row);
        } else {
            for (int row : m_changedRows)
                PlaceRow(row);
        }
        m_changedRows.clear();
        // One column of ticks, drawn as wide as the groove, apart from the slider.
        QPainter painter(this);
        const QRect target(groove.left(), groove.top(), groove.width(), groove.height());
        for (const QRect &clip : {QRect(groove.topLeft(), QPoint(groove.right(), slider.top() - 1)),
                                  QRect(QPoint(groove.left(), slider.bottom() + 1), groove.bottomRight())}) {
            if (clip.isEmpty())
                continue;
            painter.setClipRect(clip);
            painter.drawImage(target, m_ticks);
        }
    }

private:
    // The bar's groove, and its slider in `slider`.
    QRect Groove(QRect &slider) const
    {
        QStyleOptionSlider option;
        option.initFrom(m_bar);
        option.subControls = QStyle::SC_All;
        option.orientation = m_bar->orientation();
        option.minimum = m_bar->minimum();
        option.maximum = m_bar->maximum();
        option.sliderPosition = m_bar->sliderPosition();
        option.sliderValue = m_bar->value();
        option.singleStep = m_bar->singleStep();
        option.pageStep = m_bar->pageStep();
        option.upsideDown = m_bar->invertedAppearance();
        if (m_bar->orientation() == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, m_bar);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, m_bar);
    }

    // A row shows the first marked line that falls into it: line L falls
    // into row L * height / count.
    void PlaceRow(int row)
    {
        const qsizetype height = m_ticks.height();
        const qsizetype count = m_statuses.LineCount(m_side);
        const qsizetype line =
            m_statuses.FirstMarked(m_side, (row * count + height - 1) / height, ((row + 1) * count + height - 1) / height);
        m_ticks.setPixel(0, row, line < 0 ? 0 : StatusMarks::ColourOf(m_statuses.Status(m_side, line)).rgba());
    }

    QScrollBar *m_bar;
    const TranslationStatuses &m_statuses;
    Side m_side;
    // The tick of each row of the groove (transparent for none), placed for
    // the statuses as they are but the changed rows; null until the next
    // paint places them.
    QImage m_ticks;
    std::vector<int> m_changedRows;
    QRect m_groove;
};

StatusMarks::StatusMarks(frmLanguage &window)
    : QObject(&window), m_statuses(*window.Session())
{
    Attach(Side::Source, window.rtbS);
    Attach(Side::Destination, window.rtbD);
    connect(&m_statuses, &TranslationSession::Updated, this, &StatusMarks::Refresh);
    Refresh();

    // Like the toolbar's shortcuts: held down, a key moves once.
    const auto addShortcut = [this, &window](QKeySequence keys, bool forward) {
        auto *shortcut = new QShortcut(keys, &window);
        m_shortcuts.push_back(shortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [this, forward] { MoveToMarked(forward); });
    };
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), true);
    addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J), false);
}

StatusMarks::~StatusMarks()
{
    qDeleteAll(m_shortcuts);
    for (Pane &pane : m_panes) {
        pane.edit->removeEventFilter(this);
        pane.edit->verticalScrollBar()->removeEventFilter(this);
        delete pane.strip;
        delete pane.ticks;
        pane.edit->setViewportMargins(0, 0, 0, 0);
    }
}

void StatusMarks::Attach(Side side, PaneBox *box)
{
    Pane &pane = PaneOf(side);
    pane.box = box;
    pane.edit = qobject_cast<PaneEdit *>(box->Widget());
    Q_ASSERT(pane.edit);
    pane.strip = new MarkStrip(pane.edit, m_statuses, side);
    pane.ticks = new OverviewTicks(pane.edit->verticalScrollBar(), m_statuses.Statuses(), side);
    pane.edit->setViewportMargins(StripWidth, 0, 0, 0);
    pane.edit->installEventFilter(this);
    pane.edit->verticalScrollBar()->installEventFilter(this);
    const QRect contents = pane.edit->contentsRect();
    pane.strip->setGeometry(contents.left(), contents.top(), StripWidth, contents.height());
    pane.strip->show();
    pane.ticks->show();

    // As Qt's code editor example keeps its line numbers beside the text; the
    // caret's narrow updates leave the lines where they are.
    connect(pane.edit, &QPlainTextEdit::updateRequest, pane.strip,
            [strip = pane.strip, edit = pane.edit](const QRect &rect, int dy) {
                if (dy != 0)
                    strip->scroll(0, dy);
                else if (rect.width() > edit->viewport()->width() / 2)
                    strip->update(0, rect.y(), strip->width(), rect.height());
            });
    QScrollBar *bar = pane.edit->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, pane.ticks, qOverload<>(&QWidget::update));
    connect(bar, &QScrollBar::rangeChanged, pane.ticks, qOverload<>(&QWidget::update));
}

bool StatusMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        for (Side side : {Side::Source, Side::Destination}) {
            Pane &pane = PaneOf(side);
            if (watched != pane.edit->verticalScrollBar())
                continue;
            auto *help = static_cast<QHelpEvent *>(event);
            const qsizetype line = pane.ticks->MarkedLineNear(help->pos().y());
            if (line < 0)
                return QObject::eventFilter(watched, event);
            const QString tip = QStringLiteral("Line %1: ").arg(line + 1) + m_statuses.Explanation(side, line);
            QToolTip::showText(help->globalPos(), tip, pane.edit->verticalScrollBar());
            return true;
        }
    }
    if (event->type() == QEvent::Resize) {
        for (Pane &pane : m_panes) {
            if (watched == pane.edit) {
                const QRect contents = pane.edit->contentsRect();
                pane.strip->setGeometry(contents.left(), contents.top(), StripWidth, contents.height());
            } else if (watched == pane.edit->verticalScrollBar()) {
                pane.ticks->setGeometry(pane.edit->verticalScrollBar()->rect());
                pane.ticks->Invalidate();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void StatusMarks::Refresh()
{
    if (m_statuses.Statuses().Revision() == m_shownRevision)
        return;
    std::vector<qint32> changed;
    for (Side side : {Side::Source, Side::Destination}) {
        Pane &pane = PaneOf(side);
        changed.clear();
        const bool known = m_statuses.Statuses().ChangedSince(side, m_shownRevision, changed);
        if (known && changed.empty())
            continue;
        pane.strip->update();
        if (known)
            pane.ticks->LinesChanged(changed);
        else
            pane.ticks->Invalidate();
        const QString description = Description(side);
        if (pane.edit->accessibleDescription() != description)
            pane.edit->setAccessibleDescription(description);
    }
    m_shownRevision = m_statuses.Statuses().Revision();
}

QString StatusMarks::Description(Side side) const
{
    QStringList parts;
    for (TranslationStatus status : StatusesOf(side)) {
        if (const qsizetype count = m_statuses.Statuses().Count(side, status))
            parts << QString::number(count) + u' ' + StatusName(status).toLower();
    }
    return parts.join(QStringLiteral(", "));
}

QColor StatusMarks::ColourOf(TranslationStatus status)
{
    // Told apart by readers with any kind of colour blindness.
    switch (status) {
    case TranslationStatus::Untranslated:
        return QColor(0xE6, 0x9F, 0x00);
    case TranslationStatus::Outdated:
        return QColor(0x00, 0x72, 0xB2);
    case TranslationStatus::Missing:
        return QColor(0x56, 0xB4, 0xE9);
    case TranslationStatus::Unknown:
        return QColor(0x99, 0x99, 0x99);
    case TranslationStatus::Duplicate:
        return QColor(0xD5, 0x5E, 0x00);
    case TranslationStatus::Mismatched:
        return QColor(0xCC, 0x79, 0xA7);
    case TranslationStatus::Warning:
        return QColor(0x00, 0x9E, 0x73);
    case TranslationStatus::None:
        break;
    }
    return QColor();
}

void StatusMarks::MoveToMarked(bool forward)
{
    for (Side side : {Side::Source, Side::Destination}) {
        Pane &pane = PaneOf(side);
        if (!pane.edit->hasFocus())
            continue;
        const QTextDocument *document = pane.edit->document();
        const qsizetype line = document->findBlock(int(pane.box->SelStart())).blockNumber();
        const qsizetype target = m_statuses.Statuses().NextMarked(side, line, forward);
        if (target < 0)
            return;
        m_statuses.SelectTextField(side, target);
        return;
    }
}
