// vek-language-check as a pipeline runs it, the real program in a process of
// its own, its findings thrown away:
// - a 16 MB Source and its 16 MB translation: the checker's CPU time (all its
//   threads, from the kernel's account of the finished child) beside the CPU
//   time of a bare QPlainTextEdit loading the translation (QFile, then
//   setPlainText), by turns;
// - 50 translations of one 1 MB Source on all cores, beside one of them
//   checked on one core: the ratio printed is the first's time over the
//   second's times 50 / cores (the time that perfect sharing would take).

#include "bench/byturns.h"
#include "bench/languagefiles.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>

namespace {

QString g_folder;
QString g_source;
QString g_destination;
QString g_smallSource;
QStringList g_translations;

// Line i of a Source or of its translation: every 7th translation is the
// Source's text, every 50th drops a placeholder, every 97th has a keyword
// that the Source lacks, every 89th Source line is missing from it.
QByteArray Line(qsizetype i, bool translation, int variant = 0)
{
    const QByteArray number = QByteArray::number(i).rightJustified(7, '0');
    if (translation && i % 89 == 0)
        return ";Menu.Gone" + number + ";Weg;Shown nowhere\r\n";
    const QByteArray keyword = (translation && i % 97 == 0 ? "Menu.Other" : "Menu.Item") + number;
    QByteArray text = "Save the file %s to the folder %d";
    if (translation && (i + variant) % 7 != 0)
        text = (i + variant) % 50 == 0 ? "Datei speichern" : "Datei %s im Ordner %d speichern";
    return ';' + keyword + ';' + text + ";Shown in the menu\r\n";
}

double Seconds(const timespec &t) { return double(t.tv_sec) + double(t.tv_nsec) * 1e-9; }

double ProcessCpu()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return Seconds(now);
}

double ChildrenCpu()
{
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Runs the checker on the files and waits for its end; false when it failed
// to run or ended with another status than a check's (0 or 1).
bool RunChecker(const QStringList &files, bool oneCore = false)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (oneCore) {
        process.setChildProcessModifier([] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(0, &one);
            sched_setaffinity(0, sizeof one, &one);
        });
    }
    process.start(QStringLiteral(VEK_CHECKER), files);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() <= 1;
}

void BM_CheckerCpuBesideBareLoad(benchmark::State &state)
{
    QPlainTextEdit edit;
    double checker = 0;
    double bare = 0;
    qint64 turns = 0;
    for (auto _ : state) {
        const double before = ChildrenCpu();
        if (!RunChecker({g_source, g_destination})) {
            state.SkipWithError("the checker did not run");
            return;
        }
        checker += ChildrenCpu() - before;

        const double start = ProcessCpu();
        QFile file(g_destination);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the file");
            return;
        }
        edit.setPlainText(QString::fromLatin1(file.readAll()));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(edit.document()->characterCount());
        bare += ProcessCpu() - start;
        edit.clear();
        ++turns;
    }
    state.counters["first_us"] = checker / double(turns) * 1e6;
    state.counters["second_us"] = bare / double(turns) * 1e6;
    state.counters["ratio"] = checker / bare;
}

void BM_FiftyOnAllCoresBesideOneOnOneCore(benchmark::State &state)
{
    const int cores = QThread::idealThreadCount();
    double all = 0;
    double one = 0;
    qint64 turns = 0;
    for (auto _ : state) {
        const bench::Clock::time_point start = bench::Clock::now();
        if (!RunChecker(QStringList{g_smallSource} + g_translations)) {
            state.SkipWithError("the checker did not run");
            return;
        }
        const bench::Clock::time_point middle = bench::Clock::now();
        if (!RunChecker({g_smallSource, g_translations.front()}, true)) {
            state.SkipWithError("the checker did not run");
            return;
        }
        all += std::chrono::duration<double>(middle - start).count();
        one += std::chrono::duration<double>(bench::Clock::now() - middle).count();
        ++turns;
    }
    state.counters["first_us"] = all / double(turns) * 1e6;
    state.counters["second_us"] = one / double(turns) * 1e6;
    state.counters["ratio"] = all / (one * double(g_translations.size()) / double(cores));
    state.counters["cores"] = cores;
}

} // namespace

BENCHMARK(BM_CheckerCpuBesideBareLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FiftyOnAllCoresBesideOneOnOneCore)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    g_folder = folder.path();
    g_source = folder.filePath(QStringLiteral("en.lan"));
    g_destination = folder.filePath(QStringLiteral("de.lan"));
    g_smallSource = folder.filePath(QStringLiteral("small-en.lan"));
    constexpr qsizetype Large = qsizetype(16) << 20;
    constexpr qsizetype Small = qsizetype(1) << 20;
    bool written = bench::WriteLanguageFile(g_source, Large, [](qsizetype i) { return Line(i, false); })
                   && bench::WriteLanguageFile(g_destination, Large, [](qsizetype i) { return Line(i, true); })
                   && bench::WriteLanguageFile(g_smallSource, Small, [](qsizetype i) { return Line(i, false); });
    for (int i = 0; i < 50 && written; ++i) {
        g_translations << folder.filePath(QStringLiteral("small-%1.lan").arg(i));
        written = bench::WriteLanguageFile(g_translations.back(), Small, [i](qsizetype n) { return Line(n, true, i); });
    }
    if (!written)
        return 1;

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("the checker's CPU on a 16 MB pair / a bare QPlainTextEdit loading the translation",
                        "BM_CheckerCpuBesideBareLoad", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("50 translations of a 1 MB Source on all cores / one on one core times 50 / cores",
                        "BM_FiftyOnAllCoresBesideOneOnOneCore", bench::RatioReporter::Unit::Milliseconds);
    benchmark::Shutdown();
    return 0;
}
