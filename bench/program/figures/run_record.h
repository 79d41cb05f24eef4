// What this process gathers of a run: the planned configurations, grouped by
// window size, and for every driver each configuration's result, the samples
// pooled over the rounds, each window size's start-up and memory figures, and
// the figures that were lost and why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/setup/options.h"
#include "bench/program/setup/configs.h"
#include "bench/program/figures/result.h"
#include "bench/program/run/child.h"

// Configurations that share one window size: indices into the planned list.
struct BenchGroup {
    int width;
    int height;
    std::vector<size_t> configs;
};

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
    bool skipped = false;
    bool headerShown = false;
    std::string renderer, version, swapControl;
    int swapInterval = -1;
    bool gpuTimer = false;
    std::vector<BenchResult> results;  // one per planned configuration
    std::vector<BenchPool> pools;
    std::vector<BenchSizeFigures> sizes;  // one per group
};

// The run as this process plans and gathers it.
struct BenchRun {
    BenchPlan plan;
    int rounds = 1;
    int timeLimitS = RC_BENCH_DEFAULT_TIME_LIMIT_S;
    std::vector<const BenchConfig*> configs;
    std::vector<BenchGroup> groups;
    std::vector<BenchDriverRun> drivers;
    bool displayLost = false;
};

// Plans the configurations at the run's window size (width x height for
// those without a size of their own): one group, and so one window and one
// process a round, per window size.
void rcBenchGroupBySize(BenchRun* run, const std::vector<const BenchConfig*>& configs, int width, int height);

// Adds a driver (empty name: the system's own choice) with an empty result
// for every planned configuration and empty figures for every window size.
void rcBenchAddDriverRun(BenchRun* run, const std::string& name, int width, int height);

// "the system's driver" or the driver's name, for messages.
std::string rcBenchDriverLabel(const BenchDriverRun* driver);

// Notes a figure of the result as lost: what it was and why.
void rcBenchNoteLost(BenchResult* result, const std::string& what, const std::string& why);

// The name of a phase's figure as a lost-figure note gives it; the timings
// name their round when there are several.
std::string rcBenchLostWhat(const BenchRun* run, int32_t phase, int round);

// Pools the rounds into each of the driver's results.
void rcBenchFinishResults(const BenchRun* run, BenchDriverRun* driver);

// True when a figure of the run is missing: a skipped driver, a lost figure,
// a round without timings, or a lost display.
bool rcBenchAnyLost(const BenchRun* run);
