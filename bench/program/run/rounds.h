// The rounds of a run, as this process runs them: every window size's
// configurations in a child process of its own per driver and round, which
// says through a pipe what it measures and hands over each figure as soon as
// it has it. When a child crashes, hangs past its time limit or loses the
// display, only the figure under way is lost: a new child carries on with the
// rest (run/recovery.h). A lost display ends the run.
//
// The runner prints nothing: it returns the record of what happened, and
// tells an observer (figures/progress.h) of the moments a terminal shows as they
// come.
#pragma once

#include <string>

#include "bench/program/figures/run_record.h"
#include "bench/program/figures/progress.h"
#include "bench/program/setup/plan.h"

// Checks what the children need before the run: an X display where they
// draw through GLX (an offscreen surface needs none), and warns
// when the texture pictures are not where a child looks for them. Returns
// RC_BENCH_GO_AHEAD or the exit status to end with (the message is printed).
int rcBenchCheckRunnable(const BenchPlan* plan);

// Runs the rounds one after another, each driver's window sizes in turn
// within a round, and returns every child's figures pooled per driver.
BenchRecord rcBenchRunRounds(const BenchPlan* plan, const BenchObserver* observer);
