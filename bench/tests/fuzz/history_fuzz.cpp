// The run history on an arbitrary file as the database, in the order the
// benchmark uses it: checked before the run, the run added after it, then
// read for the results page. A run added must land whole; a refused one must
// leave the file byte for byte as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/outputs/history.h"
#include "bench/program/setup/errors.h"
#include "tests/fuzz/scratch.h"

namespace {

const char* const kHistory = "history.db";

HistoryRun twoRowRun() {
    HistoryRun run;
    run.time = "2026-01-02T03:04:05Z";
    run.commandLine = "zarelloop-bench --history history.db";
    for (const char* name : {"default", "wireframe"}) {
        HistoryRow row;
        row.renderer = "llvmpipe";
        row.glVersion = "4.5";
        row.configuration = name;
        row.width = 320;
        row.height = 200;
        row.frames = 300;
        row.medianMs = 2.5;
        row.p95Ms = 3.0;
        row.worstMs = 4.0;
        row.fps = 400.0;
        row.score = 400;
        run.rows.push_back(row);
    }
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::emptyScratchFolder();
    fuzz::writeFile(kHistory, data, size);
    HistoryOptions options;
    // Nothing else holds the file: waiting for a writer would only slow the run.
    options.busyTimeoutMs = 0;
    std::string message;
    std::vector<HistoryPoint> before;
    if (rcBenchCheckHistory(kHistory, &options, &message) != RC_HISTORY_OK) {
        fuzz::require(!message.empty() && rcBenchErrorLine(message).find('\n') == std::string::npos,
                      "a refused history without its one line");
        return 0;
    }
    HistoryError readBefore = rcBenchReadHistory(kHistory, &options, &before, &message);

    bool exists = false;
    const std::string kept = fuzz::readFile(kHistory, &exists);
    const HistoryRun run = twoRowRun();
    int64_t runId = 0;
    if (rcBenchAppendHistory(kHistory, &options, &run, &runId, &message) != RC_HISTORY_OK) {
        fuzz::require(!message.empty() && rcBenchErrorLine(message).find('\n') == std::string::npos,
                      "a refused run without its one line");
        fuzz::require(fuzz::readFile(kHistory, &exists) == kept, "a refused run changed the file");
        return 0;
    }
    std::vector<HistoryPoint> after;
    if (readBefore == RC_HISTORY_OK) {
        fuzz::require(rcBenchReadHistory(kHistory, &options, &after, &message) == RC_HISTORY_OK,
                      "a history that took a run cannot be read");
        size_t added = 0;
        for (const HistoryPoint& point : after) added += point.runId == runId;
        fuzz::require(added == run.rows.size(), "a run landed in part");
        fuzz::require(after.size() == before.size() + run.rows.size(), "a run changed earlier rows");
    }
    return 0;
}
