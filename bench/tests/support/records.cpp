/*
 * Builds the fixture runs that output tests need without drawing anything. roundsRun makes a plan
 * of named configurations at 320 × 200, turns it into an empty record, and fills every result with
 * the same given frame times and statistics. savedRun turns a driver's results into the form
 * --json saves. pairedResult makes one paired configuration from percentage changes, and the with*
 * helpers return copies with counted work, a lost count or validation outcomes added before
 * pairedRecord wraps them.
 */
#include "bench/tests/support/records.h"

#include <cmath>

#include "bench/program/figures/stats.h"
#include "bench/program/setup/configs.h"

// Frames per round use integer division of the pooled frame count, for example 30 frames over 3
// rounds gives 10.
RoundsRun roundsRun(const std::vector<const char*>& configs, int rounds, const std::vector<double>& frameMs,
                    const std::vector<double>& roundMedianMs, const std::vector<std::string>& drivers) {
    RoundsRun run;
    run.plan.rounds = rounds;
    run.plan.frames = static_cast<int>(frameMs.size()) / rounds;
    run.plan.drivers = drivers;
    std::vector<const BenchConfig*> planned;
    for (const char* name : configs) planned.push_back(rcBenchFindConfig(name));
    // Configurations are grouped by size before the record is built, so the record's drivers and
    // results follow the grouped plan.
    rcBenchGroupBySize(&run.plan, planned, 320, 200);
    run.record = rcBenchEmptyRecord(&run.plan);
    // Every driver is marked started, and every result gets the same rounds, frames and statistics
    // computed from the pooled frames.
    for (BenchDriverRun& driver : run.record.drivers) {
        driver.started = true;
        for (BenchResult& r : driver.results) {
            r.rounds = rounds;
            r.frameMs = frameMs;
            r.roundMedianMs = roundMedianMs;
            r.stats = rcBenchFrameStats(r.frameMs);
        }
    }
    return run;
}

SavedRun savedRun(const BenchDriverRun& driver) {
    SavedRun saved;
    saved.driver = driver.name;
    for (const BenchResult& r : driver.results) {
        SavedConfig config;
        // Only the name, width and height are carried over from each result, together with its
        // timings and counted work.
        config.config = {r.name, r.width, r.height};
        config.frameMs = r.frameMs;
        config.roundMedianMs = r.roundMedianMs;
        config.workCounted = r.workCounted;
        config.instructionsPerFrame = r.instructionsPerFrame;
        saved.configs.push_back(config);
    }
    return saved;
}

BenchPairedResult pairedResult(const char* name, const std::vector<double>& changes) {
    BenchPairedResult r;
    r.name = name;
    r.renderer = "llvmpipe";
    r.softwareRenderer = true;
    // log1p(c) is log(1 + c), so +0.2 becomes log 1.2. Wall ratios copy CPU ratios, so the verdict
    // is the same whichever measure it rests on.
    for (double c : changes) r.cpuLogRatios.push_back(std::log1p(c));
    r.wallLogRatios = r.cpuLogRatios;
    rcBenchPairedVerdict(&r, 0.95);
    return r;
}

BenchPairedResult withCountedWork(BenchPairedResult result, double baseline, double mine) {
    // Each with* helper takes the result by value and returns the changed copy, so calls can be
    // nested.
    result.workCounted = true;
    result.baselineInstructionsPerFrame = baseline;
    result.instructionsPerFrame = mine;
    return result;
}

BenchPairedResult withWorkLost(BenchPairedResult result, const char* why) {
    result.workLost = why;
    return result;
}

BenchPairedResult withValidation(BenchPairedResult result, const char* mine, const char* baseline) {
    // A nullptr text means that side passed and its text stays empty; any text means it failed.
    result.validation = mine == nullptr ? RC_BENCH_PASS : RC_BENCH_FAIL;
    result.validationText = mine == nullptr ? "" : mine;
    result.baselineValidation = baseline == nullptr ? RC_BENCH_PASS : RC_BENCH_FAIL;
    result.baselineValidationText = baseline == nullptr ? "" : baseline;
    return result;
}

BenchRecord pairedRecord(const std::vector<BenchPairedResult>& results) {
    BenchRecord record;
    // Only the kind and the paired results are set; everything else keeps its defaults.
    record.kind = RC_BENCH_RUN_PAIRED;
    record.paired = results;
    return record;
}
