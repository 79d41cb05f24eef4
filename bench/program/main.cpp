// zarelloop-bench: the ride for a fixed number of frames under named
// configurations, with frame times, CPU and GPU time, the load per frame, a
// score, and an optional check of a picture against a reference.
//
// Each window size runs in a child process of its own, because the window
// toolkit keeps one window per process, and so that a crash, a hang or a lost
// display costs only the figure being measured (bench_rounds.h). The
// configurations run in interleaved rounds (A B C ... A B C ...), each round
// in fresh processes, and the rounds are pooled.
#include <cstdio>
#include <ctime>
#include <string>

#include "base/version.h"
#include "bench/program/setup/options.h"
#include "bench/program/figures/compare.h"
#include "bench/program/setup/configs.h"
#include "bench/program/bench_output_copy.h"
#include "bench/program/outputs/run_outputs.h"
#include "bench/program/setup/plan.h"
#include "bench/program/outputs/page_content.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/run/rounds.h"
#include "bench/program/outputs/terminal.h"

int main(int argc, char** argv) {
    const std::string startTime = rcBenchUtcTime(std::time(nullptr));
    BenchArgs args;
    std::string error;
    if (!rcBenchParseArgs(argc, argv, &args, &error)) return rcBenchUsageError(error);
    if (args.help) {
        std::printf("%s", rcBenchUsage(rcBenchProgramName).c_str());
        return 0;
    }
    if (args.version) {
        std::printf("%s %s\n", rcBenchProgramName, rcProgramVersion());
        return 0;
    }
    if (args.list) {
        rcBenchPrintConfigs();
        return 0;
    }

    BenchRun run;
    SavedRun saved;
    const int refused = rcBenchPrepareRun(&args, &run, &saved);
    if (refused >= 0) return refused;
    rcBenchShowRunStart(&run);
    rcBenchRunRounds(&run);
    for (BenchDriverRun& driver : run.drivers) rcBenchFinishResults(&run, &driver);

    // The page shows the tables and notes as printed here.
    OutputCopy tables;
    if (!args.reportDir.empty()) rcBeginOutputCopy(&tables);
    const SavedRun* compared = args.compareFile.empty() ? nullptr : &saved;
    const BenchTally tally = rcBenchShowResults(&run, compared, args.failOnSlower);
    const std::string tablesText = rcEndOutputCopy(&tables);

    const int written = rcBenchWriteRunOutputs(&run, &args, compared, tally.lost, tablesText, startTime,
                                          rcBenchCommandLine(argc, argv));
    if (written == 2) return 2;
    std::fflush(stdout);
    if (written != 0 || tally.failed > 0) return 1;
    if (tally.lost) return 3;
    return tally.slower > 0 ? 4 : 0;
}
