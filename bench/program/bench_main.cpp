// zarelloop-bench: the ride for a fixed number of frames under named
// configurations, with frame times, CPU and GPU time, the load per frame, a
// score, and an optional check of a picture against a reference.
//
// Each window size runs in a child process of its own, because the window
// toolkit keeps one window per process, and so that a crash, a hang or a lost
// display costs only the figure being measured: the child says through a pipe
// what it measures and hands over each figure as soon as it has it; when it
// dies or hangs, this process notes the figure as lost and starts a new child
// for the rest. The configurations run in interleaved rounds (A B C ... A B C
// ...), each round in fresh processes, and the rounds are pooled.
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/data_directory.h"
#include "base/version.h"
#include "bench/program/bench_args.h"
#include "bench/program/bench_compare.h"
#include "bench/program/bench_drivers.h"
#include "bench/program/bench_image.h"
#include "bench/program/bench_history.h"
#include "bench/program/bench_messages.h"
#include "bench/program/bench_output_copy.h"
#include "bench/program/bench_publish.h"
#include "bench/program/bench_reference.h"
#include "bench/program/bench_report.h"
#include "bench/program/bench_run.h"
#include "bench/program/bench_stats.h"
#include "platform/frame_timing.h"

// The build tree and the source tree's references, used while the program
// runs from the build tree; an installed program uses its data directory.
#ifndef ZARELLOOP_REFERENCE_DIR
#define ZARELLOOP_REFERENCE_DIR "bench/reference"
#endif
#ifndef ZARELLOOP_BUILD_DIR
// Passed to rcReferenceDirectory in main together with the executable's path and the reference
// folder.
#define ZARELLOOP_BUILD_DIR ""
#endif

namespace {

// Prefixes every error line and the usage text.
const char* const programName = "zarelloop-bench";

using SteadyClock = std::chrono::steady_clock;

// Configurations that share one window size: indices into the planned list.
struct BenchGroup {
    int width;
    int height;
    // Indices into Run::configs, which also index each DriverRun's results and pools.
    std::vector<size_t> configs;
};

// The samples of one configuration that are pooled once the rounds are over.
struct Pool {
    // One start-up figure per round that delivered frames; cpuMs has one entry per timed frame,
    // and gpuMs only the finite ones.
    std::vector<double> startupMs;
    std::vector<double> cpuMs;
    std::vector<double> gpuMs;
};

// One per group for each driver. initMs gets one entry for each child that opened a window, and
// peakRssKib is the largest ru_maxrss among the children of that size.
struct SizeFigures {
    int width;
    int height;
    std::vector<double> initMs;
    long peakRssKib = 0;
};

// Everything measured for one driver. results and pools run parallel to Run::configs and sizes to
// Run::groups. skipped stops any further children for this driver.
struct DriverRun {
    std::string name;  // empty: the system's own choice
    bool skipped = false;
    bool headerShown = false;
    std::string renderer, version, swapControl;
    // -1 when the window could not read the interval back; showHeader reports that case
    // separately.
    int swapInterval = -1;
    bool gpuTimer = false;
    std::vector<BenchResult> results;  // one per planned configuration
    std::vector<Pool> pools;
    std::vector<SizeFigures> sizes;    // one per group
};

// The whole run's plan and outcome. displayLost ends every later round and group, and broken turns
// the exit status into 1.
struct Run {
    BenchPlan plan;
    int rounds = 1;
    int timeLimitS = RC_BENCH_DEFAULT_TIME_LIMIT_S;
    bool validating = false;
    std::vector<const BenchConfig*> configs;
    std::vector<BenchGroup> groups;
    std::vector<DriverRun> drivers;
    bool displayLost = false;
    bool broken = false;  // a file could not be written
};

std::string driverLabel(const DriverRun* driver) { return driver->name.empty() ? "the system's driver" : driver->name; }

// The timeout is checked first, because a child killed on the deadline also shows as signalled.
// For example, SIGSEGV gives "driver crashed, SIGSEGV", and an unnamed signal gives "signal N".
std::string endReason(int status, bool timedOut, int limitS) {
    if (timedOut) return "hung, stopped after " + std::to_string(limitS) + " s";
    if (WIFSIGNALED(status)) {
        const char* name = sigabbrev_np(WTERMSIG(status));
        return std::string("driver crashed, ") +
               (name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(WTERMSIG(status)));
    }
    if (WIFEXITED(status)) return "the process ended with status " + std::to_string(WEXITSTATUS(status));
    return "the process stopped";
}

// Printed once per driver, at the first window message. The prefix names the driver only when
// there are several or one was named.
void showHeader(DriverRun* driver, const Run* run) {
    if (driver->headerShown) return;
    driver->headerShown = true;
    std::string prefix = run->drivers.size() > 1 || !driver->name.empty() ? "driver " + driverLabel(driver) + ": " : "";
    std::printf("%sGL renderer: %s; version %s\n", prefix.c_str(), driver->renderer.c_str(), driver->version.c_str());
    if (driver->swapControl.empty())
        std::printf("%swarning: no swap interval could be set (no GLX swap control); the figures may be capped by "
                    "the display's refresh rate\n",
                    prefix.c_str());
    else if (driver->swapInterval < 0)
        std::printf("%sswap interval: 0 asked for through %s, which cannot read it back\n", prefix.c_str(),
                    driver->swapControl.c_str());
    else
        std::printf("%sswap interval: %d (set through %s)%s\n", prefix.c_str(), driver->swapInterval,
                    driver->swapControl.c_str(),
                    driver->swapInterval != 0 ? "; the figures may be capped by the display's refresh rate" : "");
    std::fflush(stdout);
}

void noteLost(BenchResult* result, const std::string& what, const std::string& why) {
    result->lost.push_back(LostFigure{what, why});
}

// With several rounds, a lost timing phase names its round, for example "timings of round 3".
// finishResults relies on the "timings" prefix to tell whether timings were already noted.
std::string lostWhat(const Run* run, int32_t phase, int round) {
    if (phase == RC_PHASE_TIMING && run->rounds > 1) return "timings of round " + std::to_string(round);
    return rcBenchPhaseName(phase);
}

// Takes one message of the child into the results.
void takeMessage(Run* run, DriverRun* driver, size_t groupIndex, const std::vector<BenchTask>& tasks,
                 const BenchMessage& message, int round, bool* windowOpen) {
    const BenchMessageHeader& h = message.header;
    // The window message is accepted only at its exact size. A driver reported as not running is
    // marked skipped without setting *windowOpen.
    if (h.kind == RC_MSG_WINDOW && message.payload.size() == sizeof(WindowMessage)) {
        WindowMessage window;
        std::memcpy(&window, message.payload.data(), sizeof window);
        driver->renderer = window.renderer;
        driver->version = window.version;
        driver->swapControl = window.swapControl;
        driver->swapInterval = window.swapInterval;
        driver->gpuTimer = window.gpuTimer != 0;
        if (!window.driverRunning) {
            driver->skipped = true;
            std::printf("driver %s did not start: the GL draws with %s; skipped\n", driver->name.c_str(),
                        window.renderer);
            std::fflush(stdout);
            return;
        }
        *windowOpen = true;
        driver->sizes[groupIndex].initMs.push_back(window.windowInitMs);
        showHeader(driver, run);
        return;
    }
    // h.config indexes this child's task list, not Run::configs. It is mapped back by comparing
    // config pointers, and if a config appears twice in the plan the last index wins.
    if (h.config < 0 || static_cast<size_t>(h.config) >= tasks.size()) return;
    size_t configIndex = 0;
    for (size_t i = 0; i < run->configs.size(); ++i)
        if (run->configs[i] == tasks[static_cast<size_t>(h.config)].config) configIndex = i;
    BenchResult* result = &driver->results[configIndex];
    Pool* pool = &driver->pools[configIndex];
    const char* payload = message.payload.data();
    switch (h.kind) {
        case RC_MSG_FRAMES: {
            // A negative count is taken as zero, and the payload must be the head plus exactly
            // count samples. For example, 3 samples need sizeof(FramesMessage) + 3 *
            // sizeof(FrameSample) bytes.
            size_t count = static_cast<size_t>(std::max(h.value, 0));
            if (message.payload.size() != sizeof(FramesMessage) + count * sizeof(FrameSample)) return;
            FramesMessage head;
            std::memcpy(&head, payload, sizeof head);
            std::vector<FrameSample> samples(count);
            std::memcpy(samples.data(), payload + sizeof head, count * sizeof(FrameSample));
            // The first frame counts as start-up; the figures are those of the
            // frames after it (all of them when there is one).
            size_t first = count > 1 ? 1 : 0;
            std::vector<double> wall;
            for (size_t i = first; i < count; ++i) {
                wall.push_back(samples[i].wallMs);
                pool->cpuMs.push_back(samples[i].cpuMs);
                // Non-finite GPU times are left out, so a driver without timer queries leaves
                // gpuMs empty.
                if (std::isfinite(samples[i].gpuMs)) pool->gpuMs.push_back(samples[i].gpuMs);
            }
            // One median per round, next to the pooled frame times, for the spread between rounds.
            result->roundMedianMs.push_back(rcMedian(wall));
            result->frameMs.insert(result->frameMs.end(), wall.begin(), wall.end());
            pool->startupMs.push_back(head.startupMs);
            ++result->rounds;
            break;
        }
        case RC_MSG_PICTURE: {
            if (message.payload.size() != sizeof(PictureMessage)) return;
            PictureMessage picture;
            std::memcpy(&picture, payload, sizeof picture);
            result->validation = picture.validation;
            result->worstDifference = picture.worstDifference;
            result->overShare = picture.overShare;
            result->validationNote = picture.note;
            break;
        }
        case RC_MSG_LOAD: {
            if (message.payload.size() != sizeof(LoadMessage)) return;
            LoadMessage load;
            std::memcpy(&load, payload, sizeof load);
            result->loadMeasured = true;
            result->triangles = load.triangles;
            result->area = load.area;
            break;
        }
        case RC_MSG_OWN: {
            if (message.payload.size() != sizeof(double)) return;
            std::memcpy(&result->ownWorkMs, payload, sizeof(double));
            result->ownMeasured = true;
            break;
        }
        case RC_MSG_LOST: {
            std::string why(message.payload.begin(), message.payload.end());
            // Keeps only the text before the first zero byte of the payload.
            why = why.c_str();  // up to the terminating zero
            noteLost(result, lostWhat(run, h.value, round), why);
            break;
        }
        default: break;
    }
}

// Where a child stopped: the task and phase it was in, or none.
struct ChildEnd {
    // Set by takeMessage when a window message arrives; runGroup treats an end without it as a
    // driver that cannot start.
    bool windowOpen = false;
    int task = -1;       // the task under way when it ended; -1 none
    int32_t phase = 0;   // the phase under way
    int doneTasks = 0;   // tasks finished
    bool clean = false;  // exited with 0
    std::string why;     // for an end that was not clean
};

// Runs the tasks in one child process and takes its messages.
ChildEnd runChild(Run* run, DriverRun* driver, size_t groupIndex, const std::vector<BenchTask>& tasks, int round) {
    // On failure to make the pipe or the process, the default end is returned: not clean, no
    // window, with a reason.
    ChildEnd end;
    const BenchGroup& group = run->groups[groupIndex];
    int fds[2];
    if (pipe(fds) != 0) {
        end.why = std::string("no pipe: ") + std::strerror(errno);
        return end;
    }
    // Flushed before fork so that output buffered so far is not copied into the child and printed
    // twice.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child < 0) {
        end.why = std::string("no process: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return end;
    }
    if (child == 0) {
        close(fds[0]);
        // Ignoring SIGPIPE makes a write to a pipe whose reader is gone fail with an error instead
        // of killing the child.
        signal(SIGPIPE, SIG_IGN);
        if (!driver->name.empty()) {
            DriverChoice choice = rcDriverChoice(driver->name);
            // Set in the child only, before the bench work starts, so the parent's environment
            // stays as it was.
            setenv(choice.variable, choice.value.c_str(), 1);
        }
        BenchWork work{group.width, group.height, driver->name, round, run->rounds, tasks};
        int status = rcRunBenchWork(&run->plan, &work, fds[1]);
        close(fds[1]);
        std::fflush(stderr);
        // The child leaves through _exit after flushing stderr by hand, so it runs none of the
        // exit handlers it inherited from the parent.
        _exit(status);
    }
    // The parent must drop its copy of the write end. Otherwise reading would never see end of
    // file when the child exits, and would wait for the deadline.
    close(fds[1]);

    // A configuration may take the time limit in a round; a phase that draws
    // one frame (the picture, the load) gets 10 s and twenty of the round's
    // slowest frames, since a driver may hang in it (softpipe does in
    // feedback mode) and waiting out the whole limit would stall the run.
    const auto limit = std::chrono::seconds(run->timeLimitS);
    // deadline is what poll waits for. taskDeadline holds the full limit counted from the start of
    // the current task.
    SteadyClock::time_point deadline = SteadyClock::now() + limit;
    SteadyClock::time_point taskDeadline = deadline;
    double worstFrameMs = -1.0;
    bool timedOut = false;
    int limitS = run->timeLimitS;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        pollfd waiting{fds[0], POLLIN, 0};
        // With no time left, poll is not called and the zero is treated as a timeout.
        int ready = left.count() > 0 ? poll(&waiting, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            timedOut = true;
            // A hung child is killed outright; wait4 below collects it.
            kill(child, SIGKILL);
            break;
        }
        BenchMessage message;
        // A poll error, end of file or a malformed message all end the loop the same way as the
        // child's own exit.
        if (ready < 0 || !rcReadBenchMessage(fds[0], &message)) break;
        const BenchMessageHeader& h = message.header;
        if (h.kind == RC_MSG_PHASE) {
            // A phase message for a new task gives it the full limit again, and forgets the
            // previous task's slowest frame.
            if (h.config != end.task) {
                taskDeadline = SteadyClock::now() + limit;
                worstFrameMs = -1.0;
            }
            end.task = h.config;
            end.phase = h.value;
            // Every phase starts from the task's deadline, so a shortened one-frame deadline does
            // not carry over to a later phase.
            deadline = taskDeadline;
            limitS = run->timeLimitS;
            if ((h.value == RC_PHASE_PICTURE || h.value == RC_PHASE_LOAD) && worstFrameMs >= 0.0) {
                // Example: with a slowest frame of 50 ms, the cap is 10000 + 20 × 50 = 11000 ms.
                // It applies only when it ends before the task deadline, and limitS rounds up to
                // 11 s for the message.
                auto oneFrame = std::chrono::milliseconds(10000 + static_cast<long>(20.0 * worstFrameMs));
                if (SteadyClock::now() + oneFrame < deadline) {
                    deadline = SteadyClock::now() + oneFrame;
                    limitS = static_cast<int>((oneFrame.count() + 999) / 1000);
                }
            }
        } else if (h.kind == RC_MSG_DONE) {
            end.task = -1;
            end.phase = 0;
            ++end.doneTasks;
            // Between tasks the child gets a fresh full limit.
            deadline = SteadyClock::now() + limit;
        } else if (h.kind == RC_MSG_FRAMES) {
            size_t count = static_cast<size_t>(std::max(h.value, 0));
            if (message.payload.size() == sizeof(FramesMessage) + count * sizeof(FrameSample))
                for (size_t i = 0; i < count; ++i) {
                    FrameSample sample;
                    std::memcpy(&sample, message.payload.data() + sizeof(FramesMessage) + i * sizeof sample,
                                sizeof sample);
                    // The slowest frame is taken here, before takeMessage, so it is known when the
                    // next phase message arrives.
                    worstFrameMs = std::max(worstFrameMs, sample.wallMs);
                }
        }
        takeMessage(run, driver, groupIndex, tasks, message, round, &end.windowOpen);
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    // wait4 is retried when a signal interrupts it; the usage it fills supplies ru_maxrss, in
    // kilobytes on Linux.
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    SizeFigures* size = &driver->sizes[groupIndex];
    size->peakRssKib = std::max(size->peakRssKib, static_cast<long>(usage.ru_maxrss));
    end.clean = !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!end.clean) {
        end.why = endReason(status, timedOut, limitS);
        // When the display is unreachable, any unclean end is put down to that. The run-wide flag
        // then stops every later child.
        if (!tkDisplayReachable()) {
            end.why = "X display lost";
            run->displayLost = true;
        }
    }
    return end;
}

// Runs one window size's configurations of one round on one driver, in as
// many children as it takes: after a child dies, the next starts with the
// figures that remain.
void runGroup(Run* run, DriverRun* driver, size_t groupIndex, int round) {
    const BenchGroup& group = run->groups[groupIndex];
    std::vector<BenchTask> pending;
    for (size_t index : group.configs) {
        // Only round 1 measures the picture, own work and load; later rounds only time frames.
        int32_t phases = RC_PHASE_TIMING;
        if (round == 1) {
            phases |= RC_PHASE_OWN | RC_PHASE_LOAD;
            if (run->plan.pictureFrame > 0) phases |= RC_PHASE_PICTURE;
        }
        pending.push_back(BenchTask{run->configs[index], phases});
    }
    while (!pending.empty() && !driver->skipped && !run->displayLost) {
        ChildEnd end = runChild(run, driver, groupIndex, pending, round);
        // A clean exit must also have finished every task; a clean exit with tasks left falls
        // through and restarts the rest.
        if (end.clean && end.doneTasks == static_cast<int>(pending.size())) return;
        if (driver->skipped) return;
        // No window means the driver cannot work at this size. It is skipped for the rest of the
        // run, unless the display is gone, which is handled after the loop.
        if (!end.windowOpen) {
            if (run->displayLost) break;
            std::printf("driver %s could not start: no window at %dx%d (%s); skipped\n", driverLabel(driver).c_str(),
                        group.width, group.height, end.why.c_str());
            std::fflush(stdout);
            driver->skipped = true;
            return;
        }
        if (end.why.empty()) end.why = "the process ended early";
        // The task under way is blamed. If the child ended between tasks, the first unfinished one
        // is blamed. For example, with 2 done and no task under way, pending[2] is blamed.
        size_t stopped = static_cast<size_t>(end.task >= 0 ? end.task : end.doneTasks);
        if (stopped >= pending.size()) return;
        BenchTask task = pending[stopped];
        size_t configIndex = 0;
        for (size_t i = 0; i < run->configs.size(); ++i)
            if (run->configs[i] == task.config) configIndex = i;
        BenchResult* result = &driver->results[configIndex];
        // A child that sent no phase message yet for the task is treated as having failed while
        // timing.
        int32_t phase = end.phase != 0 ? end.phase : RC_PHASE_TIMING;
        if (task.phases & phase) noteLost(result, lostWhat(run, phase, round), end.why);
        // The later phases of the task start again in a new process, unless
        // the frames they start from are what failed.
        int32_t later = 0;
        // Phases whose flag value is above the failed one count as later, and only those the task
        // asked for.
        for (int32_t p : {RC_PHASE_PICTURE, RC_PHASE_OWN, RC_PHASE_LOAD})
            if (p > phase && (task.phases & p)) later |= p;
        std::vector<BenchTask> rest;
        // Later phases are retried in a new child only if the timed frames, which they start from,
        // finished. After a timing failure they are noted as lost below instead.
        if (later != 0 && phase != RC_PHASE_TIMING) rest.push_back(BenchTask{task.config, later});
        for (int32_t p : {RC_PHASE_PICTURE, RC_PHASE_OWN, RC_PHASE_LOAD})
            if (phase == RC_PHASE_TIMING && (later & p))
                noteLost(result, rcBenchPhaseName(p), "the frames before it did not finish (" + end.why + ")");
        // The blamed task is dropped and the tasks after it go to the next child.
        rest.insert(rest.end(), pending.begin() + static_cast<long>(stopped) + 1, pending.end());
        pending = rest;
    }
    // Every task still pending loses this round's timings, since no child can open a window any
    // more.
    if (run->displayLost) {
        for (const BenchTask& task : pending)
            for (size_t i = 0; i < run->configs.size(); ++i)
                if (run->configs[i] == task.config) noteLost(&driver->results[i], lostWhat(run, RC_PHASE_TIMING, round),
                                                              "X display lost");
    }
}

// Pools the rounds into each result's figures.
void finishResults(Run* run, DriverRun* driver) {
    for (size_t i = 0; i < driver->results.size(); ++i) {
        BenchResult* result = &driver->results[i];
        Pool* pool = &driver->pools[i];
        result->renderer = driver->renderer;
        result->version = driver->version;
        result->swapControl = driver->swapControl;
        // -1 when no swap control was found, whatever the window reported.
        result->swapInterval = driver->swapControl.empty() ? -1 : driver->swapInterval;
        result->stats = rcFrameStats(result->frameMs);
        result->startupMs = pool->startupMs.empty() ? 0.0 : rcMedian(pool->startupMs);
        // NaN marks a figure with no samples; startup and window init use 0 instead.
        result->cpuMs = pool->cpuMs.empty() ? std::nan("") : rcMedian(pool->cpuMs);
        result->gpuMs = pool->gpuMs.empty() ? std::nan("") : rcMedian(pool->gpuMs);
        // Each config index sits in exactly one group, as main builds them, so this takes the
        // figures of that one window size.
        for (size_t g = 0; g < run->groups.size(); ++g) {
            const BenchGroup& group = run->groups[g];
            if (std::find(group.configs.begin(), group.configs.end(), i) == group.configs.end()) continue;
            const SizeFigures& size = driver->sizes[g];
            result->windowInitMs = size.initMs.empty() ? 0.0 : rcMedian(size.initMs);
            result->peakRssKib = size.peakRssKib;
        }
        bool timingsNoted = false;
        // rfind from position 0 is a prefix test; it avoids adding a second timings note for the
        // same loss.
        for (const LostFigure& lost : result->lost) timingsNoted = timingsNoted || lost.what.rfind("timings", 0) == 0;
        // Example: 5 rounds planned and 2 delivered before the display went gives "timings of
        // rounds 3 to 5".
        if (run->displayLost && result->rounds < run->rounds && !timingsNoted)
            noteLost(result,
                     result->rounds > 0 ? "timings of rounds " + std::to_string(result->rounds + 1) + " to " +
                                              std::to_string(run->rounds)
                                        : "timings",
                     "X display lost");
    }
}

// True for a skipped driver, any noted loss, or a configuration with fewer rounds than planned, as
// well as for a lost display.
bool anyLost(const Run* run) {
    for (const DriverRun& driver : run->drivers) {
        if (driver.skipped) return true;
        for (const BenchResult& result : driver.results)
            if (!result.lost.empty() || result.rounds < run->rounds) return true;
    }
    return run->displayLost;
}

void showTables(const Run* run, const DriverRun* driver) {
    std::printf("\n");
    if (run->drivers.size() > 1) std::printf("driver %s\n", driverLabel(driver).c_str());
    std::printf("%s\n", rcBenchTableHeader(run->validating).c_str());
    for (const BenchResult& result : driver->results)
        std::printf("%s\n", rcBenchTableRow(&result, run->validating).c_str());
    std::printf("\n%s\n", rcBenchLoadHeader().c_str());
    for (const BenchResult& result : driver->results) std::printf("%s\n", rcBenchLoadRow(&result).c_str());

    // Only timed configurations enter the geometric mean; the others are counted and named below
    // it.
    std::vector<double> scores;
    int untimed = 0;
    for (const BenchResult& result : driver->results) {
        if (rcBenchTimed(&result))
            scores.push_back(result.stats.score);
        else
            ++untimed;
    }
    std::printf("\nscore: %.0f (geometric mean of the configurations' scores; a score is 10 x 1000 / median ms)\n",
                rcGeometricMean(scores));
    if (untimed > 0)
        std::printf("  %d configuration%s without timings left out of it\n", untimed, untimed == 1 ? "" : "s");
    std::string starts, memory;
    for (const SizeFigures& size : driver->sizes) {
        // A size that never opened a window has no start-up or memory figure and is left out of
        // both lines.
        if (size.initMs.empty()) continue;
        char line[128];
        std::snprintf(line, sizeof line, "%dx%d %.1f ms", size.width, size.height, rcMedian(size.initMs));
        starts += (starts.empty() ? "" : ", ") + std::string(line);
        // ru_maxrss is in KiB; dividing by 1024 gives MiB.
        std::snprintf(line, sizeof line, "%dx%d %.1f MiB", size.width, size.height, size.peakRssKib / 1024.0);
        memory += (memory.empty() ? "" : ", ") + std::string(line);
    }
    if (!starts.empty()) {
        std::printf("window start-up (opening the window and building the scene, once per size%s): %s\n",
                    run->rounds > 1 ? " and round; the median" : "", starts.c_str());
        std::printf("peak resident memory (the process of each window size, the largest of its rounds): %s\n",
                    memory.c_str());
    }
}

// Each driver's median beside the first driver's, with the ratio, and each
// driver's picture verdict.
void showDriverTable(const Run* run) {
    const DriverRun& first = run->drivers.front();
    std::printf("\ndrivers side by side: median frame time in ms, the ratio to %s%s\n", driverLabel(&first).c_str(),
                run->validating ? ", and the picture" : "");
    std::string header = std::string(18, ' ');
    // Pads the label into the 18-column first column.
    std::snprintf(&header[0], header.size() + 1, "%-18s", "configuration");
    for (const DriverRun& driver : run->drivers) {
        char cellText[64];
        std::snprintf(cellText, sizeof cellText, " %12s %7s%s", driver.name.c_str(), "ratio",
                      run->validating ? " picture" : "");
        header += cellText;
    }
    std::printf("%s\n", header.c_str());
    for (size_t i = 0; i < run->configs.size(); ++i) {
        char cellText[64];
        std::snprintf(cellText, sizeof cellText, "%-18s", run->configs[i]->name);
        std::string row = cellText;
        // The first driver's median is the base; 0 when it has no timings, which prints "-" for
        // every ratio in the row. Example: a base of 4.0 and 6.0 ms gives 1.50.
        double base = rcBenchTimed(&first.results[i]) ? first.results[i].stats.medianMs : 0.0;
        for (const DriverRun& driver : run->drivers) {
            const BenchResult& result = driver.results[i];
            bool timed = !driver.skipped && rcBenchTimed(&result);
            if (timed && base > 0.0)
                std::snprintf(cellText, sizeof cellText, " %12.3f %7.2f", result.stats.medianMs,
                              result.stats.medianMs / base);
            else if (timed)
                std::snprintf(cellText, sizeof cellText, " %12.3f %7s", result.stats.medianMs, "-");
            else
                std::snprintf(cellText, sizeof cellText, " %12s %7s", driver.skipped ? "skipped" : "lost", "-");
            row += cellText;
            if (run->validating) {
                const char* word = result.validation == RC_BENCH_PASS   ? "pass"
                                   : result.validation == RC_BENCH_FAIL ? "FAIL"
                                                                        : "-";
                std::snprintf(cellText, sizeof cellText, " %7s", word);
                row += cellText;
            }
        }
        std::printf("%s\n", row.c_str());
    }
}

// The comparison with the saved run; returns how many configurations are
// slower than the allowance (when one is given).
int showComparison(const Run* run, const SavedRun* saved, double failOnSlower) {
    // Only the first driver is compared with the saved run.
    const DriverRun& driver = run->drivers.front();
    std::printf("\ncompared with the saved run (Mann-Whitney U test on the frame times, two-sided: a change is "
                "called when p < %.2f and the medians differ by more than %.0f%%)\n",
                RC_BENCH_SIGNIFICANCE, 100.0 * RC_BENCH_NOISE_FLOOR);
    std::printf("%-18s %10s %10s %8s %10s  %s\n", "configuration", "old ms", "new ms", "change", "p", "verdict");
    int slower = 0;
    for (size_t i = 0; i < run->configs.size(); ++i) {
        const BenchResult& result = driver.results[i];
        const SavedConfig* old = nullptr;
        for (const SavedConfig& config : saved->configs)
            if (config.config.name == result.name) old = &config;
        if (old == nullptr) continue;
        if (!rcBenchTimed(&result) || old->frameMs.empty()) {
            std::printf("%-18s %10s %10s %8s %10s  %s\n", result.name.c_str(), "-", "-", "-", "-", "no timings");
            continue;
        }
        FrameComparison c = rcCompareFrames(old->frameMs, result.frameMs);
        std::printf("%-18s %10.3f %10.3f %+7.1f%% %10.2g  %s\n", result.name.c_str(), c.oldMedianMs, c.newMedianMs,
                    100.0 * c.change, c.p, rcBenchVerdictWord(c.verdict));
        // failOnSlower is a percentage, and a negative value turns the count off. Example: an
        // allowance of 10 counts a significant slowdown of change 0.12, since 12 > 10.
        if (failOnSlower >= 0.0 && c.verdict == RC_BENCH_SLOWER && 100.0 * c.change > failOnSlower) ++slower;
    }
    return slower;
}

// Adds the run to the history and writes its results page. Returns 2 when
// the history cannot take the run, 1 when the page cannot be written, else 0.
int publish(const Run* run, const BenchArgs* args, const SavedRun* saved, const std::string& tables,
            const std::string& time, const std::string& commandLine) {
    std::string error;
    HistoryOptions options;
    std::vector<HistoryPoint> history;
    if (!args->historyFile.empty()) {
        HistoryRun record{time, commandLine, {}};
        for (const DriverRun& driver : run->drivers)
            for (const BenchResult& result : driver.results)
                if (rcBenchTimed(&result)) record.rows.push_back(rcHistoryRow(&result));
        int64_t id = 0;
        // The history is read back only when a page will be written. A failure in either step
        // returns 2 before any page is made.
        if (rcAppendHistory(args->historyFile, &options, &record, &id, &error) != RC_HISTORY_OK ||
            (!args->reportDir.empty() &&
             rcReadHistory(args->historyFile, &options, &history, &error) != RC_HISTORY_OK)) {
            std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
            return 2;
        }
        std::printf("run %lld added to the history %s\n", static_cast<long long>(id), args->historyFile.c_str());
    }
    if (args->reportDir.empty()) return 0;

    ResultsPage page;
    std::vector<const BenchResult*> firsts;
    for (const DriverRun& driver : run->drivers)
        if (!driver.renderer.empty()) firsts.push_back(&driver.results.front());
    page.header = rcPageHeader(firsts, time, commandLine);
    page.table = tables;
    for (size_t i = 0; i < run->configs.size(); ++i) {
        PageConfig config{run->configs[i]->name, "", {}};
        for (const DriverRun& driver : run->drivers) {
            const BenchResult& result = driver.results[i];
            if (driver.renderer.empty()) continue;  // a driver that never started
            // Each driver writes the same size for a configuration, since the size depends only on
            // the configuration and the arguments.
            config.size = std::to_string(result.width) + "x" + std::to_string(result.height);
            PageRun shown = rcPageRun(args->reportDir, &result, &driver.pools[i].cpuMs, &driver.pools[i].gpuMs,
                                      run->plan.referenceDir);
            if (saved != nullptr && &driver == &run->drivers.front()) shown.comparison = rcComparisonText(saved, &result);
            config.runs.push_back(shown);
        }
        page.configs.push_back(config);
    }
    page.withHistory = !args->historyFile.empty();
    page.history = history;
    if (!rcWriteResultsPage(args->reportDir, &page, &error)) {
        std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
        return 1;
    }
    std::printf("results page written to %s/index.html\n", args->reportDir.c_str());
    return 0;
}

void listConfigs() {
    for (int i = 0; i < rcBenchConfigCount(); ++i) {
        const BenchConfig* config = &rcBenchConfigs[i];
        // A fixedWidth of 0 means the configuration takes the size given for the run.
        std::string size = config->fixedWidth > 0
                               ? std::to_string(config->fixedWidth) + "x" + std::to_string(config->fixedHeight)
                               : "run size";
        std::printf("%-18s %-10s %s\n", config->name, size.c_str(), config->description);
    }
}

int usageError(const std::string& message) {
    // Prints the message and the full usage text; status 2 as for inputError.
    std::fprintf(stderr, "%s: %s\n\n%s", programName, message.c_str(), rcBenchUsage(programName).c_str());
    return 2;
}

// Bad input that is not a bad argument: one line, status 2.
int inputError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", programName, message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything runs, so the history and the page carry the run's start time.
    const std::string startTime = rcUtcTime(std::time(nullptr));
    BenchArgs args;
    std::string error;
    if (!rcParseBenchArgs(argc, argv, &args, &error)) return usageError(error);
    if (args.help) {
        std::printf("%s", rcBenchUsage(programName).c_str());
        return 0;
    }
    if (args.version) {
        std::printf("%s %s\n", programName, rcProgramVersion());
        return 0;
    }
    if (args.list) {
        listConfigs();
        return 0;
    }

    std::vector<std::string> available = rcAvailableDrivers(rcDriverFolders());
    // The first driver asked for that this machine does not offer ends the program, listing the
    // ones it does.
    for (const std::string& driver : args.drivers) {
        if (std::find(available.begin(), available.end(), driver) != available.end()) continue;
        std::string names;
        for (const std::string& name : available) names += (names.empty() ? "" : ", ") + name;
        return inputError("unknown driver '" + driver + "' (this machine offers " + names + ")");
    }

    Run run;
    run.plan = BenchPlan{args.frames,
                         RC_BENCH_STEP_MS,
                         0,
                         args.validate,
                         rcReferenceDirectory(rcExecutablePath(), ZARELLOOP_BUILD_DIR, ZARELLOOP_REFERENCE_DIR),
                         args.pictureDir,
                         isatty(STDERR_FILENO) == 1};
    // Validation alone runs one round; --repeat overrides that, and without validation the repeat
    // count always applies.
    run.rounds = args.repeatGiven || !args.validate ? args.repeat : 1;
    run.timeLimitS = args.timeLimitS;
    // With two drivers or more their pictures are compared with the
    // references too, where the run allows: a driver that draws a
    // configuration wrongly fails it.
    bool defaultSize = !args.sizeGiven || (args.width == 320 && args.height == 200);
    bool validateDrivers = args.drivers.size() > 1 && defaultSize;
    if (args.validate || validateDrivers) {
        ReferenceInfo info{0, 0};
        // Read for --validate and for a multi-driver run. Unreadable or unsuitable references only
        // stop an explicit --validate.
        bool readable = rcReadReferenceInfo(run.plan.referenceDir + "/" + rcReferenceInfoName, &info, &error);
        if (args.validate) {
            if (!readable) {
                std::fprintf(stderr, "%s: cannot validate: %s\n", programName, error.c_str());
                return 1;
            }
            if (info.stepMs != run.plan.stepMs) {
                std::fprintf(stderr,
                             "%s: the reference pictures were made with a %d ms ride clock step, this program "
                             "steps %d ms; make them again with --save-pictures\n",
                             programName, info.stepMs, run.plan.stepMs);
                return 1;
            }
            if (args.framesGiven && args.frames < info.frames)
                return usageError("--validate runs the " + std::to_string(info.frames) +
                                  " frames the reference pictures were made with, or more; leave out --frames or "
                                  "give at least that");
            if (!defaultSize)
                return usageError("--validate compares pictures of the sizes the references have; leave out --size");
            // Without --frames, validation runs exactly as many frames as the references were made
            // with.
            if (!args.framesGiven) run.plan.frames = info.frames;
        }
        // Pictures are compared only when the references match this step and the run reaches their
        // frame; otherwise a multi-driver run goes on unvalidated.
        if (readable && info.stepMs == run.plan.stepMs && run.plan.frames >= info.frames) {
            run.plan.validate = true;
            run.plan.pictureFrame = info.frames;
        }
    }
    // The history is checked, and the page's folder made, before the run, so
    // that neither costs a run's time to find out.
    if (!args.historyFile.empty()) {
        HistoryOptions historyOptions;
        if (rcCheckHistory(args.historyFile, &historyOptions, &error) != RC_HISTORY_OK) return inputError(error);
    }
    if (!args.reportDir.empty()) {
        if (!rcPrepareReportDir(args.reportDir, &error)) {
            std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
            return 1;
        }
        run.plan.reportDir = args.reportDir;
        // A results page needs pictures. Without validation it takes the last frame's picture.
        if (run.plan.pictureFrame == 0) run.plan.pictureFrame = run.plan.frames;
    }
    run.validating = run.plan.validate;
    if (run.plan.pictureFrame == 0 && !run.plan.pictureDir.empty()) run.plan.pictureFrame = run.plan.frames;

    // One group, and so one window and one process a round, per window size.
    for (const BenchConfig* config : args.configs) {
        int width = 0, height = 0;
        rcBenchWindowSize(config, args.width, args.height, &width, &height);
        size_t index = run.configs.size();
        run.configs.push_back(config);
        BenchGroup* group = nullptr;
        for (BenchGroup& g : run.groups)
            if (g.width == width && g.height == height) group = &g;
        if (group == nullptr) {
            run.groups.push_back(BenchGroup{width, height, {}});
            group = &run.groups.back();
        }
        group->configs.push_back(index);
    }

    SavedRun saved;
    if (!args.compareFile.empty()) {
        if (!rcReadSavedRun(args.compareFile, &saved, &error)) return inputError(error);
        std::vector<PlannedConfig> planned;
        for (const BenchGroup& group : run.groups)
            for (size_t index : group.configs) planned.push_back({run.configs[index]->name, group.width, group.height});
        // A comparison needs the saved run to hold the same configurations at the same sizes as
        // planned here.
        if (!rcSameConfigSet(&saved, planned, &error)) return inputError(error);
    }

    if (!run.plan.pictureDir.empty()) {
        std::error_code made;
        std::filesystem::create_directories(run.plan.pictureDir, made);
        if (made) {
            std::fprintf(stderr, "%s: cannot make the folder %s: %s\n", programName, run.plan.pictureDir.c_str(),
                         made.message().c_str());
            return 1;
        }
    }

    const char* display = std::getenv("DISPLAY");
    // Checked in the parent before any child is forked, so a missing display fails at once.
    if (display == nullptr || display[0] == '\0') {
        std::fprintf(stderr,
                     "%s: there is no X display (DISPLAY is not set). Run scripts/bench, which starts a "
                     "virtual one,\nor start one yourself, e.g. xvfb-run -s '-screen 0 1280x1024x24' %s\n",
                     programName, programName);
        return 1;
    }
    std::string picture;
    // Only a warning: the file is opened to see whether the data can be found, then closed.
    if (std::FILE* file = rcOpenDataFile("track.raw", rcDataDirectory(), &picture))
        std::fclose(file);
    else
        std::fprintf(stderr,
                     "%s: warning: the texture pictures are neither in the working directory nor in %s; run it "
                     "from the build directory or install it\n",
                     programName, rcDataDirectory().c_str());

    std::vector<std::string> driverNames = args.drivers;
    // An empty name stands for the system's own driver choice; no driver variable is set for it.
    if (driverNames.empty()) driverNames.push_back("");
    for (const std::string& name : driverNames) {
        DriverRun driver;
        driver.name = name;
        // One result and one pool per planned configuration, in Run::configs order, and below one
        // SizeFigures per group.
        for (const BenchConfig* config : run.configs) {
            BenchResult result;
            result.name = config->name;
            result.driver = name;
            rcBenchWindowSize(config, args.width, args.height, &result.width, &result.height);
            result.frames = run.plan.frames;
            result.stepMs = run.plan.stepMs;
            driver.results.push_back(result);
            driver.pools.emplace_back();
        }
        for (const BenchGroup& group : run.groups) driver.sizes.push_back(SizeFigures{group.width, group.height, {}});
        run.drivers.push_back(driver);
    }

    if (run.rounds > 1)
        std::printf("Zarelloop benchmark: %d timed frames per configuration in each of %d interleaved rounds, the "
                    "ride clock stepping %d ms a frame\n",
                    run.plan.frames, run.rounds, run.plan.stepMs);
    else
        std::printf("Zarelloop benchmark: %d timed frames per configuration, the ride clock stepping %d ms a frame\n",
                    run.plan.frames, run.plan.stepMs);
    std::fflush(stdout);
    // Rounds are outermost, so each round runs every driver and size before the next begins. A
    // skipped driver's remaining groups are passed over, and a lost display stops all loops.
    for (int round = 1; round <= run.rounds && !run.displayLost; ++round)
        for (DriverRun& driver : run.drivers)
            for (size_t g = 0; g < run.groups.size() && !driver.skipped && !run.displayLost; ++g)
                runGroup(&run, &driver, g, round);
    if (run.displayLost) std::printf("the X display was lost; the figures not yet measured are lost with it\n");

    // The page shows the tables and notes as printed here.
    OutputCopy tables;
    // Everything printed from here until rcEndOutputCopy is copied for the results page.
    if (!args.reportDir.empty()) rcBeginOutputCopy(&tables);
    int failed = 0, validated = 0;
    for (DriverRun& driver : run.drivers) {
        finishResults(&run, &driver);
        // A driver skipped before any window opened printed no header and gets no tables.
        if (driver.skipped && !driver.headerShown) continue;
        showTables(&run, &driver);
        for (const BenchResult& result : driver.results) {
            if (result.validation != RC_BENCH_NOT_VALIDATED) ++validated;
            if (result.validation == RC_BENCH_FAIL) ++failed;
        }
    }
    if (run.drivers.size() > 1) showDriverTable(&run);
    int slower = 0;
    if (!args.compareFile.empty()) slower = showComparison(&run, &saved, args.failOnSlower);

    std::printf("\nmedian, p95, p99 and worst: wall-clock frame times of the pooled rounds; the 95%% confidence "
                "interval\nof the median from order statistics; cpu ms: the CPU time of the whole process in a "
                "frame (all\nits threads; median); gpu ms: the GL's own time for the frame from timer queries "
                "(median; - without\nthem); spread: the furthest round's median from the pooled median\n");
    if (run.validating) {
        std::printf("pictures: a pixel differs when a colour channel differs by more than %d of 255; a picture\n"
                    "passes when at most %.1f%% of its pixels differ\n",
                    RC_BENCH_CHANNEL_TOLERANCE, 100.0 * RC_BENCH_MAX_DIFFERING_SHARE);
        std::printf("validation: %d passed, %d failed\n", validated - failed, failed);
    }
    bool lost = anyLost(&run);
    if (lost) std::printf("some figures were lost (see the rows)\n");
    const std::string tablesText = rcEndOutputCopy(&tables);
    // The reference info is written only when no figure was lost.
    if (!run.plan.pictureDir.empty() && !lost) {
        ReferenceInfo info{run.plan.pictureFrame, run.plan.stepMs};
        if (!rcWriteReferenceInfo(run.plan.pictureDir + "/" + rcReferenceInfoName, &info, &error)) {
            std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
            run.broken = true;
        } else {
            std::printf("pictures written to %s\n", run.plan.pictureDir.c_str());
        }
    }
    if (!args.jsonFile.empty()) {
        std::ofstream json(args.jsonFile, std::ios::out | std::ios::trunc);
        for (const DriverRun& driver : run.drivers)
            for (const BenchResult& result : driver.results)
                if (!driver.skipped || rcBenchTimed(&result)) json << rcBenchJsonLine(&result) << '\n';
        json.close();
        // Checked after close, so a failure while flushing the file also counts.
        if (!json) {
            std::fprintf(stderr, "%s: cannot write %s\n", programName, args.jsonFile.c_str());
            run.broken = true;
        }
    }
    int published = publish(&run, &args, args.compareFile.empty() ? nullptr : &saved, tablesText, startTime,
                            rcCommandLine(argc, argv));
    // Exit status: 2 for a history failure, 1 for a write failure or a failed picture, 3 for lost
    // figures, 4 for too slow, else 0.
    if (published == 2) return 2;
    if (published != 0) run.broken = true;
    std::fflush(stdout);
    if (run.broken || failed > 0) return 1;
    if (lost) return 3;
    return slower > 0 ? 4 : 0;
}
