#include "bench/program/run/work_count.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "base/data_directory.h"
#include "bench/program/figures/work.h"
#include "bench/program/run/child.h"
#include "bench/program/run/interruption.h"
#include "bench/program/run/pairs.h"
#include "bench/program/run/process.h"
#include "bench/program/run/protocol.h"
#include "bench/program/setup/drivers.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/options.h"
#include "bench/program/setup/platforms.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The last line of the counted process's log that is its own (valgrind's
// lines begin with ==PID==), for the reason a count failed.
std::string lastOwnLine(const std::string& log) {
    std::istringstream lines(log);
    std::string last;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.compare(0, 2, "==") != 0) last = line;
    return last;
}

// A folder of its own for one count's files, removed afterwards with
// whatever else valgrind left in it (it is the counted process's TMPDIR
// too). Callgrind writes a file for each dump: OUT.1 up to the counted
// frames, OUT.2 the counted frames, and OUT itself the rest, at the
// process's end.
struct CountFiles {
    BenchScratchFolder scratch{"zarelloop-count"};
    std::string folder = scratch.path;
    std::string out = folder.empty() ? "" : folder + "/callgrind.out";
    std::string counted = folder.empty() ? "" : out + ".2";
    std::string log = folder.empty() ? "" : folder + "/log";
};

// What a counted process's end says of it; empty when it ended well.
std::string endText(const BenchProcessEnd* end) {
    if (end->signal != 0)
        return std::string("killed by ") + (strsignal(end->signal) != nullptr ? strsignal(end->signal) : "a signal");
    if (end->exitStatus == 127) return "valgrind could not be started";
    if (end->exitStatus > 0) return "exit status " + std::to_string(end->exitStatus);
    return "";
}

// One count under way.
struct Counting {
    BenchCount* count = nullptr;
    CountFiles files;
    BenchProcess process;
    SteadyClock::time_point deadline;
    int limitS = 0;  // the time the deadline allows
};

// Starts valgrind on the count's program; false (with the reason in the
// count) when it cannot be started.
bool startCount(const BenchPlan* plan, Counting* counting) {
    BenchCount* count = counting->count;
    if (counting->files.folder.empty()) {
        count->why = "cannot make a temporary folder";
        return false;
    }
    const std::string outOption = "--callgrind-out-file=" + counting->files.out;
    const std::string size = std::to_string(count->width) + "x" + std::to_string(count->height);
    const std::string device = std::to_string(plan->options.device);
    BenchProcessStart start;
    // No gdb server: it would leave its pipes in TMPDIR should the count be
    // killed. Children traced, so that a baseline given as a wrapper script
    // (one that sets a driver build's environment and execs a program) is
    // counted in the program it execs: the process keeps its id, and so its
    // dumps' file names.
    start.argv = {"valgrind", "--tool=callgrind", "--vgdb=no", "--trace-children=yes", "--dump-before=rcBenchCountMark",
                  outOption, count->program,
                  "--count-side", count->config->name, "--size", size, "--platform", rcBenchPlatformName(plan->platform)};
    if (plan->options.device >= 0) {
        start.argv.push_back("--device");
        start.argv.push_back(device);
    }
    start.searchPath = true;
    // Mesa's on-disk shader cache would make the count depend on what
    // earlier runs left in it: off, under its present and older name.
    // Whatever valgrind or the counted process keep in TMPDIR goes into
    // the count's folder, removed with it.
    start.environment = {"MESA_SHADER_CACHE_DISABLE=true", "MESA_GLSL_CACHE_DISABLE=true",
                         "TMPDIR=" + counting->files.folder};
    start.environment.insert(start.environment.end(), count->environment.begin(), count->environment.end());
    // Nothing to read, nothing on the terminal: valgrind's and the counted
    // process's messages go to the log.
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int log = open(counting->files.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (devNull >= 0) start.handOver = {{devNull, STDIN_FILENO}, {devNull, STDOUT_FILENO}};
    if (log >= 0) start.handOver.push_back({log, STDERR_FILENO});
    std::string why;
    const bool started = rcBenchStartProcess(&start, &counting->process, &why);
    if (devNull >= 0) close(devNull);
    if (log >= 0) close(log);
    if (!started) {
        count->why = "cannot start a process";
        return false;
    }
    counting->limitS = plan->timeLimitS;
    counting->deadline = SteadyClock::now() + std::chrono::seconds(plan->timeLimitS);
    return true;
}

// Whether the count has ended (or overran its time and was killed); the
// figure or the reason is then in the count.
bool finished(Counting* counting) {
    BenchCount* count = counting->count;
    BenchProcessEnd end;
    if (!rcBenchProcessEnded(&counting->process, &end)) {
        if (SteadyClock::now() <= counting->deadline) return false;
        rcBenchKillProcess(&counting->process, &end);
        count->why = "hung: over the time limit of " + std::to_string(counting->limitS) +
                     " s under valgrind (--time-limit S gives a count more)";
        return true;
    }
    if (end.lost) {
        count->why = "lost the counted process";
        return true;
    }
    const std::string ended = endText(&end);
    if (!ended.empty()) {
        const std::string own = lastOwnLine(rcBenchReadWholeFile(counting->files.log));
        count->why = "the counted process failed (" + ended + ")" + (own.empty() ? "" : ": " + own);
        return true;
    }
    if (access(counting->files.counted.c_str(), F_OK) != 0) {
        // An older build of the program counts without the marks.
        count->why = "the counted process ended without marking its counted frames";
        return true;
    }
    count->counted = rcBenchParseCallgrindTotal(rcBenchReadWholeFile(counting->files.counted), &count->instructions,
                                                 &count->why);
    return true;
}

// The work per frame of a configuration's count, or the reason it is not known.
bool perFrame(const BenchCount* count, double* instructions, std::string* why) {
    if (!count->counted) {
        *why = count->why;
        return false;
    }
    int frames[2];
    rcBenchCountFrames(count->config, frames);
    return rcBenchWorkPerFrame(count->instructions, frames[1] - frames[0], instructions, why);
}

BenchCount makeCount(const std::string& program, const BenchConfig* config, int width, int height,
                     const std::vector<std::string>& environment) {
    BenchCount count;
    count.program = program;
    count.config = config;
    count.width = width;
    count.height = height;
    count.environment = environment;
    return count;
}

}  // namespace

int rcBenchCheckValgrind(const BenchOptions* options) {
    if (!options->countWork || rcBenchOnPath("valgrind")) return RC_BENCH_GO_AHEAD;
    return rcBenchError(2, "--count-work counts instructions under valgrind, which is not on PATH "
                           "(install the Debian package valgrind)");
}

int rcBenchRunCountSide(const BenchOptions* options) {
    const BenchConfig* config = rcBenchFindConfig(options->countSide.c_str());
    if (config == nullptr) return rcBenchUsageError("unknown configuration '" + options->countSide + "'");
    // A plan of one round of this one configuration's timed frames, with no
    // picture: the frames are drawn by the same code as in a measured round,
    // with the counted ones marked.
    int frames[2];
    rcBenchCountFrames(config, frames);
    BenchPlan plan;
    plan.options = *options;
    plan.platform = rcBenchChoosePlatform(options);
    plan.frameEnd = rcBenchFrameEnd(plan.platform);
    plan.frames = frames[1];
    plan.countFrom = frames[0];
    int width = 0, height = 0;
    rcBenchWindowSize(config, options->width, options->height, &width, &height);
    BenchWork work{width, height, "", 1, 1, {BenchTask{config, RC_PHASE_TIMING}}};
    return rcBenchRunWorkHere(&plan, &work);
}

void rcBenchCountFrames(const BenchConfig* config, int frames[2]) {
    const bool antialias = rcBenchConfigOptions(config).antialias != 0;
    frames[0] = antialias ? RC_BENCH_COUNT_FIRST_FRAMES_ANTIALIAS : RC_BENCH_COUNT_FIRST_FRAMES;
    frames[1] = antialias ? RC_BENCH_COUNT_SECOND_FRAMES_ANTIALIAS : RC_BENCH_COUNT_SECOND_FRAMES;
    // The end-to-end test's own frame counts, to keep it short:
    // ZARELLOOP_BENCH_COUNT_FRAMES=N1,N2.
    // Each number is read whole and within range: %d on a number past an
    // int's range is undefined.
    const char* chosen = std::getenv("ZARELLOOP_BENCH_COUNT_FRAMES");
    const char* comma = chosen != nullptr ? std::strchr(chosen, ',') : nullptr;
    if (comma == nullptr) return;
    const std::string firstText(chosen, static_cast<size_t>(comma - chosen));
    int first = 0, second = 0;
    if (rcBenchParseCount(firstText.c_str(), RC_BENCH_MAX_FRAMES, &first) &&
        rcBenchParseCount(comma + 1, RC_BENCH_MAX_FRAMES, &second) && second > first) {
        frames[0] = first;
        frames[1] = second;
    }
}

void rcBenchRunCounts(const BenchPlan* plan, std::vector<BenchCount>* counts, const BenchObserver* observer) {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    const size_t atOnce = processors > 1 ? static_cast<size_t>(processors) : 1;
    std::vector<std::unique_ptr<Counting>> running;
    size_t next = 0;
    while (next < counts->size() || !running.empty()) {
        if (rcBenchInterruption() != 0) {
            for (std::unique_ptr<Counting>& counting : running) {
                BenchProcessEnd end;
                rcBenchWaitProcess(&counting->process, 0, &end);
                counting->count->interrupted = true;
            }
            running.clear();
            for (; next < counts->size(); ++next) (*counts)[next].interrupted = true;
            break;
        }
        while (running.size() < atOnce && next < counts->size()) {
            std::unique_ptr<Counting> counting(new Counting);
            counting->count = &(*counts)[next++];
            if (startCount(plan, counting.get())) running.push_back(std::move(counting));
        }
        bool ended = false;
        for (size_t i = 0; i < running.size(); ++i) {
            if (!finished(running[i].get())) continue;
            if (observer != nullptr && observer->countEnded != nullptr)
                observer->countEnded(observer->data, running[i]->count->counted);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            ended = true;
            break;
        }
        if (!ended && !running.empty()) rcBenchWaitReadable(-1, 50);
    }
}

void rcBenchCountWork(const BenchPlan* plan, BenchRecord* record, const BenchObserver* observer) {
    if (!plan->options.countWork || record->displayLost) return;
    const std::string self = rcExecutablePath();
    std::vector<BenchCount> counts;
    for (const BenchDriverRun& driver : record->drivers) {
        if (driver.skipped || !driver.started) continue;
        std::vector<std::string> environment;
        if (!driver.name.empty()) {
            const DriverChoice choice = rcBenchDriverChoice(driver.name);
            environment.push_back(std::string(choice.variable) + "=" + choice.value);
        }
        for (size_t i = 0; i < plan->configs.size(); ++i)
            counts.push_back(
                makeCount(self, plan->configs[i], driver.results[i].width, driver.results[i].height, environment));
    }
    if (counts.empty()) return;
    // A run interrupted before its counts marks them all, with no word of counting.
    const bool shown = rcBenchInterruption() == 0 && observer != nullptr;
    if (shown && observer->countsStarted != nullptr) observer->countsStarted(observer->data, counts.size(), false);
    rcBenchRunCounts(plan, &counts, observer);
    if (shown && observer->countsEnded != nullptr) observer->countsEnded(observer->data);
    size_t next = 0;
    for (BenchDriverRun& driver : record->drivers) {
        if (driver.skipped || !driver.started) continue;
        for (BenchResult& result : driver.results) {
            std::string why;
            if (counts[next].interrupted)
                result.interrupted = true;
            else if (perFrame(&counts[next], &result.instructionsPerFrame, &why))
                result.workCounted = true;
            else
                rcBenchNoteLost(&result, "instruction count", why);
            ++next;
        }
    }
}

void rcBenchCountPairedWork(const BenchPlan* plan, std::vector<BenchPairedResult>* results,
                            const BenchObserver* observer) {
    if (!plan->options.countWork) return;
    const std::string self = rcExecutablePath();
    std::vector<BenchCount> counts;
    std::vector<BenchPairedResult*> counted;
    for (BenchPairedResult& result : *results) {
        const BenchConfig* config = rcBenchFindConfig(result.name.c_str());
        if (config == nullptr) continue;
        int width = 0, height = 0;
        rcBenchWindowSize(config, plan->options.width, plan->options.height, &width, &height);
        counts.push_back(makeCount(self, config, width, height, plan->sideEnvironment[0]));
        counts.push_back(makeCount(plan->baseline, config, width, height, plan->sideEnvironment[1]));
        counted.push_back(&result);
    }
    if (counts.empty()) return;
    const bool shown = rcBenchInterruption() == 0 && observer != nullptr;
    if (shown && observer->countsStarted != nullptr) observer->countsStarted(observer->data, counts.size(), true);
    rcBenchRunCounts(plan, &counts, observer);
    if (shown && observer->countsEnded != nullptr) observer->countsEnded(observer->data);
    for (size_t i = 0; i < counted.size(); ++i) {
        BenchPairedResult* result = counted[i];
        const BenchCount* mine = &counts[2 * i];
        std::string why;
        if (mine[0].interrupted || mine[1].interrupted)
            result->interrupted = true;
        else if (!perFrame(mine, &result->instructionsPerFrame, &why))
            result->workLost = "this program: " + why;
        else if (!perFrame(mine + 1, &result->baselineInstructionsPerFrame, &why))
            result->workLost = "the baseline: " + why;
        else
            result->workCounted = true;
    }
}
