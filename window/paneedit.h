#pragma once

// The text widget of a pane: a QPlainTextEdit that offers places to what is
// laid over it. Beside the text, a strip of line marks in the pane's own left
// margin; over the text, overlays painted after it; in the vertical scroll
// bar's groove, an overview of where the marked lines are. The pane draws
// them all, asking the providers added to it what to draw; each walk over the
// visible lines is the pane's one walk (ShownBlocks).

#include <QColor>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>

#include <span>
#include <vector>

class PaneEdit;
class PaneMarkStrip;
class PaneOverview;

// A line on screen: its block and its place in the viewport.
struct ShownBlock {
    QTextBlock block;
    QRectF place;
};

// Says what the strip beside the text shows for each line.
class LineMarkProvider
{
public:
    virtual ~LineMarkProvider() = default;
    // The colour of the mark beside `line` (a block number); invalid for none.
    virtual QColor LineMark(qsizetype line) const = 0;
    // The tooltip of that mark; empty for none.
    virtual QString LineMarkTip(qsizetype line) const = 0;
};

// Draws over the text once it is drawn.
class OverlayProvider
{
public:
    virtual ~OverlayProvider() = default;
    // `area` is the part of the viewport being repainted; `shown` the
    // visible lines that meet it, top to bottom.
    virtual void PaintOverlay(QPainter &painter, const QRect &area, std::span<const ShownBlock> shown) = 0;
};

// Says where the ticks of the scroll bar's overview go: one row of the
// groove stands for the lines whose ticks fall into it (line L into row
// L * rows / OverviewLines()), and shows the first of them that has a tick.
class OverviewProvider
{
public:
    virtual ~OverviewProvider() = default;
    // The lines the groove stands for.
    virtual qsizetype OverviewLines() const = 0;
    // The first line in [from, to) that has a tick, -1 when none has.
    virtual qsizetype FirstTicked(qsizetype from, qsizetype to) const = 0;
    // The colour of a line's tick, and its tooltip.
    virtual QColor TickColour(qsizetype line) const = 0;
    virtual QString TickTip(qsizetype line) const = 0;
};

class PaneEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit PaneEdit(QWidget *parent = nullptr);
    ~PaneEdit() override;

    // Width of the strip of line marks in logical pixels; while a provider
    // of line marks is added, the text moves right by as much.
    static constexpr int LineMarkWidth = 5;

    // Providers are asked in `order` (lower first; of one order, the first
    // added first): the first line mark and the first overview tick of a line
    // that a provider gives is the one shown, and overlays paint one after
    // the other. A provider is asked while `owner` lives; RemoveProviders
    // takes an owner's providers away at once.
    void AddLineMarks(QObject *owner, const LineMarkProvider *provider, int order = 0);
    void AddOverlay(QObject *owner, OverlayProvider *provider, int order = 0);
    void AddOverview(QObject *owner, const OverviewProvider *provider, int order = 0);
    void RemoveProviders(QObject *owner);

    // What the providers say changed: the strip is painted anew; the overlays
    // are painted anew; every tick of the overview is placed anew, or those
    // of `lines` of `provider` (the number of its lines the same).
    void UpdateLineMarks();
    void UpdateOverlays();
    void UpdateOverview();
    void UpdateOverview(const OverviewProvider *provider, std::span<const qint32> lines);

    // The visible lines that meet the rows of `area` of the viewport (all of
    // it when null), top to bottom, where they stand.
    std::vector<ShownBlock> ShownBlocks(QRect area = QRect()) const;
    // Where a line stands in the viewport (QPlainTextEdit's place of it).
    QRectF PlaceOf(const QTextBlock &block) const;

    // Whether the line of the caret at `position` stands wholly in the
    // viewport. Looks at the visible lines only.
    bool Shows(int position) const;

protected:
    // A pane's lines end with line breaks only: Shift+Enter, typed or
    // composed text and pasted or dropped text bring no line separator
    // (U+2028) in, each becomes a line break.
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PaneMarkStrip;
    friend class PaneOverview;

    template <typename Provider>
    struct Entry {
        QPointer<QObject> owner;
        Provider *provider;
        int order;
    };
    template <typename Provider>
    static void Insert(std::vector<Entry<Provider>> &entries, QObject *owner, Provider *provider, int order);
    // The providers whose owners live, in order; the others are forgotten.
    template <typename Provider>
    static std::vector<Entry<Provider>> &Living(std::vector<Entry<Provider>> &entries);

    void PlaceStrip();

    std::vector<Entry<const LineMarkProvider>> m_lineMarks;
    std::vector<Entry<OverlayProvider>> m_overlays;
    std::vector<Entry<const OverviewProvider>> m_overviews;
    PaneMarkStrip *m_strip = nullptr;
    // Whether the strip and its margin are there.
    bool m_stripShown = false;
    PaneOverview *m_overview = nullptr;
};
