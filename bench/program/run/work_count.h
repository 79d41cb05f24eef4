// Counting each configuration's work (--count-work): the instructions per
// frame of a whole process, program and driver, every thread, counted by
// valgrind's cachegrind. A process of the program is exec'ed under valgrind
// in a hidden mode (--count-side NAME --frames N --size WxH) that draws N
// frames of the configuration the way the timed rounds do and exits; two
// such counts at different frame counts give the work of one frame without
// the start-up and shader compilation both share. Mesa's shader cache is off
// in the counted process: a warm cache changes the count by nearly half.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/figures/run_record.h"
#include "bench/program/setup/options.h"
#include "bench/program/setup/plan.h"

struct BenchPairedResult;

// The two frame counts whose difference is counted. Under valgrind llvmpipe
// draws a 320x200 frame in about a second, and the start-up (the driver's
// JIT compiling the shaders) takes most of a count: 10 and 30 frames keep a
// default run of all configurations within a few minutes, and 20 frames are
// plenty for a figure that only adds up instructions. Antialiasing draws
// each frame eight times, so it counts 4 and 12.
enum {
    RC_BENCH_COUNT_FIRST_FRAMES = 10,
    RC_BENCH_COUNT_SECOND_FRAMES = 30,
    RC_BENCH_COUNT_FIRST_FRAMES_ANTIALIAS = 4,
    RC_BENCH_COUNT_SECOND_FRAMES_ANTIALIAS = 12,
};

// Before the run: with --count-work, valgrind must be on PATH. Returns
// RC_BENCH_GO_AHEAD, or 2 with one line saying what to install.
int rcBenchCheckValgrind(const BenchOptions* options);

// The hidden mode: draws --frames frames of the configuration --count-side
// names at --size on --platform, and exits 0; 1 with the reason on standard
// error when the surface cannot be made or the frames give a GL error.
int rcBenchRunCountSide(const BenchOptions* options);

// One count to make: PROGRAM --count-side NAME --frames N under valgrind,
// with the environment given added; and what it gave.
struct BenchCount {
    std::string program;
    const BenchConfig* config = nullptr;
    int width = 0;
    int height = 0;
    int frames = 0;
    std::vector<std::string> environment;  // NAME=VALUE each
    bool counted = false;
    uint64_t instructions = 0;
    std::string why;  // why it was not counted: valgrind or the counted process failed, was killed or hung
};

// The two frame counts of a configuration (antialiasing has its own).
void rcBenchCountFrames(const BenchConfig* config, int frames[2]);

// Makes the counts, as many at once as the machine has processors (a count
// does not depend on the machine's load, and valgrind's start-up is most of
// each), each within the plan's time limit, on the plan's platform and
// device; a dot on standard error for each one made.
void rcBenchRunCounts(const BenchPlan* plan, std::vector<BenchCount>* counts);

// Counts every configuration of every driver that ran into the record; a
// count that fails is noted as a lost figure with its reason. Progress on
// standard error.
void rcBenchCountWork(const BenchPlan* plan, BenchRecord* record);

// A paired run: counts this program and the baseline (with its
// environment) for every configuration.
void rcBenchCountPairedWork(const BenchPlan* plan, std::vector<BenchPairedResult>* results);
