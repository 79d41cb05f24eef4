// --import RUN.json: adds a run the history did not take (its server was
// down, its file could not be written) from the run's JSON lines, with the
// rows the run would have written itself, once.
#pragma once

#include "bench/program/setup/options.h"

// Reads the JSON file of --import and adds its run to the history of
// --history under the machine of the lines (or --machine); returns the exit
// status: 0 for a run added or already there, RC_BENCH_EXIT_USAGE for a file
// that is not one finished run of this program, and a run's history
// statuses otherwise.
int rcBenchImportRun(const BenchOptions* options);
