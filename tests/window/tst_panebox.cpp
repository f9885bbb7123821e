/*
 * Drives a PaneBox in a shown window with keys, mouse events and its own functions, and checks its
 * text, selection, undo history, scroll bar and layout. init() makes a new window and pane for
 * each data row and cleanup() deletes them. The offsets given to the pane count the characters of
 * Text(), where a line end is one CR. Results are also read from the QPlainTextEdit inside the
 * pane, as blocks, undo state and signals, and some tests compare it with a bare QPlainTextEdit
 * that holds the same text.
 */
#include "window/panebox.h"
#include "window/paneedit.h"

#include "analysis/analysis.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

const QChar CR(13);
// 43 characters without a line end; setSelStart_data() computes its end offset from this length.
const QString Example = QStringLiteral(";Test.Info;You can read me;Location = start");

// A key press as QTest sends it: key and modifiers.
struct Key {
    // An aggregate, so that a table can write {Qt::Key_Right} for a plain key and add the
    // modifiers where there are any.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

} // namespace

// Lets lists of these types be columns of the test tables, which keep their cells as QVariant. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Key)
Q_DECLARE_METATYPE(TextEdit)

class tst_PaneBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noLineSeparatorEntersThePane_data();
    void noLineSeparatorEntersThePane();
    void replaceTextIsOneUndoStep_data();
    void replaceTextIsOneUndoStep();
    void replaceTextKeepsTheHistoryWithinItsBudget();
    void largeReplacementUndoneAndRedoneWithTypingAfterIt();
    void manyLinesCountAgainstTheBudget_data();
    void manyLinesCountAgainstTheBudget();
    void editsFarApartCountWhatTheyRemove();
    void typingAfterAReplacedStretchIsAStepOfItsOwn();
    void applyMakesTheEditsAsOneStep_data();
    void applyMakesTheEditsAsOneStep();
    void applyChangingNothingRecordsNoStep();
    void applyKeepsManyEditsWithinTheBudget();
    void textHoldsLineEndsAsCR_data();
    void textHoldsLineEndsAsCR();
    void setTextPutsTheCaretAtZero_data();
    void setTextPutsTheCaretAtZero();
    void offsetsAgreeWithText();
    void textIsKeptAcrossCaretMoves();
    void textFollowsEdits();
    void caretLineGivesTheFieldsOfTheWholeText_data();
    void caretLineGivesTheFieldsOfTheWholeText();
    void caretLineFollowsEdits();
    // Runs on the same texts as the caret's line; just the check differs.
    void lineAtIsTheLineAroundTheOffset_data() { caretLineGivesTheFieldsOfTheWholeText_data(); }
    void lineAtIsTheLineAroundTheOffset();
    void setSelStart_data();
    void setSelStart();

    void selChangeOncePerRealChange_data();
    void selChangeOncePerRealChange();
    void selChangeFromMouseClicks();
    void selChangeFromMouseDrag();
    void selChangeFromEditsElsewhere();
    void selChangeIsSynchronous();
    void selChangeNestsWhenAHandlerMovesTheSelection();

    void find_data();
    void find();
    void findFindsItsOwnMatchAgain();
    void findScrollsTheMatchIntoView();

    void scrollBarFollowsTheTextAsInABareEditor_data();
    void scrollBarFollowsTheTextAsInABareEditor();
    void linesOutOfViewAreLaidOutAsInABareEditorWhenShown();

    void theCaretsLineIsTheOneOfItsMovingEnd_data();
    void theCaretsLineIsTheOneOfItsMovingEnd();
    void centerCaretBringsItsLineToTheMiddle();

    void looksLikeAPane();
    void twipsGeometryMovesTheWidget();
    void deletingTheParentIsClean();

private:
    // The editor inside the pane. Tests use it to send events and to look at the document behind
    // the pane's own functions.
    QPlainTextEdit *Edit() const { return m_pane->Widget(); }
    QPoint PointAt(qsizetype offset) const;
    // A bare QPlainTextEdit in a window of its own, in the place and size of
    // the pane's editor, wrapping as a pane does.
    QPlainTextEdit *BareEditor(QWidget &window) const;
    void TypeKeys(const QList<Key> &keys);

    // Owns the pane and, through it, the editor, as their parent.
    std::unique_ptr<QWidget> m_window;
    // Not owned: it dies with m_window and is valid from init() to cleanup().
    PaneBox *m_pane = nullptr;
};

void tst_PaneBox::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_pane = new PaneBox(QStringLiteral("rtbS"), m_window.get());
    // Move() takes twips, 15 to the pixel here, so 6000 by 4500 is 400 by 300 pixels and the pane
    // fills the window.
    m_pane->Move(0, 0, 6000, 4500);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    Edit()->setFocus();
}

void tst_PaneBox::theCaretsLineIsTheOneOfItsMovingEnd_data()
{
    // The anchor is the end that stays and the position the one that moves; the line expected is
    // that of the position, counted from 0.
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("line");

    // ";A;x" CR ";B;y" CR ";C;z": lines start at 0, 5 and 10.
    QTest::newRow("caret alone") << 6 << 6 << 1;
    // An offset where a line starts belongs to that line and not to the end of the one before it.
    QTest::newRow("at a line's start") << 10 << 10 << 2;
    QTest::newRow("forward across lines") << 1 << 11 << 2;
    QTest::newRow("backward across lines") << 11 << 1 << 0;
    QTest::newRow("forward to the next line's start") << 1 << 5 << 1;
}

void tst_PaneBox::theCaretsLineIsTheOneOfItsMovingEnd()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(int, line);
    m_pane->SetText(QStringLiteral(";A;x\r;B;y\r;C;z"));
    // A cursor made on the document is separate from the editor's; the selection takes effect when
    // setTextCursor() hands it over.
    QTextCursor cursor(Edit()->document());
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    Edit()->setTextCursor(cursor);
    QCOMPARE(m_pane->CaretLineNumber(), qsizetype(line));
}

void tst_PaneBox::centerCaretBringsItsLineToTheMiddle()
{
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral(";K%1;Line %1").arg(i);
    m_pane->SetText(lines.join(u'\r'));
    // Takes the focus from the editor, so that the call of Focus() at the end has something to
    // change.
    m_window->setFocus();
    // A block's position in the document is the offset of its line in Text(), as each line before
    // it ends in one character in both.
    m_pane->SetSelStart(Edit()->document()->findBlockByNumber(300).position());
    const int middle = Edit()->viewport()->height() / 2;
    const int lineHeight = Edit()->fontMetrics().lineSpacing();
    // SelStart brings the line into view, at the bottom edge.
    QVERIFY(std::abs(Edit()->cursorRect().center().y() - middle) > 2 * lineHeight);
    m_pane->CenterCaret();
    // One line of tolerance, because the view scrolls by whole lines and cannot put every line
    // exactly at the middle.
    QVERIFY2(std::abs(Edit()->cursorRect().center().y() - middle) <= lineHeight,
             qPrintable(QString::number(Edit()->cursorRect().center().y())));
    m_pane->Focus();
    // Tried repeatedly, as the focus may arrive through the event loop.
    QTRY_VERIFY(Edit()->hasFocus());
}

void tst_PaneBox::cleanup()
{
    m_window.reset();
    // The window has just deleted the pane, so the pointer must not be used any more.
    m_pane = nullptr;
}

// Gives a point in the viewport where a click sets the caret to `offset`: one pixel right of the
// caret's place, so nearer to it than to the next one. The offset has to be in view, since nothing
// is scrolled here.
QPoint tst_PaneBox::PointAt(qsizetype offset) const
{
    QTextCursor cursor(Edit()->document());
    cursor.setPosition(int(offset));
    const QRect rect = Edit()->cursorRect(cursor);
    return QPoint(rect.left() + 1, rect.center().y());
}

// The editor belongs to `window`, which the caller keeps for as long as it uses the editor. The
// caller also waits for the window to be exposed.
QPlainTextEdit *tst_PaneBox::BareEditor(QWidget &window) const
{
    window.resize(m_window->size());
    auto *bare = new QPlainTextEdit(&window);
    bare->setGeometry(Edit()->geometry());
    // QPlainTextEdit by itself also breaks inside words that do not fit; without this line its
    // rows would differ from the pane's.
    bare->setWordWrapMode(QTextOption::WordWrap);
    window.show();
    return bare;
}

void tst_PaneBox::TypeKeys(const QList<Key> &keys)
{
    // keyClick() delivers the press and the release before it returns, so a test can count signals
    // right after the call.
    for (const Key &k : keys)
        QTest::keyClick(Edit(), k.key, k.modifiers);
}

void tst_PaneBox::noLineSeparatorEntersThePane_data()
{
    // "way" picks the branch that brings the break in, and "brought" is the text it brings; the
    // two key rows leave that empty.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("brought");

    const QString ls(QChar::LineSeparator), ps(QChar::ParagraphSeparator);
    QTest::newRow("Shift+Enter") << "Shift+Enter" << QString();
    QTest::newRow("Shift+Enter on the keypad") << "Shift+keypad Enter" << QString();
    QTest::newRow("a typed line separator") << "typed" << ls;
    QTest::newRow("a typed paragraph separator") << "typed" << ps;
    QTest::newRow("pasted") << "pasted" << ls;
    QTest::newRow("pasted, a paragraph separator") << "pasted" << ps;
    QTest::newRow("dropped text") << "dropped" << ls;
    QTest::newRow("composed by an input method") << "composed" << ls;
    QTest::newRow("SetText") << "SetText" << ls;
    QTest::newRow("ReplaceText") << "ReplaceText" << ls;
}

// Each way puts a line break after ";A" of ";A;x"; the document then has two
// lines, in Text() as in its blocks, also after an undo and a redo.
void tst_PaneBox::noLineSeparatorEntersThePane()
{
    QFETCH(QString, way);
    QFETCH(QString, brought);

    m_pane->SetText(QStringLiteral(";A;x"));
    m_pane->SetSelStart(2);
    if (way == u"Shift+Enter") {
        // In an ordinary QPlainTextEdit this key puts in U+2028, which breaks the line on the
        // screen but stays inside one block. The pane has to make a block of it.
        QTest::keyClick(Edit(), Qt::Key_Return, Qt::ShiftModifier);
    } else if (way == u"Shift+keypad Enter") {
        QTest::keyClick(Edit(), Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    } else if (way == u"typed") {
        // An event whose text is the separator itself, with no key that has a meaning of its own,
        // so it goes in as typed text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, brought);
        QApplication::sendEvent(Edit(), &press);
    } else if (way == u"pasted") {
        QGuiApplication::clipboard()->setText(brought);
        QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    } else if (way == u"dropped") {
        // A drop takes the whole sequence: the editor is first offered the data by the enter and
        // move events and then gets the drop. The events go to the viewport, where a real drag
        // would arrive.
        QMimeData data;
        data.setText(brought);
        const QPoint at = PointAt(2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Edit()->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Edit()->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Edit()->viewport(), &drop);
        // Shows that the editor took the drop, which tells a refused drop from one that put in the
        // wrong text.
        QVERIFY(drop.isAccepted());
    } else if (way == u"composed") {
        // The commit string is text that an input method has finished composing; it reaches the
        // editor without a key press.
        QInputMethodEvent composed;
        composed.setCommitString(brought);
        QApplication::sendEvent(Edit(), &composed);
    } else if (way == u"SetText") {
        m_pane->SetText(";A" + brought + ";x");
    } else if (way == u"ReplaceText") {
        m_pane->ReplaceText(";A" + brought + ";x");
    }
    const auto twoLines = [this] {
        QCOMPARE(m_pane->Text(), QStringLiteral(";A\r;x"));
        QCOMPARE(Edit()->document()->blockCount(), 2);
        // The raw text is searched because toPlainText() turns U+2028 into a line feed and would
        // hide it.
        QVERIFY(!Edit()->document()->toRawText().contains(QChar::LineSeparator));
    };
    twoLines();
    // SetText() leaves nothing to undo, so the way ends here; the others go on to show that undo
    // and redo do not bring the separator in either.
    if (way == u"SetText")
        return;
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral(";A;x"));
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    twoLines();
}

void tst_PaneBox::replaceTextIsOneUndoStep_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // What Text() gives afterwards, which differs from "after" where that has CR LF or LF.
    QTest::addColumn<QString>("read");

    QTest::newRow("into an empty pane") << "" << ";A;a\r\n;B;b" << ";A;a\r;B;b";
    QTest::newRow("to empty") << ";A;a\r;B;b" << "" << "";
    QTest::newRow("all different") << ";A;a\r;B;b" << "x\ny" << "x\ry";
    // CR LF against CR is no difference once read, so the replacement must not record a step.
    QTest::newRow("the same text") << ";A;a\r;B;b" << ";A;a\r\n;B;b" << ";A;a\r;B;b";
    QTest::newRow("a changed middle") << ";A;a\r;B;b\r;C;c" << ";A;a\r;B;Bee\r;C;c" << ";A;a\r;B;Bee\r;C;c";
    QTest::newRow("appended") << ";A;a" << ";A;a" + Example + "\r\n" << ";A;a" + Example + "\r";
    // The old text is a beginning and also an end of the new one. Counted from both sides, the
    // common characters would overlap in the shorter text.
    QTest::newRow("a repeated end") << "aaa" << "aaaa" << "aaaa";
    // The number of lines stays the same while a line end goes in at one place and out at another.
    QTest::newRow("a line end added and removed") << "a\rb\rc" << "a\r\rb" << "a\r\rb";
}

void tst_PaneBox::replaceTextIsOneUndoStep()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, read);

    // Starts from an empty text with nothing to undo, so the steps made below are the whole
    // history.
    m_pane->SetText(QString());
    m_pane->SetSelStart(0);
    QTest::keyClicks(Edit(), QStringLiteral("typed"));
    Edit()->selectAll();
    Edit()->insertPlainText(before);   // a second step of the history
    QCOMPARE(m_pane->Text(), before);
    // With the caret at the end, the replacement has to move it to 0, and that is the one
    // SelChange expected. In an empty pane it is at 0 already and there is none.
    m_pane->SetSelStart(before.size());
    QSignalSpy selChanges(m_pane, &PaneBox::SelChange);

    m_pane->ReplaceText(after);
    QCOMPARE(m_pane->Text(), read);
    QCOMPARE(m_pane->SelStart(), 0);
    QCOMPARE(m_pane->SelLength(), 0);
    QCOMPARE(selChanges.count(), before.isEmpty() ? 0 : 1);
    // Text() and the document agree: each CR is a block.
    QCOMPARE(Edit()->document()->blockCount(), read.count(CR) + 1);

    // Where the text changed, the first Ctrl+Z takes the replacement back. Where it did not, this
    // is skipped, and the Ctrl+Z below already meets the step before it.
    if (read != before) {
        QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_pane->Text(), before);
    }
    // The history before it stays, each step on its own.
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral("typed"));
}

// The history keeps 2 Mi removed characters: replacements that stay below it
// keep every step; one that takes it past lets go of the steps before it and
// is one step of its own.
void tst_PaneBox::replaceTextKeepsTheHistoryWithinItsBudget()
{
    // The two texts share no character, so replacing one by the other removes the whole of it and
    // cannot be cut down to a small difference.
    const QString a9(900000, u'a');
    const QString b9(900000, u'b');
    m_pane->SetText(QStringLiteral("typed"));
    m_pane->ReplaceText(a9);
    m_pane->ReplaceText(b9);   // 900,005 removed in all
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), a9);
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral("typed"));

    // Each replacement is below the budget of 2,097,152 on its own. The sum passes it: 5 for
    // "typed", 1,200,000 for the first text and 1,200,001 for the second with its CR.
    const QString a12(1200000, u'a');
    const QString b12 = QString(1200000, u'b') + u'\r';
    m_pane->SetText(QStringLiteral("typed"));
    m_pane->ReplaceText(a12);
    m_pane->ReplaceText(b12);   // 1,200,005 removed
    m_pane->ReplaceText(a12);   // 2,400,006: past the budget
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), b12);
    // The steps before the last replacement are gone, though that one can still be undone and
    // redone.
    QVERIFY(!Edit()->document()->isUndoAvailable());
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_pane->Text(), a12);
}

// Past the budget a replacement is kept as its two texts: undo and redo put
// them back exactly, with the typing after it on top, and the typing before
// it is let go.
void tst_PaneBox::largeReplacementUndoneAndRedoneWithTypingAfterIt()
{
    // "replaced" is "after" as the pane gives it back, with CR for CR LF. Each line differs from
    // the old one by a single letter.
    QString before, after, replaced;
    for (int i = 0; i < 200000; ++i) {
        const QString n = QString::number(i);
        before += ";K" + n + ";Text " + n + "\r";
        after += ";K" + n + ";Texte " + n + "\r\n";
        replaced += ";K" + n + ";Texte " + n + "\r";
    }
    m_pane->SetText(before);
    // A step from before the replacement, typed at the start of the text; the end of the undo
    // chain below shows that it was let go.
    QTest::keyClicks(Edit(), QStringLiteral("y"));
    // contentsChange is how others hear of edits of the document, so the undo of a whole text has
    // to send it too.
    QSignalSpy changes(Edit()->document(), &QTextDocument::contentsChange);
    m_pane->ReplaceText(after);
    QCOMPARE(m_pane->Text(), replaced);
    QCOMPARE(m_pane->SelStart(), 0);
    QVERIFY(changes.count() >= 1);
    // The replacement left the caret at 0, so the "x" goes in front of the whole text.
    QTest::keyClicks(Edit(), QStringLiteral("x"));
    QCOMPARE(m_pane->Text(), u'x' + replaced);

    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), replaced);
    // Counting starts anew here, so that the undo of the replacement is counted by itself.
    changes.clear();
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), u'y' + before);
    QCOMPARE(Edit()->document()->blockCount(), 200001);
    QCOMPARE(changes.count(), 1);   // the statuses and the marks hear of it
    // The "y" typed before it went with the history past the budget.
    QVERIFY(!Edit()->document()->isUndoAvailable());

    // Redo is tried with both of its keys: Ctrl+Shift+Z for the replacement, Ctrl+Y for the typing
    // after it.
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_pane->Text(), replaced);
    QTest::keyClick(Edit(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), u'x' + replaced);
    // The raw text has one character for each line end, so its length is that of Text(), here with
    // the "x" added.
    QCOMPARE(Edit()->document()->toRawText().size(), replaced.size() + 1);
}

// Qt's history keeps a record of every line inserted: a load of many short
// lines into an empty pane, which removes next to nothing, is past the budget
// too, and fewer lines are not.
void tst_PaneBox::manyLinesCountAgainstTheBudget_data()
{
    QTest::addColumn<int>("lines");
    // Whether the typing before the replacement can still be undone afterwards.
    QTest::addColumn<bool>("kept");
    QTest::newRow("30,000 lines") << 30000 << true;
    QTest::newRow("100,000 lines") << 100000 << false;
}

void tst_PaneBox::manyLinesCountAgainstTheBudget()
{
    QFETCH(int, lines);
    QFETCH(bool, kept);
    m_pane->SetText(QString());
    // The one character that the replacement removes, so the number of inserted lines decides
    // whether the budget is passed.
    QTest::keyClicks(Edit(), QStringLiteral("y"));
    const QString text = QStringLiteral(";K;a\r").repeated(lines);
    m_pane->ReplaceText(text);
    QCOMPARE(m_pane->Text(), text);
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral("y"));
    // The replacement itself can be undone in both rows; what differs is whether the typed "y"
    // before it is still a step of the history.
    QCOMPARE(Edit()->document()->isUndoAvailable(), kept);
}

// Two edits far apart remove two characters, not the text between them: the
// history before them stays.
void tst_PaneBox::editsFarApartCountWhatTheyRemove()
{
    // 3,000,000 is past the budget of 2,097,152: counting the stretch from the first edit to the
    // last as removed would cost the steps before it.
    const QString middle(3000000, u'm');
    m_pane->SetText(QString());
    QTest::keyClicks(Edit(), QStringLiteral("y"));
    m_pane->ReplaceText(QStringLiteral("a") + middle + QStringLiteral("b"));
    // An edit gives the offset, the length removed and the text put there; the last argument is
    // the caret. "a" stands at 0 and, after 3,000,000 characters, "b" at 3000001.
    m_pane->Apply({{0, 1, QStringLiteral("A")}, {3000001, 1, QStringLiteral("B")}}, 0);
    m_pane->Apply({{0, 1, QStringLiteral("C")}}, 0);
    QCOMPARE(m_pane->Text(), QStringLiteral("C") + middle + QStringLiteral("B"));
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral("A") + middle + QStringLiteral("B"));
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral("a") + middle + QStringLiteral("b"));
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral("y"));
}

void tst_PaneBox::typingAfterAReplacedStretchIsAStepOfItsOwn()
{
    m_pane->SetText(QStringLiteral(";A;"));
    // The second argument is the caret's place afterwards, 7, right behind "Open". Qt can join an
    // insertion to the one just in front of it, and here the "z" must not become part of the
    // replacement's step.
    m_pane->ReplaceText(QStringLiteral(";A;Open"), 7);
    QTest::keyClicks(Edit(), QStringLiteral("z"));
    QCOMPARE(m_pane->Text(), QStringLiteral(";A;Openz"));
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral(";A;Open"));
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral(";A;"));
}

void tst_PaneBox::applyMakesTheEditsAsOneStep_data()
{
    QTest::addColumn<QString>("before");
    // The offsets of all edits count in the text before the first of them, in rising order.
    QTest::addColumn<QList<TextEdit>>("edits");
    // Counted in the new text with its line ends as the edits give them, so a CR LF is two here;
    // "caretAfter" counts in Text().
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");

    QTest::newRow("an insertion") << ";A;" << QList<TextEdit>{{3, 0, "Open"}} << 7 << ";A;Open" << 7;
    QTest::newRow("a replacement") << ";A;Auf;i" << QList<TextEdit>{{3, 3, "Open"}} << 7 << ";A;Open;i" << 7;
    // In the old text "a" is at 0, "c" at 4 and "d" at 6. The first edit makes the text longer and
    // the second shorter, and the third still means the old 6.
    QTest::newRow("several, each at its own place")
        << "a;b;c\rd" << QList<TextEdit>{{0, 1, "AA"}, {4, 1, ""}, {6, 1, "DDD"}} << 0 << "AA;b;\rDDD" << 0;
    // Takes out a CR and "b" at 1, then a CR and "d" at 5, so two lines go in one step.
    QTest::newRow("removing lines") << "a\rb\rc\rd" << QList<TextEdit>{{1, 2, ""}, {5, 2, ""}} << 2 << "a\rc" << 2;
    // The new text is "a", so a caret asked for at 9 ends at 1.
    QTest::newRow("a caret past the end") << "ab" << QList<TextEdit>{{1, 1, ""}} << 9 << "a" << 1;
    QTest::newRow("a line separator") << ";A;x" << QList<TextEdit>{{2, 0, "\u2028"}} << 3 << ";A\r;x" << 3;
    QTest::newRow("a paragraph separator") << ";A;x" << QList<TextEdit>{{2, 0, "\u2029"}} << 3 << ";A\r;x" << 3;
    // U+FDD0 and U+FDD1 mark the beginning and the end of frames inside a QTextDocument, so as
    // text they have to become line ends.
    QTest::newRow("a frame mark") << ";A;x" << QList<TextEdit>{{2, 0, "\ufdd0"}} << 3 << ";A\r;x" << 3;
    QTest::newRow("the other frame mark") << ";A;x" << QList<TextEdit>{{2, 0, "\ufdd1"}} << 3 << ";A\r;x" << 3;
    QTest::newRow("LF") << ";A;x" << QList<TextEdit>{{2, 0, "\n"}} << 3 << ";A\r;x" << 3;
    // The caret is given in the text with CR LF and moves with the line end
    // made one CR.
    QTest::newRow("CR LF, the caret after it") << ";A;x" << QList<TextEdit>{{2, 0, "\r\n"}} << 4 << ";A\r;x" << 3;
    // The new text as given is "x", CR LF, "y;b;CC", where 8 is between the two "C"s. The CR LF
    // before it shrinks by one, which makes it 7.
    QTest::newRow("CR LF, the caret inside the next edit")
        << "a;b;c" << QList<TextEdit>{{0, 1, "x\r\ny"}, {4, 1, "CC"}} << 8 << "x\ry;b;CC" << 7;
    // Two CR LF in front of the caret take two off: 7, right behind "b", becomes 5.
    QTest::newRow("CR LF, the caret behind every edit")
        << "a;b;c" << QList<TextEdit>{{0, 0, "\r\n\r\n"}} << 7 << "\r\ra;b;c" << 5;
}

// The edits go in together: one Ctrl+Z takes them back, typing right after
// them is a step of its own, and Ctrl+Y puts them back.
void tst_PaneBox::applyMakesTheEditsAsOneStep()
{
    QFETCH(QString, before);
    QFETCH(QList<TextEdit>, edits);
    QFETCH(int, caret);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);

    m_pane->SetText(before);
    m_pane->Apply(std::vector<TextEdit>(edits.begin(), edits.end()), caret);
    QCOMPARE(m_pane->Text(), after);
    QCOMPARE(m_pane->SelStart(), caretAfter);
    QCOMPARE(m_pane->SelLength(), 0);
    QCOMPARE(Edit()->document()->blockCount(), after.count(CR) + 1);
    QVERIFY(!Edit()->document()->toRawText().contains(QChar::LineSeparator));

    QTest::keyClicks(Edit(), QStringLiteral("z"));
    // The "z" stands exactly at the caret that Apply() left, so the caret is right for typing and
    // not just in what SelStart() says.
    QCOMPARE(m_pane->Text(), after.first(caretAfter) + u'z' + after.sliced(caretAfter));
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), after);
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), before);
    // After the typing and the edits nothing else is left to undo, so Apply() recorded a single
    // step.
    QVERIFY(!Edit()->document()->isUndoAvailable());
    // A single redo brings back the edits and not the "z", which is again a step of its own.
    QTest::keyClick(Edit(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), after);
}

// Edits that put back what they replace leave the history as it was.
void tst_PaneBox::applyChangingNothingRecordsNoStep()
{
    m_pane->SetText(QStringLiteral(";A;Open;i"));
    // The first edit replaces "Open" by itself, the second puts nothing before "i". The caret
    // still goes to 7, as it is no part of the history.
    m_pane->Apply({{3, 4, QStringLiteral("Open")}, {8, 0, QString()}}, 7);
    QCOMPARE(m_pane->Text(), QStringLiteral(";A;Open;i"));
    QCOMPARE(m_pane->SelStart(), 7);
    QVERIFY(!Edit()->document()->isUndoAvailable());
    // SetText() leaves the document unmodified, so an edit made and taken back, or one with no
    // effect, would show here.
    QVERIFY(!Edit()->document()->isModified());
}

// Many small edits: Qt's record of each counts against the budget, so that
// a run of large Replace alls does not hold every one of them.
void tst_PaneBox::applyKeepsManyEditsWithinTheBudget()
{
    QString text;
    for (int i = 0; i < 40000; ++i)
        text += QStringLiteral(";K;a\r");
    std::vector<TextEdit> toB, toC;
    QString b, c;
    for (int i = 0; i < 40000; ++i) {
        toB.push_back({qsizetype(i) * 5 + 3, 1, QStringLiteral("b")});
        toC.push_back({qsizetype(i) * 5 + 3, 1, QStringLiteral("c")});
        b += QStringLiteral(";K;b\r");
        c += QStringLiteral(";K;c\r");
    }
    m_pane->SetText(text);
    m_pane->Apply(toB, 0);
    QCOMPARE(m_pane->Text(), b);
    // 80,001 removed characters, far below 2 Mi, but 80,000 edits: past the budget.
    m_pane->Apply(toC, 0);
    QCOMPARE(m_pane->Text(), c);
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), b);
    // The first Apply() is no longer in the history, so undo stops at its text and does not get
    // back to the original.
    QVERIFY(!Edit()->document()->isUndoAvailable());
    QTest::keyClick(Edit(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), c);
}

void tst_PaneBox::textHoldsLineEndsAsCR_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one line") << Example << Example;
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\rb");
    QTest::newRow("LF") << QStringLiteral("a\nb") << QStringLiteral("a\rb");
    QTest::newRow("CR") << QStringLiteral("a\rb") << QStringLiteral("a\rb");
    // CR LF is one line end, but the other way round each character is one.
    QTest::newRow("LF then CR is two line ends") << QStringLiteral("a\n\rb") << QStringLiteral("a\r\rb");
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n") << QStringLiteral("\r\r");
    QTest::newRow("trailing CR LF") << QStringLiteral("a;b\r\n") << QStringLiteral("a;b\r");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringLiteral("a\rb");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\rb");
    // Qt's toPlainText() makes a plain space of U+00A0; the pane has to give back the character
    // that was written.
    QTest::newRow("no-break space kept") << QStringLiteral("a\u00a0b") << QStringLiteral("a\u00a0b");
    QTest::newRow("tab kept") << QStringLiteral(";K\t;T") << QStringLiteral(";K\t;T");
    QTest::newRow("8-bit characters") << QStringLiteral(";Gr\u00fc\u00dfe;\u00e9t\u00e9")
                                      << QStringLiteral(";Gr\u00fc\u00dfe;\u00e9t\u00e9");
}

void tst_PaneBox::textHoldsLineEndsAsCR()
{
    QFETCH(QString, written);
    QFETCH(QString, read);

    m_pane->SetText(written);
    QCOMPARE(m_pane->Text(), read);
    // The document counts one character more, the end of its last block. Less that one, its
    // positions and the offsets of Text() are the same.
    QCOMPARE(Edit()->document()->characterCount() - 1, read.size());
}

void tst_PaneBox::setTextPutsTheCaretAtZero_data()
{
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("position");
    // The number of SelChange signals that the SetText() of the test may send.
    QTest::addColumn<int>("events");

    QTest::newRow("caret already at 0") << qsizetype(0) << qsizetype(0) << 0;
    QTest::newRow("caret at 5") << qsizetype(5) << qsizetype(5) << 1;
    QTest::newRow("selection from 0") << qsizetype(0) << qsizetype(4) << 1;
    // Anchor and caret both have to go to 0, and still that is one signal.
    QTest::newRow("backward selection") << qsizetype(7) << qsizetype(2) << 1;
}

void tst_PaneBox::setTextPutsTheCaretAtZero()
{
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, position);
    QFETCH(int, events);

    m_pane->SetText(Example);
    QTextCursor cursor = Edit()->textCursor();
    cursor.setPosition(int(anchor));
    cursor.setPosition(int(position), QTextCursor::KeepAnchor);
    Edit()->setTextCursor(cursor);

    // Made after the selection is set, so that the signals of the preparation are not counted.
    QSignalSpy spy(m_pane, &PaneBox::SelChange);
    m_pane->SetText(QStringLiteral("x;y\r\nz;w"));
    QCOMPARE(spy.count(), events);
    QCOMPARE(m_pane->SelStart(), 0);
    QCOMPARE(m_pane->SelLength(), 0);
    QCOMPARE(m_pane->Text(), QStringLiteral("x;y\rz;w"));
}

void tst_PaneBox::offsetsAgreeWithText()
{
    // Typing at every caret offset puts the character at that offset of Text().
    const QString original = QStringLiteral("a;\r\nb\u00a0;c\r\rd\u2028e");
    m_pane->SetText(original);
    const QString text = m_pane->Text();
    // Goes up to the size itself, the caret's place behind the last character. Each round sets the
    // text anew, since the one before typed into it.
    for (qsizetype offset = 0; offset <= text.size(); ++offset) {
        m_pane->SetText(original);
        m_pane->SetSelStart(offset);
        QCOMPARE(m_pane->SelStart(), offset);
        QTest::keyClick(Edit(), Qt::Key_X);
        QString expected = text;
        expected.insert(offset, u'x');
        QCOMPARE(m_pane->Text(), expected);
        QCOMPARE(m_pane->SelStart(), offset + 1);
    }

    // And the caret that the keys move stands where Text() says.
    m_pane->SetText(QStringLiteral("abc\rdef\rgh"));
    // From 0, Down goes to 4, where the second line starts, and End to 7, in front of its CR.
    TypeKeys({{Qt::Key_Down}, {Qt::Key_End}});
    QCOMPARE(m_pane->SelStart(), 7);
    QCOMPARE(m_pane->Text().at(7), CR);
    TypeKeys({{Qt::Key_Right}});
    QCOMPARE(m_pane->SelStart(), 8);
    TypeKeys({{Qt::Key_End, Qt::ControlModifier}});
    QCOMPARE(m_pane->SelStart(), m_pane->Text().size());
}

void tst_PaneBox::textIsKeptAcrossCaretMoves()
{
    m_pane->SetText(QStringLiteral("a;b;c\rd;e;f\r") + QString(1000, u'x'));
    // Kept until the end on purpose: while it holds its characters, a string built anew would have
    // to lie elsewhere in memory, which the comparison of the addresses relies on.
    const QString first = m_pane->Text();
    TypeKeys({{Qt::Key_Right}, {Qt::Key_Down}, {Qt::Key_Right, Qt::ShiftModifier}});
    m_pane->SetSelStart(600);
    // The "e" stands at 8, before the caret at 600, so the search finds nothing and changes
    // neither the text nor the selection.
    m_pane->Find(QStringLiteral("e"));
    const QString second = m_pane->Text();
    QCOMPARE(second, first);
    // The same characters, not a copy of them.
    QCOMPARE(second.constData(), first.constData());
}

void tst_PaneBox::textFollowsEdits()
{
    m_pane->SetText(QStringLiteral("ab\rcd"));
    QCOMPARE(m_pane->Text(), QStringLiteral("ab\rcd"));

    // The caret is in front of the CR, so Return adds an empty line between the two.
    m_pane->SetSelStart(2);
    QTest::keyClick(Edit(), Qt::Key_Return);
    QCOMPARE(m_pane->Text(), QStringLiteral("ab\r\rcd"));
    QTest::keyClick(Edit(), Qt::Key_Backspace);
    QCOMPARE(m_pane->Text(), QStringLiteral("ab\rcd"));
    QTest::keyClicks(Edit(), QStringLiteral(";K"));
    QCOMPARE(m_pane->Text(), QStringLiteral("ab;K\rcd"));
    // Takes back ";K" at once, because characters typed one after the other are one undo step.
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral("ab\rcd"));
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_pane->Text(), QStringLiteral("ab;K\rcd"));

    // Changes made past the pane's own functions count as well.
    Edit()->appendPlainText(QStringLiteral("e"));
    QCOMPARE(m_pane->Text(), QStringLiteral("ab;K\rcd\re"));
    Edit()->clear();
    QCOMPARE(m_pane->Text(), QString());
}

void tst_PaneBox::caretLineGivesTheFieldsOfTheWholeText_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("example") << Example;
    QTest::newRow("lines") << QStringLiteral("a;b\r") + Example + QStringLiteral("\r;K;T;I;X;Y");
    QTest::newRow("starts with CR") << QStringLiteral("\r;a;b");
    QTest::newRow("empty lines") << QStringLiteral("\r\r;x\r\r");
    QTest::newRow("line separators inside a line") << QStringLiteral(";a;b\u2028;c;d\u2028\u2028e;f\r;g");
    QTest::newRow("starts with a line separator") << QStringLiteral("\u2028;a");
    // A fixed seed, so the random rows are the same in each run and a failing one can be repeated
    // by its name.
    QRandomGenerator random(7);
    // Three of the five characters are separators, so even short texts have many empty fields and
    // empty lines. U+2028 becomes a line end when the text is set.
    static const QChar alphabet[] = {u';', QChar(13), QChar(0x2028), u'a', u'b'};
    for (int row = 0; row < 30; ++row) {
        QString text;
        // 0 to 24 characters, as the bound itself is left out.
        const int length = random.bounded(25);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(5)];
        QTest::addRow("random %d", row) << text;
    }
}

void tst_PaneBox::caretLineGivesTheFieldsOfTheWholeText()
{
    QFETCH(QString, text);

    m_pane->SetText(text);
    const QString whole = m_pane->Text();
    for (qsizetype caret = 0; caret <= whole.size(); ++caret) {
        m_pane->SetSelStart(caret);
        const PaneLine line = m_pane->CaretLine();
        // The line has to be a piece of the whole text at the offset it names, not just the right
        // words.
        QCOMPARE(line.text, whole.mid(line.start, line.text.size()));
        QVERIFY(line.start <= caret && caret <= line.start + line.text.size());

        // The fields found in the whole text are the standard. The line alone, with the caret
        // counted from its start, has to give the same ones, so that the whole text need not be
        // read for each caret move.
        const LineFields expected = AnalyzeLine(whole, caret);
        const LineFields fields = AnalyzeLine(line.text, caret - line.start);
        QCOMPARE(fields.keyword, expected.keyword);
        QCOMPARE(fields.text, expected.text);
        QCOMPARE(fields.info, expected.info);
        QCOMPARE(fields.fieldIndex, expected.fieldIndex);
    }
}

void tst_PaneBox::caretLineFollowsEdits()
{
    m_pane->SetText(QStringLiteral(";a;b\r;c;d"));
    m_pane->SetSelStart(7);
    // A line after the first comes with the CR in front of it, so its start is that of the CR: 4
    // here, with the caret behind "c".
    QCOMPARE(m_pane->CaretLine().text, QStringLiteral("\r;c;d"));
    QTest::keyClicks(Edit(), QStringLiteral("xy"));
    QCOMPARE(m_pane->CaretLine().text, QStringLiteral("\r;cxy;d"));
    QCOMPARE(m_pane->CaretLine().start, 4);
    QTest::keyClick(Edit(), Qt::Key_Return);
    QCOMPARE(m_pane->CaretLine().text, QStringLiteral("\r;d"));
    // The text is now ";a;b", CR, ";cxy", CR, ";d", and the second CR, where the caret's line
    // begins, is at 9.
    QCOMPARE(m_pane->CaretLine().start, 9);
    QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(m_pane->CaretLine().text, QStringLiteral(";a;b"));
    QCOMPARE(m_pane->CaretLine().start, 0);
}

void tst_PaneBox::lineAtIsTheLineAroundTheOffset()
{
    QFETCH(QString, text);

    m_pane->SetText(text);
    const QString whole = m_pane->Text();
    QSignalSpy spy(m_pane, &PaneBox::SelChange);
    // Starts at -1 and ends one past the last place, so that offsets outside the text are asked
    // for as well; they count as its start and its end.
    for (qsizetype offset = -1; offset <= whole.size() + 1; ++offset) {
        const qsizetype at = std::clamp<qsizetype>(offset, 0, whole.size());
        // Behind the last CR in front of the offset, or 0. Offset 0 is a case of its own because
        // lastIndexOf() takes -1 as the last character and would search the whole text.
        const qsizetype start = at == 0 ? 0 : whole.lastIndexOf(QChar(13), at - 1) + 1;
        // An offset at a CR belongs to the line which that CR ends. Unlike CaretLine(), the line
        // asked for here has no CR at its front.
        const qsizetype end = whole.indexOf(QChar(13), at);
        const PaneLine line = m_pane->LineAt(offset);
        QCOMPARE(line.start, start);
        QCOMPARE(line.text, whole.mid(start, (end < 0 ? whole.size() : end) - start));
    }
    // A question, not a move.
    QCOMPARE(spy.count(), 0);
}

void tst_PaneBox::setSelStart_data()
{
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<qsizetype>("expected");

    const qsizetype end = Example.size() + 4; // "a;b" CR in front
    QTest::newRow("start") << qsizetype(0) << qsizetype(0);
    QTest::newRow("after the CR") << qsizetype(4) << qsizetype(4);
    QTest::newRow("middle") << qsizetype(20) << qsizetype(20);
    QTest::newRow("end") << end << end;
    QTest::newRow("one beyond the end") << end + 1 << end;
    QTest::newRow("one before the end") << end - 1 << end - 1;
    // Larger than 16 bits can hold: cut down to them it would be 4464, beyond this text too, so
    // the row mainly shows that a large offset is taken to the end.
    QTest::newRow("beyond 16 bits") << qsizetype(70000) << end;
    QTest::newRow("negative") << qsizetype(-3) << qsizetype(0);
}

void tst_PaneBox::setSelStart()
{
    QFETCH(qsizetype, offset);
    QFETCH(qsizetype, expected);

    m_pane->SetText(QStringLiteral("a;b\r") + Example);
    // A selection before the call: SetSelStart leaves nothing selected.
    QTest::keyClick(Edit(), Qt::Key_End, Qt::ShiftModifier);
    // Shift+End from 0 selects "a;b" and stops in front of the CR.
    QCOMPARE(m_pane->SelLength(), 3);

    m_pane->SetSelStart(offset);
    QCOMPARE(m_pane->SelStart(), expected);
    QCOMPARE(m_pane->SelLength(), 0);
    // The editor's own caret is at the same number, so the pane does not keep an offset of its own
    // beside it.
    QCOMPARE(Edit()->textCursor().position(), int(expected));
}

void tst_PaneBox::selChangeOncePerRealChange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QList<Key>>("keys");
    // How many signals the keys may send together; a key that changes neither the start nor the
    // length of the selection sends none.
    QTest::addColumn<int>("events");
    QTest::addColumn<qsizetype>("selStart");
    QTest::addColumn<qsizetype>("selLength");

    const QString two = QStringLiteral("abc\rdef");
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers control = Qt::ControlModifier;

    QTest::newRow("right") << two << qsizetype(0) << QList<Key>{{Qt::Key_Right}} << 1
                           << qsizetype(1) << qsizetype(0);
    QTest::newRow("left at the start") << two << qsizetype(0) << QList<Key>{{Qt::Key_Left}} << 0
                                       << qsizetype(0) << qsizetype(0);
    QTest::newRow("right at the end") << two << qsizetype(7) << QList<Key>{{Qt::Key_Right}} << 0
                                      << qsizetype(7) << qsizetype(0);
    QTest::newRow("home at the start") << two << qsizetype(0) << QList<Key>{{Qt::Key_Home}} << 0
                                       << qsizetype(0) << qsizetype(0);
    QTest::newRow("up on the first line") << two << qsizetype(0) << QList<Key>{{Qt::Key_Up}} << 0
                                          << qsizetype(0) << qsizetype(0);
    QTest::newRow("down") << two << qsizetype(1) << QList<Key>{{Qt::Key_Down}} << 1
                          << qsizetype(5) << qsizetype(0);
    // The CR is a single step for the caret, from 3 to 4.
    QTest::newRow("right over the line end") << two << qsizetype(3) << QList<Key>{{Qt::Key_Right}} << 1
                                             << qsizetype(4) << qsizetype(0);
    QTest::newRow("three rights") << two << qsizetype(0)
                                  << QList<Key>{{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right}} << 3
                                  << qsizetype(3) << qsizetype(0);
    QTest::newRow("shift right: the length grows") << two << qsizetype(1)
                                                   << QList<Key>{{Qt::Key_Right, shift}} << 1
                                                   << qsizetype(1) << qsizetype(1);
    // The start goes from 2 to 1 and the length from 0 to 1, but both are reported in one signal.
    QTest::newRow("shift left: start and length move") << two << qsizetype(2)
                                                       << QList<Key>{{Qt::Key_Left, shift}} << 1
                                                       << qsizetype(1) << qsizetype(1);
    QTest::newRow("selection grows and shrinks back") << two << qsizetype(1)
                                                      << QList<Key>{{Qt::Key_Right, shift},
                                                                    {Qt::Key_Left, shift}}
                                                      << 2 << qsizetype(1) << qsizetype(0);
    QTest::newRow("select all") << two << qsizetype(2) << QList<Key>{{Qt::Key_A, control}} << 1
                                << qsizetype(0) << qsizetype(7);
    // The second Ctrl+A finds the whole text selected and so changes nothing.
    QTest::newRow("select all twice") << two << qsizetype(2)
                                      << QList<Key>{{Qt::Key_A, control}, {Qt::Key_A, control}} << 1
                                      << qsizetype(0) << qsizetype(7);
    QTest::newRow("select all in an empty pane") << QString() << qsizetype(0)
                                                 << QList<Key>{{Qt::Key_A, control}} << 0
                                                 << qsizetype(0) << qsizetype(0);
    QTest::newRow("typing") << two << qsizetype(1) << QList<Key>{{Qt::Key_Semicolon}} << 1
                            << qsizetype(2) << qsizetype(0);
    // Two signals for the growing selection and one for the "x". Removing the selected "ab" and
    // putting in the "x" must not be reported apart.
    QTest::newRow("typing over a selection") << two << qsizetype(0)
                                             << QList<Key>{{Qt::Key_Right, shift}, {Qt::Key_Right, shift},
                                                           {Qt::Key_X}}
                                             << 3 << qsizetype(1) << qsizetype(0);
    QTest::newRow("return") << two << qsizetype(2) << QList<Key>{{Qt::Key_Return}} << 1
                            << qsizetype(3) << qsizetype(0);
    // The text changes but the caret stays at 1, so there is no signal.
    QTest::newRow("delete leaves the caret") << two << qsizetype(1) << QList<Key>{{Qt::Key_Delete}} << 0
                                             << qsizetype(1) << qsizetype(0);
    QTest::newRow("backspace at the start") << two << qsizetype(0) << QList<Key>{{Qt::Key_Backspace}} << 0
                                            << qsizetype(0) << qsizetype(0);
    QTest::newRow("backspace") << two << qsizetype(4) << QList<Key>{{Qt::Key_Backspace}} << 1
                               << qsizetype(3) << qsizetype(0);
    // Shift+End selects "bc", Delete removes it: the length goes to 2 and back to 0 while the
    // start stays at 1.
    QTest::newRow("delete a selection") << two << qsizetype(1)
                                        << QList<Key>{{Qt::Key_End, shift}, {Qt::Key_Delete}} << 2
                                        << qsizetype(1) << qsizetype(0);
    QTest::newRow("type and undo") << two << qsizetype(1)
                                   << QList<Key>{{Qt::Key_X}, {Qt::Key_Z, control}} << 2
                                   << qsizetype(1) << qsizetype(0);
    QTest::newRow("undo with nothing to undo") << two << qsizetype(1)
                                               << QList<Key>{{Qt::Key_Z, control}} << 0
                                               << qsizetype(1) << qsizetype(0);
    // One signal per key: "a" is selected, cut, the caret goes to the end of "bc" at 2, and the
    // paste brings it to 3.
    QTest::newRow("cut and paste") << two << qsizetype(0)
                                   << QList<Key>{{Qt::Key_Right, shift}, {Qt::Key_X, control},
                                                 {Qt::Key_End}, {Qt::Key_V, control}}
                                   << 4 << qsizetype(3) << qsizetype(0);
}

void tst_PaneBox::selChangeOncePerRealChange()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, caret);
    QFETCH(QList<Key>, keys);
    QFETCH(int, events);
    QFETCH(qsizetype, selStart);
    QFETCH(qsizetype, selLength);

    m_pane->SetText(text);
    m_pane->SetSelStart(caret);
    QCOMPARE(m_pane->SelStart(), caret);

    // Each event reports a state different from the one before.
    QList<QPair<qsizetype, qsizetype>> reported{{m_pane->SelStart(), m_pane->SelLength()}};
    connect(m_pane, &PaneBox::SelChange, this, [&] {
        const QPair<qsizetype, qsizetype> now{m_pane->SelStart(), m_pane->SelLength()};
        // A failure here leaves just the handler, but still marks the test as failed.
        QVERIFY(now != reported.last());
        reported.append(now);
    });
    QSignalSpy spy(m_pane, &PaneBox::SelChange);
    TypeKeys(keys);
    QCOMPARE(spy.count(), events);
    QCOMPARE(m_pane->SelStart(), selStart);
    QCOMPARE(m_pane->SelLength(), selLength);
    // The last state reported is the final one, so no signal came too early, before the selection
    // had settled.
    QCOMPARE(reported.last(), qMakePair(selStart, selLength));
}

void tst_PaneBox::selChangeFromMouseClicks()
{
    m_pane->SetText(QStringLiteral("a;Key;Text\rsecond line;x"));
    QSignalSpy spy(m_pane, &PaneBox::SelChange);

    // Mouse events go to the viewport, the part of the editor that shows the text and gets them in
    // real use.
    QTest::mouseClick(Edit()->viewport(), Qt::LeftButton, {}, PointAt(6));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_pane->SelStart(), 6);

    // The same place again changes nothing.
    QTest::mouseClick(Edit()->viewport(), Qt::LeftButton, {}, PointAt(6));
    QCOMPARE(spy.count(), 1);

    QTest::mouseClick(Edit()->viewport(), Qt::LeftButton, {}, PointAt(14));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(m_pane->SelStart(), 14);

    // Shift-click extends a selection from the caret.
    QTest::mouseClick(Edit()->viewport(), Qt::LeftButton, Qt::ShiftModifier, PointAt(2));
    QCOMPARE(spy.count(), 3);
    // The selection runs from the click at 2 to the old caret at 14, which stays as its anchor.
    QCOMPARE(m_pane->SelStart(), 2);
    QCOMPARE(m_pane->SelLength(), 12);

    // A click inside the selection drops it.
    QTest::mouseClick(Edit()->viewport(), Qt::LeftButton, {}, PointAt(5));
    // A press inside a selection could start a drag, so Qt waits for the release to drop the
    // selection. The whole click still makes one signal.
    QCOMPARE(spy.count(), 4);
    QCOMPARE(m_pane->SelStart(), 5);
    QCOMPARE(m_pane->SelLength(), 0);
}

void tst_PaneBox::selChangeFromMouseDrag()
{
    m_pane->SetText(Example);
    QSignalSpy spy(m_pane, &PaneBox::SelChange);

    QTest::mousePress(Edit()->viewport(), Qt::LeftButton, {}, PointAt(1));
    // The press alone moves the caret from 0 to 1.
    QCOMPARE(spy.count(), 1);
    QTest::mouseMove(Edit()->viewport(), PointAt(5));
    QTest::mouseMove(Edit()->viewport(), PointAt(10));
    // Released where the last move ended, so the release changes nothing.
    QTest::mouseRelease(Edit()->viewport(), Qt::LeftButton, {}, PointAt(10));
    QCOMPARE(m_pane->SelStart(), 1);
    QCOMPARE(m_pane->SelLength(), 9);
    // The press and each move that grew the selection, nothing more.
    QCOMPARE(spy.count(), 3);
}

void tst_PaneBox::selChangeFromEditsElsewhere()
{
    m_pane->SetText(QStringLiteral("abc\rdef"));
    m_pane->SetSelStart(5);
    QSignalSpy spy(m_pane, &PaneBox::SelChange);

    // An insertion in front of the caret moves it.
    QTextCursor other(Edit()->document());
    other.insertText(QStringLiteral("xy"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_pane->SelStart(), 7);

    // An insertion behind it does not.
    other.movePosition(QTextCursor::End);
    other.insertText(QStringLiteral("z"));
    QCOMPARE(spy.count(), 1);

    // A backward selection whose far end shrinks: only the length changes.
    QTextCursor selection = Edit()->textCursor();
    // The anchor is at 8 and the caret at 2, so the start of the selection is its moving end.
    selection.setPosition(8);
    selection.setPosition(2, QTextCursor::KeepAnchor);
    Edit()->setTextCursor(selection);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(m_pane->SelStart(), 2);
    QCOMPARE(m_pane->SelLength(), 6);
    // Removes two characters inside the selection. The caret stays at 2 while the anchor goes from
    // 8 to 6, so a pane that watched just the caret's position would miss it.
    other.setPosition(4);
    other.setPosition(6, QTextCursor::KeepAnchor);
    other.removeSelectedText();
    QCOMPARE(spy.count(), 3);
    QCOMPARE(m_pane->SelStart(), 2);
    QCOMPARE(m_pane->SelLength(), 4);
}

void tst_PaneBox::selChangeIsSynchronous()
{
    m_pane->SetText(QStringLiteral("one;two\rthree;four"));
    QList<QPair<qsizetype, qsizetype>> seen;
    connect(m_pane, &PaneBox::SelChange, this,
            [&] { seen.append({m_pane->SelStart(), m_pane->SelLength()}); });

    m_pane->SetSelStart(9);
    // Checked right after the call, with no event loop in between: the handler has run before
    // SetSelStart() returned, and it already saw the new offset.
    QCOMPARE(seen, (QList<QPair<qsizetype, qsizetype>>{{9, 0}}));
    m_pane->SetSelStart(9);
    QCOMPARE(seen.size(), 1);
    m_pane->Find(QStringLiteral("four"));
    // "four" starts at 14, after the caret at 9; start and length come in one report.
    QCOMPARE(seen.last(), qMakePair(qsizetype(14), qsizetype(4)));
    m_pane->SetText(QStringLiteral("x"));
    QCOMPARE(seen.last(), qMakePair(qsizetype(0), qsizetype(0)));
    QCOMPARE(seen.size(), 3);

    // Nothing is left over for the event loop.
    QCoreApplication::processEvents();
    QCOMPARE(seen.size(), 3);
}

void tst_PaneBox::selChangeNestsWhenAHandlerMovesTheSelection()
{
    // A handler that pulls the caret to the start of its line, from inside
    // the event: the nested change is reported inside the outer one, and
    // the second signal Qt sends for the key press reports nothing more.
    m_pane->SetText(QStringLiteral("abc\rdef"));
    m_pane->SetSelStart(5);
    int depth = 0;
    int maxDepth = 0;
    QList<qsizetype> seen;
    connect(m_pane, &PaneBox::SelChange, this, [&] {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        seen.append(m_pane->SelStart());
        // The line starts are 0 and 4 here. The call sends a nested signal if the caret was
        // elsewhere; at the line's start it changes nothing, which ends the nesting.
        m_pane->SetSelStart(m_pane->SelStart() < 4 ? 0 : 4);
        --depth;
    });

    QTest::keyClick(Edit(), Qt::Key_Right);
    // Right moves the caret from 5 to 6. The outer call notes 6 and pulls the caret to 4, the
    // nested one notes 4 and has nothing more to move.
    QCOMPARE(seen, (QList<qsizetype>{6, 4}));
    QCOMPARE(maxDepth, 2);
    QCOMPARE(m_pane->SelStart(), 4);

    seen.clear();
    QTest::keyClick(Edit(), Qt::Key_Up);
    // Up goes from 4 straight to a line's start, so the handler's move has no effect and there is
    // no nested signal.
    QCOMPARE(seen, (QList<qsizetype>{0}));
    QCOMPARE(m_pane->SelStart(), 0);
}

void tst_PaneBox::find_data()
{
    QTest::addColumn<QString>("text");
    // The caret or selection that the search starts from; the last two columns give the selection
    // it has to leave.
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<qsizetype>("selStart");
    QTest::addColumn<qsizetype>("selLength");

    const QString lines = QStringLiteral(";Test.Info;You\r;Other;Test.Info again\r;test.info;lower");
    // ";Test.Info" at 0, ";Other;" at 15, "Test.Info again" at 22, ";test.info" at 38.
    QTest::newRow("match after the caret") << lines << qsizetype(3) << qsizetype(3)
                                           << QStringLiteral("Test.Info") << qsizetype(22) << qsizetype(9);
    // A match that starts right at the caret counts; the search does not begin one character
    // later.
    QTest::newRow("match at the caret") << lines << qsizetype(1) << qsizetype(1)
                                        << QStringLiteral("Test.Info") << qsizetype(1) << qsizetype(9);
    // The search begins at the selection's start, 1, and not at its end, 12, from where it would
    // find the match at 22.
    QTest::newRow("from the selection's start") << lines << qsizetype(1) << qsizetype(12)
                                                << QStringLiteral("Test.Info") << qsizetype(1) << qsizetype(9);
    QTest::newRow("from a backward selection's start") << lines << qsizetype(12) << qsizetype(1)
                                                       << QStringLiteral("Test.Info") << qsizetype(1)
                                                       << qsizetype(9);
    // From 23 on just "test.info" is left, which differs in its capitals, so the caret stays.
    QTest::newRow("case-sensitive") << lines << qsizetype(23) << qsizetype(23)
                                    << QStringLiteral("Test.Info") << qsizetype(23) << qsizetype(0);
    QTest::newRow("lower case found as written") << lines << qsizetype(0) << qsizetype(0)
                                                 << QStringLiteral("test.info") << qsizetype(39)
                                                 << qsizetype(9);
    // "Other" stands in front of the caret, and the search does not go on from the top.
    QTest::newRow("no wrap") << lines << qsizetype(45) << qsizetype(45)
                             << QStringLiteral("Other") << qsizetype(45) << qsizetype(0);
    QTest::newRow("no match keeps a selection") << lines << qsizetype(2) << qsizetype(6)
                                                << QStringLiteral("missing") << qsizetype(2) << qsizetype(4);
    QTest::newRow("empty text keeps the caret") << lines << qsizetype(7) << qsizetype(7)
                                                << QString() << qsizetype(7) << qsizetype(0);
    QTest::newRow("empty text keeps a selection") << lines << qsizetype(7) << qsizetype(2)
                                                  << QString() << qsizetype(2) << qsizetype(5);
    QTest::newRow("in an empty pane") << QString() << qsizetype(0) << qsizetype(0)
                                      << QStringLiteral("x") << qsizetype(0) << qsizetype(0);
    QTest::newRow("at the very end") << lines << qsizetype(40) << qsizetype(40)
                                     << QStringLiteral("lower") << qsizetype(49) << qsizetype(5);
    QTest::newRow("caret at the end") << lines << qsizetype(54) << qsizetype(54)
                                      << QStringLiteral("r") << qsizetype(54) << qsizetype(0);
    // The needle has the CR and the ";" behind it, so it is found across two lines, at 11 to 15.
    QTest::newRow("over a line end") << lines << qsizetype(0) << qsizetype(0)
                                     << QStringLiteral("You\r;") << qsizetype(11) << qsizetype(5);
    // The first "a" and "b" have U+00A0 between them, so the match is the pair at 4 with the
    // ordinary space.
    QTest::newRow("no-break space is not a space") << QStringLiteral("a\u00a0b a b") << qsizetype(0)
                                                   << qsizetype(0) << QStringLiteral("a b") << qsizetype(4)
                                                   << qsizetype(3);
    QTest::newRow("no-break space found") << QStringLiteral("a b a\u00a0b") << qsizetype(0) << qsizetype(0)
                                          << QStringLiteral("a\u00a0b") << qsizetype(4) << qsizetype(3);
}

void tst_PaneBox::find()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, position);
    QFETCH(QString, needle);
    QFETCH(qsizetype, selStart);
    QFETCH(qsizetype, selLength);

    m_pane->SetText(text);
    QTextCursor cursor = Edit()->textCursor();
    cursor.setPosition(int(anchor));
    cursor.setPosition(int(position), QTextCursor::KeepAnchor);
    Edit()->setTextCursor(cursor);
    const qsizetype before = m_pane->SelStart();
    const qsizetype beforeLength = m_pane->SelLength();

    QSignalSpy spy(m_pane, &PaneBox::SelChange);
    m_pane->Find(needle);
    QCOMPARE(m_pane->SelStart(), selStart);
    QCOMPARE(m_pane->SelLength(), selLength);
    // A search that finds nothing, or finds what is selected already, must send no signal.
    const bool changed = selStart != before || selLength != beforeLength;
    QCOMPARE(spy.count(), changed ? 1 : 0);
    // Just for a new selection: one that was kept because nothing was found does not hold the
    // needle.
    if (selLength > 0 && changed)
        QCOMPARE(m_pane->Text().mid(selStart, selLength), needle);
}

void tst_PaneBox::findFindsItsOwnMatchAgain()
{
    m_pane->SetText(QStringLiteral(";Test.Info;a\r;Test.Info;b"));
    m_pane->Find(QStringLiteral("Test.Info"));
    QCOMPARE(m_pane->SelStart(), 1);

    QSignalSpy spy(m_pane, &PaneBox::SelChange);
    // As the search begins at the selection's start, repeating it stays on the same match. A
    // caller that wants the next one has to move the caret on first.
    for (int i = 0; i < 3; ++i)
        m_pane->Find(QStringLiteral("Test.Info"));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(m_pane->SelStart(), 1);
    QCOMPARE(m_pane->SelLength(), 9);

    // A shorter needle inside the match also stays on it.
    m_pane->Find(QStringLiteral("Test"));
    // The start stays at 1 and the length shrinks from 9 to 4, which is one change.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_pane->SelStart(), 1);
    QCOMPARE(m_pane->SelLength(), 4);
}

void tst_PaneBox::findScrollsTheMatchIntoView()
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral(";Line.%1;Text %1;Info\r").arg(i);
    m_pane->SetText(text);
    // The view starts at the top, so a value above 0 later is the work of Find().
    QCOMPARE(Edit()->verticalScrollBar()->value(), 0);

    m_pane->Find(QStringLiteral(";Line.1500;"));
    QCOMPARE(m_pane->SelLength(), 11);
    QVERIFY(Edit()->verticalScrollBar()->value() > 0);
    QVERIFY(Edit()->viewport()->rect().contains(Edit()->cursorRect()));
    QCOMPARE(Edit()->textCursor().block().text(), QStringLiteral(";Line.1500;Text 1500;Info"));
}

namespace {

// `count` lines of an ordinary entry, each ended by a CR.
QString Lines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(";Menu.Item%1;Open the file you want to see now;Menu").arg(i) + CR;
    return text;
}

} // namespace

void tst_PaneBox::scrollBarFollowsTheTextAsInABareEditor_data()
{
    // Each step: "set", "replace" or "apply" with a text, or "undo", "redo".
    QTest::addColumn<QStringList>("steps");
    // Below the history's budget, an edit of the document; past it, a whole text.
    const QString longText = QString::number(300);
    // A line has 50 characters and its number's digits, so this many lines hold more characters
    // than the budget.
    const QString hugeText = QString::number(int(PaneBox::HistoryBudget / 50));
    QTest::newRow("set long, then short") << QStringList{"set " + longText, "set 3", "set 0"};
    QTest::newRow("replaced by a long text") << QStringList{"replace " + longText, "replace 2"};
    QTest::newRow("replaced by a whole text") << QStringList{"set 1", "replace " + hugeText, "undo", "redo", "undo"};
    QTest::newRow("long lines added by an edit") << QStringList{"apply " + longText, "undo", "redo"};
    QTest::newRow("short text, nothing to show") << QStringList{"set 2", "apply 3", "replace 1"};
}

// However a text comes in, the vertical scroll bar stands as Qt's own editor
// shows it for that text, and goes on following it.
void tst_PaneBox::scrollBarFollowsTheTextAsInABareEditor()
{
    // The steps build on one another: each starts from the text and the history that the last one
    // left.
    QFETCH(QStringList, steps);
    QWidget bareWindow;
    QPlainTextEdit *bare = BareEditor(bareWindow);
    QVERIFY(QTest::qWaitForWindowExposed(&bareWindow));
    for (const QString &step : steps) {
        const QString verb = step.section(u' ', 0, 0);
        // "undo" and "redo" have no number; toInt() then gives 0 and an empty text, which they do
        // not use.
        const QString text = Lines(step.section(u' ', 1, 1).toInt());
        if (verb == u"set")
            m_pane->SetText(text);
        else if (verb == u"replace")
            m_pane->ReplaceText(text);
        else if (verb == u"apply")
            m_pane->Apply({{m_pane->Text().size(), 0, text}}, 0);
        else if (verb == u"undo")
            Edit()->undo();
        else
            Edit()->redo();
        // Lets layout and scroll bar settle before they are compared; the bare editor gets the
        // same below.
        QCoreApplication::processEvents();
        bare->setPlainText(QString(m_pane->Text()).replace(CR, u'\n'));
        QCoreApplication::processEvents();
        // The pane must not be left with its scroll bar forced on or off after a text has come in.
        QCOMPARE(Edit()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(Edit()->verticalScrollBar()->isVisible(), bare->verticalScrollBar()->isVisible());
        // A visible scroll bar takes its width from the viewport, and with it changes where the
        // lines wrap.
        QCOMPARE(Edit()->viewport()->width(), bare->viewport()->width());
    }
}

// A line far below the view, loaded while the view shows the text's start,
// is laid out when it comes into view as Qt's own editor lays it out: its
// rows, the caret's place in them and the pane's view of it.
void tst_PaneBox::linesOutOfViewAreLaidOutAsInABareEditorWhenShown()
{
    QString text = Lines(2000);
    // 600 characters with spaces, far wider than the 400 pixels of the window, so the line has to
    // wrap.
    const QString words = QStringLiteral("word ").repeated(120);
    const qsizetype farLine = text.size();
    text += QStringLiteral(";Far.Line;") + words + QStringLiteral(";end") + CR + Lines(50);
    // ";Far.Line;" has 10 characters; half of the words further on is 300, the start of a word in
    // the middle of the wrapped line.
    const qsizetype inWords = farLine + 10 + words.size() / 2;

    QWidget bareWindow;
    QPlainTextEdit *bare = BareEditor(bareWindow);
    QVERIFY(QTest::qWaitForWindowExposed(&bareWindow));
    // The pane empty until now: the text comes in while the view shows nothing.
    m_pane->SetText(text);
    bare->setPlainText(QString(text).replace(CR, u'\n'));
    QCoreApplication::processEvents();

    m_pane->SetSelStart(inWords);
    Edit()->ensureCursorVisible();
    QTextCursor cursor(bare->document());
    cursor.setPosition(int(inWords));
    bare->setTextCursor(cursor);
    bare->ensureCursorVisible();
    QCoreApplication::processEvents();

    const QTextBlock block = Edit()->document()->findBlock(int(inWords));
    const QTextBlock bareBlock = bare->document()->findBlock(int(inWords));
    // Shows first that the line does wrap in the bare editor, since with a single row the
    // comparisons below would mean little.
    QVERIFY(bareBlock.layout()->lineCount() > 1);
    QCOMPARE(block.layout()->lineCount(), bareBlock.layout()->lineCount());
    // The block's own count of rows, beside that of its layout above; the two are kept apart and
    // both have to be right.
    QCOMPARE(block.lineCount(), bareBlock.lineCount());
    // A layout counts positions from the start of its block, not from the start of the document.
    const int inBlock = int(inWords - block.position());
    QCOMPARE(block.layout()->lineForTextPosition(inBlock).lineNumber(),
             bareBlock.layout()->lineForTextPosition(inBlock).lineNumber());
    QCOMPARE(Edit()->cursorRect().size(), bare->cursorRect().size());
    QCOMPARE(Edit()->cursorRect().x(), bare->cursorRect().x());
    QVERIFY(Edit()->viewport()->rect().contains(Edit()->cursorRect()));
    // PaneEdit's own answer to what is in view has to agree with the viewport. The cast is not
    // checked, so it holds for as long as the pane makes its editor a PaneEdit.
    QVERIFY(static_cast<PaneEdit *>(Edit())->Shows(int(inWords)));
}

void tst_PaneBox::looksLikeAPane()
{
    QCOMPARE(Edit()->objectName(), QStringLiteral("rtbS"));
    QCOMPARE(Edit()->parentWidget(), m_window.get());
    QVERIFY(!Edit()->isReadOnly());
    QCOMPARE(Edit()->palette().color(QPalette::Base), Edit()->palette().color(QPalette::Window));

    // Painted on the window's colour, not on the white of an input field.
    m_pane->SetText(QString());
    // A picture of the viewport as it is painted: the palette can be right and the painting still
    // use another colour. The pane is empty, so no letter lies at its centre.
    const QImage image = Edit()->viewport()->grab().toImage();
    const QPoint inside(image.width() / 2, image.height() / 2);
    QCOMPARE(image.pixelColor(inside).rgb(), Edit()->palette().color(QPalette::Window).rgb());

    // Many lines, plain text only.
    QVERIFY(Edit()->document()->toRawText().isEmpty());
    QTest::keyClicks(Edit(), QStringLiteral("one"));
    QTest::keyClick(Edit(), Qt::Key_Return);
    QTest::keyClicks(Edit(), QStringLiteral("two"));
    QCOMPARE(m_pane->Text(), QStringLiteral("one\rtwo"));
    QCOMPARE(Edit()->document()->blockCount(), 2);
}

void tst_PaneBox::twipsGeometryMovesTheWidget()
{
    m_pane->Move(120, 1320, 8655, 2055.5f);
    // The height comes back as it was set. Worked out from the widget it would be 137 * 15 = 2055,
    // without the half.
    QCOMPARE(m_pane->Height(), 2055.5f);
    // At 15 twips to the pixel, 120 gives 8, 1320 gives 88 and 8655 gives 577; 2055.5 gives
    // 137.03, which becomes 137.
    QCOMPARE(Edit()->geometry(), QRect(8, 88, 577, 137));
}

void tst_PaneBox::deletingTheParentIsClean()
{
    m_pane->SetText(QStringLiteral("abc"));
    m_pane->SetSelStart(2);
    // A QPointer turns null when its object is deleted, so both can be asked after the window has
    // gone.
    QPointer<PaneBox> pane(m_pane);
    QPointer<QPlainTextEdit> edit(Edit());
    int events = 0;
    connect(m_pane, &PaneBox::SelChange, this, [&] { ++events; });
    // Deletes pane and editor as children of the window. The caret stands at 2, and going away
    // with the text must not be reported as a move.
    m_window.reset();
    QVERIFY(pane.isNull());
    QVERIFY(edit.isNull());
    QCOMPARE(events, 0);
}

QTEST_MAIN(tst_PaneBox)
#include "tst_panebox.moc"
