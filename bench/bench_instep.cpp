// What the Destination's in-step commands cost on a 16 MB Source beside a
// 16 MB Destination (60-byte lines, 101 different Source texts under
// distinct keywords). The Destination lacks every 10th Source keyword, leaves
// every 10th line untranslated and holds an unknown line after every 10th.
// Each command runs by turns with loading the Destination file into the same
// window, which also brings the Destination back for the next turn; each with
// the repaint it causes. The ratios are printed at the end, from the medians
// when the benchmarks run with repetitions:
//  - adding the missing lines, removing the unknown ones, filling the
//    untranslated ones, each beside loading the Destination;
//  - adding the missing lines and taking them back with one undo, beside the same;
//  - opening the Destination's context menu (its counts read the texts),
//    beside the same; and, after a character typed at the end of the
//    Destination (so that its text is read anew), opening it until it shows
//    (the long texts' fill count and offers still counted aside) and until
//    it shows them.

#include "assist/assists.h"
#include "assist/instepcommands.h"
#include "assist/panemenu.h"
#include "window/translationsession.h"
#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "bench/byturns.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr qsizetype FileSize = qsizetype(16) << 20;

QString g_source;
QString g_destination;
// The same translation with another first and last character: loading one
// over the other replaces the whole text.
QString g_otherDestination;

QByteArray Entry(const QByteArray &keyword, const QByteArray &text)
{
    return ';' + keyword + ';' + text + ";Shown in the menu\r\n";
}

// Source line i, or its Destination lines: none for every 10th, an empty
// text for every 10th, an unknown line after every 10th.
QByteArray Lines(qsizetype i, bool translation)
{
    const QByteArray number = QByteArray::number(i).rightJustified(7, '0');
    const QByteArray list = QByteArray::number(i % 101);
    const QByteArray keyword = "Menu.Item" + number;
    if (!translation)
        return Entry(keyword, "Open the file %s of list " + list);
    switch (i % 10) {
    case 0:
        return QByteArray();
    case 3:
        return Entry(keyword, QByteArray());
    case 7:
        return Entry(keyword, "\xd6" "ffne die Datei %s der Liste " + list) + Entry("Menu.Gone" + number, "Alt");
    default:
        return Entry(keyword, "\xd6" "ffne die Datei %s der Liste " + list);
    }
}

bool WriteFiles()
{
    QByteArray source;
    QByteArray destination;
    source.reserve(FileSize + 100);
    destination.reserve(FileSize + 100);
    for (qsizetype i = 0;; ++i) {
        const QByteArray line = Lines(i, false);
        if (source.size() + line.size() > FileSize)
            break;
        source += line;
        destination += Lines(i, true);
    }
    QFile sourceFile(g_source);
    QFile destinationFile(g_destination);
    QFile otherFile(g_otherDestination);
    QByteArray other = destination;
    other[0] = ' ';
    other[other.size() - 3] = 'y';
    return sourceFile.open(QIODevice::WriteOnly) && sourceFile.write(source) == source.size()
           && destinationFile.open(QIODevice::WriteOnly) && destinationFile.write(destination) == destination.size()
           && otherFile.open(QIODevice::WriteOnly) && otherFile.write(other) == other.size();
}

std::unique_ptr<frmLanguage> g_window;

frmLanguage &Window()
{
    if (!g_window) {
        g_window = std::make_unique<frmLanguage>();
        new Assists(*g_window);
        g_window->show();
        LoadFile(*g_window, g_source, SourcePane);
        LoadFile(*g_window, g_destination, DestinationPane);
        if (!QTest::qWaitForWindowExposed(g_window.get()))
            qFatal("The window did not appear");
        QCoreApplication::processEvents();
    }
    return *g_window;
}

using bench::Clock;

qsizetype Count(frmLanguage &window, Side side, TranslationStatus status)
{
    return window.Session()->Statuses().Count(side, status);
}

// Runs `command` and loading the Destination by turns, each with the repaint
// it causes, and reports their mean times and the ratio of the two. The
// command leaves no line of `status` on `side`.
template<typename Command>
void BesideLoading(benchmark::State &state, Command command, Side side, TranslationStatus status)
{
    frmLanguage &window = Window();
    double commandSeconds = 0;
    double loadingSeconds = 0;
    qint64 turns = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        command(window);
        QCoreApplication::processEvents();
        const Clock::time_point middle = Clock::now();
        if (Count(window, side, status) != 0)
            qFatal("The command left %lld lines to do", static_cast<long long>(Count(window, side, status)));
        LoadFile(window, g_destination, DestinationPane);
        QCoreApplication::processEvents();
        commandSeconds += std::chrono::duration<double>(middle - start).count();
        loadingSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
        ++turns;
    }
    state.counters["first_us"] = commandSeconds / double(turns) * 1e6;
    state.counters["second_us"] = loadingSeconds / double(turns) * 1e6;
    state.counters["ratio"] = commandSeconds / loadingSeconds;
}

InStepCommands &Commands(frmLanguage &window)
{
    return *Assists::Of(window)->InStep();
}

void BM_AddVersusLoading(benchmark::State &state)
{
    BesideLoading(
        state, [](frmLanguage &window) { Commands(window).AddMissing(); }, Side::Source,
        TranslationStatus::Missing);
}

void BM_RemoveVersusLoading(benchmark::State &state)
{
    BesideLoading(
        state, [](frmLanguage &window) { Commands(window).RemoveUnknown(); }, Side::Destination,
        TranslationStatus::Unknown);
}

void BM_FillVersusLoading(benchmark::State &state)
{
    BesideLoading(
        state, [](frmLanguage &window) { Commands(window).FillIdentical(); }, Side::Destination,
        TranslationStatus::Untranslated);
}

void BM_AddAndUndoVersusLoading(benchmark::State &state)
{
    BesideLoading(
        state,
        [](frmLanguage &window) {
            Commands(window).AddMissing();
            window.rtbD->Widget()->undo();
        },
        Side::Destination, TranslationStatus::Duplicate);
}

void BM_MenuVersusLoading(benchmark::State &state)
{
    BesideLoading(
        state, [](frmLanguage &window) { delete Assists::Of(window)->Menu(Side::Destination)->Build(0, QPoint(1, 1)); },
        Side::Destination, TranslationStatus::Duplicate);
}

// Arg 0: until the menu shows; arg 1: until its counts and offers are there.
void BM_MenuAfterEditVersusLoading(benchmark::State &state)
{
    frmLanguage &window = Window();
    const bool counted = state.range(0) != 0;
    double menuSeconds = 0;
    double loadingSeconds = 0;
    qint64 turns = 0;
    bool completed = false;
    const QMetaObject::Connection connection =
        QObject::connect(&Commands(window), &InStepCommands::SectionCompleted, [&completed] { completed = true; });
    for (auto _ : state) {
        QPlainTextEdit *edit = window.rtbD->Widget();
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("x"));
        QCoreApplication::processEvents();
        completed = false;
        const Clock::time_point start = Clock::now();
        std::unique_ptr<QMenu> menu(Assists::Of(window)->Menu(Side::Destination)->Build(0, QPoint(1, 1)));
        QCoreApplication::processEvents();
        while (counted && !completed)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const Clock::time_point middle = Clock::now();
        menu.reset();
        // The count aside ends before the load.
        while (!counted && QThreadPool::globalInstance()->activeThreadCount() > 0)
            QThreadPool::globalInstance()->waitForDone(5);
        QCoreApplication::processEvents();
        const Clock::time_point loading = Clock::now();
        LoadFile(window, turns % 2 ? g_destination : g_otherDestination, DestinationPane);
        QCoreApplication::processEvents();
        menuSeconds += std::chrono::duration<double>(middle - start).count();
        loadingSeconds += std::chrono::duration<double>(Clock::now() - loading).count();
        ++turns;
    }
    QObject::disconnect(connection);
    state.counters["first_us"] = menuSeconds / double(turns) * 1e6;
    state.counters["second_us"] = loadingSeconds / double(turns) * 1e6;
    state.counters["ratio"] = menuSeconds / loadingSeconds;
}

} // namespace

BENCHMARK(BM_AddVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RemoveVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FillVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddAndUndoVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MenuVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MenuAfterEditVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_source = dir.filePath(QStringLiteral("en.lan"));
    g_destination = dir.filePath(QStringLiteral("de.lan"));
    g_otherDestination = dir.filePath(QStringLiteral("de-other.lan"));
    if (!dir.isValid() || !WriteFiles())
        return 1;

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_window.reset();
    reporter.PrintRatio("Add the missing lines / loading the Destination", "BM_AddVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Remove the unknown lines / loading the Destination", "BM_RemoveVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Fill from identical texts / loading the Destination", "BM_FillVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Add and its undo / loading the Destination", "BM_AddAndUndoVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Opening the menu / loading the Destination", "BM_MenuVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("After an edit, the menu shown / loading", "BM_MenuAfterEditVersusLoading/0/iterations:3",
                        bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("After an edit, the menu counted / loading", "BM_MenuAfterEditVersusLoading/1/iterations:3",
                        bench::RatioReporter::Unit::Milliseconds);
    benchmark::Shutdown();
    return 0;
}
