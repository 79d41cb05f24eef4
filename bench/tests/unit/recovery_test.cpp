/*
 * Checks rcBenchRecover, which takes the tasks still pending when a benchmark child died and
 * splits them into lost figures and tasks for the next child. Each case says where the child
 * stopped: the task index, the tasks already done, the phase under way and the reason. The lost
 * notes and remaining tasks are flattened to strings and compared in order. The expectations show
 * that the crashed phase is lost with the child's reason. A crash during the frames also loses
 * every later phase of that task with a reason that quotes the crash. A task with phases after the
 * crashed one goes back on the list holding only those phases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/program/run/recovery.h"

namespace {

// Every phase together, which the expectations print as 15 for a task that still has all of them.
const int32_t kAll = RC_PHASE_TIMING | RC_PHASE_PICTURE | RC_PHASE_OWN | RC_PHASE_LOAD;
// Having no timing phase, a crash during its frames loses no timings of its own, only the later
// phases that needed those frames.
const int32_t kResumed = RC_PHASE_PICTURE | RC_PHASE_LOAD;  // a task taken up again after its frames

struct RecoveryCase {
    const char* what;
    // rounds is the plan's round count and round the one under way; a lost timing is named with
    // its round only when rounds is above one.
    int rounds;
    int round;
    int32_t asked;     // the phases of the task under way
    int task;          // the task under way; -1 between tasks
    // How many pending tasks finished; with task -1, the task at this index is the next one, and
    // its frames count as lost.
    int doneTasks;
    int32_t phase;     // the phase under way; 0 between tasks
    const char* why;
    std::vector<std::string> lost;        // "CONFIG/what/why"
    std::vector<std::string> remaining;   // "CONFIG/phases"
};

// The reason given to each later phase of a task whose frames were cut off; the bare crash reason
// goes only to the phase under way.
const std::string kFrames = "the frames before it did not finish (driver crashed, SIGSEGV)";

// Writes a task as its config name and phase bits, the form of the remaining strings.
std::string name(const BenchTask& task) { return std::string(task.config->name) + "/" + std::to_string(task.phases); }

}  // namespace

TEST(BenchRecovery, AChildThatDiesLosesItsPhaseAndHandsOnTheRest) {
    const BenchConfig* first = rcBenchFindConfig("default");
    const BenchConfig* second = rcBenchFindConfig("flat");
    const std::string crash = "driver crashed, SIGSEGV";
    // Remaining phases are bit sums: after a crash in picture, 12 is own work and load; after own
    // work, 8 is load alone; a crash in load, the last phase, leaves nothing of that task. An
    // empty reason becomes "the process ended early".
    const std::vector<RecoveryCase> cases = {
        {"frames, first of two rounds", 2, 1, kAll, 0, 0, RC_PHASE_TIMING, "driver crashed, SIGSEGV",
         {"default/timings of round 1/" + crash, "default/picture/" + kFrames, "default/own work/" + kFrames,
          "default/load figures/" + kFrames},
         {"flat/15"}},
        {"frames, one round", 1, 1, kAll, 0, 0, RC_PHASE_TIMING, "driver crashed, SIGSEGV",
         {"default/timings/" + crash, "default/picture/" + kFrames, "default/own work/" + kFrames,
          "default/load figures/" + kFrames},
         {"flat/15"}},
        {"picture", 2, 1, kAll, 0, 0, RC_PHASE_PICTURE, "driver crashed, SIGSEGV",
         {"default/picture/" + crash},
         {"default/12", "flat/15"}},
        {"own work", 2, 1, kAll, 0, 0, RC_PHASE_OWN, "driver crashed, SIGSEGV",
         {"default/own work/" + crash},
         {"default/8", "flat/15"}},
        {"load, the last phase", 2, 1, kAll, 0, 0, RC_PHASE_LOAD, "driver crashed, SIGSEGV",
         {"default/load figures/" + crash},
         {"flat/15"}},
        {"frames of a later round", 3, 2, RC_PHASE_TIMING, 0, 0, RC_PHASE_TIMING, "driver crashed, SIGSEGV",
         {"default/timings of round 2/" + crash},
         {"flat/15"}},
        {"frames of a task taken up again", 2, 1, kResumed, 0, 0, RC_PHASE_TIMING, "driver crashed, SIGSEGV",
         {"default/picture/" + kFrames, "default/load figures/" + kFrames},
         {"flat/15"}},
        {"picture of a task taken up again", 2, 1, kResumed, 0, 0, RC_PHASE_PICTURE, "driver crashed, SIGSEGV",
         {"default/picture/" + crash},
         {"default/8", "flat/15"}},
        {"second task's frames, the first done", 2, 1, kAll, 1, 1, RC_PHASE_TIMING, "driver crashed, SIGSEGV",
         {"flat/timings of round 1/" + crash, "flat/picture/" + kFrames, "flat/own work/" + kFrames,
          "flat/load figures/" + kFrames},
         {}},
        {"between tasks: the next one's frames count as lost", 2, 1, kAll, -1, 1, 0, "driver crashed, SIGSEGV",
         {"flat/timings of round 1/" + crash, "flat/picture/" + kFrames, "flat/own work/" + kFrames,
          "flat/load figures/" + kFrames},
         {}},
        {"every task done", 2, 1, kAll, -1, 2, 0, "the process ended with status 1", {}, {}},
        {"no reason given", 1, 1, RC_PHASE_TIMING, 0, 0, RC_PHASE_TIMING, "",
         {"default/timings/the process ended early"},
         {"flat/15"}},
    };
    for (const RecoveryCase& c : cases) {
        BenchPlan plan;
        plan.rounds = c.rounds;
        // The task under way comes first with the case's phases; flat follows with every phase.
        std::vector<BenchTask> pending = {BenchTask{first, c.asked}, BenchTask{second, kAll}};
        // When the second task is under way or comes next, the first is the finished one with
        // every phase and the second carries the case's phases, so a task index of 1 or doneTasks
        // of 1 points at it.
        if (c.task == 1 || c.doneTasks == 1) pending = {BenchTask{first, kAll}, BenchTask{second, c.asked}};
        BenchChildEnd end;
        // Every case sets windowOpen, so the losses here are of phases after the window opened.
        end.windowOpen = true;
        end.task = c.task;
        end.doneTasks = c.doneTasks;
        end.phase = c.phase;
        end.why = c.why;
        // Given the plan for its round count, the current round, the pending list and how the
        // child ended, it returns the lost notes and the tasks for the next child.
        BenchRecovery recovery = rcBenchRecover(&plan, c.round, pending, &end);
        std::vector<std::string> lost, remaining;
        // Each note is joined as config/what/why so that whole vectors, order included, can be
        // compared.
        for (const BenchLostNote& note : recovery.lost)
            lost.push_back(std::string(note.config->name) + "/" + note.what + "/" + note.why);
        for (const BenchTask& task : recovery.remaining) remaining.push_back(name(task));
        EXPECT_EQ(lost, c.lost) << c.what;
        EXPECT_EQ(remaining, c.remaining) << c.what;
    }
}
