// What the quality checks cost on a 16 MB Source beside a 16 MB Destination
// whose lines differ in length and content (accelerators, numbers, end
// punctuation, addresses; one line in ten shares its Source text with
// others, and their translations differ; one in eleven fails a check):
//  - judging every check of every translated line (all checks switched on
//    in the window after none), beside loading the Destination file;
//  - computing the statuses of the pair with every check on, beside the same
//    with none (the checks' part of a full computation, the groups of lines
//    that share a Source text included).
// Each pair of subjects runs by turns, each with the repaint it causes; the
// ratios are printed at the end, from the medians with repetitions.

#include "assist/assists.h"
#include "window/translationsession.h"
#include "bench/byturns.h"
#include "bench/languagefiles.h"
#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qsizetype FileSize = qsizetype(16) << 20;

QString g_source;
QString g_destination;
QString g_otherDestination;
std::unique_ptr<frmLanguage> g_window;

struct Pair {
    const char *source;
    const char *translation;
};

// windows-1252 texts.
constexpr Pair Texts[] = {
    {"&Open the file %s", "Datei %s \xf6&" "ffnen"},
    {"Saved %1 of %2 files.", "%1 von %2 Dateien gespeichert."},
    {"Loading the list of fonts...", "Die Liste der Schriftarten wird geladen..."},
    {"Visit www.example.org for help", "Hilfe gibt es auf www.example.org"},
    {"Rendering Mode", "Darstellungsmodus"},
    {"(none)", "(keine)"},
    {"Name:", "Name:"},
    {"Delete 1,000 items?", "1.000 Eintr\xe4ge l\xf6schen?"},
    {"Save && close", "Speichern && schlie\xdf" "en"},
    {"Mail admin@example.org about it", "Schreiben Sie an admin@example.org"},
    {"Show the [details] of {0}", "Die [Einzelheiten] von {0} zeigen"},
};
constexpr qsizetype TextCount = qsizetype(sizeof(Texts) / sizeof(Texts[0]));

QByteArray Line(qsizetype i, bool translation)
{
    const Pair &pair = Texts[i % TextCount];
    QByteArray text = translation ? pair.translation : pair.source;
    // Most texts are told apart by a number; one in ten is shared, and its
    // translations alternate between two.
    if (i % 10 != 0)
        text += " " + QByteArray::number(i % 1000);
    else if (translation && i % 20 == 0)
        text += " ";
    if (translation && i % 11 == 0)
        text += "!";
    const QByteArray keyword = "Dialog.Item" + QByteArray::number(i).rightJustified(7, '0');
    return ';' + keyword + ';' + text + ";Shown in the dialog\r\n";
}

bool WriteFile(const QString &path, bool translation, bool other = false)
{
    return bench::WriteLanguageFile(path, FileSize, [translation](qsizetype i) { return Line(i, translation); }, other);
}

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

TranslationSession &Session() { return *Window().Session(); }

// `first` and `second` by turns, `before` untimed before each first.
template<typename Before, typename First, typename Second>
void TimedByTurns(benchmark::State &state, Before before, First first, Second second)
{
    double firstSeconds = 0;
    double secondSeconds = 0;
    qint64 turns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const bench::Clock::time_point start = bench::Clock::now();
        first();
        QCoreApplication::processEvents();
        const bench::Clock::time_point middle = bench::Clock::now();
        second();
        QCoreApplication::processEvents();
        firstSeconds += std::chrono::duration<double>(middle - start).count();
        secondSeconds += std::chrono::duration<double>(bench::Clock::now() - middle).count();
        ++turns;
    }
    state.counters["first_us"] = firstSeconds / double(turns) * 1e6;
    state.counters["second_us"] = secondSeconds / double(turns) * 1e6;
    state.counters["ratio"] = firstSeconds / secondSeconds;
    Session().SetChecks(AllChecks);
}

void BM_ChecksVersusLoading(benchmark::State &state)
{
    Window();
    TimedByTurns(
        state, [] { Session().SetChecks(0); }, [] { Session().SetChecks(AllChecks); },
        [] {
            static bool other = false;
            other = !other;
            LoadFile(Window(), other ? g_otherDestination : g_destination, DestinationPane);
        });
    if (Session().Statuses().Count(Side::Destination, TranslationStatus::Warning) == 0)
        state.SkipWithError("No line failed a check");
}

void BM_StatusesWithVersusWithoutChecks(benchmark::State &state)
{
    Window();
    TimedByTurns(
        state, [] { Session().SetChecks(AllChecks); }, [] { Session().RecomputeAll(); },
        [] {
            Session().SetChecks(0);
            Session().RecomputeAll();
        });
}

} // namespace

BENCHMARK(BM_ChecksVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StatusesWithVersusWithoutChecks)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    g_window.reset();
    reporter.PrintRatio("Every check of the pair / loading the Destination", "BM_ChecksVersusLoading",
                        bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Statuses of the pair with / without the checks", "BM_StatusesWithVersusWithoutChecks",
                        bench::RatioReporter::Unit::Milliseconds);
    return 0;
}
