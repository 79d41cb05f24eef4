#include "bench/program/setup/plan.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/program/setup/drivers.h"
#include "bench/program/setup/platforms.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"
#include "bench/program/setup/reference_info.h"

// The build tree and the source tree's references, used while the program
// runs from the build tree; an installed program uses its data directory.
#ifndef ZARELLOOP_REFERENCE_DIR
#define ZARELLOOP_REFERENCE_DIR "bench/reference"
#endif
#ifndef ZARELLOOP_BUILD_DIR
#define ZARELLOOP_BUILD_DIR ""
#endif

#include "base/data_directory.h"

namespace {

int checkDrivers(const BenchOptions* options) {
    std::vector<std::string> available = rcBenchAvailableDrivers(rcBenchDriverFolders());
    std::vector<std::string> asked = options->drivers;
    if (!options->againstDriver.empty()) asked.push_back(options->againstDriver);
    for (const std::string& driver : asked) {
        if (std::find(available.begin(), available.end(), driver) != available.end()) continue;
        std::string names;
        for (const std::string& name : available) names += (names.empty() ? "" : ", ") + name;
        // The list is what Mesa has installed: a hardware driver among them
        // starts only where its GPU is, which only a run can tell.
        // The baseline's driver is named as such; --driver's is the driver.
        const std::string forBaseline = driver == options->againstDriver ? " for --against-driver" : "";
        return rcBenchError(RC_BENCH_EXIT_USAGE, "unknown driver '" + driver + "'" + forBaseline + " (installed here: " +
                                                     names + "; a hardware driver starts only on its own GPU)");
    }
    return RC_BENCH_GO_AHEAD;
}

// The frames and the picture to validate, from the note beside the
// reference pictures. With two drivers or more their pictures are compared
// with the references too, where the run allows: a driver that draws a
// configuration wrongly fails it.
int planValidation(const BenchOptions* options, BenchPlan* plan) {
    bool defaultSize = options->width == RC_BENCH_DEFAULT_WIDTH && options->height == RC_BENCH_DEFAULT_HEIGHT;
    bool validateDrivers = options->drivers.size() > 1 && defaultSize;
    if (!options->validate && !validateDrivers) return RC_BENCH_GO_AHEAD;
    ReferenceInfo info{0, 0};
    std::string error;
    bool readable = rcBenchReadReferenceInfo(plan->referenceDir + "/" + rcBenchReferenceInfoName, &info, &error);
    if (options->validate) {
        if (!readable) return rcBenchError(RC_BENCH_EXIT_FAILED, "cannot validate: " + error);
        if (info.stepMs != plan->stepMs)
            return rcBenchError(RC_BENCH_EXIT_FAILED, "the reference pictures were made with a " + std::to_string(info.stepMs) +
                                       " ms ride clock step, this program steps " + std::to_string(plan->stepMs) +
                                       " ms; make them again with --save-pictures");
        if (options->frames && *options->frames < info.frames)
            return rcBenchUsageError("--validate runs the " + std::to_string(info.frames) +
                                     " frames the reference pictures were made with, or more; leave out --frames or "
                                     "give at least that");
        if (!defaultSize)
            return rcBenchUsageError("--validate compares pictures of the sizes the references have; leave out --size");
        if (!options->frames) plan->frames = info.frames;
    }
    if (readable && info.stepMs == plan->stepMs && plan->frames >= info.frames) {
        plan->validatePictures = true;
        plan->pictureFrame = info.frames;
    }
    return RC_BENCH_GO_AHEAD;
}

// The frames a trace records: by default the reference pictures' count, so
// that its last frame is theirs and its replay can be held to them.
void planTraces(const BenchOptions* options, BenchPlan* plan) {
    if (options->tracesDir.empty()) return;
    ReferenceInfo info{0, 0};
    std::string error;
    if (!rcBenchReadReferenceInfo(plan->referenceDir + "/" + rcBenchReferenceInfoName, &info, &error)) return;
    if (!options->frames && !options->validate) plan->frames = info.frames;
    plan->traceAgainstReference = info.stepMs == plan->stepMs && plan->frames == info.frames &&
                                  options->width == RC_BENCH_DEFAULT_WIDTH &&
                                  options->height == RC_BENCH_DEFAULT_HEIGHT;
}

// Each side of a pair: its driver, and the environment that chooses it,
// after --against-env so that --against-driver wins over a variable set there.
void planSides(const BenchOptions* options, BenchPlan* plan) {
    plan->sideDriver[0] = options->drivers.empty() ? "" : options->drivers.front();
    plan->sideDriver[1] = options->againstDriver;
    plan->sideEnvironment[1] = options->againstEnv;
    for (int side = 0; side < 2; ++side) {
        if (plan->sideDriver[side].empty()) continue;
        const DriverChoice choice = rcBenchDriverChoice(plan->sideDriver[side]);
        plan->sideEnvironment[side].push_back(std::string(choice.variable) + "=" + choice.value);
    }
}

}  // namespace

const char* const rcBenchReportPictureFolder = "pictures";

std::string rcBenchReportStage(const std::string& reportDir, const std::string& host, long pid) {
    return reportDir + "/.zarelloop-new-" + host + "-" + std::to_string(pid);
}

std::string rcBenchStageHost() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "host";
    // A file name's part: no folder separators.
    std::string host = name;
    std::replace(host.begin(), host.end(), '/', '_');
    return host;
}

std::string rcBenchReportPicture(const std::string& name, const std::string& driver, const char* kind) {
    return std::string(rcBenchReportPictureFolder) + "/" + name + (driver.empty() ? "" : "-" + driver) + kind + ".png";
}

void rcBenchGroupBySize(BenchPlan* plan, const std::vector<const BenchConfig*>& configs, int width, int height) {
    for (const BenchConfig* config : configs) {
        int groupWidth = 0, groupHeight = 0;
        rcBenchWindowSize(config, width, height, &groupWidth, &groupHeight);
        size_t index = plan->configs.size();
        plan->configs.push_back(config);
        BenchGroup* group = nullptr;
        for (BenchGroup& g : plan->groups)
            if (g.width == groupWidth && g.height == groupHeight) group = &g;
        if (group == nullptr) {
            plan->groups.push_back(BenchGroup{groupWidth, groupHeight, {}});
            group = &plan->groups.back();
        }
        group->configs.push_back(index);
    }
}

int rcBenchMakePlan(const BenchOptions* options, BenchPlan* plan) {
    const int drivers = checkDrivers(options);
    if (drivers != RC_BENCH_GO_AHEAD) return drivers;
    const int device = rcBenchCheckDevice(options->device);
    if (device != RC_BENCH_GO_AHEAD) return device;

    *plan = BenchPlan{};
    plan->options = *options;
    plan->platform = rcBenchChoosePlatform(options);
    plan->frameEnd = rcBenchFrameEnd(plan->platform);
    plan->frames = options->frames.value_or(RC_BENCH_DEFAULT_FRAMES);
    plan->referenceDir =
        rcBenchReferenceDirectory(rcExecutablePath(), ZARELLOOP_BUILD_DIR, ZARELLOOP_REFERENCE_DIR);
    plan->progressOnTerminal = isatty(STDERR_FILENO) == 1;
    plan->rounds = options->repeat.value_or(options->validate ? 1 : RC_BENCH_DEFAULT_REPEAT);
    plan->timeLimitS = options->timeLimitS;
    const int validation = planValidation(options, plan);
    if (validation != RC_BENCH_GO_AHEAD) return validation;
    planTraces(options, plan);
    // The results page and --save-pictures show the last frame unless a
    // validation chose its own.
    if (plan->pictureFrame == 0 && (!options->reportDir.empty() || !options->pictureDir.empty()))
        plan->pictureFrame = plan->frames;
    if (!options->reportDir.empty())
        plan->reportStage = rcBenchReportStage(options->reportDir, rcBenchStageHost(), static_cast<long>(getpid()));

    rcBenchGroupBySize(plan, options->configs, options->width, options->height);
    if (!options->against.empty() || !options->againstEnv.empty() || !options->againstDriver.empty()) {
        plan->baseline = options->against.empty() ? rcExecutablePath() : options->against;
        if (access(plan->baseline.c_str(), X_OK) != 0)
            return rcBenchError(RC_BENCH_EXIT_USAGE, "cannot run the baseline " + plan->baseline);
        planSides(options, plan);
    }
    plan->drivers = options->drivers;
    if (plan->drivers.empty()) plan->drivers.push_back("");
    return RC_BENCH_GO_AHEAD;
}
