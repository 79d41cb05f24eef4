// The named configurations the benchmark runs: each starts from the default
// options and changes a few of them, at the run's window size or at a size of
// its own.
#pragma once

#include "base/display_options.h"

struct BenchConfig {
    const char* name;
    const char* description;
    int fixedWidth;   // 0: the run's window size (320 x 200 unless --size says otherwise)
    int fixedHeight;
    void (*apply)(DisplayOptions* options);
};

// Every configuration, in the order they run.
extern const BenchConfig rcBenchConfigs[];
int rcBenchConfigCount();

// nullptr for an unknown name.
const BenchConfig* rcBenchFindConfig(const char* name);

// The default options with the configuration's changes.
DisplayOptions rcBenchConfigOptions(const BenchConfig* config);

// The window the configuration runs in, given the run's size.
void rcBenchWindowSize(const BenchConfig* config, int runWidth, int runHeight, int* width, int* height);

// Prints the list --list shows: each configuration's name, its window size
// ("run size" for the run's) and what it changes.
void rcBenchPrintConfigs();
