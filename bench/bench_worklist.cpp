// What the work list costs on a 16 MB Source beside a 16 MB Destination
// (60-byte lines, distinct keywords, about 100,000 marked lines):
//  - opening the list (its rows, counts and progress made, the window
//    shown and painted), beside loading a Destination file into the window
//    over another one (two files that differ at both ends, by turns);
//  - a character typed into a Destination line with the list open, beside
//    the same key press in a window whose list is closed;
//  - sorting the open list by its "Reason" column;
// and on a denser 16 MB pair (30-byte lines: every Destination line and
// every other Source line marked, about 840,000 rows), with the list sorted
// by "Keyword" (or "Text") beside the same list unsorted:
//  - Enter at the start of a Destination line, sorted against unsorted;
//  - a character typed at the end of a Destination text, sorted by "Text"
//    (its row moves) against unsorted;
//  - loading the Destination with the sorted list open against the same in
//    a window whose list is open and unsorted;
//  - a character typed into the filter field of the sorted list, or taken
//    back, against loading the Destination in a window whose list is closed;
//  - opening the sorted list against the same load.
// Every step is followed by the repaint it causes. The ratios are printed at
// the end, from the medians when the benchmarks run with repetitions.

#include "assist/assists.h"
#include "assist/worklist.h"
#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "bench/byturns.h"
#include "bench/languagefiles.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr qsizetype FileSize = qsizetype(16) << 20;
// Presses before the caret goes back to where it started.
constexpr int Stretch = 100;

QString g_source;
QString g_destination;
QString g_otherDestination;
QString g_denseSource;
QString g_denseDestination;
QString g_denseOtherDestination;

// Line i of the Source or of its translation. Of every 20 translations, 4
// keep the Source's text, 2 drop a placeholder and 1 has a keyword that the
// Source lacks (which leaves its Source line missing): 100,000 marked lines
// and more in the pair.
QByteArray Line(qsizetype i, bool translation)
{
    const QByteArray number = QByteArray::number(i).rightJustified(7, '0');
    const qsizetype kind = i % 20;
    const QByteArray keyword = (translation && kind == 6 ? "Menu.Other" : "Menu.Item") + number;
    QByteArray text = "Open the file %s of the list";
    if (translation && kind >= 4)
        text = kind < 6 ? "\xd6" "ffne die Datei der Liste" : "\xd6" "ffne die Datei %s der Liste";
    return ';' + keyword + ';' + text + ";Shown in the menu\r\n";
}

bool WriteFile(const QString &path, bool translation, bool other = false)
{
    return bench::WriteLanguageFile(path, FileSize, [translation](qsizetype i) { return Line(i, translation); }, other);
}

// Line i of the dense pair: every other translation keeps the Source's text
// (untranslated), the others have a keyword the Source lacks (unknown, and
// their Source lines missing).
QByteArray DenseLine(qsizetype i, bool translation)
{
    const QByteArray number = QByteArray::number(i).rightJustified(7, '0');
    const QByteArray keyword = (translation && i % 2 == 1 ? "Q" : "K") + number;
    return ';' + keyword + ";Open the file;Menu\r\n";
}

bool WriteDenseFile(const QString &path, bool translation, bool other = false)
{
    return bench::WriteLanguageFile(path, FileSize, [translation](qsizetype i) { return DenseLine(i, translation); },
                                    other);
}

// Every window stays until the end, so that the benchmarks can run in any order.
std::map<bool, std::unique_ptr<frmLanguage>> windows;

WorkList &ListOf(frmLanguage &window)
{
    return *Assists::Of(window)->Work();
}

frmLanguage &Window(bool listOpen)
{
    std::unique_ptr<frmLanguage> &window = windows[listOpen];
    if (window)
        return *window;
    window = std::make_unique<frmLanguage>();
    new Assists(*window);
    window->show();
    LoadFile(*window, g_source, SourcePane);
    LoadFile(*window, g_destination, DestinationPane);
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("The window did not appear");
    if (listOpen)
        ListOf(*window).show();
    window->activateWindow();
    window->rtbD->Widget()->setFocus();
    QCoreApplication::processEvents();
    return *window;
}

// The end of the text field of a Destination line near the middle.
qsizetype TypingPlace(frmLanguage &window)
{
    const QTextDocument *document = window.rtbD->Widget()->document();
    const QTextBlock block = document->findBlockByNumber(document->blockCount() / 2 + 1);
    const QString text = block.text();
    return block.position() + text.indexOf(u';', text.indexOf(u';', text.indexOf(u';') + 1) + 1);
}

void BackToTypingPlace(frmLanguage &window)
{
    const qsizetype at = TypingPlace(window);
    QPlainTextEdit *edit = window.rtbD->Widget();
    QTextCursor cursor = edit->textCursor();
    if (cursor.position() > at) {
        cursor.setPosition(int(at), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    window.rtbD->SetSelStart(at);
    QCoreApplication::processEvents();
}

using bench::ByTurns;
using bench::Clock;

// The windows of the dense pair: the list open and sorted, open and
// unsorted, closed.
enum class Dense { Sorted, Unsorted, Closed };
std::map<Dense, std::unique_ptr<frmLanguage>> denseWindows;

frmLanguage &DenseWindow(Dense kind)
{
    std::unique_ptr<frmLanguage> &window = denseWindows[kind];
    if (window)
        return *window;
    window = std::make_unique<frmLanguage>();
    new Assists(*window);
    window->show();
    LoadFile(*window, g_denseSource, SourcePane);
    LoadFile(*window, g_denseDestination, DestinationPane);
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("The window did not appear");
    if (kind != Dense::Closed)
        ListOf(*window).show();
    window->activateWindow();
    window->rtbD->Widget()->setFocus();
    QCoreApplication::processEvents();
    return *window;
}

// Many rows are sorted on another thread: until their sorted order comes.
void WaitUntilSorted(WorkList &list)
{
    const auto *filter = qobject_cast<const WorkListFilter *>(list.Table()->model());
    while (filter && filter->IsSorting())
        QTest::qWait(1);
}

void SortBy(frmLanguage &window, int column)
{
    QTableView *table = ListOf(window).Table();
    if (table->horizontalHeader()->sortIndicatorSection() != column)
        table->sortByColumn(column, Qt::AscendingOrder);
    QCoreApplication::processEvents();
    WaitUntilSorted(ListOf(window));
}

// The caret at `line`'s start (column -1) or at the end of its text field,
// each typed character or line end after it taken away.
struct TypingAt {
    frmLanguage *window;
    int line;
    bool textEnd;
    qsizetype typed = 0;

    qsizetype Place() const
    {
        const QTextBlock block = window->rtbD->Widget()->document()->findBlockByNumber(line);
        if (!textEnd)
            return block.position();
        const QString text = block.text();
        return block.position() + text.indexOf(u';', text.indexOf(u';', text.indexOf(u';') + 1) + 1);
    }
    void Back()
    {
        const qsizetype at = Place();
        QTextCursor cursor(window->rtbD->Widget()->document());
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + typed), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        typed = 0;
        window->rtbD->SetSelStart(at);
        QCoreApplication::processEvents();
    }
    void Press(Qt::Key key)
    {
        QTest::keyClick(window->rtbD->Widget(), key);
        ++typed;
    }
};

void LoadDestinationByTurns(frmLanguage &window)
{
    // Two files that differ at both ends: loading the text a pane holds changes nothing.
    static std::map<frmLanguage *, bool> other;
    other[&window] = !other[&window];
    LoadFile(window, other[&window] ? g_denseOtherDestination : g_denseDestination, DestinationPane);
}


void BM_OpeningVersusLoading(benchmark::State &state)
{
    frmLanguage &window = Window(false);
    WorkList &list = ListOf(window);
    ByTurns(
        state,
        [&list] {
            list.show();
            QCoreApplication::processEvents();
            if (list.Model()->rowCount() < 100000)
                qFatal("The list holds %d rows", list.Model()->rowCount());
            // Closing is part of the opening's cost: the loading meets a closed list.
            list.hide();
        },
        [&window] {
            static bool other = false;
            other = !other;
            LoadFile(window, other ? g_otherDestination : g_destination, DestinationPane);
        },
        [] {}, 1);
}

void BM_TypingWithVersusWithoutTheList(benchmark::State &state)
{
    frmLanguage &open = Window(true);
    frmLanguage &closed = Window(false);
    ByTurns(
        state, [&open] { QTest::keyClick(open.rtbD->Widget(), Qt::Key_A); },
        [&closed] { QTest::keyClick(closed.rtbD->Widget(), Qt::Key_A); },
        [&open, &closed] {
            BackToTypingPlace(open);
            BackToTypingPlace(closed);
        },
        Stretch);
}

// A click on the "Reason" header of the open list: every row sorted by its
// reason, and back to the model's order.
void BM_SortingByReason(benchmark::State &state)
{
    QTableView *table = ListOf(Window(true)).Table();
    for (auto _ : state) {
        table->sortByColumn(WorkListModel::ReasonColumn, Qt::AscendingOrder);
        QCoreApplication::processEvents();
        state.PauseTiming();
        table->sortByColumn(-1, Qt::AscendingOrder);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}


void BM_EnterSortedVersusUnsorted(benchmark::State &state)
{
    frmLanguage &sorted = DenseWindow(Dense::Sorted);
    frmLanguage &unsorted = DenseWindow(Dense::Unsorted);
    SortBy(sorted, WorkListModel::KeywordColumn);
    SortBy(unsorted, -1);
    const int line = sorted.rtbD->Widget()->document()->blockCount() / 2 + 1;
    TypingAt first{&sorted, line, false};
    TypingAt second{&unsorted, line, false};
    ByTurns(
        state, [&first] { first.Press(Qt::Key_Return); }, [&second] { second.Press(Qt::Key_Return); },
        [&first, &second] {
            first.Back();
            second.Back();
        },
        20);
    first.Back();
    second.Back();
}

void BM_TypingSortedByTextVersusUnsorted(benchmark::State &state)
{
    frmLanguage &sorted = DenseWindow(Dense::Sorted);
    frmLanguage &unsorted = DenseWindow(Dense::Unsorted);
    SortBy(sorted, WorkListModel::TextColumn);
    SortBy(unsorted, -1);
    const int line = sorted.rtbD->Widget()->document()->blockCount() / 2 + 1;
    TypingAt first{&sorted, line, true};
    TypingAt second{&unsorted, line, true};
    ByTurns(
        state, [&first] { first.Press(Qt::Key_A); }, [&second] { second.Press(Qt::Key_A); },
        [&first, &second] {
            first.Back();
            second.Back();
        },
        Stretch);
    first.Back();
    second.Back();
}

void BM_LoadingSortedVersusUnsorted(benchmark::State &state)
{
    frmLanguage &sorted = DenseWindow(Dense::Sorted);
    frmLanguage &unsorted = DenseWindow(Dense::Unsorted);
    SortBy(sorted, WorkListModel::KeywordColumn);
    SortBy(unsorted, -1);
    ByTurns(
        state, [&sorted] { LoadDestinationByTurns(sorted); }, [&unsorted] { LoadDestinationByTurns(unsorted); },
        [] {}, 1);
}

void BM_FilterKeystrokeVersusLoading(benchmark::State &state)
{
    frmLanguage &sorted = DenseWindow(Dense::Sorted);
    frmLanguage &closed = DenseWindow(Dense::Closed);
    SortBy(sorted, WorkListModel::KeywordColumn);
    QLineEdit *filter = ListOf(sorted).FilterField();
    // By turns a "7" typed (the rows whose keyword holds one stay) and taken back.
    ByTurns(
        state,
        [filter] {
            QTest::keyClick(filter, filter->text().isEmpty() ? Qt::Key_7 : Qt::Key_Backspace);
        },
        [&closed] { LoadDestinationByTurns(closed); }, [] {}, 1);
    filter->clear();
}

void BM_OpeningSortedVersusLoading(benchmark::State &state)
{
    frmLanguage &sorted = DenseWindow(Dense::Sorted);
    frmLanguage &closed = DenseWindow(Dense::Closed);
    SortBy(sorted, WorkListModel::KeywordColumn);
    WorkList &list = ListOf(sorted);
    list.hide();
    QCoreApplication::processEvents();
    ByTurns(
        state,
        [&list] {
            list.show();
            QCoreApplication::processEvents();
            if (list.Model()->rowCount() < 800000)
                qFatal("The list holds %d rows", list.Model()->rowCount());
        },
        [&closed] { LoadDestinationByTurns(closed); },
        [&list] {
            // The sorted order, which comes from another thread, before the list closes.
            WaitUntilSorted(list);
            list.hide();
        },
        1);
    list.show();
}

// The same opening until the rows stand sorted (the window answers meanwhile).
void BM_SortedOrderAfterOpeningVersusLoading(benchmark::State &state)
{
    frmLanguage &sorted = DenseWindow(Dense::Sorted);
    frmLanguage &closed = DenseWindow(Dense::Closed);
    SortBy(sorted, WorkListModel::KeywordColumn);
    WorkList &list = ListOf(sorted);
    list.hide();
    QCoreApplication::processEvents();
    ByTurns(
        state,
        [&list] {
            list.show();
            QCoreApplication::processEvents();
            WaitUntilSorted(list);
        },
        [&closed] { LoadDestinationByTurns(closed); }, [&list] { list.hide(); }, 1);
    list.show();
}

// After an edit, the filter's text taken back: more rows pass, and the rows
// of every line are sorted anew, aside.
void BM_WiderFilterAfterAnEditVersusLoading(benchmark::State &state)
{
    frmLanguage &sorted = DenseWindow(Dense::Sorted);
    frmLanguage &closed = DenseWindow(Dense::Closed);
    SortBy(sorted, WorkListModel::KeywordColumn);
    QLineEdit *filter = ListOf(sorted).FilterField();
    TypingAt typing{&sorted, sorted.rtbD->Widget()->document()->blockCount() / 3, true};
    ByTurns(
        state, [filter] { QTest::keyClick(filter, Qt::Key_Backspace); },
        [&closed] { LoadDestinationByTurns(closed); },
        [&sorted, filter, &typing] {
            WaitUntilSorted(ListOf(sorted));
            QTest::keyClick(filter, Qt::Key_7);
            typing.Back();
            typing.Press(Qt::Key_X);
            typing.Back();
        },
        1);
    filter->clear();
    WaitUntilSorted(ListOf(sorted));
}

} // namespace

BENCHMARK(BM_OpeningVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypingWithVersusWithoutTheList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortingByReason)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EnterSortedVersusUnsorted)->Unit(benchmark::kMicrosecond)->Iterations(60);
BENCHMARK(BM_TypingSortedByTextVersusUnsorted)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LoadingSortedVersusUnsorted)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_FilterKeystrokeVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_OpeningSortedVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortedOrderAfterOpeningVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WiderFilterAfterAnEditVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    g_source = dir.filePath(QStringLiteral("en.lan"));
    g_destination = dir.filePath(QStringLiteral("de.lan"));
    g_otherDestination = dir.filePath(QStringLiteral("de-other.lan"));
    g_denseSource = dir.filePath(QStringLiteral("dense-en.lan"));
    g_denseDestination = dir.filePath(QStringLiteral("dense-de.lan"));
    g_denseOtherDestination = dir.filePath(QStringLiteral("dense-de-other.lan"));
    if (!dir.isValid() || !WriteFile(g_source, false) || !WriteFile(g_destination, true)
        || !WriteFile(g_otherDestination, true, true) || !WriteDenseFile(g_denseSource, false)
        || !WriteDenseFile(g_denseDestination, true) || !WriteDenseFile(g_denseOtherDestination, true, true))
        return 1;

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto open = windows.find(true); open != windows.end())
        std::printf("Marked lines in the list: %d\n", ListOf(*open->second).Model()->rowCount());
    if (const auto sorted = denseWindows.find(Dense::Sorted); sorted != denseWindows.end())
        std::printf("Marked lines in the dense pair's list: %d\n", ListOf(*sorted->second).Model()->rowCount());
    windows.clear();
    denseWindows.clear();
    reporter.PrintRatio("Opening the work list / loading the Destination", "BM_OpeningVersusLoading");
    reporter.PrintRatio("Typed character with / without the list open", "BM_TypingWithVersusWithoutTheList");
    reporter.PrintRatio("Enter, list sorted by keyword / unsorted", "BM_EnterSortedVersusUnsorted");
    reporter.PrintRatio("Typed character, list sorted by text / unsorted", "BM_TypingSortedByTextVersusUnsorted");
    reporter.PrintRatio("Loading, list sorted by keyword / unsorted", "BM_LoadingSortedVersusUnsorted",
                        bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Filter keystroke, sorted list / loading the Destination", "BM_FilterKeystrokeVersusLoading",
                        bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Opening the sorted list / loading the Destination", "BM_OpeningSortedVersusLoading",
                        bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Opening until sorted (aside) / loading the Destination",
                        "BM_SortedOrderAfterOpeningVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Wider filter keystroke after an edit / loading the Destination",
                        "BM_WiderFilterAfterAnEditVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    benchmark::Shutdown();
    return 0;
}
