// Loading a 16 MB language file into a pane of the window, beside the least
// a Qt program can do: read the file with QFile and hand it to a bare
// QPlainTextEdit. Then loading into the Destination as one undoable edit
// (what the window does) beside setting the text, which empties the history,
// into an empty pane and from one file to another; and the heap after five
// loads against one. Prints the ratios at the end.

#include "files/codepage.h"
#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>

namespace {

constexpr qsizetype FileSize = qsizetype(16) << 20;

QString g_path;
QString g_otherPath;

// The file read as the window reads it, the Destination's text set as it was
// before loads could be undone: setPlainText, which empties the history.
void SetDestinationFromFile(frmLanguage &window, const QString &path)
{
    const LanguageFileText read = ReadLanguageFile(path, SystemCodePage());
    if (read.error.isEmpty())
        window.rtbD->SetText(read.text);
}

void BM_UndoableLoadIntoEmptyDestination(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<frmLanguage>();
        state.ResumeTiming();
        LoadFile(*window, g_path, DestinationPane);
        benchmark::DoNotOptimize(window->rtbD->Text().size());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_SettingLoadIntoEmptyDestination(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<frmLanguage>();
        state.ResumeTiming();
        SetDestinationFromFile(*window, g_path);
        benchmark::DoNotOptimize(window->rtbD->Text().size());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_UndoableLoadOneFileAfterAnother(benchmark::State &state)
{
    frmLanguage window;
    LoadFile(window, g_otherPath, DestinationPane);
    bool other = false;
    for (auto _ : state) {
        LoadFile(window, other ? g_otherPath : g_path, DestinationPane);
        other = !other;
        benchmark::DoNotOptimize(window.rtbD->Text().size());
    }
}

// Two files of the same size in turn into one Destination: every load
// replaces the whole text.
void BM_SettingLoadOneFileAfterAnother(benchmark::State &state)
{
    frmLanguage window;
    SetDestinationFromFile(window, g_otherPath);
    bool other = false;
    for (auto _ : state) {
        SetDestinationFromFile(window, other ? g_otherPath : g_path);
        other = !other;
        benchmark::DoNotOptimize(window.rtbD->Text().size());
    }
}

size_t HeapInUse()
{
    malloc_trim(0);
    // Large blocks are mapped apart from the arena.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap that a window holds after `loads` loads into its Destination, of
// the same file or of two files in turn.
double HeapAfterLoads(int loads, bool alternate)
{
    const size_t empty = HeapInUse();
    double held = 0;
    {
        frmLanguage window;
        for (int i = 0; i < loads; ++i)
            LoadFile(window, alternate && i % 2 ? g_otherPath : g_path, DestinationPane);
        window.rtbD->Text();
        held = double(HeapInUse()) - double(empty);
    }
    return held;
}

QByteArray LanguageFile(qsizetype bytes)
{
    // 62 bytes: an ordinary entry with a windows-1252 letter and CR LF.
    const QByteArray line = ";Menu.File.Open;\xd6" "ffne eine Sprachdatei;Shown in the menu.\r\n";
    QByteArray file;
    file.reserve(bytes + line.size());
    while (file.size() + line.size() <= bytes)
        file += line;
    file += QByteArray(bytes - file.size(), 'x');
    return file;
}

void BM_LoadFileIntoPane(benchmark::State &state)
{
    frmLanguage window;
    // Each file over the other: a pane that gets the text it holds changes nothing.
    bool other = false;
    for (auto _ : state) {
        other = !other;
        LoadFile(window, other ? g_otherPath : g_path, SourcePane);
        benchmark::DoNotOptimize(window.rtbS->Text().size());
    }
}

void BM_QFileIntoBareQPlainTextEdit(benchmark::State &state)
{
    QPlainTextEdit edit;
    for (auto _ : state) {
        QFile file(g_path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the file");
            return;
        }
        edit.setPlainText(QString::fromLatin1(file.readAll()));
        benchmark::DoNotOptimize(edit.document()->characterCount());
    }
}

// Keeps each benchmark's mean time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

BENCHMARK(BM_LoadFileIntoPane)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QFileIntoBareQPlainTextEdit)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoableLoadIntoEmptyDestination)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SettingLoadIntoEmptyDestination)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoableLoadOneFileAfterAnother)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SettingLoadOneFileAfterAnother)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toLocal8Bit());
    QApplication application(argc, argv);
    QTemporaryDir dir;
    g_path = dir.filePath("de.lan");
    QFile file(g_path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(LanguageFile(FileSize)) != FileSize)
        return 1;
    file.close();
    // The same size, the text of every line changed.
    g_otherPath = dir.filePath("fr.lan");
    QFile other(g_otherPath);
    QByteArray otherBytes = LanguageFile(FileSize);
    otherBytes.replace("\xd6" "ffne", "Ouvre");
    if (!other.open(QIODevice::WriteOnly) || other.write(otherBytes) != otherBytes.size())
        return 1;
    other.close();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double pane = reporter.seconds["BM_LoadFileIntoPane/iterations:5"];
    const double bare = reporter.seconds["BM_QFileIntoBareQPlainTextEdit/iterations:5"];
    if (pane > 0 && bare > 0)
        std::printf("LoadFile into a pane / QFile into a bare QPlainTextEdit: %.2f\n", pane / bare);
    const auto ratio = [&reporter](const char *a, const char *b) {
        const double x = reporter.seconds[std::string(a) + "/iterations:5"];
        const double y = reporter.seconds[std::string(b) + "/iterations:5"];
        return x > 0 && y > 0 ? x / y : 0.0;
    };
    std::printf("Undoable load / set text, into an empty Destination: %.2f\n",
                ratio("BM_UndoableLoadIntoEmptyDestination", "BM_SettingLoadIntoEmptyDestination"));
    std::printf("Undoable load / set text, one file after another: %.2f\n",
                ratio("BM_UndoableLoadOneFileAfterAnother", "BM_SettingLoadOneFileAfterAnother"));
    const double one = HeapAfterLoads(1, false);
    std::printf("Heap held after one load: %.1f MiB\n", one / (1 << 20));
    std::printf("Heap after five loads of the same file / one load: %.2f\n", HeapAfterLoads(5, false) / one);
    std::printf("Heap after five loads of two files in turn / one load: %.2f\n", HeapAfterLoads(5, true) / one);
    std::printf("Heap after ten loads of two files in turn / one load: %.2f\n", HeapAfterLoads(10, true) / one);
    benchmark::Shutdown();
    return 0;
}
