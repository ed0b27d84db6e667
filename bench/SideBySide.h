#pragma once
// Running a measurement beside its floor on a shared machine: the repetitions of every benchmark
// run interleaved in random order (so both see the same load), and after the usual table one line
// per pair gives the ratio of their median CPU times:
//
//   ratio PhysicsStep / PlainBulletStep (median CPU): 1.08
//
//   int main(int argc, char** argv) {
//       return bench::RunSideBySide(argc, argv, {{"PhysicsStep", "PlainBulletStep"}});
//   }
//
// Register the benchmarks with Repetitions(n) (and ReportAggregatesOnly) for the medians.

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_medians[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                    r.GetAdjustedCPUTime();
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [measured, floor] : m_pairs) {
            const auto a = m_medians.find(measured), b = m_medians.find(floor);
            if (a == m_medians.end() || b == m_medians.end() || b->second <= 0.0) continue;
            std::printf("ratio %s / %s (median CPU): %.2f\n", measured.c_str(), floor.c_str(),
                        a->second / b->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, double> m_medians;
};

// Benchmark's main with random interleaving on (unless the command line says otherwise) and the
// ratios of `pairs` (measured, floor) printed at the end. Names are "Function" or "Function/arg".
inline int RunSideBySide(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
