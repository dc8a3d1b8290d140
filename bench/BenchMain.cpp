// Benchmarks run inside a QGuiApplication so that event-loop based code (network, coroutines) and
// QML scenes (on the offscreen platform scripts/bench.sh sets) work.
#include "bench/BenchRuns.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The console's report, counting the runs that ended in an error (a scene that did not load, a
// result that came out wrong), which Google Benchmark reports but does not fail on.
class ErrorCountingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                ++m_errors;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    [[nodiscard]] int errors() const { return m_errors; }

private:
    int m_errors = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    std::vector<char *> arguments(argv, argv + argc);
    // A smoke run measures nothing: a benchmark without a fixed iteration count runs once too.
    char smokeMinTime[] = "--benchmark_min_time=0";
    if (lexo::benchSmokeRun())
        arguments.push_back(smokeMinTime);
    int count = int(arguments.size());
    ::benchmark::Initialize(&count, arguments.data());
    if (::benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    ErrorCountingReporter reporter;
    ::benchmark::RunSpecifiedBenchmarks(&reporter);
    ::benchmark::Shutdown();
    return lexo::benchSmokeRun() && reporter.errors() > 0 ? 1 : 0;
}
