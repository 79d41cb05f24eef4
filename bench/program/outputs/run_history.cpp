/*
 * Turns a finished run's record into a HistoryRun and adds it to the history, which is either a
 * file or a server. rcBenchHistoryRun gives one row per timed result of a run of rounds and one
 * paired row per configuration of a paired run. rcBenchAddToHistory appends these rows and, when
 * asked, reads back the machine's newest runs with the same options. rcBenchAddToHistoryOnce looks
 * the run id up first, so a run is added once. Each failed step is printed and mapped to a
 * HistoryOutcome, which rcBenchHistoryOutcomeStatus turns into an exit status.
 */
#include "bench/program/outputs/run_history.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "bench/program/outputs/history_changes.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"

namespace {

// A NaN or infinite figure becomes an empty optional, so the row carries no value for it rather
// than a non-finite number.
std::optional<double> measured(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The history's row for a result whose frame times arrived.
HistoryRow historyRow(const BenchResult* result) {
    HistoryRow row;
    row.renderer = result->renderer;
    row.glVersion = result->version;
    row.driver = rcBenchResultDriver(result);
    row.configuration = result->name;
    row.width = result->width;
    row.height = result->height;
    // The row's frame count is the number of frame times kept, narrowed to int.
    row.frames = static_cast<int>(result->frameMs.size());
    row.medianMs = result->stats.medianMs;
    // Median, worst, fps and score are copied as they are. Only the percentiles, the median's
    // bounds and the CPU and GPU times go through measured, so only these can be empty.
    row.p95Ms = measured(result->stats.p95Ms);
    row.p99Ms = measured(result->stats.p99Ms);
    row.worstMs = result->stats.worstMs;
    row.medianLowMs = measured(result->stats.medianLowMs);
    row.medianHighMs = measured(result->stats.medianHighMs);
    row.cpuMs = measured(result->cpuMs);
    row.gpuMs = measured(result->gpuMs);
    row.fps = result->stats.fps;
    row.score = result->stats.score;
    row.platform = result->platform;
    row.device = result->device;
    row.frameEnd = result->frameEnd;
    row.accumulation = result->accumulation;
    // Instructions per frame stay unset unless the work was counted. Validation stays unset for a
    // result not validated; otherwise it is "pass" for RC_BENCH_PASS and "fail" for any other
    // verdict.
    if (result->workCounted) row.instructionsPerFrame = result->instructionsPerFrame;
    if (result->validation != RC_BENCH_NOT_VALIDATED)
        row.validation = result->validation == RC_BENCH_PASS ? "pass" : "fail";
    return row;
}

// The history's row of one configuration of a paired run.
HistoryPairedRow pairedRow(const BenchPairedResult* result, const std::string& baseline) {
    HistoryPairedRow row;
    const BenchEstimate& e = result->estimate;
    row.configuration = result->name;
    row.renderer = result->renderer;
    row.baseline = baseline;
    row.measure = rcBenchPairedMeasure(result);
    // The change is kept only when there was at least one pair (units > 0), and the bounds only
    // where the estimate has an interval. All three still go through measured.
    if (e.units > 0) row.change = measured(e.change);
    if (e.interval) {
        row.low = measured(e.low);
        row.high = measured(e.high);
    }
    row.pairs = e.units;
    // The dropped figure is the number of entries in result->dropped, narrowed to int.
    row.dropped = static_cast<int>(result->dropped.size());
    row.verdict = rcBenchVerdictWord(result->verdict);
    row.pictureDiffers = result->pictureDiffers;
    return row;
}

// Whether the failure is the server's going or staying busy, which its
// retries did not outlast: the run is not there, and the rest of its
// outputs stand.
bool serverGone(const std::string& location, HistoryError error) {
    // A lost or unreachable history always counts as gone. A locked one counts as gone only when
    // the location is a server, so a locked file falls through to a refusal.
    return error == RC_HISTORY_LOST || error == RC_HISTORY_UNREACHABLE ||
           (error == RC_HISTORY_LOCKED && rcBenchHistoryIsServer(location));
}

// Says why a step against the history failed (with what that cost, where the
// server is gone) and gives the outcome the failure makes.
int failedStep(const std::string& location, HistoryError step, const std::string& error, const char* cost) {
    // Example: RC_HISTORY_UNREACHABLE prints the error with the cost appended and gives
    // RC_BENCH_HISTORY_GONE. RC_HISTORY_UNWRITABLE gives RC_BENCH_HISTORY_UNWRITTEN. Any other
    // error, such as a locked file, gives RC_BENCH_HISTORY_REFUSED.
    if (serverGone(location, step)) {
        rcBenchError(0, error + cost);
        return RC_BENCH_HISTORY_GONE;
    }
    rcBenchError(0, error);
    return step == RC_HISTORY_UNWRITABLE ? RC_BENCH_HISTORY_UNWRITTEN : RC_BENCH_HISTORY_REFUSED;
}

// Says that the history holds the run already, as run id.
int alreadyThere(const std::string& location, const HistoryRun* run, int64_t id) {
    // This goes to standard output rather than through rcBenchError; its outcome,
    // RC_BENCH_HISTORY_PRESENT, maps to exit status 0 in rcBenchHistoryOutcomeStatus.
    std::printf("the run %s is already in the history %s (run %lld); nothing added\n", run->runId.c_str(),
                rcBenchHistoryShownLocation(location).c_str(), static_cast<long long>(id));
    return RC_BENCH_HISTORY_PRESENT;
}

}  // namespace

std::string rcBenchHistoryMachine(const BenchOptions* options, const BenchRecord* record) {
    // --machine wins over the record's host, and an empty host becomes "unknown", so the run
    // always has a machine name.
    if (!options->machine.empty()) return options->machine;
    return record->host.empty() ? "unknown" : record->host;
}

HistoryRun rcBenchHistoryRun(const BenchRecord* record, const std::string& machine) {
    HistoryRun run;
    run.time = record->time;
    run.commandLine = record->commandLine;
    run.machine = machine;
    const BenchRunFacts& facts = record->facts;
    run.runId = facts.runId;
    run.label = facts.label;
    run.cpuModel = facts.cpuModel;
    run.cpuCores = facts.cpuCores;
    run.kernel = facts.kernel;
    run.programVersion = facts.programVersion;
    // Only results that rcBenchTimed accepts get a row. Every paired result gets one, each with
    // the record's baseline.
    for (const BenchDriverRun& driver : record->drivers)
        for (const BenchResult& result : driver.results)
            if (rcBenchTimed(&result)) run.rows.push_back(historyRow(&result));
    for (const BenchPairedResult& result : record->paired) run.paired.push_back(pairedRow(&result, record->baseline));
    return run;
}

int rcBenchAddToHistory(const std::string& location, const HistoryRun* run, bool readBack,
                        HistoryReadBack* history) {
    HistoryOptions options;
    // Lines the history tells on the way go through rcBenchError with status 0, as the failure
    // messages here do.
    options.tell = [](const std::string& line) { rcBenchError(0, line); };
    int64_t id = 0;
    std::string error;
    HistoryError appended = rcBenchAppendHistory(location, &options, run, &id, &error);
    // A run that is already present is reported and ends here, with no read-back.
    if (appended == RC_HISTORY_PRESENT) return alreadyThere(location, run, id);
    if (appended != RC_HISTORY_OK) {
        // Only an append failure is kept in history->failure, which the page uses to say the run
        // was missed. A failed read-back leaves it empty, since by then the run was added.
        history->failure = error;
        return failedStep(location, appended, error, "; the run was not written to the history");
    }
    std::printf("run %lld added to the history %s\n", static_cast<long long>(id),
                rcBenchHistoryShownLocation(location).c_str());
    // The read-back asks for the machine's newest RC_BENCH_CHANGE_WINDOW runs, the span the change
    // finder looks at.
    if (!readBack) return RC_BENCH_HISTORY_ADDED;
    HistoryWindow window;
    window.machine = run->machine;
    window.runs = RC_BENCH_CHANGE_WINDOW;
    const HistoryError read = rcBenchReadMachineHistory(location, &options, &window, &history->read, &error);
    // A failed read-back still returns a failure outcome, even though the run is already in the
    // history.
    if (read != RC_HISTORY_OK) return failedStep(location, read, error, "; the page shows no history");
    return RC_BENCH_HISTORY_ADDED;
}

int rcBenchHistoryRefusal(HistoryError error) {
    // An unwritable history costs RC_BENCH_EXIT_FAILED; every other error is a usage status.
    return error == RC_HISTORY_UNWRITABLE ? RC_BENCH_EXIT_FAILED : RC_BENCH_EXIT_USAGE;
}

int rcBenchAddToHistoryOnce(const std::string& location, const HistoryRun* run) {
    HistoryOptions options;
    options.tell = [](const std::string& line) { rcBenchError(0, line); };
    int64_t existing = 0;
    std::string error;
    // existing stays 0 unless the lookup finds the run id, so 0 here means the run is absent.
    const HistoryError found = rcBenchFindHistoryRun(location, &options, run->runId, &existing, &error);
    if (found != RC_HISTORY_OK) return failedStep(location, found, error, "; the run was not written to the history");
    if (existing != 0) return alreadyThere(location, run, existing);
    HistoryReadBack unread;
    // There is no read-back on this path, so the HistoryReadBack filled here is dropped.
    return rcBenchAddToHistory(location, run, false, &unread);
}

int rcBenchHistoryOutcomeStatus(int outcome) {
    switch (outcome) {
        // RC_BENCH_HISTORY_ADDED and RC_BENCH_HISTORY_PRESENT both fall to the default and exit 0.
        case RC_BENCH_HISTORY_REFUSED: return RC_BENCH_EXIT_USAGE;
        case RC_BENCH_HISTORY_UNWRITTEN: return RC_BENCH_EXIT_FAILED;
        case RC_BENCH_HISTORY_GONE: return RC_BENCH_EXIT_HISTORY_LOST;
        default: return RC_BENCH_EXIT_OK;
    }
}
