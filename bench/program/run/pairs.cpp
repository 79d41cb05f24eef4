#include "bench/program/run/pairs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

#include "base/data_directory.h"
#include "base/rgb_image.h"
#include "bench/program/figures/stats.h"
#include "bench/program/run/protocol.h"
#include "bench/program/setup/errors.h"
#include "platform/frame_timing.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// One running side of a pair.
struct Side {
    pid_t pid = -1;
    int commands = -1;  // the benchmark writes here
    int replies = -1;   // and reads here
};

// Starts PROGRAM --pair-side NAME --size WxH with its commands on fd 3 and
// its replies on fd 4, and the environment given added.
Side startSide(const std::string& program, const BenchConfig* config, int width, int height,
               const std::vector<std::string>& environment) {
    Side side;
    // Close-on-exec, so that no other process holds a pair's pipes open;
    // dup2 gives the side its own two without the flag.
    int toSide[2], fromSide[2];
    if (pipe2(toSide, O_CLOEXEC) != 0) return side;
    if (pipe2(fromSide, O_CLOEXEC) != 0) {
        close(toSide[0]);
        close(toSide[1]);
        return side;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    side.pid = fork();
    if (side.pid == 0) {
        dup2(toSide[0], 3);
        dup2(fromSide[1], 4);
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        execl(program.c_str(), program.c_str(), "--pair-side", config->name, "--size", size.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toSide[0]);
    close(fromSide[1]);
    side.commands = toSide[1];
    side.replies = fromSide[0];
    if (side.pid < 0) {
        close(side.commands);
        close(side.replies);
        side = Side{};
    }
    return side;
}

void stopSide(Side* side) {
    if (side->pid <= 0) return;
    rcBenchWriteMessage(side->commands, RC_CMD_QUIT, -1, 0, nullptr, 0);
    close(side->commands);
    close(side->replies);
    // A side that does not go within a few seconds is stopped.
    for (int tries = 0; tries < 50; ++tries) {
        if (waitpid(side->pid, nullptr, WNOHANG) == side->pid) return;
        usleep(100000);
    }
    kill(side->pid, SIGKILL);
    waitpid(side->pid, nullptr, 0);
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

const char* const kSideNames[2] = {"this program", "the baseline"};

// Starts both sides of a pair at the window size, drawing the first
// configuration, and waits for their greeting and their window. The side
// started first, whose window lies beneath, changes with every pair, like
// the order of drawing. Returns false with the reason when a side failed;
// *protocol is set when the baseline speaks another pair protocol (0: none).
bool openPair(const BenchPlan* plan, const std::string& self, const BenchConfig* first, int width, int height,
              int pairNumber, Side sides[2], std::string* renderer, std::string* why, int* protocol) {
    for (int s : {pairNumber % 2, 1 - pairNumber % 2})
        sides[s] = s == 0 ? startSide(self, first, width, height, {})
                          : startSide(plan->baseline, first, width, height, plan->options.againstEnv);
    if (sides[0].pid <= 0 || sides[1].pid <= 0) {
        *why = "cannot start a process";
        return false;
    }
    BenchMessage message;
    for (int s = 0; s < 2; ++s) {
        if (!reply(&sides[s], 30, &message) || message.header.kind != RC_MSG_HELLO) {
            *why = std::string(kSideNames[s]) + " answered with no pair protocol";
            if (s == 1) *protocol = 0;
            return false;
        }
        if (message.header.value != RC_BENCH_PAIR_PROTOCOL) {
            *why = std::string(kSideNames[s]) + " speaks pair protocol " + std::to_string(message.header.value);
            if (s == 1) *protocol = message.header.value;
            return false;
        }
    }
    WindowMessage window;
    for (int s = 0; s < 2; ++s) {
        if (!reply(&sides[s], plan->timeLimitS, &message) || !rcBenchDecodeWindow(&message, &window)) {
            *why = std::string(kSideNames[s]) + " could not open its window";
            return false;
        }
        if (s == 0) *renderer = window.renderer;
    }
    return true;
}

// Has one side draw frames; false when it crashed or hung.
bool drawSegment(const BenchPlan* plan, const Side* side, int frames, SegmentMessage* segment) {
    BenchMessage message;
    rcBenchWriteMessage(side->commands, RC_CMD_SEGMENT, -1, frames, nullptr, 0);
    return reply(side, plan->timeLimitS, &message) && rcBenchDecodeSegment(&message, segment);
}

// What one configuration gave in one pair: per round, the log-ratio of this
// program's segment to the baseline's.
struct PairOutcome {
    std::vector<double> cpuLogRatios, wallLogRatios;
    bool pictureDiffers = false;
};

// One configuration on a pair's open sides: both start it (unless they
// already draw it), warm up, draw their segments in turn in the order of
// the configuration's orderIndex-th pair, and give their pictures. Returns
// false with the reason when a side failed.
bool measureConfig(const BenchPlan* plan, const Side sides[2], const BenchConfig* config, bool start, int orderIndex,
                   PairOutcome* outcome, std::string* why) {
    BenchMessage message;
    for (int s = 0; s < 2 && start; ++s) {
        rcBenchWriteMessage(sides[s].commands, RC_CMD_CONFIG, -1, 0, config->name, std::strlen(config->name) + 1);
        if (!reply(&sides[s], plan->timeLimitS, &message) || message.header.kind != RC_MSG_CONFIG_READY) {
            *why = std::string(kSideNames[s]) + " crashed or hung starting the configuration";
            return false;
        }
        if (message.header.value != 1) {
            *why = std::string(kSideNames[s]) + " does not know the configuration";
            return false;
        }
    }
    // The warm-up, which also tells how long a frame takes.
    SegmentMessage segment{};
    double warmupMs = 0.0;
    for (int turn = 0; turn < 2; ++turn) {
        const int s = (turn == 0) == rcBenchThisSideFirst(orderIndex, 0) ? 0 : 1;
        if (!drawSegment(plan, &sides[s], RC_BENCH_PAIR_WARMUP_FRAMES, &segment)) {
            *why = std::string(kSideNames[s]) + " crashed or hung while drawing";
            return false;
        }
        warmupMs = std::max(warmupMs, segment.wallMs);
    }
    const int frames = rcBenchSegmentFrames(warmupMs / RC_BENCH_PAIR_WARMUP_FRAMES);
    std::vector<SegmentMessage> times[2];
    for (int round = 0; round < RC_BENCH_PAIR_ROUNDS; ++round) {
        const bool thisFirst = rcBenchThisSideFirst(orderIndex, round);
        for (int turn = 0; turn < 2; ++turn) {
            const int s = (turn == 0) == thisFirst ? 0 : 1;
            if (!drawSegment(plan, &sides[s], frames, &segment)) {
                *why = std::string(kSideNames[s]) + " crashed or hung while drawing";
                return false;
            }
            times[s].push_back(segment);
        }
    }
    // Both drew the same frames from the same start: their pictures agree.
    RgbImage pictures[2];
    for (int s = 0; s < 2; ++s) {
        rcBenchWriteMessage(sides[s].commands, RC_CMD_PICTURE, -1, 0, nullptr, 0);
        if (!reply(&sides[s], plan->timeLimitS, &message) || !rcBenchDecodePixels(&message, &pictures[s])) {
            *why = std::string(kSideNames[s]) + " could not give its picture";
            return false;
        }
    }
    ImageComparison same = rcCompareImages(&pictures[0], &pictures[1], RC_IMAGE_CHANNEL_TOLERANCE,
                                           RC_IMAGE_MAX_DIFFERING_SHARE);
    outcome->pictureDiffers = !same.pass;
    for (int r = 0; r < RC_BENCH_PAIR_ROUNDS; ++r) {
        outcome->cpuLogRatios.push_back(std::log(times[0][r].cpuMs / times[1][r].cpuMs));
        outcome->wallLogRatios.push_back(std::log(times[0][r].wallMs / times[1][r].wallMs));
    }
    return true;
}

// Where one configuration's pairs stand.
struct ConfigPairs {
    size_t index;       // into the plan's configurations, and the results
    int wanted = 0;     // pairs to keep before a verdict is looked at
    int started = 0;    // pairs that drew it, or tried to
    int failed = 0;
};

bool needsPairs(const ConfigPairs* config, const BenchPairedResult* result, int attempts) {
    return static_cast<int>(result->cpuLogRatios.size()) < config->wanted && config->started < attempts;
}

// Keeps a pair's figures for the configuration; looks at the verdict when
// the pairs wanted are in, and while it is inconclusive wants two more (two
// at a time keep the order balanced), up to the most.
void keepPair(const BenchPlan* plan, const PairOutcome* outcome, const std::string& renderer, double level,
              ConfigPairs* config, BenchPairedResult* result) {
    result->renderer = renderer;
    result->softwareRenderer =
        renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
    result->pictureDiffers = result->pictureDiffers || outcome->pictureDiffers;
    result->cpuLogRatios.push_back(rcBenchMedian(outcome->cpuLogRatios));
    result->wallLogRatios.push_back(rcBenchMedian(outcome->wallLogRatios));
    if (static_cast<int>(result->cpuLogRatios.size()) == config->wanted) {
        rcBenchPairedVerdict(result, level);
        if (result->verdict == RC_BENCH_INCONCLUSIVE && config->wanted + 2 <= plan->options.maxPairs)
            config->wanted += 2;
    }
}

}  // namespace

bool rcBenchThisSideFirst(int pair, int round) { return ((pair + round) % 2) == 0; }

void rcBenchPairedVerdict(BenchPairedResult* result, double level) {
    const std::vector<double>& ratios = result->softwareRenderer ? result->cpuLogRatios : result->wallLogRatios;
    result->estimate = rcBenchPairedEstimate(ratios, level);
    result->verdict = rcBenchVerdict(&result->estimate, RC_BENCH_THRESHOLD);
}

int rcBenchSegmentFrames(double warmupFrameMs) {
    if (!(warmupFrameMs > 0.0)) return RC_BENCH_PAIR_SEGMENT_FRAMES;
    const double fit = std::floor(RC_BENCH_PAIR_SEGMENT_MS / warmupFrameMs);
    return static_cast<int>(std::max(2.0, std::min(fit, static_cast<double>(RC_BENCH_PAIR_SEGMENT_FRAMES))));
}

int rcBenchRunPairs(const BenchPlan* plan, std::vector<BenchPairedResult>* results) {
    const std::string self = rcExecutablePath();
    tkHoldDisplay();
    // A side that dies leaves its command pipe without a reader: the write
    // fails, and its reply, missing, drops the pair.
    signal(SIGPIPE, SIG_IGN);
    const double level = rcBenchIntervalLevel(static_cast<int>(plan->configs.size()));
    // Failed pairs are replaced, but only so many times.
    const int attempts = 2 * plan->options.maxPairs;
    results->assign(plan->configs.size(), BenchPairedResult{});
    for (size_t i = 0; i < plan->configs.size(); ++i) (*results)[i].name = plan->configs[i]->name;
    for (const BenchGroup& group : plan->groups) {
        std::vector<ConfigPairs> configs;
        for (size_t index : group.configs) configs.push_back(ConfigPairs{index, plan->options.pairs});
        std::string names;
        for (size_t index : group.configs) names += (names.empty() ? "" : ", ") + std::string(plan->configs[index]->name);
        std::fprintf(stderr, "%s (%dx%d) ", names.c_str(), group.width, group.height);
        for (int pairNumber = 0;; ++pairNumber) {
            // The configurations this pair draws, those that failed least first.
            std::vector<ConfigPairs*> pending;
            for (ConfigPairs& config : configs)
                if (needsPairs(&config, &(*results)[config.index], attempts)) pending.push_back(&config);
            if (pending.empty()) break;
            std::stable_sort(pending.begin(), pending.end(),
                             [](const ConfigPairs* a, const ConfigPairs* b) { return a->failed < b->failed; });
            Side sides[2];
            std::string renderer, why;
            int protocol = -1;
            bool open = openPair(plan, self, plan->configs[pending.front()->index], group.width, group.height,
                                 pairNumber, sides, &renderer, &why, &protocol);
            if (!open && protocol >= 0) {
                for (Side& side : sides) stopSide(&side);
                std::fputc('\n', stderr);
                return rcBenchError(2, "the baseline " + plan->baseline +
                                           (protocol == 0 ? " does not speak this benchmark's pair protocol"
                                                          : " speaks pair protocol " + std::to_string(protocol)) +
                                           " (this program speaks " + std::to_string(RC_BENCH_PAIR_PROTOCOL) +
                                           "); pair it with a build of the same protocol");
            }
            // A pair that could not start counts against its first configuration.
            ConfigPairs* failed = pending.front();
            if (!open) ++failed->started;
            for (size_t k = 0; k < pending.size() && open; ++k) {
                failed = pending[k];
                BenchPairedResult* result = &(*results)[failed->index];
                ++failed->started;
                PairOutcome outcome;
                // A replacement takes the dropped pair's place in the order.
                const int orderIndex = static_cast<int>(result->cpuLogRatios.size());
                open = measureConfig(plan, sides, plan->configs[failed->index], k > 0, orderIndex, &outcome, &why);
                if (open) keepPair(plan, &outcome, renderer, level, failed, result);
            }
            if (!open) {
                ++failed->failed;
                (*results)[failed->index].dropped.push_back("pair " + std::to_string(failed->started) + ": " + why);
            }
            std::fputc(open ? '.' : 'x', stderr);
            for (Side& side : sides) stopSide(&side);
        }
        std::fputc('\n', stderr);
    }
    for (BenchPairedResult& result : *results) rcBenchPairedVerdict(&result, level);
    return RC_BENCH_GO_AHEAD;
}
