/*
 * Computes the estimates and verdicts of a comparison. rcBenchUnpairedEstimate works on the
 * logarithms of two samples and takes its half-width from rcBenchStudentT, which inverts the t
 * tail built on incompleteBeta. rcBenchPairedEstimate instead takes its bounds from order
 * statistics of the sorted log-ratios. Both give shares as exp(...) - 1, which rcBenchVerdict
 * turns into one of four verdicts.
 */
#include "bench/program/figures/verdict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench/program/figures/stats.h"

namespace {

// The regularised incomplete beta function I_x(a, b), from its continued
// fraction (evaluated by the modified Lentz method) on the side of x where
// the fraction converges quickly.
double incompleteBeta(double x, double a, double b) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    // Uses I_x(a, b) = 1 - I_{1-x}(b, a): the swapped call's x lies strictly below its own (b + 1)
    // / (a + b + 2), so the recursion is one level deep.
    if (x > (a + 1.0) / (a + b + 2.0)) return 1.0 - incompleteBeta(1.0 - x, b, a);
    const double tiny = 1e-300;
    // Any term nearer zero than 1e-300 becomes 1e-300, so no Lentz step divides by zero.
    const auto guard = [tiny](double v) { return std::fabs(v) < tiny ? tiny : v; };
    double c = 1.0;
    double d = 1.0 / guard(1.0 - (a + b) * x / (a + 1.0));
    double fraction = d;
    for (int m = 1; m <= 500; ++m) {
        const double even = m * (b - m) * x / ((a + 2.0 * m - 1.0) * (a + 2.0 * m));
        d = 1.0 / guard(1.0 + even * d);
        c = guard(1.0 + even / c);
        fraction *= d * c;
        const double odd = -(a + m) * (a + b + m) * x / ((a + 2.0 * m) * (a + 2.0 * m + 1.0));
        d = 1.0 / guard(1.0 + odd * d);
        c = guard(1.0 + odd / c);
        const double step = d * c;
        fraction *= step;
        if (std::fabs(step - 1.0) < 1e-15) break;
    }
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    return front * fraction / a;
}

// P(T > t) for t >= 0.
double studentUpperTail(double t, double df) { return 0.5 * incompleteBeta(df / (df + t * t), df / 2.0, 0.5); }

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
        // Zero, negative, NaN or infinite values clear *positive, but their logarithms are still
        // pushed, so the flag must be checked before the output is used.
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

// Bonferroni: 10 configurations give 0.995; zero or fewer count as one, giving 0.95.
double rcBenchIntervalLevel(int configurations) { return 1.0 - 0.05 / std::max(configurations, 1); }

double rcBenchStudentT(double p, double df) {
    // Less than one degree of freedom, or none known, counts as one; beyond
    // ten million the distribution is the normal one to far more places than
    // any interval here needs.
    if (!(df >= 1.0)) df = 1.0;
    df = std::min(df, 1e7);
    const double tail = 1.0 - p;
    double low = 0.0, high = 1.0;
    while (studentUpperTail(high, df) > tail && high < 1e12) high *= 2.0;
    for (int step = 0; step < 200 && high - low > 1e-12 * high; ++step) {
        const double middle = 0.5 * (low + high);
        (studentUpperTail(middle, df) > tail ? low : high) = middle;
    }
    return high;
}

BenchEstimate rcBenchPairedEstimate(const std::vector<double>& logRatios, double level) {
    BenchEstimate e;
    e.units = static_cast<int>(logRatios.size());
    if (logRatios.empty()) return e;
    std::vector<double> sorted = logRatios;
    std::sort(sorted.begin(), sorted.end());
    const int k = e.units;
    const double middle = rcBenchMedian(logRatios);
    e.change = std::exp(middle) - 1.0;
    double coverage = 0.0;
    // j values lie beyond each bound: with k = 10 and j = 2, the interval runs from sorted[1] to
    // sorted[8]. When j is 0, only the change is set and interval stays false.
    const size_t j = rcBenchMedianRanksBeyond(sorted.size(), level, &coverage);
    if (j == 0) return e;
    BenchEstimate bounded = shares(middle, 0.0, 0.0, k);
    bounded.low = std::exp(sorted[j - 1]) - 1.0;
    bounded.high = std::exp(sorted[k - j]) - 1.0;
    bounded.level = coverage;
    return bounded;
}

BenchEstimate rcBenchUnpairedEstimate(const std::vector<double>& oldValues, const std::vector<double>& newValues,
                                      double level) {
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
    // A zero combined variance means each sample's values are all equal, so the interval shrinks
    // to the change itself, with infinite degrees of freedom.
    if (se2 <= 0.0) {
        BenchEstimate exact = shares(d, 0.0, INFINITY, e.units);
        exact.level = level;
        return exact;
    }
    // Welch-Satterthwaite.
    const double df = se2 * se2 / (vx * vx / static_cast<double>(x.size() - 1) + vy * vy / static_cast<double>(y.size() - 1));
    // Two-sided: a level of 0.95 asks for the 0.975 quantile. The half-width applies on the log
    // scale, so the bounds are asymmetric as shares.
    BenchEstimate welch = shares(d, rcBenchStudentT(1.0 - (1.0 - level) / 2.0, df) * std::sqrt(se2), df, e.units);
    welch.level = level;
    return welch;
}

int rcBenchVerdict(const BenchEstimate* e, double threshold) {
    if (!e->interval) return RC_BENCH_INCONCLUSIVE;
    // Order matters. With threshold 0.03, an interval from 0.01 to 0.02 around 0.015 has low above
    // zero but a change under the threshold, so it falls through to "same".
    if (e->low > 0.0 && e->change > threshold) return RC_BENCH_SLOWER;
    if (e->high < 0.0 && e->change < -threshold) return RC_BENCH_FASTER;
    if (e->low >= -threshold && e->high <= threshold) return RC_BENCH_SAME;
    return RC_BENCH_INCONCLUSIVE;
}

std::string rcBenchLevelText(double level) {
    // Rounded down, so that an interval never claims more than it has.
    const double tenths = std::floor(1000.0 * level + 1e-9) / 10.0;
    char text[16];
    std::snprintf(text, sizeof text, "%g%%", tenths);
    return text;
}

std::string rcBenchChangeText(double share, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.*f%%", decimals, 100.0 * share);
    return text;
}

const char* rcBenchVerdictWord(int verdict) {
    switch (verdict) {
        case RC_BENCH_SAME: return "same";
        case RC_BENCH_FASTER: return "faster";
        case RC_BENCH_SLOWER: return "slower";
        default: return "inconclusive";
    }
}
