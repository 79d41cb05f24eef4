// A paired run that answers git bisect run (--bisect): "is this build
// slower than the baseline by more than P percent?", P from
// --fail-on-slower. The question's boundary is P/2, halfway between a build
// like the good one and one slower by P, so that both are told apart from
// it on their own side: the change's interval lying wholly below P/2
// answers good, wholly above it bad. While the interval holds P/2, pairs
// are added up to --max-pairs; one that still holds it then leaves the
// answer open, which git bisect run takes as "skip". With counted work the
// count answers, which needs no interval and no more pairs: the same work
// (or less) answers good, more work by more than P/2 bad.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/paired.h"
#include "bench/program/figures/verdict.h"
#include "bench/program/setup/options.h"

enum BenchBisectAnswer {
    RC_BENCH_BISECT_GOOD = 0,
    RC_BENCH_BISECT_BAD = 1,
    RC_BENCH_BISECT_OPEN = 2,  // the pairs could not tell, or a figure the answer needs is missing
};

// The answer of a time estimate (a change as a share, with its interval)
// for an allowance of P percent; open without an interval.
int rcBenchBisectTimeAnswer(const BenchEstimate* estimate, double allowancePercent);

// The answer of two counts (the baseline's, this program's): good for a
// work verdict of same or faster, and for more work by at most P/2.
int rcBenchBisectWorkAnswer(double baselineCount, double count, double allowancePercent);

// One configuration's answer: from its counted work under --count-work
// (open where the count was lost), else from its time; open where the two
// sides drew different pictures, a side's picture failed its validation
// or too few pairs were kept.
int rcBenchBisectAnswer(const BenchPairedResult* result, double allowancePercent, bool countWork);

// Why a configuration answered as it did, for the terminal:
// "bad: the change +9.8% (95% interval +7.9% to +11.6%) lies above 2.5%".
std::string rcBenchBisectWhy(const BenchPairedResult* result, double allowancePercent, bool countWork);

// The run's answer in one line, each configuration's why after it:
// "bisect: good (default: good: the change ... lies below 2.5%)"; under
// --bisect, once the gates are decided.
std::string rcBenchBisectLine(const std::vector<BenchPairedResult>* results, const BenchOptions* options);

// "good", "bad", "skip".
const char* rcBenchBisectWord(int answer);

// Whether a configuration that has `pairs` pairs gets two more: under
// --bisect while its time answer is open and two more stay within
// maxPairs (never when the count answers); otherwise the verdict's rule
// (rcBenchWantsMorePairs).
bool rcBenchMorePairs(const BenchOptions* options, const BenchPairedResult* result, int pairs);
