#include "bench/program/figures/verdict.h"

#include <algorithm>
#include <cmath>

namespace {

// t(0.975) for 1 to 30 degrees of freedom.
const double kStudentT975[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                               2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                               2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};

double mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

// The sample variance (n - 1 in the denominator).
double variance(const std::vector<double>& values, double centre) {
    double sum = 0.0;
    for (double v : values) sum += (v - centre) * (v - centre);
    return sum / static_cast<double>(values.size() - 1);
}

std::vector<double> logs(const std::vector<double>& values, bool* positive) {
    std::vector<double> out;
    *positive = true;
    for (double v : values) {
        if (!(v > 0.0) || !std::isfinite(v)) *positive = false;
        out.push_back(std::log(v));
    }
    return out;
}

// The estimate in shares from a difference of logarithms and its half-width.
BenchEstimate shares(double logChange, double halfWidth, double df, int units) {
    BenchEstimate e;
    e.change = std::exp(logChange) - 1.0;
    e.low = std::exp(logChange - halfWidth) - 1.0;
    e.high = std::exp(logChange + halfWidth) - 1.0;
    e.interval = true;
    e.units = units;
    e.degreesOfFreedom = df;
    return e;
}

}  // namespace

double rcBenchStudentT975(double df) {
    if (!(df >= 1.0)) df = 1.0;
    if (df <= 30.0) {
        // Between whole degrees of freedom (Welch's are not whole), linearly.
        const int below = static_cast<int>(std::floor(df));
        const double above = below < 30 ? kStudentT975[below] : kStudentT975[29];
        return kStudentT975[below - 1] + (df - below) * (above - kStudentT975[below - 1]);
    }
    // The Cornish-Fisher expansion about the normal quantile.
    const double z = 1.959964;
    const double z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z, z9 = z7 * z * z;
    return z + (z3 + z) / (4.0 * df) + (5.0 * z5 + 16.0 * z3 + 3.0 * z) / (96.0 * df * df) +
           (3.0 * z7 + 19.0 * z5 + 17.0 * z3 - 15.0 * z) / (384.0 * df * df * df) +
           (79.0 * z9 + 776.0 * z7 + 1482.0 * z5 - 1920.0 * z3 - 945.0 * z) / (92160.0 * df * df * df * df);
}

BenchEstimate rcBenchPairedEstimate(const std::vector<double>& logRatios) {
    BenchEstimate e;
    e.units = static_cast<int>(logRatios.size());
    if (logRatios.empty()) return e;
    const double m = mean(logRatios);
    e.change = std::exp(m) - 1.0;
    if (logRatios.size() < 2) return e;
    const double df = static_cast<double>(logRatios.size() - 1);
    const double se = std::sqrt(variance(logRatios, m) / static_cast<double>(logRatios.size()));
    return shares(m, rcBenchStudentT975(df) * se, df, e.units);
}

BenchEstimate rcBenchUnpairedEstimate(const std::vector<double>& oldValues, const std::vector<double>& newValues) {
    BenchEstimate e;
    e.units = static_cast<int>(std::min(oldValues.size(), newValues.size()));
    bool oldPositive = false, newPositive = false;
    const std::vector<double> x = logs(oldValues, &oldPositive), y = logs(newValues, &newPositive);
    if (x.empty() || y.empty() || !oldPositive || !newPositive) return e;
    const double d = mean(y) - mean(x);
    e.change = std::exp(d) - 1.0;
    if (x.size() < 2 || y.size() < 2) return e;
    const double vx = variance(x, mean(x)) / static_cast<double>(x.size());
    const double vy = variance(y, mean(y)) / static_cast<double>(y.size());
    const double se2 = vx + vy;
    if (se2 <= 0.0) return shares(d, 0.0, INFINITY, e.units);
    // Welch-Satterthwaite.
    const double df = se2 * se2 / (vx * vx / static_cast<double>(x.size() - 1) + vy * vy / static_cast<double>(y.size() - 1));
    return shares(d, rcBenchStudentT975(df) * std::sqrt(se2), df, e.units);
}

int rcBenchVerdict(const BenchEstimate* e, double threshold) {
    if (!e->interval) return RC_BENCH_INCONCLUSIVE;
    if (e->low > 0.0 && e->change > threshold) return RC_BENCH_SLOWER;
    if (e->high < 0.0 && e->change < -threshold) return RC_BENCH_FASTER;
    if (e->low >= -threshold && e->high <= threshold) return RC_BENCH_SAME;
    return RC_BENCH_INCONCLUSIVE;
}

const char* rcBenchVerdictWord(int verdict) {
    switch (verdict) {
        case RC_BENCH_SAME: return "same";
        case RC_BENCH_FASTER: return "faster";
        case RC_BENCH_SLOWER: return "slower";
        default: return "inconclusive";
    }
}
