#pragma once

// What the window's benchmarks share: two steps run by turns, so that the
// machine's ups and downs fall on both alike, and a reporter that prints the
// ratio of their times at the end.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Runs `first` and `second` by turns, each with the repaint it causes, and
// reports their mean times and the ratio of the two. `reset` runs untimed
// before the first turn and every `stretch` turns.
template<typename First, typename Second, typename Reset>
void ByTurns(benchmark::State &state, First first, Second second, Reset reset, int stretch)
{
    reset();
    double firstSeconds = 0;
    double secondSeconds = 0;
    qint64 turns = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        first();
        QCoreApplication::processEvents();
        const Clock::time_point middle = Clock::now();
        second();
        QCoreApplication::processEvents();
        firstSeconds += std::chrono::duration<double>(middle - start).count();
        secondSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
        if (++turns % stretch == 0) {
            state.PauseTiming();
            reset();
            state.ResumeTiming();
        }
    }
    state.counters["first_us"] = firstSeconds / double(turns) * 1e6;
    state.counters["second_us"] = secondSeconds / double(turns) * 1e6;
    state.counters["ratio"] = firstSeconds / secondSeconds;
}

// Keeps the counters first_us, second_us and ratio of each benchmark (the
// median of its repetitions if there are any) and prints them on demand.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    enum class Unit { Microseconds, Milliseconds };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string name =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration && !m_medians.count(name)) || median) {
                m_counters[name] = run.counters;
                if (median)
                    m_medians[name] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio(const char *what, const std::string &name, Unit unit = Unit::Microseconds)
    {
        if (!m_counters.count(name))
            return;
        const benchmark::UserCounters &counters = m_counters[name];
        const bool ms = unit == Unit::Milliseconds;
        const double scale = ms ? 1e-3 : 1;
        std::printf("%s: %.0f %s / %.0f %s = %.3f\n", what, counters.at("first_us").value * scale, ms ? "ms" : "us",
                    counters.at("second_us").value * scale, ms ? "ms" : "us", counters.at("ratio").value);
    }

private:
    std::map<std::string, benchmark::UserCounters> m_counters;
    std::map<std::string, bool> m_medians;
};

} // namespace bench
