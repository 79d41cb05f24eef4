// What a run decides once its measuring is over, before anything is
// written: each configuration against a saved run, the gates each
// configuration fails (a failed picture, a lost figure, slower or more work
// than --fail-on-slower allows), and the tally that decides the exit
// status. The terminal, the JSON lines, the JUnit report, the history and
// the page all show these decisions; none makes its own.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/setup/plan.h"

// Makes the decisions into the record; saved is the run to compare with
// (nullptr: none). For a run of rounds the comparison is of the first
// driver, as its figures stand beside the saved run's.
void rcBenchDecide(const BenchPlan* plan, const SavedRun* saved, BenchRecord* record);

// The gates one configuration of a run of rounds fails, in the order a
// report names them: its driver skipped, its picture, a lost figure, slower
// than allowed, more work than allowed. comparison is its comparison with
// the saved run (nullptr: none).
std::vector<BenchFailure> rcBenchResultFailures(const BenchPlan* plan, const BenchDriverRun* driver,
                                                const BenchResult* result, const BenchConfigComparison* comparison);

// The same for one configuration of a paired run: a side's picture that
// fails its validation, the two sides' pictures differing, slower than
// allowed, too few pairs, more work than allowed.
std::vector<BenchFailure> rcBenchPairedFailures(const BenchPlan* plan, const BenchPairedResult* result);

// Whether a configuration failed a gate of this kind, where --expect did
// not foresee it.
bool rcBenchFailed(const std::vector<BenchFailure>* failures, int kind);

// The configurations that failed a gate of this kind unforeseen, with why:
// "default: slower by +12.3%, more than --fail-on-slower 5% allows; flat: ...".
std::string rcBenchFailedText(const BenchRecord* record, int kind);
