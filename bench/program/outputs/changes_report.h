// --changes: the changes in a history's series, printed one by one, newest
// first, and written as JSON lines with --json; with --fail-on-slower, the
// exit status says whether the last builds made anything slower.
#pragma once

#include <string>
#include <vector>

#include "bench/program/outputs/history_changes.h"
#include "bench/program/setup/options.h"

// The lines that tell one change (a suspected one: its size, how many
// newest runs show it and the level they are measured against): the series, the figure, its direction and
// size with its interval, and the runs on either side (date, label, GL
// version), and whether the driver's version changed between them.
std::string rcBenchChangeText(const HistoryChange* change);

// One JSON object on one line (no line end).
std::string rcBenchChangeJsonLine(const HistoryChange* change);

// The changes that fail --fail-on-slower P: each series' newest change of
// its leading figure (the counted work where the runs counted it, else the
// time), when it is a slowdown of more than P percent that the newest runs
// have not undone. Suspected changes (a step in the newest runs, too few to
// confirm it) count the same way.
std::vector<const HistoryChange*> rcBenchChangesSlowerThan(const std::vector<HistoryChange>* changes,
                                                           double percent);

// Reads the history of --history and reports its changes; returns the exit
// status: 0, RC_BENCH_EXIT_SLOWER under --fail-on-slower, or the history's
// or the JSON file's refusal.
int rcBenchShowChanges(const BenchOptions* options);
