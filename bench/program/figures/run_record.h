// The one record of a run, whichever kind it was. A run of rounds fills,
// for every driver, each configuration's result, the samples pooled over
// the rounds, each window size's start-up and memory figures, whether the
// driver started, and whether the display was lost; a paired run fills each
// configuration's pairs. Once measuring is over, the run's decisions are
// made into it (figures/decisions.h): the comparison with a saved run, the
// gates each configuration failed, and the tally that decides the exit
// status. Every output only renders this record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/figures/paired.h"
#include "bench/program/figures/result.h"
#include "bench/program/figures/setting.h"
#include "bench/program/figures/trace_result.h"
#include "bench/program/setup/invocation.h"
#include "bench/program/setup/option_table.h"
#include "bench/program/setup/plan.h"

// The samples of one configuration that are pooled once the rounds are over.
struct BenchPool {
    std::vector<double> startupMs;
    std::vector<double> cpuMs;
    std::vector<double> gpuMs;
};

// One window size's start-up time in each round and its process's peak
// resident memory over the rounds.
struct BenchSizeFigures {
    int width;
    int height;
    std::vector<double> initMs;
    long peakRssKib = 0;
};

// One driver's share of the run: what its windows reported of the GL, and
// its results.
struct BenchDriverRun {
    std::string name;  // empty: the system's own choice
    bool started = false;  // a window opened with this driver drawing
    bool skipped = false;
    std::string skipReason;  // "did not start: the GL draws with ..."; empty unless skipped
    std::string renderer, version, swapControl;
    std::string vendor;  // GL_VENDOR
    int swapInterval = -1;
    std::string device;        // what the GL drew on: "X display :0", "surfaceless", "device 0 (...)"
    std::string accumulation;  // where antialiasing summed its passes: "buffer", "emulated" or "none"
    bool gpuTimer = false;
    std::vector<BenchResult> results;  // one per planned configuration
    std::vector<BenchPool> pools;
    std::vector<BenchSizeFigures> sizes;  // one per group
    // Decided once the run is over (figures/decisions.h): the score, the
    // geometric mean of the timed configurations' scores (0 with none),
    // and how many configurations were timed.
    double score = 0.0;
    int timed = 0;
};

// The run's counts that decide the program's exit status.
struct BenchTally {
    int failed = 0;     // configurations whose picture failed (a validation, or a paired run's two sides differing)
    int slower = 0;     // configurations slower, or more work, than --fail-on-slower allows
    bool lost = false;  // some figure is missing
    bool noDriver = false;  // no driver asked for could start: nothing was measured
    int expected = 0;  // configurations with a failure --expect foresaw (counted in none of the above)
    // Under --fail-on-slower, a paired run's configurations whose verdict
    // was inconclusive (pictures that differ are counted as failed instead).
    int inconclusive = 0;
};

struct BenchRecord {
    BenchRunKind kind = RC_BENCH_RUN_ROUNDS;  // the rounds or a paired run (setup/option_table.h)
    std::string time;         // when the run started: ISO 8601, UTC
    std::string host;         // the machine's host name
    std::string commandLine;  // as a shell would take it back
    // The run's id, label, and the machine and program it ran on; the GL's
    // part of its setting is in each result (renderer, version, platform,
    // device, driver).
    BenchRunFacts facts;
    std::vector<BenchDriverRun> drivers;  // rounds: one per planned driver, in the same order
    bool displayLost = false;
    // The signal (SIGINT, SIGTERM, SIGHUP) that stopped the run before its
    // end; 0: it ran to its end.
    int interrupted = 0;
    // A paired run: the baseline's program, the baseline as messages name
    // it, its program and the environment it ran with
    // ("/opt/old/zarelloop-bench MESA_X=1"), and one result per planned
    // configuration.
    std::string baselineProgram;
    std::string baseline;
    std::vector<BenchPairedResult> paired;

    // The decisions, made once the measuring is over.
    // With --compare: the first driver's configurations against the saved
    // run, in the planned order, and how many configurations are compared
    // (the comparisons' level allows for all of them).
    bool compared = false;
    int comparedConfigs = 0;
    std::vector<BenchConfigComparison> comparisons;
    // The parts of the setting in which the saved run differs from this one.
    std::vector<BenchSettingDifference> settingDifferences;
    BenchTally tally;
    // "no driver could start: iris did not start: ..."; empty when one did.
    std::string noDriver;
    // The file of --expect, and its lines that did not happen, each once:
    // "wireframe on softpipe: expected to fail, now passes: remove the line
    // 3 of known.txt (picture: softpipe draws wide lines ...)".
    std::string expectFile;
    std::vector<std::string> nowPasses;

    // With --traces: the trace of each planned configuration, in the
    // planned order, with each driver's replay of it.
    std::vector<BenchTrace> traces;
};

// A record with an empty result for every planned configuration and empty
// figures for every window size, for each planned driver.
BenchRecord rcBenchEmptyRecord(const BenchPlan* plan);

// "the system's driver" or the driver's name, for messages.
std::string rcBenchDriverLabel(const BenchDriverRun* driver);

// Notes a figure of the result as lost: what it was and why.
void rcBenchNoteLost(BenchResult* result, const std::string& what, const std::string& why);

// The name of a phase's figure as a lost-figure note gives it; the timings
// name their round when there are several.
std::string rcBenchLostWhat(const BenchPlan* plan, int32_t phase, int round);

// Pools the rounds into each of the driver's results.
void rcBenchFinishResults(const BenchPlan* plan, bool displayLost, BenchDriverRun* driver);

