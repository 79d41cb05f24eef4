// What the runners tell as they go, for whoever shows the run (the terminal:
// outputs/terminal.h). The runners print nothing themselves: they call these,
// each of which may be null, as may the observer itself.
#pragma once

#include <cstddef>

struct BenchPlan;
struct BenchConfig;
struct BenchDriverRun;

struct BenchObserver {
    void* data = nullptr;

    // The rounds (run/rounds.h):
    // A driver's first window opened with the driver drawing.
    void (*driverStarted)(void* data, const BenchPlan* plan, const BenchDriverRun* driver) = nullptr;
    // A driver will not run: driver->skipReason says why.
    void (*driverSkipped)(void* data, const BenchDriverRun* driver) = nullptr;
    // The interruption killed a round's child in the middle of its
    // progress line.
    void (*childCut)(void* data) = nullptr;

    // The pairs of a paired run (run/pairs.h):
    // A configuration's pairs begin.
    void (*pairsStarted)(void* data, const BenchConfig* config) = nullptr;
    // A pair ended, kept or dropped.
    void (*pairEnded)(void* data, bool kept) = nullptr;
    // A configuration's pairs are over.
    void (*pairsEnded)(void* data, const BenchConfig* config) = nullptr;

    // The counts of --count-work (run/work_count.h):
    // The counts begin: this many processes, of this program alone or
    // (paired) of this program and the baseline.
    void (*countsStarted)(void* data, size_t processes, bool paired) = nullptr;
    // One count ended, counted or not.
    void (*countEnded)(void* data, bool counted) = nullptr;
    // Every count has ended.
    void (*countsEnded)(void* data) = nullptr;

    // The traces of --traces (run/traces.h):
    // The traces begin: this many configurations.
    void (*tracesStarted)(void* data, size_t configs) = nullptr;
    // One configuration's trace and replays ended: well, not, or left out.
    void (*traceEnded)(void* data, bool good, bool leftOut) = nullptr;
    // Every trace has ended.
    void (*tracesEnded)(void* data) = nullptr;
};
