// What comparing with an earlier Source costs: a 16 MB Source and its 16 MB
// translation in the window with its aids, and a 16 MB earlier Source in
// which every 11th text reads otherwise.
//  - opening the earlier Source (reading the file, indexing it, judging every
//    line anew), beside loading the Destination file into the window;
//  - a character typed at the end of a Destination text beside the earlier
//    Source, beside the same key press in a window that compares with none.
// The ratios are printed at the end, from the medians when the benchmarks run
// with repetitions.

#include "assist/assists.h"
#include "assist/earliersource.h"
#include "bench/byturns.h"
#include "bench/languagefiles.h"
#include "files/languagefile.h"
#include "window/frmlanguage.h"
#include "window/panebox.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr qsizetype FileSize = qsizetype(16) << 20;
// Presses before what was typed is taken away again.
constexpr int Stretch = 100;

QString g_earlier;
QString g_source;
QString g_destination;
QString g_otherDestination;

enum class Kind { Earlier, Source, Translation };

// Line i of a file: the earlier Source words every 11th text otherwise, the
// translation leaves every 7th untranslated.
QByteArray Line(qsizetype i, Kind kind)
{
    const QByteArray keyword = "Menu.Item" + QByteArray::number(i).rightJustified(7, '0');
    QByteArray text = kind == Kind::Earlier && i % 11 == 0 ? "Open a file %s of the list" : "Open the file %s of the list";
    if (kind == Kind::Translation && i % 7 != 0)
        text = "\xd6" "ffne die Datei %s der Liste";
    return ';' + keyword + ';' + text + ";Shown in the menu\r\n";
}

bool WriteFile(const QString &path, Kind kind, bool other = false)
{
    return bench::WriteLanguageFile(path, FileSize, [kind](qsizetype i) { return Line(i, kind); }, other);
}

std::unique_ptr<frmLanguage> WindowWith(bool earlier)
{
    auto window = std::make_unique<frmLanguage>();
    new Assists(*window);
    window->show();
    LoadFile(*window, g_source, SourcePane);
    LoadFile(*window, g_destination, DestinationPane);
    if (earlier && !Assists::Of(*window)->EarlierSourceAid()->Open(g_earlier))
        qFatal("The earlier Source did not open");
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("The window did not appear");
    window->rtbD->Widget()->setFocus();
    QCoreApplication::processEvents();
    return window;
}

std::map<bool, std::unique_ptr<frmLanguage>> windows;

frmLanguage &Window(bool earlier)
{
    std::unique_ptr<frmLanguage> &window = windows[earlier];
    if (!window)
        window = WindowWith(earlier);
    return *window;
}

// The end of the text field of an outdated translation near the middle
// (one that is outdated beside the earlier Source, which typing settles).
qsizetype TypingPlace(frmLanguage &window)
{
    const QTextDocument *document = window.rtbD->Widget()->document();
    int line = document->blockCount() / 2;
    while (line % 11 != 0 || line % 7 == 0)
        ++line;
    const QTextBlock block = document->findBlockByNumber(line);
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

void BM_ComparingVersusLoading(benchmark::State &state)
{
    // Each opening replaces the earlier Source before it; the loads go into a
    // window that compares with none, which a load would judge anew.
    EarlierSourceCommands *aid = Assists::Of(Window(true))->EarlierSourceAid();
    frmLanguage &loading = Window(false);
    bench::ByTurns(
        state,
        [aid] {
            if (!aid->Open(g_earlier))
                qFatal("The earlier Source did not open");
        },
        [&loading] {
            static bool other = false;
            other = !other;
            LoadFile(loading, other ? g_otherDestination : g_destination, DestinationPane);
        },
        [] {}, 1);
}

void BM_TypingWithVersusWithoutEarlierSource(benchmark::State &state)
{
    frmLanguage &with = Window(true);
    frmLanguage &without = Window(false);
    bench::ByTurns(
        state, [&with] { QTest::keyClick(with.rtbD->Widget(), Qt::Key_A); },
        [&without] { QTest::keyClick(without.rtbD->Widget(), Qt::Key_A); },
        [&with, &without] {
            BackToTypingPlace(with);
            BackToTypingPlace(without);
        },
        Stretch);
}

} // namespace

BENCHMARK(BM_ComparingVersusLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypingWithVersusWithoutEarlierSource)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_earlier = dir.filePath(QStringLiteral("en-earlier.lan"));
    g_source = dir.filePath(QStringLiteral("en.lan"));
    g_destination = dir.filePath(QStringLiteral("de.lan"));
    g_otherDestination = dir.filePath(QStringLiteral("de-other.lan"));
    if (!dir.isValid() || !WriteFile(g_earlier, Kind::Earlier) || !WriteFile(g_source, Kind::Source)
        || !WriteFile(g_destination, Kind::Translation) || !WriteFile(g_otherDestination, Kind::Translation, true))
        return 1;

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    windows.clear();
    reporter.PrintRatio("Comparing with the earlier Source / loading the Destination", "BM_ComparingVersusLoading",
                        bench::RatioReporter::Unit::Milliseconds);
    reporter.PrintRatio("Typed character with / without the earlier Source",
                        "BM_TypingWithVersusWithoutEarlierSource");
    benchmark::Shutdown();
    return 0;
}
