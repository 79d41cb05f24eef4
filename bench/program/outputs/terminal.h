// What the terminal shows of a run: the opening line, each driver's header
// as its first window opens or the reason it will not run, a lost display,
// and once the rounds are over the report's sections as aligned text.
#pragma once

#include <string>

#include "bench/program/figures/run_record.h"
#include "bench/program/outputs/report.h"
#include "bench/program/run/rounds.h"
#include "bench/program/setup/plan.h"

// The opening line: frames, rounds and the ride clock's step.
void rcBenchShowRunStart(const BenchPlan* plan);

// An observer of the runner that prints each driver's renderer, GL version
// and swap interval as its first window reports them, and each driver
// skipped.
BenchObserver rcBenchTerminalObserver();

// The line for a display lost during the run, if it was.
void rcBenchShowRunEnd(const BenchRecord* record);

// A table as aligned lines of text, each ending in a line break.
std::string rcBenchTableText(const BenchTable* table);

// Where standard output is no terminal and COLUMNS is not set, paragraphs
// are wrapped to this width.
enum { RC_BENCH_LOG_WIDTH = 110 };

// A paragraph as lines of at most width characters (a word longer than
// that on a line of its own), each ending in a line break; the
// paragraph's leading spaces indent every line.
std::string rcBenchWrapParagraph(const std::string& paragraph, int width);

// The report's sections, each after a blank line, the paragraphs wrapped
// to the terminal's width.
void rcBenchShowReport(const BenchReport* report);
