#include "bench/program/figures/run_record.h"

#include <algorithm>
#include <cmath>

#include "bench/program/run/protocol.h"
#include "bench/program/figures/stats.h"

void rcBenchGroupBySize(BenchRun* run, const std::vector<const BenchConfig*>& configs, int width, int height) {
    for (const BenchConfig* config : configs) {
        int groupWidth = 0, groupHeight = 0;
        rcBenchWindowSize(config, width, height, &groupWidth, &groupHeight);
        size_t index = run->configs.size();
        run->configs.push_back(config);
        BenchGroup* group = nullptr;
        for (BenchGroup& g : run->groups)
            if (g.width == groupWidth && g.height == groupHeight) group = &g;
        if (group == nullptr) {
            run->groups.push_back(BenchGroup{groupWidth, groupHeight, {}});
            group = &run->groups.back();
        }
        group->configs.push_back(index);
    }
}

void rcBenchAddDriverRun(BenchRun* run, const std::string& name, int width, int height) {
    BenchDriverRun driver;
    driver.name = name;
    for (const BenchConfig* config : run->configs) {
        BenchResult result;
        result.name = config->name;
        result.driver = name;
        rcBenchWindowSize(config, width, height, &result.width, &result.height);
        result.frames = run->plan.frames;
        result.stepMs = run->plan.stepMs;
        driver.results.push_back(result);
        driver.pools.emplace_back();
    }
    for (const BenchGroup& group : run->groups) driver.sizes.push_back(BenchSizeFigures{group.width, group.height, {}});
    run->drivers.push_back(driver);
}

std::string rcBenchDriverLabel(const BenchDriverRun* driver) {
    return driver->name.empty() ? "the system's driver" : driver->name;
}

void rcBenchNoteLost(BenchResult* result, const std::string& what, const std::string& why) {
    result->lost.push_back(LostFigure{what, why});
}

std::string rcBenchLostWhat(const BenchRun* run, int32_t phase, int round) {
    if (phase == RC_PHASE_TIMING && run->rounds > 1) return "timings of round " + std::to_string(round);
    return rcBenchPhaseName(phase);
}

void rcBenchFinishResults(const BenchRun* run, BenchDriverRun* driver) {
    for (size_t i = 0; i < driver->results.size(); ++i) {
        BenchResult* result = &driver->results[i];
        BenchPool* pool = &driver->pools[i];
        result->renderer = driver->renderer;
        result->version = driver->version;
        result->swapControl = driver->swapControl;
        result->swapInterval = driver->swapControl.empty() ? -1 : driver->swapInterval;
        result->stats = rcBenchFrameStats(result->frameMs);
        result->startupMs = pool->startupMs.empty() ? 0.0 : rcBenchMedian(pool->startupMs);
        result->cpuMs = pool->cpuMs.empty() ? std::nan("") : rcBenchMedian(pool->cpuMs);
        result->gpuMs = pool->gpuMs.empty() ? std::nan("") : rcBenchMedian(pool->gpuMs);
        for (size_t g = 0; g < run->groups.size(); ++g) {
            const BenchGroup& group = run->groups[g];
            if (std::find(group.configs.begin(), group.configs.end(), i) == group.configs.end()) continue;
            const BenchSizeFigures& size = driver->sizes[g];
            result->windowInitMs = size.initMs.empty() ? 0.0 : rcBenchMedian(size.initMs);
            result->peakRssKib = size.peakRssKib;
        }
        bool timingsNoted = false;
        for (const LostFigure& lost : result->lost) timingsNoted = timingsNoted || lost.what.rfind("timings", 0) == 0;
        if (run->displayLost && result->rounds < run->rounds && !timingsNoted)
            rcBenchNoteLost(result,
                       result->rounds > 0 ? "timings of rounds " + std::to_string(result->rounds + 1) + " to " +
                                                std::to_string(run->rounds)
                                          : "timings",
                       "X display lost");
    }
}

bool rcBenchAnyLost(const BenchRun* run) {
    for (const BenchDriverRun& driver : run->drivers) {
        if (driver.skipped) return true;
        for (const BenchResult& result : driver.results)
            if (!result.lost.empty() || result.rounds < run->rounds) return true;
    }
    return run->displayLost;
}
