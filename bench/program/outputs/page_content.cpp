#include "bench/program/outputs/page_content.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>


#include "base/durable_file.h"
#include "base/png_file.h"
#include "base/rgb_image.h"
#include "bench/program/figures/compare.h"
#include "bench/program/figures/expected.h"
#include "bench/program/outputs/paired_plot.h"
#include "bench/program/setup/plan.h"
#include "bench/program/setup/platform_names.h"
#include "bench/program/setup/whole_file.h"

namespace {

namespace fs = std::filesystem;

// An advisory lock on a folder, held while it lives; where the folder
// cannot be locked (a file system without locks) it is not, and the run
// goes on as before locks were taken.
struct FolderLock {
    int fd = -1;
    explicit FolderLock(const std::string& folder) {
        fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd >= 0) close(fd);
    }
};

// Removes the stages that runs of this host left behind when they were
// killed (their process is gone), and the one stage of the program's
// versions before each run had its own.
void removeStaleStages(const std::string& dir) {
    const std::string prefix = fs::path(rcBenchReportStage(dir, rcBenchStageHost(), 0)).filename().string();
    const std::string ours = prefix.substr(0, prefix.size() - 1);  // without the 0
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, failed)) {
        const std::string name = entry.path().filename().string();
        bool stale = name == ".zarelloop-new";
        if (name.compare(0, ours.size(), ours) == 0 && name.size() > ours.size() &&
            name.find_first_not_of("0123456789", ours.size()) == std::string::npos) {
            const long pid = std::stol(name.substr(ours.size()));
            stale = pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        }
        std::error_code ignored;
        if (stale) fs::remove_all(entry.path(), ignored);
    }
}

std::string machine() {
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    double bytes = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    char text[96];
    std::snprintf(text, sizeof text, "%ld cores, %.1f GiB of memory", cores, bytes / (1024.0 * 1024.0 * 1024.0));
    return text;
}

// The reference and the difference picture of a validated configuration,
// beside its picture.
void writeValidationPictures(const std::string& dir, const BenchResult* result, const std::string& referenceDir,
                             PageRun* run) {
    RgbImage picture, reference;
    std::string error;
    if (!rcReadPng(dir + "/" + run->picture, &picture, &error)) return;
    if (!rcReadPng(referenceDir + "/" + result->name + ".png", &reference, &error)) return;
    // One reference for every driver.
    std::string referenceFile = rcBenchReportPicture(result->name, "", "-reference");
    std::string differenceFile = rcBenchReportPicture(result->name, result->driver, "-difference");
    RgbImage difference = rcDifferenceImage(&picture, &reference, RC_IMAGE_CHANNEL_TOLERANCE,
                                            rcDifferenceMarkRadius(reference.width));
    ImageComparison comparison =
        rcCompareImages(&picture, &reference, RC_IMAGE_CHANNEL_TOLERANCE, RC_IMAGE_MAX_DIFFERING_SHARE);
    if (comparison.sameSize)
        run->differing = std::to_string(comparison.differingPixels) + " of " +
                         std::to_string(static_cast<long>(reference.width) * reference.height) + " pixels over " +
                         std::to_string(RC_IMAGE_CHANNEL_TOLERANCE);
    if (rcWritePng(dir + "/" + referenceFile, &reference, &error)) run->reference = referenceFile;
    if (rcWritePng(dir + "/" + differenceFile, &difference, &error)) run->difference = differenceFile;
}

// The header of a run of rounds: the renderer, GL version, driver,
// platform and swap interval of each driver that started, each different
// one once, the machine, and the facts of the run.
std::vector<PageField> roundsHeader(const BenchRecord* record) {
    std::vector<const BenchResult*> firsts;
    for (const BenchDriverRun& driver : record->drivers)
        if (!driver.renderer.empty()) firsts.push_back(&driver.results.front());
    auto each = [&firsts](std::string (*value)(const BenchResult*)) {
        std::string text;
        for (const BenchResult* result : firsts) {
            std::string one = value(result);
            if (text.find(one) == std::string::npos) text += (text.empty() ? "" : "; ") + one;
        }
        return text.empty() ? std::string("-") : text;
    };
    return {
        {"renderer", each([](const BenchResult* r) { return r->renderer; })},
        {"GL version", each([](const BenchResult* r) { return r->version; })},
        {"driver", each([](const BenchResult* r) { return rcBenchResultDriver(r); })},
        {"machine", machine()},
        {"date", record->time},
        {"platform", each([](const BenchResult* r) { return rcBenchPlatformText(r); })},
        {"swap interval", each([](const BenchResult* r) { return rcBenchSwapIntervalText(r); })},
        {"command line", record->commandLine},
    };
}

// The header of a paired run: what each side drew with (its renderers and
// driver), the baseline, the machine, and the facts of the run.
std::vector<PageField> pairedHeader(const BenchRecord* record) {
    return {
        {"this program", rcBenchPairedSideText(&record->paired, 0)},
        {"paired against", record->baseline},
        {"baseline", rcBenchPairedSideText(&record->paired, 1)},
        {"machine", machine()},
        {"date", record->time},
        {"command line", record->commandLine},
    };
}

// A configuration's comparison beside its picture: the counted work's
// verdict first where both runs counted it, the time's after it.
std::string comparisonNote(const BenchConfigComparison* c) {
    if (!c->work.counted) return rcBenchComparisonText(c);
    char work[96];
    std::snprintf(work, sizeof work, "work %s (%+.2f%%), the verdict that leads; time, the noisier figure: ",
                  rcBenchVerdictWord(c->work.verdict), 100.0 * c->work.change);
    return work + (c->timed ? rcBenchComparisonText(c) : std::string("no timings"));
}

// Each configuration on each driver that started, with its comparison
// with the saved run where the first driver has one.
std::vector<PageConfig> configs(const BenchPlan* plan, const BenchRecord* record, const std::string& dir) {
    std::vector<PageConfig> shown;
    for (size_t i = 0; i < plan->configs.size(); ++i) {
        PageConfig config{plan->configs[i]->name, "", {}};
        for (const BenchDriverRun& driver : record->drivers) {
            const BenchResult& result = driver.results[i];
            if (driver.renderer.empty()) continue;  // a driver that never started
            config.size = std::to_string(result.width) + "x" + std::to_string(result.height);
            PageRun run = rcBenchPageRun(dir, &result, &driver.pools[i].cpuMs, &driver.pools[i].gpuMs,
                                         plan->referenceDir);
            if (&driver == &record->drivers.front())
                for (const BenchConfigComparison& c : record->comparisons)
                    if (c.index == i) run.comparison = comparisonNote(&c);
            run.expected = rcBenchExpectedText(&result.failures, record->expectFile);
            run.nowPasses = result.nowPasses;
            config.runs.push_back(run);
        }
        shown.push_back(config);
    }
    return shown;
}

}  // namespace

ResultsPage rcBenchRunPage(const BenchPlan* plan, const BenchRecord* record, const BenchReport* report,
                           const std::string& historyMachine) {
    ResultsPage page;
    const bool paired = record->kind == RC_BENCH_RUN_PAIRED;
    page.header = paired ? pairedHeader(record) : roundsHeader(record);
    if (!historyMachine.empty()) page.header.push_back(PageField{"history machine", historyMachine});
    // The run's setting beyond the GL the header gives, and what it measured.
    const BenchRunFacts& facts = record->facts;
    if (!facts.label.empty()) page.header.push_back(PageField{"label", facts.label});
    if (!facts.cpuModel.empty())
        page.header.push_back(PageField{"CPU", facts.cpuModel + (facts.cpuCores > 0 ? ", " + std::to_string(facts.cpuCores) +
                                                                                        " cores" : "")});
    if (!facts.kernel.empty()) page.header.push_back(PageField{"kernel", facts.kernel});
    if (!facts.programVersion.empty()) page.header.push_back(PageField{"program version", facts.programVersion});
    if (!facts.runId.empty()) page.header.push_back(PageField{"run id", facts.runId});
    page.scores = report->scores;
    page.answer = report->answer;
    // The page leads with the verdicts' tables, the counted work's first
    // where it leads; the lines of the verdicts are in answer.
    const int leading[2] = {report->workLeads ? report->workComparison : report->comparison,
                            report->workLeads ? report->comparison : -1};
    for (int index : leading)
        if (index >= 0) page.verdicts.push_back(report->sections[static_cast<size_t>(index)]);
    for (size_t i = 0; i < report->sections.size(); ++i) {
        const int at = static_cast<int>(i);
        if (at != leading[0] && at != leading[1] && at != report->verdicts) page.sections.push_back(report->sections[i]);
    }
    if (paired)
        page.pairedPlot = rcBenchPairedPlotRows(&record->paired);
    else
        page.configs = configs(plan, record, plan->reportStage);
    return page;
}

std::string rcBenchPlatformText(const BenchResult* result) {
    return result->platform + " on " + result->device + ", frames ending in " +
           (result->frameEnd == rcBenchFrameEndName(RC_BENCH_FRAME_END_SWAP) ? "a buffer swap" : result->frameEnd);
}

std::string rcBenchSwapIntervalText(const BenchResult* result) {
    if (result->platform == rcBenchPlatformName(RC_BENCH_PLATFORM_EGL)) return "none (an offscreen surface is not shown)";
    if (result->swapControl.empty()) return "not set (no GLX swap control); the display's default";
    if (result->swapInterval < 0) return "0 asked for through " + result->swapControl + " (not readable)";
    return std::to_string(result->swapInterval) + " (through " + result->swapControl + ")";
}

bool rcBenchPrepareReportDir(const std::string& dir, const std::string& stage, std::string* error) {
    std::error_code made;
    fs::create_directories(dir, made);
    if (!made) removeStaleStages(dir);
    if (!made) fs::remove_all(stage, made);
    if (!made) fs::create_directories(fs::path(stage) / rcBenchReportPictureFolder, made);
    if (made)
        *error = "cannot make the folder " + (fs::path(stage) / rcBenchReportPictureFolder).string() + ": " +
                 made.message();
    return !made;
}

void rcBenchDiscardReportStage(const std::string& stage) {
    std::error_code ignored;
    fs::remove_all(stage, ignored);
}

PageRun rcBenchPageRun(const std::string& dir, const BenchResult* result, const std::vector<double>* perFrameCpuMs,
                  const std::vector<double>* perFrameGpuMs, const std::string& referenceDir) {
    PageRun run;
    run.driver = rcBenchResultDriver(result);
    run.frameMs = result->frameMs;
    if (perFrameCpuMs->size() == result->frameMs.size()) run.cpuMs = *perFrameCpuMs;
    if (perFrameGpuMs->size() == result->frameMs.size()) run.gpuMs = *perFrameGpuMs;
    run.cpuMedianMs = result->cpuMs;
    run.gpuMedianMs = result->gpuMs;
    run.lost = rcBenchLostText(result);
    run.accumulation = rcBenchAccumulationText(result);
    std::string picture = rcBenchReportPicture(result->name, result->driver, "");
    if (fs::exists(dir + "/" + picture)) run.picture = picture;
    if (result->validation != RC_BENCH_NOT_VALIDATED) {
        run.failed = result->validation == RC_BENCH_FAIL;
        run.validation = rcBenchValidationText(result);
        if (!run.picture.empty()) writeValidationPictures(dir, result, referenceDir, &run);
    }
    return run;
}

bool rcBenchWriteResultsPage(const std::string& dir, const std::string& stageName, const ResultsPage* page,
                             std::string* error) {
    const fs::path stage = stageName;
    const fs::path pictures = fs::path(dir) / rcBenchReportPictureFolder;
    const fs::path earlier = fs::path(dir) / ".zarelloop-old";
    std::error_code failed;
    if (!rcBenchWriteWholeFile((stage / "index.html").string(), rcBenchResultsPageHtml(page),
                               "the results page " + dir + "/index.html", error)) {
        *error += "; the page there is left as it was";
        rcBenchDiscardReportStage(stageName);
        return false;
    }
    // Renames within the folder, which need no room on the disk: the earlier
    // pictures aside, the new ones in, the page over the old one. One run at
    // a time puts its page in place (another run given the folder waits
    // here): the page and the pictures in the folder are always one run's.
    FolderLock lock(dir);
    fs::remove_all(earlier, failed);
    const bool hadPictures = fs::exists(pictures, failed);
    if (hadPictures) fs::rename(pictures, earlier, failed);
    if (!failed) fs::rename(stage / rcBenchReportPictureFolder, pictures, failed);
    if (!failed) fs::rename(stage / "index.html", fs::path(dir) / "index.html", failed);
    if (failed) {
        *error = "cannot write the results page " + dir + "/index.html: " + failed.message();
        std::error_code ignored;
        if (hadPictures && fs::exists(earlier, ignored)) {
            if (fs::exists(pictures, ignored)) fs::rename(pictures, stage / rcBenchReportPictureFolder, ignored);
            fs::rename(earlier, pictures, ignored);
        }
    }
    std::error_code ignored;
    fs::remove_all(earlier, ignored);
    rcSyncFolder(dir);
    rcBenchDiscardReportStage(stageName);
    return !failed;
}
