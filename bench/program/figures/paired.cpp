#include "bench/program/figures/paired.h"

void rcBenchPairedVerdict(BenchPairedResult* result, double level) {
    result->estimate = rcBenchPairedEstimate(rcBenchPairedRatios(result), level);
    result->verdict = rcBenchVerdict(&result->estimate, RC_BENCH_THRESHOLD);
}

const char* rcBenchPairedMeasure(const BenchPairedResult* result) {
    return result->softwareRenderer ? "cpu" : "wall";
}

const std::vector<double>& rcBenchPairedRatios(const BenchPairedResult* result) {
    return result->softwareRenderer ? result->cpuLogRatios : result->wallLogRatios;
}
