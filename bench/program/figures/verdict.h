// The verdict of a comparison: from independent units (whole rounds of two
// sessions, or pairs of processes run side by side), an estimate of the
// change with its confidence interval, and one of four words. Frames of one
// process are never the unit: they are not independent of each other.
//
// A run decides every configuration it measures, and each decision could go
// wrong by chance; so that the whole run stays 95 % sure, each
// configuration's interval is wider the more configurations there are
// (Bonferroni: level 1 - 0.05 / m for m configurations).
#pragma once

#include <string>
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
    double low = 0.0;   // the interval's bounds, as shares too
    double high = 0.0;
    bool interval = false;  // false with too few units for one
    int units = 0;
    double degreesOfFreedom = 0.0;  // of a t interval
    double level = 0.0;             // the interval's confidence: asked for, or more
};

// The confidence of each configuration's interval in a run that decides
// this many configurations.
double rcBenchIntervalLevel(int configurations);

// The quantile of Student's t distribution at probability p (0.5 < p < 1).
double rcBenchStudentT(double p, double degreesOfFreedom);

// The median of the units' log-ratios (log new / old per unit) with the
// distribution-free interval of a median: the order statistics between
// which the true median lies with at least the confidence asked (the sign
// test's). It assumes nothing of the units' spread, and a pair that met a
// burst of load moves it no more than any other pair. Too few units for the
// level give no interval: at 95 %, 6 units; at 99.5 %, 10.
BenchEstimate rcBenchPairedEstimate(const std::vector<double>& logRatios, double level);

// Two independent samples (say each session's round medians, in ms): the
// ratio of their geometric means with Welch's t interval on the logarithms.
BenchEstimate rcBenchUnpairedEstimate(const std::vector<double>& oldValues, const std::vector<double>& newValues,
                                      double level);

int rcBenchVerdict(const BenchEstimate* estimate, double threshold);

// A level as a share of a hundred, to a tenth and rounded down: "95%", "99.5%".
std::string rcBenchLevelText(double level);

// A change as a signed share of a hundred: "+4.2%", "-0.7%" (decimals 1),
// "+0.07%" (decimals 2).
std::string rcBenchChangeText(double share, int decimals = 1);

// "same", "faster", "slower", "inconclusive".
const char* rcBenchVerdictWord(int verdict);
