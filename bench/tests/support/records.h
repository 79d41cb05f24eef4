// Runs as the output tests need them, measured without a GL: the plan and
// record of a run of rounds, the run --json would have saved of it, and
// the record of a paired run. A test then changes what its case is about
// and makes the decisions (rcBenchDecide) before rendering.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/figures/paired.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/setup/plan.h"

struct RoundsRun {
    BenchPlan plan;
    BenchRecord record;
};

// The configurations named, at 320 x 200, on each driver (one empty name:
// the system's own choice), every driver started and every configuration
// timed in all its rounds: frameMs are the frames of the rounds pooled,
// roundMedianMs each round's median.
RoundsRun roundsRun(const std::vector<const char*>& configs, int rounds, const std::vector<double>& frameMs,
                    const std::vector<double>& roundMedianMs, const std::vector<std::string>& drivers = {""});

// The run as --json saved the driver's results: the same configurations
// and sizes, frames, round medians and counted work.
SavedRun savedRun(const BenchDriverRun& driver);

// One configuration of a paired run on a software renderer (llvmpipe)
// whose pairs changed its CPU time by these shares (+0.2: 20 % slower),
// its verdict made at 95 %.
BenchPairedResult pairedResult(const char* name, const std::vector<double>& changes);

// The same with both sides' work counted (--count-work), or the count lost.
BenchPairedResult withCountedWork(BenchPairedResult result, double baseline, double mine);
BenchPairedResult withWorkLost(BenchPairedResult result, const char* why);
// Both sides' pictures validated: this program's and the baseline's each
// passed, or failed with the text given (nullptr: passed).
BenchPairedResult withValidation(BenchPairedResult result, const char* mine, const char* baseline);

// The record of a paired run of these configurations.
BenchRecord pairedRecord(const std::vector<BenchPairedResult>& results);
