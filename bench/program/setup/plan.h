// What a run needs settled before its first frame: the drivers it asks for
// exist, the plan (frames, rounds, the picture to validate or save), the
// reference pictures, the history, the results page's and the pictures'
// folders, the comparison file and the X display. Each problem stops the
// program with its message before any of the run's time is spent.
#pragma once

#include "bench/program/setup/options.h"
#include "bench/program/figures/compare.h"
#include "bench/program/figures/run_record.h"

// Plans the run the arguments ask for into *run, with one result per
// configuration for each driver, and reads the comparison file into *saved.
// Returns -1 when the run can go ahead, else the exit status to end with
// (the message is printed).
int rcBenchPrepareRun(const BenchArgs* args, BenchRun* run, SavedRun* saved);
