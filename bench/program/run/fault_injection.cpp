/*
 * Reads ZARELLOOP_BENCH_FAULT and acts only when its CONFIG:PHASE: prefix matches the
 * configuration and phase under way. rcBenchInjectFault crashes, hangs or raises a GL error.
 * rcBenchInjectSlowdown matches only the timing phase and burns extra CPU after the frames. When
 * the variable is unset or names something else, each returns at once.
 */
#include "bench/program/run/fault_injection.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/program/figures/result.h"
#include "bench/program/run/child_clock.h"
#include "platform/gl.h"

void rcBenchInjectFault(const char* config, int32_t phase) {
    const char* fault = std::getenv("ZARELLOOP_BENCH_FAULT");
    if (fault == nullptr) return;
    // Any phase value other than the three named counts as load, so only a CONFIG:load: prefix can
    // match it.
    const char* phaseWord = phase == RC_PHASE_TIMING    ? "timing"
                            : phase == RC_PHASE_PICTURE ? "picture"
                            : phase == RC_PHASE_OWN     ? "own"
                                                        : "load";
    std::string prefix = std::string(config) + ":" + phaseWord + ":";
    // The match is on the prefix alone: for config fog at timing, fog:timing:crash matches but
    // fo:timing:crash does not, and the text after the prefix is the kind.
    if (std::strncmp(fault, prefix.c_str(), prefix.size()) != 0) return;
    std::string kind = fault + prefix.size();
    if (kind == "crash") raise(SIGSEGV);
    // pause returns after each handled signal, so the loop keeps the child hung until it is
    // killed.
    if (kind == "hang")
        for (;;) pause();
    if (kind == "glerror") glEnable(0xFFFF);  // GL_INVALID_ENUM, as a driver's own error would be
}

namespace {

// Turns of a loop the compiler must keep: a few instructions each.
void spin(long turns) {
    unsigned value = 1;
    for (long turn = 0; turn < turns; ++turn) {
        value = value * 1664525u + 1013904223u;
        // The empty asm claims to read and change value, so the compiler must keep every
        // multiply-add even though the result is never used.
        asm volatile("" : "+r"(value));
    }
}

}  // namespace

void rcBenchInjectSlowdown(const char* config, int frames, double cpuStartMs) {
    const char* fault = std::getenv("ZARELLOOP_BENCH_FAULT");
    if (fault == nullptr) return;
    const std::string prefix = std::string(config) + ":timing:";
    if (std::strncmp(fault, prefix.c_str(), prefix.size()) != 0) return;
    const std::string kind = fault + prefix.size();
    if (kind.compare(0, 7, "slower-") == 0) {
        const double share = std::atof(kind.c_str() + 7) / 100.0;
        // The extra CPU is share times the CPU spent since cpuStartMs: with 40 ms spent and
        // slower-25, it spins until 10 ms more have passed.
        const double until = rcBenchProcessCpuMs() + share * (rcBenchProcessCpuMs() - cpuStartMs);
        while (rcBenchProcessCpuMs() < until) spin(1000);
    } else if (kind.compare(0, 5, "work-") == 0) {
        // The extra turns scale with the frame count: work-500 after 60 frames spins 30000 turns.
        spin(static_cast<long>(frames) * std::atol(kind.c_str() + 5));
    }
}
