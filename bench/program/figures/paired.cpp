/*
 * Derives a paired run's estimate, verdict and display words from its per-pair log ratios, and
 * decides whether more pairs are worth measuring. Software renderers are judged on CPU-time
 * ratios, others on wall-time ratios.
 */
#include "bench/program/figures/paired.h"

#include <cmath>

#include "bench/program/setup/measuring.h"

void rcBenchPairedVerdict(BenchPairedResult* result, double level) {
    result->estimate = rcBenchPairedEstimate(rcBenchPairedRatios(result), level);
    result->verdict = rcBenchVerdict(&result->estimate, RC_BENCH_THRESHOLD);
}

const char* rcBenchPairedMeasure(const BenchPairedResult* result) {
    return result->softwareRenderer ? "cpu" : "wall";
}

const std::vector<double>& rcBenchPairedRatios(const BenchPairedResult* result) {
    // Makes the same choice as rcBenchPairedMeasure, so the verdict and its label agree.
    return result->softwareRenderer ? result->cpuLogRatios : result->wallLogRatios;
}

std::string rcBenchPairedSideText(const std::vector<BenchPairedResult>* results, int side) {
    std::string renderers, driver;
    for (const BenchPairedResult& r : *results) {
        const std::string& renderer = side == 0 ? r.renderer : r.baselineRenderer;
        // Padding both sides with ", " matches whole names only, so "a" is not found inside "ab";
        // renderers "x", "x", "y" give "x, y".
        if (!renderer.empty() && (", " + renderers + ", ").find(", " + renderer + ", ") == std::string::npos)
            renderers += (renderers.empty() ? "" : ", ") + renderer;
        // The driver shown is the last result's.
        driver = side == 0 ? r.driver : r.baselineDriver;
    }
    return (renderers.empty() ? "-" : renderers) + (driver.empty() ? "" : ", driver " + driver);
}

const char* rcBenchPicturesWord(const BenchPairedResult* result) {
    if (result->pictureDiffers) return "differ";
    // With no kept pair there is nothing to call agreeing, so it shows "-".
    return result->cpuLogRatios.empty() ? "-" : "agree";
}

int rcBenchPairedLeadingVerdict(const BenchPairedResult* result) {
    // A counted work verdict leads over the timing verdict.
    return result->work.counted ? result->work.verdict : result->verdict;
}

std::string rcBenchPairedVerdicts(const BenchPairedResult* result) {
    return rcBenchVerdictsText(&result->work, true, result->verdict, &result->estimate);
}

bool rcBenchWantsMorePairs(const BenchEstimate* estimate, int verdict, int pairs, int maxPairs) {
    // Only an inconclusive verdict with room for two more pairs goes on: 9 pairs with a maximum of
    // 10 stops.
    if (verdict != RC_BENCH_INCONCLUSIVE || pairs + 2 > maxPairs) return false;
    // It then keeps going while below the minimum pair count, or while the estimated change is at
    // least half the threshold.
    return pairs < RC_BENCH_PAIRS_WITHOUT_A_CHANGE || std::fabs(estimate->change) >= RC_BENCH_THRESHOLD / 2;
}
