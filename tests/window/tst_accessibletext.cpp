// The panes' text as a screen reader or a magnifier reads it through Qt's
// accessibility interfaces, as the AT-SPI bridge reads them: each character
// where it is drawn, the character under a point, the caret's place; and
// everything else as Qt tells it for a plain text editor.

#include "assist/assists.h"
#include "tests/support/quiet_dialogs.h"
#include "window/dialogs.h"
#include "window/frmlanguage.h"
#include "window/accessibletext.h"
#include "window/panebox.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Lines of different lengths, one of them long enough to wrap in the pane.
QString Lines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const QString text = i == 3 ? QString("word ").repeated(60) : QString("x").repeated(3 + 7 * (i % 5));
        lines << QStringLiteral(";Key%1;%2;info").arg(i).arg(text);
    }
    return lines.join(u'\r') + u'\r';
}

// Null when the object has no accessible interface or the interface offers no text. Qt keeps the
// interface in its own cache and drops it with the object, so callers must not delete the result
// or use it after the pane is gone.
QAccessibleTextInterface *TextOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->textInterface() : nullptr;
}

// Where Qt draws the caret in front of `position`, on the screen: the left
// edge and the height of the character's line.
QRect CaretOnScreen(QPlainTextEdit *edit, int position)
{
    // A cursor of its own on the document, so that measuring a position moves neither the pane's
    // caret nor its selection. cursorRect() answers in the viewport's coordinates, hence the
    // mapping from the viewport and not from the edit.
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    const QRect caret = edit->cursorRect(cursor);
    return QRect(edit->viewport()->mapToGlobal(caret.topLeft()), caret.size());
}

// The positions of the characters whose lines lie wholly inside the viewport.
QList<int> VisibleCharacters(QPlainTextEdit *edit)
{
    QList<int> positions;
    // QRect::bottom() is the last row inside the rectangle, so in a viewport 400 high a line whose
    // bottom is 399 still counts as wholly visible and one at 400 does not.
    const int bottom = edit->viewport()->height();
    // characterCount() includes the separator that closes the last block, which is no character of
    // the text, so the loop stops one short of it.
    for (int position = 0; position < edit->document()->characterCount() - 1; ++position) {
        QTextCursor cursor(edit->document());
        cursor.setPosition(position);
        const QRect caret = edit->cursorRect(cursor);
        // Line ends are left out because no glyph is drawn there; lineEndStandsWhereTheCaretDoes()
        // measures those.
        if (caret.top() >= 0 && caret.bottom() < bottom && edit->document()->characterAt(position) != QChar::ParagraphSeparator)
            positions << position;
    }
    return positions;
}

} // namespace

// Every test works on a window of its own, built and filled by init() and destroyed by cleanup(),
// also between the rows of a data-driven test. The expected values come mostly from Qt's own
// drawing, through cursorRect() in CaretOnScreen(), and are set against what the accessible text
// interface answers. The fonts and sizes of the machine therefore matter little, and differences
// of one pixel from rounding are allowed where the two are worked out separately.
class tst_AccessibleText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachCharacterStandsWhereItIsDrawn_data();
    void eachCharacterStandsWhereItIsDrawn();
    void wrappedLineGoesOnBelow();
    void scrolledPaneMovesTheCharacters();
    void textStartsRightOfTheMarksStrip();
    void pointFindsTheCharacterUnderIt_data();
    void pointFindsTheCharacterUnderIt();
    void pointBesideTheTextFindsNone();
    void caretRectangleFollowsTheCaret();
    void everythingElseIsQtsPlainTextEditor();
    void editingGoesThroughToThePane();
    void lineEndStandsWhereTheCaretDoes();
    void offsetsBeyondTheTextAreClamped();
    void rangeCoversItsCharacters_data();
    void rangeCoversItsCharacters();

private:
    // Any name other than "Source" gives the Destination pane, so a data row has to spell "Source"
    // exactly to reach the other one.
    QPlainTextEdit *Pane(const QString &name) const
    {
        return (name == u"Source" ? m_window->rtbS : m_window->rtbD)->Widget();
    }

    // Declared before the window because the window is given a pointer to it: members are
    // destroyed in reverse order, so the dialogs outlive the window.
    QuietDialogs m_dialogs{true};
    std::unique_ptr<frmLanguage> m_window;
};

void tst_AccessibleText::init()
{
    m_window = std::make_unique<frmLanguage>(&m_dialogs);
    new Assists(*m_window);
    m_window->resize(700, 560);
    m_window->show();
    // Positions on the screen mean something only once the window is really up. When this check
    // fails, Qt Test skips the test function and goes on to cleanup().
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Sixty lines are more than the Source pane can show, which the scrolling tests need. The
    // Destination's eight lines leave it short, with known offsets.
    m_window->rtbS->SetText(Lines(60));
    m_window->rtbD->SetText(Lines(8));
    // Lets events posted by the new text be handled before a test starts to measure.
    QCoreApplication::processEvents();
}

void tst_AccessibleText::cleanup()
{
    // Takes the panes with it, so an interface fetched in one test must not be kept for the next.
    m_window.reset();
}

void tst_AccessibleText::eachCharacterStandsWhereItIsDrawn_data()
{
    QTest::addColumn<QString>("pane");
    QTest::newRow("Source") << "Source";
    QTest::newRow("Destination") << "Destination";
}

// From the caret's place in front of the character to the caret's place
// after it, the height of its line.
void tst_AccessibleText::eachCharacterStandsWhereItIsDrawn()
{
    QFETCH(QString, pane);
    QPlainTextEdit *edit = Pane(pane);
    QAccessibleTextInterface *text = TextOf(edit);
    QVERIFY(text);
    const QList<int> visible = VisibleCharacters(edit);
    // Guards against a loop that passes because it had next to nothing to check, for instance in a
    // pane that was never laid out.
    QVERIFY(visible.size() > 200);
    for (const int position : visible) {
        const QRect rect = text->characterRect(position);
        const QRect before = CaretOnScreen(edit, position);
        const QRect after = CaretOnScreen(edit, position + 1);
        const QString where = QStringLiteral("character %1: %2,%3 %4x%5, caret %6,%7 %8")
                                  .arg(position).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                                  .arg(before.x()).arg(before.y()).arg(before.height());
        QVERIFY2(qAbs(rect.left() - before.left()) <= 1, qPrintable(where));
        QVERIFY2(qAbs(rect.top() - before.top()) <= 1, qPrintable(where));
        QVERIFY2(qAbs(rect.height() - before.height()) <= 1, qPrintable(where));
        QVERIFY2(rect.width() > 0, qPrintable(where));
        // The last character of a wrapped row has its next caret place on the row below, so its
        // right edge can't be checked this way. Elsewhere the rectangle must reach the next caret:
        // with left 10 and width 8, right() is 17, and one more gives 18.
        if (after.top() == before.top())
            QVERIFY2(qAbs(rect.right() + 1 - after.left()) <= 1, qPrintable(where));
    }
}

void tst_AccessibleText::wrappedLineGoesOnBelow()
{
    QPlainTextEdit *edit = Pane("Source");
    QAccessibleTextInterface *text = TextOf(edit);
    const QTextBlock wrapped = edit->document()->findBlockByNumber(3);
    const QRect lineStart = text->characterRect(wrapped.position()); // lays the line out
    // Plain text blocks are laid out on demand, so the line count can be trusted only after the
    // call above. Two rows or more are needed for the rest of the test to mean anything.
    QVERIFY(wrapped.layout()->lineCount() >= 2);
    const QTextLine first = wrapped.layout()->lineAt(0);
    const QTextLine second = wrapped.layout()->lineAt(1);
    // textStart() and textLength() count within the block. If the first row holds 80 characters,
    // its last one is at the block's position plus 79 and the second row starts at plus 80.
    const int lastOfFirst = wrapped.position() + first.textStart() + first.textLength() - 1;
    const int firstOfSecond = wrapped.position() + second.textStart();
    const QRect end = text->characterRect(lastOfFirst);
    const QRect start = text->characterRect(firstOfSecond);
    // The second row lies exactly one row height below the first and, as the last check says,
    // starts at the same left edge as the block, without an indent.
    QCOMPARE(start.top(), end.top() + qRound(first.height()));
    QVERIFY2(start.left() < end.left(), qPrintable(QStringLiteral("%1 %2").arg(start.left()).arg(end.left())));
    QCOMPARE(start.left(), lineStart.left());
}

void tst_AccessibleText::scrolledPaneMovesTheCharacters()
{
    QPlainTextEdit *edit = Pane("Source");
    QAccessibleTextInterface *text = TextOf(edit);
    const int position = edit->document()->findBlockByNumber(10).position() + 2;
    const QRect before = text->characterRect(position);
    const QRect caretBefore = CaretOnScreen(edit, position);
    // The vertical scroll bar of a QPlainTextEdit counts rows of text, not pixels, so this moves
    // the text up by four rows.
    edit->verticalScrollBar()->setValue(4);
    QCoreApplication::processEvents();
    const QRect after = text->characterRect(position);
    const QRect caretAfter = CaretOnScreen(edit, position);
    QVERIFY(caretAfter.top() < caretBefore.top());
    // Comparing the two shifts rather than the places themselves leaves out any constant rounding
    // difference, so they have to agree exactly.
    QCOMPARE(after.top() - before.top(), caretAfter.top() - caretBefore.top());
    QCOMPARE(after.left(), before.left());
    // The way back must take the scroll into account as well: the middle of the moved rectangle
    // still leads to the same character.
    QCOMPARE(text->offsetAtPoint(after.center()), position);
}

void tst_AccessibleText::textStartsRightOfTheMarksStrip()
{
    QPlainTextEdit *edit = Pane("Destination");
    QAccessibleTextInterface *text = TextOf(edit);
    const QRect first = text->characterRect(0);
    // The viewport leaves room for the strip of marks at the pane's left edge.
    const int viewportLeft = edit->viewport()->mapToGlobal(QPoint(0, 0)).x();
    // contentsRect() leaves out the frame, so a viewport further right than this can only come
    // from a margin kept free inside the frame.
    const int frameLeft = edit->mapToGlobal(edit->contentsRect().topLeft()).x();
    QVERIFY(viewportLeft > frameLeft);
    // The pane isn't scrolled here, so the first character stands the document's margin away from
    // the viewport's corner, in both directions.
    QCOMPARE(first.left(), viewportLeft + qRound(edit->document()->documentMargin()));
    QCOMPARE(first.top(), edit->viewport()->mapToGlobal(QPoint(0, 0)).y() + qRound(edit->document()->documentMargin()));
}

void tst_AccessibleText::pointFindsTheCharacterUnderIt_data()
{
    // Columns and rows go to whichever test is being prepared, so calling the other test's data
    // function gives this one the same two panes.
    eachCharacterStandsWhereItIsDrawn_data();
}

void tst_AccessibleText::pointFindsTheCharacterUnderIt()
{
    QFETCH(QString, pane);
    QPlainTextEdit *edit = Pane(pane);
    QAccessibleTextInterface *text = TextOf(edit);
    for (const int position : VisibleCharacters(edit)) {
        const QRect before = CaretOnScreen(edit, position);
        const QRect after = CaretOnScreen(edit, position + 1);
        // Skipped are the last characters of wrapped rows, whose next caret is on another row, and
        // those too narrow to probe. With edges at 10 and 13 the three points are 11, 11 and 12,
        // all inside; in a narrower character a pixel of rounding could put a point in its
        // neighbour.
        if (after.top() != before.top() || after.left() - before.left() < 3)
            continue;
        // The middle of the character as Qt draws it, and near its edges.
        const int y = before.center().y();
        for (const int x : {(before.left() + after.left()) / 2, before.left() + 1, after.left() - 1}) {
            QVERIFY2(text->offsetAtPoint(QPoint(x, y)) == position,
                     qPrintable(QStringLiteral("character %1 at %2,%3: %4")
                                    .arg(position).arg(x).arg(y).arg(text->offsetAtPoint(QPoint(x, y)))));
        }
    }
}

void tst_AccessibleText::pointBesideTheTextFindsNone()
{
    QPlainTextEdit *edit = Pane("Destination");
    QAccessibleTextInterface *text = TextOf(edit);
    const QRect first = text->characterRect(0);
    const QTextBlock line = edit->document()->firstBlock();
    const QRect last = text->characterRect(line.position() + line.length() - 2);
    const QPoint viewport = edit->viewport()->mapToGlobal(QPoint(0, 0));
    QCOMPARE(text->offsetAtPoint(QPoint(viewport.x() - 2, first.center().y())), -1); // on the marks strip
    QCOMPARE(text->offsetAtPoint(QPoint(last.right() + 20, last.center().y())), -1); // after the line's end
    // The offset of the text's end, on the empty last line, where characterRect() gives the
    // caret's place. A point 20 pixels below it is below all the text.
    const QRect end = text->characterRect(edit->document()->characterCount() - 1);
    QCOMPARE(text->offsetAtPoint(QPoint(first.center().x(), end.bottom() + 20)), -1); // below the text
}

void tst_AccessibleText::caretRectangleFollowsTheCaret()
{
    QPlainTextEdit *edit = Pane("Source");
    edit->setFocus();
    QAccessibleTextInterface *text = TextOf(edit);
    // The keys lead through the different cases: inside a line, at a line's end where no character
    // stands, into the wrapped line, to the very end of the text, and to places the pane has to
    // scroll to. The rectangle is asked for anew after each key because a scroll changes it.
    for (const QKeySequence &keys : {QKeySequence("Down"), QKeySequence("Down"), QKeySequence("End"),
                                     QKeySequence("Down"), QKeySequence("Down"), QKeySequence("Ctrl+End"),
                                     QKeySequence("Ctrl+Home"), QKeySequence("PgDown")}) {
        QTest::keySequence(edit, keys);
        const int caret = text->cursorPosition();
        QCOMPARE(caret, edit->textCursor().position());
        const QRect drawn = edit->cursorRect();
        const QRect expected(edit->viewport()->mapToGlobal(drawn.topLeft()), drawn.size());
        const QRect rect = text->characterRect(caret);
        QVERIFY2(qAbs(rect.left() - expected.left()) <= 1 && qAbs(rect.top() - expected.top()) <= 1
                     && qAbs(rect.height() - expected.height()) <= 1,
                 qPrintable(QStringLiteral("after %1, caret %2: %3,%4 against %5,%6")
                                .arg(keys.toString()).arg(caret).arg(rect.x()).arg(rect.y())
                                .arg(expected.x()).arg(expected.y())));
    }
}

// A bare QPlainTextEdit with the same text, selection and name answers as
// Qt answers for every plain text editor.
void tst_AccessibleText::everythingElseIsQtsPlainTextEditor()
{
    QPlainTextEdit *edit = Pane("Destination");
    QTextCursor selection = edit->textCursor();
    selection.setPosition(5);
    selection.setPosition(17, QTextCursor::KeepAnchor);
    edit->setTextCursor(selection);
    QPlainTextEdit bare;
    bare.setPlainText(edit->toPlainText());
    bare.setTextCursor(QTextCursor(bare.document()));
    QTextCursor bareSelection(bare.document());
    bareSelection.setPosition(5);
    bareSelection.setPosition(17, QTextCursor::KeepAnchor);
    bare.setTextCursor(bareSelection);
    // A pane's name and description are its own and a bare editor has none. Copying them leaves
    // only the way the interface reports them to be compared.
    bare.setAccessibleName(edit->accessibleName());
    bare.setAccessibleDescription(edit->accessibleDescription());

    QAccessibleInterface *ours = QAccessible::queryAccessibleInterface(edit);
    QAccessibleInterface *qts = QAccessible::queryAccessibleInterface(&bare);
    QVERIFY(ours != qts);
    QCOMPARE(ours->object(), edit);
    QCOMPARE(ours->role(), qts->role());
    QCOMPARE(ours->role(), QAccessible::EditableText);
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        QCOMPARE(ours->text(kind), qts->text(kind));
    // Without this, the comparison above could pass on two empty descriptions.
    QVERIFY(!ours->text(QAccessible::Description).isEmpty()); // the marks' counts
    QCOMPARE(ours->state().editable, qts->state().editable);
    QCOMPARE(ours->state().multiLine, qts->state().multiLine);
    QVERIFY(ours->editableTextInterface());
    QCOMPARE(ours->parent()->object(), edit->parentWidget());

    QAccessibleTextInterface *text = ours->textInterface();
    QAccessibleTextInterface *bareText = qts->textInterface();
    QCOMPARE(text->characterCount(), bareText->characterCount());
    QCOMPARE(text->cursorPosition(), bareText->cursorPosition());
    QCOMPARE(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(5, 17));
    QCOMPARE(text->text(0, 30), bareText->text(0, 30));
    for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary,
                                QAccessible::ParagraphBoundary}) {
        int s1 = 0, e1 = 0, s2 = 0, e2 = 0;
        QCOMPARE(text->textAtOffset(40, boundary, &s1, &e1), bareText->textAtOffset(40, boundary, &s2, &e2));
        QCOMPARE(std::pair(s1, e1), std::pair(s2, e2));
        QCOMPARE(text->textAfterOffset(40, boundary, &s1, &e1), bareText->textAfterOffset(40, boundary, &s2, &e2));
        QCOMPARE(text->textBeforeOffset(40, boundary, &s1, &e1), bareText->textBeforeOffset(40, boundary, &s2, &e2));
    }
}

void tst_AccessibleText::editingGoesThroughToThePane()
{
    QPlainTextEdit *edit = Pane("Destination");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    iface->editableTextInterface()->insertText(0, QStringLiteral(";New;line\r"));
    // The pane hands its text out with '\r' line ends, so the inserted one has become a real line
    // end, with the old first line after it.
    QVERIFY(m_window->rtbD->Text().startsWith(QStringLiteral(";New;line\r;Key0;")));
    // The end offset isn't part of the selection: 1 to 4 takes the characters 1, 2 and 3.
    iface->textInterface()->setSelection(0, 1, 4);
    QCOMPARE(edit->textCursor().selectedText(), QStringLiteral("New"));
    iface->textInterface()->setCursorPosition(6);
    QCOMPARE(edit->textCursor().position(), 6);
}

// Where no character stands (the end of a line, the end of the text), the
// caret does: its place and width, never a rectangle of no width, which a
// magnifier could not follow.
void tst_AccessibleText::lineEndStandsWhereTheCaretDoes()
{
    QPlainTextEdit *edit = Pane("Destination");
    QAccessibleTextInterface *text = TextOf(edit);
    QList<int> ends;
    for (QTextBlock block = edit->document()->firstBlock(); block.isValid(); block = block.next())
        ends << block.position() + block.length() - 1;
    QVERIFY(ends.size() > 5);
    for (const int end : ends) {
        const QRect rect = text->characterRect(end);
        const QRect caret = CaretOnScreen(edit, end);
        const QString where = QStringLiteral("line end %1: %2,%3 %4x%5, caret %6,%7")
                                  .arg(end).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                                  .arg(caret.x()).arg(caret.y());
        // The caret's width, on whole pixels.
        QVERIFY2(rect.width() >= edit->cursorWidth() && rect.width() <= edit->cursorWidth() + 1, qPrintable(where));
        QVERIFY2(qAbs(rect.left() - caret.left()) <= 1 && qAbs(rect.top() - caret.top()) <= 1, qPrintable(where));
        QVERIFY2(qAbs(rect.height() - caret.height()) <= 1, qPrintable(where));
    }
}

void tst_AccessibleText::offsetsBeyondTheTextAreClamped()
{
    QPlainTextEdit *edit = Pane("Destination");
    QAccessibleTextInterface *text = TextOf(edit);
    const int count = text->characterCount();
    // The document counts the closing separator of its last block and the interface doesn't, so
    // the valid offsets run from 0 to count, where count itself is the text's end.
    QCOMPARE(count, edit->document()->characterCount() - 1);
    // Rectangles are not clamped: an offset outside the text gives a null one, whereas count still
    // gives the caret's place. Text, selection and caret below are pulled back to the nearest end.
    // The extreme integers would also show arithmetic on an offset done before its range is
    // checked.
    QCOMPARE(text->characterRect(count + 1), QRect());
    QCOMPARE(text->characterRect(INT_MAX), QRect());
    QCOMPARE(text->characterRect(INT_MIN), QRect());
    QCOMPARE(text->text(INT_MIN, INT_MAX), text->text(0, count));
    QCOMPARE(text->text(INT_MIN, 5), edit->toPlainText().left(5));
    text->setSelection(0, -40, INT_MAX);
    QCOMPARE(edit->textCursor().selectionStart(), 0);
    QCOMPARE(edit->textCursor().selectionEnd(), count);
    text->setCursorPosition(INT_MAX);
    QCOMPARE(edit->textCursor().position(), count);
    int start = -1, end = -1;
    QCOMPARE(text->textAtOffset(INT_MAX, QAccessible::CharBoundary, &start, &end),
             text->textAtOffset(count, QAccessible::CharBoundary, &start, &end));
}

void tst_AccessibleText::rangeCoversItsCharacters_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("fromLine"); // the range from this line's start
    QTest::addColumn<int>("from");     // and this many characters on
    QTest::addColumn<int>("toLine");   // up to, not with, this line's
    QTest::addColumn<int>("to");       // character
    QTest::newRow("one character") << "Source" << 1 << 4 << 1 << 5;
    QTest::newRow("part of a line") << "Source" << 2 << 3 << 2 << 9;
    QTest::newRow("a line and its end") << "Source" << 1 << 0 << 2 << 0;
    QTest::newRow("a line's end alone") << "Source" << 1 << 15 << 2 << 0;
    QTest::newRow("the wrapped line") << "Source" << 3 << 0 << 3 << 299;
    QTest::newRow("from inside the wrapped line on") << "Source" << 3 << 200 << 6 << 5;
    QTest::newRow("several lines") << "Destination" << 0 << 2 << 6 << 7;
    QTest::newRow("the whole Destination") << "Destination" << 0 << 0 << 8 << 0;
}

// Against every character's rectangle joined one by one, as the bridge would.
void tst_AccessibleText::rangeCoversItsCharacters()
{
    QFETCH(QString, pane);
    QFETCH(int, fromLine);
    QFETCH(int, from);
    QFETCH(int, toLine);
    QFETCH(int, to);
    QPlainTextEdit *edit = Pane(pane);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    QAccessibleTextInterface *text = iface->textInterface();
    // A line number past the last block stands for the end of the text.
    const auto offset = [edit](int line, int column) {
        const QTextBlock block = edit->document()->findBlockByNumber(line);
        return block.isValid() ? block.position() + column : edit->document()->characterCount() - 1;
    };
    const int start = offset(fromLine, from);
    const int end = offset(toLine, to);
    QRect joined;
    // A null rectangle joined with another gives the other, so the empty start adds nothing to the
    // result.
    for (int i = start; i < end; ++i)
        joined |= text->characterRect(i);
    // Keeps the comparison below from passing on two null rectangles.
    QVERIFY(!joined.isEmpty());
    QCOMPARE(PaneRangeExtents(iface, start, end), joined);
    // Beyond the text on either side: the same, clamped; -1 is the text's end.
    if (end == text->characterCount()) {
        QCOMPARE(PaneRangeExtents(iface, start, INT_MAX), joined);
        QCOMPARE(PaneRangeExtents(iface, start, -1), joined);
        if (start == 0)
            QCOMPARE(PaneRangeExtents(iface, INT_MIN, INT_MAX), joined);
    }
    // A reversed range and an empty one cover nothing, and neither does any range asked of the
    // window's interface, which isn't that of a text pane.
    QCOMPARE(PaneRangeExtents(iface, end, start), QRect());
    QCOMPARE(PaneRangeExtents(iface, start, start), QRect());
    QCOMPARE(PaneRangeExtents(QAccessible::queryAccessibleInterface(m_window.get()), start, end), QRect());
}

QTEST_MAIN(tst_AccessibleText)
#include "tst_accessibletext.moc"
