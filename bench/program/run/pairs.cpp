#include "bench/program/run/pairs.h"

#include <fcntl.h>
#include <signal.h>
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

#include "base/data_directory.h"
#include "base/rgb_image.h"
#include "bench/program/figures/bisect.h"
#include "bench/program/figures/result.h"
#include "bench/program/figures/stats.h"
#include "bench/program/run/child_picture.h"
#include "bench/program/run/interruption.h"
#include "bench/program/run/process.h"
#include "bench/program/run/protocol.h"
#include "bench/program/setup/drivers.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"
#include "platform/frame_timing.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// One running side of a pair.
struct Side {
    BenchProcess process;
    int commands = -1;  // the benchmark writes here
    int replies = -1;   // and reads here
    int errors = -1;    // its standard error, an unlinked file read when it is over
};

// A file of its own for a side's standard error, already unlinked; -1 when
// none can be made (the side then writes to the terminal).
int errorFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/zarelloop-side-XXXXXX";
    const int fd = mkostemp(&path[0], O_CLOEXEC);
    if (fd >= 0) unlink(path.c_str());
    return fd;
}

// The last line a side wrote to its standard error, without the program's
// name before it; empty when none. The indented lines of a block (an X
// error's details) belong to the line that heads it, which stands for them.
std::string lastErrorLine(int fd) {
    if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0) return "";
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    std::string last;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line[0] != ' ' && line[0] != '\t') last = line;
        start = end + 1;
    }
    const std::string name = std::string(rcBenchProgramName) + ": ";
    if (last.compare(0, name.size(), name) == 0) last.erase(0, name.size());
    while (!last.empty() && (last.back() == ' ' || last.back() == '\r')) last.pop_back();
    return last;
}

// Starts PROGRAM --pair-side NAME --size WxH --platform P [--device N] with
// its commands on RC_BENCH_PAIR_IN_FD and its replies on
// RC_BENCH_PAIR_OUT_FD, the side's environment added, and its standard
// error collected: a side that cannot start may write a screenful of the
// GL's complaints, and a run tries many.
Side startSide(const BenchPlan* plan, const std::string& program, const BenchConfig* config, int width, int height,
               int which) {
    Side side;
    // Close-on-exec, so that no other process holds a pair's pipes open;
    // the side gets its own two handed over without the flag.
    int toSide[2], fromSide[2];
    if (pipe2(toSide, O_CLOEXEC) != 0) return side;
    if (pipe2(fromSide, O_CLOEXEC) != 0) {
        close(toSide[0]);
        close(toSide[1]);
        return side;
    }
    BenchProcessStart start;
    start.argv = {program, "--pair-side", config->name, "--size", std::to_string(width) + "x" + std::to_string(height),
                  "--platform", rcBenchPlatformName(plan->platform)};
    if (plan->options.device >= 0) {
        start.argv.push_back("--device");
        start.argv.push_back(std::to_string(plan->options.device));
    }
    start.environment = plan->sideEnvironment[which];
    start.handOver = {{toSide[0], RC_BENCH_PAIR_IN_FD}, {fromSide[1], RC_BENCH_PAIR_OUT_FD}};
    side.errors = errorFile();
    if (side.errors >= 0) start.handOver.push_back({side.errors, STDERR_FILENO});
    std::string why;
    const bool started = rcBenchStartProcess(&start, &side.process, &why);
    close(toSide[0]);
    close(fromSide[1]);
    side.commands = toSide[1];
    side.replies = fromSide[0];
    if (!started) {
        close(side.commands);
        close(side.replies);
        if (side.errors >= 0) close(side.errors);
        side = Side{};
    }
    return side;
}

// Stops the side; the last line of its standard error.
std::string stopSide(Side* side) {
    if (side->process.pid <= 0) return "";
    if (rcBenchInterruption() == 0) rcBenchWriteMessage(side->commands, RC_CMD_QUIT, -1, 0, nullptr, 0);
    close(side->commands);
    close(side->replies);
    // A side that does not go within a few seconds is stopped.
    BenchProcessEnd end;
    rcBenchWaitProcess(&side->process, 5000, &end);
    const std::string last = lastErrorLine(side->errors);
    if (side->errors >= 0) close(side->errors);
    return last;
}

// The next message of a side within the time limit; false when it ended or
// overran it.
// An interrupted run ends the wait at once.
bool reply(const Side* side, int limitS, BenchMessage* message) {
    return rcBenchWaitReadable(side->replies, limitS * 1000) == RC_BENCH_WAIT_READY &&
           rcBenchReadMessage(side->replies, message);
}

// What one pair gave: per round, the log-ratio of this program's segment
// to the baseline's.
// A failed pair tells which side failed (0 this program, 1 the baseline),
// whether before drawing, and the last line of that side's standard error.
struct PairOutcome {
    std::vector<double> cpuLogRatios, wallLogRatios;
    std::string renderer[2];
    bool pictureDiffers = false;
    int validation[2] = {RC_BENCH_NOT_VALIDATED, RC_BENCH_NOT_VALIDATED};
    std::string validationText[2];
    int failedSide = -1;
    bool failedToStart = false;
    std::string sideError;
};

// A side's picture of the frame the reference pictures show, held to them.
bool validateSide(const BenchPlan* plan, const BenchConfig* config, const Side* side, PairOutcome* outcome, int s) {
    BenchMessage message;
    RgbImage picture;
    rcBenchWriteMessage(side->commands, RC_CMD_FRAME_PICTURE, -1, plan->pictureFrame, nullptr, 0);
    if (!reply(side, plan->timeLimitS, &message) || !rcBenchDecodePixels(&message, &picture)) return false;
    PictureMessage checked{};
    rcBenchValidatePicture(plan, config->name, &picture, &checked);
    BenchResult said;
    said.validation = checked.validation;
    said.worstDifference = checked.worstDifference;
    said.overShare = checked.overShare;
    said.validationNote = checked.note;
    outcome->validation[s] = checked.validation;
    outcome->validationText[s] = rcBenchValidationText(&said);
    return true;
}

// One pair, this program's side A and the baseline's B. Returns false with
// the reason when a side failed; *protocol is set when the baseline speaks
// another pair protocol (0: none).
bool runPair(const BenchPlan* plan, const std::string& self, const BenchConfig* config, int width, int height,
             int pairIndex, PairOutcome* outcome, std::string* why, int* protocol) {
    // The side started first is the one whose window lies beneath; it
    // changes with every pair, like the order of drawing.
    Side sides[2];
    const int first = rcBenchSideStartedFirst(pairIndex);
    for (int s : {first, 1 - first})
        sides[s] = startSide(plan, s == 0 ? self : plan->baseline, config, width, height, s);
    const char* names[2] = {"this program", "the baseline"};
    bool ok = sides[0].process.pid > 0 && sides[1].process.pid > 0;
    if (!ok) *why = "cannot start a process";
    // Until the drawing begins, a side that fails has failed to start.
    auto fail = [&](int s, const std::string& what) {
        *why = std::string(names[s]) + " " + what;
        outcome->failedSide = s;
        ok = false;
    };
    BenchMessage message;
    for (int s = 0; s < 2 && ok; ++s) {
        if (!reply(&sides[s], 30, &message) || message.header.kind != RC_MSG_HELLO) {
            fail(s, "answered with no pair protocol");
            if (s == 1) *protocol = 0;
        } else if (message.header.value != RC_BENCH_PAIR_PROTOCOL) {
            fail(s, "speaks pair protocol " + std::to_string(message.header.value));
            if (s == 1) *protocol = message.header.value;
        }
    }
    WindowMessage window;
    const char* surface = plan->platform == RC_BENCH_PLATFORM_EGL ? "its offscreen surface" : "its window";
    for (int s = 0; s < 2 && ok; ++s) {
        const std::string& driver = plan->sideDriver[s];
        if (!reply(&sides[s], plan->timeLimitS, &message) || !rcBenchDecodeWindow(&message, &window))
            fail(s, std::string("could not open ") + surface);
        else if (!driver.empty() && !rcBenchDriverRunning(driver, window.renderer))
            fail(s, "did not start " + driver + ": the GL draws with " + window.renderer);
        else
            outcome->renderer[s] = window.renderer;
    }
    outcome->failedToStart = !ok;
    // The warm-up, which also tells how long a frame takes, then the
    // segments in turn.
    SegmentMessage segment{};
    std::vector<SegmentMessage> times[2];
    double warmupMs = 0.0;
    int frames = RC_BENCH_PAIR_WARMUP_FRAMES;
    for (int round = -1; round < RC_BENCH_PAIR_ROUNDS && ok; ++round) {
        const bool thisFirst = rcBenchThisSideFirst(pairIndex, std::max(round, 0));
        if (round == 0) frames = rcBenchSegmentFrames(warmupMs / RC_BENCH_PAIR_WARMUP_FRAMES);
        for (int turn = 0; turn < 2 && ok; ++turn) {
            const int s = (turn == 0) == thisFirst ? 0 : 1;
            rcBenchWriteMessage(sides[s].commands, RC_CMD_SEGMENT, -1, frames, nullptr, 0);
            if (!reply(&sides[s], plan->timeLimitS, &message) || !rcBenchDecodeSegment(&message, &segment)) {
                fail(s, "crashed or hung while drawing");
            } else if (round >= 0) {
                times[s].push_back(segment);
            } else {
                warmupMs = std::max(warmupMs, segment.wallMs);
            }
        }
    }
    // Both drew the same frames from the same start: their pictures agree.
    RgbImage pictures[2];
    for (int s = 0; s < 2 && ok; ++s) {
        rcBenchWriteMessage(sides[s].commands, RC_CMD_PICTURE, -1, 0, nullptr, 0);
        if (!reply(&sides[s], plan->timeLimitS, &message) || !rcBenchDecodePixels(&message, &pictures[s]))
            fail(s, "could not give its picture");
    }
    // Each side's picture of the frame the references show, where they are
    // held to them.
    for (int s = 0; s < 2 && ok && plan->validatePictures; ++s)
        if (!validateSide(plan, config, &sides[s], outcome, s)) fail(s, "could not give the picture to validate");
    if (ok) {
        ImageComparison same = rcCompareImages(&pictures[0], &pictures[1], RC_IMAGE_CHANNEL_TOLERANCE,
                                               RC_IMAGE_MAX_DIFFERING_SHARE);
        outcome->pictureDiffers = !same.pass;
        for (size_t r = 0; r < times[0].size() && r < times[1].size(); ++r) {
            outcome->cpuLogRatios.push_back(std::log(times[0][r].cpuMs / times[1][r].cpuMs));
            outcome->wallLogRatios.push_back(std::log(times[0][r].wallMs / times[1][r].wallMs));
        }
    }
    for (int s = 0; s < 2; ++s) {
        const std::string last = stopSide(&sides[s]);
        if (s == outcome->failedSide) outcome->sideError = last;
    }
    return ok;
}

bool softwareRenderer(const std::string& renderer) {
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
}

}  // namespace

int rcBenchSegmentFrames(double warmupFrameMs) {
    if (!(warmupFrameMs > 0.0)) return RC_BENCH_PAIR_SEGMENT_FRAMES;
    const double fit = std::floor(RC_BENCH_PAIR_SEGMENT_MS / warmupFrameMs);
    return static_cast<int>(std::max(2.0, std::min(fit, static_cast<double>(RC_BENCH_PAIR_SEGMENT_FRAMES))));
}

bool rcBenchThisSideFirst(int pair, int round) { return ((pair + round) % 2) == 0; }

int rcBenchSideStartedFirst(int pair) { return pair % 2; }

int rcBenchRunPairs(const BenchPlan* plan, std::vector<BenchPairedResult>* results, const BenchObserver* observer) {
    const std::string self = rcExecutablePath();
    if (plan->platform == RC_BENCH_PLATFORM_GLX) tkHoldDisplay();
    // A side that dies leaves its command pipe without a reader: the write
    // fails, and its reply, missing, drops the pair.
    signal(SIGPIPE, SIG_IGN);
    const double level = rcBenchIntervalLevel(static_cast<int>(plan->configs.size()));
    for (size_t i = 0; i < plan->configs.size(); ++i) {
        const BenchConfig* config = plan->configs[i];
        int width = 0, height = 0;
        rcBenchWindowSize(config, plan->options.width, plan->options.height, &width, &height);
        BenchPairedResult result;
        result.name = config->name;
        result.driver = plan->sideDriver[0];
        result.baselineDriver = plan->sideDriver[1];
        // A configuration the interruption did not let begin: no pair, marked.
        if (rcBenchInterruption() != 0) {
            result.interrupted = true;
            results->push_back(result);
            continue;
        }
        // How the run's first pair failed, to tell a side that cannot start
        // from one that failed once.
        std::string firstFailure;
        if (observer != nullptr && observer->pairsStarted != nullptr) observer->pairsStarted(observer->data, config);
        int wanted = plan->options.pairs, started = 0;
        // Failed pairs are replaced, but only so many times.
        const int attempts = 2 * plan->options.maxPairs;
        while (static_cast<int>(result.cpuLogRatios.size()) < wanted && started < attempts) {
            PairOutcome outcome;
            std::string why;
            int protocol = -1;
            // A replacement takes the dropped pair's place in the order.
            const int pairIndex = static_cast<int>(result.cpuLogRatios.size());
            ++started;
            const SteadyClock::time_point pairStart = SteadyClock::now();
            const bool paired = runPair(plan, self, config, width, height, pairIndex, &outcome, &why, &protocol);
            result.measuredMs += std::chrono::duration<double, std::milli>(SteadyClock::now() - pairStart).count();
            // The pair under way is neither kept nor dropped: the pairs kept
            // so far are this configuration's figures.
            if (rcBenchInterruption() != 0) break;
            if (!paired) {
                if (protocol >= 0)
                    return rcBenchError(2, "the baseline " + plan->baseline +
                                               (protocol == 0 ? " does not speak this benchmark's pair protocol"
                                                              : " speaks pair protocol " + std::to_string(protocol)) +
                                               " (this program speaks " + std::to_string(RC_BENCH_PAIR_PROTOCOL) +
                                               "); pair it with a build of the same protocol");
                const std::string reason = why + (outcome.sideError.empty() ? "" : " (" + outcome.sideError + ")");
                result.dropped.push_back("pair " + std::to_string(started) + ": " + reason);
                if (observer != nullptr && observer->pairEnded != nullptr) observer->pairEnded(observer->data, false);
                // A side that cannot start in the first two pairs of the run,
                // the same way in both, cannot start in any: the run stops
                // rather than try every pair it may.
                if (i == 0 && result.cpuLogRatios.empty() && outcome.failedToStart) {
                    if (started == 1) firstFailure = why;
                    if (started == 2 && why == firstFailure) {
                        if (observer != nullptr && observer->pairsEnded != nullptr)
                            observer->pairsEnded(observer->data, config);
                        return rcBenchError(RC_BENCH_EXIT_USAGE, why + " in the first two pairs" +
                                                                     (outcome.sideError.empty() ? std::string()
                                                                                                : ": " + outcome.sideError));
                    }
                }
                continue;
            }
            if (observer != nullptr && observer->pairEnded != nullptr) observer->pairEnded(observer->data, true);
            result.renderer = outcome.renderer[0];
            result.baselineRenderer = outcome.renderer[1];
            // CPU time is a renderer's whole cost only where both sides draw in software.
            result.softwareRenderer = softwareRenderer(outcome.renderer[0]) && softwareRenderer(outcome.renderer[1]);
            result.pictureDiffers = result.pictureDiffers || outcome.pictureDiffers;
            // A side's failed picture stands, whatever the other pairs gave.
            if (outcome.validation[0] != RC_BENCH_NOT_VALIDATED && result.validation != RC_BENCH_FAIL) {
                result.validation = outcome.validation[0];
                result.validationText = outcome.validationText[0];
            }
            if (outcome.validation[1] != RC_BENCH_NOT_VALIDATED && result.baselineValidation != RC_BENCH_FAIL) {
                result.baselineValidation = outcome.validation[1];
                result.baselineValidationText = outcome.validationText[1];
            }
            result.cpuLogRatios.push_back(rcBenchMedian(outcome.cpuLogRatios));
            result.wallLogRatios.push_back(rcBenchMedian(outcome.wallLogRatios));
            if (static_cast<int>(result.cpuLogRatios.size()) == wanted) {
                rcBenchPairedVerdict(&result, level);
                // Two more at a time keep the order balanced.
                if (rcBenchMorePairs(&plan->options, &result, wanted)) wanted += 2;
            }
        }
        if (observer != nullptr && observer->pairsEnded != nullptr) observer->pairsEnded(observer->data, config);
        rcBenchPairedVerdict(&result, level);
        result.interrupted = rcBenchInterruption() != 0;
        results->push_back(result);
    }
    return RC_BENCH_GO_AHEAD;
}
