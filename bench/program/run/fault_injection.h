// Faults put into a drawing child on purpose, for the tests of fault
// isolation: ZARELLOOP_BENCH_FAULT=CONFIG:PHASE:KIND, PHASE one of timing,
// picture, own, load and KIND one of crash (SIGSEGV), hang (forever) and
// glerror (GL_INVALID_ENUM, as a driver's own error would be).
#pragma once

#include <cstdint>

// Called as each phase (BenchPhase) of a configuration begins: does what the
// variable asks for when it names this configuration and phase, otherwise
// nothing.
void rcBenchInjectFault(const char* config, int32_t phase);
