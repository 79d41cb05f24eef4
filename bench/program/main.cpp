// zarelloop-bench: the ride for a fixed number of frames under named
// configurations, with frame times, CPU and GPU time, the load per frame, a
// score, and an optional check of a picture against a reference.
//
// The program in its rooms: setup/ reads the command line and plans the run;
// run/ runs the rounds or the pairs in child processes and returns one
// record of what happened; figures/ holds that record, the statistics and
// comparisons made of it, and the decisions (figures/decisions.h) made into
// it before anything is written; outputs/ only renders the record: the
// terminal, the JSON lines, the JUnit report, the history and the results
// page.
//
// Each window size runs in a child process of its own, because the window
// toolkit keeps one window per process, and so that a crash, a hang or a lost
// display costs only the figure being measured (run/rounds.h). The
// configurations run in interleaved rounds (A B C ... A B C ...), each round
// in fresh processes, and the rounds are pooled.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>

#include "base/data_directory.h"
#include "base/version.h"
#include "bench/program/figures/bisect.h"
#include "bench/program/figures/compare.h"
#include "bench/program/figures/decisions.h"
#include "bench/program/figures/interrupted.h"
#include "bench/program/outputs/changes_report.h"
#include "bench/program/outputs/history_import.h"
#include "bench/program/outputs/report.h"
#include "bench/program/outputs/run_outputs.h"
#include "bench/program/outputs/terminal.h"
#include "bench/program/run/child.h"
#include "bench/program/run/interruption.h"
#include "bench/program/run/pair_side.h"
#include "bench/program/run/pairs.h"
#include "bench/program/run/protocol.h"
#include "bench/program/run/rounds.h"
#include "bench/program/run/traces.h"
#include "bench/program/run/work_count.h"
#include "bench/program/setup/configs.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"
#include "bench/program/setup/invocation.h"
#include "bench/program/setup/option_table.h"
#include "bench/program/setup/options.h"
#include "bench/program/setup/plan.h"
#include "bench/program/setup/platforms.h"

namespace {

// Everything that can stop the run is checked before its first frame.
int prepare(const BenchOptions* options, BenchPlan* plan, SavedRun* saved) {
    int status = rcBenchMakePlan(options, plan);
    std::string error;
    if (status == RC_BENCH_GO_AHEAD && !options->expectFile.empty() &&
        !rcBenchReadExpectations(options->expectFile, &plan->expectations, &error))
        status = rcBenchUsageError(error);
    if (status == RC_BENCH_GO_AHEAD) status = rcBenchCheckValgrind(options);
    if (status == RC_BENCH_GO_AHEAD) status = rcBenchCheckApitrace(options);
    if (status == RC_BENCH_GO_AHEAD) status = rcBenchPrepareOutputs(plan);
    if (status == RC_BENCH_GO_AHEAD && !options->compareFile.empty() && !rcBenchLoadSavedRun(plan, saved, &error))
        status = rcBenchError(RC_BENCH_EXIT_USAGE, error);
    if (status == RC_BENCH_GO_AHEAD) status = rcBenchCheckRunnable(plan);
    return status;
}

// A history that could not take the run, or whose server was lost, ends
// the run with that status; a run in which no driver could start measured
// nothing, a status of its own. Otherwise a failed validation (or an output
// not written) outranks a lost figure, which outranks a slower one.
int exitStatus(const BenchTally* tally, int written) {
    if (written == RC_BENCH_EXIT_USAGE || written == RC_BENCH_EXIT_HISTORY_LOST) return written;
    if (tally->noDriver) return RC_BENCH_EXIT_NO_DRIVER;
    if (written != RC_BENCH_EXIT_OK || tally->failed > 0) return RC_BENCH_EXIT_FAILED;
    if (tally->lost) return RC_BENCH_EXIT_LOST;
    if (tally->slower > 0) return RC_BENCH_EXIT_SLOWER;
    return tally->inconclusive > 0 ? RC_BENCH_EXIT_INCONCLUSIVE : RC_BENCH_EXIT_OK;
}

// An interrupted run ends with 128 and the signal's number, as a shell
// reports a program the signal ended, after one line of what it kept.
int interrupted(const BenchRecord* record) {
    const int signal = rcBenchInterruption();
    if (record->interrupted != 0)
        rcBenchError(128 + signal, rcBenchInterruptedLine(record));
    else
        rcBenchError(128 + signal, "interrupted by " + rcBenchSignalName(signal) +
                                       " once the measuring was over: the outputs hold the whole run");
    return 128 + signal;
}

// Measures what the plan asks for into one record: the rounds, or the pairs
// of a paired run; and the work of either, where it is counted.
int measure(const BenchPlan* plan, BenchRecord* record) {
    const BenchObserver observer = rcBenchTerminalObserver();
    if (!plan->baseline.empty()) {
        record->kind = RC_BENCH_RUN_PAIRED;
        const int refused = rcBenchRunPairs(plan, &record->paired, &observer);
        if (refused != RC_BENCH_GO_AHEAD) return refused;
        rcBenchCountPairedWork(plan, &record->paired, &observer);
        return RC_BENCH_GO_AHEAD;
    }
    rcBenchShowRunStart(plan);
    *record = rcBenchRunRounds(plan, &observer);
    rcBenchCountWork(plan, record, &observer);
    rcBenchRecordTraces(plan, record, &observer);
    rcBenchShowRunEnd(record);
    return RC_BENCH_GO_AHEAD;
}

// One side of a paired run, started by the benchmark that drives it.
int runPairSide(const BenchOptions* options) {
    const BenchConfig* config = rcBenchFindConfig(options->pairSide.c_str());
    if (config == nullptr) return rcBenchUsageError("unknown configuration '" + options->pairSide + "'");
    int width = 0, height = 0;
    rcBenchWindowSize(config, options->width, options->height, &width, &height);
    return rcBenchRunPairSide(config, width, height, rcBenchChoosePlatform(options), options->device,
                              RC_BENCH_PAIR_IN_FD, RC_BENCH_PAIR_OUT_FD);
}

}  // namespace

int main(int argc, char** argv) {
    // A file that reaches the size limit (ulimit -f) fails its write, which
    // the outputs report, instead of ending the program; the round
    // processes inherit this.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every process of the benchmark reads the texture pictures beside the
    // program (or installed with it), never from the working directory:
    // what it draws and counts is the same wherever it is started.
    rcChooseDataLookup(RC_DATA_BESIDE_PROGRAM);
    const std::string startTime = rcBenchUtcTime(std::time(nullptr));
    BenchOptions options;
    std::string error;
    if (!rcBenchParseOptions(argc, argv, &options, &error)) return rcBenchUsageError(error);
    switch (rcBenchRunKind(&options)) {
        case RC_BENCH_RUN_HELP:
            std::printf("%s", rcBenchUsage(rcBenchProgramName).c_str());
            return RC_BENCH_EXIT_OK;
        case RC_BENCH_RUN_VERSION:
            std::printf("%s %s\n", rcBenchProgramName, rcProgramVersion());
            return RC_BENCH_EXIT_OK;
        case RC_BENCH_RUN_LIST:
            rcBenchPrintConfigs();
            return RC_BENCH_EXIT_OK;
        case RC_BENCH_RUN_LIST_DEVICES: return rcBenchListDevices();
        case RC_BENCH_RUN_PAIR_SIDE: return runPairSide(&options);
        case RC_BENCH_RUN_COUNT_SIDE: return rcBenchRunCountSide(&options);
        case RC_BENCH_RUN_TRACE_SIDE: return rcBenchRunTraceSide(&options);
        case RC_BENCH_RUN_CHANGES: return rcBenchShowChanges(&options);
        case RC_BENCH_RUN_IMPORT: return rcBenchImportRun(&options);
        default: break;  // the rounds or the pairs, planned alike
    }

    // The run's id is made as it starts.
    const BenchRunFacts facts = rcBenchRunFacts(options.label, options.machine);
    BenchPlan plan;
    SavedRun saved;
    const int refused = prepare(&options, &plan, &saved);
    if (refused != RC_BENCH_GO_AHEAD) return rcBenchAbandonOutputs(&plan, refused);
    // From here on SIGINT, SIGTERM and SIGHUP stop the run in order
    // (run/interruption.h); before, with no child and nothing measured, they
    // end it as they would any program, a check of a history server that
    // does not answer among what they cut.
    rcBenchCatchInterruptions();

    BenchRecord record;
    const int stopped = measure(&plan, &record);
    if (stopped != RC_BENCH_GO_AHEAD) return rcBenchAbandonOutputs(&plan, stopped);
    record.interrupted = rcBenchInterruption();
    record.time = startTime;
    record.commandLine = rcBenchCommandLine(argc, argv);
    record.host = rcBenchHostName();
    record.facts = facts;
    rcBenchDecide(&plan, options.compareFile.empty() ? nullptr : &saved, &record);

    const BenchReport report = rcBenchMakeReport(&plan, &record);
    if (record.interrupted == 0 || rcBenchKeptFigures(&record)) rcBenchShowReport(&report);
    const int written = rcBenchWriteOutputs(&plan, &record, &report);
    std::fflush(stdout);
    if (rcBenchInterruption() != 0) return interrupted(&record);
    const int status = exitStatus(&record.tally, written);
    // The one status a run that measured everything well can still end
    // with: say which configurations it is for.
    if (status == RC_BENCH_EXIT_SLOWER) rcBenchError(status, rcBenchFailedText(&record, RC_BENCH_FAILED_SLOWER));
    // git bisect run's answer, and why, as its log shows it.
    if (options.bisect) std::printf("%s\n", rcBenchBisectLine(&record.paired, &options).c_str());
    return status;
}
