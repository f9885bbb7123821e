// The work list in the real window: F8 and the panes' menus, its rows and
// reasons, counts, progress, filters, activation, and how it follows edits;
// the tooltips of the marks and of the overview ticks.

#include "analysis/reasons.h"
#include "assist/assists.h"
#include "assist/beside.h"
#include "assist/panemenu.h"
#include "assist/statusmarks.h"
#include "assist/worklist.h"
#include "tests/support/aided_window.h"
#include "tests/support/widget_reading.h"
#include "window/dialogs.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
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

#include <memory>

namespace {

// The list is fetched by a member initializer, which runs after the base class is constructed, so
// assists is already set when it is read. The pointer is only borrowed.
struct Window : AidedWindow {
    WorkList *list = assists->Work();

    // Shown with F8, as a user opens it.
    bool Open()
    {
        // The key goes to the Destination's editor, not to the list. F8 toggles, so the list must
        // be hidden when this is called: with the list already shown the same key hides it and the
        // function returns false.
        QTest::keyClick(window.rtbD->Widget(), Qt::Key_F8);
        return list->isVisible();
    }
};

// Whether a text equal to its Source still needs translating: one of its
// words has two or more lower-case letters ("Open", not "OK", "A4" or "x").
bool NeedsTranslation(const QString &text)
{
    // Counts the lower-case letters since the last character that is neither letter nor digit.
    // Capitals and digits neither count nor reset: in "Save a" the S leaves it at 0, a and v bring
    // it to 2 and the answer is true. In "a b" the space resets it, so it gets no further than 1.
    int lower = 0;
    for (const QChar c : text) {
        if (!c.isLetterOrNumber())
            lower = 0;
        else if (c.isLower() && ++lower == 2)
            return true;
    }
    // Also the answer for an empty text, for which the loop does not run.
    return false;
}

// The quality checks switched off in the list's "Checks" group, as a user
// does: the sessions below compare the statuses without them.
void SwitchChecksOff(WorkList *list)
{
    // The group is found by its object name. A failing QVERIFY in a helper returns from the helper
    // alone: the failure is recorded, but the calling test goes on with the checks still on.
    const auto *group = list->findChild<QGroupBox *>(QStringLiteral("checks"));
    QVERIFY(group);
    for (QCheckBox *box : group->findChildren<QCheckBox *>())
        box->setChecked(false);
}

// What the list should show, worked out here from the rules a translator
// reads, with nothing of the program's analysis: for texts whose fields hold
// no placeholders and whose only white space is the space.
struct Reference {
    // One line of a pane, split at the semicolons: the keyword is the second field, the text the
    // third, and fields counts all of them, with the one before the first semicolon. Status None
    // means that the line gets no row in the list.
    struct Line {
        QString keyword;
        QString text;
        qsizetype fields = 1;
        TranslationStatus status = TranslationStatus::None;
        QString reason;
    };
    // By Side: the Source, then the Destination.
    std::array<QList<Line>, 2> sides;
    // Whether each pane holds any text. Unless both do, lines are not compared across the panes
    // and only duplicates are marked.
    std::array<bool, 2> holdsText{};
    // For each side, a keyword's first line, counted from 0. That line alone stands for the
    // keyword in every comparison; the later ones are duplicates.
    std::array<QHash<QString, qsizetype>, 2> first;

    // Expects line feeds between the lines, as toPlainText gives them. An empty pane still yields
    // one line, with one empty field, and a line break at the end yields a last line without a
    // keyword, which the later steps pass over.
    static QList<Line> Read(const QString &plain)
    {
        QList<Line> lines;
        for (const QString &each : plain.split(u'\n')) {
            // QStringList::value gives an empty string past the end, so a line with fewer than
            // three fields needs no check. ";C;Zu;Me;nu" gives the keyword C, the text "Zu" and 5
            // fields.
            const QStringList parts = each.split(u';');
            lines.append({parts.value(1), parts.value(2), parts.size(), TranslationStatus::None, QString()});
        }
        return lines;
    }

    // Works in two passes. The first lines of both sides must be known before any status is
    // chosen, because a Source line looks its keyword up in the Destination and a Destination line
    // looks its own up in the Source.
    Reference(const QString &source, const QString &destination)
    {
        sides = {Read(source), Read(destination)};
        for (int side : {0, 1}) {
            // Splitting an empty string gives one empty line, so the number of lines cannot tell
            // an empty pane from a pane with one line. A single line counts as text only if it has
            // characters; two empty lines do count.
            holdsText[side] = sides[side].size() > 1 || !(side ? destination : source).isEmpty();
            for (qsizetype i = 0; i < sides[side].size(); ++i) {
                if (!sides[side][i].keyword.isEmpty() && !first[side].contains(sides[side][i].keyword))
                    first[side].insert(sides[side][i].keyword, i);
            }
        }
        // From here each line gets at most one status, and the order of the branches decides
        // which: a duplicate before all else, then a keyword the other side lacks, then
        // untranslated, then mismatched.
        const bool both = holdsText[0] && holdsText[1];
        for (int side : {0, 1}) {
            for (qsizetype i = 0; i < sides[side].size(); ++i) {
                Line &line = sides[side][i];
                if (line.keyword.isEmpty())
                    continue;
                if (first[side].value(line.keyword) != i) {
                    line.status = TranslationStatus::Duplicate;
                    line.reason = QString("The keyword is already on line %1").arg(first[side].value(line.keyword) + 1);
                } else if (!both) {
                } else if (side == 0) {
                    // A Source line can only be missing or a duplicate. What is wrong with a
                    // translation is told on the Destination's line.
                    if (!first[1].contains(line.keyword)) {
                        line.status = TranslationStatus::Missing;
                        line.reason = "The Destination has no line with this keyword";
                    }
                } else if (!first[0].contains(line.keyword)) {
                    line.status = TranslationStatus::Unknown;
                    line.reason = "The Source has no line with this keyword";
                } else {
                    // The original is the first Source line with the keyword, wherever it stands.
                    // Editing or renaming that line can therefore change the reason of a
                    // Destination line that nobody touched.
                    const Line &original = sides[0][first[0].value(line.keyword)];
                    // Gathered before the status is known. A line found to be untranslated drops
                    // these differences: ";A;" against ";A;Open;menu" has 3 fields against 4, yet
                    // its reason is only that the text is empty.
                    QStringList differences;
                    if (line.fields != original.fields)
                        differences << QString("Fields differ: %1 here, %2 in the Source").arg(line.fields).arg(original.fields);
                    // Compares whether there is a space, not how many: one space against three is
                    // no difference. The same holds for the end of the text.
                    if (line.text.startsWith(u' ') != original.text.startsWith(u' '))
                        differences << "Space at the start differs";
                    if (line.text.endsWith(u' ') != original.text.endsWith(u' '))
                        differences << "Space at the end differs";
                    // An empty Source text asks for no translation, so its line cannot be
                    // untranslated. A text equal to its Source counts only if it holds a real
                    // word: "OK" for "OK" passes on to the differences and may still be
                    // mismatched.
                    if (!original.text.isEmpty() && (line.text.isEmpty() || (line.text == original.text && NeedsTranslation(line.text)))) {
                        line.status = TranslationStatus::Untranslated;
                        line.reason = line.text.isEmpty() ? "The text is empty" : "The text is the Source's text";
                    } else if (!differences.isEmpty()) {
                        line.status = TranslationStatus::Mismatched;
                        line.reason = differences.join("; ");
                    }
                }
            }
        }
    }

    // The name as the list shows it, in the Status column and on the check boxes. The table is
    // built at the first call; None is not in it and gives an empty string.
    static QString Name(TranslationStatus status)
    {
        static const QHash<TranslationStatus, QString> names = {
            {TranslationStatus::Duplicate, "Duplicate"}, {TranslationStatus::Unknown, "Unknown"},
            {TranslationStatus::Untranslated, "Untranslated"}, {TranslationStatus::Mismatched, "Mismatched"},
            {TranslationStatus::Missing, "Missing"}};
        return names.value(status);
    }

    // Counts over both panes, whatever the filter and the check boxes hide. A duplicate in the
    // Source and one in the Destination add up to 2.
    qsizetype Count(TranslationStatus status) const
    {
        qsizetype count = 0;
        for (const QList<Line> &lines : sides) {
            for (const Line &line : lines)
                count += line.status == status;
        }
        return count;
    }

    // Only Source lines that need a translation count: the first line of each keyword, and only if
    // its text is not empty. For each of them the keyword's first Destination line decides whether
    // it is translated; if it is not, the words of the Source text are left to do.
    QString Progress() const
    {
        if (!holdsText[0])
            return "No Source to compare with";
        qsizetype lines = 0;
        qsizetype translated = 0;
        qsizetype words = 0;
        for (qsizetype i = 0; i < sides[0].size(); ++i) {
            const Line &line = sides[0][i];
            if (line.keyword.isEmpty() || first[0].value(line.keyword) != i || line.text.isEmpty())
                continue;
            ++lines;
            // Anything but untranslated counts as translated, a mismatched line too, since it has
            // a text of its own. The test for Destination text comes first, as without it the
            // statuses were not worked out by comparison.
            if (holdsText[1] && first[1].contains(line.keyword)
                && sides[1][first[1].value(line.keyword)].status != TranslationStatus::Untranslated) {
                ++translated;
                continue;
            }
            // Runs of letters and digits.
            bool inWord = false;
            // A word starts where a letter or digit follows something else, so each run adds 1 at
            // its first character. "Open the file" gives 3, and "%s files" gives 2, for the s and
            // for "files".
            for (QChar c : line.text) {
                const bool letter = c.isLetterOrNumber();
                words += letter && !inWord;
                inWord = letter;
            }
        }
        // The percentage is cut off, not rounded: 2 of 3 lines give 66. With no line to translate
        // it is 100, which also keeps the division from having a zero below it.
        return QString("%1 of %2 lines translated (%3%), %4")
            .arg(translated)
            .arg(lines)
            .arg(lines == 0 ? 100 : 100 * translated / lines)
            .arg(words == 1 ? QString("1 word left") : QString("%1 words left").arg(words));
    }

    // The rows as the table shows them: the statuses in `shown`, keyword or
    // text holding `filter`; sorted by `column` (-1: Destination rows first,
    // each pane by line), rows that agree in the model's order.
    QStringList Rows(const QSet<TranslationStatus> &shown, const QString &filter, int column, Qt::SortOrder order) const
    {
        // The cells stand in the order of the model's columns (line, pane, keyword, status,
        // reason, text), since the sort below uses a column's number as the index into them.
        struct Row {
            qsizetype rank;
            qsizetype line;
            QStringList cells;
        };
        QList<Row> rows;
        // The Destination comes first, then the Source, each from its first line down. This is the
        // model's own order, and the order in which rows that compare equal must stay.
        for (int side : {1, 0}) {
            for (qsizetype i = 0; i < sides[side].size(); ++i) {
                const Line &line = sides[side][i];
                if (line.status == TranslationStatus::None || !shown.contains(line.status))
                    continue;
                // An empty filter is contained in every string, so it lets all rows through. The
                // reason, the pane and the status are not searched.
                if (!line.keyword.contains(filter, Qt::CaseInsensitive) && !line.text.contains(filter, Qt::CaseInsensitive))
                    continue;
                rows.append({rows.size(), i,
                             {QString::number(i + 1), side ? "Destination" : "Source", line.keyword, Name(line.status),
                              line.reason, line.text}});
            }
        }
        if (column >= 0) {
            // The sort has to be stable: many rows share a pane, a status or a reason, and a plain
            // sort could put those in any order, so that the comparison with the table would fail
            // at random.
            std::stable_sort(rows.begin(), rows.end(), [column, order](const Row &a, const Row &b) {
                // Line numbers are compared as numbers, since as strings "10" would come before
                // "9". All other columns compare their text without regard to case.
                const int c = column == WorkListModel::LineColumn
                    ? (a.line < b.line ? -1 : a.line > b.line)
                    : a.cells[column].compare(b.cells[column], Qt::CaseInsensitive);
                // Descending order asks for greater instead of turning the sorted list round, so
                // equal rows keep the model's order in both directions. Equal rows must answer
                // false either way, as std::stable_sort requires.
                return order == Qt::AscendingOrder ? c < 0 : c > 0;
            });
        }
        QStringList cells;
        for (const Row &row : rows)
            cells << row.cells.join(u'|');
        return cells;
    }
};

// Takes both texts as they are at the moment of the call. The result does not follow later edits,
// so a test makes a new one after each change.
Reference ReferenceOf(frmLanguage &window)
{
    return Reference(window.rtbS->Widget()->document()->toPlainText(), window.rtbD->Widget()->document()->toPlainText());
}

// The statuses that give a line a row; None is left out. Tests also use this as the filter with
// every box checked.
QSet<TranslationStatus> AllStatuses()
{
    return {TranslationStatus::Duplicate, TranslationStatus::Unknown, TranslationStatus::Untranslated,
            TranslationStatus::Mismatched, TranslationStatus::Missing};
}

// The text of lines [from, to) of a generated pair: each line's kind by
// its number, so that every status and every column's order comes up.
QString GeneratedLines(int from, int to, bool translation)
{
    // The index (i * 3) % 7 depends only on the line's kind and gives each kind its own text:
    // kinds 0 to 6 get "Open", " Open", "Zoom", "Quit", "a", "Save a" and "Close it ".
    static const char *const texts[] = {"Open", "Save a", "Quit", " Open", "Close it ", "a", "Zoom"};
    QStringList lines;
    for (int i = from; i < to; ++i) {
        // In a translation, kinds 0 and 1 keep the Source's text and kind 2 is empty, so all three
        // are untranslated. Kind 3 differs by a space at the start and kind 4 by a field ("Zu;x"),
        // so both are mismatched. Kind 5 is translated, and kind 6 has an unknown keyword. Lines
        // that repeat a keyword become duplicates instead.
        const int kind = i % 7;
        // 37 and 50 share no factor, so 50 lines in a row have 50 different keywords and line i +
        // 50 repeats that of line i. Forty lines thus hold no duplicates, while in sixty the last
        // ten repeat the first ten.
        const QString keyword = QString("K%1").arg((i * 37) % 50);
        QString text = texts[(i * 3) % 7];
        if (translation && kind >= 2)
            text = kind == 2 ? QString() : kind == 3 ? QString(" Auf") : kind == 4 ? QString("Zu;x") : QString("Ende");
        // Kind 6 of a translation takes a Q keyword, which the Source does not have. Its line is
        // unknown, and the K keyword it gave up is missing unless another line of the Destination
        // has it.
        lines << QString(";%1;%2").arg(translation && kind == 6 ? QString("Q%1").arg(i) : keyword, text);
    }
    // No line break at the end. Whoever inserts this in front of an existing line must add one, or
    // the last generated line runs into it.
    return lines.join(u'\r');
}

// Where two tables first differ, a few rows of each from there.
QString FirstDifference(const QStringList &rows, const QStringList &expected)
{
    // Stops at the end of the shorter list too. If one table only has more rows than the other,
    // the difference is at the first row that the shorter one lacks.
    qsizetype at = 0;
    while (at < rows.size() && at < expected.size() && rows[at] == expected[at])
        ++at;
    // The last number tells two failures apart: where the expected row stands elsewhere in the
    // table it is misplaced, and -1 means that the table does not have it. Past the end of the
    // expected rows, an empty string is looked up.
    return QString("row %1 of %2 (expected %3, which stands at %6):\n%4\nexpected:\n%5")
        .arg(at)
        .arg(rows.size())
        .arg(expected.size())
        .arg(rows.mid(at, 3).join('\n'), expected.mid(at, 3).join('\n'))
        .arg(rows.indexOf(expected.value(at)));
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the test of the same name. The two names must match, or the test's QFETCH finds nothing to
// read.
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
    void inconsistentReasonsNameTheirPartnersMovedByALine_data();
    void inconsistentReasonsNameTheirPartnersMovedByALine();
    void randomEditsKeepTheListAsMadeAnew_data();
    void randomEditsKeepTheListAsMadeAnew();
    void sortedAndFilteredSessionsKeepTheListAsMadeAnew_data();
    void sortedAndFilteredSessionsKeepTheListAsMadeAnew();
    void manyRowsAreSortedAside_data();
    void manyRowsAreSortedAside();
    void linesThatGoKeepASortedListInOrder_data();
    void linesThatGoKeepASortedListInOrder();
    void anEditedLineThatKeepsItsStatusShowsItsNewText();
    void aMarksTooltipTellsItsReason();
    void aTicksTooltipTellsItsLineAndReason();
    void theWindowAndControlsAreNamed();
};

// Goes through the ways of closing: F8 in the list's table, Escape in its filter field, and F8 in
// a pane. Each closing is followed by a new opening, since Open expects a hidden list.
void tst_worklist::f8ShowsAndHidesTheList()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(!w.list->isVisible());
    QVERIFY(w.Open());
    QCOMPARE(w.list->windowTitle(), QString("Work list"));
    QVERIFY(!w.list->isModal());
    QVERIFY(w.list->windowFlags() & Qt::Tool);
    // The list must be the active window before keys are sent to a widget in it, as it would be
    // for someone typing there.
    QVERIFY(QTest::qWaitForWindowActive(w.list));
    QTest::keyClick(w.list->Table(), Qt::Key_F8);
    QVERIFY(!w.list->isVisible());
    QVERIFY(w.Open());
    QVERIFY(QTest::qWaitForWindowActive(w.list));
    QTest::keyClick(w.list->FilterField(), Qt::Key_Escape);
    QVERIFY(!w.list->isVisible());
    // The main window's F8 hides it too.
    QVERIFY(w.Open());
    // Sent to the Source here, while Open uses the Destination: the key has to work from both
    // panes.
    QTest::keyClick(w.window.rtbS->Widget(), Qt::Key_F8);
    QVERIFY(!w.list->isVisible());
}

void tst_worklist::theListGoesBesideTheWindow_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");

    // The list's size in all rows but the last. With the gap of 8 it needs 855 pixels free on one
    // side of the window to stand beside it.
    const QSize list(847, 615);
    const QRect fullHd(0, 0, 1920, 1080);
    // 100 + 610 + a gap of 8.
    QTest::newRow("room on the right") << QRect(100, 100, 610, 446) << list << fullHd << QPoint(718, 100);
    // 1000 - 8 - 847.
    QTest::newRow("room on the left only") << QRect(1000, 100, 610, 446) << list << fullHd << QPoint(145, 100);
    // The window spans 300 to 910 of 1280, which leaves 300 on its left and 370 on its right.
    // Neither holds 855, so the list covers part of the window on the roomier side.
    QTest::newRow("no room, more on the right: against the right edge")
        << QRect(300, 50, 610, 446) << list << QRect(0, 0, 1280, 1024) << QPoint(1280 - 847, 50);
    // Here 600 are free on the left and only 70 on the right, so the list goes to the left edge.
    QTest::newRow("no room, more on the left: against the left edge")
        << QRect(600, 50, 610, 446) << list << QRect(0, 0, 1280, 1024) << QPoint(0, 50);
    // At the window's own height the list would reach down to 700 + 615 = 1315. It is raised until
    // it ends at 1080, with its top at 465.
    QTest::newRow("kept above the bottom edge")
        << QRect(100, 700, 610, 446) << list << fullHd << QPoint(718, 1080 - 615);
    // The free area starts at 32, below the window's top at 0, so the window's height cannot be
    // taken over as it is.
    QTest::newRow("kept below a panel at the top")
        << QRect(100, 0, 610, 446) << list << QRect(0, 32, 1920, 1048) << QPoint(718, 32);
    // The screen begins at x = 1920, so the edges have to come from the area's own left and right
    // and not from 0: 2000 + 610 + 8 = 2618.
    QTest::newRow("a second screen") << QRect(2000, 100, 610, 446) << list << QRect(1920, 0, 1920, 1080)
                                     << QPoint(2618, 100);
    // There is more room on the right, but against the right edge the list would start at 1920 -
    // 2000 = -80. The left edge wins, so that the beginning of the list can be seen.
    QTest::newRow("wider than the screen") << QRect(100, 100, 610, 446) << QSize(2000, 615) << fullHd
                                           << QPoint(0, 100);
}

void tst_worklist::theListGoesBesideTheWindow()
{
    QFETCH(QRect, window);
    QFETCH(QSize, size);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    // The place is worked out from rectangles alone, so screens of any size and number can be
    // tried without having them.
    QCOMPARE(PlaceBeside(window, size, available), expected);
}

void tst_worklist::theListKeepsThePlaceItWasMovedTo()
{
    Window w;
    QVERIFY(w.Ready());
    QVERIFY(w.Open());
    const QRect screen = w.window.screen()->availableGeometry();
    // On its first opening the list is placed by the program, and at least its top left corner
    // must be on the screen.
    QVERIFY(screen.contains(w.list->pos()));
    QTest::keyClick(w.list->Table(), Qt::Key_F8);
    // Made smaller and moved by the user, still on the screen.
    w.list->resize(w.list->size() / 2);
    // Taken after the list was made smaller, with its frame, so it is the space really left
    // between the list and the screen's right edge.
    const int room = screen.right() - w.list->frameGeometry().right();
    // Moves right by at most 13 pixels, by less if less room is left and not at all if there is
    // none. The 7 pixels down make sure that the place differs from the first one even then.
    const QPoint moved = w.list->pos() + QPoint(std::clamp(room, 0, 13), 7);
    w.list->move(moved);
    QVERIFY(w.Open());
    // If each opening placed the list beside the window again, this would be the first position
    // and not the one it was moved to.
    QCOMPARE(w.list->pos(), moved);
}

// Each pane gets a window of its own, so the list that the first pane's item opened cannot make
// the second pane's check pass.
void tst_worklist::eachPanesMenuOpensTheList()
{
    for (Side side : {Side::Source, Side::Destination}) {
        Window w;
        QVERIFY(w.Ready());
        w.window.rtbS->SetText(";A;Open");
        w.window.rtbD->SetText(";A;Open");
        QMenu *menu = w.assists->Menu(side)->Build(0, QPoint(1, 1));
        QAction *item = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == "&Work list")
                item = action;
        }
        QVERIFY(item);
        // A section of its own, the last of the aids' sections: what follows
        // its separator is the pane's own standard menu, item for item.
        const QList<QAction *> actions = menu->actions();
        const qsizetype at = actions.indexOf(item);
        // With the item at the very top there is nothing before it; testing for 0 first keeps the
        // index -1 from being read.
        QVERIFY(at == 0 || actions[at - 1]->isSeparator());
        // With the other tool window's item.
        QVERIFY(actions.value(at + 1) && actions.value(at + 1)->text() == u"&Suggestions");
        QVERIFY(actions.value(at + 2) && actions.value(at + 2)->isSeparator());
        PaneBox *box = side == Side::Source ? w.window.rtbS : w.window.rtbD;
        // A new standard menu of the same editor serves as the pattern. Qt leaves it to the caller
        // to delete, which the unique_ptr does.
        std::unique_ptr<QMenu> standard(box->Widget()->createStandardContextMenu());
        QStringList expected;
        for (QAction *action : standard->actions())
            expected << (action->isSeparator() ? QString("-") : action->text());
        QStringList following;
        // Three entries on from the item: the item itself, "&Suggestions" and the separator are
        // skipped, and everything after them must equal the standard menu. Separators are written
        // as "-", so that their places are compared as well.
        for (QAction *action : actions.mid(at + 3))
            following << (action->isSeparator() ? QString("-") : action->text());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(following, expected);
        item->trigger();
        QVERIFY(w.list->isVisible());
        delete menu;
    }
}

void tst_worklist::rowsAreTheMarkedLinesWithTheirReasons()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Open\r;B;%s of %d\r;C;Close;menu\r;D; Quit\r;E;Gone\r;E;Twice");
    // One line for each reason. The last one, A again with an empty text, would be both
    // untranslated and a duplicate, and the list must call it a duplicate. The semicolon in
    // "Me;nu" adds a field, which makes five against four.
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
    QCOMPARE(box(TranslationStatus::Untranslated), QString("Untranslated (2)"));
    QCOMPARE(box(TranslationStatus::Missing), QString("Missing (1)"));
    QCOMPARE(box(TranslationStatus::Unknown), QString("Unknown (1)"));
    QCOMPARE(box(TranslationStatus::Duplicate), QString("Duplicate (1)"));
    QCOMPARE(box(TranslationStatus::Mismatched), QString("Mismatched (1)"));
    // A question mark is enough for E to count as translated, since the text is neither empty nor
    // the Source's own.
    w.window.rtbD->SetText(";A;Datei öffnen\r;B;Zu\r;C;Ende\r;D;%s Dateien\r;E;?");
    QCOMPARE(w.list->ProgressLabel()->text(), QString("5 of 5 lines translated (100%), 0 words left"));
    // E is again the Source's text, which leaves one word. This also checks the singular, "1 word
    // left".
    w.window.rtbD->SetText(";A;Datei öffnen\r;B;Zu\r;C;Ende\r;D;%s Dateien\r;E;Help");
    QCOMPARE(w.list->ProgressLabel()->text(), QString("4 of 5 lines translated (80%), 1 word left"));
}

void tst_worklist::checkBoxesAndTheFilterChooseRows_data()
{
    QTest::addColumn<QStringList>("unchecked");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("keywords");

    using L = QStringList;
    // Each row of this data filters the same four lines: Menu.Open is untranslated, Menu.Save
    // mismatched, Other unknown and Menu.Quit missing. The last comes from the Source and
    // therefore stands at the end.
    QTest::newRow("everything") << L{} << "" << L{"Menu.Open", "Menu.Save", "Other", "Menu.Quit"};
    QTest::newRow("untranslated hidden") << L{"untranslated"} << "" << L{"Menu.Save", "Other", "Menu.Quit"};
    QTest::newRow("only missing") << L{"untranslated", "mismatched", "unknown", "duplicate"} << ""
                                  << L{"Menu.Quit"};
    QTest::newRow("by keyword, any case") << L{} << "menu.s" << L{"Menu.Save"};
    QTest::newRow("by text") << L{} << "datei" << L{"Menu.Save"};
    // A row must pass both: "menu" leaves out Other, and the unchecked box leaves out Menu.Quit,
    // though its keyword fits the filter.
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
        // The names in the data are the object names of the check boxes, in lower case, not the
        // words shown on them.
        QCheckBox *box = w.list->findChild<QCheckBox *>(name);
        QVERIFY(box);
        // Clicked near its left end, on the box itself. A check box can be wider than its label,
        // and a click in the empty part beyond the label does not toggle it.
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
    w.window.rtbS->SetText(";B;xx\r;A;y\r;C;zz");
    // Two lower-case letters are just enough for a text to count as a word, so "zz" and "xx" are
    // untranslated. Q is unknown and A is missing, which makes four rows.
    w.window.rtbD->SetText(";C;zz\r;B;xx\r;Q;q");
    QVERIFY(w.Open());
    QTableView *table = w.list->Table();
    const auto column = [table](int c) {
        QStringList cells;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            cells << table->model()->index(row, c).data().toString();
        return cells;
    };
    QCOMPARE(column(WorkListModel::KeywordColumn), QStringList({"C", "B", "Q", "A"}));
    QHeaderView *header = table->horizontalHeader();
    const auto click = [header](int section) {
        // A few pixels inside the section, since a press right at the border between two sections
        // takes hold of it to change the width instead of sorting.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    click(WorkListModel::KeywordColumn);
    const QStringList sorted = column(WorkListModel::KeywordColumn);
    // Which direction the first click gives is left open. The second click must turn it round, so
    // what was last comes first.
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
    // The filter looks at keyword and text. "Open" and "Save" hold an e, while "Quit" and the
    // keywords A to D do not.
    QTest::keyClicks(w.list->FilterField(), "e");
    QCOMPARE(texts(), QStringList({"Open", "Save"}));
    QTest::keyClick(w.list->FilterField(), Qt::Key_Backspace);
    // A line that becomes untranslated takes its sorted place.
    QTextCursor cursor(w.window.rtbD->Widget()->document()->findBlockByNumber(3));
    // Selects the line's text without its line break, so that insertText replaces the content as a
    // single edit and the number of lines stays the same.
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(";D;Help");
    // "Help" now equals its Source and is untranslated. Its row must go in at the front, where the
    // sort order puts it, and not at the end, where its line number would.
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
        // K200 is left out of the Destination and K300 keeps the Source's text, which gives
        // exactly one row for each pane. All other lines read "Txt" for "Text" and are not marked.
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
            // A real double-click comes after a first click, so both are sent. The first must not
            // open or move anything that would spoil the second.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::keyClick(table, Qt::Key_Return);
        }
        PaneBox *box = row == 0 ? w.window.rtbD : w.window.rtbS;
        QPlainTextEdit *edit = box->Widget();
        const QTextCursor cursor = edit->textCursor();
        QCOMPARE(cursor.selectedText(), row == 0 ? QString("Text 300") : QString("Text 200"));
        QCOMPARE(cursor.block().blockNumber(), row == 0 ? 299 : 200);
        // Anchor at the start of the text field, caret at its end, as Ctrl+J selects it.
        QCOMPARE(cursor.anchor(), cursor.block().position() + 6);
        // ";K300;" is 6 characters long and "Text 300" is 8. The selection thus ends before the
        // semicolon and leaves the field "info" alone.
        QCOMPARE(cursor.position(), cursor.block().position() + 6 + 8);
        QTRY_VERIFY(edit->hasFocus());
        QVERIFY(w.list->isVisible());
        // In the middle of the view, give or take a line.
        const int caret = edit->cursorRect().center().y();
        // The caret's place is measured in the viewport. Two line heights are allowed either way,
        // as the view scrolls by whole lines and cannot centre one exactly.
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
    // Position 7 is the end of ";A;Open", so the keys extend the first line's text.
    w.window.rtbD->SetSelStart(7);
    QTest::keyClicks(edit, "en");
    QCOMPARE(w.window.rtbD->Text(), ";A;Openen\r;B;Zu");
    // Compared without waiting: the list has to be up to date when the key press returns, not at
    // some later turn of the event loop.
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
    // Nothing was typed in the Destination here. Its row must still show the new reason, since
    // that is worked out from the Source line with the same keyword.
    QCOMPARE(RowsOf(w.list->Table()).value(1), QString("2|Destination|B|Mismatched|Placeholders differ: %s {0} missing|Zu"));
    QCOMPARE(w.list->StatusBox(TranslationStatus::Mismatched)->text(), QString("Mismatched (2)"));
}

void tst_worklist::theSelectionStaysOnItsLine()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;aa\r;B;bb\r;C;cc\r;D;dd");
    w.window.rtbD->SetText(";A;aa\r;B;bb\r;C;cc\r;D;dd");
    QVERIFY(w.Open());
    QTableView *table = w.list->Table();
    // Row 2 is the line of C. From here on its row number and its line number both change, while
    // the selection has to follow the line.
    table->setCurrentIndex(table->model()->index(2, 0));
    const auto selected = [table] {
        return table->currentIndex().siblingAtColumn(WorkListModel::KeywordColumn).data().toString();
    };
    QCOMPARE(selected(), QString("C"));
    QTextDocument *document = w.window.rtbD->Widget()->document();
    // A row before it goes, one comes back, a line is put in front of all.
    QTextCursor cursor(document->findBlockByNumber(0));
    cursor.movePosition(QTextCursor::EndOfBlock);
    // "aax" differs from its Source, so the first row goes and C moves up to row 1. Deleting the x
    // again brings the row back in front of it.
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
    // Selects the one character after the first semicolon, the keyword A, and replaces it below in
    // one edit.
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    cursor.insertText("C");
    QCOMPARE(w.window.rtbS->Text(), QString(";C;%s\r;B;x\r;A;%d"));
    QCOMPARE(reason(), QString("Placeholders differ: %d missing"));
    // Looks for a dataChanged signal whose cells, both corners included, cover the Reason column
    // of row 0. The model giving the right text is not enough: a view that is not told goes on
    // showing the old one.
    const auto toldOfTheReason = [&shown, table] {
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
    w.window.rtbS->SetText(";A;xx");
    w.window.rtbD->SetText(";A;xx\r;A;xx\r;A;4");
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
    // Adds up the areas that are painted. It returns false so that the table still gets each event
    // and paints as usual.
    struct Watch : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } watch;
    table->viewport()->installEventFilter(&watch);
    cursor.insertText("Q");
    QCOMPARE(reasons(), QStringList({"The Source has no line with this keyword", "The text is the Source's text",
                                     "The keyword is already on line 2"}));
    // The row of line 3 kept its status and its place, yet its new reason is painted.
    const QRect last = table->visualRect(table->model()->index(2, WorkListModel::ReasonColumn));
    // Painting comes later, from the event loop, so this has to wait for it, while the texts above
    // are right at once.
    QTRY_VERIFY(watch.painted.contains(last.center()));
    table->viewport()->removeEventFilter(&watch);
}

void tst_worklist::inconsistentReasonsNameTheirPartnersMovedByALine_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QStringList>("reasons");
    const QString one = QStringLiteral("Inconsistent: line %1 translates the same Source text otherwise");
    const QString two = QStringLiteral("Inconsistent: lines %1, %2 translate the same Source text otherwise");
    QTest::newRow("above the lines") << 0 << QStringList{one.arg(4), one.arg(4), two.arg(2).arg(3)};
    QTest::newRow("between them") << 1 << QStringList{one.arg(4), one.arg(4), two.arg(1).arg(3)};
}

void tst_worklist::inconsistentReasonsNameTheirPartnersMovedByALine()
{
    QFETCH(int, before);
    QFETCH(QStringList, reasons);
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Close\r;B;Close\r;C;Close");
    w.window.rtbD->SetText(";A;Zu\r;B;Zu\r;C;Schließen");
    QVERIFY(w.Open());
    // The rows of the model, which the view's filter passes on.
    const QAbstractItemModel *model = w.list->Model();
    const int reason = int(WorkListModel::ReasonColumn);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(2, reason).data().toString(),
             QStringLiteral("Inconsistent: lines 1, 2 translate the same Source text otherwise"));

    // What a view shows of the reasons: read when a row comes, read again
    // when it is told changed.
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, reason).data().toString();
    connect(model, &QAbstractItemModel::rowsInserted, model, [&](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last; ++row)
            shown.insert(row, model->index(row, reason).data().toString());
    });
    connect(model, &QAbstractItemModel::rowsRemoved, model,
            [&](const QModelIndex &, int first, int last) { shown.remove(first, last - first + 1); });
    // Reads again only what the signal covers. A reason that changes without a signal stays old in
    // shown and fails the comparison below, even though the model itself would answer correctly.
    connect(model, &QAbstractItemModel::dataChanged, model, [&](const QModelIndex &from, const QModelIndex &to) {
        if (from.column() <= reason && reason <= to.column()) {
            for (int row = from.row(); row <= to.row(); ++row)
                shown[row] = model->index(row, reason).data().toString();
        }
    });

    // An empty line comes before line `before`: every line keeps its
    // status, and each reason names its partners where they stand now.
    QTextCursor cursor(w.window.rtbD->Widget()->document()->findBlockByNumber(before));
    cursor.insertText(QStringLiteral("\n"));
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(shown, reasons);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(model->index(row, reason).data().toString(), reasons[row]);
    // The connected functions refer to shown, which is destroyed before the window and its model,
    // as it was declared after them. Signals sent while the window is taken down must not reach
    // them.
    QObject::disconnect(model, nullptr, model, nullptr);
}

void tst_worklist::randomEditsKeepTheListAsMadeAnew_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("the list open") << false;
    // The progress is kept while the list is hidden, not made on opening.
    QTest::newRow("the list hidden between looks") << true;
}

// Random edits of both panes with the list open (or hidden, and opened
// now and then): after each look, its rows, counts and progress are those
// the reference works out from the texts.
void tst_worklist::randomEditsKeepTheListAsMadeAnew()
{
    QFETCH(bool, hidden);
    Window w;
    QVERIFY(w.Ready());
    frmLanguage &window = w.window;
    const QStringList pieces = {";A;", ";B;", "Open", "x ", "\n", ";", "a", " ", "\n;A;Open", "\n;C;x"};
    // A fixed seed gives the same numbers in every run, so a failing step can be reached again.
    QRandomGenerator random(21);
    window.rtbS->SetText(";A;Open\r;B;Close\r;C;Quit");
    window.rtbD->SetText(";A;Open\r;B;Zu\r;C;x");
    QVERIFY(w.Open());
    SwitchChecksOff(w.list);
    if (hidden)
        w.list->Toggle();
    for (int step = 0; step < 500; ++step) {
        PaneBox *box = random.bounded(2) ? window.rtbS : window.rtbD;
        QTextDocument *document = box->Widget()->document();
        QTextCursor cursor(document);
        // A document's character count includes the final paragraph separator, after which no
        // cursor can stand. Without the -1 the position could be out of range.
        const int end = document->characterCount() - 1;
        cursor.setPosition(random.bounded(end + 1));
        // Selects 0 to 7 characters, cut off at the end of the text. With an empty selection the
        // insertion below is plain typing; otherwise it replaces, sometimes across a line break.
        cursor.setPosition(std::min(end, cursor.position() + random.bounded(8)), QTextCursor::KeepAnchor);
        if (random.bounded(4) == 0)
            cursor.removeSelectedText();
        else
            cursor.insertText(pieces[random.bounded(pieces.size())]);
        if (hidden) {
            // Only every tenth step looks at the list. The nine edits before it happen while the
            // list is hidden and must all show when it opens.
            if (step % 10 != 9)
                continue;
            QVERIFY(w.Open());
        }
        const Reference reference = ReferenceOf(window);
        QCOMPARE(RowsOf(w.list->Table()), reference.Rows(AllStatuses(), QString(), -1, Qt::AscendingOrder));
        QCOMPARE(w.list->ProgressLabel()->text(), reference.Progress());
        for (TranslationStatus status : AllStatuses()) {
            QCOMPARE(w.list->StatusBox(status)->text(),
                     QString("%1 (%2)").arg(Reference::Name(status)).arg(reference.Count(status)));
        }
        if (hidden) {
            w.list->Toggle();
            QVERIFY(!w.list->isVisible());
        }
    }
}

// Sessions of a translator with the list sorted by each column either way,
// status boxes and the filter in use: typing and deleting, lines pasted
// and lines deleted in blocks, a Replace all, a file loaded. After each
// step the table is what the reference gives, row for row in its order.
void tst_worklist::sortedAndFilteredSessionsKeepTheListAsMadeAnew_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<quint32>("seed");
    // Column -1 stands for no sorting, where the rows keep the model's order. Each row of the data
    // has its own seed and so goes through a different session.
    QTest::newRow("unsorted") << -1 << 1u;
    QTest::newRow("by line") << int(WorkListModel::LineColumn) << 2u;
    QTest::newRow("by pane") << int(WorkListModel::PaneColumn) << 3u;
    QTest::newRow("by keyword") << int(WorkListModel::KeywordColumn) << 4u;
    QTest::newRow("by status") << int(WorkListModel::StatusColumn) << 5u;
    QTest::newRow("by reason") << int(WorkListModel::ReasonColumn) << 6u;
    QTest::newRow("by text") << int(WorkListModel::TextColumn) << 7u;
}

void tst_worklist::sortedAndFilteredSessionsKeepTheListAsMadeAnew()
{
    QFETCH(int, column);
    QFETCH(quint32, seed);
    Window w;
    QVERIFY(w.Ready());
    frmLanguage &window = w.window;
    // Sixty lines go beyond the 50 keywords, so the session begins with duplicates as well as with
    // the other statuses.
    window.rtbS->SetText(GeneratedLines(0, 60, false));
    window.rtbD->SetText(GeneratedLines(0, 60, true));
    QVERIFY(w.Open());
    SwitchChecksOff(w.list);
    QTableView *table = w.list->Table();
    Qt::SortOrder order = Qt::AscendingOrder;
    table->sortByColumn(column, order);
    QSet<TranslationStatus> shown = AllStatuses();
    QString filter;
    const QStringList pieces = {";K3;", ";Q;", "Open", "a", " ", ";", "\n", "\n;K7;Zoom", "\n;K8;", "Quit"};
    const QStringList filters = {"a", "o", "K1", "ope", "z"};
    QRandomGenerator random(seed);
    for (int step = 0; step < 300; ++step) {
        PaneBox *box = random.bounded(2) ? window.rtbS : window.rtbD;
        QTextDocument *document = box->Widget()->document();
        QTextCursor cursor(document);
        // One number picks the kind of step: 46 in 100 type or delete, 8 swap lines, 4 delete
        // lines, 6 paste, 4 replace all, 3 load, 9 sort, 10 change the filter and 10 a check box.
        // With three lines or fewer, a swap becomes a deletion of lines.
        const int what = random.bounded(100);
        QString done;
        if (what < 46) {
            const int end = document->characterCount() - 1;
            cursor.setPosition(random.bounded(end + 1));
            cursor.setPosition(std::min(end, cursor.position() + random.bounded(6)), QTextCursor::KeepAnchor);
            if (random.bounded(3) == 0)
                cursor.removeSelectedText();
            else
                cursor.insertText(pieces[random.bounded(pieces.size())]);
            done = "typed";
        } else if (what < 54 && document->blockCount() > 3) {
            // Two lines trade places in one edit.
            const int first = random.bounded(document->blockCount() - 1);
            const QString upper = document->findBlockByNumber(first).text();
            const QString lower = document->findBlockByNumber(first + 1).text();
            cursor = QTextCursor(document->findBlockByNumber(first));
            // The selection ends before the second line's break, so the replacement with both
            // texts and one break between them keeps the number of lines.
            cursor.setPosition(document->findBlockByNumber(first + 1).position() + lower.size(), QTextCursor::KeepAnchor);
            cursor.insertText(lower + "\n" + upper);
            done = "lines swapped";
        } else if (what < 58) {
            // Lines deleted in a block, as lines 7 to 16.
            const int first = random.bounded(document->blockCount());
            cursor = QTextCursor(document->findBlockByNumber(first));
            QTextBlock last = document->findBlockByNumber(std::min(document->blockCount() - 1, first + 9));
            // A block's length includes its line break, which is left out of the selection. Up to
            // ten lines go, fewer near the end, and one empty line stays in their place.
            cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            done = "lines deleted";
        } else if (what < 64) {
            // More lines than a few pasted at once.
            const int at = random.bounded(document->blockCount());
            cursor = QTextCursor(document->findBlockByNumber(at));
            const int from = random.bounded(200);
            cursor.insertText(GeneratedLines(from, from + 20 + random.bounded(20), box == window.rtbD) + "\n");
            done = "lines pasted";
        } else if (what < 68) {
            // Replace all of a word, in one step.
            cursor.beginEditBlock();
            // Each search starts from the cursor of the last find, which stands after the inserted
            // text. The "Open" in "Opened" is therefore not found again, and the loop ends.
            for (QTextCursor found = document->find("Open"); !found.isNull(); found = document->find("Open", found))
                found.insertText(random.bounded(2) ? "Opened" : "Save a");
            cursor.endEditBlock();
            done = "replace all";
        } else if (what < 71) {
            const int from = random.bounded(100);
            box->SetText(GeneratedLines(from, from + 30 + random.bounded(40), box == window.rtbD));
            done = "loaded";
        } else if (what < 80) {
            // Gives -1 up to the last column, so sorting can also be switched off in the middle of
            // a session.
            column = int(random.bounded(WorkListModel::ColumnCount + 1)) - 1;
            order = random.bounded(2) ? Qt::AscendingOrder : Qt::DescendingOrder;
            table->sortByColumn(column, order);
            done = "sorted";
        } else if (what < 90) {
            // A character typed into the filter, or taken back.
            if (!filter.isEmpty() && random.bounded(2)) {
                QTest::keyClick(w.list->FilterField(), Qt::Key_Backspace);
                // filter repeats by hand what the keys do to the field. The check after each step
                // makes sure that the two agree before the rows are compared.
                filter.chop(1);
            } else {
                const QString more = filter.isEmpty() ? filters[random.bounded(filters.size())].left(1)
                                                      : QString(QChar(u"aeopnK1 "[random.bounded(8)]));
                QTest::keyClicks(w.list->FilterField(), more);
                filter += more;
            }
            done = "filter " + filter;
        } else {
            // The 5 is the number of statuses in AllStatuses and must change along with it, or
            // some would not be picked or the index would run past the end.
            const TranslationStatus status = AllStatuses().values()[random.bounded(5)];
            QCheckBox *check = w.list->StatusBox(status);
            check->setChecked(!check->isChecked());
            if (check->isChecked())
                shown.insert(status);
            else
                shown.remove(status);
            done = "boxes";
        }
        QCOMPARE(w.list->FilterField()->text(), filter);
        const Reference reference = ReferenceOf(window);
        // Read without waiting: a list of this size has to be in order as soon as the step is
        // done.
        const QStringList rows = RowsOf(table);
        const QStringList expected = reference.Rows(shown, filter, column, order);
        QVERIFY2(rows == expected, qPrintable(QString("step %1 (%2), by column %3 %4, %5")
                                                  .arg(step)
                                                  .arg(done)
                                                  .arg(column)
                                                  .arg(order == Qt::AscendingOrder ? "up" : "down")
                                                  .arg(FirstDifference(rows, expected))));
        for (TranslationStatus status : AllStatuses()) {
            QCOMPARE(w.list->StatusBox(status)->text(),
                     QString("%1 (%2)").arg(Reference::Name(status)).arg(reference.Count(status)));
        }
        QCOMPARE(w.list->ProgressLabel()->text(), reference.Progress());
    }
}

// Sorted by a column, lines before and among the marked ones go: every row
// stays in order and shows its line.
void tst_worklist::manyRowsAreSortedAside_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::newRow("by pane, descending") << int(WorkListModel::PaneColumn) << Qt::DescendingOrder;
    QTest::newRow("by keyword") << int(WorkListModel::KeywordColumn) << Qt::AscendingOrder;
    QTest::newRow("by status") << int(WorkListModel::StatusColumn) << Qt::AscendingOrder;
    QTest::newRow("by text, descending") << int(WorkListModel::TextColumn) << Qt::DescendingOrder;
}

// A list of tens of thousands of rows is sorted on another thread, on a
// header's click, on opening and when a wider filter follows an edit:
// meanwhile every row is there and the window answers; an edit meanwhile
// is sorted with the rest; then the rows stand as the reference sorts them.
void tst_worklist::manyRowsAreSortedAside()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    Window w;
    QVERIFY(w.Ready());
    frmLanguage &window = w.window;
    // With only 50 keywords nearly every line is a duplicate. The Source gives at least 13950
    // rows; the Destination gives 11950 duplicates and 2000 unknown keywords, so the list has well
    // over 20000.
    window.rtbS->SetText(GeneratedLines(0, 14000, false));
    window.rtbD->SetText(GeneratedLines(0, 14000, true));
    QVERIFY(w.Open());
    SwitchChecksOff(w.list);
    QTableView *table = w.list->Table();
    const auto *filter = qobject_cast<const WorkListFilter *>(table->model());
    QVERIFY(filter);
    // The expected rows are worked out before waiting, so the number of rows is compared while a
    // sort may still be running. A check that fails in here returns from this function only, and
    // the test goes on.
    const auto sortedAsTheReference = [&](const QString &text) {
        const QStringList expected = ReferenceOf(window).Rows(AllStatuses(), text, column, order);
        // Makes sure that the unfiltered list is large enough for what is tested here. A filtered
        // one may be smaller.
        QVERIFY(expected.size() > 20000 || !text.isEmpty());
        // Every row is there while they are being sorted.
        QCOMPARE(table->model()->rowCount(), expected.size());
        QTRY_VERIFY_WITH_TIMEOUT(!filter->IsSorting(), 20000);
        const QStringList rows = RowsOf(table);
        QVERIFY2(rows == expected, qPrintable(FirstDifference(rows, expected)));
    };

    table->sortByColumn(column, order);
    // Checked right after the call: it must have returned with the work still going on, not have
    // sorted the rows itself.
    QVERIFY(filter->IsSorting());
    sortedAsTheReference(QString());

    // Sorted the other way, and a line typed into while its rows are sorted.
    table->sortByColumn(column, order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    QVERIFY(filter->IsSorting());
    QTextCursor cursor(window.rtbD->Widget()->document()->findBlockByNumber(9));
    cursor.insertText(";K2;Aaa\n;K0;Zzz");
    // Asks for the first order again while the opposite sort may still be running. Whichever ends
    // last, the rows must stand in the order that was asked for last.
    table->sortByColumn(column, order);
    sortedAsTheReference(QString());

    // Opened again, sorted.
    w.list->Toggle();
    QVERIFY(w.Open());
    sortedAsTheReference(QString());

    // A narrower filter, an edit, the filter taken back.
    w.list->FilterField()->setText(QStringLiteral("Zo"));
    sortedAsTheReference(QStringLiteral("Zo"));
    cursor = QTextCursor(window.rtbS->Widget()->document()->findBlockByNumber(20));
    cursor.insertText(QStringLiteral("Zoo"));
    sortedAsTheReference(QStringLiteral("Zo"));
    // The edit was made while most rows were filtered out. Now they all come back and must stand
    // sorted, with the line breaks and texts of the present.
    w.list->FilterField()->clear();
    sortedAsTheReference(QString());
}

void tst_worklist::linesThatGoKeepASortedListInOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("inSource");
    QTest::newRow("by text") << int(WorkListModel::TextColumn) << false;
    QTest::newRow("by status") << int(WorkListModel::StatusColumn) << false;
    QTest::newRow("by text, Source lines") << int(WorkListModel::TextColumn) << true;
    QTest::newRow("by keyword") << int(WorkListModel::KeywordColumn) << false;
}

void tst_worklist::linesThatGoKeepASortedListInOrder()
{
    QFETCH(int, column);
    QFETCH(bool, inSource);
    Window w;
    QVERIFY(w.Ready());
    // Forty lines have forty different keywords, so there are no duplicates at first and every
    // removed line takes its keyword along.
    w.window.rtbS->SetText(GeneratedLines(0, 40, false));
    w.window.rtbD->SetText(GeneratedLines(0, 40, true));
    QVERIFY(w.Open());
    QTableView *table = w.list->Table();
    table->sortByColumn(column, Qt::AscendingOrder);
    QCOMPARE(RowsOf(table), ReferenceOf(w.window).Rows(AllStatuses(), QString(), column, Qt::AscendingOrder));
    // Lines 7 to 16 go.
    QTextDocument *document = (inSource ? w.window.rtbS : w.window.rtbD)->Widget()->document();
    QTextCursor cursor(document->findBlockByNumber(6));
    cursor.setPosition(document->findBlockByNumber(16).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QCOMPARE(document->blockCount(), 30);
    // Rows come as well as go: without its Destination line a Source line is missing, and without
    // its Source line a Destination line is unknown. Those behind the gap also get new line
    // numbers.
    QCOMPARE(RowsOf(table), ReferenceOf(w.window).Rows(AllStatuses(), QString(), column, Qt::AscendingOrder));
}

// An edited line that keeps its status: the list shows its new text, in
// the place the new text sorts to, and tells the view so.
void tst_worklist::anEditedLineThatKeepsItsStatusShowsItsNewText()
{
    Window w;
    QVERIFY(w.Ready());
    // Every Source line has a fourth field that the translations lack. All three stay mismatched
    // whatever their text, so edits to the text leave the status alone.
    w.window.rtbS->SetText(";A;Open;x\r;B;Save;x\r;C;Quit;x");
    w.window.rtbD->SetText(";A;Auf\r;B;Sichern\r;C;Ende");
    QVERIFY(w.Open());
    QTableView *table = w.list->Table();
    const auto texts = [table] {
        QStringList cells;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            cells << table->model()->index(row, WorkListModel::TextColumn).data().toString();
        return cells;
    };
    QCOMPARE(texts(), QStringList({"Auf", "Sichern", "Ende"}));
    QSignalSpy changed(table->model(), &QAbstractItemModel::dataChanged);
    // Line 1 stays mismatched (its fields differ) while its text changes.
    QTextCursor cursor(w.window.rtbD->Widget()->document()->findBlockByNumber(0));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText("en");
    QCOMPARE(RowsOf(table).value(0), QString("1|Destination|A|Mismatched|Fields differ: 3 here, 4 in the Source|Aufen"));
    // Whether one of the signals since the spy was made covers the Text column of the given row,
    // both corners included.
    const auto told = [&changed, table](int row) {
        for (const QList<QVariant> &signal : changed) {
            const QModelIndex from = signal[0].toModelIndex();
            const QModelIndex to = signal[1].toModelIndex();
            if (from.row() <= row && to.row() >= row && from.column() <= WorkListModel::TextColumn
                && to.column() >= WorkListModel::TextColumn && from.model() == table->model())
                return true;
        }
        return false;
    };
    QVERIFY(told(0));
    // Sorted by the text, the edited row moves to where its new text goes.
    table->sortByColumn(WorkListModel::TextColumn, Qt::AscendingOrder);
    QCOMPARE(texts(), QStringList({"Aufen", "Ende", "Sichern"}));
    // The cursor still stands after "Aufen", so the text becomes "Aufenz" and keeps its place at
    // the front.
    cursor.insertText("z");
    cursor = QTextCursor(w.window.rtbD->Widget()->document()->findBlockByNumber(0));
    // Three characters in is the start of the text, after ";A;". With "Zu" in front it becomes
    // "ZuAufenz" and must move from the first row to the last.
    cursor.setPosition(cursor.block().position() + 3);
    cursor.insertText("Zu");
    QCOMPARE(texts(), QStringList({"Ende", "Sichern", "ZuAufenz"}));
}

void tst_worklist::aMarksTooltipTellsItsReason()
{
    Window w;
    QVERIFY(w.Ready());
    w.window.rtbS->SetText(";A;Open\r;B;Save %s;i");
    w.window.rtbD->SetText(";A;Auf\r;B;Sichern;i");
    QPlainTextEdit *edit = w.window.rtbD->Widget();
    QWidget *strip = nullptr;
    for (QWidget *child : edit->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The strip is looked for among the editor's direct children by its width, and it has to
        // be visible.
        if (child->width() == StatusMarks::StripWidth && child->isVisible())
            strip = child;
    }
    QVERIFY(strip);
    const auto middleOf = [edit](int line) {
        QTextCursor cursor(edit->document()->findBlockByNumber(line));
        return edit->cursorRect(cursor).center().y();
    };
    QCOMPARE(ToolTipAt(strip, QPoint(2, middleOf(1))), QString("Mismatched: Placeholders differ: %s missing"));
    QToolTip::hideText();
    // The first tooltip must be gone before the next place is asked, or its text could be taken
    // for that of the unmarked line.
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
        // Only K900 keeps the Source's text, so the scroll bar has a single tick to find.
        destination += QString(";K%1;%2\r").arg(i).arg(i == 900 ? QString("Text 900") : QString("T %1").arg(i));
    }
    w.window.rtbS->SetText(source);
    w.window.rtbD->SetText(destination);
    QScrollBar *bar = w.window.rtbD->Widget()->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    const QRect groove = ScrollBarPart(bar, QStyle::SC_ScrollBarGroove);
    const int lines = w.window.rtbD->Widget()->document()->blockCount();
    // The tick's height within the groove, in proportion to the line's index: with a groove of 400
    // pixels and 1001 lines, 900 * 400 / 1001 gives 359. The line break at the end of the text
    // accounts for the extra line. One pixel more, below, aims inside the tick.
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
    const QAccessibleInterface *label = QAccessible::queryAccessibleInterface(w.list->ProgressLabel());
    QCOMPARE(label->role(), QAccessible::StaticText);
    // The label's accessible name has to be the progress itself, so that a screen reader reads the
    // numbers and not a fixed title.
    QCOMPARE(label->text(QAccessible::Name), QString("0 of 1 lines translated (0%), 1 word left"));
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(w.list->Table());
    QCOMPARE(table->role(), QAccessible::Table);
    QVERIFY(table->tableInterface());
    QCOMPARE(w.list->FilterField()->accessibleName(), QString("Filter"));
    QCOMPARE(w.list->Table()->accessibleName(), QString("Marked lines"));
    // Covers all check boxes in the list, those of the statuses and those of the "Checks" group.
    for (QCheckBox *box : w.list->findChildren<QCheckBox *>())
        QVERIFY(!box->text().isEmpty());
}

QTEST_MAIN(tst_worklist)
#include "tst_worklist.moc"
