#include "bench/program/outputs/run_outputs.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "bench/program/outputs/history.h"
#include "bench/program/outputs/page.h"
#include "bench/program/outputs/page_content.h"
#include "bench/program/setup/reference_info.h"

namespace {

// Adds the run to the history and writes its results page. Returns 2 when
// the history cannot take the run, 1 when the page cannot be written, else 0.
int publish(const BenchRun* run, const BenchArgs* args, const SavedRun* saved, const std::string& tables,
            const std::string& time, const std::string& commandLine) {
    std::string error;
    HistoryOptions options;
    std::vector<HistoryPoint> history;
    if (!args->historyFile.empty()) {
        HistoryRun record{time, commandLine, {}};
        for (const BenchDriverRun& driver : run->drivers)
            for (const BenchResult& result : driver.results)
                if (rcBenchTimed(&result)) record.rows.push_back(rcBenchHistoryRow(&result));
        int64_t id = 0;
        if (rcBenchAppendHistory(args->historyFile, &options, &record, &id, &error) != RC_HISTORY_OK ||
            (!args->reportDir.empty() &&
             rcBenchReadHistory(args->historyFile, &options, &history, &error) != RC_HISTORY_OK)) {
            return rcBenchError(2, error);
        }
        std::printf("run %lld added to the history %s\n", static_cast<long long>(id), args->historyFile.c_str());
    }
    if (args->reportDir.empty()) return 0;

    ResultsPage page;
    std::vector<const BenchResult*> firsts;
    for (const BenchDriverRun& driver : run->drivers)
        if (!driver.renderer.empty()) firsts.push_back(&driver.results.front());
    page.header = rcBenchPageHeader(firsts, time, commandLine);
    page.table = tables;
    for (size_t i = 0; i < run->configs.size(); ++i) {
        PageConfig config{run->configs[i]->name, "", {}};
        for (const BenchDriverRun& driver : run->drivers) {
            const BenchResult& result = driver.results[i];
            if (driver.renderer.empty()) continue;  // a driver that never started
            config.size = std::to_string(result.width) + "x" + std::to_string(result.height);
            PageRun shown = rcBenchPageRun(args->reportDir, &result, &driver.pools[i].cpuMs, &driver.pools[i].gpuMs,
                                      run->plan.referenceDir);
            if (saved != nullptr && &driver == &run->drivers.front()) shown.comparison = rcBenchComparisonText(saved, &result);
            config.runs.push_back(shown);
        }
        page.configs.push_back(config);
    }
    page.withHistory = !args->historyFile.empty();
    page.history = history;
    if (!rcBenchWriteResultsPage(args->reportDir, &page, &error)) return rcBenchError(1, error);
    std::printf("results page written to %s/index.html\n", args->reportDir.c_str());
    return 0;
}

}  // namespace

int rcBenchWriteRunOutputs(const BenchRun* run, const BenchArgs* args, const SavedRun* saved, bool lost,
                      const std::string& tables, const std::string& time, const std::string& commandLine) {
    int status = 0;
    if (!run->plan.pictureDir.empty() && !lost) {
        ReferenceInfo info{run->plan.pictureFrame, run->plan.stepMs};
        std::string error;
        if (!rcBenchWriteReferenceInfo(run->plan.pictureDir + "/" + rcBenchReferenceInfoName, &info, &error))
            status = rcBenchError(1, error);
        else
            std::printf("pictures written to %s\n", run->plan.pictureDir.c_str());
    }
    if (!args->jsonFile.empty()) {
        std::ofstream json(args->jsonFile, std::ios::out | std::ios::trunc);
        for (const BenchDriverRun& driver : run->drivers)
            for (const BenchResult& result : driver.results)
                if (!driver.skipped || rcBenchTimed(&result)) json << rcBenchJsonLine(&result) << '\n';
        json.close();
        if (!json) status = rcBenchError(1, "cannot write " + args->jsonFile);
    }
    const int published = publish(run, args, saved, tables, time, commandLine);
    return published != 0 ? published : status;
}
