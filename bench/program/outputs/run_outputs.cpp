#include "bench/program/outputs/run_outputs.h"

#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <vector>

#include <unistd.h>

#include "bench/program/outputs/history.h"
#include "bench/program/outputs/json_lines.h"
#include "bench/program/outputs/junit.h"
#include "bench/program/outputs/page.h"
#include "bench/program/outputs/page_content.h"
#include "bench/program/outputs/paired_plot.h"
#include "bench/program/run/pairs.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"
#include "bench/program/setup/reference_info.h"

namespace {

std::optional<double> measured(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The history's row for a result whose frame times arrived.
HistoryRow historyRow(const BenchResult* result) {
    HistoryRow row;
    row.renderer = result->renderer;
    row.glVersion = result->version;
    row.driver = rcBenchResultDriver(result);
    row.configuration = result->name;
    row.width = result->width;
    row.height = result->height;
    row.frames = static_cast<int>(result->frameMs.size());
    row.medianMs = result->stats.medianMs;
    row.p95Ms = measured(result->stats.p95Ms);
    row.p99Ms = measured(result->stats.p99Ms);
    row.worstMs = result->stats.worstMs;
    row.medianLowMs = measured(result->stats.medianLowMs);
    row.medianHighMs = measured(result->stats.medianHighMs);
    row.cpuMs = measured(result->cpuMs);
    row.gpuMs = measured(result->gpuMs);
    row.fps = result->stats.fps;
    row.score = result->stats.score;
    row.platform = result->platform;
    row.device = result->device;
    row.frameEnd = result->frameEnd;
    row.accumulation = result->accumulation;
    if (result->workCounted) row.instructionsPerFrame = result->instructionsPerFrame;
    if (result->validation != RC_BENCH_NOT_VALIDATED)
        row.validation = result->validation == RC_BENCH_PASS ? "pass" : "fail";
    return row;
}

// The machine the history records the run for: --machine, or the host name.
std::string machineName(const BenchOptions* options) {
    if (!options->machine.empty()) return options->machine;
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "unknown";
    return host;
}

// Adds the run to the history and, for the page, reads every recorded row
// and paired verdict back. Returns 2 when the history cannot take the run,
// RC_BENCH_EXIT_HISTORY_LOST when the server was lost on the way, else 0.
int appendAndReadBack(const BenchPlan* plan, const HistoryRun* run, std::vector<HistoryPoint>* history,
                      std::vector<HistoryPairedPoint>* paired) {
    const std::string& file = plan->options.historyFile;
    const std::string shown = rcBenchHistoryShownLocation(file);
    HistoryOptions options;
    int64_t id = 0;
    std::string error;
    HistoryError appended = rcBenchAppendHistory(file, &options, run, &id, &error);
    if (appended == RC_HISTORY_LOST || appended == RC_HISTORY_UNREACHABLE)
        return rcBenchError(RC_BENCH_EXIT_HISTORY_LOST, error + "; the run was not written to the history");
    if (appended != RC_HISTORY_OK) return rcBenchError(RC_BENCH_EXIT_USAGE, error);
    std::printf("run %lld added to the history %s\n", static_cast<long long>(id), shown.c_str());
    if (plan->options.reportDir.empty()) return 0;
    HistoryError read = rcBenchReadHistory(file, &options, history, &error);
    if (read == RC_HISTORY_OK) read = rcBenchReadPairedHistory(file, &options, paired, &error);
    if (read == RC_HISTORY_LOST || read == RC_HISTORY_UNREACHABLE)
        return rcBenchError(RC_BENCH_EXIT_HISTORY_LOST, error + "; the page shows no history");
    if (read != RC_HISTORY_OK) return rcBenchError(RC_BENCH_EXIT_USAGE, error);
    return 0;
}

int addToHistory(const BenchPlan* plan, const BenchRecord* record, const BenchRunFacts* facts,
                 std::vector<HistoryPoint>* history, std::vector<HistoryPairedPoint>* paired) {
    HistoryRun run{facts->time, facts->commandLine, machineName(&plan->options), {}, {}};
    for (const BenchDriverRun& driver : record->drivers)
        for (const BenchResult& result : driver.results)
            if (rcBenchTimed(&result)) run.rows.push_back(historyRow(&result));
    return appendAndReadBack(plan, &run, history, paired);
}

// Adds the history to a page and writes it: 0, or 1 with the message said.
int finishPage(const std::string& dir, ResultsPage* page, bool historyShown, const std::vector<HistoryPoint>* history,
               const std::vector<HistoryPairedPoint>* paired) {
    page->withHistory = historyShown;
    page->history = *history;
    page->pairedHistory = *paired;
    std::string error;
    if (!rcBenchWriteResultsPage(dir, page, &error)) return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    std::printf("results page written to %s/index.html\n", dir.c_str());
    return 0;
}

// The results page of the run. Returns 1 when it cannot be written, else 0.
int writePage(const BenchPlan* plan, const BenchRecord* record, const BenchReport* report, const SavedRun* saved,
              const BenchRunFacts* facts, const std::vector<HistoryPoint>* history,
              const std::vector<HistoryPairedPoint>* paired, bool historyShown) {
    const std::string& dir = plan->options.reportDir;
    ResultsPage page;
    std::vector<const BenchResult*> firsts;
    for (const BenchDriverRun& driver : record->drivers)
        if (!driver.renderer.empty()) firsts.push_back(&driver.results.front());
    page.header = rcBenchPageHeader(firsts, facts->time, facts->commandLine);
    if (!plan->options.historyFile.empty())
        page.header.push_back(PageField{"history machine", machineName(&plan->options)});
    page.scores = report->scores;
    page.answer = report->answer;
    for (size_t i = 0; i < report->sections.size(); ++i)
        (static_cast<int>(i) == report->comparison ? page.verdicts : page.sections).push_back(report->sections[i]);
    for (size_t i = 0; i < plan->configs.size(); ++i) {
        PageConfig config{plan->configs[i]->name, "", {}};
        for (const BenchDriverRun& driver : record->drivers) {
            const BenchResult& result = driver.results[i];
            if (driver.renderer.empty()) continue;  // a driver that never started
            config.size = std::to_string(result.width) + "x" + std::to_string(result.height);
            PageRun shown = rcBenchPageRun(dir, &result, &driver.pools[i].cpuMs, &driver.pools[i].gpuMs,
                                           plan->referenceDir);
            if (saved != nullptr && &driver == &record->drivers.front())
                shown.comparison = rcBenchComparisonText(saved, &result);
            config.runs.push_back(shown);
        }
        page.configs.push_back(config);
    }
    return finishPage(dir, &page, historyShown, history, paired);
}

// Whether the run's file can be written once the run is over: it is opened
// for appending, which leaves a file that is there as it was, and a file
// made by the check is removed again, so that a run that ends early leaves
// nothing behind where nothing was.
bool canWriteFile(const std::string& file, std::string* error) {
    std::error_code status;
    const bool existed = std::filesystem::exists(file, status);
    if (existed && std::filesystem::is_directory(file, status)) {
        *error = "cannot write " + file + ": it is a folder";
        return false;
    }
    std::FILE* probe = std::fopen(file.c_str(), "a");
    if (probe == nullptr) {
        *error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(probe);
    if (!existed) std::remove(file.c_str());
    return true;
}

// Whether new files can be made in a folder that is there.
bool canWriteIn(const std::string& dir, std::string* error) {
    if (access(dir.c_str(), W_OK | X_OK) == 0) return true;
    *error = "cannot write in the folder " + dir + ": " + std::strerror(errno);
    return false;
}

// The history's row of one configuration of a paired run.
HistoryPairedRow pairedHistoryRow(const BenchPairedResult* result, const std::string& baseline) {
    HistoryPairedRow row;
    const BenchEstimate& e = result->estimate;
    row.configuration = result->name;
    row.renderer = result->renderer;
    row.baseline = baseline;
    row.measure = result->softwareRenderer ? "cpu" : "wall";
    if (e.units > 0) row.change = measured(e.change);
    if (e.interval) {
        row.low = measured(e.low);
        row.high = measured(e.high);
    }
    row.pairs = e.units;
    row.dropped = static_cast<int>(result->dropped.size());
    row.verdict = rcBenchVerdictWord(result->verdict);
    row.pictureDiffers = result->pictureDiffers;
    return row;
}

// The results page of a paired run: the verdicts and their table lead, the
// plot of the pairs follows. Returns 1 when it cannot be written, else 0.
int writePairedPage(const BenchPlan* plan, const std::vector<BenchPairedResult>* results, const BenchReport* report,
                    const BenchRunFacts* facts, const std::vector<HistoryPoint>* history,
                    const std::vector<HistoryPairedPoint>* paired, bool historyShown) {
    const std::string& dir = plan->options.reportDir;
    ResultsPage page;
    page.header = rcBenchPairedPageHeader(results, rcBenchPairedBaselineText(plan), facts->time, facts->commandLine);
    if (!plan->options.historyFile.empty())
        page.header.push_back(PageField{"history machine", machineName(&plan->options)});
    page.answer = report->answer;
    for (size_t i = 0; i < report->sections.size(); ++i)
        (static_cast<int>(i) == report->comparison ? page.verdicts : page.sections).push_back(report->sections[i]);
    page.pairedPlot = rcBenchPairedPlotRows(results);
    return finishPage(dir, &page, historyShown, history, paired);
}

}  // namespace

int rcBenchPrepareOutputs(const BenchPlan* plan) {
    const BenchOptions& options = plan->options;
    std::string error;
    if (!options.historyFile.empty()) {
        HistoryOptions historyOptions;
        if (rcBenchCheckHistory(options.historyFile, &historyOptions, &error) != RC_HISTORY_OK)
            return rcBenchError(RC_BENCH_EXIT_USAGE, error);
    }
    if (!options.junitFile.empty() && !rcBenchCheckJunitFile(options.junitFile, &error)) return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    if (!options.jsonFile.empty() && !canWriteFile(options.jsonFile, &error)) return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    if (!options.reportDir.empty() &&
        (!rcBenchPrepareReportDir(options.reportDir, &error) || !canWriteIn(options.reportDir, &error) ||
         !canWriteIn(options.reportDir + "/" + rcBenchReportPictureFolder, &error)))
        return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    if (!options.pictureDir.empty()) {
        std::error_code made;
        std::filesystem::create_directories(options.pictureDir, made);
        if (made) return rcBenchError(RC_BENCH_EXIT_FAILED, "cannot make the folder " + options.pictureDir + ": " + made.message());
        if (!canWriteIn(options.pictureDir, &error)) return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    }
    return RC_BENCH_GO_AHEAD;
}

int rcBenchWriteOutputs(const BenchPlan* plan, const BenchRecord* record, const BenchReport* report,
                        const SavedRun* saved, const BenchRunFacts* facts) {
    const BenchOptions& options = plan->options;
    int status = RC_BENCH_EXIT_OK;
    std::string error;
    if (!options.pictureDir.empty() && !report->tally.lost) {
        ReferenceInfo info{plan->pictureFrame, plan->stepMs};
        if (!rcBenchWriteReferenceInfo(options.pictureDir + "/" + rcBenchReferenceInfoName, &info, &error))
            status = rcBenchError(RC_BENCH_EXIT_FAILED, error);
        else
            std::printf("pictures written to %s\n", options.pictureDir.c_str());
    }
    if (!options.jsonFile.empty() && !rcBenchWriteJsonLines(options.jsonFile, record, &error))
        status = rcBenchError(RC_BENCH_EXIT_FAILED, error);
    if (!options.junitFile.empty() && !rcBenchWriteJunit(options.junitFile, plan, record, saved, &error))
        status = rcBenchError(RC_BENCH_EXIT_FAILED, error);
    else if (!options.junitFile.empty())
        std::printf("JUnit report written to %s\n", options.junitFile.c_str());
    std::vector<HistoryPoint> history;
    std::vector<HistoryPairedPoint> paired;
    bool historyShown = !options.historyFile.empty();
    if (historyShown) {
        int added = addToHistory(plan, record, facts, &history, &paired);
        if (added == RC_BENCH_EXIT_USAGE) return RC_BENCH_EXIT_USAGE;
        // The server went away: the page still shows this run's figures.
        if (added == RC_BENCH_EXIT_HISTORY_LOST) {
            status = RC_BENCH_EXIT_HISTORY_LOST;
            historyShown = false;
        }
    }
    if (!options.reportDir.empty() && writePage(plan, record, report, saved, facts, &history, &paired, historyShown) != 0)
        return RC_BENCH_EXIT_FAILED;
    return status;
}

int rcBenchWritePairedOutputs(const BenchPlan* plan, const std::vector<BenchPairedResult>* results,
                              const BenchReport* report, const BenchRunFacts* facts) {
    const BenchOptions& options = plan->options;
    int status = RC_BENCH_EXIT_OK;
    std::string error;
    if (!options.jsonFile.empty() && !rcBenchWritePairedJsonLines(options.jsonFile, plan->baseline, results, &error))
        status = rcBenchError(RC_BENCH_EXIT_FAILED, error);
    if (!options.junitFile.empty() && !rcBenchWritePairedJunit(options.junitFile, plan, results, &error))
        status = rcBenchError(RC_BENCH_EXIT_FAILED, error);
    else if (!options.junitFile.empty())
        std::printf("JUnit report written to %s\n", options.junitFile.c_str());
    std::vector<HistoryPoint> history;
    std::vector<HistoryPairedPoint> paired;
    bool historyShown = !options.historyFile.empty();
    if (historyShown) {
        const std::string baseline = rcBenchPairedBaselineText(plan);
        HistoryRun run{facts->time, facts->commandLine, machineName(&options), {}, {}};
        for (const BenchPairedResult& result : *results) run.paired.push_back(pairedHistoryRow(&result, baseline));
        int added = appendAndReadBack(plan, &run, &history, &paired);
        if (added == RC_BENCH_EXIT_USAGE) return RC_BENCH_EXIT_USAGE;
        // The server went away: the page still shows this run's verdicts.
        if (added == RC_BENCH_EXIT_HISTORY_LOST) {
            status = RC_BENCH_EXIT_HISTORY_LOST;
            historyShown = false;
        }
    }
    if (!options.reportDir.empty() &&
        writePairedPage(plan, results, report, facts, &history, &paired, historyShown) != 0)
        return RC_BENCH_EXIT_FAILED;
    return status;
}
