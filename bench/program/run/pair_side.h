// One side of a paired run (run/pairs.h), in a process of its own started
// by the benchmark that drives it: it reads the benchmark's commands from
// one descriptor and answers through another (RC_BENCH_PAIR_IN_FD and
// RC_BENCH_PAIR_OUT_FD, run/protocol.h).
#pragma once

#include "bench/program/setup/configs.h"

// Says which pair protocol it speaks, opens its window at width x height,
// builds the scene and starts the configuration, then draws what the
// benchmark asks for through in and answers through out, until told to
// quit. Returns the exit status.
int rcBenchRunPairSide(const BenchConfig* config, int width, int height, int in, int out);
