#include "bench/program/figures/stats.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

FrameStats rcBenchFrameStats(const std::vector<double>& frameMs) {
    FrameStats stats{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0};
    if (frameMs.empty()) return stats;
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    stats.medianMs = (n % 2 == 1) ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    stats.p95Ms = rcBenchPercentile(sorted, 95.0);
    stats.p99Ms = rcBenchPercentile(sorted, 99.0);
    stats.worstMs = sorted.back();
    double sum = 0.0;
    for (double ms : sorted) sum += ms;
    stats.meanMs = sum / static_cast<double>(n);
    stats.fps = stats.meanMs > 0.0 ? 1000.0 / stats.meanMs : 0.0;
    size_t low = 0, high = 0;
    rcBenchMedianConfidenceRanks(n, &low, &high);
    stats.medianLowMs = sorted[low];
    stats.medianHighMs = sorted[high];
    stats.score = rcBenchScore(stats.medianMs);
    return stats;
}

double rcBenchMedian(std::vector<double> values) {
    if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return (n % 2 == 1) ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double rcBenchPercentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return std::numeric_limits<double>::quiet_NaN();
    double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
    size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

size_t rcBenchMedianRanksBeyond(size_t n, double level, double* coverage) {
    // The count of values below the true median is binomial(n, 1/2): the
    // probabilities one by one, from 2^-n upwards, while P(count < j) stays
    // within the share the interval may miss by on one side.
    const double allowed = (1.0 - level) / 2.0 * (1.0 + 1e-12);
    double pmf = std::ldexp(1.0, -static_cast<int>(n));
    double below = 0.0;
    size_t j = 0;
    while (j < n && below + pmf <= allowed) {
        below += pmf;
        ++j;
        pmf *= static_cast<double>(n - j + 1) / static_cast<double>(j);
    }
    if (coverage != nullptr) *coverage = 1.0 - 2.0 * below;
    return j;
}

void rcBenchMedianConfidenceRanks(size_t n, size_t* low, size_t* high) {
    *low = 0;
    *high = n > 0 ? n - 1 : 0;
    if (n == 0) return;
    // The lower bound is the j-th smallest frame for the largest j with
    // P(count below the median < j) <= 2.5 %, the upper bound the j-th largest.
    size_t j = 0;
    if (n <= 1000) {
        j = rcBenchMedianRanksBeyond(n, 0.95, nullptr);
    } else {
        // The normal approximation, 1.96 standard deviations (sqrt(n) / 2) below n / 2.
        double bound = std::floor(static_cast<double>(n) / 2.0 - 1.96 * std::sqrt(static_cast<double>(n)) / 2.0);
        j = bound > 0.0 ? static_cast<size_t>(bound) : 0;
    }
    if (j == 0) return;  // even the extremes cover less than 95 %
    *low = j - 1;
    *high = n - j;
}

int rcBenchScore(double medianMs) {
    if (!(medianMs > 0.0)) return 0;
    double score = std::round(10.0 * 1000.0 / medianMs);
    return score > 2e9 ? 2000000000 : static_cast<int>(score);
}

double rcBenchGeometricMean(const std::vector<double>& values) {
    double logSum = 0.0;
    int count = 0;
    for (double v : values) {
        if (!(v > 0.0)) continue;
        logSum += std::log(v);
        ++count;
    }
    return count > 0 ? std::exp(logSum / count) : 0.0;
}

double rcBenchWorstOffMedian(const std::vector<double>& values) {
    if (values.size() < 2) return 0.0;
    double median = rcBenchMedian(values);
    if (!(median > 0.0)) return 0.0;
    double worst = 0.0;
    for (double v : values) worst = std::max(worst, std::fabs(v - median) / median);
    return worst;
}
