// One side of a paired run (run/pairs.h), in a process of its own started
// by the benchmark that drives it: it reads the benchmark's commands from
// one descriptor and answers through another (RC_BENCH_PAIR_IN_FD and
// RC_BENCH_PAIR_OUT_FD, run/protocol.h).
#pragma once

#include "bench/program/setup/configs.h"
#include "bench/program/setup/platform_names.h"

// Says which pair protocol it speaks, opens its surface at width x height as
// a round's child does (a window on the X display, or on EGL an offscreen
// surface on the device given, -1 the surfaceless platform), builds the
// scene and starts the configuration, then draws what the benchmark asks
// for through in and answers through out, until told to quit. Returns the
// exit status.
int rcBenchRunPairSide(const BenchConfig* config, int width, int height, BenchPlatform platform, int device, int in,
                       int out);
