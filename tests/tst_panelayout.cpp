// The layout of a pane's lines: a line edited in place wraps, grows and
// shrinks as Qt's own plain text layout lays it out, and a word wider than
// the pane still brings the horizontal scroll bar. Each pane is compared
// with a bare QPlainTextEdit of the same size, font and wrapping.

#include "window/paneedit.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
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

private:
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

QTEST_MAIN(tst_PaneLayout)
#include "tst_panelayout.moc"
