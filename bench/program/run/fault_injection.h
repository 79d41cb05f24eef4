// Faults put into a drawing child on purpose, for the tests of fault
// isolation: ZARELLOOP_BENCH_FAULT=CONFIG:PHASE:KIND, PHASE one of timing,
// picture, own, load and KIND one of crash (SIGSEGV), hang (forever) and
// glerror (GL_INVALID_ENUM, as a driver's own error would be).
//
// A slowdown planted on purpose, for the tests that must find one (a
// bisect of a history with one slower build): KIND slower-P spins on the
// CPU after the frames for P percent of the CPU time they took, so the
// frames' CPU time grows by P percent; KIND work-N runs N more turns of a
// fixed loop (a few instructions each) after each frame, so the counted
// work grows by a fixed amount a frame.
#pragma once

#include <cstdint>

// Called as each phase (BenchPhase) of a configuration begins: does what the
// variable asks for when it names this configuration and phase, otherwise
// nothing.
void rcBenchInjectFault(const char* config, int32_t phase);

// Called after `frames` frames of the timing phase (a round's frame, a pair
// side's segment, a counted frame) that began at cpuStartMs of the
// process's CPU time: adds the planted slowdown when the variable asks for
// one for this configuration, otherwise nothing.
void rcBenchInjectSlowdown(const char* config, int frames, double cpuStartMs);
