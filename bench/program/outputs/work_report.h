// What the report shows of the work counted with --count-work: a column of
// instructions per frame, the work compared with a saved run, and the work
// of this program against a paired run's baseline. Counts are compared
// against a fixed gate (RC_BENCH_WORK_THRESHOLD), not an interval: they do
// not drift, so one count a side decides.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/outputs/report.h"
#include "bench/program/setup/plan.h"

struct BenchPairedResult;

// Adds an "instr/frame" column to a driver's table whose rows are its
// results in order.
void rcBenchAddWorkColumn(BenchTable* table, const BenchDriverRun* driver);

// What the column means, for the notes under the tables.
std::string rcBenchWorkNote();

// The first driver's counts against the saved run's; *slower counts those
// with more work than --fail-on-slower allows.
BenchSection rcBenchWorkComparisonSection(const BenchPlan* plan, const BenchRecord* record, const SavedRun* saved,
                                          int* slower);

// This program's counts against the baseline's; a count that failed is
// lost, more work than --fail-on-slower allows counts as slower.
BenchSection rcBenchPairedWorkSection(const BenchPlan* plan, const std::vector<BenchPairedResult>* results,
                                      BenchTally* tally);

// "work against the saved run: 1 slower, 9 same" from the section's table.
std::string rcBenchWorkVerdictLine(const BenchSection* section);
