// The files a run writes once its tables are shown: the note beside the
// saved pictures, the JSON lines, the run's rows in the history and the
// results page.
#pragma once

#include <string>

#include "bench/program/setup/options.h"
#include "bench/program/figures/compare.h"
#include "bench/program/figures/run_record.h"

// Writes what the arguments ask for; saved is the run compared with (nullptr:
// none), lost whether a figure is missing (no note beside the pictures then),
// tables the terminal's tables and notes for the page, time and commandLine
// the run's start and command. Returns 2 when the history cannot take the run
// (the page is not written then), 1 when a file could not be written, else 0.
int rcBenchWriteRunOutputs(const BenchRun* run, const BenchArgs* args, const SavedRun* saved, bool lost,
                      const std::string& tables, const std::string& time, const std::string& commandLine);
