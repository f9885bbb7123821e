// AnalyzeLine on texts of growing size, the caret in an ordinary 60-character
// line in the middle. The cost should not grow with the text.

#include "analysis/analysis.h"

#include <benchmark/benchmark.h>

namespace {

QString LanguageText(qsizetype bytes)
{
    // 59 characters and a CR: one ordinary 60-character line.
    const QString line = QStringLiteral(";Menu.File.Open;Open a language file;Shown in the main menu\r");
    QString text;
    text.reserve(bytes + line.size());
    while (text.size() + line.size() <= bytes)
        text += line;
    text += QString(bytes - text.size(), u'x');
    return text;
}

void BM_AnalyzeLine(benchmark::State &state)
{
    const QString text = LanguageText(state.range(0));
    const qsizetype lineStart = (text.size() / 2 / 60) * 60;
    const qsizetype caret = lineStart + 20;
    for (auto _ : state) {
        LineFields fields = AnalyzeLine(text, caret);
        benchmark::DoNotOptimize(fields);
    }
}

} // namespace

BENCHMARK(BM_AnalyzeLine)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK_MAIN();
