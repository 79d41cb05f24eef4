// What the terminal shows of a run: the opening line, each driver's header
// as its first window opens or the reason it will not run, the progress of
// the pairs and the counts, a lost display,
// and once the rounds are over the report's sections as aligned text.
#pragma once

#include <string>

#include "bench/program/figures/progress.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/outputs/report.h"
#include "bench/program/setup/plan.h"

// The opening line: frames, rounds and the ride clock's step.
void rcBenchShowRunStart(const BenchPlan* plan);

// An observer of the runners that prints each driver's renderer, GL version
// and swap interval as its first window reports them, and each driver
// skipped (on standard output); and on standard error a paired run's
// progress (each configuration's name, a dot per pair kept, an x per pair
// dropped) and the counts' (a line that they begin, a dot per count made, an
// x per count that failed).
BenchObserver rcBenchTerminalObserver();

// The line for a display lost during the run, if it was.
void rcBenchShowRunEnd(const BenchRecord* record);

// A table as aligned lines of text, each ending in a line break.
std::string rcBenchTableText(const BenchTable* table);

// Where standard output is no terminal and COLUMNS is not set, paragraphs
// are wrapped to this width.
enum { RC_BENCH_LOG_WIDTH = 110 };

// The width COLUMNS gives (its value, or null where it is not set): a
// whole number from 20 to RC_BENCH_MAX_COLUMNS, else RC_BENCH_LOG_WIDTH.
enum { RC_BENCH_MAX_COLUMNS = 10000 };
int rcBenchColumnsWidth(const char* columns);

// A paragraph as lines of at most width characters (a word longer than
// that on a line of its own), each ending in a line break; the
// paragraph's leading spaces indent every line.
std::string rcBenchWrapParagraph(const std::string& paragraph, int width);

// The report's sections, each after a blank line, the paragraphs wrapped
// to the terminal's width.
void rcBenchShowReport(const BenchReport* report);
