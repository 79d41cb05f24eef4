#include "bench/program/run/rounds.h"

#include <signal.h>
#include <sys/socket.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/data_directory.h"
#include "bench/program/figures/stats.h"
#include "bench/program/run/child.h"
#include "bench/program/run/interruption.h"
#include "bench/program/run/process.h"
#include "bench/program/run/protocol.h"
#include "bench/program/run/recovery.h"
#include "bench/program/run/surface.h"
#include "bench/program/setup/drivers.h"
#include "bench/program/setup/errors.h"
#include "platform/frame_timing.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// What one driver's children report into, for one window size and round.
struct Taking {
    const BenchPlan* plan;
    const BenchObserver* observer;
    BenchDriverRun* driver;
    size_t group;
    int round;
    const std::vector<BenchTask>* tasks;
};

// The index of a configuration in the planned list.
size_t plannedIndex(const BenchPlan* plan, const BenchConfig* config) {
    size_t index = 0;
    for (size_t i = 0; i < plan->configs.size(); ++i)
        if (plan->configs[i] == config) index = i;
    return index;
}

BenchResult* resultOf(const Taking* taking, const BenchConfig* config) {
    return &taking->driver->results[plannedIndex(taking->plan, config)];
}

// Why a child that did not end cleanly ended, for the lost figure's note.
std::string endReason(const BenchProcessEnd* ended, bool timedOut, int limitS) {
    if (timedOut) return "hung, stopped after " + std::to_string(limitS) + " s";
    if (ended->signal != 0) {
        const char* name = sigabbrev_np(ended->signal);
        return std::string("driver crashed, ") +
               (name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(ended->signal));
    }
    if (ended->exitStatus >= 0) return "the process ended with status " + std::to_string(ended->exitStatus);
    return "the process stopped";
}

void skipDriver(const Taking* taking, const std::string& reason) {
    taking->driver->skipped = true;
    taking->driver->skipReason = reason;
    const BenchObserver* observer = taking->observer;
    if (observer != nullptr && observer->driverSkipped != nullptr) observer->driverSkipped(observer->data, taking->driver);
}

void takeWindow(const Taking* taking, const BenchMessage& message, bool* windowOpen) {
    WindowMessage window;
    if (!rcBenchDecodeWindow(&message, &window)) return;
    BenchDriverRun* driver = taking->driver;
    driver->renderer = window.renderer;
    driver->vendor = window.vendor;
    driver->version = window.version;
    driver->swapControl = window.swapControl;
    driver->swapInterval = window.swapInterval;
    driver->device = window.device;
    driver->accumulation = window.accumulation == RC_BENCH_ACCUM_EMULATED ? "emulated"
                           : window.accumulation == RC_BENCH_ACCUM_NONE   ? "none"
                                                                          : "buffer";
    driver->gpuTimer = window.gpuTimer != 0;
    if (!window.driverRunning) {
        skipDriver(taking, std::string("did not start: the GL draws with ") + window.renderer);
        return;
    }
    *windowOpen = true;
    driver->sizes[taking->group].initMs.push_back(window.windowInitMs);
    if (!driver->started) {
        driver->started = true;
        const BenchObserver* observer = taking->observer;
        if (observer != nullptr && observer->driverStarted != nullptr)
            observer->driverStarted(observer->data, taking->plan, driver);
    }
}

// The frame times of a round; *worstFrameMs rises to the slowest of them,
// the first included.
void takeFrames(BenchResult* result, BenchPool* pool, const BenchMessage& message, double* worstFrameMs) {
    FramesMessage head;
    std::vector<FrameSample> samples;
    if (!rcBenchDecodeFrames(&message, &head, &samples)) return;
    // The first frame counts as start-up; the figures are those of the
    // frames after it (all of them when there is one).
    const size_t first = samples.size() > 1 ? 1 : 0;
    for (const FrameSample& sample : samples) *worstFrameMs = std::max(*worstFrameMs, sample.wallMs);
    std::vector<double> wall;
    for (size_t i = first; i < samples.size(); ++i) {
        wall.push_back(samples[i].wallMs);
        pool->cpuMs.push_back(samples[i].cpuMs);
        if (std::isfinite(samples[i].gpuMs)) pool->gpuMs.push_back(samples[i].gpuMs);
    }
    result->roundMedianMs.push_back(rcBenchMedian(wall));
    result->frameMs.insert(result->frameMs.end(), wall.begin(), wall.end());
    pool->startupMs.push_back(head.startupMs);
    ++result->rounds;
}

// Takes one message of the child into the record.
void takeMessage(const Taking* taking, const BenchMessage& message, bool* windowOpen, double* worstFrameMs) {
    const BenchMessageHeader& h = message.header;
    if (h.kind == RC_MSG_WINDOW) {
        takeWindow(taking, message, windowOpen);
        return;
    }
    if (h.config < 0 || static_cast<size_t>(h.config) >= taking->tasks->size()) return;
    const BenchConfig* config = (*taking->tasks)[static_cast<size_t>(h.config)].config;
    BenchResult* result = resultOf(taking, config);
    PictureMessage picture;
    LoadMessage load;
    std::string why;
    switch (h.kind) {
        case RC_MSG_FRAMES:
            takeFrames(result, &taking->driver->pools[plannedIndex(taking->plan, config)], message, worstFrameMs);
            break;
        case RC_MSG_PICTURE:
            if (!rcBenchDecodePicture(&message, &picture)) return;
            result->validation = picture.validation;
            result->worstDifference = picture.worstDifference;
            result->overShare = picture.overShare;
            result->validationNote = picture.note;
            break;
        case RC_MSG_LOAD:
            if (!rcBenchDecodeLoad(&message, &load)) return;
            result->loadMeasured = true;
            result->triangles = load.triangles;
            result->area = load.area;
            break;
        case RC_MSG_OWN:
            if (rcBenchDecodeOwn(&message, &result->ownWorkMs)) result->ownMeasured = true;
            break;
        case RC_MSG_LOST:
            if (rcBenchDecodeLost(&message, &why))
                rcBenchNoteLost(result, rcBenchLostWhat(taking->plan, h.value, taking->round), why);
            break;
        default: break;
    }
}

// What the child that runs the tasks is given: the tasks, the pipe's end
// it writes its messages to, and its end of the channel on which it is told
// to go on after its window's message.
struct ChildWork {
    const Taking* taking;
    int fd;
    int goFd;
};

// The child's part: the tasks, in the driver asked for.
int runTasks(void* data) {
    const ChildWork* child = static_cast<const ChildWork*>(data);
    const Taking* taking = child->taking;
    signal(SIGPIPE, SIG_IGN);
    const BenchGroup& group = taking->plan->groups[taking->group];
    BenchWork work{group.width, group.height, taking->driver->name, taking->round, taking->plan->rounds,
                   *taking->tasks, child->goFd};
    const int status = rcBenchRunWork(taking->plan, &work, child->fd);
    close(child->fd);
    close(child->goFd);
    return status;
}

// Starts the child that runs the tasks, writing to a pipe whose reading end
// is left in *fd, and told to go on through *goFd; false with the reason
// when it cannot.
bool startChild(const Taking* taking, BenchProcess* child, int* fd, int* goFd, std::string* why) {
    int fds[2], go[2];
    if (pipe(fds) != 0) {
        *why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    // A socket, so that telling a child that already ended raises no SIGPIPE.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, go) != 0) {
        *why = std::string("no socket pair: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    ChildWork work{taking, fds[1], go[1]};
    BenchProcessStart start;
    start.run = runTasks;
    start.data = &work;
    start.handOver = {{fds[1], fds[1]}, {go[1], go[1]}};
    const std::string& driver = taking->driver->name;
    if (!driver.empty()) {
        DriverChoice choice = rcBenchDriverChoice(driver);
        start.environment.push_back(std::string(choice.variable) + "=" + choice.value);
    }
    const bool started = rcBenchStartProcess(&start, child, why);
    close(fds[1]);
    close(go[1]);
    if (!started) {
        close(fds[0]);
        close(go[0]);
        return false;
    }
    *fd = fds[0];
    *goFd = go[0];
    return true;
}

// Reads the child's messages until it ends or overruns its time. A
// configuration may take the time limit in a round; a phase that draws one
// frame (the picture, the load) gets 10 s and twenty of the round's slowest
// frames, since a driver may hang in it (softpipe does in feedback mode) and
// waiting out the whole limit would stall the run. Returns whether it timed
// out (the child is then killed), with *limitS the limit that ran out.
bool followChild(const Taking* taking, BenchProcess* child, int fd, int goFd, BenchChildEnd* end,
                 BenchProcessEnd* ended, int* limitS) {
    const auto limit = std::chrono::seconds(taking->plan->timeLimitS);
    SteadyClock::time_point deadline = SteadyClock::now() + limit;
    SteadyClock::time_point taskDeadline = deadline;
    double worstFrameMs = -1.0;
    *limitS = taking->plan->timeLimitS;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        const BenchWaitResult waited =
            rcBenchWaitReadable(fd, static_cast<int>(std::max<long long>(0, left.count())));
        if (waited == RC_BENCH_WAIT_INTERRUPTED) {
            // Killed and reaped by the wait that follows.
            return false;
        }
        if (waited == RC_BENCH_WAIT_TIMED_OUT) {
            rcBenchKillProcess(child, ended);
            return true;
        }
        BenchMessage message;
        if (!rcBenchReadMessage(fd, &message)) return false;
        const BenchMessageHeader& h = message.header;
        if (h.kind == RC_MSG_PHASE) {
            if (h.config != end->task) {
                taskDeadline = SteadyClock::now() + limit;
                worstFrameMs = -1.0;
            }
            end->task = h.config;
            end->phase = h.value;
            deadline = taskDeadline;
            *limitS = taking->plan->timeLimitS;
            if ((h.value == RC_PHASE_PICTURE || h.value == RC_PHASE_LOAD) && worstFrameMs >= 0.0) {
                auto oneFrame = std::chrono::milliseconds(10000 + static_cast<long>(20.0 * worstFrameMs));
                if (SteadyClock::now() + oneFrame < deadline) {
                    deadline = SteadyClock::now() + oneFrame;
                    *limitS = static_cast<int>((oneFrame.count() + 999) / 1000);
                }
            }
        } else if (h.kind == RC_MSG_DONE) {
            end->task = -1;
            end->phase = 0;
            ++end->doneTasks;
            deadline = SteadyClock::now() + limit;
        }
        takeMessage(taking, message, &end->windowOpen, &worstFrameMs);
        // The driver's header is out (takeWindow printed it): the child's
        // progress lines may follow.
        if (h.kind == RC_MSG_WINDOW) {
            const char go = 'g';
            send(goFd, &go, 1, MSG_NOSIGNAL);
        }
    }
}

// Runs the tasks in one child process and takes its messages; *displayLost
// is set when the child ended because the display went.
BenchChildEnd runChild(const Taking* taking, bool* displayLost) {
    BenchChildEnd end;
    BenchProcess child;
    int fd = -1, goFd = -1;
    if (!startChild(taking, &child, &fd, &goFd, &end.why)) return end;
    int limitS = 0;
    BenchProcessEnd ended;
    const bool timedOut = followChild(taking, &child, fd, goFd, &end, &ended, &limitS);
    close(fd);
    close(goFd);
    rcBenchWaitProcess(&child, -1, &ended);
    BenchSizeFigures* size = &taking->driver->sizes[taking->group];
    size->peakRssKib = std::max(size->peakRssKib, ended.peakRssKib);
    // An interrupted child's end says nothing of the driver.
    if (ended.interrupted || rcBenchInterruption() != 0) {
        const BenchObserver* observer = taking->observer;
        if (ended.interrupted && observer != nullptr && observer->childCut != nullptr) observer->childCut(observer->data);
        return end;
    }
    end.clean = !timedOut && ended.exitStatus == 0;
    if (!end.clean) {
        end.why = endReason(&ended, timedOut, limitS);
        // An offscreen surface has no display to lose.
        if (rcBenchWindowed(taking->plan->platform) && !rcBenchDisplayComesBack()) {
            end.why = std::string(rcBenchDisplayName(taking->plan->platform)) + " lost";
            *displayLost = true;
        }
    }
    return end;
}

// The tasks of one window size in one round: every figure in the first
// round, the timings alone after it.
std::vector<BenchTask> roundTasks(const BenchPlan* plan, size_t group, int round) {
    std::vector<BenchTask> tasks;
    for (size_t index : plan->groups[group].configs) {
        int32_t phases = RC_PHASE_TIMING;
        if (round == 1) {
            phases |= RC_PHASE_OWN | RC_PHASE_LOAD;
            if (plan->pictureFrame > 0) phases |= RC_PHASE_PICTURE;
        }
        tasks.push_back(BenchTask{plan->configs[index], phases});
    }
    return tasks;
}

// Runs one window size's configurations of one round on one driver, in as
// many children as it takes: after a child dies, the next starts with the
// figures that remain.
void runGroup(const BenchPlan* plan, const BenchObserver* observer, BenchDriverRun* driver, size_t group, int round,
              bool* displayLost) {
    std::vector<BenchTask> pending = roundTasks(plan, group, round);
    while (!pending.empty() && !driver->skipped && !*displayLost) {
        Taking taking{plan, observer, driver, group, round, &pending};
        BenchChildEnd end = runChild(&taking, displayLost);
        if (rcBenchInterruption() != 0) return;
        if (end.clean && end.doneTasks == static_cast<int>(pending.size())) return;
        if (driver->skipped) return;
        if (!end.windowOpen) {
            if (*displayLost) break;
            const BenchGroup& size = plan->groups[group];
            skipDriver(&taking, "could not start: no window at " + std::to_string(size.width) + "x" +
                                    std::to_string(size.height) + " (" + end.why + ")");
            return;
        }
        BenchRecovery recovery = rcBenchRecover(plan, round, pending, &end);
        for (const BenchLostNote& note : recovery.lost)
            rcBenchNoteLost(resultOf(&taking, note.config), note.what, note.why);
        pending = recovery.remaining;
    }
    if (*displayLost) {
        for (const BenchTask& task : pending)
            rcBenchNoteLost(&driver->results[plannedIndex(plan, task.config)],
                            rcBenchLostWhat(plan, RC_PHASE_TIMING, round),
                            std::string(rcBenchDisplayName(plan->platform)) + " lost");
    }
}

}  // namespace

int rcBenchCheckRunnable(const BenchPlan* plan) {
    if (rcBenchWindowed(plan->platform)) rcBenchUseWindowSystem(plan->platform);
    if (plan->platform == RC_BENCH_PLATFORM_WAYLAND && !tkDisplayReachable()) {
        const char* named = std::getenv("WAYLAND_DISPLAY");
        return rcBenchError(1, std::string("there is no Wayland display (the compositor \"") +
                                   (named != nullptr && named[0] != '\0' ? named : "wayland-0") +
                                   "\" takes no connection); start the benchmark inside a Wayland session, or "
                                   "with WAYLAND_DISPLAY naming a compositor's socket");
    }
    const char* display = std::getenv("DISPLAY");
    if (plan->platform == RC_BENCH_PLATFORM_GLX && (display == nullptr || display[0] == '\0'))
        return rcBenchError(1, std::string("there is no X display (DISPLAY is not set). Run scripts/bench, which "
                                           "starts a virtual one, or start one yourself, e.g. xvfb-run -s "
                                           "'-screen 0 1280x1024x24' ") +
                                   rcBenchProgramName);
    std::string picture;
    if (std::FILE* file = rcOpenData("track.raw", &picture)) {
        std::fclose(file);
        return RC_BENCH_GO_AHEAD;
    }
    // Where it looked: beside the program, and the installed data folder
    // where there is one.
    std::string where;
    for (const std::string& place : rcDataPlaces("track.raw"))
        where += (where.empty() ? "" : " nor in ") + std::filesystem::path(place).parent_path().string();
    std::fprintf(stderr, "%s: warning: the texture pictures are not in %s; build the textures target or install it\n",
                 rcBenchProgramName, where.c_str());
    return RC_BENCH_GO_AHEAD;
}

BenchRecord rcBenchRunRounds(const BenchPlan* plan, const BenchObserver* observer) {
    BenchRecord record = rcBenchEmptyRecord(plan);
    // Without it, each child's end would be the last client's, and a server
    // that resets then would refuse the next child's window.
    tkHoldDisplay();
    auto goOn = [&record]() { return !record.displayLost && rcBenchInterruption() == 0; };
    for (int round = 1; round <= plan->rounds && goOn(); ++round)
        for (BenchDriverRun& driver : record.drivers)
            for (size_t g = 0; g < plan->groups.size() && !driver.skipped && goOn(); ++g)
                runGroup(plan, observer, &driver, g, round, &record.displayLost);
    record.interrupted = rcBenchInterruption();
    for (BenchDriverRun& driver : record.drivers) rcBenchFinishResults(plan, record.displayLost, &driver);
    return record;
}
