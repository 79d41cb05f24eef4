// The --compare file on arbitrary text: read as the program reads it, then
// checked against the run's configurations and compared frame by frame as
// the report and the page do.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/setup/errors.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SavedRun saved;
    std::string error;
    if (!rcBenchParseSavedRun(text, "old.json", &saved, &error)) {
        fuzz::require(!error.empty() && rcBenchErrorLine(error).find('\n') == std::string::npos,
                      "a refusal without its one line");
        return 0;
    }
    std::vector<PlannedConfig> planned;
    for (const SavedConfig& config : saved.configs) planned.push_back(config.config);
    fuzz::require(rcBenchSameConfigSet(&saved, planned, &error), "a saved run unlike itself");
    rcBenchSameConfigSet(&saved, {{"default", 320, 200}}, &error);

    const std::vector<double> newMs{16.0, 16.5, 17.0, 15.5, 16.2};
    for (const SavedConfig& config : saved.configs) {
        FrameComparison comparison = rcBenchCompareFrames(config.frameMs, newMs);
        fuzz::require(comparison.verdict == RC_BENCH_NO_CHANGE || comparison.verdict == RC_BENCH_FASTER ||
                          comparison.verdict == RC_BENCH_SLOWER,
                      "an unknown verdict");
    }
    return 0;
}
