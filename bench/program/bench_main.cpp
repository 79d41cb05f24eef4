// zarelloop-bench: the ride for a fixed number of frames under named
// configurations, with frame times, the load per frame, a score, and an
// optional check of the last picture against a reference.
//
// Each window size runs in a child process of its own, because the window
// toolkit keeps one window per process; the child hands its results back
// through a pipe as fixed-size records, and this process prints them.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/data_directory.h"
#include "bench/program/bench_args.h"
#include "bench/program/bench_image.h"
#include "bench/program/bench_reference.h"
#include "bench/program/bench_report.h"
#include "bench/program/bench_run.h"
#include "bench/program/bench_stats.h"

// The build tree and the source tree's references, used while the program
// runs from the build tree; an installed program uses its data directory.
#ifndef ZARELLOOP_REFERENCE_DIR
#define ZARELLOOP_REFERENCE_DIR "bench/reference"
#endif
#ifndef ZARELLOOP_BUILD_DIR
#define ZARELLOOP_BUILD_DIR ""
#endif

namespace {

const char* const programName = "zarelloop-bench";

void writeResult(const BenchResult* result, void* data) {
    int fd = *static_cast<int*>(data);
    const char* bytes = reinterpret_cast<const char*>(result);
    size_t left = sizeof *result;
    while (left > 0) {
        ssize_t n = write(fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the reader is gone; it reports the missing results
        bytes += n;
        left -= static_cast<size_t>(n);
    }
}

// Reads one whole record; false at the end of the stream.
bool readResult(int fd, BenchResult* result) {
    char* bytes = reinterpret_cast<char*>(result);
    size_t got = 0;
    while (got < sizeof *result) {
        ssize_t n = read(fd, bytes + got, sizeof *result - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

struct Run {
    bool validating = false;
    bool headerShown = false;
    std::ofstream json;
    bool jsonOpen = false;
    std::vector<BenchResult> results;
    std::vector<std::string> windowLines;
    int failed = 0;   // validations that failed
    bool broken = false;  // a configuration did not finish or a file could not be written
};

void showResult(Run* run, const BenchResult* result) {
    if (!run->headerShown) {
        std::printf("GL renderer: %s; version %s\n\n%s\n", result->renderer, result->version,
                    rcBenchTableHeader(run->validating).c_str());
        run->headerShown = true;
    }
    std::printf("%s\n", rcBenchTableRow(result, run->validating).c_str());
    std::fflush(stdout);
    if (run->jsonOpen) run->json << rcBenchJsonLine(result) << '\n' << std::flush;
    if (result->validation == RC_BENCH_FAIL) ++run->failed;
    run->results.push_back(*result);
}

// Runs one window size in a child process and collects its results.
void runGroup(Run* run, const BenchPlan* plan, const BenchGroup* group) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("zarelloop-bench: pipe");
        run->broken = true;
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child < 0) {
        std::perror("zarelloop-bench: fork");
        close(fds[0]);
        close(fds[1]);
        run->broken = true;
        return;
    }
    if (child == 0) {
        close(fds[0]);
        int status = rcRunBenchGroup(plan, group, writeResult, &fds[1]);
        close(fds[1]);
        std::fflush(stderr);
        _exit(status);
    }
    close(fds[1]);
    size_t received = 0;
    BenchResult result;
    double windowInitMs = 0.0;
    while (readResult(fds[0], &result)) {
        windowInitMs = result.windowInitMs;
        showResult(run, &result);
        ++received;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (received < group->configs.size()) {
        std::string how = WIFEXITED(status)   ? "it ended with status " + std::to_string(WEXITSTATUS(status))
                          : WIFSIGNALED(status) ? "it was killed by signal " + std::to_string(WTERMSIG(status))
                                                : "it stopped";
        std::fprintf(stderr, "zarelloop-bench: configuration %s at %dx%d did not finish (%s)\n",
                     group->configs[received]->name, group->width, group->height, how.c_str());
        run->broken = true;
    } else if (!exitedCleanly) {
        run->broken = true;
    }
    if (received > 0) {
        char line[128];
        std::snprintf(line, sizeof line, "%dx%d %.1f ms", group->width, group->height, windowInitMs);
        run->windowLines.push_back(line);
    }
}

void listConfigs() {
    for (int i = 0; i < rcBenchConfigCount(); ++i) {
        const BenchConfig* config = &rcBenchConfigs[i];
        std::string size = config->fixedWidth > 0
                               ? std::to_string(config->fixedWidth) + "x" + std::to_string(config->fixedHeight)
                               : "run size";
        std::printf("%-18s %-10s %s\n", config->name, size.c_str(), config->description);
    }
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n\n%s", programName, message.c_str(), rcBenchUsage(programName).c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    BenchArgs args;
    std::string error;
    if (!rcParseBenchArgs(argc, argv, &args, &error)) return usageError(error);
    if (args.help) {
        std::printf("%s", rcBenchUsage(programName).c_str());
        return 0;
    }
    if (args.list) {
        listConfigs();
        return 0;
    }

    BenchPlan plan{args.frames, RC_BENCH_STEP_MS, args.validate,
                   rcReferenceDirectory(rcExecutablePath(), ZARELLOOP_BUILD_DIR, ZARELLOOP_REFERENCE_DIR), args.pictureDir,
                   isatty(STDERR_FILENO) == 1};
    if (args.validate) {
        ReferenceInfo info{0, 0};
        if (!rcReadReferenceInfo(plan.referenceDir + "/" + rcReferenceInfoName, &info, &error)) {
            std::fprintf(stderr, "%s: cannot validate: %s\n", programName, error.c_str());
            return 1;
        }
        if (info.stepMs != plan.stepMs) {
            std::fprintf(stderr,
                         "%s: the reference pictures were made with a %d ms ride clock step, this program steps "
                         "%d ms; make them again with --save-pictures\n",
                         programName, info.stepMs, plan.stepMs);
            return 1;
        }
        if (args.framesGiven && args.frames != info.frames)
            return usageError("--validate runs the " + std::to_string(info.frames) +
                              " frames the reference pictures were made with; leave out --frames or give that");
        if (args.sizeGiven && (args.width != 320 || args.height != 200))
            return usageError("--validate compares pictures of the sizes the references have; leave out --size");
        plan.frames = info.frames;
    }
    if (!plan.pictureDir.empty()) {
        std::error_code made;
        std::filesystem::create_directories(plan.pictureDir, made);
        if (made) {
            std::fprintf(stderr, "%s: cannot make the folder %s: %s\n", programName, plan.pictureDir.c_str(),
                         made.message().c_str());
            return 1;
        }
    }

    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        std::fprintf(stderr,
                     "%s: there is no X display (DISPLAY is not set). Run scripts/bench, which starts a "
                     "virtual one,\nor start one yourself, e.g. xvfb-run -s '-screen 0 1280x1024x24' %s\n",
                     programName, programName);
        return 1;
    }
    std::string picture;
    if (std::FILE* file = rcOpenDataFile("track.raw", rcDataDirectory(), &picture))
        std::fclose(file);
    else
        std::fprintf(stderr,
                     "%s: warning: the texture pictures are neither in the working directory nor in %s; run it "
                     "from the build directory or install it\n",
                     programName, rcDataDirectory().c_str());

    Run run;
    run.validating = args.validate;
    if (!args.jsonFile.empty()) {
        run.json.open(args.jsonFile, std::ios::out | std::ios::trunc);
        if (!run.json) {
            std::fprintf(stderr, "%s: cannot write %s\n", programName, args.jsonFile.c_str());
            return 1;
        }
        run.jsonOpen = true;
    }

    // One group, and so one window and one process, per window size.
    std::vector<BenchGroup> groups;
    for (const BenchConfig* config : args.configs) {
        int width = 0, height = 0;
        rcBenchWindowSize(config, args.width, args.height, &width, &height);
        BenchGroup* group = nullptr;
        for (BenchGroup& g : groups)
            if (g.width == width && g.height == height) group = &g;
        if (group == nullptr) {
            groups.push_back(BenchGroup{width, height, {}});
            group = &groups.back();
        }
        group->configs.push_back(config);
    }

    std::printf("Zarelloop benchmark: %d timed frames per configuration, the ride clock stepping %d ms a frame\n",
                plan.frames, plan.stepMs);
    std::fflush(stdout);
    for (const BenchGroup& group : groups) runGroup(&run, &plan, &group);

    std::vector<double> scores;
    for (const BenchResult& result : run.results) scores.push_back(result.stats.score);
    std::printf("\nscore: %.0f (geometric mean of the configurations' scores; a score is 10 x 1000 / median ms)\n",
                rcGeometricMean(scores));
    if (!run.windowLines.empty()) {
        std::string lines;
        for (const std::string& line : run.windowLines) lines += (lines.empty() ? "" : ", ") + line;
        std::printf("window start-up (opening the window and building the scene, once per size): %s\n",
                    lines.c_str());
    }
    if (args.validate) {
        std::printf("pictures: a pixel differs when a colour channel differs by more than %d of 255; a picture\n"
                    "passes when at most %.1f%% of its pixels differ\n",
                    RC_BENCH_CHANNEL_TOLERANCE, 100.0 * RC_BENCH_MAX_DIFFERING_SHARE);
        std::printf("validation: %d passed, %d failed\n", static_cast<int>(run.results.size()) - run.failed,
                    run.failed);
    }
    if (!plan.pictureDir.empty() && !run.broken) {
        ReferenceInfo info{plan.frames, plan.stepMs};
        if (!rcWriteReferenceInfo(plan.pictureDir + "/" + rcReferenceInfoName, &info, &error)) {
            std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
            run.broken = true;
        } else {
            std::printf("pictures written to %s\n", plan.pictureDir.c_str());
        }
    }
    if (run.jsonOpen) {
        run.json.close();
        if (!run.json) {
            std::fprintf(stderr, "%s: cannot write %s\n", programName, args.jsonFile.c_str());
            run.broken = true;
        }
    }
    std::fflush(stdout);
    return run.broken || run.failed > 0 ? 1 : 0;
}
