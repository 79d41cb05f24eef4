/*
 * Sorts a copy of the frame times to take their median and worst, sums them for the mean and the
 * frame rate, and turns the median into the score; rcGeometricMean then combines positive scores,
 * skipping the rest.
 */
#include "bench/program/bench_stats.h"

#include <algorithm>
#include <cmath>

FrameStats rcFrameStats(const std::vector<double>& frameMs) {
    FrameStats stats{0.0, 0.0, 0.0, 0.0, 0};
    if (frameMs.empty()) return stats;
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    // For the times 1, 2, 3 and 9 ms the median is (2 + 3) / 2 = 2.5 ms.
    stats.medianMs = (n % 2 == 1) ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    stats.worstMs = sorted.back();
    double sum = 0.0;
    for (double ms : sorted) sum += ms;
    stats.meanMs = sum / static_cast<double>(n);
    stats.fps = stats.meanMs > 0.0 ? 1000.0 / stats.meanMs : 0.0;
    stats.score = rcBenchScore(stats.medianMs);
    return stats;
}

int rcBenchScore(double medianMs) {
    if (!(medianMs > 0.0)) return 0;
    double score = std::round(10.0 * 1000.0 / medianMs);
    // A median of 16 ms scores round(625) = 625; the clamp keeps a tiny median from overflowing
    // the int.
    return score > 2e9 ? 2000000000 : static_cast<int>(score);
}

double rcGeometricMean(const std::vector<double>& values) {
    double logSum = 0.0;
    int count = 0;
    for (double v : values) {
        if (!(v > 0.0)) continue;
        logSum += std::log(v);
        ++count;
    }
    return count > 0 ? std::exp(logSum / count) : 0.0;
}
