// The work list in the real window: F8 and the panes' menus, its rows and
// reasons, counts, progress, filters, activation, and how it follows edits;
// the tooltips of the marks and of the overview ticks.

#include "analysis/reasons.h"
#include "assist/assists.h"
#include "assist/beside.h"
#include "assist/panemenu.h"
#include "assist/statusmarks.h"
#include "assist/worklist.h"
#include "tests/quiet_dialogs.h"
#include "window/dialogs.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

namespace {

// A main window with its aids, shown and activated on construction. The members depend on each
// other in the order declared: the window is given the dialogs, Assists the window, and list comes
// from Assists. Reordering them would use a member before it is made.
struct Window {
    QuietDialogs dialogs{true};
    frmLanguage window{&dialogs};
    Assists *assists = new Assists(window);
    WorkList *list = assists->Work();

    Window()
    {
        window.show();
        window.activateWindow();
    }
    bool Ready() { return QTest::qWaitForWindowActive(&window); }
    // Shown with F8, as a user opens it.
    bool Open()
    {
        // F8 switches the list on and off, so this opens it only while it is hidden; called with
        // the list shown, it would hide it and return false. The key goes to the Destination pane.
        QTest::keyClick(window.rtbD->Widget(), Qt::Key_F8);
        return list->isVisible();
    }
};

// The table as the user reads it, one "cell|cell|..." per row in view order.
QStringList RowsOf(const QTableView *table)
{
    // table->model() is what the view shows, so a filter or a sort changes what is read here, and
    // index row 0 is the top row.
    QStringList rows;
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The rows the statuses of both panes give, computed from scratch.
QStringList ExpectedRows(frmLanguage &window, StatusMarks &marks)
{
    // The statuses are worked out anew from both documents, while the texts and reasons below are
    // still read from marks. toRawText parts blocks with U+2029, so that is passed as the line
    // separator.
    TranslationStatuses fresh([](StatusSide, qsizetype) { return QString(); });
    fresh.Recompute(window.rtbS->Widget()->document()->toRawText(), window.rtbD->Widget()->document()->toRawText(),
                    QChar::ParagraphSeparator);
    QStringList rows;
    // The order of an unsorted list: the Destination's lines first, then the Source's, each from
    // top to bottom. Lines without a status get no row.
    for (StatusSide side : {StatusSide::Destination, StatusSide::Source}) {
        for (qsizetype line = 0; line < fresh.LineCount(side); ++line) {
            if (fresh.Status(side, line) == TranslationStatus::None)
                continue;
            const QString text = marks.LineText(side, line);
            const EntryFields fields = SplitEntry(text);
            // Lines are numbered from 0 in the code and from 1 in the list. The explanation begins
            // with the status, so section drops what stands before the first ": ". "Mismatched:
            // Placeholders differ: %s missing" leaves "Placeholders differ: %s missing", with its
            // own colon kept.
            rows << QStringList{QString::number(line + 1),
                                side == StatusSide::Source ? "Source" : "Destination",
                                fields.keyword.toString(),
                                StatusName(fresh.Status(side, line)),
                                marks.Explanation(side, line).section(": ", 1),
                                fields.text.toString()}
                        .join(u'|');
        }
    }
    return rows;
}

QString ToolTipAt(QWidget *widget, QPoint at)
{
    // The event is delivered at once, without a hover delay. A tooltip still showing from an
    // earlier call could be read as the answer, so hide it and wait before asking about another
    // place.
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// Each test that needs a window makes its own, so no filter, sort order or place is left over from
// another test. The placement test does without one, as it checks a plain calculation.
class tst_worklist : public QObject
{
    Q_OBJECT

private slots:
    void f8ShowsAndHidesTheList();
    void theListGoesBesideTheWindow_data();
    void theListGoesBesideTheWindow();
    void theListKeepsThePlaceItWasMovedTo();
    void eachPanesMenuOpensTheList();
    void rowsAreTheMarkedLinesWithTheirReasons();
    void countsAndProgressAreShown();
    void checkBoxesAndTheFilterChooseRows_data();
    void checkBoxesAndTheFilterChooseRows();
    void aHeaderClickSorts();
    void sortedRowsStaySortedWhileFilteredAndEdited();
    void activatingARowSelectsItsTextField_data();
    void activatingARowSelectsItsTextField();
    void theListFollowsTypingAtOnce();
    void theSelectionStaysOnItsLine();
    void aReasonIsShownAnewWhenAnotherSourceLineComesFirst();
    void duplicatesNameTheirNewFirstLine();
    void randomEditsKeepTheListAsMadeAnew();
    void aMarksTooltipTellsItsReason();
    void aTicksTooltipTellsItsLineAndReason();
    void theWindowAndControlsAreNamed();
};

void tst_worklist::f8ShowsAndHidesTheList()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(!w.list->isVisible());
    QVERIFY(w.Open());
    QCOMPARE(w.list->windowTitle(), QString("Work list"));
    QVERIFY(!w.list->isModal());
    QVERIFY(w.list->windowFlags() & Qt::Tool);
    // The next key goes to the list's own window, which must handle F8 itself: the main window is
    // not the active one then.
    QVERIFY(QTest::qWaitForWindowActive(w.list));
    QTest::keyClick(w.list->Table(), Qt::Key_F8);
    QVERIFY(!w.list->isVisible());
    QVERIFY(w.Open());
    QVERIFY(QTest::qWaitForWindowActive(w.list));
    QTest::keyClick(w.list->FilterField(), Qt::Key_Escape);
    QVERIFY(!w.list->isVisible());
    // The main window's F8 hides it too.
    QVERIFY(w.Open());
    QTest::keyClick(w.window.rtbS->Widget(), Qt::Key_F8);
    QVERIFY(!w.list->isVisible());
}

// Worked by hand from rectangles given as x, y, width and height. The rows expect the list 8
// pixels right of the window, else 8 left of it, else against the screen edge on the side with
// more room. Its top follows the window's, moved only as far as the screen needs.
void tst_worklist::theListGoesBesideTheWindow_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");

    const QSize list(847, 615);
    const QRect fullHd(0, 0, 1920, 1080);
    // 100 + 610 + a gap of 8.
    QTest::newRow("room on the right") << QRect(100, 100, 610, 446) << list << fullHd << QPoint(718, 100);
    // 1000 - 8 - 847.
    QTest::newRow("room on the left only") << QRect(1000, 100, 610, 446) << list << fullHd << QPoint(145, 100);
    // On the right 910 + 8 + 847 = 1765 exceeds 1280, and on the left 300 - 8 is less than 847.
    // The right has 370 pixels free against 300 on the left.
    QTest::newRow("no room, more on the right: against the right edge")
        << QRect(300, 50, 610, 446) << list << QRect(0, 0, 1280, 1024) << QPoint(1280 - 847, 50);
    QTest::newRow("no room, more on the left: against the left edge")
        << QRect(600, 50, 610, 446) << list << QRect(0, 0, 1280, 1024) << QPoint(0, 50);
    // A top of 700 would put the bottom at 1315, so the list moves up to 1080 - 615 = 465.
    QTest::newRow("kept above the bottom edge")
        << QRect(100, 700, 610, 446) << list << fullHd << QPoint(718, 1080 - 615);
    QTest::newRow("kept below a panel at the top")
        << QRect(100, 0, 610, 446) << list << QRect(0, 32, 1920, 1048) << QPoint(718, 32);
    // The screen begins at x = 1920, so coordinates are those of the whole desktop: 2000 + 610 + 8
    // = 2618, and 2618 + 847 = 3465 is within 3840.
    QTest::newRow("a second screen") << QRect(2000, 100, 610, 446) << list << QRect(1920, 0, 1920, 1080)
                                     << QPoint(2618, 100);
    // Flush right would give 1920 - 2000 = -80. The left edge wins, so the start of the list stays
    // on the screen.
    QTest::newRow("wider than the screen") << QRect(100, 100, 610, 446) << QSize(2000, 615) << fullHd
                                           << QPoint(0, 100);
}

void tst_worklist::theListGoesBesideTheWindow()
{
    QFETCH(QRect, window);
    QFETCH(QSize, size);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(PlaceBeside(window, size, available), expected);
}

void tst_worklist::theListKeepsThePlaceItWasMovedTo()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(w.Open());
    const QRect screen = w.window.screen()->availableGeometry();
    QVERIFY(screen.contains(w.list->pos()));
    QTest::keyClick(w.list->Table(), Qt::Key_F8);
    // Made smaller and moved by the user, still on the screen.
    w.list->resize(w.list->size() / 2);
    // Moved while hidden; the next F8 must show it here and not place it beside the window again.
    const QPoint moved = w.list->pos() + QPoint(13, 7);
    w.list->move(moved);
    QVERIFY(w.Open());
    QCOMPARE(w.list->pos(), moved);
}

void tst_worklist::eachPanesMenuOpensTheList()
{
    for (Pane pane : {SourcePane, DestinationPane}) {
        Window w;
        QVERIFY(w.Ready());
        QMenu *menu = w.assists->Menu(pane)->Build(0, QPoint(1, 1));
        QAction *item = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == "&Work list")
                item = action;
        }
        QVERIFY(item);
        // The last of the aids' sections, with the other tool window's
        // item: Qt's own actions follow it.
        const QList<QAction *> actions = menu->actions();
        const qsizetype at = actions.indexOf(item);
        // value() gives null past the end of the list, so a menu that stops early fails here
        // instead of reading outside it.
        QVERIFY(actions.value(at + 1) && actions.value(at + 1)->text() == u"&Suggestions");
        QVERIFY(actions.value(at + 2) && actions.value(at + 2)->isSeparator());
        QVERIFY(actions.indexOf(item) > 0 || menu->actions().size() > 2);
        item->trigger();
        QVERIFY(w.list->isVisible());
        delete menu;
    }
}

void tst_worklist::rowsAreTheMarkedLinesWithTheirReasons()
{
    Window w;
    QVERIFY(w.Ready());
    // Each keyword tries one reason: A has the same text, B other placeholders, C one field more,
    // D a space before "Quit". X is in the Destination only and E in the Source only, while the
    // second A and the second E repeat a keyword.
    w.window.rtbS->SetText(";A;Open\r;B;%s of %d\r;C;Close;menu\r;D; Quit\r;E;Gone\r;E;Twice");
    w.window.rtbD->SetText(";A;Open\r;B;{0} von %d\r;C;Zu;Me;nu\r;D;Ende\r;X;y\r;A;");
    QVERIFY(w.Open());
    const QStringList expected = {
        "1|Destination|A|Untranslated|The text is the Source's text|Open",
        "2|Destination|B|Mismatched|Placeholders differ: %s missing, {0} extra|{0} von %d",
        "3|Destination|C|Mismatched|Fields differ: 5 here, 4 in the Source|Zu",
        "4|Destination|D|Mismatched|Space at the start differs|Ende",
        "5|Destination|X|Unknown|The Source has no line with this keyword|y",
        "6|Destination|A|Duplicate|The keyword is already on line 1|",
        "5|Source|E|Missing|The Destination has no line with this keyword|Gone",
        "6|Source|E|Duplicate|The keyword is already on line 5|Twice",
    };
    QCOMPARE(RowsOf(w.list->Table()), expected);
    const QStringList headers = {"Line", "Pane", "Keyword", "Status", "Reason", "Text"};
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(w.list->Table()->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
}

void tst_worklist::countsAndProgressAreShown()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(w.Open());
    QCOMPARE(w.list->ProgressLabel()->text(), QString("No Source to compare with"));
    w.window.rtbS->SetText(";A;Open the file\r;B;Close\r;C;Quit now\r;D;%s files\r;E;Help");
    w.window.rtbD->SetText(";A;Open the file\r;B;Zu\r;D;Dateien\r;X;y\r;X;z\r;E;");
    // Translated: B, and D though mismatched; left: A (3 words), C missing (2), E empty (1).
    QCOMPARE(w.list->ProgressLabel()->text(), QString("2 of 5 lines translated (40%), 6 words left"));
    const auto box = [&w](TranslationStatus status) { return w.list->StatusBox(status)->text(); };
    // The same text (A) and an empty one (E) both count as untranslated. The second X is a
    // duplicate and the first unknown; neither enters the 5 lines of the progress, which are the
    // Source's.
    QCOMPARE(box(TranslationStatus::Untranslated), QString("Untranslated (2)"));
    QCOMPARE(box(TranslationStatus::Missing), QString("Missing (1)"));
    QCOMPARE(box(TranslationStatus::Unknown), QString("Unknown (1)"));
    QCOMPARE(box(TranslationStatus::Duplicate), QString("Duplicate (1)"));
    QCOMPARE(box(TranslationStatus::Mismatched), QString("Mismatched (1)"));
    // A text need only be there and differ from the Source's: "?" counts as translated.
    w.window.rtbD->SetText(";A;Datei öffnen\r;B;Zu\r;C;Ende\r;D;%s Dateien\r;E;?");
    QCOMPARE(w.list->ProgressLabel()->text(), QString("5 of 5 lines translated (100%), 0 words left"));
    w.window.rtbD->SetText(";A;Datei öffnen\r;B;Zu\r;C;Ende\r;D;%s Dateien\r;E;Help");
    QCOMPARE(w.list->ProgressLabel()->text(), QString("4 of 5 lines translated (80%), 1 word left"));
}

void tst_worklist::checkBoxesAndTheFilterChooseRows_data()
{
    QTest::addColumn<QStringList>("unchecked");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("keywords");

    using L = QStringList;
    // The panes set up in the test give one row for each of four statuses: Menu.Open untranslated,
    // Menu.Save mismatched for want of %s, Other unknown and Menu.Quit missing. Being a Source
    // line, Menu.Quit comes last.
    QTest::newRow("everything") << L{} << "" << L{"Menu.Open", "Menu.Save", "Other", "Menu.Quit"};
    QTest::newRow("untranslated hidden") << L{"untranslated"} << "" << L{"Menu.Save", "Other", "Menu.Quit"};
    QTest::newRow("only missing") << L{"untranslated", "mismatched", "unknown", "duplicate"} << ""
                                  << L{"Menu.Quit"};
    QTest::newRow("by keyword, any case") << L{} << "menu.s" << L{"Menu.Save"};
    QTest::newRow("by text") << L{} << "datei" << L{"Menu.Save"};
    QTest::newRow("filter and boxes together") << L{"missing"} << "menu" << L{"Menu.Open", "Menu.Save"};
    QTest::newRow("nothing fits") << L{} << "zzz" << L{};
}

void tst_worklist::checkBoxesAndTheFilterChooseRows()
{
    QFETCH(QStringList, unchecked);
    QFETCH(QString, filter);
    QFETCH(QStringList, keywords);
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";Menu.Open;Open\r;Menu.Save;Save %s\r;Menu.Quit;Quit");
    w.window.rtbD->SetText(";Menu.Open;Open\r;Menu.Save;Datei speichern\r;Other;x");
    QVERIFY(w.Open());
    for (const QString &name : unchecked) {
        // The names in the rows are the boxes' object names, not their captions, which also carry
        // the counts.
        QCheckBox *box = w.list->findChild<QCheckBox *>(name);
        QVERIFY(box);
        // Clicked near the left edge, where the box itself is drawn, since the widget may be wider
        // than its caption.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QVERIFY(!box->isChecked());
    }
    QTest::keyClicks(w.list->FilterField(), filter);
    QStringList shown;
    const QAbstractItemModel *model = w.list->Table()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, WorkListModel::KeywordColumn).data().toString();
    QCOMPARE(shown, keywords);
}

void tst_worklist::aHeaderClickSorts()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";B;x\r;A;y\r;C;z");
    w.window.rtbD->SetText(";C;z\r;B;x\r;Q;q");
    QVERIFY(w.Open());
    QTableView *table = w.list->Table();
    const auto column = [table](int c) {
        QStringList cells;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            cells << table->model()->index(row, c).data().toString();
        return cells;
    };
    // Unsorted, the Destination's C, B and Q come before A, which only the Source has.
    QCOMPARE(column(WorkListModel::KeywordColumn), QStringList({"C", "B", "Q", "A"}));
    QHeaderView *header = table->horizontalHeader();
    const auto click = [header](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    click(WorkListModel::KeywordColumn);
    const QStringList sorted = column(WorkListModel::KeywordColumn);
    // Either direction will do for the first click; the second must turn it round, so the last row
    // becomes the first.
    QVERIFY(sorted == QStringList({"A", "B", "C", "Q"}) || sorted == QStringList({"Q", "C", "B", "A"}));
    click(WorkListModel::KeywordColumn);
    QCOMPARE(column(WorkListModel::KeywordColumn).first(), sorted.last());
    click(WorkListModel::LineColumn);
    const QStringList lines = column(WorkListModel::LineColumn);
    QVERIFY(lines == QStringList({"1", "2", "2", "3"}) || lines == QStringList({"3", "2", "2", "1"}));
}

void tst_worklist::sortedRowsStaySortedWhileFilteredAndEdited()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Open\r;B;Save\r;C;Quit\r;D;Help");
    w.window.rtbD->SetText(";A;Open\r;B;Save\r;C;Quit\r;D;Hilfe");
    QVERIFY(w.Open());
    QTableView *table = w.list->Table();
    table->sortByColumn(WorkListModel::TextColumn, Qt::AscendingOrder);
    const auto texts = [table] {
        QStringList cells;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            cells << table->model()->index(row, WorkListModel::TextColumn).data().toString();
        return cells;
    };
    QCOMPARE(texts(), QStringList({"Open", "Quit", "Save"}));
    QTest::keyClicks(w.list->FilterField(), "e");
    // "Quit" has no e, and neither have the keywords, which the filter reads too.
    QCOMPARE(texts(), QStringList({"Open", "Save"}));
    QTest::keyClick(w.list->FilterField(), Qt::Key_Backspace);
    // A line that becomes untranslated takes its sorted place.
    QTextCursor cursor(w.window.rtbD->Widget()->document()->findBlockByNumber(3));
    // The line is selected back to its start without its line end, so insertText replaces it in
    // one edit and the number of lines stays.
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(";D;Help");
    QCOMPARE(texts(), QStringList({"Help", "Open", "Quit", "Save"}));
    table->sortByColumn(WorkListModel::TextColumn, Qt::DescendingOrder);
    QCOMPARE(texts(), QStringList({"Save", "Quit", "Open", "Help"}));
}

void tst_worklist::activatingARowSelectsItsTextField_data()
{
    QTest::addColumn<bool>("byDoubleClick");
    QTest::newRow("Enter") << false;
    QTest::newRow("double-click") << true;
}

void tst_worklist::activatingARowSelectsItsTextField()
{
    QFETCH(bool, byDoubleClick);
    Window w;
    QVERIFY(w.Ready());
    QString source;
    QString destination;
    for (int i = 0; i < 400; ++i) {
        source += QString(";K%1;Text %1;info\r").arg(i);
        // K200 is left out of the Destination and so is missing; K300 keeps the Source's text. The
        // other lines are translated, which leaves two rows whose lines lie far from the top of
        // their panes.
        if (i != 200)
            destination += i == 300 ? QString(";K%1;Text %1;info\r").arg(i) : QString(";K%1;Txt %1;info\r").arg(i);
    }
    w.window.rtbS->SetText(source);
    w.window.rtbD->SetText(destination);
    QVERIFY(w.Open());
    QVERIFY(QTest::qWaitForWindowActive(w.list));
    QTableView *table = w.list->Table();
    QCOMPARE(RowsOf(table).value(0), QString("300|Destination|K300|Untranslated|The text is the Source's text|Text 300"));
    QCOMPARE(RowsOf(table).value(1).section('|', 0, 3), QString("201|Source|K200|Missing"));
    for (int row : {0, 1}) {
        table->setCurrentIndex(table->model()->index(row, 0));
        if (byDoubleClick) {
            const QRect cell = table->visualRect(table->currentIndex());
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::keyClick(table, Qt::Key_Return);
        }
        // Row 0 belongs to the Destination and row 1 to the Source, so activation must also choose
        // the right pane.
        PaneBox *box = row == 0 ? w.window.rtbD : w.window.rtbS;
        QPlainTextEdit *edit = box->Widget();
        const QTextCursor cursor = edit->textCursor();
        QCOMPARE(cursor.selectedText(), row == 0 ? QString("Text 300") : QString("Text 200"));
        QCOMPARE(cursor.block().blockNumber(), row == 0 ? 299 : 200);
        // Anchor at the start of the text field, caret at its end, as Ctrl+J selects it.
        QCOMPARE(cursor.anchor(), cursor.block().position() + 6);
        // ";K300;" and ";K200;" are 6 characters long and the text "Text 300" 8, so the info field
        // stays outside the selection.
        QCOMPARE(cursor.position(), cursor.block().position() + 6 + 8);
        // Focus moves from one window to another through events, so it is waited for; the list
        // itself stays open.
        QTRY_VERIFY(edit->hasFocus());
        QVERIFY(w.list->isVisible());
        // In the middle of the view, give or take a line.
        const int caret = edit->cursorRect().center().y();
        QVERIFY2(qAbs(caret - edit->viewport()->height() / 2) <= edit->fontMetrics().height() * 2,
                 qPrintable(QString("caret at %1 of %2").arg(caret).arg(edit->viewport()->height())));
    }
}

void tst_worklist::theListFollowsTypingAtOnce()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Open\r;B;Close %s");
    w.window.rtbD->SetText(";A;Open\r;B;Zu");
    QVERIFY(w.Open());
    QCOMPARE(RowsOf(w.list->Table()),
             QStringList({"1|Destination|A|Untranslated|The text is the Source's text|Open",
                          "2|Destination|B|Mismatched|Placeholders differ: %s missing|Zu"}));
    QCOMPARE(w.list->ProgressLabel()->text(), QString("1 of 2 lines translated (50%), 1 word left"));
    QPlainTextEdit *edit = w.window.rtbD->Widget();
    edit->setFocus();
    w.window.rtbD->SetSelStart(7);
    QTest::keyClicks(edit, "en");
    QCOMPARE(w.window.rtbD->Text(), ";A;Openen\r;B;Zu");
    // Nothing waits between the keys and this check, so the list has to be updated while the edit
    // is handled. "Openen" differs from the Source, so the row of A goes.
    QCOMPARE(RowsOf(w.list->Table()), QStringList({"2|Destination|B|Mismatched|Placeholders differ: %s missing|Zu"}));
    QCOMPARE(w.list->ProgressLabel()->text(), QString("2 of 2 lines translated (100%), 0 words left"));
    QTest::keyClicks(edit, " ");
    QCOMPARE(RowsOf(w.list->Table()),
             QStringList({"1|Destination|A|Mismatched|Space at the end differs|Openen ",
                          "2|Destination|B|Mismatched|Placeholders differ: %s missing|Zu"}));
    // An edit of the Source changes its translation's reason.
    QTextCursor cursor(w.window.rtbS->Widget()->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(" {0}");
    QCOMPARE(RowsOf(w.list->Table()).value(1), QString("2|Destination|B|Mismatched|Placeholders differ: %s {0} missing|Zu"));
    QCOMPARE(w.list->StatusBox(TranslationStatus::Mismatched)->text(), QString("Mismatched (2)"));
}

void tst_worklist::theSelectionStaysOnItsLine()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;a\r;B;b\r;C;c\r;D;d");
    w.window.rtbD->SetText(";A;a\r;B;b\r;C;c\r;D;d");
    QVERIFY(w.Open());
    QTableView *table = w.list->Table();
    // The third row is C, with two rows before it that can come and go.
    table->setCurrentIndex(table->model()->index(2, 0));
    const auto selected = [table] {
        return table->currentIndex().siblingAtColumn(WorkListModel::KeywordColumn).data().toString();
    };
    QCOMPARE(selected(), QString("C"));
    QTextDocument *document = w.window.rtbD->Widget()->document();
    // A row before it goes, one comes back, a line is put in front of all.
    QTextCursor cursor(document->findBlockByNumber(0));
    cursor.movePosition(QTextCursor::EndOfBlock);
    // ";A;ax" no longer equals the Source's text, so row A goes and C moves from row 2 to row 1;
    // deleting the x brings it back.
    cursor.insertText("x");
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(selected(), QString("C"));
    cursor.deletePreviousChar();
    QCOMPARE(table->model()->rowCount(), 4);
    QCOMPARE(selected(), QString("C"));
    QTextCursor(document).insertText(";New;line\r");
    QCOMPARE(selected(), QString("C"));
    QCOMPARE(table->currentIndex().siblingAtColumn(WorkListModel::LineColumn).data().toString(), QString("4"));
    QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
}

void tst_worklist::aReasonIsShownAnewWhenAnotherSourceLineComesFirst()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;%s\r;B;x\r;A;%d");
    w.window.rtbD->SetText(";A;Wert");
    QVERIFY(w.Open());
    QTableView *table = w.list->Table();
    const auto reason = [table] {
        return table->model()->index(0, WorkListModel::ReasonColumn).data().toString();
    };
    QCOMPARE(reason(), QString("Placeholders differ: %s missing"));
    QSignalSpy shown(table->model(), &QAbstractItemModel::dataChanged);
    // The Source's first line takes another keyword: its duplicate gives the text now.
    QTextCursor cursor(w.window.rtbS->Widget()->document());
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    cursor.insertText("C");
    QCOMPARE(w.window.rtbS->Text(), QString(";C;%s\r;B;x\r;A;%d"));
    // The row is mismatched before and after; only the reason changes, from %s to %d. A list that
    // compares statuses alone would miss it.
    QCOMPARE(reason(), QString("Placeholders differ: %d missing"));
    const auto toldOfTheReason = [&shown, table] {
        // A dataChanged signal carries the top left and bottom right index of the changed range,
        // so row 0 and the reason column need only lie inside it.
        for (const QList<QVariant> &signal : shown) {
            const QModelIndex from = signal[0].toModelIndex();
            const QModelIndex to = signal[1].toModelIndex();
            if (from.row() <= 0 && to.row() >= 0 && from.column() <= WorkListModel::ReasonColumn
                && to.column() >= WorkListModel::ReasonColumn && from.model() == table->model())
                return true;
        }
        return false;
    };
    QVERIFY(toldOfTheReason());
}

void tst_worklist::duplicatesNameTheirNewFirstLine()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;x");
    w.window.rtbD->SetText(";A;x\r;A;x\r;A;4");
    QVERIFY(w.Open());
    QVERIFY(QTest::qWaitForWindowExposed(w.list));
    QTableView *table = w.list->Table();
    const auto reasons = [table] {
        QStringList cells;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            cells << table->model()->index(row, WorkListModel::ReasonColumn).data().toString();
        return cells;
    };
    QCOMPARE(reasons(), QStringList({"The text is the Source's text", "The keyword is already on line 1",
                                     "The keyword is already on line 1"}));
    // The first A takes another keyword: line 2 is the first A, line 3 names it;
    // no row comes or goes.
    QCoreApplication::processEvents();
    QTextCursor cursor(w.window.rtbD->Widget()->document());
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    // Collects the areas painted, and returns false so that the viewport still paints itself.
    struct Watch : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } watch;
    // Installed after the pending events were handled, so paints left over from opening do not
    // count.
    table->viewport()->installEventFilter(&watch);
    cursor.insertText("Q");
    QCOMPARE(reasons(), QStringList({"The Source has no line with this keyword", "The text is the Source's text",
                                     "The keyword is already on line 2"}));
    // The row of line 3 kept its status and its place, yet its new reason is painted.
    const QRect last = table->visualRect(table->model()->index(2, WorkListModel::ReasonColumn));
    // Painting happens later, from the event loop, so this waits. Checking the model's text alone
    // would pass even if the view still showed the old reason.
    QTRY_VERIFY(watch.painted.contains(last.center()));
    table->viewport()->removeEventFilter(&watch);
}

// Random edits of both panes with the list open: after each, its rows,
// counts and progress are those of the panes' statuses computed anew.
void tst_worklist::randomEditsKeepTheListAsMadeAnew()
{
    Window w;
    QVERIFY(w.Ready());
    frmLanguage &window = w.window;
    StatusMarks &marks = *w.assists->Marks();
    // Among the pieces are whole entries, line ends and lone semicolons, so edits split lines,
    // repeat keywords and shift fields.
    const QStringList pieces = {";A;", ";B;", "Open", "%s", "\n", ";", "a", " ", "\n;A;Open", "\n;C;x"};
    // A fixed seed gives the same edits in each run, so a failing step can be repeated.
    QRandomGenerator random(21);
    window.rtbS->SetText(";A;Open\r;B;Close\r;C;%d");
    window.rtbD->SetText(";A;Open\r;B;Zu\r;C;x");
    QVERIFY(w.Open());
    for (int step = 0; step < 500; ++step) {
        PaneBox *box = random.bounded(2) ? window.rtbS : window.rtbD;
        QTextDocument *document = box->Widget()->document();
        QTextCursor cursor(document);
        // characterCount includes the final block's separator, so the last cursor position is one
        // less. bounded excludes its upper limit, hence end + 1.
        const int end = document->characterCount() - 1;
        cursor.setPosition(random.bounded(end + 1));
        // Selects 0 to 7 characters from the caret, cut at the end of the document; insertText
        // below replaces them.
        cursor.setPosition(std::min(end, cursor.position() + random.bounded(8)), QTextCursor::KeepAnchor);
        if (random.bounded(4) == 0)
            cursor.removeSelectedText();
        else
            cursor.insertText(pieces[random.bounded(pieces.size())]);
        QCOMPARE(RowsOf(w.list->Table()), ExpectedRows(window, marks));
        const auto read = [&marks](StatusSide side, qsizetype line) { return marks.LineText(side, line); };
        QCOMPARE(w.list->ProgressLabel()->text(), ProgressText(ComputeProgress(marks.Statuses(), read)));
    }
}

void tst_worklist::aMarksTooltipTellsItsReason()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Open\r;B;Save %s;i");
    w.window.rtbD->SetText(";A;Auf\r;B;Sichern;i");
    QPlainTextEdit *edit = w.window.rtbD->Widget();
    QWidget *strip = nullptr;
    // The strip is told by its width among the pane's direct children; hidden ones are left out.
    for (QWidget *child : edit->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->width() == StatusMarks::StripWidth && child->isVisible())
            strip = child;
    }
    QVERIFY(strip);
    const auto middleOf = [edit](int line) {
        QTextCursor cursor(edit->document()->findBlockByNumber(line));
        return edit->cursorRect(cursor).center().y();
    };
    QCOMPARE(ToolTipAt(strip, QPoint(2, middleOf(1))), QString("Mismatched: Placeholders differ: %s missing"));
    // The old tooltip has to be gone, or the empty answer expected below would be its text. Hiding
    // takes a moment, so it is waited for.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const int first = middleOf(0);
    QCOMPARE(ToolTipAt(strip, QPoint(2, first)), QString());
}

void tst_worklist::aTicksTooltipTellsItsLineAndReason()
{
    Window w;
    QVERIFY(w.Ready());
    QString source;
    QString destination;
    for (int i = 0; i < 1000; ++i) {
        source += QString(";K%1;Text %1\r").arg(i);
        destination += QString(";K%1;%2\r").arg(i).arg(i == 900 ? QString("Text 900") : QString("T"));
    }
    w.window.rtbS->SetText(source);
    w.window.rtbD->SetText(destination);
    QScrollBar *bar = w.window.rtbD->Widget()->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    // The option is filled by hand from the bar's public values, as initStyleOption is protected.
    // The style then tells where the groove lies between the arrows, if it has them.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    const int lines = w.window.rtbD->Widget()->document()->blockCount();
    // The tick's place is in proportion to its line: in a groove 300 pixels high with 1001 blocks,
    // 900 * 300 / 1001 gives 269. The 1 added below aims just inside the tick.
    const int row = 900 * groove.height() / lines;
    QCOMPARE(ToolTipAt(bar, QPoint(bar->width() / 2, groove.top() + row + 1)),
             QString("Line 901: Untranslated: The text is the Source's text"));
}

void tst_worklist::theWindowAndControlsAreNamed()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(w.Open());
    QCOMPARE(w.list->accessibleName(), QString("Work list"));
    w.window.rtbS->SetText(";A;Open");
    // The label's name must be its text as updated, so a screen reader tells the progress of the
    // moment.
    const QAccessibleInterface *label = QAccessible::queryAccessibleInterface(w.list->ProgressLabel());
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), QString("0 of 1 lines translated (0%), 1 word left"));
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(w.list->Table());
    QCOMPARE(table->role(), QAccessible::Table);
    // Without the table interface a screen reader could not go through rows and cells.
    QVERIFY(table->tableInterface());
    QCOMPARE(w.list->FilterField()->accessibleName(), QString("Filter"));
    QCOMPARE(w.list->Table()->accessibleName(), QString("Marked lines"));
    // A check box gets its accessible name from its caption, so none may be empty.
    for (QCheckBox *box : w.list->findChildren<QCheckBox *>())
        QVERIFY(!box->text().isEmpty());
}

QTEST_MAIN(tst_worklist)
#include "tst_worklist.moc"
