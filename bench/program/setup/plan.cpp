#include "bench/program/setup/plan.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/data_directory.h"
#include "bench/program/setup/drivers.h"
#include "bench/program/outputs/history.h"
#include "bench/program/outputs/page_content.h"
#include "bench/program/setup/reference_info.h"

// The build tree and the source tree's references, used while the program
// runs from the build tree; an installed program uses its data directory.
#ifndef ZARELLOOP_REFERENCE_DIR
#define ZARELLOOP_REFERENCE_DIR "bench/reference"
#endif
#ifndef ZARELLOOP_BUILD_DIR
#define ZARELLOOP_BUILD_DIR ""
#endif

namespace {

const int kGoAhead = -1;

// The frames and the picture to validate, from the note beside the
// reference pictures. With two drivers or more their pictures are compared
// with the references too, where the run allows: a driver that draws a
// configuration wrongly fails it.
int planValidation(const BenchArgs* args, BenchRun* run) {
    bool defaultSize = !args->sizeGiven || (args->width == 320 && args->height == 200);
    bool validateDrivers = args->drivers.size() > 1 && defaultSize;
    if (!args->validate && !validateDrivers) return kGoAhead;
    ReferenceInfo info{0, 0};
    std::string error;
    bool readable = rcBenchReadReferenceInfo(run->plan.referenceDir + "/" + rcBenchReferenceInfoName, &info, &error);
    if (args->validate) {
        if (!readable) return rcBenchError(1, "cannot validate: " + error);
        if (info.stepMs != run->plan.stepMs)
            return rcBenchError(1, "the reference pictures were made with a " + std::to_string(info.stepMs) +
                                       " ms ride clock step, this program steps " +
                                       std::to_string(run->plan.stepMs) +
                                       " ms; make them again with --save-pictures");
        if (args->framesGiven && args->frames < info.frames)
            return rcBenchUsageError("--validate runs the " + std::to_string(info.frames) +
                                     " frames the reference pictures were made with, or more; leave out --frames or "
                                     "give at least that");
        if (!defaultSize)
            return rcBenchUsageError("--validate compares pictures of the sizes the references have; leave out --size");
        if (!args->framesGiven) run->plan.frames = info.frames;
    }
    if (readable && info.stepMs == run->plan.stepMs && run->plan.frames >= info.frames) {
        run->plan.validate = true;
        run->plan.pictureFrame = info.frames;
    }
    return kGoAhead;
}

}  // namespace

int rcBenchPrepareRun(const BenchArgs* args, BenchRun* run, SavedRun* saved) {
    std::vector<std::string> available = rcBenchAvailableDrivers(rcBenchDriverFolders());
    for (const std::string& driver : args->drivers) {
        if (std::find(available.begin(), available.end(), driver) != available.end()) continue;
        std::string names;
        for (const std::string& name : available) names += (names.empty() ? "" : ", ") + name;
        return rcBenchError(2, "unknown driver '" + driver + "' (this machine offers " + names + ")");
    }

    run->plan = BenchPlan{args->frames,
                          RC_BENCH_STEP_MS,
                          0,
                          args->validate,
                          rcBenchReferenceDirectory(rcExecutablePath(), ZARELLOOP_BUILD_DIR, ZARELLOOP_REFERENCE_DIR),
                          args->pictureDir,
                          isatty(STDERR_FILENO) == 1};
    run->rounds = args->repeatGiven || !args->validate ? args->repeat : 1;
    run->timeLimitS = args->timeLimitS;
    const int validation = planValidation(args, run);
    if (validation != kGoAhead) return validation;
    // The history is checked, and the page's folder made, before the run, so
    // that neither costs a run's time to find out.
    std::string error;
    if (!args->historyFile.empty()) {
        HistoryOptions historyOptions;
        if (rcBenchCheckHistory(args->historyFile, &historyOptions, &error) != RC_HISTORY_OK) return rcBenchError(2, error);
    }
    if (!args->reportDir.empty()) {
        if (!rcBenchPrepareReportDir(args->reportDir, &error)) return rcBenchError(1, error);
        run->plan.reportDir = args->reportDir;
        if (run->plan.pictureFrame == 0) run->plan.pictureFrame = run->plan.frames;
    }
    if (run->plan.pictureFrame == 0 && !run->plan.pictureDir.empty()) run->plan.pictureFrame = run->plan.frames;

    rcBenchGroupBySize(run, args->configs, args->width, args->height);

    if (!args->compareFile.empty()) {
        if (!rcBenchReadSavedRun(args->compareFile, saved, &error)) return rcBenchError(2, error);
        std::vector<PlannedConfig> planned;
        for (const BenchGroup& group : run->groups)
            for (size_t index : group.configs)
                planned.push_back({run->configs[index]->name, group.width, group.height});
        if (!rcBenchSameConfigSet(saved, planned, &error)) return rcBenchError(2, error);
    }

    if (!run->plan.pictureDir.empty()) {
        std::error_code made;
        std::filesystem::create_directories(run->plan.pictureDir, made);
        if (made) return rcBenchError(1, "cannot make the folder " + run->plan.pictureDir + ": " + made.message());
    }

    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0')
        return rcBenchError(1, std::string("there is no X display (DISPLAY is not set). Run scripts/bench, which "
                                           "starts a virtual one,\nor start one yourself, e.g. xvfb-run -s "
                                           "'-screen 0 1280x1024x24' ") +
                                   rcBenchProgramName);
    std::string picture;
    if (std::FILE* file = rcOpenDataFile("track.raw", rcDataDirectory(), &picture))
        std::fclose(file);
    else
        std::fprintf(stderr,
                     "%s: warning: the texture pictures are neither in the working directory nor in %s; run it "
                     "from the build directory or install it\n",
                     rcBenchProgramName, rcDataDirectory().c_str());

    std::vector<std::string> driverNames = args->drivers;
    if (driverNames.empty()) driverNames.push_back("");
    for (const std::string& name : driverNames) rcBenchAddDriverRun(run, name, args->width, args->height);
    return kGoAhead;
}
