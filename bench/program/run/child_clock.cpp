/*
 * Both clocks in milliseconds: a steady-clock interval as a double, and the CPU clock's seconds
 * and nanoseconds summed.
 */
#include "bench/program/run/child_clock.h"

#include <time.h>

double rcBenchMsBetween(BenchSteadyClock::time_point from, BenchSteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double rcBenchProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
