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

// The two frame counts whose difference is counted. llvmpipe compiles a
// shader variant the first time a frame needs it, and on the ride's first
// frames new variants keep coming: between frames 10 and 30 of the default
// configuration a quarter of the count was LLVM compiling, after frame 30
// none, and frames 30-50 and 50-70 counted alike (12.7 M and 12.9 M a
// frame). So the first count draws 30 frames, and the second 20 more.
// Under valgrind llvmpipe draws a 320x200 frame in about 0.4 s, while its
// start-up (compiling the first shaders under the instrumentation) takes
// about half a minute: the start-up, not the frames, is most of a count.
// Antialiasing draws each frame eight times: its second count draws 10
// frames more (80 passes).
enum {
    RC_BENCH_COUNT_FIRST_FRAMES = 30,
    RC_BENCH_COUNT_SECOND_FRAMES = 50,
    RC_BENCH_COUNT_FIRST_FRAMES_ANTIALIAS = 30,
    RC_BENCH_COUNT_SECOND_FRAMES_ANTIALIAS = 40,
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

// The two frame counts of a configuration (antialiasing has its own;
// ZARELLOOP_BENCH_COUNT_FRAMES=N1,N2 chooses others, for tests).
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
