// The aids' tool windows and dialogs (Find, Find and replace, the work list,
// Go to) as they open on small screens: wholly inside the screen's free part
// at any font and wherever the main window stands, sized down to fit when
// they are larger, placed from their laid-out size, and left where the user
// moved them. The screen is the offscreen platform's, set by the test's
// configuration (tests/assist/screens/), with window frames drawn around windows.

#include "assist/assists.h"
#include "assist/beside.h"
#include "assist/findwindow.h"
#include "assist/gotodialog.h"
#include "assist/suggestions.h"
#include "assist/worklist.h"
#include "tests/support/aided_window.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

enum class Tool { Find, Replace, WorkList, GoTo, Suggestions };

QWidget *Open(Assists &assists, Tool tool)
{
    switch (tool) {
    case Tool::Find:
        assists.Find()->Open(false);
        return assists.Find();
    case Tool::Replace:
        assists.Find()->Open(true);
        return assists.Find();
    case Tool::WorkList:
        assists.Work()->Bring();
        return assists.Work();
    case Tool::GoTo:
        assists.GoTo()->Open();
        return assists.GoTo();
    case Tool::Suggestions:
        assists.Suggest()->Bring();
        return assists.Suggest();
    }
    return nullptr;
}

QString Describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A pair whose lines differ in length, one of them long.
QString Pair()
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral(";Key%1;%2;info").arg(i).arg(QString("Text ").repeated(1 + (i * 7) % 23));
    return lines.join(u'\r') + u'\r';
}

} // namespace

class tst_beside : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fitsTheRoomTheFrameLeaves_data();
    void fitsTheRoomTheFrameLeaves();
    void eachToolOpensInsideTheScreen_data();
    void eachToolOpensInsideTheScreen();
    void toolStaysWhereTheUserMovedIt_data();
    void toolStaysWhereTheUserMovedIt();
    void toolMovedOffTheScreenComesBackInside();

private:
    QFont m_font;
};

void tst_beside::init()
{
    m_font = QApplication::font();
}

void tst_beside::cleanup()
{
    QApplication::setFont(m_font);
}

void tst_beside::fitsTheRoomTheFrameLeaves_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("expected");
    const QRect xga(0, 0, 1024, 768);
    QTest::newRow("fits") << QSize(520, 300) << QMargins(4, 24, 4, 4) << xga << QSize(520, 300);
    QTest::newRow("fits exactly") << QSize(1016, 740) << QMargins(4, 24, 4, 4) << xga << QSize(1016, 740);
    // 1024 - 4 - 4, 768 - 24 - 4.
    QTest::newRow("too wide") << QSize(1017, 300) << QMargins(4, 24, 4, 4) << xga << QSize(1016, 300);
    QTest::newRow("too tall") << QSize(500, 741) << QMargins(4, 24, 4, 4) << xga << QSize(500, 740);
    QTest::newRow("larger both ways, no frame")
        << QSize(2000, 1500) << QMargins() << QRect(1920, 32, 640, 448) << QSize(640, 448);
    QTest::newRow("a frame larger than the screen") << QSize(300, 200) << QMargins(400, 0, 400, 0)
                                                     << QRect(0, 0, 640, 480) << QSize(1, 200);
}

void tst_beside::fitsTheRoomTheFrameLeaves()
{
    QFETCH(QSize, size);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QSize, expected);
    QCOMPARE(FitInside(size, frame, available), expected);
}

void tst_beside::eachToolOpensInsideTheScreen_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("points");
    // Where the main window's frame stands, as fractions of the free part's
    // width and height; above 1 it reaches past the screen's edge.
    QTest::addColumn<QPointF>("where");
    QTest::addColumn<bool>("oversized");

    const struct {
        Tool tool;
        const char *name;
    } tools[] = {{Tool::Find, "Find"}, {Tool::Replace, "Replace"}, {Tool::WorkList, "Work list"}, {Tool::GoTo, "Go to"},
                   {Tool::Suggestions, "Suggestions"}};
    const struct {
        QPointF where;
        bool oversized;
        const char *name;
    } places[] = {{{0, 0}, false, "top left"},
                  {{0.5, 0.3}, false, "middle"},
                  {{0.9, 0.8}, false, "reaching past the bottom right"},
                  {{0, 0}, true, "larger than the screen"}};
    for (const auto &tool : tools)
        for (const int points : {0, 14, 28})
            for (const auto &place : places)
                QTest::addRow("%s, %s, %s", tool.name, points ? qPrintable(QString::number(points) + " pt") : "usual font",
                              place.name)
                    << int(tool.tool) << points << place.where << place.oversized;
}

void tst_beside::eachToolOpensInsideTheScreen()
{
    QFETCH(int, tool);
    QFETCH(int, points);
    QFETCH(QPointF, where);
    QFETCH(bool, oversized);
    if (points) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    AidedWindow aided(true, {.source = Pair(), .destination = Pair(), .shown = false});
    frmLanguage &window = aided.window;
    Assists *assists = aided.assists;
    const QRect available = window.screen()->availableGeometry();
    if (oversized)
        window.resize(available.size() + QSize(200, 150));
    window.move(available.topLeft() + QPoint(int(where.x() * available.width()), int(where.y() * available.height())));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QWidget *opened = Open(*assists, Tool(tool));
    QVERIFY(opened->isVisible());
    // As it is shown, before any later correction.
    const QRect frame = opened->frameGeometry();
    QVERIFY2(frame != opened->geometry(), "the platform draws no frame");
    QVERIFY2(available.contains(frame), qPrintable(Describe(frame) + " outside " + Describe(available)));
    QVERIFY(QTest::qWaitForWindowExposed(opened));
    QCoreApplication::processEvents();
    const QRect shown = opened->frameGeometry();
    QVERIFY2(available.contains(shown), qPrintable(Describe(shown) + " outside " + Describe(available)));
    // Laid out and measured: as large as its contents need where the screen
    // has room for that, else as large as the screen.
    const QLayout *layout = opened->layout();
    const QSize room = available.size() - (frame.size() - opened->size());
    const QSize needs = layout->totalSizeHint();
    const QSize expected = needs.boundedTo(room);
    QVERIFY2(opened->width() >= expected.width() && opened->height() >= expected.height(),
             qPrintable(QStringLiteral("%1x%2, needs %3x%4").arg(opened->width()).arg(opened->height())
                            .arg(expected.width()).arg(expected.height())));
    // Its buttons and fields lie inside it.
    for (QWidget *child : opened->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow())
            QVERIFY2(opened->rect().contains(child->geometry()) || needs.width() > room.width()
                         || needs.height() > room.height(),
                     qPrintable(child->objectName() + " " + Describe(child->geometry())));
    }
}

void tst_beside::toolStaysWhereTheUserMovedIt_data()
{
    QTest::addColumn<int>("tool");
    QTest::newRow("Find") << int(Tool::Find);
    QTest::newRow("Work list") << int(Tool::WorkList);
    QTest::newRow("Go to") << int(Tool::GoTo);
    QTest::newRow("Suggestions") << int(Tool::Suggestions);
}

void tst_beside::toolStaysWhereTheUserMovedIt()
{
    QFETCH(int, tool);
    AidedWindow aided(true, {.shown = false});
    frmLanguage &window = aided.window;
    Assists *assists = aided.assists;
    const QRect available = window.screen()->availableGeometry();
    window.move(available.topLeft());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *opened = Open(*assists, Tool(tool));
    QVERIFY(QTest::qWaitForWindowExposed(opened));
    opened->hide();
    // As small as it may be, moved a little from the screen's corner as far
    // as the screen leaves room for it.
    opened->resize(opened->minimumSize());
    const QSize outer = opened->frameGeometry().size();
    const QPoint moved = available.topLeft()
        + QPoint(std::min(3, available.width() - outer.width()), std::min(5, available.height() - outer.height()));
    opened->move(moved);
    window.activateWindow();
    Open(*assists, Tool(tool));
    QCoreApplication::processEvents();
    QCOMPARE(opened->frameGeometry().topLeft(), moved);
}

void tst_beside::toolMovedOffTheScreenComesBackInside()
{
    AidedWindow aided(true, {.shown = false});
    frmLanguage &window = aided.window;
    Assists *assists = aided.assists;
    const QRect available = window.screen()->availableGeometry();
    window.move(available.topLeft());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *opened = Open(*assists, Tool::Replace);
    QVERIFY(QTest::qWaitForWindowExposed(opened));
    opened->hide();
    opened->move(available.right() - 20, available.bottom() - 20);
    Open(*assists, Tool::Replace);
    QVERIFY(available.contains(opened->frameGeometry()));
    // Against the corner it was pushed past: the least move.
    QCOMPARE(opened->frameGeometry().bottomRight(), available.bottomRight());
}

QTEST_MAIN(tst_beside)
#include "tst_beside.moc"
