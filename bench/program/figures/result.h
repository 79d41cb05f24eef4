// What a run found of one configuration on one driver, and the figures
// derived from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/figures/failure.h"
#include "bench/program/figures/stats.h"

enum BenchValidation : int32_t {
    RC_BENCH_NOT_VALIDATED = 0,
    RC_BENCH_PASS = 1,
    RC_BENCH_FAIL = 2,
};

// The version of the JSON lines' layout; a saved run must have this one to
// be compared with.
enum { RC_BENCH_JSON_FORMAT = 2 };

// The measurements of one configuration, in the order they run. A bit set of
// them says which a process is to report.
enum BenchPhase : int32_t {
    RC_PHASE_TIMING = 1,
    RC_PHASE_PICTURE = 2,
    RC_PHASE_OWN = 4,
    RC_PHASE_LOAD = 8,
};

// "timings", "picture", "own work", "load figures".
const char* rcBenchPhaseName(int32_t phase);

// A figure a run could not give, and why: {"load figures", "driver crashed, SIGSEGV"}.
struct LostFigure {
    std::string what;
    std::string why;
};

// What the runs of one configuration on one driver found, the rounds pooled.
struct BenchResult {
    std::string name;
    std::string driver;    // as given to --driver; empty: the system's own choice
    std::string renderer;  // GL_RENDERER
    std::string version;   // GL_VERSION
    int width = 0;
    int height = 0;
    int frames = 0;   // timed frames per round
    int rounds = 0;   // rounds whose timings arrived
    int stepMs = 0;   // the ride clock's step per frame
    double windowInitMs = 0.0;  // opening this size's window and building the scene (median of the rounds)
    double startupMs = 0.0;     // from the configuration's set-up to the end of its first frame (median)
    // Wall-clock frame times of every round in order, each round's first
    // frame left out (it counts as start-up).
    std::vector<double> frameMs;
    std::vector<double> roundMedianMs;  // each round's median frame time
    FrameStats stats{};                 // over frameMs
    double cpuMs = 0.0;  // median CPU time per frame of the whole process, all its threads
    double gpuMs = 0.0;  // median GPU time per frame from timer queries; NaN without them
    int swapInterval = -1;    // the swap interval in force; -1 when it is not known
    std::string swapControl;  // the GLX extension that set it; empty when none could
    std::string platform;     // "glx" or "egl"
    std::string device;       // what the GL drew on: "X display :0", "surfaceless", "device 0 (...)"
    std::string frameEnd;     // "swap" or "glFinish"
    // Where the antialiasing passes were summed: "buffer" (the accumulation
    // buffer), "emulated" (an offscreen target in its place); empty for a
    // configuration without antialiasing.
    std::string accumulation;
    bool loadMeasured = false;
    int triangles = 0;  // the feedback parser's count for the last frame
    float area = 0.0f;  // square pixels, the same frame
    bool ownMeasured = false;
    double ownWorkMs = 0.0;  // ride step, culling and carriage placement per frame, timed apart
    // With --count-work: the instructions the whole process executed per
    // frame (program and driver, every thread), counted under valgrind.
    bool workCounted = false;
    double instructionsPerFrame = 0.0;
    int validation = RC_BENCH_NOT_VALIDATED;
    int worstDifference = 0;  // largest difference of one colour channel, 0 .. 255
    double overShare = 0.0;   // share of pixels with a channel difference above the tolerance
    std::string validationNote;  // why a validation failed, when not the difference
    long peakRssKib = 0;  // peak resident memory of the process that ran this window size
    std::vector<LostFigure> lost;
    // The run was interrupted before its rounds (or its count) were over.
    bool interrupted = false;
    // The gates it failed, decided once the run is over (figures/decisions.h).
    std::vector<BenchFailure> failures;
    // The lines of --expect that named it and did not happen: "expected to
    // fail, now passes: remove the line 3 of known.txt (picture: ...)".
    std::vector<std::string> nowPasses;
};

double rcBenchDepthComplexity(const BenchResult* result);
double rcBenchMegapixels(const BenchResult* result);
// ownWorkMs as a share of the median frame time (0 when there is no median).
double rcBenchOwnShare(const BenchResult* result);
// The largest distance of a round's median from the pooled median, as a share of it.
double rcBenchRoundSpread(const BenchResult* result);
// Whether the frame times arrived from at least one round.
bool rcBenchTimed(const BenchResult* result);

// "lost: load figures: driver crashed, SIGSEGV; ..." or empty.
std::string rcBenchLostText(const BenchResult* result);
// "accumulation: emulated" where antialiasing summed its passes without an
// accumulation buffer, or empty.
std::string rcBenchAccumulationText(const BenchResult* result);
// The remarks after a row of the frame table: the accumulation text and
// the lost figures, each where there is one.
std::string rcBenchRowRemarks(const BenchResult* result);

// The driver a result was measured on: the name given to --driver, or else
// the renderer's first word ("llvmpipe"), so runs on one driver line up in
// the history however it was chosen.
std::string rcBenchResultDriver(const BenchResult* result);

// "pass", "FAIL" or "-" for one not validated.
const char* rcBenchValidationWord(int32_t validation);

// A validated picture's verdict: "pass (worst difference 3, 0.00% of pixels
// over 16)", with the note after a colon where there is one.
std::string rcBenchValidationText(const BenchResult* result);
