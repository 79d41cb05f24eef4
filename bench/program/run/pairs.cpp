#include "bench/program/run/pairs.h"

#include <fcntl.h>
#include <poll.h>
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
#include "bench/program/figures/stats.h"
#include "bench/program/run/process.h"
#include "bench/program/run/protocol.h"
#include "bench/program/setup/errors.h"
#include "platform/frame_timing.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// One running side of a pair.
struct Side {
    BenchProcess process;
    int commands = -1;  // the benchmark writes here
    int replies = -1;   // and reads here
};

// Starts PROGRAM --pair-side NAME --size WxH with its commands on
// RC_BENCH_PAIR_IN_FD and its replies on RC_BENCH_PAIR_OUT_FD, and the
// environment given added.
Side startSide(const std::string& program, const BenchConfig* config, int width, int height,
               const std::vector<std::string>& environment) {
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
    start.argv = {program, "--pair-side", config->name, "--size", std::to_string(width) + "x" + std::to_string(height)};
    start.environment = environment;
    start.handOver = {{toSide[0], RC_BENCH_PAIR_IN_FD}, {fromSide[1], RC_BENCH_PAIR_OUT_FD}};
    std::string why;
    const bool started = rcBenchStartProcess(&start, &side.process, &why);
    close(toSide[0]);
    close(fromSide[1]);
    side.commands = toSide[1];
    side.replies = fromSide[0];
    if (!started) {
        close(side.commands);
        close(side.replies);
        side = Side{};
    }
    return side;
}

void stopSide(Side* side) {
    if (side->process.pid <= 0) return;
    rcBenchWriteMessage(side->commands, RC_CMD_QUIT, -1, 0, nullptr, 0);
    close(side->commands);
    close(side->replies);
    // A side that does not go within a few seconds is stopped.
    BenchProcessEnd end;
    rcBenchWaitProcess(&side->process, 5000, &end);
}

// The next message of a side within the time limit; false when it ended or
// overran it.
bool reply(const Side* side, int limitS, BenchMessage* message) {
    pollfd waiting{side->replies, POLLIN, 0};
    int ready;
    do {
        ready = poll(&waiting, 1, limitS * 1000);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && rcBenchReadMessage(side->replies, message);
}

// What one pair gave: per round, the log-ratio of this program's segment
// to the baseline's.
struct PairOutcome {
    std::vector<double> cpuLogRatios, wallLogRatios;
    std::string renderer;
    bool pictureDiffers = false;
};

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
        sides[s] = s == 0 ? startSide(self, config, width, height, {})
                          : startSide(plan->baseline, config, width, height, plan->options.againstEnv);
    const char* names[2] = {"this program", "the baseline"};
    bool ok = sides[0].process.pid > 0 && sides[1].process.pid > 0;
    if (!ok) *why = "cannot start a process";
    BenchMessage message;
    for (int s = 0; s < 2 && ok; ++s) {
        if (!reply(&sides[s], 30, &message) || message.header.kind != RC_MSG_HELLO) {
            *why = std::string(names[s]) + " answered with no pair protocol";
            if (s == 1) *protocol = 0;
            ok = false;
        } else if (message.header.value != RC_BENCH_PAIR_PROTOCOL) {
            *why = std::string(names[s]) + " speaks pair protocol " + std::to_string(message.header.value);
            if (s == 1) *protocol = message.header.value;
            ok = false;
        }
    }
    WindowMessage window;
    for (int s = 0; s < 2 && ok; ++s) {
        if (!reply(&sides[s], plan->timeLimitS, &message) || !rcBenchDecodeWindow(&message, &window)) {
            *why = std::string(names[s]) + " could not open its window";
            ok = false;
        } else if (s == 0) {
            outcome->renderer = window.renderer;
        }
    }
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
                *why = std::string(names[s]) + " crashed or hung while drawing";
                ok = false;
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
        if (!reply(&sides[s], plan->timeLimitS, &message) || !rcBenchDecodePixels(&message, &pictures[s])) {
            *why = std::string(names[s]) + " could not give its picture";
            ok = false;
        }
    }
    if (ok) {
        ImageComparison same = rcCompareImages(&pictures[0], &pictures[1], RC_IMAGE_CHANNEL_TOLERANCE,
                                               RC_IMAGE_MAX_DIFFERING_SHARE);
        outcome->pictureDiffers = !same.pass;
        for (size_t r = 0; r < times[0].size() && r < times[1].size(); ++r) {
            outcome->cpuLogRatios.push_back(std::log(times[0][r].cpuMs / times[1][r].cpuMs));
            outcome->wallLogRatios.push_back(std::log(times[0][r].wallMs / times[1][r].wallMs));
        }
    }
    for (Side& side : sides) stopSide(&side);
    return ok;
}

}  // namespace

int rcBenchSegmentFrames(double warmupFrameMs) {
    if (!(warmupFrameMs > 0.0)) return RC_BENCH_PAIR_SEGMENT_FRAMES;
    const double fit = std::floor(RC_BENCH_PAIR_SEGMENT_MS / warmupFrameMs);
    return static_cast<int>(std::max(2.0, std::min(fit, static_cast<double>(RC_BENCH_PAIR_SEGMENT_FRAMES))));
}

bool rcBenchThisSideFirst(int pair, int round) { return ((pair + round) % 2) == 0; }

int rcBenchSideStartedFirst(int pair) { return pair % 2; }

bool rcBenchWantsMorePairs(const BenchEstimate* estimate, int verdict, int pairs, int maxPairs) {
    if (verdict != RC_BENCH_INCONCLUSIVE || pairs + 2 > maxPairs) return false;
    return pairs < RC_BENCH_PAIRS_WITHOUT_A_CHANGE || std::fabs(estimate->change) >= RC_BENCH_THRESHOLD / 2;
}

int rcBenchRunPairs(const BenchPlan* plan, std::vector<BenchPairedResult>* results, const BenchObserver* observer) {
    const std::string self = rcExecutablePath();
    tkHoldDisplay();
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
            if (!runPair(plan, self, config, width, height, pairIndex, &outcome, &why, &protocol)) {
                if (protocol >= 0)
                    return rcBenchError(2, "the baseline " + plan->baseline +
                                               (protocol == 0 ? " does not speak this benchmark's pair protocol"
                                                              : " speaks pair protocol " + std::to_string(protocol)) +
                                               " (this program speaks " + std::to_string(RC_BENCH_PAIR_PROTOCOL) +
                                               "); pair it with a build of the same protocol");
                result.dropped.push_back("pair " + std::to_string(started) + ": " + why);
                if (observer != nullptr && observer->pairEnded != nullptr) observer->pairEnded(observer->data, false);
                continue;
            }
            if (observer != nullptr && observer->pairEnded != nullptr) observer->pairEnded(observer->data, true);
            result.renderer = outcome.renderer;
            result.softwareRenderer = outcome.renderer.find("llvmpipe") != std::string::npos ||
                                      outcome.renderer.find("softpipe") != std::string::npos;
            result.pictureDiffers = result.pictureDiffers || outcome.pictureDiffers;
            result.cpuLogRatios.push_back(rcBenchMedian(outcome.cpuLogRatios));
            result.wallLogRatios.push_back(rcBenchMedian(outcome.wallLogRatios));
            if (static_cast<int>(result.cpuLogRatios.size()) == wanted) {
                rcBenchPairedVerdict(&result, level);
                // Two more at a time keep the order balanced.
                if (rcBenchWantsMorePairs(&result.estimate, result.verdict, wanted, plan->options.maxPairs))
                    wanted += 2;
            }
        }
        if (observer != nullptr && observer->pairsEnded != nullptr) observer->pairsEnded(observer->data, config);
        rcBenchPairedVerdict(&result, level);
        results->push_back(result);
    }
    return RC_BENCH_GO_AHEAD;
}
