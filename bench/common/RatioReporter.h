// Console output as usual, then chosen pairs of benchmarks as the ratio of their real times.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kespbench {

struct TRatio {
    std::string Label;     // printed before the figures
    std::string Numerator; // benchmark names
    std::string Denominator;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<TRatio> ratios) : FRatios(std::move(ratios)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const TRatio& r : FRatios) {
            const auto a = FTimes.find(r.Numerator), b = FTimes.find(r.Denominator);
            if (a == FTimes.end() || b == FTimes.end()) continue;
            std::printf("%s: %.2f ms / %.2f ms = %.2f\n", r.Label.c_str(), a->second, b->second,
                        a->second / b->second);
        }
    }

private:
    std::vector<TRatio> FRatios;
    std::map<std::string, double> FTimes;
};

} // namespace kespbench
