/*
 * Builds the run record's skeleton before measuring and pools the rounds into it afterwards.
 * rcBenchEmptyRecord gives every planned driver one result and one pool per configuration, in the
 * plan's order, and one size figure per group, so results, pools and sizes are indexed by the
 * plan's indices. rcBenchFinishResults relies on that alignment to copy the driver's GL facts into
 * each result, take medians of the pools and the group figures, and note timings lost with the
 * display. rcBenchNoteLost and rcBenchLostWhat record and name lost figures while the rounds run.
 */
#include "bench/program/figures/run_record.h"

#include <algorithm>
#include <cmath>

#include "bench/program/figures/stats.h"

BenchRecord rcBenchEmptyRecord(const BenchPlan* plan) {
    BenchRecord record;
    for (const std::string& name : plan->drivers) {
        BenchDriverRun driver;
        driver.name = name;
        for (const BenchConfig* config : plan->configs) {
            BenchResult result;
            result.name = config->name;
            result.driver = name;
            // The window size is fixed here from the configuration and the plan's options, before
            // any round runs.
            rcBenchWindowSize(config, plan->options.width, plan->options.height, &result.width, &result.height);
            result.frames = plan->frames;
            result.stepMs = plan->stepMs;
            driver.results.push_back(result);
            // A pool is pushed with each result so pools[i] belongs to results[i];
            // rcBenchFinishResults reads both by the same index.
            driver.pools.emplace_back();
        }
        for (const BenchGroup& group : plan->groups)
            driver.sizes.push_back(BenchSizeFigures{group.width, group.height, {}});
        record.drivers.push_back(driver);
    }
    return record;
}

std::string rcBenchDriverLabel(const BenchDriverRun* driver) {
    return driver->name.empty() ? "the system's driver" : driver->name;
}

void rcBenchNoteLost(BenchResult* result, const std::string& what, const std::string& why) {
    result->lost.push_back(LostFigure{what, why});
}

std::string rcBenchLostWhat(const BenchPlan* plan, int32_t phase, int round) {
    // With one round the loss is just "timings"; with three rounds, round 2's reads "timings of
    // round 2".
    if (phase == RC_PHASE_TIMING && plan->rounds > 1) return "timings of round " + std::to_string(round);
    return rcBenchPhaseName(phase);
}

void rcBenchFinishResults(const BenchPlan* plan, bool displayLost, BenchDriverRun* driver) {
    for (size_t i = 0; i < driver->results.size(); ++i) {
        BenchResult* result = &driver->results[i];
        BenchPool* pool = &driver->pools[i];
        result->renderer = driver->renderer;
        result->version = driver->version;
        result->swapControl = driver->swapControl;
        // The interval is kept only where an extension set it; otherwise -1 says it is not known.
        result->swapInterval = driver->swapControl.empty() ? -1 : driver->swapInterval;
        result->platform = rcBenchPlatformName(plan->platform);
        result->device = driver->device;
        result->frameEnd = rcBenchFrameEndName(plan->frameEnd);
        // Accumulation stays empty for a configuration without antialiasing; the size check skips
        // results beyond the planned configurations.
        if (i < plan->configs.size() && rcBenchConfigOptions(plan->configs[i]).antialias)
            result->accumulation = driver->accumulation;
        result->stats = rcBenchFrameStats(result->frameMs);
        result->startupMs = pool->startupMs.empty() ? 0.0 : rcBenchMedian(pool->startupMs);
        // No samples give NaN for CPU and GPU time but 0 for start-up.
        result->cpuMs = pool->cpuMs.empty() ? std::nan("") : rcBenchMedian(pool->cpuMs);
        result->gpuMs = pool->gpuMs.empty() ? std::nan("") : rcBenchMedian(pool->gpuMs);
        for (size_t g = 0; g < plan->groups.size(); ++g) {
            const BenchGroup& group = plan->groups[g];
            // Only groups that list configuration i count; were several to list it, the last one's
            // figures would stay.
            if (std::find(group.configs.begin(), group.configs.end(), i) == group.configs.end()) continue;
            const BenchSizeFigures& size = driver->sizes[g];
            result->windowInitMs = size.initMs.empty() ? 0.0 : rcBenchMedian(size.initMs);
            result->peakRssKib = size.peakRssKib;
        }
        bool timingsNoted = false;
        // rfind at position 0 is a prefix test, matching both "timings" and "timings of round N"
        // already noted, so the display's loss is not noted twice.
        for (const LostFigure& lost : result->lost) timingsNoted = timingsNoted || lost.what.rfind("timings", 0) == 0;
        // Five rounds planned and three arrived give "timings of rounds 4 to 5"; none arrived
        // gives "timings".
        if (displayLost && result->rounds < plan->rounds && !timingsNoted)
            rcBenchNoteLost(result,
                       result->rounds > 0 ? "timings of rounds " + std::to_string(result->rounds + 1) + " to " +
                                                std::to_string(plan->rounds)
                                          : "timings",
                       "X display lost");
    }
}
