#include "bench/program/run/rounds.h"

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
#include <string>
#include <vector>

#include "bench/program/setup/drivers.h"
#include "bench/program/run/protocol.h"
#include "bench/program/figures/stats.h"
#include "bench/program/outputs/terminal.h"
#include "platform/frame_timing.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The index of a task's configuration in the planned list.
size_t plannedIndex(const BenchRun* run, const BenchConfig* config) {
    size_t index = 0;
    for (size_t i = 0; i < run->configs.size(); ++i)
        if (run->configs[i] == config) index = i;
    return index;
}

// Why a child that did not end cleanly ended, for the lost figure's note.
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

// Takes one message of the child into the results; a message of frame
// times also raises *worstFrameMs to the slowest of them, the first included.
void takeMessage(BenchRun* run, BenchDriverRun* driver, size_t groupIndex, const std::vector<BenchTask>& tasks,
                 const BenchMessage& message, int round, bool* windowOpen, double* worstFrameMs) {
    const BenchMessageHeader& h = message.header;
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
        rcBenchShowDriverHeader(driver, run);
        return;
    }
    if (h.config < 0 || static_cast<size_t>(h.config) >= tasks.size()) return;
    size_t configIndex = plannedIndex(run, tasks[static_cast<size_t>(h.config)].config);
    BenchResult* result = &driver->results[configIndex];
    BenchPool* pool = &driver->pools[configIndex];
    const char* payload = message.payload.data();
    switch (h.kind) {
        case RC_MSG_FRAMES: {
            size_t count = static_cast<size_t>(std::max(h.value, 0));
            if (message.payload.size() != sizeof(FramesMessage) + count * sizeof(FrameSample)) return;
            FramesMessage head;
            std::memcpy(&head, payload, sizeof head);
            std::vector<FrameSample> samples(count);
            std::memcpy(samples.data(), payload + sizeof head, count * sizeof(FrameSample));
            // The first frame counts as start-up; the figures are those of the
            // frames after it (all of them when there is one).
            size_t first = count > 1 ? 1 : 0;
            for (const FrameSample& sample : samples) *worstFrameMs = std::max(*worstFrameMs, sample.wallMs);
            std::vector<double> wall;
            for (size_t i = first; i < count; ++i) {
                wall.push_back(samples[i].wallMs);
                pool->cpuMs.push_back(samples[i].cpuMs);
                if (std::isfinite(samples[i].gpuMs)) pool->gpuMs.push_back(samples[i].gpuMs);
            }
            result->roundMedianMs.push_back(rcBenchMedian(wall));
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
            why = why.c_str();  // up to the terminating zero
            rcBenchNoteLost(result, rcBenchLostWhat(run, h.value, round), why);
            break;
        }
        default: break;
    }
}

// Where a child stopped: the task and phase it was in, or none.
struct ChildEnd {
    bool windowOpen = false;
    int task = -1;       // the task under way when it ended; -1 none
    int32_t phase = 0;   // the phase under way
    int doneTasks = 0;   // tasks finished
    bool clean = false;  // exited with 0
    std::string why;     // for an end that was not clean
};

// Runs the tasks in one child process and takes its messages.
ChildEnd runChild(BenchRun* run, BenchDriverRun* driver, size_t groupIndex, const std::vector<BenchTask>& tasks,
                  int round) {
    ChildEnd end;
    const BenchGroup& group = run->groups[groupIndex];
    int fds[2];
    if (pipe(fds) != 0) {
        end.why = std::string("no pipe: ") + std::strerror(errno);
        return end;
    }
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
        signal(SIGPIPE, SIG_IGN);
        if (!driver->name.empty()) {
            DriverChoice choice = rcBenchDriverChoice(driver->name);
            setenv(choice.variable, choice.value.c_str(), 1);
        }
        BenchWork work{group.width, group.height, driver->name, round, run->rounds, tasks};
        int status = rcBenchRunWork(&run->plan, &work, fds[1]);
        close(fds[1]);
        std::fflush(stderr);
        _exit(status);
    }
    close(fds[1]);

    // A configuration may take the time limit in a round; a phase that draws
    // one frame (the picture, the load) gets 10 s and twenty of the round's
    // slowest frames, since a driver may hang in it (softpipe does in
    // feedback mode) and waiting out the whole limit would stall the run.
    const auto limit = std::chrono::seconds(run->timeLimitS);
    SteadyClock::time_point deadline = SteadyClock::now() + limit;
    SteadyClock::time_point taskDeadline = deadline;
    double worstFrameMs = -1.0;
    bool timedOut = false;
    int limitS = run->timeLimitS;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        pollfd waiting{fds[0], POLLIN, 0};
        int ready = left.count() > 0 ? poll(&waiting, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            timedOut = true;
            kill(child, SIGKILL);
            break;
        }
        BenchMessage message;
        if (ready < 0 || !rcBenchReadMessage(fds[0], &message)) break;
        const BenchMessageHeader& h = message.header;
        if (h.kind == RC_MSG_PHASE) {
            if (h.config != end.task) {
                taskDeadline = SteadyClock::now() + limit;
                worstFrameMs = -1.0;
            }
            end.task = h.config;
            end.phase = h.value;
            deadline = taskDeadline;
            limitS = run->timeLimitS;
            if ((h.value == RC_PHASE_PICTURE || h.value == RC_PHASE_LOAD) && worstFrameMs >= 0.0) {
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
            deadline = SteadyClock::now() + limit;
        }
        takeMessage(run, driver, groupIndex, tasks, message, round, &end.windowOpen, &worstFrameMs);
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    BenchSizeFigures* size = &driver->sizes[groupIndex];
    size->peakRssKib = std::max(size->peakRssKib, static_cast<long>(usage.ru_maxrss));
    end.clean = !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!end.clean) {
        end.why = endReason(status, timedOut, limitS);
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
void runGroup(BenchRun* run, BenchDriverRun* driver, size_t groupIndex, int round) {
    const BenchGroup& group = run->groups[groupIndex];
    std::vector<BenchTask> pending;
    for (size_t index : group.configs) {
        int32_t phases = RC_PHASE_TIMING;
        if (round == 1) {
            phases |= RC_PHASE_OWN | RC_PHASE_LOAD;
            if (run->plan.pictureFrame > 0) phases |= RC_PHASE_PICTURE;
        }
        pending.push_back(BenchTask{run->configs[index], phases});
    }
    while (!pending.empty() && !driver->skipped && !run->displayLost) {
        ChildEnd end = runChild(run, driver, groupIndex, pending, round);
        if (end.clean && end.doneTasks == static_cast<int>(pending.size())) return;
        if (driver->skipped) return;
        if (!end.windowOpen) {
            if (run->displayLost) break;
            std::printf("driver %s could not start: no window at %dx%d (%s); skipped\n", rcBenchDriverLabel(driver).c_str(),
                        group.width, group.height, end.why.c_str());
            std::fflush(stdout);
            driver->skipped = true;
            return;
        }
        if (end.why.empty()) end.why = "the process ended early";
        size_t stopped = static_cast<size_t>(end.task >= 0 ? end.task : end.doneTasks);
        if (stopped >= pending.size()) return;
        BenchTask task = pending[stopped];
        size_t configIndex = plannedIndex(run, task.config);
        BenchResult* result = &driver->results[configIndex];
        int32_t phase = end.phase != 0 ? end.phase : RC_PHASE_TIMING;
        if (task.phases & phase) rcBenchNoteLost(result, rcBenchLostWhat(run, phase, round), end.why);
        // The later phases of the task start again in a new process, unless
        // the frames they start from are what failed.
        int32_t later = 0;
        for (int32_t p : {RC_PHASE_PICTURE, RC_PHASE_OWN, RC_PHASE_LOAD})
            if (p > phase && (task.phases & p)) later |= p;
        std::vector<BenchTask> rest;
        if (later != 0 && phase != RC_PHASE_TIMING) rest.push_back(BenchTask{task.config, later});
        for (int32_t p : {RC_PHASE_PICTURE, RC_PHASE_OWN, RC_PHASE_LOAD})
            if (phase == RC_PHASE_TIMING && (later & p))
                rcBenchNoteLost(result, rcBenchPhaseName(p), "the frames before it did not finish (" + end.why + ")");
        rest.insert(rest.end(), pending.begin() + static_cast<long>(stopped) + 1, pending.end());
        pending = rest;
    }
    if (run->displayLost) {
        for (const BenchTask& task : pending)
            rcBenchNoteLost(&driver->results[plannedIndex(run, task.config)], rcBenchLostWhat(run, RC_PHASE_TIMING, round),
                       "X display lost");
    }
}

}  // namespace

void rcBenchRunRounds(BenchRun* run) {
    for (int round = 1; round <= run->rounds && !run->displayLost; ++round)
        for (BenchDriverRun& driver : run->drivers)
            for (size_t g = 0; g < run->groups.size() && !driver.skipped && !run->displayLost; ++g)
                runGroup(run, &driver, g, round);
    if (run->displayLost) std::printf("the X display was lost; the figures not yet measured are lost with it\n");
}
