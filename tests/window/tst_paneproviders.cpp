// What a pane offers to what is laid over it: the strip of line marks in its
// left margin, overlays over the text in their order, the scroll bar's
// overview, and the visible lines they are drawn for. Providers that the test
// writes say what to draw; the pixels of the pane show what was drawn.

#include "tests/support/widget_reading.h"
#include "window/paneedit.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>

#include <map>
#include <memory>
#include <set>

namespace {

// The document's block count and OverviewLines both come from this number, so a tick's expected
// row can be worked out as line * rows / Lines.
constexpr int Lines = 400;

QString Text()
{
    QStringList lines;
    for (int i = 0; i < Lines; ++i)
        lines << QStringLiteral(";Key%1;Text of line %1").arg(i);
    // Joining puts no newline after the last line, so the document has exactly 400 blocks, 0 to
    // 399. A trailing newline would add an empty block 400.
    return lines.join(u'\n');
}

// Marks the lines it is given, in one colour.
class Marks : public LineMarkProvider, public OverviewProvider
{
public:
    Marks(QColor colour, std::set<qsizetype> lines)
        : m_colour(colour), m_lines(std::move(lines))
    {
    }

    QColor LineMark(qsizetype line) const override
    {
        ++asked;
        // A default-constructed QColor is invalid, and that is how a line without a mark is told
        // apart from one with a colour.
        return m_lines.contains(line) ? m_colour : QColor();
    }
    QString LineMarkTip(qsizetype line) const override
    {
        return m_lines.contains(line) ? QStringLiteral("%1 mark of line %2").arg(m_colour.name()).arg(line) : QString();
    }
    qsizetype OverviewLines() const override { return Lines; }
    qsizetype FirstTicked(qsizetype from, qsizetype to) const override
    {
        ++asked;
        // The range is half open: with lines {100, 200, 300}, asking from 101 to 200 gives -1, and
        // from 101 to 201 gives 200. The ordered set makes lower_bound land on the first
        // candidate.
        const auto it = m_lines.lower_bound(from);
        return it != m_lines.end() && *it < to ? *it : -1;
    }
    QColor TickColour(qsizetype) const override { return m_colour; }
    QString TickTip(qsizetype line) const override { return QStringLiteral("tick of line %1").arg(line); }

    // Counts calls of LineMark and FirstTicked, which are const, hence mutable.
    mutable int asked = 0;

private:
    QColor m_colour;
    std::set<qsizetype> m_lines;
};

// Fills the same square of the viewport in its colour, and keeps the visible
// lines it was handed.
class Fill : public OverlayProvider
{
public:
    explicit Fill(QColor colour)
        : m_colour(colour)
    {
    }

    void PaintOverlay(QPainter &painter, const QRect &, std::span<const ShownBlock> shown) override
    {
        // The square is the same for each instance, so the later of two overlays covers the
        // earlier one completely and a single pixel tells their order.
        painter.fillRect(QRect(20, 20, 10, 10), m_colour);
        // A state left behind is not the next overlay's.
        painter.setOpacity(0.1);
        // Starting afresh on each call leaves only the last paint's lines here, however often the
        // pane painted before.
        lines.clear();
        for (const ShownBlock &block : shown)
            lines.append(block.block.blockNumber());
        ++painted;
    }

    QList<int> lines;
    int painted = 0;

private:
    QColor m_colour;
};

} // namespace

// QTest runs init() and cleanup() around each test function and each data row, so every case
// starts with a new pane and a new owner that has no providers registered.
class tst_paneproviders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void overlaysPaintInTheirOrder_data();
    void overlaysPaintInTheirOrder();
    void overlaysAreHandedTheVisibleLines_data();
    void overlaysAreHandedTheVisibleLines();
    void theStripTakesItsRoomWhileItHasMarks();
    void theStripTakesItsRoomBeforeThePaneIsShown();
    void theFirstMarkOfALineShows();
    void theOverviewShowsEachCategory();
    void aGoneOwnersProvidersAreNotAsked();

private:
    // grab() renders the viewport at once, so the pixel reflects the providers registered at this
    // moment without waiting for a paint event.
    QColor PixelOfViewport(QPoint at) { return m_edit->viewport()->grab().toImage().pixelColor(at); }
    // The colour of the strip beside a line's first character.
    QColor StripBeside(int line);
    // The gap between the pane's frame and its viewport: 0 while the viewport fills the contents,
    // the strip's width once the strip pushes it right.
    int Room() const { return m_edit->viewport()->geometry().left() - m_edit->contentsRect().left(); }

    std::unique_ptr<PaneEdit> m_edit;
    std::unique_ptr<QObject> m_owner;
};

void tst_paneproviders::init()
{
    // The tests use widget coordinates directly as image pixels, which holds only at a ratio of 1.
    QVERIFY(qFuzzyCompare(qApp->devicePixelRatio(), 1.0));
    m_edit = std::make_unique<PaneEdit>();
    m_owner = std::make_unique<QObject>();
    m_edit->resize(400, 300);
    m_edit->setPlainText(Text());
    m_edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
}

void tst_paneproviders::cleanup()
{
    // The owner goes first, while the pane it registered providers with still exists.
    m_owner.reset();
    m_edit.reset();
}

QColor tst_paneproviders::StripBeside(int line)
{
    // cursorRect() is in viewport coordinates, but the image below is of the whole pane, so the
    // rectangle is moved by the viewport's offset.
    const QRect caret = m_edit->cursorRect(QTextCursor(m_edit->document()->findBlockByNumber(line)))
                            .translated(m_edit->viewport()->geometry().topLeft());
    // Two pixels in from the frame lies inside the five-pixel strip.
    return m_edit->grab().toImage().pixelColor(m_edit->contentsRect().left() + 2, caret.center().y());
}

void tst_paneproviders::overlaysPaintInTheirOrder_data()
{
    QTest::addColumn<int>("redOrder");
    QTest::addColumn<int>("blueOrder");
    QTest::addColumn<bool>("redFirst");
    QTest::addColumn<QString>("shown");

    QTest::newRow("one order: as added") << 0 << 0 << true << "blue";
    QTest::newRow("one order: as added, the other way") << 0 << 0 << false << "red";
    // Blue is added first here, yet with order 1 it still paints after red's 0.
    QTest::newRow("a lower order under, though added later") << 0 << 1 << false << "blue";
    QTest::newRow("a higher order on top, though added first") << 1 << 0 << true << "red";
}

void tst_paneproviders::overlaysPaintInTheirOrder()
{
    QFETCH(int, redOrder);
    QFETCH(int, blueOrder);
    QFETCH(bool, redFirst);
    QFETCH(QString, shown);
    Fill red(Qt::red);
    Fill blue(Qt::blue);
    if (redFirst) {
        m_edit->AddOverlay(m_owner.get(), &red, redOrder);
        m_edit->AddOverlay(m_owner.get(), &blue, blueOrder);
    } else {
        m_edit->AddOverlay(m_owner.get(), &blue, blueOrder);
        m_edit->AddOverlay(m_owner.get(), &red, redOrder);
    }
    // Both paint, whole: neither replaces the other, and the one painted
    // last is on top, unfaded by what the one before left.
    QCOMPARE(PixelOfViewport(QPoint(25, 25)), QColor(shown));
    QVERIFY(red.painted > 0);
    QVERIFY(blue.painted > 0);

    m_edit->RemoveProviders(m_owner.get());
    QVERIFY(PixelOfViewport(QPoint(25, 25)) != QColor(Qt::red));
    QVERIFY(PixelOfViewport(QPoint(25, 25)) != QColor(Qt::blue));
}

void tst_paneproviders::overlaysAreHandedTheVisibleLines_data()
{
    QTest::addColumn<int>("scrolledTo");
    QTest::newRow("the top") << 0;
    QTest::newRow("the middle") << Lines / 2;
    // One past the last block, so the scroll bar holds the value at its maximum and the end of the
    // document shows.
    QTest::newRow("the end") << Lines;
}

void tst_paneproviders::overlaysAreHandedTheVisibleLines()
{
    QFETCH(int, scrolledTo);
    // A few lines hidden and a wrapped one among them.
    for (int line : {3, scrolledTo + 2, scrolledTo + 5}) {
        if (line < Lines)
            m_edit->document()->findBlockByNumber(line).setVisible(false);
    }
    QTextCursor(m_edit->document()->findBlockByNumber(std::min(scrolledTo + 1, Lines - 1)))
        .insertText(QString("long ").repeated(40));
    // Changing a block's visibility does not lay the document out again by itself. Marking it
    // dirty does, and it has to happen before scrolling so that the scroll range fits the new
    // layout.
    m_edit->document()->markContentsDirty(0, m_edit->document()->characterCount());
    m_edit->verticalScrollBar()->setValue(scrolledTo);
    Fill fill(Qt::red);
    m_edit->AddOverlay(m_owner.get(), &fill);
    // repaint() paints synchronously, so fill.lines is filled by the time it is compared.
    m_edit->viewport()->repaint();

    // A line is on screen where the caret at its start or its end would be.
    QList<int> expected;
    const int height = m_edit->viewport()->height();
    // Walks the whole document rather than starting at the first visible block, so the expected
    // list does not depend on ShownBlocks().
    for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        QTextCursor cursor(block);
        const int top = m_edit->cursorRect(cursor).top();
        cursor.movePosition(QTextCursor::EndOfBlock);
        const int bottom = m_edit->cursorRect(cursor).bottom();
        // A line only partly on screen counts too: one whose first rows are scrolled off has a
        // negative top but a bottom of 0 or more.
        if (bottom >= 0 && top < height)
            expected.append(block.blockNumber());
    }
    // Keeps the comparisons below from passing on an empty or nearly empty list.
    QVERIFY(expected.size() > 5);
    QCOMPARE(fill.lines, expected);
    QList<int> walked;
    for (const ShownBlock &shown : m_edit->ShownBlocks())
        walked.append(shown.block.blockNumber());
    QCOMPARE(walked, expected);
}

void tst_paneproviders::theStripTakesItsRoomWhileItHasMarks()
{
    QCOMPARE(Room(), 0);
    Marks marks(Qt::red, {1});
    m_edit->AddLineMarks(m_owner.get(), &marks);
    QCOMPARE(Room(), PaneEdit::LineMarkWidth);
    QCOMPARE(PaneEdit::LineMarkWidth, 5);
    QCOMPARE(StripBeside(1), QColor(Qt::red));
    // The strip keeps its place when the pane's size changes.
    m_edit->resize(300, 200);
    QCOMPARE(StripBeside(1), QColor(Qt::red));
    m_edit->RemoveProviders(m_owner.get());
    QCOMPARE(Room(), 0);
}

void tst_paneproviders::theStripTakesItsRoomBeforeThePaneIsShown()
{
    PaneEdit edit;
    edit.resize(300, 200);
    edit.setPlainText(Text());
    Marks marks(Qt::red, {1});
    edit.AddLineMarks(m_owner.get(), &marks);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(edit.viewport()->geometry().left() - edit.contentsRect().left(), PaneEdit::LineMarkWidth);
    // marks is destroyed before edit, and m_owner outlives both, so the pane has to drop its
    // pointer to marks here.
    edit.RemoveProviders(m_owner.get());
}

void tst_paneproviders::theFirstMarkOfALineShows()
{
    Marks first(Qt::red, {0, 2});
    Marks second(Qt::blue, {1, 2});
    m_edit->AddLineMarks(m_owner.get(), &second, 1);
    m_edit->AddLineMarks(m_owner.get(), &first, 0);
    QCOMPARE(Room(), PaneEdit::LineMarkWidth);
    const QColor base = m_edit->palette().color(QPalette::Base);
    QCOMPARE(StripBeside(0), QColor(Qt::red));
    QCOMPARE(StripBeside(1), QColor(Qt::blue));
    QCOMPARE(StripBeside(2), QColor(Qt::red));
    QCOMPARE(StripBeside(3), base);

    // The tooltip is that of the mark shown.
    QWidget *strip = nullptr;
    // The strip is found by its shape: a visible direct child exactly as wide as LineMarkWidth.
    for (QWidget *child : m_edit->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->width() == PaneEdit::LineMarkWidth && child->isVisible())
            strip = child;
    }
    QVERIFY(strip);
    const auto middleOf = [this](int line) {
        return m_edit->cursorRect(QTextCursor(m_edit->document()->findBlockByNumber(line))).center().y();
    };
    QCOMPARE(ToolTipAt(strip, QPoint(2, middleOf(1))), QString("#0000ff mark of line 1"));
    QCOMPARE(ToolTipAt(strip, QPoint(2, middleOf(2))), QString("#ff0000 mark of line 2"));
    QCOMPARE(ToolTipAt(strip, QPoint(2, middleOf(3))), QString());
}

void tst_paneproviders::theOverviewShowsEachCategory()
{
    Marks first(Qt::red, {40, 200});
    Marks second(Qt::blue, {100, 200, 300});
    m_edit->AddOverview(m_owner.get(), &first);
    m_edit->AddOverview(m_owner.get(), &second);
    QScrollBar *bar = m_edit->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    const QRect groove = ScrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    const QRect slider = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    QVERIFY(groove.height() > 100);

    std::map<int, QColor> ticks;
    const QImage image = bar->grab().toImage();
    for (int y = groove.top(); y <= groove.bottom(); ++y) {
        const QColor colour = image.pixelColor(groove.center().x(), y);
        // Rows under the slider are skipped, as its drawing may cover the groove. Only exact red
        // or blue counts, so the style's own shades are not taken for ticks.
        if (!slider.contains(groove.center().x(), y) && (colour == Qt::red || colour == Qt::blue))
            ticks[y - groove.top()] = colour;
    }
    // Line L in row L * rows / lines; a line of both in the first one's colour.
    const int rows = groove.height();
    const std::map<int, QColor> expected = {{40 * rows / Lines, Qt::red},
                                            {100 * rows / Lines, Qt::blue},
                                            {200 * rows / Lines, Qt::red},
                                            {300 * rows / Lines, Qt::blue}};
    QCOMPARE(ticks, expected);
    QCOMPARE(ToolTipAt(bar, QPoint(bar->width() / 2, groove.top() + 300 * rows / Lines)), QString("tick of line 300"));
    QCOMPARE(ToolTipAt(bar, QPoint(bar->width() / 2, groove.top() + 250 * rows / Lines)), QString());
}

void tst_paneproviders::aGoneOwnersProvidersAreNotAsked()
{
    // An owner of the test's own, so that it can be destroyed midway while the pane lives on.
    auto owner = std::make_unique<QObject>();
    Marks marks(Qt::red, {0});
    Fill fill(Qt::red);
    m_edit->AddLineMarks(owner.get(), &marks);
    m_edit->AddOverview(owner.get(), &marks);
    m_edit->AddOverlay(owner.get(), &fill);
    m_edit->grab();
    // Shows that both providers were really in use, without which the zeros at the end would prove
    // nothing.
    QVERIFY(marks.asked > 0);
    QVERIFY(fill.painted > 0);
    // RemoveProviders() is not called: destroying the owner alone has to be enough for the pane to
    // let go of them.
    owner.reset();
    marks.asked = 0;
    fill.painted = 0;
    // From here on, each step gives the pane a reason to ask again: refreshing the overview, a new
    // size, and painting the pane and its scroll bar.
    m_edit->UpdateOverview();
    m_edit->resize(350, 250);
    m_edit->grab();
    m_edit->verticalScrollBar()->grab();
    QCOMPARE(marks.asked, 0);
    QCOMPARE(fill.painted, 0);
}

QTEST_MAIN(tst_paneproviders)
#include "tst_paneproviders.moc"
