// Loading a 16 MB language file into a pane of the window, beside the least
// a Qt program can do: read the file with QFile and hand it to a bare
// QPlainTextEdit. Prints the ratio of the two at the end.

#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr qsizetype FileSize = qsizetype(16) << 20;

QString g_path;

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
    for (auto _ : state) {
        LoadFile(window, g_path, SourcePane);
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

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double pane = reporter.seconds["BM_LoadFileIntoPane/iterations:5"];
    const double bare = reporter.seconds["BM_QFileIntoBareQPlainTextEdit/iterations:5"];
    if (pane > 0 && bare > 0)
        std::printf("LoadFile into a pane / QFile into a bare QPlainTextEdit: %.2f\n", pane / bare);
    benchmark::Shutdown();
    return 0;
}
