// The --compare file on arbitrary text: read as the program reads it, then
// checked against the run's configurations and compared round by round as
// the report and the page do.
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/setup/errors.h"
#include "tests/fuzz/scratch.h"

// Text the saved-run reader refuses must come back with a non-empty error whose printed line has
// no newline; "old.json" only names the file in that message.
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
    // The configurations copied straight out of the saved run must count as the same set; the next
    // call, against a lone 320x200 "default", runs only to catch crashes, and its answer is not
    // checked.
    fuzz::require(rcBenchSameConfigSet(&saved, planned, &error), "a saved run unlike itself");
    rcBenchSameConfigSet(&saved, {{"default", 320, 200}}, &error);

    BenchResult result;
    result.frameMs = {16.0, 16.5, 17.0, 15.5, 16.2};
    result.roundMedianMs = {16.2, 16.4, 16.1, 16.3};
    for (const SavedConfig& config : saved.configs) {
        // Each saved configuration is compared with the same fixed result, given the number of
        // saved configurations.
        BenchComparison comparison = rcBenchCompareRuns(&config, &result, static_cast<int>(saved.configs.size()));
        fuzz::require(comparison.verdict == RC_BENCH_SAME || comparison.verdict == RC_BENCH_FASTER ||
                          comparison.verdict == RC_BENCH_SLOWER || comparison.verdict == RC_BENCH_INCONCLUSIVE,
                      "an unknown verdict");
        const BenchEstimate& e = comparison.estimate;
        // A NaN or infinite change is excused, since comparisons with NaN are always false.
        fuzz::require(!e.interval || (e.low <= e.change && e.change <= e.high) || !std::isfinite(e.change),
                      "an estimate outside its own interval");
    }
    return 0;
}
