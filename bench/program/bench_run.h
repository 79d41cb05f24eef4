// Running configurations in a real window: the timed frames with a
// fixed-step ride clock, the picture of the last frame, its load through the
// feedback parser and the program's own work per frame.
#pragma once

#include <string>
#include <vector>

#include "bench/program/bench_configs.h"
#include "bench/program/bench_report.h"

// The ride clock advances exactly this much before every frame: the ride
// moves the same way on every machine, whatever its frame rate.
enum { RC_BENCH_STEP_MS = 20 };

struct BenchPlan {
    int frames;
    int stepMs;
    bool validate;
    std::string referenceDir;  // where NAME.png references are read from
    std::string pictureDir;    // empty: no pictures written
    bool progressOnTerminal;   // a counter with carriage returns instead of dots
};

// Configurations that share one window size.
struct BenchGroup {
    int width;
    int height;
    std::vector<const BenchConfig*> configs;
};

typedef void (*BenchReport)(const BenchResult* result, void* data);

// Opens the one window of this process at the group's size, builds the scene
// once and runs every configuration of the group, each from the same ride
// position, handing each result to report as soon as it is known. Returns 0;
// 1 when the window cannot be opened or a picture cannot be written.
int rcRunBenchGroup(const BenchPlan* plan, const BenchGroup* group, BenchReport report, void* data);
