// Recording traces (--traces DIR): an apitrace trace of each configuration,
// for the trace-replay CI of a driver team. A process of the program is
// exec'ed under `apitrace trace --api egl` in a hidden mode (--trace-side
// NAME --size WxH --frames N) that draws the configuration's frames on
// surfaceless EGL with the fixed-step ride clock of the timed rounds, each
// frame ending in a buffer swap, the frame boundary apitrace counts, and
// exits. Each driver of the run then replays the trace as piglit's
// replayer does (`eglretrace --headless --snapshot=CALL` of the last
// frame's swap, found with `apitrace dump --calls=frame`), which gives the
// checksum of the last frame and its picture, held to the configuration's
// reference picture.
//
// What is not traced: antialiasing, whose accumulation buffer surfaceless
// EGL does not have (its frames would trace the stand-in, textures and a
// shader, not glAccum), and the load figures, which feedback mode gives the
// program in a buffer: a replay compares pictures, and feedback mode draws
// none.
#pragma once

#include <string>

#include "bench/program/figures/progress.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/setup/options.h"
#include "bench/program/setup/plan.h"

// Before the run: with --traces, apitrace and eglretrace must be on PATH.
// Returns RC_BENCH_GO_AHEAD, or 2 with one line saying what to install.
int rcBenchCheckApitrace(const BenchOptions* options);

// The hidden mode: draws the frames of the configuration --trace-side
// names at --size on surfaceless EGL, each ending in a buffer swap, and
// exits 0; 1 with the reason on standard error when the surface cannot be
// made or the frames give a GL error.
int rcBenchRunTraceSide(const BenchOptions* options);

// Records the trace of every planned configuration into the traces folder
// (on the first driver that started), and replays each on every driver
// that started, into record->traces. A trace or replay that fails is noted
// with its reason. Once the run is interrupted, nothing more is started.
void rcBenchRecordTraces(const BenchPlan* plan, BenchRecord* record, const BenchObserver* observer);
