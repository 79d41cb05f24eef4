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

std::string rcBenchPairedSideText(const std::vector<BenchPairedResult>* results, int side) {
    std::string renderers, driver;
    for (const BenchPairedResult& r : *results) {
        const std::string& renderer = side == 0 ? r.renderer : r.baselineRenderer;
        if (!renderer.empty() && (", " + renderers + ", ").find(", " + renderer + ", ") == std::string::npos)
            renderers += (renderers.empty() ? "" : ", ") + renderer;
        driver = side == 0 ? r.driver : r.baselineDriver;
    }
    return (renderers.empty() ? "-" : renderers) + (driver.empty() ? "" : ", driver " + driver);
}

const char* rcBenchPicturesWord(const BenchPairedResult* result) {
    if (result->pictureDiffers) return "differ";
    return result->cpuLogRatios.empty() ? "-" : "agree";
}

int rcBenchPairedLeadingVerdict(const BenchPairedResult* result) {
    return result->work.counted ? result->work.verdict : result->verdict;
}

std::string rcBenchPairedVerdicts(const BenchPairedResult* result) {
    return rcBenchVerdictsText(&result->work, true, result->verdict, &result->estimate);
}
