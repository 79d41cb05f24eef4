// The clocks a drawing child reads: the wall-clock time between two moments
// and the CPU time of the whole process.
#pragma once

#include <chrono>

using BenchSteadyClock = std::chrono::steady_clock;

// From one moment to a later one, in ms.
double rcBenchMsBetween(BenchSteadyClock::time_point from, BenchSteadyClock::time_point to);

// The CPU time of the whole process, every thread of it (a software
// renderer's rasteriser threads among them), in ms.
double rcBenchProcessCpuMs();
