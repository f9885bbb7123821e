#include "window/paneedit.h"

#include "analysis/analysis.h"
#include "window/panelayout.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

// The strip of line marks, in the pane's left margin beside the viewport (as
// Qt's code editor example keeps its line numbers): the marks of the visible
// lines, as they lie in the viewport.
class PaneMarkStrip : public QWidget
{
public:
    explicit PaneMarkStrip(PaneEdit *edit)
        : QWidget(edit), m_edit(edit)
    {
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = TipAt(help->pos().y());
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
        const auto &providers = PaneEdit::Living(m_edit->m_lineMarks);
        for (const ShownBlock &shown : m_edit->ShownBlocks(event->rect())) {
            const QColor colour = MarkOf(providers, shown.block.blockNumber()).first;
            if (colour.isValid())
                painter.fillRect(QRectF(0, shown.place.top(), width(), shown.place.height()), colour);
        }
    }

private:
    using Providers = std::vector<PaneEdit::Entry<const LineMarkProvider>>;

    // The mark of a line and who gives it: the first provider that has one.
    static std::pair<QColor, const LineMarkProvider *> MarkOf(const Providers &providers, qsizetype line)
    {
        for (const auto &entry : providers) {
            const QColor colour = entry.provider->LineMark(line);
            if (colour.isValid())
                return {colour, entry.provider};
        }
        return {};
    }

    // The tooltip of the mark beside the strip's height `y`.
    QString TipAt(int y) const
    {
        for (const ShownBlock &shown : m_edit->ShownBlocks(QRect(0, y, 1, 1))) {
            if (shown.place.top() > y || y >= shown.place.bottom())
                continue;
            const qsizetype line = shown.block.blockNumber();
            const auto [colour, provider] = MarkOf(PaneEdit::Living(m_edit->m_lineMarks), line);
            return provider ? provider->LineMarkTip(line) : QString();
        }
        return {};
    }

    PaneEdit *m_edit;
};

// The overview over the vertical scroll bar's groove: one pixel row a tick,
// at the relative places of the ticked lines; the slider stays clear of them.
class PaneOverview : public QWidget
{
public:
    PaneOverview(PaneEdit *edit, QScrollBar *bar)
        : QWidget(bar), m_edit(edit), m_bar(bar)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(bar->rect());
        bar->installEventFilter(this);
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
        connect(bar, &QScrollBar::rangeChanged, this, qOverload<>(&QWidget::update));
    }

    // Any tick may have changed: the ticks are placed anew at the next paint.
    void Invalidate()
    {
        m_ticks = QImage();
        m_changedRows.clear();
        update();
    }

    // The ticks of `lines` of `provider` changed, and the number of its lines
    // did not: their rows are placed anew at the next paint, and only they
    // are painted.
    void LinesChanged(const OverviewProvider *provider, std::span<const qint32> lines)
    {
        if (m_ticks.isNull())
            return;
        const qsizetype count = provider->OverviewLines();
        for (qint32 line : lines) {
            const int row = int(line * qsizetype(m_ticks.height()) / count);
            m_changedRows.push_back(row);
            update(m_groove.left(), m_groove.top() + row, m_groove.width(), 1);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar && event->type() == QEvent::Resize) {
            setGeometry(m_bar->rect());
            Invalidate();
        } else if (watched == m_bar && event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const auto [provider, line] = TickedLineNear(help->pos().y());
            if (provider) {
                QToolTip::showText(help->globalPos(), provider->TickTip(line), m_bar);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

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
    // The first ticked line of a provider whose tick falls into `row` of
    // `rows`: line L falls into row L * rows / count.
    static qsizetype TickedInRow(const OverviewProvider &provider, qsizetype row, qsizetype rows)
    {
        const qsizetype count = provider.OverviewLines();
        return provider.FirstTicked((row * count + rows - 1) / rows, ((row + 1) * count + rows - 1) / rows);
    }

    // The ticked line (and its provider) whose tick lies nearest the bar's
    // height `y`, a few pixels at most away and clear of the slider; no
    // provider when there is none.
    std::pair<const OverviewProvider *, qsizetype> TickedLineNear(int y) const
    {
        QRect slider;
        const QRect groove = Groove(slider);
        if (groove.height() <= 0 || slider.contains(groove.left(), y))
            return {nullptr, -1};
        const auto &providers = PaneEdit::Living(m_edit->m_overviews);
        const qsizetype height = groove.height();
        for (int distance = 0; distance <= 2; ++distance) {
            for (int row : {y - groove.top() - distance, y - groove.top() + distance}) {
                if (row < 0 || row >= height || slider.contains(groove.left(), groove.top() + row))
                    continue;
                for (const auto &entry : providers) {
                    const qsizetype line = TickedInRow(*entry.provider, row, height);
                    if (line >= 0)
                        return {entry.provider, line};
                }
            }
        }
        return {nullptr, -1};
    }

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

    // A row shows the first provider's tick that falls into it.
    void PlaceRow(int row)
    {
        QRgb tick = 0;
        for (const auto &entry : PaneEdit::Living(m_edit->m_overviews)) {
            const qsizetype line = TickedInRow(*entry.provider, row, m_ticks.height());
            if (line >= 0) {
                tick = entry.provider->TickColour(line).rgba();
                break;
            }
        }
        m_ticks.setPixel(0, row, tick);
    }

    PaneEdit *m_edit;
    QScrollBar *m_bar;
    // The tick of each row of the groove (transparent for none), placed for
    // the providers as they are but the changed rows; null until the next
    // paint places them.
    QImage m_ticks;
    std::vector<int> m_changedRows;
    QRect m_groove;
};

PaneEdit::PaneEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Before anything is laid out; the editor follows a new layout of its document.
    document()->setDocumentLayout(new PaneLayout(document()));
}

PaneEdit::~PaneEdit() = default;

template <typename Provider>
void PaneEdit::Insert(std::vector<Entry<Provider>> &entries, QObject *owner, Provider *provider, int order)
{
    const auto after = std::upper_bound(entries.begin(), entries.end(), order,
                                        [](int order, const Entry<Provider> &entry) { return order < entry.order; });
    entries.insert(after, Entry<Provider>{owner, provider, order});
}

template <typename Provider>
std::vector<PaneEdit::Entry<Provider>> &PaneEdit::Living(std::vector<Entry<Provider>> &entries)
{
    std::erase_if(entries, [](const Entry<Provider> &entry) { return entry.owner.isNull(); });
    return entries;
}

void PaneEdit::AddLineMarks(QObject *owner, const LineMarkProvider *provider, int order)
{
    Insert(m_lineMarks, owner, provider, order);
    if (!m_strip) {
        m_strip = new PaneMarkStrip(this);
        // The caret's narrow updates leave the lines where they are.
        connect(this, &QPlainTextEdit::updateRequest, m_strip, [this](const QRect &rect, int dy) {
            if (dy != 0)
                m_strip->scroll(0, dy);
            else if (rect.width() > viewport()->width() / 2)
                m_strip->update(0, rect.y(), m_strip->width(), rect.height());
        });
    }
    if (!m_stripShown) {
        m_stripShown = true;
        setViewportMargins(LineMarkWidth, 0, 0, 0);
        PlaceStrip();
        m_strip->show();
    }
    m_strip->update();
}

void PaneEdit::AddOverlay(QObject *owner, OverlayProvider *provider, int order)
{
    Insert(m_overlays, owner, provider, order);
    UpdateOverlays();
}

void PaneEdit::AddOverview(QObject *owner, const OverviewProvider *provider, int order)
{
    Insert(m_overviews, owner, provider, order);
    if (!m_overview)
        m_overview = new PaneOverview(this, verticalScrollBar());
    m_overview->show();
    m_overview->Invalidate();
}

void PaneEdit::RemoveProviders(QObject *owner)
{
    const auto of = [owner](const auto &entry) { return entry.owner == owner || entry.owner.isNull(); };
    std::erase_if(m_lineMarks, of);
    std::erase_if(m_overlays, of);
    std::erase_if(m_overviews, of);
    if (m_stripShown && m_lineMarks.empty()) {
        // The text gets its room back.
        m_stripShown = false;
        m_strip->hide();
        setViewportMargins(0, 0, 0, 0);
    }
    if (m_overview && m_overviews.empty())
        m_overview->hide();
    UpdateOverview();
    UpdateOverlays();
}

void PaneEdit::UpdateLineMarks()
{
    if (m_strip)
        m_strip->update();
}

void PaneEdit::UpdateOverlays()
{
    viewport()->update();
}

void PaneEdit::UpdateOverview()
{
    if (m_overview)
        m_overview->Invalidate();
}

void PaneEdit::UpdateOverview(const OverviewProvider *provider, std::span<const qint32> lines)
{
    if (m_overview)
        m_overview->LinesChanged(provider, lines);
}

void PaneEdit::PlaceStrip()
{
    const QRect contents = contentsRect();
    m_strip->setGeometry(contents.left(), contents.top(), LineMarkWidth, contents.height());
}

void PaneEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    if (m_strip)
        PlaceStrip();
}

void PaneEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (Living(m_overlays).empty())
        return;
    const std::vector<ShownBlock> shown = ShownBlocks(event->rect());
    QPainter painter(viewport());
    // An overlay's removal while another paints waits for the next paint.
    const std::vector<Entry<OverlayProvider>> overlays = m_overlays;
    for (const Entry<OverlayProvider> &entry : overlays) {
        if (entry.owner.isNull())
            continue;
        painter.save();
        entry.provider->PaintOverlay(painter, event->rect(), shown);
        painter.restore();
    }
}

std::vector<ShownBlock> PaneEdit::ShownBlocks(QRect area) const
{
    std::vector<ShownBlock> shown;
    if (area.isNull())
        area = viewport()->rect();
    // Block by block from the top, as QPlainTextEdit paints them.
    const QAbstractTextDocumentLayout *layout = document()->documentLayout();
    QTextBlock block = firstVisibleBlock();
    QPointF origin = PlaceOf(block).topLeft();
    for (; block.isValid() && origin.y() <= area.bottom(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const QSizeF size = layout->blockBoundingRect(block).size();
        if (origin.y() + size.height() >= area.top())
            shown.push_back({block, QRectF(origin, size)});
        origin.ry() += size.height();
    }
    return shown;
}

QRectF PaneEdit::PlaceOf(const QTextBlock &block) const
{
    return blockBoundingGeometry(block).translated(contentOffset());
}

bool PaneEdit::Shows(int position) const
{
    const QTextBlock target = document()->findBlock(position);
    const qreal bottom = viewport()->height();
    for (const ShownBlock &shown : ShownBlocks()) {
        if (shown.block != target)
            continue;
        const QTextLine line = target.layout()->lineForTextPosition(position - target.position());
        const qreal top = line.isValid() ? shown.place.top() + line.y() : shown.place.top();
        const qreal height = line.isValid() ? line.height() : shown.place.height();
        return top >= 0 && top + height <= bottom;
    }
    return false;
}

void PaneEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        // Shift+Enter would put a line separator: it breaks the line as Enter does.
        QKeyEvent enter(event->type(), event->key(), event->modifiers() & Qt::KeypadModifier,
                        QStringLiteral("\r"), event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    const QString text = WithPaneLineEnds(event->text());
    if (text == event->text() || isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // A separator typed as a character: Qt takes no CR as typed text.
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    event->accept();
}

void PaneEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = WithPaneLineEnds(event->commitString());
    if (commit == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent plain(event->preeditString(), event->attributes());
    plain.setCommitString(commit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&plain);
    event->setAccepted(plain.isAccepted());
}

void PaneEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData plain;
    plain.setText(WithPaneLineEnds(source->text()));
    QPlainTextEdit::insertFromMimeData(&plain);
}
