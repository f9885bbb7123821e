// Caret tracking in the real window: counter, keyword, indicator and, with
// auto-select down, the linked panes, driven by key presses and mouse clicks.

#include "window/caret.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/picturebox.h"
#include "window/statusbarbox.h"
#include "window/toolbarbox.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

const QString Example = QStringLiteral(";Test.Info;You can read me;Location = start");

// The indicator as a user sees it: the colour key it shows and its colour.
struct Indicator {
    QString kind;
    QColor colour;
    bool operator==(const Indicator &other) const = default;
};

const Indicator Kinds[] = {
    {QStringLiteral("NOTHING"), QColor(255, 255, 255)},
    {QStringLiteral("KEYWORD"), QColor(255, 100, 100)},
    {QStringLiteral("TEXT"), QColor(100, 255, 100)},
    {QStringLiteral("INFO"), QColor(100, 100, 255)},
};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The caret's field on its own terms: the separators in front of the caret on
// its line, -1 for an empty line (see the line analysis).
int FieldOf(const QString &text, qsizetype caret)
{
    const QString before = text.left(caret);
    const qsizetype lineStart = before.lastIndexOf(QChar(13));
    const qsizetype lineEnd = text.indexOf(QChar(13), caret);
    const bool emptyLine = lineStart < 0 && (lineEnd == 0 || text.isEmpty());
    return emptyLine ? -1 : int(before.mid(lineStart + 1).count(u';'));
}

} // namespace

Q_DECLARE_METATYPE(Key)

class tst_Caret : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void counterAndKindAlongTheExampleLine();
    void clicksOnTheExampleLine_data();
    void clicksOnTheExampleLine();
    void unlabelledFieldsLeaveTheIndicator_data();
    void unlabelledFieldsLeaveTheIndicator();
    void autoSelectUpLeavesTheOtherPane_data();
    void autoSelectUpLeavesTheOtherPane();
    void autoSelectDownFromTheDestination();
    void autoSelectDownFromTheSource();
    void autoSelectDownSearchesWithAnEmptyKeyword();
    void nestedRunChangesTheKeywordBeforeTheSearch();
    void counterShowsOffsetsBeyondSixteenBits();
    void depthBoundStopsARunawayNesting();

private:
    PaneBox *PaneOf(Pane pane) const { return pane == SourcePane ? m_window->rtbS : m_window->rtbD; }
    void ClickAt(PaneBox *pane, qsizetype offset);
    void Press(PaneBox *pane, const QList<Key> &keys);
    void ClickAutoSelect();
    QString Counter() const { return m_window->StatusBar->Panels(1)->Text(); }
    Indicator Shown() const;

    std::unique_ptr<frmLanguage> m_window;
};

void tst_Caret::init()
{
    m_window = std::make_unique<frmLanguage>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_Caret::cleanup()
{
    m_window.reset();
}

void tst_Caret::ClickAt(PaneBox *pane, qsizetype offset)
{
    QTextCursor cursor(pane->Widget()->document());
    cursor.setPosition(int(offset));
    const QRect rect = pane->Widget()->cursorRect(cursor);
    QTest::mouseClick(pane->Widget()->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + 1, rect.center().y()));
}

void tst_Caret::Press(PaneBox *pane, const QList<Key> &keys)
{
    for (const Key &k : keys)
        QTest::keyClick(pane->Widget(), k.key, k.modifiers);
}

void tst_Caret::ClickAutoSelect()
{
    ToolbarButton *button = m_window->Toolbar->Buttons(QStringLiteral("auto_select"));
    const int before = button->Value();
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    QCOMPARE(button->Value() != 0, before == 0);
}

Indicator tst_Caret::Shown() const
{
    // The top left corner is background: the first text line holds a space.
    const QImage image = m_window->picColor->Image();
    return {m_window->picColor->accessibleDescription(), image.pixelColor(2, 2)};
}

void tst_Caret::counterAndKindAlongTheExampleLine()
{
    m_window->rtbS->SetText(Example);
    // Offset 0 from elsewhere: "Counter: 0" and NOTHING.
    Press(m_window->rtbS, {{Qt::Key_End}, {Qt::Key_Home}});
    QCOMPARE(Counter(), QStringLiteral("Counter: 0"));
    QCOMPARE(Shown(), Kinds[0]);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Test.Info"));

    for (qsizetype offset = 1; offset <= Example.size(); ++offset) {
        Press(m_window->rtbS, {{Qt::Key_Right}});
        QCOMPARE(Counter(), QStringLiteral("Counter: %1").arg(offset));
        QCOMPARE(Shown(), Kinds[FieldOf(Example, offset)]);
        QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Test.Info"));
    }
    // The kinds at the edges of the fields, spelled out.
    QCOMPARE(FieldOf(Example, 10), 1);
    QCOMPARE(FieldOf(Example, 11), 2);
    QCOMPARE(FieldOf(Example, 26), 2);
    QCOMPARE(FieldOf(Example, 27), 3);
    QCOMPARE(Shown(), Kinds[3]);

    // Nothing of this moved the other pane.
    QCOMPARE(m_window->rtbD->SelStart(), 0);
}

void tst_Caret::clicksOnTheExampleLine_data()
{
    QTest::addColumn<Pane>("pane");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<int>("kind");

    const struct {
        qsizetype offset;
        int kind;
    } clicks[] = {{1, 1}, {5, 1}, {10, 1}, {11, 2}, {26, 2}, {27, 3}, {43, 3}};
    for (Pane pane : {SourcePane, DestinationPane}) {
        for (const auto &click : clicks) {
            QTest::addRow("%s at %lld", pane == SourcePane ? "rtbS" : "rtbD", qlonglong(click.offset))
                << pane << click.offset << click.kind;
        }
    }
}

void tst_Caret::clicksOnTheExampleLine()
{
    QFETCH(Pane, pane);
    QFETCH(qsizetype, offset);
    QFETCH(int, kind);

    PaneOf(pane)->SetText(Example);
    ClickAt(PaneOf(pane), offset);
    QCOMPARE(PaneOf(pane)->SelStart(), offset);
    QCOMPARE(Counter(), QStringLiteral("Counter: %1").arg(offset));
    QCOMPARE(Shown(), Kinds[kind]);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Test.Info"));
}

void tst_Caret::unlabelledFieldsLeaveTheIndicator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("click");
    QTest::addColumn<QList<Key>>("keys");
    QTest::addColumn<int>("shownKind");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("counter");

    // Each row first clicks where a labelled kind stands, then moves the
    // caret to a field without a label.
    QTest::newRow("text beginning with CR, offset 0")
        << QStringLiteral("\r;a;b") << qsizetype(3) << QList<Key>{{Qt::Key_Home, Qt::ControlModifier}}
        << 1 << QString() << QStringLiteral("Counter: 0");
    QTest::newRow("after the fifth ;")
        << QStringLiteral(";K;T;I;X;Y") << qsizetype(6) << QList<Key>{{Qt::Key_End}} << 3
        << QStringLiteral("K") << QStringLiteral("Counter: 10");
    QTest::newRow("after the fourth ;")
        << QStringLiteral(";K;T;I;X") << qsizetype(4) << QList<Key>{{Qt::Key_End}} << 2
        << QStringLiteral("K") << QStringLiteral("Counter: 8");
    QTest::newRow("emptied pane")
        << QString() << qsizetype(0) << QList<Key>{{Qt::Key_Semicolon}, {Qt::Key_Backspace}} << 1
        << QString() << QStringLiteral("Counter: 0");
}

void tst_Caret::unlabelledFieldsLeaveTheIndicator()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, click);
    QFETCH(QList<Key>, keys);
    QFETCH(int, shownKind);
    QFETCH(QString, keyword);
    QFETCH(QString, counter);

    PaneBox *pane = m_window->rtbS;
    pane->SetText(text);
    if (click > 0)
        ClickAt(pane, click);
    Press(pane, keys);

    QCOMPARE(Shown(), Kinds[shownKind]);
    QCOMPARE(m_window->CurrentKeyword, keyword);
    QCOMPARE(Counter(), counter);
}

void tst_Caret::autoSelectUpLeavesTheOtherPane_data()
{
    QTest::addColumn<Pane>("pane");
    QTest::newRow("from rtbS") << SourcePane;
    QTest::newRow("from rtbD") << DestinationPane;
}

void tst_Caret::autoSelectUpLeavesTheOtherPane()
{
    QFETCH(Pane, pane);
    const QString text = QStringLiteral(";A;x\r;B;y\r;A;z");
    m_window->rtbS->SetText(text);
    m_window->rtbD->SetText(text);
    PaneBox *other = PaneOf(pane == SourcePane ? DestinationPane : SourcePane);
    ClickAt(other, 7);

    ClickAt(PaneOf(pane), 1);
    QCOMPARE(Counter(), QStringLiteral("Counter: 1"));
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("A"));
    QCOMPARE(Shown(), Kinds[1]);
    QCOMPARE(other->SelStart(), 7);
    // No search: a search for "A" would have selected a match in rtbS.
    QCOMPARE(m_window->rtbS->SelLength(), 0);
}

void tst_Caret::autoSelectDownFromTheDestination()
{
    m_window->rtbS->SetText(QStringLiteral(";Menu.Open;Open\r;Menu.Save;Save"));
    m_window->rtbD->SetText(QStringLiteral(";Menu.Save;Sichern\r;Menu.Open;Oeffnen"));
    ClickAt(m_window->rtbS, 5);
    ClickAt(m_window->rtbD, 5);
    ClickAutoSelect();

    // rtbD to 0; the copy moves rtbS to 0, whose run finds "Menu.Open" at 1;
    // that selection's run copies 1 back to rtbD, and so on until nothing moves.
    Press(m_window->rtbD, {{Qt::Key_Home}});
    QCOMPARE(m_window->rtbS->SelStart(), 1);
    QCOMPARE(m_window->rtbS->SelLength(), 9);
    QCOMPARE(m_window->rtbD->SelStart(), 1);
    QCOMPARE(m_window->rtbD->SelLength(), 0);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Menu.Open"));
    QCOMPARE(Counter(), QStringLiteral("Counter: 1"));
    // The outermost run, at offset 0 of rtbD, paints last.
    QCOMPARE(Shown(), Kinds[0]);

    // Into the second line: the copy's run searches the Source keyword
    // "Menu.Save" from offset 22 and finds nothing after it.
    ClickAt(m_window->rtbD, 22);
    QCOMPARE(m_window->rtbS->SelStart(), 22);
    QCOMPARE(m_window->rtbS->SelLength(), 0);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Menu.Save"));
    QCOMPARE(Shown(), Kinds[1]);
}

void tst_Caret::autoSelectDownFromTheSource()
{
    m_window->rtbS->SetText(QStringLiteral(";K;t\r;K;u"));
    m_window->rtbD->SetText(QStringLiteral("abcdefgh"));
    ClickAt(m_window->rtbD, 3);
    ClickAutoSelect();

    // rtbD's caret is at 3 already: the copy changes nothing and the search
    // for "K" from 3 selects the K of the second line. That selection's runs
    // move rtbD to 6 and come back to the same match.
    ClickAt(m_window->rtbS, 3);
    QCOMPARE(m_window->rtbS->SelStart(), 6);
    QCOMPARE(m_window->rtbS->SelLength(), 1);
    QCOMPARE(m_window->rtbD->SelStart(), 6);
    QCOMPARE(m_window->rtbD->SelLength(), 0);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("K"));
    QCOMPARE(Counter(), QStringLiteral("Counter: 6"));
    QCOMPARE(Shown(), Kinds[2]);

    // With rtbD elsewhere the copy's run stores rtbD's empty keyword first,
    // and the search with it changes nothing.
    ClickAt(m_window->rtbS, 2);
    QCOMPARE(m_window->rtbD->SelStart(), 2);
    QCOMPARE(m_window->rtbS->SelStart(), 2);
    QCOMPARE(m_window->rtbS->SelLength(), 0);
    QCOMPARE(m_window->CurrentKeyword, QString());
    QCOMPARE(Shown(), Kinds[1]);
}

void tst_Caret::autoSelectDownSearchesWithAnEmptyKeyword()
{
    m_window->rtbS->SetText(QStringLiteral("plain words\r;Key;t"));
    m_window->rtbD->SetText(QStringLiteral("plain words too"));
    ClickAt(m_window->rtbS, 14);
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Key"));
    ClickAt(m_window->rtbD, 3);
    ClickAt(m_window->rtbS, 2);
    ClickAutoSelect();

    QSignalSpy destination(m_window->rtbD, &PaneBox::SelChange);
    QSignalSpy source(m_window->rtbS, &PaneBox::SelChange);
    Press(m_window->rtbS, {{Qt::Key_Right}});
    // The copy finds rtbD's caret at 3 already; the search for "" leaves rtbS.
    QCOMPARE(destination.count(), 0);
    QCOMPARE(source.count(), 1);
    QCOMPARE(m_window->rtbS->SelStart(), 3);
    QCOMPARE(m_window->rtbS->SelLength(), 0);
    QCOMPARE(m_window->CurrentKeyword, QString());
    QCOMPARE(Shown(), Kinds[0]);
}

void tst_Caret::nestedRunChangesTheKeywordBeforeTheSearch()
{
    // rtbD's run stores "a", but its caret copy runs rtbS's analysis, which
    // stores "KeyS": the outer search looks for "KeyS", not for the "a" at 9.
    m_window->rtbS->SetText(QStringLiteral(";KeyS;y\r;a;z"));
    m_window->rtbD->SetText(QStringLiteral(";a;TextD"));
    ClickAutoSelect();

    QStringList stored;
    connect(m_window->rtbS, &PaneBox::SelChange, this, [&] { stored << m_window->CurrentKeyword; });
    connect(m_window->rtbD, &PaneBox::SelChange, this, [&] { stored << m_window->CurrentKeyword; });
    ClickAt(m_window->rtbD, 3);

    QCOMPARE(stored, (QStringList{QStringLiteral("KeyS"), QStringLiteral("KeyS")}));
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("KeyS"));
    QCOMPARE(m_window->rtbS->SelStart(), 3);
    QCOMPARE(m_window->rtbS->SelLength(), 0);
    // The nested run painted KEYWORD; the outer run's TEXT comes after it.
    QCOMPARE(Shown(), Kinds[2]);
    QCOMPARE(Counter(), QStringLiteral("Counter: 3"));
}

void tst_Caret::counterShowsOffsetsBeyondSixteenBits()
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral(";Key.%1;Text %1;Info\r").arg(i, 4, 10, QChar(u'0'));
    m_window->rtbS->SetText(text);
    const qsizetype lineStart = text.indexOf(QStringLiteral(";Key.1500;"));
    QVERIFY(lineStart > 32767);

    m_window->rtbS->SetSelStart(lineStart + 3);
    Press(m_window->rtbS, {{Qt::Key_Right}});
    QCOMPARE(Counter(), QStringLiteral("Counter: %1").arg(lineStart + 4));
    QCOMPARE(m_window->CurrentKeyword, QStringLiteral("Key.1500"));
    QCOMPARE(Shown(), Kinds[1]);
    Press(m_window->rtbS, {{Qt::Key_End}});
    QCOMPARE(Shown(), Kinds[3]);
}

void tst_Caret::depthBoundStopsARunawayNesting()
{
    // A second handler that moves rtbD on whenever rtbS moves makes every
    // caret copy nest one run deeper. The bound stops it: from there a run
    // only updates counter and indicator, copies nothing, and the chain ends.
    const QString text(300, u'x');
    m_window->rtbS->SetText(text);
    m_window->rtbD->SetText(text);
    ClickAutoSelect();
    connect(m_window->rtbS, &PaneBox::SelChange, this,
            [this] { m_window->rtbD->SetSelStart(m_window->rtbD->SelStart() + 1); });

    m_window->rtbD->SetSelStart(10);
    const qsizetype last = 10 + SelectionNestingBound;
    QCOMPARE(m_window->rtbD->SelStart(), last);
    QCOMPARE(m_window->rtbS->SelStart(), last - 1);
    QCOMPARE(Counter(), QStringLiteral("Counter: %1").arg(last));
    QCOMPARE(Shown(), Kinds[0]);
}

QTEST_MAIN(tst_Caret)
#include "tst_caret.moc"
