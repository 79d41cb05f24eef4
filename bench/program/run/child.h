// The work loop of a round's child: configurations run in a real window
// (GLX) or on an offscreen surface (EGL, run/surface.h), in a process of
// their own: the timed frames with a fixed-step ride clock, the picture of a
// chosen frame (run/child_picture.h), the load of the last frame through the
// feedback parser and the program's own work per frame (run/own_work.h),
// each reported through a pipe as soon as it is known, with a progress line
// on standard error (run/progress.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/setup/configs.h"
#include "bench/program/setup/plan.h"

// One configuration's share of a process: the phases (BenchPhase bits) it
// is to report. The frames always run, since every later phase starts from
// the state they leave.
struct BenchTask {
    const BenchConfig* config;
    int32_t phases;
};

// The work of one process: one window size on one driver in one round.
struct BenchWork {
    int width;
    int height;
    std::string driver;  // empty: the system's own choice
    int round;           // 1-based, for the progress line
    int rounds;
    std::vector<BenchTask> tasks;
    // Where the runner says go on once it has taken the window's message
    // and printed what it prints of it (the driver's header): the progress
    // lines of the frames begin only then, so the two never share a line
    // of the terminal. -1: no runner waits on the window's message.
    int goFd = -1;
};

// Opens the one window (or offscreen surface) of this process at the work's
// size, builds the scene once and runs every task in order, each from the
// same ride position, writing messages (run/protocol.h) to fd; after the
// window's message it waits for the go (BenchWork::goFd). Returns the
// process's exit status: 0, or 1 when the window or surface cannot be made.
int rcBenchRunWork(const BenchPlan* plan, const BenchWork* work, int fd);

// rcBenchRunWork for a process that draws its own frames (a counted or a
// traced one): the messages go to a temporary file, read back to learn
// whether the frames were drawn. Returns 0 when they were, else the
// process's exit status, after saying why.
int rcBenchRunWorkHere(const BenchPlan* plan, const BenchWork* work);

// Called with the GL idle where the counted frames of a count begin and
// where they end (BenchPlan::countFrom): the valgrind that counts is told
// to dump its totals as each call begins. It does nothing, but it stays a
// call by this one name.
extern "C" void rcBenchCountMark();
