// What the translation statuses cost on a 16 MB Source beside a 16 MB
// Destination (60-byte lines, distinct keywords, a few lines of each status):
//  - computing the statuses of the pair from both panes, beside loading the
//    Destination file into the window;
//  - a character typed into a Destination line, one without a mark and a
//    mismatched one, beside the same key press in a window that holds no
//    Source;
//  - a Right key press and a page scroll in the Destination, beside the same
//    in a window without the statuses (its StatusMarks taken away);
//  - the resident memory of a window holding the pair, with and without the
//    statuses, each measured in a process of its own (--resident=with|without);
//  - Enter at the end of a Destination line's text (the line's info moves to
//    a line of its own, every later line moves down), beside the same in a
//    window holding a 1 KB pair of the same lines;
//  - deleting (all selected, then Delete) and clearing (the Clear command,
//    answered Yes) 300,000 and 800,000 Destination lines that share one
//    keyword, beside the 16 MB Source, against loading them.
// Every press is followed by the repaint it causes. The ratios are printed at
// the end, from the medians when the benchmarks run with repetitions.

#include "files/languagefile.h"
#include "tests/support/scripted_dialogs.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "bench/byturns.h"
#include "bench/languagefiles.h"
#include "assist/assists.h"
#include "window/translationsession.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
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
#include <utility>

namespace {

constexpr qsizetype FileSize = qsizetype(16) << 20;
// Presses before the caret or the view goes back to where it started.
constexpr int Stretch = 100;

QString g_source;
QString g_destination;
QString g_otherDestination;
QString g_smallSource;
QString g_smallDestination;

// Line i of the Source or of its translation; every 7th translation is the
// Source's text, every 50th drops a placeholder, every 97th has a keyword
// that the Source lacks.
QByteArray Line(qsizetype i, bool translation)
{
    const QByteArray number = QByteArray::number(i).rightJustified(7, '0');
    const QByteArray keyword = (translation && i % 97 == 0 ? "Menu.Other" : "Menu.Item") + number;
    QByteArray text = "Open the file %s of the list";
    if (translation && i % 7 != 0)
        text = i % 50 == 0 ? "\xd6" "ffne die Datei der Liste" : "\xd6" "ffne die Datei %s der Liste";
    return ';' + keyword + ';' + text + ";Shown in the menu\r\n";
}

bool WriteFile(const QString &path, bool translation, bool other = false)
{
    return bench::WriteLanguageFile(path, FileSize, [translation](qsizetype i) { return Line(i, translation); }, other);
}

// Lines that share one keyword, in a file of its own for each number of lines.
std::map<int, QString> g_sharedFiles;
QString g_folder;

const QString &SharedFile(int lines)
{
    QString &path = g_sharedFiles[lines];
    if (!path.isEmpty())
        return path;
    path = g_folder + QStringLiteral("/shared%1.lan").arg(lines);
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes += ";Menu.Shared;Line " + QByteArray::number(i) + " of the list;Shown in the menu\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("Cannot write %s", qPrintable(path));
    return path;
}

std::unique_ptr<frmLanguage> WindowWith(bool source, bool marks, bool small = false)
{
    auto window = std::make_unique<frmLanguage>();
    if (marks)
        new Assists(*window);
    window->show();
    if (source)
        LoadFile(*window, small ? g_smallSource : g_source, SourcePane);
    LoadFile(*window, small ? g_smallDestination : g_destination, DestinationPane);
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("The window did not appear");
    window->rtbD->Widget()->setFocus();
    QCoreApplication::processEvents();
    return window;
}

// Every window stays until the end, so that the benchmarks can run in any
// order (--benchmark_enable_random_interleaving) and each meets a machine
// that holds the same.
std::map<std::pair<bool, bool>, std::unique_ptr<frmLanguage>> windows;
// Yes to every question.
ScriptedDialogs g_yes{true};
std::unique_ptr<frmLanguage> g_removing;
std::unique_ptr<frmLanguage> g_small;

frmLanguage &Window(bool source, bool marks)
{
    std::unique_ptr<frmLanguage> &window = windows[{source, marks}];
    if (!window)
        window = WindowWith(source, marks);
    return *window;
}

// The end of the text field of a Destination line near the middle: a
// mismatched one when `marked` (it stays so while characters are typed at its
// end), else one without a mark.
qsizetype TypingPlace(frmLanguage &window, bool marked = false)
{
    const QTextDocument *document = window.rtbD->Widget()->document();
    int line = document->blockCount() / 2 + 1;
    while ((line % 50 == 0) != marked || line % 7 == 0 || line % 97 == 0)
        ++line;
    const QTextBlock block = document->findBlockByNumber(line);
    const QString text = block.text();
    return block.position() + text.indexOf(u';', text.indexOf(u';', text.indexOf(u';') + 1) + 1);
}

using bench::ByTurns;
using bench::Clock;


// The caret of the window's Destination back at the typing place, what was
// typed there taken away again.
void BackToTypingPlace(frmLanguage &window, bool marked = false)
{
    const qsizetype at = TypingPlace(window, marked);
    QPlainTextEdit *edit = window.rtbD->Widget();
    QTextCursor cursor = edit->textCursor();
    if (cursor.position() > at) {
        cursor.setPosition(int(at), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    window.rtbD->SetSelStart(at);
    QCoreApplication::processEvents();
}

void BM_StatusesVersusLoading(benchmark::State &state)
{
    frmLanguage &window = Window(true, true);
    ByTurns(
        state, [&window] { window.Session()->RecomputeAll(); },
        [&window] {
            static bool other = false;
            other = !other;
            LoadFile(window, other ? g_otherDestination : g_destination, DestinationPane);
        },
        [] {}, 1);
}

void BM_TypingWithVersusWithoutSource(benchmark::State &state)
{
    frmLanguage &pair = Window(true, true);
    frmLanguage &alone = Window(false, true);
    ByTurns(
        state, [&pair] { QTest::keyClick(pair.rtbD->Widget(), Qt::Key_A); },
        [&alone] { QTest::keyClick(alone.rtbD->Widget(), Qt::Key_A); },
        [&pair, &alone, marked = state.range(0) != 0] {
            BackToTypingPlace(pair, marked);
            BackToTypingPlace(alone, marked);
        },
        Stretch);
}

void BM_EnterInLargeVersusSmall(benchmark::State &state)
{
    frmLanguage &large = Window(true, true);
    if (!g_small)
        g_small = WindowWith(true, true, true);
    frmLanguage &small = *g_small;
    ByTurns(
        state, [&large] { QTest::keyClick(large.rtbD->Widget(), Qt::Key_Return); },
        [&small] { QTest::keyClick(small.rtbD->Widget(), Qt::Key_Return); },
        [&large, &small] {
            BackToTypingPlace(large);
            BackToTypingPlace(small);
        },
        Stretch);
}

void BM_RightWithVersusWithoutStatuses(benchmark::State &state)
{
    frmLanguage &with = Window(true, true);
    frmLanguage &without = Window(true, false);
    ByTurns(
        state, [&with] { QTest::keyClick(with.rtbD->Widget(), Qt::Key_Right); },
        [&without] { QTest::keyClick(without.rtbD->Widget(), Qt::Key_Right); },
        [&with, &without] {
            BackToTypingPlace(with);
            BackToTypingPlace(without);
        },
        Stretch);
}

void BM_PageScrollWithVersusWithoutStatuses(benchmark::State &state)
{
    QScrollBar *with = Window(true, true).rtbD->Widget()->verticalScrollBar();
    QScrollBar *without = Window(true, false).rtbD->Widget()->verticalScrollBar();
    ByTurns(
        state, [with] { with->triggerAction(QAbstractSlider::SliderPageStepAdd); },
        [without] { without->triggerAction(QAbstractSlider::SliderPageStepAdd); },
        [with, without] {
            with->setValue(with->maximum() / 2);
            without->setValue(without->maximum() / 2);
            QCoreApplication::processEvents();
        },
        Stretch);
}

// The window in which lines are removed: the Source beside them, the Clear
// command's question answered Yes.
frmLanguage &RemovingWindow()
{
    if (!g_removing) {
        g_removing = std::make_unique<frmLanguage>(&g_yes);
        new Assists(*g_removing);
        g_removing->show();
        LoadFile(*g_removing, g_source, SourcePane);
        g_removing->activateWindow();
        if (!QTest::qWaitForWindowActive(g_removing.get()))
            qFatal("The window did not appear");
        g_removing->rtbD->Widget()->setFocus();
    }
    return *g_removing;
}

// Removing the Destination's lines by `remove`, by turns with loading them again.
template<typename Remove>
void RemovingVersusLoading(benchmark::State &state, Remove remove)
{
    frmLanguage &window = RemovingWindow();
    const QString &file = SharedFile(int(state.range(0)));
    const auto load = [&window, &file] { LoadFile(window, file, DestinationPane); };
    ByTurns(state, [&window, remove] { remove(window); }, load, load, 1 << 30);
    if (window.rtbD->Widget()->document()->blockCount() != state.range(0) + 1)
        state.SkipWithError("The lines were not loaded");
}

void BM_DeletingVersusLoading(benchmark::State &state)
{
    RemovingVersusLoading(state, [](frmLanguage &window) {
        QPlainTextEdit *edit = window.rtbD->Widget();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        if (!edit->document()->isEmpty())
            qFatal("Delete left lines");
    });
}

void BM_ClearingVersusLoading(benchmark::State &state)
{
    RemovingVersusLoading(state, [](frmLanguage &window) {
        QTest::keyClick(window.rtbD->Widget(), Qt::Key_N, Qt::ControlModifier);
        if (!window.rtbD->Widget()->document()->isEmpty())
            qFatal("Clear left lines");
    });
}

qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The resident size of a process that holds the pair, in KiB, or -1.
qint64 ResidentOfPair(const QString &program, const char *marks)
{
    QProcess process;
    process.start(program, {QStringLiteral("--resident=") + QLatin1String(marks), g_source, g_destination});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toLongLong();
}


} // namespace

BENCHMARK(BM_StatusesVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
// Into a line without a mark (0) and into a mismatched one (1).
BENCHMARK(BM_TypingWithVersusWithoutSource)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
BENCHMARK(BM_EnterInLargeVersusSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RightWithVersusWithoutStatuses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageScrollWithVersusWithoutStatuses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeletingVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(300000)->Arg(800000);
BENCHMARK(BM_ClearingVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(300000)->Arg(800000);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1].startsWith(u"--resident=")) {
        g_source = arguments[2];
        g_destination = arguments[3];
        const auto window = WindowWith(true, arguments[1] == u"--resident=with");
        std::printf("%lld\n", static_cast<long long>(ResidentKiB()));
        return 0;
    }

    QTemporaryDir dir;
    g_source = dir.filePath(QStringLiteral("en.lan"));
    g_destination = dir.filePath(QStringLiteral("de.lan"));
    g_folder = dir.path();
    g_otherDestination = dir.filePath(QStringLiteral("de-other.lan"));
    g_smallSource = dir.filePath(QStringLiteral("small-en.lan"));
    g_smallDestination = dir.filePath(QStringLiteral("small-de.lan"));
    const auto small = [](const QString &path, bool translation) {
        return bench::WriteLanguageFile(path, 1 << 10, [translation](qsizetype i) { return Line(i, translation); });
    };
    if (!dir.isValid() || !WriteFile(g_source, false) || !WriteFile(g_destination, true)
        || !WriteFile(g_otherDestination, true, true) || !small(g_smallSource, false)
        || !small(g_smallDestination, true))
        return 1;

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    windows.clear();
    g_small.reset();
    g_removing.reset();
    reporter.PrintRatio("Statuses of the pair / loading the Destination", "BM_StatusesVersusLoading");
    reporter.PrintRatio("Typed character with / without a Source", "BM_TypingWithVersusWithoutSource/0");
    reporter.PrintRatio("Typed character into a marked line with / without a Source",
                        "BM_TypingWithVersusWithoutSource/1");
    reporter.PrintRatio("Enter in the 16 MB / the 1 KB pair", "BM_EnterInLargeVersusSmall");
    reporter.PrintRatio("Right key with / without statuses", "BM_RightWithVersusWithoutStatuses");
    reporter.PrintRatio("Page scroll with / without statuses", "BM_PageScrollWithVersusWithoutStatuses");
    for (const char *lines : {"300000", "800000"}) {
        reporter.PrintRatio((std::string("Deleting / loading ") + lines + " lines of one keyword").c_str(),
                            std::string("BM_DeletingVersusLoading/") + lines);
        reporter.PrintRatio((std::string("Clearing / loading ") + lines + " lines of one keyword").c_str(),
                            std::string("BM_ClearingVersusLoading/") + lines);
    }

    const qint64 with = ResidentOfPair(app.applicationFilePath(), "with");
    const qint64 without = ResidentOfPair(app.applicationFilePath(), "without");
    if (with > 0 && without > 0)
        std::printf("Resident with the pair: %.1f MiB with statuses, %.1f MiB without; ratio %.3f\n", with / 1024.0,
                    without / 1024.0, double(with) / double(without));
    benchmark::Shutdown();
    return 0;
}
