// Counting each configuration's work (--count-work): the instructions per
// frame of a whole process, program and driver, every thread, counted by
// valgrind's callgrind. A process of the program is exec'ed under valgrind
// in a hidden mode (--count-side NAME --size WxH) that draws the
// configuration's frames the way the timed rounds do and exits; it calls
// rcBenchCountMark where the counted frames begin and end, and callgrind
// dumps its totals at each call, so the second dump holds those frames
// alone, without the start-up and shader compilation before them.
//
// Counting inside one process matters: an earlier design took the
// difference of two processes drawing 30 and 50 frames, and identical runs
// differed by up to 2 % a frame, since LLVM's work compiling the same
// shaders differs from process to process by a million instructions or so.
// Within one process, five identical runs' counts agree to 0.12 % or
// better. Mesa's shader cache is off in the counted process:
// a warm cache changes the count by nearly half.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/figures/run_record.h"
#include "bench/program/figures/progress.h"
#include "bench/program/setup/options.h"
#include "bench/program/setup/measuring.h"
#include "bench/program/setup/plan.h"

struct BenchPairedResult;

// Before the run: with --count-work, valgrind must be on PATH. Returns
// RC_BENCH_GO_AHEAD, or 2 with one line saying what to install.
int rcBenchCheckValgrind(const BenchOptions* options);

// The hidden mode: draws the frames of the configuration --count-side names
// at --size on --platform, marking the counted ones, and exits 0; 1 with the reason on standard
// error when the surface cannot be made or the frames give a GL error.
int rcBenchRunCountSide(const BenchOptions* options);

// One count to make: PROGRAM --count-side NAME under valgrind, with the
// environment given added; and what it gave: the instructions of the
// counted frames.
struct BenchCount {
    std::string program;
    const BenchConfig* config = nullptr;
    int width = 0;
    int height = 0;
    std::vector<std::string> environment;  // NAME=VALUE each
    bool counted = false;
    uint64_t instructions = 0;
    std::string why;  // why it was not counted: valgrind or the counted process failed, was killed or hung
    bool interrupted = false;  // the run was interrupted before the count was made
};

// The frames a configuration draws before its counted ones, and in all
// (antialiasing has its own;
// ZARELLOOP_BENCH_COUNT_FRAMES=N1,N2 chooses others, for tests).
void rcBenchCountFrames(const BenchConfig* config, int frames[2]);

// Makes the counts, as many at once as the machine has processors (a count
// does not depend on the machine's load, and valgrind's start-up is most of
// each), each within the plan's time limit, on the plan's platform and
// device; the observer (may be null) is told of each one as it ends. Once
// the run is interrupted, the counts under way are killed with their
// folders, and they and the counts not begun are marked interrupted.
void rcBenchRunCounts(const BenchPlan* plan, std::vector<BenchCount>* counts, const BenchObserver* observer);

// Counts every configuration of every driver that ran into the record; a
// count that fails is noted as a lost figure with its reason. The observer
// (may be null) is told when the counts begin, of each as it ends, and when
// they are over.
void rcBenchCountWork(const BenchPlan* plan, BenchRecord* record, const BenchObserver* observer);

// A paired run: counts this program and the baseline (with its
// environment) for every configuration, telling the observer as above.
void rcBenchCountPairedWork(const BenchPlan* plan, std::vector<BenchPairedResult>* results,
                            const BenchObserver* observer);
