// What spell checking costs in the Destination pane of the window: one window
// under a German locale with Debian's de_DE dictionary, one under C (no
// checking), side by side, on text full of misspelt words.
//   load    LoadFile of a 16 MB language file into the Destination and the
//           repaint that follows
//   type    one typed character in a misspelt word on screen, and its repaint
//   scroll  the Destination scrolled down by one page, and its repaint
// Each is repeated; the medians and their ratios (with / without) are printed
// at the end.

#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"
#include "assist/assists.h"
#include "assist/panespelling.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr qsizetype FileSize = qsizetype(16) << 20;
constexpr qsizetype TypingSize = qsizetype(1) << 20;
// Presses before what was typed is taken out again: a word of twelve letters.
constexpr int Stretch = 12;

// Misspelt and right words; a real translation repeats its words too.
const char *const Vocabulary[] = {"Datei", "Fehlr", "oeffnen", "Sprachdatei", "Uebersetzng", "speichern",
                                  "Fenstr", "schliessen", "Einstelung", "Menue", "Ansicht", "Bearbeitn",
                                  "Hilfe", "Werkzeug", "Leiste", "Auswhal", "Eintrag", "Zeile", "Spalt", "Text"};

// Language file lines of about 70 bytes: keyword, a text of misspelt and
// right words, info; CR LF.
QByteArray LanguageFile(qsizetype bytes)
{
    QByteArray file;
    file.reserve(bytes + 100);
    quint32 seed = 1;
    int line = 0;
    while (file.size() < bytes) {
        QByteArray text;
        for (int word = 0; word < 6; ++word) {
            seed = seed * 1103515245u + 12345u;
            text += QByteArray(word ? " " : "") + Vocabulary[(seed >> 16) % std::size(Vocabulary)];
        }
        file += ";Menu.Entry" + QByteArray::number(line++) + ";" + text + ";Shown in the menu\r\n";
    }
    file.truncate(bytes);
    return file;
}

QString g_path;
// The same file but its first and last characters, so that loading one over
// the other replaces the whole text (a pane that gets the text it holds
// changes nothing).
QString g_otherPath;

// The window for a benchmark's argument: 1 with the dictionary, 0 without.
// Released before the application goes.
std::map<bool, std::unique_ptr<frmLanguage>> g_windows;

frmLanguage *WindowFor(benchmark::State &state)
{
    const bool dictionary = state.range(0) != 0;
    std::unique_ptr<frmLanguage> &window = g_windows[dictionary];
    if (!window) {
        qputenv("LC_ALL", dictionary ? "de_DE.UTF-8" : "C.UTF-8");
        window = std::make_unique<frmLanguage>();
        new Assists(*window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("The window did not appear");
    }
    if (dictionary && !window->rtbD->Widget()->findChild<PaneSpelling *>()) {
        state.SkipWithError("no de_DE dictionary (hunspell-de-de) here");
        return nullptr;
    }
    return window.get();
}

void BM_Load(benchmark::State &state)
{
    frmLanguage *window = WindowFor(state);
    if (!window)
        return;
    bool other = false;
    for (auto _ : state) {
        other = !other;
        LoadFile(*window, other ? g_otherPath : g_path, DestinationPane);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->rtbD->Text().size());
    }
}

QString TypingText()
{
    return QString::fromLatin1(LanguageFile(TypingSize)).replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
}

void BM_Type(benchmark::State &state)
{
    frmLanguage *window = WindowFor(state);
    if (!window)
        return;
    PaneBox *pane = window->rtbD;
    QPlainTextEdit *edit = pane->Widget();
    pane->SetText(TypingText());
    // In the text of the third line, inside its first word.
    const qsizetype start = pane->Text().indexOf(u';', pane->Text().indexOf(QStringLiteral("Entry2;"))) + 3;
    const auto reset = [&] {
        QTextCursor cursor = edit->textCursor();
        if (cursor.position() > start) {
            cursor.setPosition(int(start), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        pane->SetSelStart(start);
        QCoreApplication::processEvents();
    };
    reset();
    int presses = 0;
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_X);
        QCoreApplication::processEvents();
        if (++presses == Stretch) {
            state.PauseTiming();
            reset();
            presses = 0;
            state.ResumeTiming();
        }
    }
    reset();
}

void BM_ScrollPage(benchmark::State &state)
{
    frmLanguage *window = WindowFor(state);
    if (!window)
        return;
    PaneBox *pane = window->rtbD;
    pane->SetText(TypingText());
    QScrollBar *bar = pane->Widget()->verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        if (next > bar->maximum()) {
            state.PauseTiming();
            bar->setValue(0);
            QCoreApplication::processEvents();
            state.ResumeTiming();
            continue;
        }
        bar->setValue(next);
        QCoreApplication::processEvents();
    }
}

// Prints as usual and keeps each benchmark's median for the ratios.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const std::string &name)
    {
        const double with = medians[name + "/1"];
        const double without = medians[name + "/0"];
        if (with > 0 && without > 0)
            std::printf("%s: with a dictionary %.3g, without %.3g (median); ratio %.2f\n", name.c_str(), with,
                        without, with / without);
    }

    std::map<std::string, double> medians;
};

} // namespace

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
    g_otherPath = dir.filePath("de-other.lan");
    QFile other(g_otherPath);
    QByteArray otherBytes = LanguageFile(FileSize);
    otherBytes[0] = ' ';
    otherBytes[otherBytes.size() - 1] = 'y';
    if (!other.open(QIODevice::WriteOnly) || other.write(otherBytes) != FileSize)
        return 1;
    other.close();

    benchmark::Initialize(&argc, argv);
    // Without (0) and with (1) the dictionary, one after the other, each
    // repeated, so that both meet much the same load of the machine.
    benchmark::RegisterBenchmark("BM_Load", BM_Load)->Arg(0)->Arg(1)->Iterations(2)->Repetitions(7)
        ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Type", BM_Type)->Arg(0)->Arg(1)->Repetitions(7)
        ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ScrollPage", BM_ScrollPage)->Arg(0)->Arg(1)->Repetitions(7)
        ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *name : {"BM_Load", "BM_Type", "BM_ScrollPage"})
        reporter.PrintRatio(name);
    g_windows.clear();
    benchmark::Shutdown();
    return 0;
}
