// zarelloop-bench: the ride for a fixed number of frames under named
// configurations, with frame times, CPU and GPU time, the load per frame, a
// score, and an optional check of a picture against a reference.
//
// The program in its rooms: setup/ reads the command line and plans the run;
// run/ runs the rounds in child processes and returns a record of what
// happened; figures/ holds that record and the statistics and comparisons
// made of it; outputs/ renders the record: the terminal, the JSON lines, the
// history and the results page.
//
// Each window size runs in a child process of its own, because the window
// toolkit keeps one window per process, and so that a crash, a hang or a lost
// display costs only the figure being measured (run/rounds.h). The
// configurations run in interleaved rounds (A B C ... A B C ...), each round
// in fresh processes, and the rounds are pooled.
#include <cstdio>
#include <ctime>
#include <string>

#include "base/version.h"
#include "bench/program/figures/compare.h"
#include "bench/program/outputs/report.h"
#include "bench/program/outputs/run_outputs.h"
#include "bench/program/outputs/terminal.h"
#include "bench/program/run/child.h"
#include "bench/program/run/pair_side.h"
#include "bench/program/run/pairs.h"
#include "bench/program/run/protocol.h"
#include "bench/program/run/rounds.h"
#include "bench/program/run/work_count.h"
#include "bench/program/setup/configs.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/invocation.h"
#include "bench/program/setup/options.h"
#include "bench/program/setup/plan.h"
#include "bench/program/setup/platforms.h"

namespace {

// Everything that can stop the run is checked before its first frame.
int prepare(const BenchOptions* options, BenchPlan* plan, SavedRun* saved) {
    int status = rcBenchMakePlan(options, plan);
    if (status == RC_BENCH_GO_AHEAD) status = rcBenchCheckValgrind(options);
    if (status == RC_BENCH_GO_AHEAD) status = rcBenchPrepareOutputs(plan);
    std::string error;
    if (status == RC_BENCH_GO_AHEAD && !options->compareFile.empty() && !rcBenchLoadSavedRun(plan, saved, &error))
        status = rcBenchError(2, error);
    if (status == RC_BENCH_GO_AHEAD) status = rcBenchCheckRunnable(plan);
    return status;
}

// A run in which no driver could start measured nothing: status 6 of its own.
// Otherwise a failed validation outranks a lost figure, which outranks a
// slower one.
int exitStatus(const BenchTally* tally, int written) {
    if (written == 2) return 2;
    if (written == RC_BENCH_HISTORY_LOST) return RC_BENCH_HISTORY_LOST;
    if (tally->noDriver) return 6;
    if (written != 0 || tally->failed > 0) return 1;
    if (tally->lost) return 3;
    return tally->slower > 0 ? 4 : 0;
}

// A paired run in place of the rounds; its outputs were prepared with the
// plan, as a run of rounds' are.
int runPaired(const BenchPlan* plan, const BenchRunFacts* facts) {
    std::vector<BenchPairedResult> results;
    const BenchObserver observer = rcBenchTerminalObserver();
    const int refused = rcBenchRunPairs(plan, &results, &observer);
    if (refused != RC_BENCH_GO_AHEAD) return refused;
    rcBenchCountPairedWork(plan, &results, &observer);
    const BenchReport report = rcBenchMakePairedReport(plan, &results);
    rcBenchShowReport(&report);
    const int written = rcBenchWritePairedOutputs(plan, &results, &report, facts);
    std::fflush(stdout);
    return exitStatus(&report.tally, written);
}

// One side of a paired run, started by the benchmark that drives it.
int runPairSide(const BenchOptions* options) {
    const BenchConfig* config = rcBenchFindConfig(options->pairSide.c_str());
    if (config == nullptr) return rcBenchUsageError("unknown configuration '" + options->pairSide + "'");
    int width = 0, height = 0;
    rcBenchWindowSize(config, options->width, options->height, &width, &height);
    return rcBenchRunPairSide(config, width, height, RC_BENCH_PAIR_IN_FD, RC_BENCH_PAIR_OUT_FD);
}

}  // namespace

int main(int argc, char** argv) {
    const BenchRunFacts facts{rcBenchUtcTime(std::time(nullptr)), rcBenchCommandLine(argc, argv)};
    BenchOptions options;
    std::string error;
    if (!rcBenchParseOptions(argc, argv, &options, &error)) return rcBenchUsageError(error);
    if (options.help) {
        std::printf("%s", rcBenchUsage(rcBenchProgramName).c_str());
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", rcBenchProgramName, rcProgramVersion());
        return 0;
    }
    if (options.list) {
        rcBenchPrintConfigs();
        return 0;
    }
    if (options.listDevices) return rcBenchListDevices();
    if (!options.pairSide.empty()) return runPairSide(&options);
    if (!options.countSide.empty()) return rcBenchRunCountSide(&options);

    BenchPlan plan;
    SavedRun saved;
    const int refused = prepare(&options, &plan, &saved);
    if (refused != RC_BENCH_GO_AHEAD) return refused;

    if (!plan.baseline.empty()) return runPaired(&plan, &facts);
    rcBenchShowRunStart(&plan);
    const BenchObserver observer = rcBenchTerminalObserver();
    BenchRecord record = rcBenchRunRounds(&plan, &observer);
    rcBenchCountWork(&plan, &record, &observer);
    rcBenchShowRunEnd(&record);

    const SavedRun* compared = options.compareFile.empty() ? nullptr : &saved;
    const BenchReport report = rcBenchMakeReport(&plan, &record, compared);
    rcBenchShowReport(&report);
    const int written = rcBenchWriteOutputs(&plan, &record, &report, compared, &facts);
    std::fflush(stdout);
    return exitStatus(&report.tally, written);
}
