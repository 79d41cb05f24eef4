#include "bench/program/run/fault_injection.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/program/figures/result.h"
#include "platform/gl.h"

void rcBenchInjectFault(const char* config, int32_t phase) {
    const char* fault = std::getenv("ZARELLOOP_BENCH_FAULT");
    if (fault == nullptr) return;
    const char* phaseWord = phase == RC_PHASE_TIMING    ? "timing"
                            : phase == RC_PHASE_PICTURE ? "picture"
                            : phase == RC_PHASE_OWN     ? "own"
                                                        : "load";
    std::string prefix = std::string(config) + ":" + phaseWord + ":";
    if (std::strncmp(fault, prefix.c_str(), prefix.size()) != 0) return;
    std::string kind = fault + prefix.size();
    if (kind == "crash") raise(SIGSEGV);
    if (kind == "hang")
        for (;;) pause();
    if (kind == "glerror") glEnable(0xFFFF);  // GL_INVALID_ENUM, as a driver's own error would be
}
