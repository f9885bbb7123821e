// The layout of a pane's lines: a line edited in place wraps, grows and
// shrinks as Qt's own plain text layout lays it out, and a word wider than
// the pane still brings the horizontal scroll bar. Each pane is compared
// with a bare QPlainTextEdit of the same size, font and wrapping.

#include "window/paneedit.h"

#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>

#include <memory>

namespace {

constexpr int TypedLine = 40;

QString Lines()
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral(";Menu.Item%1;Open a language file;Shown in the menu\n").arg(i, 4, 10, QChar(u'0'));
    return text;
}

// Each row of a block: where it starts and how many characters it holds.
QList<QPair<int, int>> Rows(const QPlainTextEdit &edit, int blockNumber)
{
    const QTextLayout *layout = edit.document()->findBlockByNumber(blockNumber).layout();
    QList<QPair<int, int>> rows;
    for (int i = 0; i < layout->lineCount(); ++i)
        rows.append({layout->lineAt(i).textStart(), layout->lineAt(i).textLength()});
    return rows;
}

} // namespace

class tst_PaneLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typedLineWrapsAsQtWrapsIt();
    void aWordWiderThanThePaneScrollsSideways();
    void enterMakesALineAsQtMakesIt();
    void linesPushedDownArePaintedAnew();

private:
    // What the screen shows of each one's viewport.
    QImage Shown(QPlainTextEdit &edit);
    // The caret of both at the start of the text field of the typed line.
    void PlaceCarets();
    // Types `keys` into both, comparing them after every key.
    void TypeInBoth(const QString &keys);
    void Compare(const char *what);

    std::unique_ptr<PaneEdit> m_pane;
    std::unique_ptr<QPlainTextEdit> m_bare;
};

void tst_PaneLayout::init()
{
    m_pane = std::make_unique<PaneEdit>();
    m_bare = std::make_unique<QPlainTextEdit>();
    for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(m_pane.get()), m_bare.get()}) {
        edit->setWordWrapMode(QTextOption::WordWrap);
        edit->resize(360, 240);
        edit->setPlainText(Lines());
        edit->show();
        QVERIFY(QTest::qWaitForWindowExposed(edit));
    }
    PlaceCarets();
}

void tst_PaneLayout::cleanup()
{
    m_pane.reset();
    m_bare.reset();
}

void tst_PaneLayout::PlaceCarets()
{
    for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(m_pane.get()), m_bare.get()}) {
        const QTextBlock block = edit->document()->findBlockByNumber(TypedLine);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + int(block.text().indexOf(u';', 1)) + 1);
        edit->setTextCursor(cursor);
        edit->centerCursor();
    }
    QCoreApplication::processEvents();
}

void tst_PaneLayout::TypeInBoth(const QString &keys)
{
    for (const QChar key : keys) {
        QTest::keyClicks(m_pane.get(), QString(key));
        QTest::keyClicks(m_bare.get(), QString(key));
        QCoreApplication::processEvents();
        Compare(qPrintable(QStringLiteral("after %1 keys").arg(m_pane->textCursor().positionInBlock())));
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_PaneLayout::Compare(const char *what)
{
    QVERIFY2(Rows(*m_pane, TypedLine) == Rows(*m_bare, TypedLine), what);
    QVERIFY2(m_pane->document()->lineCount() == m_bare->document()->lineCount(), what);
    QVERIFY2(m_pane->verticalScrollBar()->maximum() == m_bare->verticalScrollBar()->maximum(), what);
    QVERIFY2(m_pane->horizontalScrollBar()->maximum() == m_bare->horizontalScrollBar()->maximum(), what);
    QVERIFY2(m_pane->cursorRect() == m_bare->cursorRect(), what);
}

// Words typed into the text field wrap the line onto more and more rows;
// deleting them takes the rows away again.
void tst_PaneLayout::typedLineWrapsAsQtWrapsIt()
{
    TypeInBoth(QStringLiteral("Eine Sprachdatei zum Bearbeiten laden und wieder speichern, bitte. ").repeated(3));
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(Rows(*m_pane, TypedLine).size() >= 3);
    for (int i = 0; i < 120; ++i) {
        QTest::keyClick(m_pane.get(), Qt::Key_Backspace);
        QTest::keyClick(m_bare.get(), Qt::Key_Backspace);
        QCoreApplication::processEvents();
        Compare("after a Backspace");
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_PaneLayout::aWordWiderThanThePaneScrollsSideways()
{
    QCOMPARE(m_bare->horizontalScrollBar()->maximum(), 0);
    TypeInBoth(QString(70, u'x'));
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(m_bare->horizontalScrollBar()->maximum() > 0);
    for (int i = 0; i < 70; ++i) {
        QTest::keyClick(m_pane.get(), Qt::Key_Backspace);
        QTest::keyClick(m_bare.get(), Qt::Key_Backspace);
        QCoreApplication::processEvents();
        Compare("after a Backspace");
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(m_pane->horizontalScrollBar()->maximum(), 0);
}

// Enter splits the line in two: the layout has both halves, and the scroll
// range the line more.
void tst_PaneLayout::enterMakesALineAsQtMakesIt()
{
    const int maximum = m_bare->verticalScrollBar()->maximum();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(m_pane.get(), Qt::Key_Return);
        QTest::keyClick(m_bare.get(), Qt::Key_Return);
        QCoreApplication::processEvents();
        Compare("after an Enter");
        QCOMPARE(m_pane->document()->blockCount(), 201 + i + 1);
    }
    QVERIFY(m_pane->verticalScrollBar()->maximum() > maximum);
}

QImage tst_PaneLayout::Shown(QPlainTextEdit &edit)
{
    const QRect viewport(edit.viewport()->mapTo(&edit, QPoint(0, 0)), edit.viewport()->size());
    return edit.screen()->grabWindow(edit.winId(), viewport.x(), viewport.y(), viewport.width(), viewport.height())
        .toImage();
}

// A line whose row grows taller (a character of a taller font, as another
// script's font brings) pushes the lines under it down: what the screen shows
// of them is what Qt's own layout shows, not the rows that stood there before.
void tst_PaneLayout::linesPushedDownArePaintedAnew()
{
    for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(m_pane.get()), m_bare.get()})
        edit->setCursorWidth(0);
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const QImage before = Shown(*m_pane);
    const int rows = int(Rows(*m_pane, TypedLine).size());
    const qreal height = m_pane->document()->findBlockByNumber(TypedLine).layout()->boundingRect().height();
    for (QPlainTextEdit *edit : {static_cast<QPlainTextEdit *>(m_pane.get()), m_bare.get()}) {
        QTextCharFormat taller;
        taller.setFontPointSize(edit->font().pointSizeF() * 2);
        edit->textCursor().insertText(QStringLiteral("T"), taller);
    }
    QCoreApplication::processEvents();
    QCOMPARE(int(Rows(*m_pane, TypedLine).size()), rows);
    QVERIFY(m_pane->document()->findBlockByNumber(TypedLine).layout()->boundingRect().height() > height);
    QTest::qWait(50);
    const QImage pane = Shown(*m_pane);
    QVERIFY(!pane.isNull());
    QVERIFY(pane != before);
    QVERIFY(pane == Shown(*m_bare));
}

QTEST_MAIN(tst_PaneLayout)
#include "tst_panelayout.moc"
