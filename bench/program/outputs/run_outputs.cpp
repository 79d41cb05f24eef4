#include "bench/program/outputs/run_outputs.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "bench/program/outputs/history.h"
#include "bench/program/outputs/json_lines.h"
#include "bench/program/outputs/page.h"
#include "bench/program/outputs/page_content.h"
#include "bench/program/setup/errors.h"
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
    if (result->validation != RC_BENCH_NOT_VALIDATED)
        row.validation = result->validation == RC_BENCH_PASS ? "pass" : "fail";
    return row;
}

// Adds the run to the history and, for the page, reads every recorded row
// back. Returns 2 when the history cannot take the run, else 0.
int addToHistory(const BenchPlan* plan, const BenchRecord* record, const BenchRunFacts* facts,
                 std::vector<HistoryPoint>* history) {
    const std::string& file = plan->options.historyFile;
    HistoryOptions options;
    HistoryRun run{facts->time, facts->commandLine, {}};
    for (const BenchDriverRun& driver : record->drivers)
        for (const BenchResult& result : driver.results)
            if (rcBenchTimed(&result)) run.rows.push_back(historyRow(&result));
    int64_t id = 0;
    std::string error;
    if (rcBenchAppendHistory(file, &options, &run, &id, &error) != RC_HISTORY_OK ||
        (!plan->options.reportDir.empty() && rcBenchReadHistory(file, &options, history, &error) != RC_HISTORY_OK))
        return rcBenchError(2, error);
    std::printf("run %lld added to the history %s\n", static_cast<long long>(id), file.c_str());
    return 0;
}

// The results page of the run. Returns 1 when it cannot be written, else 0.
int writePage(const BenchPlan* plan, const BenchRecord* record, const BenchReport* report, const SavedRun* saved,
              const BenchRunFacts* facts, const std::vector<HistoryPoint>* history) {
    const std::string& dir = plan->options.reportDir;
    ResultsPage page;
    std::vector<const BenchResult*> firsts;
    for (const BenchDriverRun& driver : record->drivers)
        if (!driver.renderer.empty()) firsts.push_back(&driver.results.front());
    page.header = rcBenchPageHeader(firsts, facts->time, facts->commandLine);
    page.sections = report->sections;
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
    page.withHistory = !plan->options.historyFile.empty();
    page.history = *history;
    std::string error;
    if (!rcBenchWriteResultsPage(dir, &page, &error)) return rcBenchError(1, error);
    std::printf("results page written to %s/index.html\n", dir.c_str());
    return 0;
}

}  // namespace

int rcBenchPrepareOutputs(const BenchPlan* plan) {
    const BenchOptions& options = plan->options;
    std::string error;
    if (!options.historyFile.empty()) {
        HistoryOptions historyOptions;
        if (rcBenchCheckHistory(options.historyFile, &historyOptions, &error) != RC_HISTORY_OK)
            return rcBenchError(2, error);
    }
    if (!options.reportDir.empty() && !rcBenchPrepareReportDir(options.reportDir, &error))
        return rcBenchError(1, error);
    if (!options.pictureDir.empty()) {
        std::error_code made;
        std::filesystem::create_directories(options.pictureDir, made);
        if (made) return rcBenchError(1, "cannot make the folder " + options.pictureDir + ": " + made.message());
    }
    return RC_BENCH_GO_AHEAD;
}

int rcBenchWriteOutputs(const BenchPlan* plan, const BenchRecord* record, const BenchReport* report,
                        const SavedRun* saved, const BenchRunFacts* facts) {
    const BenchOptions& options = plan->options;
    int status = 0;
    std::string error;
    if (!options.pictureDir.empty() && !report->tally.lost) {
        ReferenceInfo info{plan->pictureFrame, plan->stepMs};
        if (!rcBenchWriteReferenceInfo(options.pictureDir + "/" + rcBenchReferenceInfoName, &info, &error))
            status = rcBenchError(1, error);
        else
            std::printf("pictures written to %s\n", options.pictureDir.c_str());
    }
    if (!options.jsonFile.empty() && !rcBenchWriteJsonLines(options.jsonFile, record, &error))
        status = rcBenchError(1, error);
    std::vector<HistoryPoint> history;
    if (!options.historyFile.empty() && addToHistory(plan, record, facts, &history) != 0) return 2;
    if (!options.reportDir.empty() && writePage(plan, record, report, saved, facts, &history) != 0) return 1;
    return status;
}
