// What a run found, as the runner hands it to the outputs: for every driver
// each configuration's result, the samples pooled over the rounds, each
// window size's start-up and memory figures, whether the driver started, and
// whether the display was lost. The runner fills it; nothing in it is printed
// until an output renders it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/figures/result.h"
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
    int swapInterval = -1;
    std::string device;        // what the GL drew on: "X display :0", "surfaceless", "device 0 (...)"
    std::string accumulation;  // where antialiasing summed its passes: "buffer", "emulated" or "none"
    bool gpuTimer = false;
    std::vector<BenchResult> results;  // one per planned configuration
    std::vector<BenchPool> pools;
    std::vector<BenchSizeFigures> sizes;  // one per group
};

struct BenchRecord {
    std::vector<BenchDriverRun> drivers;  // one per planned driver, in the same order
    bool displayLost = false;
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

// True when a figure of the run is missing: a skipped driver, a lost figure,
// a round without timings, or a lost display.
bool rcBenchAnyLost(const BenchPlan* plan, const BenchRecord* record);
