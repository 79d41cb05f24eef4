// A paired run (--against): this program and a baseline measured in one
// session, so that whatever the machine's speed does falls on both. For each
// configuration, pairs of fresh processes, one of each side: both build the
// scene and warm up, then draw segments of frames in turn, one side at a
// time, in balanced order (A B B A ...), and each pair gives one number per
// measure, the median of its segments' log-ratios. The pairs are the units of
// the verdict. A pair in which a side crashes or hangs is dropped whole.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/paired.h"
#include "bench/program/figures/verdict.h"
#include "bench/program/figures/progress.h"
#include "bench/program/setup/measuring.h"
#include "bench/program/setup/plan.h"

// Whether this program's side draws first in a round of a pair: the first
// pair starts with this program, every other pair with the baseline, and
// within a pair the order turns round every round (A B, B A, A B ...).
bool rcBenchThisSideFirst(int pair, int round);

// The side started first in a pair, 0 this program or 1 the baseline: its
// window lies beneath the other's. The first pair starts this program,
// every other pair the baseline, so neither side always has the window
// beneath.
int rcBenchSideStartedFirst(int pair);

// The frames of a segment for frames that took this long in the warm-up:
// ten, or as many as fit in RC_BENCH_PAIR_SEGMENT_MS, but never fewer than
// two. A segment is the unit of alternation: a handful of slow frames is as
// good as ten, and a paired run of antialiasing takes minutes less.
int rcBenchSegmentFrames(double warmupFrameMs);

// Runs the pairs of every planned configuration, telling the observer (may
// be null) of each configuration's pairs and of each pair as it ends.
// Returns RC_BENCH_GO_AHEAD, or the exit status to end with (the message
// printed) when the baseline does not speak this program's pair protocol.
int rcBenchRunPairs(const BenchPlan* plan, std::vector<BenchPairedResult>* results, const BenchObserver* observer);
