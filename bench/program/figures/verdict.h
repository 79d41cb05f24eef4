// The verdict of a comparison: from independent units (whole rounds of two
// sessions, or pairs of processes run side by side), an estimate of the
// change with its 95 % confidence interval, and one of four words. Frames of
// one process are never the unit: they are not independent of each other.
#pragma once

#include <vector>

// A change smaller than this is no change worth calling.
constexpr double RC_BENCH_THRESHOLD = 0.03;

enum BenchVerdict {
    RC_BENCH_SAME = 0,          // the interval lies within +- the threshold
    RC_BENCH_FASTER = 1,        // the interval lies below zero, the estimate below -threshold
    RC_BENCH_SLOWER = 2,        // the interval lies above zero, the estimate above the threshold
    RC_BENCH_INCONCLUSIVE = 3,  // anything else: more units could decide
};

// A change as a share: +0.05 is 5 % slower (new / old - 1).
struct BenchEstimate {
    double change = 0.0;
    double low = 0.0;   // the 95 % interval's bounds, as shares too
    double high = 0.0;
    bool interval = false;  // false with too few units for one
    int units = 0;
    double degreesOfFreedom = 0.0;
};

// The 97.5th percentile of Student's t distribution: the half-width of a
// two-sided 95 % interval in standard errors: exact to three decimals at
// whole degrees of freedom; between them (Welch's are not whole) linear,
// which errs on the wide side.
double rcBenchStudentT975(double degreesOfFreedom);

// The mean of the units' log-ratios (log new / old per unit) with Student's
// t interval over the units, K - 1 degrees of freedom.
BenchEstimate rcBenchPairedEstimate(const std::vector<double>& logRatios);

// Two independent samples (say each session's round medians, in ms): the
// ratio of their geometric means with Welch's t interval on the logarithms.
BenchEstimate rcBenchUnpairedEstimate(const std::vector<double>& oldValues, const std::vector<double>& newValues);

int rcBenchVerdict(const BenchEstimate* estimate, double threshold);

// "same", "faster", "slower", "inconclusive".
const char* rcBenchVerdictWord(int verdict);
