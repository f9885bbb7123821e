// What Find and Replace all cost in the window on a 16 MB Destination
// (60-byte lines, distinct keywords, 100,000 of the texts holding "Datei"),
// each beside loading that file into the window:
//  - Find next without a match, from the start of the text, the pane's text
//    read anew after the load as a user's first search after opening meets
//    it: plain, match case, whole words, a regular expression, and anywhere
//    in the lines;
//  - Replace all of the 100,000 matches, one undo step, as the user gives it;
//  - opening Go to, which gathers the keywords of the pane for completion
//    aside, and each character typed into its field once they are there
//    (the completions of what was typed, looked up and shown), with the time
//    the gathering took aside; the same again on a Destination of 800,000
//    short lines, each its own keyword;
//  - a costly pattern (a nested repeat every text's words can fill in many
//    ways) searched through the whole text: how long it takes, and the
//    longest the window's thread went without answering meanwhile (a timer
//    that fires as often as it can, the click itself included).
// Each pair runs by turns in one loop, so that the load of a shared machine
// falls on both alike; the load after each search or replacement also puts
// the text back (two files that differ at both ends, each loaded over the
// other: loading the text a pane holds already changes nothing). The ratios are printed at the end, from the medians when
// the benchmarks run with repetitions.

#include "assist/assists.h"
#include "assist/findwindow.h"
#include "assist/gotodialog.h"
#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "bench/byturns.h"
#include "bench/languagefiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr qsizetype FileSize = qsizetype(16) << 20;
constexpr qsizetype LineSize = 60;
constexpr qsizetype Matches = 100000;

QString g_destination;
QString g_otherDestination;
// The Destination of 800,000 keywords and its other file.
constexpr qsizetype ManyKeywords = 800000;
QString g_manyKeywords;
QString g_otherManyKeywords;
// The files Load() loads by turns.
const QString *g_loaded[2] = {&g_destination, &g_otherDestination};

// Line i of the translation, LineSize bytes with its CR LF; `marked` lines
// say "Datei" where the others say "Zeile".
QByteArray Line(qsizetype i, bool marked)
{
    const QByteArray keyword = "Menu.Item" + QByteArray::number(i).rightJustified(7, '0');
    const QByteArray text = QByteArray(marked ? "Datei" : "Zeile") + " %s der Liste";
    QByteArray line = ';' + keyword + ';' + text + ";Im Menü";
    return line.leftJustified(LineSize - 2, ' ') + "\r\n";
}

// ManyKeywords lines of 21 bytes, keywords numbered as Line's.
bool WriteManyKeywordsFile(const QString &path, bool other = false)
{
    constexpr qsizetype Size = ManyKeywords * 21;
    return bench::WriteLanguageFile(
        path, Size,
        [](qsizetype i) {
            return ";Menu.Item" + QByteArray::number(i).rightJustified(7, '0') + ";T\r\n";
        },
        other);
}

// Matches lines spread evenly over the text.
bool WriteFile(const QString &path, bool other = false)
{
    const qsizetype lines = FileSize / LineSize;
    return bench::WriteLanguageFile(
        path, FileSize, [lines](qsizetype i) { return Line(i, (i + 1) * Matches / lines > i * Matches / lines); },
        other);
}

std::unique_ptr<frmLanguage> g_window;

frmLanguage &Window()
{
    if (!g_window) {
        g_window = std::make_unique<frmLanguage>();
        new Assists(*g_window);
        g_window->show();
        if (!QTest::qWaitForWindowExposed(g_window.get()))
            qFatal("The window did not appear");
        g_window->rtbD->Widget()->setFocus();
    }
    return *g_window;
}

FindWindow &Find()
{
    return *Assists::Of(Window())->Find();
}

template <typename Control>
Control *Named(const QString &name)
{
    for (Control *control : Find().findChildren<Control *>()) {
        if (control->accessibleName() == name)
            return control;
    }
    qFatal("No control %s", qPrintable(name));
}

// The Find window's fields as a user leaves them; check boxes as at first
// but those named.
void SetUp(const QString &find, const QString &replace, const QStringList &turnedOver)
{
    Named<QLineEdit>(QStringLiteral("Find"))->setText(find);
    Named<QLineEdit>(QStringLiteral("Replace with"))->setText(replace);
    const std::map<QString, bool> atFirst = {{"Match case", false}, {"Whole words", false},
                                             {"Regular expression", false}, {"In texts only", true}};
    for (const auto &[name, checked] : atFirst)
        Named<QAbstractButton>(name)->setChecked(turnedOver.contains(name) ? !checked : checked);
    Named<QAbstractButton>(QStringLiteral("Destination"))->setChecked(true);
}

// A search that takes more than a moment ends while the window answers.
void WaitForTheSearch()
{
    while (Find().Searching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Loads the two files by turns, each over the other.
void Load()
{
    static bool other = false;
    other = !other;
    LoadFile(Window(), *g_loaded[other ? 1 : 0], DestinationPane);
}

// Load() loads the files of 800,000 keywords while it lives.
class WithManyKeywords
{
public:
    WithManyKeywords() { g_loaded[0] = &g_manyKeywords, g_loaded[1] = &g_otherManyKeywords; }
    ~WithManyKeywords() { g_loaded[0] = &g_destination, g_loaded[1] = &g_otherDestination; }
};

using bench::Clock;

// Runs `first`, then the load, by turns, each with the events it causes, and
// reports their mean times and the ratio of the two.
template<typename First>
void ByTurnsWithLoading(benchmark::State &state, First first)
{
    Load();
    double firstSeconds = 0;
    double secondSeconds = 0;
    qint64 turns = 0;
    for (auto _ : state) {
        Window().rtbD->SetSelStart(0);
        QCoreApplication::processEvents();
        const Clock::time_point start = Clock::now();
        first();
        QCoreApplication::processEvents();
        const Clock::time_point middle = Clock::now();
        Load();
        QCoreApplication::processEvents();
        firstSeconds += std::chrono::duration<double>(middle - start).count();
        secondSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
        ++turns;
    }
    state.counters["first_us"] = firstSeconds / double(turns) * 1e6;
    state.counters["second_us"] = secondSeconds / double(turns) * 1e6;
    state.counters["ratio"] = firstSeconds / secondSeconds;
}

void FindNothing(benchmark::State &state, const QString &pattern, const QStringList &options)
{
    SetUp(pattern, QString(), options);
    ByTurnsWithLoading(state, [] {
        Find().FindNext();
        WaitForTheSearch();
        if (Find().Status() != u"Not found")
            qFatal("Found what is not there: %s", qPrintable(Find().Status()));
    });
}

void BM_FindNothingVersusLoading(benchmark::State &state)
{
    FindNothing(state, QStringLiteral("Zebra"), {});
}

void BM_FindNothingMatchCaseVersusLoading(benchmark::State &state)
{
    FindNothing(state, QStringLiteral("datei"), {QStringLiteral("Match case")});
}

void BM_FindNothingWholeWordsVersusLoading(benchmark::State &state)
{
    // Every "Liste" is a candidate, none a whole word.
    FindNothing(state, QStringLiteral("List"), {QStringLiteral("Whole words")});
}

void BM_FindNothingRegexVersusLoading(benchmark::State &state)
{
    FindNothing(state, QStringLiteral("Zei?bra\\w+"), {QStringLiteral("Regular expression")});
}

void BM_FindNothingAnywhereVersusLoading(benchmark::State &state)
{
    FindNothing(state, QStringLiteral("Zebra"), {QStringLiteral("In texts only")});
}

void BM_ReplaceAllVersusLoading(benchmark::State &state)
{
    SetUp(QStringLiteral("Datei"), QStringLiteral("Akte"), {});
    ByTurnsWithLoading(state, [] {
        Find().ReplaceAll();
        WaitForTheSearch();
        if (Find().Status() != QStringLiteral("%1 replaced").arg(Matches))
            qFatal("Replace all: %s", qPrintable(Find().Status()));
    });
}

void BM_GoToOpenVersusLoading(benchmark::State &state)
{
    ByTurnsWithLoading(state, [] {
        GoToDialog *goTo = Assists::Of(Window())->GoTo();
        goTo->Open();
        goTo->hide();
    });
}

void BM_GoToOpenManyKeywordsVersusLoading(benchmark::State &state)
{
    const WithManyKeywords many;
    BM_GoToOpenVersusLoading(state);
}

void BM_GoToKeyVersusLoading(benchmark::State &state)
{
    const QString typed = QStringLiteral("Menu.Item012345");
    Load();
    double keySeconds = 0;
    double loadSeconds = 0;
    double gatherSeconds = 0;
    qint64 turns = 0;
    for (auto _ : state) {
        GoToDialog *goTo = Assists::Of(Window())->GoTo();
        auto *field = goTo->findChild<QLineEdit *>();
        const Clock::time_point opened = Clock::now();
        goTo->Open();
        while (!goTo->KeywordsReady())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        gatherSeconds += std::chrono::duration<double>(Clock::now() - opened).count();
        field->clear();
        QCoreApplication::processEvents();
        const Clock::time_point start = Clock::now();
        for (QChar c : typed) {
            QTest::keyClick(field, c.toLatin1());
            QCoreApplication::processEvents();
        }
        const Clock::time_point middle = Clock::now();
        if (goTo->Completer()->completionCount() != 10)
            qFatal("Go to offered %d completions", goTo->Completer()->completionCount());
        goTo->hide();
        Window().rtbD->Widget()->setFocus();
        QCoreApplication::processEvents();
        const Clock::time_point loading = Clock::now();
        Load();
        QCoreApplication::processEvents();
        keySeconds += std::chrono::duration<double>(middle - start).count() / double(typed.size());
        loadSeconds += std::chrono::duration<double>(Clock::now() - loading).count();
        ++turns;
    }
    state.counters["first_us"] = keySeconds / double(turns) * 1e6;
    state.counters["second_us"] = loadSeconds / double(turns) * 1e6;
    state.counters["ratio"] = keySeconds / loadSeconds;
    state.counters["gather_us"] = gatherSeconds / double(turns) * 1e6;
}

void BM_GoToKeyManyKeywordsVersusLoading(benchmark::State &state)
{
    const WithManyKeywords many;
    BM_GoToKeyVersusLoading(state);
}

void BM_CostlySearchVersusLoading(benchmark::State &state)
{
    SetUp(QStringLiteral("(\\w+\\s?)*\\d"), QString(), {QStringLiteral("Regular expression")});
    double held = 0;
    ByTurnsWithLoading(state, [&held] {
        Clock::time_point last = Clock::now();
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            held = std::max(held, std::chrono::duration<double>(now - last).count());
            last = now;
        });
        ticker.start();
        Find().FindNext();
        WaitForTheSearch();
        if (Find().Status() != u"Not found")
            qFatal("Found what is not there: %s", qPrintable(Find().Status()));
    });
    state.counters["held_us"] = held * 1e6;
}

} // namespace

BENCHMARK(BM_FindNothingVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindNothingMatchCaseVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindNothingWholeWordsVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindNothingRegexVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindNothingAnywhereVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAllVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoToOpenVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoToKeyVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoToOpenManyKeywordsVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GoToKeyManyKeywordsVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CostlySearchVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    g_destination = dir.filePath(QStringLiteral("de.lan"));
    g_otherDestination = dir.filePath(QStringLiteral("de-other.lan"));
    g_manyKeywords = dir.filePath(QStringLiteral("de-keywords.lan"));
    g_otherManyKeywords = dir.filePath(QStringLiteral("de-keywords-other.lan"));
    if (!dir.isValid() || !WriteFile(g_destination) || !WriteFile(g_otherDestination, true)
        || !WriteManyKeywordsFile(g_manyKeywords) || !WriteManyKeywordsFile(g_otherManyKeywords, true))
        return 1;

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_window.reset();
    reporter.PrintRatio("Find next, nothing found / loading", "BM_FindNothingVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("  match case", "BM_FindNothingMatchCaseVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("  whole words", "BM_FindNothingWholeWordsVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("  regular expression", "BM_FindNothingRegexVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("  anywhere in the lines", "BM_FindNothingAnywhereVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Replace all of 100,000 / loading", "BM_ReplaceAllVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Opening Go to / loading", "BM_GoToOpenVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("A character typed into Go to / loading", "BM_GoToKeyVersusLoading",
                        bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Opening Go to with 800,000 keywords / loading", "BM_GoToOpenManyKeywordsVersusLoading",
                        bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("A character typed into Go to with 800,000 keywords / loading",
                        "BM_GoToKeyManyKeywordsVersusLoading", bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("A costly pattern through the text / loading", "BM_CostlySearchVersusLoading",
                        bench::RatioReporter::Unit::Milliseconds);
    benchmark::Shutdown();
    return 0;
}
