// What the terminal shows of a run: the opening line, each driver's header
// as its first window opens, and once the rounds are over the tables of the
// figures, the drivers side by side, the comparison with a saved run and the
// notes that explain the columns.
#pragma once

#include "bench/program/figures/compare.h"
#include "bench/program/figures/run_record.h"

// The run's counts that decide the program's exit status.
struct BenchTally {
    int failed;   // configurations whose picture failed its validation
    int slower;   // configurations slower than --fail-on-slower allows
    bool lost;    // some figure is missing (rcBenchAnyLost)
};

// The opening line: frames, rounds and the ride clock's step.
void rcBenchShowRunStart(const BenchRun* run);

// The driver's renderer, GL version and swap interval, once, as its first
// window reports them.
void rcBenchShowDriverHeader(BenchDriverRun* driver, const BenchRun* run);

// Everything below the progress lines of a run whose results are finished
// (rcBenchFinishResults): each driver's tables, the drivers side by side when
// there are several, the comparison with saved (nullptr: none; a slower
// configuration counts when it is slower by more than failOnSlower percent,
// a negative value: never) and the notes.
BenchTally rcBenchShowResults(const BenchRun* run, const SavedRun* saved, double failOnSlower);
