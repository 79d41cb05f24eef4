// The rounds of a run, as this process runs them: every window size's
// configurations in a child process of its own per driver and round, which
// says through a pipe what it measures and hands over each figure as soon as
// it has it. When a child crashes, hangs past its time limit or loses the
// display, only the figure under way is lost: a new child carries on with the
// rest. A lost display ends the run.
#pragma once

#include "bench/program/figures/run_record.h"

// Runs the rounds one after another, each driver's window sizes in turn
// within a round, and takes every child's figures into the driver's results.
void rcBenchRunRounds(BenchRun* run);
