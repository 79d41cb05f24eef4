/*
 * Reads the file of --import whole, parses it as one run record and turns it into a history run
 * under the machine chosen from the options and the record. The run is added to the --history file
 * only if it is not already there, and the outcome becomes the exit status.
 */
#include "bench/program/outputs/history_import.h"

#include <fstream>
#include <sstream>

#include "bench/program/outputs/json_run.h"
#include "bench/program/outputs/run_history.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"

int rcBenchImportRun(const BenchOptions* options) {
    const std::string& path = options->importFile;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // A file that did not open or could not be read fails here, before any parsing.
    if (!file || file.bad()) return rcBenchError(RC_BENCH_EXIT_USAGE, "cannot read " + path);
    BenchRecord record;
    std::string error;
    if (!rcBenchParseRunRecord(text.str(), path, &record, &error)) return rcBenchError(RC_BENCH_EXIT_USAGE, error);
    const HistoryRun run = rcBenchHistoryRun(&record, rcBenchHistoryMachine(options, &record));
    return rcBenchHistoryOutcomeStatus(rcBenchAddToHistoryOnce(options->historyFile, &run));
}
