// Translation statuses in the real window: the marks beside the lines, the
// ticks in the scroll bar, the accessible descriptions and Ctrl+J, as a user
// (or a screen reader) meets them.

#include "analysis/statuses.h"
#include "assist/assists.h"
#include "assist/statusmarks.h"
#include "tests/support/aided_window.h"
#include "tests/support/widget_reading.h"
#include "window/dialogs.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "window/textbox.h"
#include "window/toolbarbox.h"
#include "window/translationsession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The colours a user sees, by name.
const QHash<QString, QColor> Colours = {
    {"untranslated", QColor(0xE6, 0x9F, 0x00)}, {"missing", QColor(0x56, 0xB4, 0xE9)},
    {"unknown", QColor(0x99, 0x99, 0x99)},      {"duplicate", QColor(0xD5, 0x5E, 0x00)},
    {"mismatched", QColor(0xCC, 0x79, 0xA7)},
};

using Window = AidedWindow;

// Any name other than "Source" yields the Destination's editor, so a misspelt pane name in a test
// row would silently test the wrong pane.
QPlainTextEdit *EditOf(frmLanguage &window, const QString &pane)
{
    return (pane == u"Source" ? window.rtbS : window.rtbD)->Widget();
}

// What the user sees in the strip beside a place of the text: the colour a
// couple of pixels inside the pane's frame, at the height of that place.
QColor StripColourAt(QPlainTextEdit *edit, int position)
{
    // cursorRect() answers in viewport coordinates, while the grab covers the whole widget with
    // its frame. Shifting the rectangle by the viewport's top left corner brings the height into
    // the grab's coordinates. The strip lies outside the viewport, so grabbing the viewport alone
    // would miss it.
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    const QRect caret = edit->cursorRect(cursor).translated(edit->viewport()->geometry().topLeft());
    const QImage image = edit->grab().toImage();
    // Two pixels from the inner edge of the frame falls inside the strip, which is 5 pixels wide.
    // The pixel is indexed with widget coordinates, which works only at a device pixel ratio of 1,
    // as init() checks.
    return image.pixelColor(edit->contentsRect().left() + 2, caret.center().y());
}

// Turns a pixel into a word that a failed comparison can print. The pane's own background reads as
// "-", so an unmarked line and a strip with nothing painted give the same answer.
QString NameOfColour(QPlainTextEdit *edit, const QColor &colour)
{
    if (colour == edit->palette().color(QPalette::Base))
        return QStringLiteral("-");
    for (auto it = Colours.cbegin(); it != Colours.cend(); ++it) {
        if (it.value() == colour)
            return it.key();
    }
    // A colour outside the table comes back as its hex code, so it matches no expected name and
    // the failure shows what was really painted.
    return colour.name();
}

// The names of the colours beside each line, at its first and last character.
QStringList StripOf(QPlainTextEdit *edit)
{
    QStringList names;
    // One entry per text block, not per visual row: a wrapped line gives a single name. Both ends
    // of a line must be in view, since the colour is read from a grab of what is on screen.
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        const QString top = NameOfColour(edit, StripColourAt(edit, block.position()));
        // length() counts the block's separator too, so position + length - 1 is the place after
        // the last character. In an empty line both samples fall on the same place.
        const QString bottom = NameOfColour(edit, StripColourAt(edit, block.position() + block.length() - 1));
        // Differing ends are joined, as in "untranslated/-", so a mark that covers only the first
        // row of a wrapped line fails the comparison instead of passing by its top.
        names << (top == bottom ? top : top + "/" + bottom);
    }
    return names;
}

} // namespace

// Each test builds its own window, so no pane text, caret or undo history passes from one test or
// data row to the next. A slot ending in _data fills the table for the slot of the same name,
// which then runs once per row.
class tst_statusmarks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void marksStandBesideTheirLines_data();
    void marksStandBesideTheirLines();
    void theTextKeepsItsPlaceWhenMarksComeAndGo();
    void marksFollowEveryChange();
    void overviewShowsWhereTheMarkedLinesAre();
    void descriptionsCountTheStatuses_data();
    void descriptionsCountTheStatuses();
    void ctrlJVisitsTheMarkedLines_data();
    void ctrlJVisitsTheMarkedLines();
    void ctrlJComesBackToTheOnlyMarkedLine_data();
    void ctrlJComesBackToTheOnlyMarkedLine();
    void ctrlJThenTypingReplacesTheText();
    void ctrlJBringsALineOutOfViewToTheMiddle_data();
    void ctrlJBringsALineOutOfViewToTheMiddle();
    void ctrlJIsACaretMove();
    void ctrlJHeldDownMovesOnce();
    void randomEditsKeepTheStatusesOfTheTexts();
};

// Qt Test runs this before each test and each data row, and skips the test if the check fails
// here.
void tst_statusmarks::init()
{
    // Pixels are compared one to one.
    QVERIFY(qFuzzyCompare(qApp->devicePixelRatio(), 1.0));
}

void tst_statusmarks::marksStandBesideTheirLines_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("sourceStrip");
    QTest::addColumn<QStringList>("destinationStrip");

    using L = QStringList;
    // A repeats the Source's text, B has lost the %d, the second C repeats a keyword, and D is not
    // in the Source. The first C and E are translated and stay plain. All four Source keywords
    // occur in the Destination, so nothing is missing on that side.
    QTest::newRow("every destination status") << ";A;Open\r;B;%d files\r;C;Close\r;E;x"
                                              << ";A;Open\r;B;Dateien\r;C;Zu\r;C;Schliessen\r;D;Neu\r;E;y"
                                              << L{"-", "-", "-", "-"}
                                              << L{"untranslated", "mismatched", "-", "duplicate", "unknown", "-"};
    // B is absent from the Destination, yet only its first line is missing; the second counts as a
    // duplicate. The empty line between has no keyword and gets no mark, but still takes a place
    // in the list.
    QTest::newRow("missing and duplicate in the source") << ";A;x\r;B;y\r;B;z\r\r;C;w" << ";A;X\r;C;W"
                                                         << L{"-", "missing", "duplicate", "-", "-"} << L{"-", "-"};
    // With no Source, A is not called unknown. A repeated keyword needs no other pane to be seen,
    // so the duplicate mark remains.
    QTest::newRow("an empty source: no comparison") << "" << ";A;x\r;A;y" << L{"-"} << L{"-", "duplicate"};
    // Three hundred characters, meant to take more than one row, so that StripOf() samples the
    // first and last characters at different heights.
    const QString longText = QString("word ").repeated(60);
    QTest::newRow("a wrapped line is marked over its whole height")
        << ";A;" + longText + "\r;B;b" << ";A;" + longText + "\r;B;c" << L{"-", "-"} << L{"untranslated", "-"};
}

void tst_statusmarks::marksStandBesideTheirLines()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QStringList, sourceStrip);
    QFETCH(QStringList, destinationStrip);
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(source);
    w.window.rtbD->SetText(destination);
    QCOMPARE(StripOf(EditOf(w.window, "Source")), sourceStrip);
    QCOMPARE(StripOf(EditOf(w.window, "Destination")), destinationStrip);
}

void tst_statusmarks::theTextKeepsItsPlaceWhenMarksComeAndGo()
{
    Window w;
    QVERIFY(w.Ready());
    QPlainTextEdit *edit = w.window.rtbD->Widget();
    // The gap between the frame's inner edge and the viewport, which is the margin kept free for
    // the strip.
    const auto room = [edit] { return edit->viewport()->geometry().left() - edit->contentsRect().left(); };
    // Measured while no line is marked, and again below with a mark. The margin must be there from
    // the start, or the text would jump sideways when the first mark appears.
    QCOMPARE(room(), StatusMarks::StripWidth);
    // Pins the constant, because the checks below use the plain number 5.
    QCOMPARE(StatusMarks::StripWidth, 5);
    w.window.rtbS->SetText(";A;Open");
    w.window.rtbD->SetText(";A;Open");
    QCOMPARE(StripOf(edit), QStringList{"untranslated"});
    QCOMPARE(room(), 5);
    // The strip is left of the text: the first character stands beyond it.
    const QRect caret = edit->cursorRect(QTextCursor(edit->document()));
    QVERIFY(edit->viewport()->mapTo(edit, caret.topLeft()).x() >= edit->contentsRect().left() + 5);
}

// Typing, paste, undo, loading, filling, clearing and the example line:
// after each, before anything else happens, the strip shows the new state.
void tst_statusmarks::marksFollowEveryChange()
{
    Window w;
    QVERIFY(w.Ready());
    frmLanguage &window = w.window;
    QPlainTextEdit *edit = window.rtbD->Widget();
    window.rtbS->SetText(";A;Open\r;B;Close\r;Test.Info;You can read me");
    window.SetPaneText(DestinationPane, ";A;Open\r;B;Close");
    QCOMPARE(StripOf(edit), QStringList({"untranslated", "untranslated"}));

    // Typing a translation over "Open" takes its mark away at once.
    edit->setFocus();
    // In ";A;Open" the text runs from 3 to 7. Keeping the anchor at 3 selects it, so the first
    // typed letter replaces the whole word.
    window.rtbD->SetSelStart(3);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    QTest::keyClicks(edit, "Offen");
    QCOMPARE(window.rtbD->Text(), ";A;Offen\r;B;Close");
    QCOMPARE(StripOf(edit), QStringList({"-", "untranslated"}));

    // How many undo steps the typing made is left open, so Ctrl+Z is repeated until the old text
    // is back. The limit of 10 keeps a failing undo from looping forever, and the comparison after
    // the loop reports it.
    for (int i = 0; i < 10 && window.rtbD->Text() != ";A;Open\r;B;Close"; ++i)
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.rtbD->Text(), ";A;Open\r;B;Close");
    QCOMPARE(StripOf(edit), QStringList({"untranslated", "untranslated"}));

    // A pasted line that the Source does not know.
    QApplication::clipboard()->setText(";C;Neu\n");
    // Pasting at 0 puts the new line above the others. The existing marks must move down with
    // their lines rather than stay at their old line numbers.
    window.rtbD->SetSelStart(0);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window.rtbD->Text(), ";C;Neu\r;A;Open\r;B;Close");
    QCOMPARE(StripOf(edit), QStringList({"unknown", "untranslated", "untranslated"}));
    QCOMPARE(StripOf(window.rtbS->Widget()), QStringList({"-", "-", "missing"}));

    // A new last line, and the example line appended by a double click.
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    // The new line is empty and so unmarked. It gives the example line a place of its own instead
    // of joining it to ";B;Close".
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(StripOf(edit), QStringList({"unknown", "untranslated", "untranslated", "-"}));
    window.txtExample_DblClick();
    // The example fills the empty line and leaves another after it, hence five entries. It holds
    // the Source's own text for that keyword, so it is untranslated, and the Source's third line
    // stops being missing.
    QCOMPARE(StripOf(edit), QStringList({"unknown", "untranslated", "untranslated", "untranslated", "-"}));
    QCOMPARE(StripOf(window.rtbS->Widget()), QStringList({"-", "-", "-"}));

    // Clearing: nothing left to compare with.
    QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(window.rtbD->Text(), QString());
    QCOMPARE(StripOf(edit), QStringList({"-"}));
    QCOMPARE(StripOf(window.rtbS->Widget()), QStringList({"-", "-", "-"}));

    // The first character typed into the empty Destination makes it hold text.
    QTest::keyClicks(edit, ";B;");
    // B has a keyword but no text yet, which counts as untranslated while the Source has "Close".
    // Now that the Destination holds something, the Source's other two keywords become missing.
    QCOMPARE(StripOf(edit), QStringList({"untranslated"}));
    QCOMPARE(StripOf(window.rtbS->Widget()), QStringList({"missing", "-", "missing"}));

    // A new Source: the same Destination judged against it.
    window.SetPaneText(SourcePane, ";B;");
    // Both sides now have B with an empty text. Nothing is left to translate, so the same
    // Destination line loses its mark.
    QCOMPARE(StripOf(edit), QStringList({"-"}));
    QCOMPARE(StripOf(window.rtbS->Widget()), QStringList({"-"}));
}

void tst_statusmarks::overviewShowsWhereTheMarkedLinesAre()
{
    Window w;
    QVERIFY(w.Ready());
    QString source;
    QString destination;
    // Each line ends in a carriage return, so the panes hold one more, empty line. That is why the
    // tick positions below divide by Lines + 1.
    constexpr int Lines = 1000;
    for (int i = 0; i < Lines; ++i) {
        source += QString(";K%1;Text %1\r").arg(i);
        // The changed keywords also leave K300 and K900 without a counterpart, which gives the
        // Source its two missing lines.
        const QString key = i == 300 ? "New" : i == 900 ? "K899" : QString("K%1").arg(i);
        destination += QString(";%1;%2\r").arg(key, i == 600 ? QString("Text 600") : QString("Text %1 translated").arg(i));
    }
    w.window.rtbS->SetText(source);
    w.window.rtbD->SetText(destination);
    QPlainTextEdit *edit = w.window.rtbD->Widget();
    QScrollBar *bar = edit->verticalScrollBar();
    // The scroll bar may appear only after a later layout pass, so this waits for it; its geometry
    // is read next.
    QTRY_VERIFY(bar->isVisible());

    const QRect groove = ScrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    QVERIFY(groove.height() > 100);

    // Each row of the groove beside the slider, by the colour in its middle.
    const auto ticksOf = [&] {
        const QRect slider = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        const QImage image = bar->grab().toImage();
        QMap<int, QString> ticks;
        for (int y = groove.top(); y <= groove.bottom(); ++y) {
            // Rows covered by the slider are left out, as the slider's own colours would be read
            // there.
            if (slider.contains(groove.center().x(), y))
                continue;
            // Only the five mark colours count as ticks. The groove's own shades come back as hex
            // codes or "-" and are dropped.
            const QString name = NameOfColour(edit, image.pixelColor(groove.center().x(), y));
            if (Colours.contains(name))
                ticks.insert(y - groove.top(), name);
        }
        return ticks;
    };
    const QMap<int, QString> ticks = ticksOf();
    // Line 300 has a keyword the Source lacks, 600 the Source's text, 900 an
    // earlier line's keyword (the Source's K900 is then missing there).
    const int h = groove.height();
    QMap<int, QString> expected;
    expected.insert(300 * h / (Lines + 1), "unknown");
    expected.insert(600 * h / (Lines + 1), "untranslated");
    expected.insert(900 * h / (Lines + 1), "duplicate");
    QCOMPARE(ticks, expected);

    // The Source shows its two missing lines, 300 and 900.
    const QImage sourceImage = w.window.rtbS->Widget()->verticalScrollBar()->grab().toImage();
    // The Destination's groove is used to find the place in the Source's bar, so this relies on
    // both bars having the same size and shape.
    QCOMPARE(NameOfColour(edit, sourceImage.pixelColor(groove.center().x(), groove.top() + 300 * h / (Lines + 1))),
             QStringLiteral("missing"));
    QCOMPARE(NameOfColour(edit, sourceImage.pixelColor(groove.center().x(), groove.top() + 900 * h / (Lines + 1))),
             QStringLiteral("missing"));

    // Translating line 600 takes its tick away.
    QTextCursor cursor(edit->document()->findBlockByNumber(600));
    cursor.movePosition(QTextCursor::EndOfBlock);
    // The edit goes through the document, not the keyboard, and the bar is grabbed straight after,
    // with no event loop run in between.
    cursor.insertText(" translated");
    const QImage after = bar->grab().toImage();
    QVERIFY(!Colours.contains(NameOfColour(edit, after.pixelColor(groove.center().x(), groove.top() + 600 * h / (Lines + 1)))));

    // A line marked anew shows its tick, and the others stay.
    QTextCursor line450(edit->document()->findBlockByNumber(450));
    // Selects the whole line without its separator, so the insertion replaces its text and leaves
    // the line count as it was.
    line450.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    line450.insertText(";K450;Text 450");
    expected.remove(600 * h / (Lines + 1));
    expected.insert(450 * h / (Lines + 1), "untranslated");
    QCOMPARE(ticksOf(), expected);

    // Lines inserted above them move them all down.
    QTextCursor(edit->document()).insertText(QString(500, u'\n'));
    // There are now 1501 lines, and each marked line stands 500 further down: 450 becomes 950. The
    // rows change through both the new number and the new total, so every tick must be placed
    // anew.
    expected.clear();
    expected.insert(950 * h / (Lines + 501), "untranslated");
    expected.insert(800 * h / (Lines + 501), "unknown");
    expected.insert(1400 * h / (Lines + 501), "duplicate");
    QCOMPARE(ticksOf(), expected);
}

void tst_statusmarks::descriptionsCountTheStatuses_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("sourceDescription");
    QTest::addColumn<QString>("destinationDescription");

    // In the Destination A is first untranslated and then duplicate, D is unknown and B has lost
    // its %s. F exists only in the Source. The counts come in a fixed order, not in that of the
    // lines: the duplicate is named before the untranslated line above it.
    QTest::newRow("one of each") << ";A;xx\r;B;%s\r;C;c\r;F;f\r;G;g." << ";A;xx\r;A;y\r;D;d\r;B;s\r;C;Ce\r;G;g"
                                 << "1 missing" << "1 duplicate, 1 unknown, 1 untranslated, 1 mismatched, 1 warning";
    QTest::newRow("none") << ";A;x" << ";A;y" << "" << "";
    // The second ";A;xx" also repeats the Source's text, but it is counted once, as a duplicate.
    // Each line adds to one of these counts only.
    QTest::newRow("zero counts are left out") << ";A;xx\r;B;y\r;B;z" << ";A;xx\r;A;xx"
                                              << "1 duplicate, 1 missing" << "1 duplicate, 1 untranslated";
    QTest::newRow("empty panes") << "" << "" << "" << "";
    QTest::newRow("many") << ";A;aa\r;B;bb\r;C;cc" << ";A;aa\r;B;bb\r;C;cc\r;D;d\r;E;e" << ""
                          << "2 unknown, 3 untranslated";
}

void tst_statusmarks::descriptionsCountTheStatuses()
{
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, sourceDescription);
    QFETCH(QString, destinationDescription);
    Window w;
    w.window.rtbS->SetText(source);
    w.window.rtbD->SetText(destination);
    QCOMPARE(w.window.rtbS->Widget()->accessibleDescription(), sourceDescription);
    QCOMPARE(w.window.rtbD->Widget()->accessibleDescription(), destinationDescription);
}

namespace {

// A pane's selection as (anchor, caret).
QPoint SelectionOf(PaneBox *box)
{
    // Anchor and caret are kept apart, so a selection made from right to left does not equal the
    // same range made from left to right.
    const QTextCursor cursor = box->Widget()->textCursor();
    return {cursor.anchor(), cursor.position()};
}

} // namespace

void tst_statusmarks::ctrlJVisitsTheMarkedLines_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QList<QPoint>>("visits");

    // Destination: line 1 untranslated (its text from 10 to 15), line 2
    // unknown with a keyword only (its end at 18), lines 4 and 5 duplicates
    // (27, no text, and 31 to 32).
    QTest::newRow("forward, around the end")
        << "Destination" << true << 0 << QList<QPoint>{{10, 15}, {18, 18}, {27, 27}, {31, 32}, {10, 15}};
    QTest::newRow("backward, around the start")
        << "Destination" << false << 0 << QList<QPoint>{{31, 32}, {27, 27}, {18, 18}, {10, 15}, {31, 32}};
    QTest::newRow("from inside a marked line")
        << "Destination" << true << 12 << QList<QPoint>{{18, 18}, {27, 27}, {31, 32}, {10, 15}};
}

void tst_statusmarks::ctrlJVisitsTheMarkedLines()
{
    QFETCH(QString, pane);
    QFETCH(bool, forward);
    QFETCH(int, caret);
    QFETCH(QList<QPoint>, visits);
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Open\r;Gone;x\r;B;Close\r;C;c");
    w.window.rtbD->SetText(";A;Auf\r;B;Close\r;Z\r;C;zu\r;Z\r;A;y");
    PaneBox *box = pane == u"Source" ? w.window.rtbS : w.window.rtbD;
    box->Widget()->setFocus();
    box->SetSelStart(caret);
    QList<QPoint> visited;
    // The caret is not reset between presses: each one starts from the selection the previous one
    // left.
    for (qsizetype i = 0; i < visits.size(); ++i) {
        QTest::keyClick(box->Widget(), Qt::Key_J, forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        visited << SelectionOf(box);
    }
    QCOMPARE(visited, visits);
    QVERIFY(!box->Text().contains(u'\n'));
}

void tst_statusmarks::ctrlJComesBackToTheOnlyMarkedLine_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("forward");

    // Source: only line 1 (";Gone;x", from 8 to 15) is marked, missing; its
    // text is the "x" from 14 to 15. Every caret below is elsewhere.
    QTest::newRow("from the line before") << 0 << true;
    QTest::newRow("from the line before, backward") << 0 << false;
    // The caret is already on the marked line, but outside its text. The search goes all the way
    // round and ends on the same line, now with the text selected.
    QTest::newRow("from its own keyword") << 9 << true;
    QTest::newRow("from its own end, backward") << 15 << false;
    QTest::newRow("from the end of the pane") << 29 << true;
}

void tst_statusmarks::ctrlJComesBackToTheOnlyMarkedLine()
{
    QFETCH(int, caret);
    QFETCH(bool, forward);
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Open\r;Gone;x\r;B;Close\r;C;c");
    w.window.rtbD->SetText(";A;Auf\r;B;Zu\r;C;c2");
    PaneBox *box = w.window.rtbS;
    box->Widget()->setFocus();
    for (int visit = 0; visit < 3; ++visit) {
        box->SetSelStart(caret);
        // Shows that the selection of the previous round is gone, so the check after the key press
        // cannot pass on a leftover.
        QCOMPARE(SelectionOf(box), QPoint(caret, caret));
        QTest::keyClick(box->Widget(), Qt::Key_J, forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(SelectionOf(box), QPoint(14, 15));
    }
}

void tst_statusmarks::ctrlJThenTypingReplacesTheText()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Open\r;B;Close\r;C;Save");
    w.window.rtbD->SetText(";A;Auf\r;B;Close\r;C;Speichern");
    QPlainTextEdit *edit = w.window.rtbD->Widget();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_J, Qt::ControlModifier);
    QTest::keyClicks(edit, "Zu");
    QCOMPARE(w.window.rtbD->Text(), ";A;Auf\r;B;Zu\r;C;Speichern");
    // The text of B starts at 10, and the two typed letters leave the caret at 12.
    QCOMPARE(w.window.rtbD->SelStart(), 12);
    // One Ctrl+Z takes the typing back; the field is still the old text.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.window.rtbD->Text(), ";A;Auf\r;B;Close\r;C;Speichern");
}

void tst_statusmarks::ctrlJBringsALineOutOfViewToTheMiddle_data()
{
    QTest::addColumn<int>("marked");     // the one untranslated line
    QTest::addColumn<int>("scrolledTo"); // the first line shown before Ctrl+J
    QTest::addColumn<bool>("moves");     // whether the view moves

    QTest::newRow("far below") << 250 << 0 << true;
    QTest::newRow("far above") << 20 << 300 << true;
    // The line number depends on how many rows fit the window, so -1 stands in until the test has
    // measured them.
    QTest::newRow("just below the last line shown") << -1 << 0 << true;
    QTest::newRow("in view") << 5 << 0 << false;
}

void tst_statusmarks::ctrlJBringsALineOutOfViewToTheMiddle()
{
    QFETCH(int, marked);
    QFETCH(int, scrolledTo);
    QFETCH(bool, moves);
    Window w;
    QVERIFY(w.Ready());
    QPlainTextEdit *edit = w.window.rtbD->Widget();
    QScrollBar *bar = edit->verticalScrollBar();
    const int shown = edit->viewport()->height() / edit->fontMetrics().lineSpacing();
    QVERIFY(shown >= 3);
    if (marked < 0)
        marked = scrolledTo + shown + 1;
    QStringList source, destination;
    for (int i = 0; i < 400; ++i) {
        source << QStringLiteral(";K%1;Text %1").arg(i);
        // "Texte" differs from the Source's "Text" in every line but the marked one, which leaves
        // Ctrl+J a single place to go.
        destination << (i == marked ? QStringLiteral(";K%1;Text %1") : QStringLiteral(";K%1;Texte %1")).arg(i);
    }
    w.window.rtbS->SetText(source.join(u'\r'));
    w.window.rtbD->SetText(destination.join(u'\r'));
    edit->setFocus();
    const QTextBlock first = edit->document()->findBlockByNumber(scrolledTo);
    w.window.rtbD->SetSelStart(first.position());
    // Scrolling comes after placing the caret, because moving the caret can itself scroll the
    // view. The bar counts in lines, so its value is the number of the first line shown.
    bar->setValue(scrolledTo);
    QCOMPARE(w.window.rtbD->SelStart(), first.position());
    const int before = bar->value();

    QTest::keyClick(edit, Qt::Key_J, Qt::ControlModifier);
    const QTextBlock target = edit->document()->findBlockByNumber(marked);
    // The search starts at 1 to skip the semicolon that opens the line. In ";K5;Text 5" it finds
    // the one at 3, so the text starts 4 places into the line.
    const int textStart = target.position() + target.text().indexOf(u';', 1) + 1;
    QCOMPARE(SelectionOf(w.window.rtbD), QPoint(textStart, target.position() + target.length() - 1));
    const QRect caret = edit->cursorRect();
    QVERIFY(edit->viewport()->rect().contains(caret));
    if (moves) {
        const int middle = edit->viewport()->height() / 2;
        // The view scrolls by whole lines, so the caret can only be expected within one line
        // height of the middle.
        QVERIFY2(qAbs(caret.center().y() - middle) <= edit->fontMetrics().lineSpacing(),
                 qPrintable(QStringLiteral("caret at %1, middle %2").arg(caret.center().y()).arg(middle)));
    } else {
        QCOMPARE(bar->value(), before);
    }
}

void tst_statusmarks::ctrlJIsACaretMove()
{
    Window w;
    QVERIFY(w.Ready());
    frmLanguage &window = w.window;
    window.rtbS->SetText(";A;Open\r;B;Close");
    window.rtbD->SetText(";B;Zu\r;A;Open");
    QPlainTextEdit *edit = window.rtbD->Widget();
    edit->setFocus();
    // Counts the reports of a moved selection, which other parts of the window rely on to follow
    // the caret.
    QSignalSpy selChanges(window.rtbD, &PaneBox::SelChange);

    // Auto select down: the Source follows to the line's keyword.
    QTest::keyClick(edit, Qt::Key_L, Qt::ControlModifier);
    QVERIFY(window.Toolbar->Buttons("auto_select")->Value() != 0);
    QTest::keyClick(edit, Qt::Key_J, Qt::ControlModifier);
    // SelStart() is the left end of the selection: the text of A starts at 9, though the caret
    // itself stands at 13.
    QCOMPARE(window.rtbD->SelStart(), 9);
    QCOMPARE(window.rtbS->SelStart(), 1);
    QCOMPARE(window.rtbS->SelLength(), 1);
    QVERIFY(selChanges.count() >= 1);

    // No marked line: nothing moves, nothing is reported.
    window.rtbD->SetText(";B;Zu\r;A;Auf");
    window.rtbD->SetSelStart(4);
    // Setting the text and the caret may have sent reports of their own. They are dropped here so
    // that only the two key presses are counted.
    selChanges.clear();
    QTest::keyClick(edit, Qt::Key_J, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.rtbD->SelStart(), 4);
    QCOMPARE(selChanges.count(), 0);

    // Focus outside the panes: neither caret moves.
    window.rtbD->SetText(";B;Zu\r;A;Open");
    window.rtbD->SetSelStart(0);
    // A hidden widget cannot take the focus, so the example box is shown first. The Destination
    // has a marked line again, so a wrongly handled key would move its caret from 0 to 9.
    window.txtExample->SetVisible(true);
    window.txtExample->setFocus();
    const qsizetype before = window.rtbD->SelStart();
    QTest::keyClick(window.txtExample, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(window.rtbD->SelStart(), before);
}

void tst_statusmarks::ctrlJHeldDownMovesOnce()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;x\r;B;yy\r;C;zz");
    w.window.rtbD->SetText(";A;x\r;B;yy\r;C;zz");
    QPlainTextEdit *edit = w.window.rtbD->Widget();
    edit->setFocus();
    QTest::simulateEvent(edit, true, Qt::Key_J, Qt::ControlModifier, QString(), false);
    QCOMPARE(w.window.rtbD->SelStart(), 8);
    for (int i = 0; i < 3; ++i)
        QTest::simulateEvent(edit, true, Qt::Key_J, Qt::ControlModifier, QString(), true);
    QTest::simulateEvent(edit, false, Qt::Key_J, Qt::ControlModifier, QString(), false);
    QCOMPARE(w.window.rtbD->SelStart(), 8);
    QCOMPARE(w.window.rtbD->Text(), QStringLiteral(";A;x\r;B;yy\r;C;zz"));
}

// Random edits through the panes' own documents: after each, the window's
// statuses are those computed anew from both texts.
void tst_statusmarks::randomEditsKeepTheStatusesOfTheTexts()
{
    Window w;
    frmLanguage &window = w.window;
    // The pieces build and break keywords, placeholders and lines. The line separator is a break
    // within one block, so it must not count as a new line.
    const QStringList pieces = {";A;", ";B;", "Open", "%s", "\n", ";", "a", "\n;A;Open", QString(QChar::LineSeparator)};
    // A fixed seed gives the same edits on each run, so a failing step can be repeated.
    QRandomGenerator random(13);
    window.rtbS->SetText(";A;Open\r;B;Close\r;C;%d");
    window.rtbD->SetText(";A;Open\r;B;Zu\r;C;x");
    for (int step = 0; step < 600; ++step) {
        PaneBox *box = random.bounded(2) ? window.rtbS : window.rtbD;
        QTextDocument *document = box->Widget()->document();
        QTextCursor cursor(document);
        // characterCount() includes the final separator, so the last valid caret position is one
        // less. In an empty document that is 0, and bounded(1) then gives 0.
        const int end = document->characterCount() - 1;
        cursor.setPosition(random.bounded(end + 1));
        // Selects up to five characters forward, cut off at the end of the document. The selection
        // may be empty, or span a line break and join two lines when removed.
        cursor.setPosition(std::min(end, cursor.position() + random.bounded(6)), QTextCursor::KeepAnchor);
        switch (random.bounded(4)) {
        case 0:
            cursor.removeSelectedText();
            break;
        case 1:
            // With nothing to undo, the step falls through and inserts, so it is not wasted. Cases
            // 2 and 3 insert as well, which makes the texts tend to grow.
            if (document->isUndoAvailable()) {
                document->undo();
                break;
            }
            Q_FALLTHROUGH();
        default:
            cursor.insertText(pieces[random.bounded(pieces.size())]);
        }
        // toRawText() keeps the paragraph separator between blocks and the line separator within
        // them, where toPlainText() would turn both into a newline. Recompute() is told to split
        // at the paragraph separator, so its line numbers match the blocks.
        const auto linesOf = [](PaneBox *pane) { return pane->Widget()->document()->toRawText(); };
        TranslationStatuses fresh([](Side, qsizetype) { return QString(); });
        fresh.Recompute(linesOf(window.rtbS), linesOf(window.rtbD), QChar::ParagraphSeparator);
        // Read right after the edit without running the event loop, so the session must have
        // brought its statuses up to date within the edit itself.
        const TranslationStatuses &shown = window.Session()->Statuses();
        for (Side side : {Side::Source, Side::Destination}) {
            QCOMPARE(shown.Statuses(side), fresh.Statuses(side));
            // The counts are compared apart from the line statuses, so a total that has drifted is
            // caught even when each line is right.
            for (int s = 0; s < TranslationStatusCount; ++s)
                QCOMPARE(shown.Count(side, TranslationStatus(s)), fresh.Count(side, TranslationStatus(s)));
        }
    }
}

QTEST_MAIN(tst_statusmarks)
#include "tst_statusmarks.moc"
