// The run's rows in the history (--history): each timed result of a run of
// rounds, or each verdict of a paired run, added in one transaction under
// the machine's name; and, for the results page, the machine's series, the
// fleet's latest runs and the paired verdicts read back.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/run_record.h"
#include "bench/program/outputs/history.h"
#include "bench/program/setup/options.h"

// The machine the history records the run for: --machine, or the host the
// run was measured on.
std::string rcBenchHistoryMachine(const BenchOptions* options, const BenchRecord* record);

// The history's rows of the run.
HistoryRun rcBenchHistoryRun(const BenchRecord* record, const std::string& machine);

// What the page shows of the history, this run's included: the run's
// machine's series over the newest runs the change finder looks at, the
// rows of every machine's latest run, and every paired verdict.
struct HistoryReadBack {
    HistoryMachineRead read;
    // Why the history did not take the run; empty when it did.
    std::string failure;
};

// How adding the run went.
enum HistoryOutcome {
    RC_BENCH_HISTORY_ADDED = 0,  // and, where asked for, read back
    RC_BENCH_HISTORY_REFUSED,    // the history cannot take the run (message printed)
    RC_BENCH_HISTORY_UNWRITTEN,  // the history's file cannot be written (message printed)
    RC_BENCH_HISTORY_GONE,       // the server was lost on the way (message printed)
    RC_BENCH_HISTORY_PRESENT,    // the history holds the run already (rcBenchAddToHistoryOnce)
};

// The exit status of a run whose history write ended so: 0 for a run added
// (or there already), else as rcBenchHistoryRefusal, and
// RC_BENCH_EXIT_HISTORY_LOST for a server lost on the way.
int rcBenchHistoryOutcomeStatus(int outcome);

// The exit status of a history that cannot take the run: like any output,
// one that cannot be written is RC_BENCH_EXIT_FAILED; one the run cannot use
// (not a benchmark history, a newer schema, locked, a server that refuses)
// is RC_BENCH_EXIT_USAGE.
int rcBenchHistoryRefusal(HistoryError error);

// Adds the run to the history at location, saying so on the terminal,
// and with readBack reads what the page shows of it into *history.
int rcBenchAddToHistory(const std::string& location, const HistoryRun* run, bool readBack,
                        HistoryReadBack* history);

// Adds the run unless the history holds its run id already, which is said
// on the terminal (RC_BENCH_HISTORY_PRESENT): a run is added once.
int rcBenchAddToHistoryOnce(const std::string& location, const HistoryRun* run);
