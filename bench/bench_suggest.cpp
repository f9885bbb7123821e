// What the translation memory costs beside loading a 16 MB Destination into
// the window (beside a 16 MB Source):
//  - finding the suggestions for one line in the memory of that 16 MB pair
//    and of a 16 MB memory file (both indexed beforehand): every line looked
//    up once is one turn, a text like one of the pair's Source texts with a
//    word changed, and a text all of whose words are among the commonest;
//  - indexing the 16 MB pair, as the Suggestions window does aside, and
//    the snapshots of the two texts it takes on the window's thread first,
//    after a load and after a character typed into the Destination.
// The texts are 2 to 14 words of a vocabulary of 5,000 whose use falls off
// steeply (a few words stand in most texts, as "the" and "file" do), about
// 80 bytes a line. Each pair runs by turns in one loop, so that the load of a
// shared machine falls on both alike; the ratios are printed at the end.

#include "analysis/memory.h"
#include "bench/byturns.h"
#include "bench/languagefiles.h"
#include "files/codepage.h"
#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr qsizetype FileSize = qsizetype(16) << 20;
constexpr int Vocabulary = 5000;

QString g_source;
QString g_destination;
QString g_otherDestination;
QString g_memorySource;
QString g_memoryTranslation;

QByteArray Word(int number)
{
    QByteArray word;
    do {
        word += char('a' + number % 26);
        number /= 26;
    } while (number > 0);
    return word;
}

// The Source text of line `i` of file `file`: words drawn steeply from the
// vocabulary, the same for every run.
QByteArray Text(qsizetype i, int file)
{
    std::mt19937 random(quint32(i * 7919 + file));
    std::uniform_real_distribution<double> unit(0, 1);
    const int words = 2 + int(random() % 13);
    QByteArray text;
    for (int w = 0; w < words; ++w) {
        const double r = unit(random);
        text += (w == 0 ? "" : " ") + Word(int(Vocabulary * r * r * r));
    }
    return text;
}

QByteArray Line(QByteArray keyword, const QByteArray &text)
{
    return "p;" + keyword + ';' + text + ";\r\n";
}

bool WriteFiles(const QTemporaryDir &dir)
{
    g_source = dir.filePath(QStringLiteral("en.lan"));
    g_destination = dir.filePath(QStringLiteral("de.lan"));
    g_otherDestination = dir.filePath(QStringLiteral("de-other.lan"));
    g_memorySource = dir.filePath(QStringLiteral("old-en.lan"));
    g_memoryTranslation = dir.filePath(QStringLiteral("old-de.lan"));
    auto key = [](qsizetype i) { return "K" + QByteArray::number(i); };
    return bench::WriteLanguageFile(g_source, FileSize, [&](qsizetype i) { return Line(key(i), Text(i, 0)); })
           && bench::WriteLanguageFile(g_destination, FileSize,
                                       [&](qsizetype i) { return Line(key(i), "T " + Text(i, 0)); })
           && bench::WriteLanguageFile(
               g_otherDestination, FileSize, [&](qsizetype i) { return Line(key(i), "T " + Text(i, 0)); }, true)
           && bench::WriteLanguageFile(g_memorySource, FileSize, [&](qsizetype i) { return Line(key(i), Text(i, 1)); })
           && bench::WriteLanguageFile(g_memoryTranslation, FileSize,
                                       [&](qsizetype i) { return Line(key(i), "M " + Text(i, 1)); });
}

std::unique_ptr<frmLanguage> g_window;

frmLanguage &Window()
{
    if (!g_window) {
        g_window = std::make_unique<frmLanguage>();
        g_window->show();
        if (!QTest::qWaitForWindowExposed(g_window.get()))
            qFatal("The window did not appear");
        LoadFile(*g_window, g_source, SourcePane);
    }
    return *g_window;
}

// Loads the two Destinations by turns, each over the other.
void Load()
{
    static bool other = false;
    other = !other;
    LoadFile(Window(), other ? g_otherDestination : g_destination, DestinationPane);
}

// A file's text as a pane holds it.
QString Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s", qPrintable(path));
    return PaneTextFromFile(file.readAll(), QStringLiteral("windows-1252"));
}

struct Memories {
    std::shared_ptr<const MemoryIndex> pair;
    std::shared_ptr<const MemoryIndex> file;
};

const Memories &Indexed()
{
    static const Memories memories = [] {
        Memories made;
        made.pair = MemoryIndex::Build(Read(g_source), Read(g_destination), QChar(13));
        made.file = MemoryIndex::Build(Read(g_memorySource), Read(g_memoryTranslation), QChar(13));
        return made;
    }();
    return memories;
}

void LookUpVersusLoading(benchmark::State &state, const std::function<QString(qint64 turn)> &text)
{
    const Memories &memories = Indexed();
    const MemoryIndex *looked[] = {memories.pair.get(), memories.file.get()};
    qint64 turn = 0;
    qint64 found = 0;
    bench::ByTurns(
        state,
        [&] {
            found += qint64(Suggest(text(turn++), looked).size());
        },
        Load, [] {}, 1000000);
    state.counters["suggestions"] = double(found) / double(turn);
}

void BM_LookUpVersusLoading(benchmark::State &state)
{
    // A Source text of the pair with one word changed.
    LookUpVersusLoading(state, [](qint64 turn) {
        QString text = QString::fromLatin1(Text(1000 + turn * 997, 0));
        const qsizetype space = text.indexOf(u' ');
        return text.left(space < 0 ? text.size() : space) + QStringLiteral(" zzz") + text.mid(space < 0 ? text.size() : space);
    });
}

void BM_LookUpCommonWordsVersusLoading(benchmark::State &state)
{
    // The words every other text holds.
    LookUpVersusLoading(state, [](qint64 turn) {
        return QString::fromLatin1(Word(int(turn % 3)) + ' ' + Word(1) + ' ' + Word(0) + ' ' + Word(2));
    });
}

void BM_IndexThePairVersusLoading(benchmark::State &state)
{
    // The texts as the window hands them over, read after each load, untimed.
    QString source, destination;
    auto snapshot = [&] {
        source = Window().rtbS->Text();
        destination = Window().rtbD->Text();
    };
    Window();
    Load();
    bench::ByTurns(
        state,
        [&] {
            const auto index = MemoryIndex::Build(source, destination, QChar(13));
            benchmark::DoNotOptimize(index->PairCount());
        },
        Load, snapshot, 1);
}

// What the window's thread spends on those snapshots: each pane's text,
// read once after a change.
void BM_SnapshotVersusLoading(benchmark::State &state)
{
    Window();
    Load();
    bench::ByTurns(
        state, [] { benchmark::DoNotOptimize(Window().rtbS->Text().size() + Window().rtbD->Text().size()); }, Load,
        [] {}, 1000000);
}

// The same after a character typed into the Destination, as the window
// takes them again once typing rests.
void BM_SnapshotAfterTypingVersusLoading(benchmark::State &state)
{
    Window();
    Load();
    bench::ByTurns(
        state, [] { benchmark::DoNotOptimize(Window().rtbS->Text().size() + Window().rtbD->Text().size()); }, Load,
        [] {
            QTextCursor cursor(Window().rtbD->Widget()->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral("x"));
        },
        1);
}

} // namespace

BENCHMARK(BM_LookUpVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LookUpCommonWordsVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IndexThePairVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SnapshotVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SnapshotAfterTypingVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !WriteFiles(dir))
        return 1;

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_window.reset();
    reporter.PrintRatio("Suggestions for a line (16 MB pair and 16 MB memory file) / loading", "BM_LookUpVersusLoading");
    reporter.PrintRatio("  a text of the commonest words", "BM_LookUpCommonWordsVersusLoading");
    reporter.PrintRatio("Indexing the 16 MB pair (aside) / loading", "BM_IndexThePairVersusLoading",
                        bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("  its snapshots of the texts (window's thread) / loading", "BM_SnapshotVersusLoading",
                        bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("  the same after a character typed / loading", "BM_SnapshotAfterTypingVersusLoading",
                        bench::RatioReporter::Unit::Milliseconds);
    benchmark::Shutdown();
    return 0;
}
