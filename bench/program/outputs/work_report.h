// What the report shows of the work counted with --count-work: a column of
// instructions per frame, the work compared with a saved run, and the work
// of this program against a paired run's baseline. Counts are compared
// against a fixed gate (RC_BENCH_WORK_THRESHOLD), not an interval: they do
// not drift, so one count a side decides.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/run_record.h"
#include "bench/program/outputs/report.h"
#include "bench/program/setup/plan.h"

// Adds an "instr/frame" column to a driver's table whose rows are its
// results in order.
void rcBenchAddWorkColumn(BenchTable* table, const BenchDriverRun* driver);

// What the column means, for the notes under the tables.
std::string rcBenchWorkNote();

// The first driver's counts against the saved run's.
BenchSection rcBenchWorkComparisonSection(const BenchRecord* record);

// This program's counts against the baseline's in a paired run; a count
// that failed is lost.
BenchSection rcBenchPairedWorkSection(const BenchRecord* record);

// "work against the saved run: 1 slower, 9 same" from the section's table.
std::string rcBenchWorkVerdictLine(const BenchSection* section);
