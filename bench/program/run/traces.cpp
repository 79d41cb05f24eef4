/*
 * Records each configuration's GL calls with apitrace, then replays the trace's last frame on each
 * started driver with eglretrace, and scores the snapshot by its checksum and, where the plan
 * asks, against a reference picture. Every outside program runs through runStep under the plan's
 * time limit, with its output and log kept in a scratch folder. The recording runs this same
 * program in its trace-side mode, which rcBenchRunTraceSide serves: one timing round on
 * surfaceless EGL. rcBenchRecordTraces reads the drivers' started, skipped, vendor and renderer
 * fields, so it needs the record that the measured rounds filled in.
 */
#include "bench/program/run/traces.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "base/data_directory.h"
#include "base/png_file.h"
#include "base/rgb_image.h"
#include "bench/program/run/child.h"
#include "bench/program/run/interruption.h"
#include "bench/program/run/process.h"
#include "bench/program/run/protocol.h"
#include "bench/program/setup/drivers.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"
#include "bench/program/setup/platforms.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double msSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// The last line of a log that says something, for the reason a step failed.
std::string lastLine(const std::string& log) {
    std::istringstream lines(log);
    std::string last;
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    return last;
}

// Runs a program to its end within the time limit, its standard output
// into outFile and its standard error into logFile; "" when it ended with
// status 0, else why not.
std::string runStep(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                    const std::string& outFile, const std::string& logFile, int limitS) {
    BenchProcessStart start;
    start.argv = argv;
    start.searchPath = true;
    start.tellExecFailure = true;
    start.environment = environment;
    // A file that cannot be opened is just not handed over. The parent closes its own copies once
    // the start has been tried, whether or not it succeeded.
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (devNull >= 0) start.handOver.push_back({devNull, STDIN_FILENO});
    if (out >= 0) start.handOver.push_back({out, STDOUT_FILENO});
    if (log >= 0) start.handOver.push_back({log, STDERR_FILENO});
    BenchProcess process;
    std::string why;
    const bool started = rcBenchStartProcess(&start, &process, &why);
    for (const int fd : {devNull, out, log})
        if (fd >= 0) close(fd);
    if (!started) return "cannot start " + argv.front() + ": " + why;
    BenchProcessEnd end;
    // The wait takes milliseconds, so a 30 s limit becomes 30000.
    rcBenchWaitProcess(&process, limitS * 1000, &end);
    if (end.interrupted) return "interrupted";
    if (end.timedOut) return argv.front() + " hung: over the time limit of " + std::to_string(limitS) + " s";
    std::string ended;
    // A lost process is checked first, then a signal, then a non-zero status; when none of these
    // holds, the step counts as a success.
    if (end.lost) ended = "lost";
    else if (end.signal != 0) ended = std::string("killed by ") + (strsignal(end.signal) != nullptr ? strsignal(end.signal) : "a signal");
    else if (end.exitStatus != 0) ended = "exit status " + std::to_string(end.exitStatus);
    if (ended.empty()) return "";
    // The log's last non-blank line is added to the reason, as in "apitrace failed (exit status
    // 1): <line>".
    const std::string said = lastLine(rcBenchReadWholeFile(logFile));
    return argv.front() + " failed (" + ended + ")" + (said.empty() ? "" : ": " + said);
}

// The environment that chooses a driver for a process.
std::vector<std::string> driverEnvironment(const std::string& driver) {
    // An empty driver name adds no variable, so the process keeps the environment's own choice.
    if (driver.empty()) return {};
    const DriverChoice choice = rcBenchDriverChoice(driver);
    return {std::string(choice.variable) + "=" + choice.value};
}

// The call that ends the trace's last frame, as the replayer finds it: the
// last numbered line of `apitrace dump --calls=frame`; -1 when there is none.
long lastFrameCall(const std::string& dump) {
    // A line counts only when it starts with a digit and the digits run to its end or to a space.
    // At most 18 digits are taken, and the last such line wins. For "12 glClear" followed by "340
    // eglSwapBuffers", the result is 340; " 7 x" is ignored because of its leading space.
    std::istringstream lines(dump);
    long last = -1;
    for (std::string line; std::getline(lines, line);) {
        size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        if (digits > 0 && digits < 19 && (digits == line.size() || line[digits] == ' '))
            last = std::strtol(line.substr(0, digits).c_str(), nullptr, 10);
    }
    return last;
}

// The snapshot eglretrace wrote with the prefix given: PREFIX followed by
// the call's number and ".png"; empty when there is none.
std::string findSnapshot(const std::string& folder, const std::string& prefix) {
    // With the error code, a folder that cannot be listed yields no entries and "" instead of
    // throwing. The first match in listing order is returned.
    std::error_code status;
    for (const auto& entry : std::filesystem::directory_iterator(folder, status)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && name.size() > 4 &&
            name.compare(name.size() - 4, 4, ".png") == 0)
            return entry.path().string();
    }
    return "";
}

// Records one configuration's trace into the traces folder, with the
// driver's environment.
void recordTrace(const BenchPlan* plan, const BenchConfig* config, const std::string& driver,
                 const std::string& scratch, BenchTrace* trace) {
    const std::string file = plan->options.tracesDir + "/" + trace->file;
    // Errors here are deliberately dropped: the remove below may find no file, and file_size's
    // outcome is checked through this same code later.
    std::error_code ignored;
    // apitrace writes NAME.1.trace beside a file that is there already.
    std::filesystem::remove(file, ignored);
    int width = 0, height = 0;
    // The size is derived from the configuration and the command-line width and height, the same
    // way the trace side derives it.
    rcBenchWindowSize(config, plan->options.width, plan->options.height, &width, &height);
    const std::vector<std::string> argv = {"apitrace", "trace", "--api", "egl", "--output", file,
                                           rcExecutablePath(), "--trace-side", config->name,
                                           "--size", std::to_string(width) + "x" + std::to_string(height),
                                           "--frames", std::to_string(plan->frames)};
    const SteadyClock::time_point start = SteadyClock::now();
    const std::string failed = runStep(argv, driverEnvironment(driver), scratch + "/" + config->name + ".out",
                                       scratch + "/" + config->name + ".log", plan->timeLimitS);
    // Set even when the step failed, so the time of a failed recording is kept too.
    trace->recordMs = msSince(start);
    // file_size leaves an error in ignored when no file was written; that is tested below together
    // with an empty file.
    const std::uintmax_t bytes = std::filesystem::file_size(file, ignored);
    if (!failed.empty()) {
        trace->why = failed;
        // A failed recording leaves no partial trace in the traces folder.
        std::filesystem::remove(file, ignored);
        return;
    }
    if (ignored || bytes == 0) {
        trace->why = "apitrace wrote no trace";
        return;
    }
    trace->recorded = true;
    trace->bytes = static_cast<long long>(bytes);
}

// Replays the trace's last frame on the driver as the replayer does, into
// the replay: the checksum of its picture, and the picture against the
// reference where the trace ends on the reference's frame.
void replayTrace(const BenchPlan* plan, const BenchTrace* trace, long call, const std::string& scratch,
                 size_t index, BenchTraceReplay* replay) {
    const std::string file = plan->options.tracesDir + "/" + trace->file;
    // The replay's index in the prefix keeps different drivers' snapshots in the shared scratch
    // folder apart, so findSnapshot matches only this replay's picture.
    const std::string prefix = trace->name + "-" + std::to_string(index) + "-";
    const std::vector<std::string> argv = {"eglretrace", "--headless", "--snapshot=" + std::to_string(call),
                                           "--snapshot-prefix=" + scratch + "/" + prefix, file};
    // eglretrace draws through waffle, whose default platform on Linux
    // (gbm) needs a DRM device; the traces are of surfaceless EGL, where
    // waffle replays them anywhere. A platform the environment names wins,
    // as it does for the replayer.
    std::vector<std::string> environment = driverEnvironment(replay->driver);
    // Only filled in when WAFFLE_PLATFORM is unset; the caller's own value is passed through
    // unchanged.
    if (std::getenv("WAFFLE_PLATFORM") == nullptr) environment.push_back("WAFFLE_PLATFORM=surfaceless_egl");
    const SteadyClock::time_point start = SteadyClock::now();
    const std::string failed = runStep(argv, environment, scratch + "/" + prefix + "out",
                                       scratch + "/" + prefix + "log", plan->timeLimitS);
    replay->replayMs = msSince(start);
    if (!failed.empty()) {
        replay->why = failed;
        return;
    }
    const std::string snapshot = findSnapshot(scratch, prefix);
    if (snapshot.empty()) {
        replay->why = "eglretrace wrote no picture of call " + std::to_string(call);
        return;
    }
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
    std::string error;
    if (!rcReadPngPixels(snapshot, &width, &height, &channels, &pixels, &error)) {
        replay->why = error;
        return;
    }
    // The replay counts as done as soon as the checksum is taken, even when no comparison with the
    // reference follows.
    replay->replayed = true;
    replay->checksum = rcBenchPictureChecksum(pixels);
    if (!plan->traceAgainstReference) return;
    RgbImage picture, reference;
    // The snapshot is read a second time as an image for the comparison; the reference is expected
    // at the reference folder under the trace's name with ".png" added.
    if (!rcReadPng(snapshot, &picture, &error) ||
        !rcReadPng(plan->referenceDir + "/" + trace->name + ".png", &reference, &error)) {
        replay->validation = RC_BENCH_FAIL;
        replay->why = error;
        return;
    }
    const ImageComparison comparison =
        rcCompareImages(&picture, &reference, RC_IMAGE_CHANNEL_TOLERANCE, RC_IMAGE_MAX_DIFFERING_SHARE);
    replay->validation = comparison.pass ? RC_BENCH_PASS : RC_BENCH_FAIL;
    replay->worstDifference = comparison.worstDifference;
    replay->overShare = comparison.differingShare;
    // A size mismatch gives a reason, while validation still comes from the comparison itself.
    if (!comparison.sameSize)
        replay->why = "the replayed picture is " + std::to_string(picture.width) + "x" +
                      std::to_string(picture.height) + ", the reference " + std::to_string(reference.width) + "x" +
                      std::to_string(reference.height);
}

// One configuration: its trace, then each driver's replay of it.
void traceConfig(const BenchPlan* plan, const BenchRecord* record, const BenchConfig* config,
                 const std::string& scratch, BenchTrace* trace) {
    // The trace is recorded on the first driver that started and was not skipped.
    const BenchDriverRun* recorder = nullptr;
    for (const BenchDriverRun& driver : record->drivers)
        if (recorder == nullptr && driver.started && !driver.skipped) recorder = &driver;
    if (recorder == nullptr) {
        trace->why = "no driver started";
        return;
    }
    recordTrace(plan, config, recorder->name, scratch, trace);
    // An interruption or a failed recording ends the configuration with no replay entries.
    if (!trace->recorded || rcBenchInterruption() != 0) return;
    const std::string file = plan->options.tracesDir + "/" + trace->file;
    const std::string dump = scratch + "/" + trace->name + ".frames";
    const std::string failed = runStep({"apitrace", "dump", "--calls=frame", file}, {}, dump, dump + ".log",
                                       plan->timeLimitS);
    // -1 when the dump failed or listed no frame; each driver below then gets a reason instead of
    // a replay.
    const long call = failed.empty() ? lastFrameCall(rcBenchReadWholeFile(dump)) : -1;
    // Every started, unskipped driver gets an entry. An interrupted one is left with neither a
    // picture nor a reason.
    for (const BenchDriverRun& driver : record->drivers) {
        if (!driver.started || driver.skipped) continue;
        BenchTraceReplay replay;
        replay.driver = driver.name;
        // A trace device set in the options replaces the name derived from each driver's vendor
        // and renderer.
        replay.device = plan->options.traceDevice.empty() ? rcBenchTraceDeviceName(driver.vendor, driver.renderer)
                                                          : plan->options.traceDevice;
        if (!failed.empty())
            replay.why = failed;
        else if (call < 0)
            replay.why = "the trace holds no frame (apitrace dump --calls=frame lists no buffer swap)";
        else if (rcBenchInterruption() == 0)
            replayTrace(plan, trace, call, scratch, trace->replays.size(), &replay);
        trace->replays.push_back(replay);
    }
}

}  // namespace

int rcBenchCheckApitrace(const BenchOptions* options) {
    // Without a traces folder the tools are never looked for.
    if (options->tracesDir.empty() || (rcBenchOnPath("apitrace") && rcBenchOnPath("eglretrace")))
        return RC_BENCH_GO_AHEAD;
    return rcBenchError(RC_BENCH_EXIT_USAGE,
                        "--traces records with apitrace and replays with eglretrace, which are not on PATH (install "
                        "the Debian package apitrace)");
}

int rcBenchRunTraceSide(const BenchOptions* options) {
    const BenchConfig* config = rcBenchFindConfig(options->traceSide.c_str());
    if (config == nullptr) return rcBenchUsageError("unknown configuration '" + options->traceSide + "'");
    // A plan of one round of the configuration's frames on surfaceless EGL,
    // drawn by the same code as a measured round's, each frame ending in a
    // swap, with no picture: a picture would add a frame to the trace.
    BenchPlan plan;
    plan.options = *options;
    plan.options.device = -1;
    plan.platform = RC_BENCH_PLATFORM_EGL;
    plan.frameEnd = rcBenchFrameEnd(plan.platform);
    plan.frames = options->frames.value_or(RC_BENCH_DEFAULT_FRAMES);
    plan.markFrames = true;
    int width = 0, height = 0;
    rcBenchWindowSize(config, options->width, options->height, &width, &height);
    // One task with only the timing phase, in round 1 of 1, with no driver named, so the
    // environment's default draws.
    BenchWork work{width, height, "", 1, 1, {BenchTask{config, RC_PHASE_TIMING}}};
    // Runs the work in this process rather than in a child.
    return rcBenchRunWorkHere(&plan, &work);
}

void rcBenchRecordTraces(const BenchPlan* plan, BenchRecord* record, const BenchObserver* observer) {
    // No traces are made after a lost display or an interruption, and none when no traces folder
    // was asked for.
    if (plan->options.tracesDir.empty() || record->displayLost || rcBenchInterruption() != 0) return;
    // An empty path means the folder could not be made; each configuration then gets that reason.
    BenchScratchFolder scratch("zarelloop-trace");
    const bool shown = observer != nullptr;
    if (shown && observer->tracesStarted != nullptr) observer->tracesStarted(observer->data, plan->configs.size());
    for (const BenchConfig* config : plan->configs) {
        if (rcBenchInterruption() != 0) break;
        BenchTrace trace;
        trace.name = config->name;
        trace.file = std::string(config->name) + ".trace";
        trace.frames = plan->frames;
        // A non-empty leftOut skips the configuration: it is neither recorded nor given a reason.
        trace.leftOut = rcBenchTraceLeftOut(config);
        if (trace.leftOut.empty() && scratch.path.empty()) trace.why = "cannot make a temporary folder";
        if (trace.leftOut.empty() && !scratch.path.empty()) traceConfig(plan, record, config, scratch.path, &trace);
        // Good needs a recording, at least one replay, and every replay judged sound.
        bool good = trace.recorded && !trace.replays.empty();
        for (const BenchTraceReplay& replay : trace.replays) good = good && rcBenchReplaySound(&replay);
        if (shown && observer->traceEnded != nullptr) observer->traceEnded(observer->data, good, !trace.leftOut.empty());
        // Each configuration reached gets an entry, left out or not; an interruption stops adding
        // them.
        record->traces.push_back(trace);
    }
    if (shown && observer->tracesEnded != nullptr) observer->tracesEnded(observer->data);
}
