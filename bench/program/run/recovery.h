// What the runner does when a child process ends before its work is done:
// which figures are lost, and which tasks a new child takes on. A pure
// function of the tasks and of how the child ended, so the rule can be read
// and tested on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/figures/result.h"
#include "bench/program/run/child.h"
#include "bench/program/setup/plan.h"

// Where a child stopped: the task and phase it was in, or none.
struct BenchChildEnd {
    bool windowOpen = false;
    int task = -1;       // the task under way when it ended; -1 none
    int32_t phase = 0;   // the phase under way
    int doneTasks = 0;   // tasks finished
    bool clean = false;  // exited with 0
    std::string why;     // for an end that was not clean
};

struct BenchLostNote {
    const BenchConfig* config;
    std::string what;
    std::string why;
};

struct BenchRecovery {
    std::vector<BenchTask> remaining;  // for the next child, in order
    std::vector<BenchLostNote> lost;
};

// After a child that opened its window ended with tasks pending: the phase
// under way is lost (where the task asked for it). The task's later phases
// start again in a new child, unless the frames they start from are what
// failed: then they are lost too. The tasks after it follow unchanged.
// Nothing remains when every task was done.
BenchRecovery rcBenchRecover(const BenchPlan* plan, int round, const std::vector<BenchTask>& pending,
                             const BenchChildEnd* end);
