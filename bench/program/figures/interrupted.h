// What an interrupted run keeps (SIGINT, SIGTERM or SIGHUP; the record's
// interrupted signal): every figure measured before the signal, and for
// each configuration whether its measuring was cut short. A configuration
// cut short fails with a gate of its own (RC_BENCH_FAILED_INTERRUPTED)
// instead of its missing rounds or pairs counting as lost figures; the
// outputs mark it (the JSON lines' "interrupted", the JUnit report's error
// case), and the history takes nothing of such a run.
#pragma once

#include <string>

#include "bench/program/figures/run_record.h"
#include "bench/program/setup/plan.h"

// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string rcBenchSignalName(int signal);

// Marks each configuration whose measuring the interruption cut short: a
// run of rounds' configurations of a driver that was not skipped with fewer
// rounds than planned (the counts mark their own); a paired run's are
// marked by its runner. Nothing for a run that was not interrupted.
void rcBenchMarkInterrupted(const BenchPlan* plan, BenchRecord* record);

// Why an interrupted configuration fails: "interrupted by SIGINT after 1
// of 3 rounds", "... before its first round", "... after 2 pairs",
// "... before its instruction count".
std::string rcBenchInterruptedWhy(const BenchPlan* plan, const BenchRecord* record, const BenchResult* result);
std::string rcBenchPairedInterruptedWhy(const BenchRecord* record, const BenchPairedResult* result);

// Whether the run kept any figure: a round's timings, or a pair.
bool rcBenchKeptFigures(const BenchRecord* record);

// The line that says what an interrupted run kept: "interrupted by SIGINT:
// 1 of 3 configurations measured in full, the figures so far kept and
// marked", or "interrupted by SIGTERM before any figure was measured: none
// were kept". Empty for a run that was not interrupted.
std::string rcBenchInterruptedLine(const BenchRecord* record);
