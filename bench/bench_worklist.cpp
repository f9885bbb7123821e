// What the work list costs on a 16 MB Source beside a 16 MB Destination
// (60-byte lines, distinct keywords, about 100,000 marked lines):
//  - opening the list (its rows, counts and progress made, the window
//    shown and painted), beside loading a Destination file into the window
//    over another one (two files that differ at both ends, by turns);
//  - a character typed into a Destination line with the list open, beside
//    the same key press in a window whose list is closed;
//  - sorting the open list by its "Reason" column.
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


} // namespace

BENCHMARK(BM_OpeningVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypingWithVersusWithoutTheList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortingByReason)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    g_source = dir.filePath(QStringLiteral("en.lan"));
    g_destination = dir.filePath(QStringLiteral("de.lan"));
    g_otherDestination = dir.filePath(QStringLiteral("de-other.lan"));
    if (!dir.isValid() || !WriteFile(g_source, false) || !WriteFile(g_destination, true)
        || !WriteFile(g_otherDestination, true, true))
        return 1;

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto open = windows.find(true); open != windows.end())
        std::printf("Marked lines in the list: %d\n", ListOf(*open->second).Model()->rowCount());
    windows.clear();
    reporter.PrintRatio("Opening the work list / loading the Destination", "BM_OpeningVersusLoading");
    reporter.PrintRatio("Typed character with / without the list open", "BM_TypingWithVersusWithoutTheList");
    benchmark::Shutdown();
    return 0;
}
