#include "bench/program/outputs/terminal.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/rgb_image.h"
#include "bench/program/figures/stats.h"

void rcBenchShowRunStart(const BenchRun* run) {
    if (run->rounds > 1)
        std::printf("Zarelloop benchmark: %d timed frames per configuration in each of %d interleaved rounds, the "
                    "ride clock stepping %d ms a frame\n",
                    run->plan.frames, run->rounds, run->plan.stepMs);
    else
        std::printf("Zarelloop benchmark: %d timed frames per configuration, the ride clock stepping %d ms a frame\n",
                    run->plan.frames, run->plan.stepMs);
    std::fflush(stdout);
}

void rcBenchShowDriverHeader(BenchDriverRun* driver, const BenchRun* run) {
    if (driver->headerShown) return;
    driver->headerShown = true;
    std::string prefix =
        run->drivers.size() > 1 || !driver->name.empty() ? "driver " + rcBenchDriverLabel(driver) + ": " : "";
    std::printf("%sGL renderer: %s; version %s\n", prefix.c_str(), driver->renderer.c_str(), driver->version.c_str());
    if (driver->swapControl.empty())
        std::printf("%swarning: no swap interval could be set (no GLX swap control); the figures may be capped by "
                    "the display's refresh rate\n",
                    prefix.c_str());
    else if (driver->swapInterval < 0)
        std::printf("%sswap interval: 0 asked for through %s, which cannot read it back\n", prefix.c_str(),
                    driver->swapControl.c_str());
    else
        std::printf("%sswap interval: %d (set through %s)%s\n", prefix.c_str(), driver->swapInterval,
                    driver->swapControl.c_str(),
                    driver->swapInterval != 0 ? "; the figures may be capped by the display's refresh rate" : "");
    std::fflush(stdout);
}

namespace {

void showTables(const BenchRun* run, const BenchDriverRun* driver) {
    std::printf("\n");
    if (run->drivers.size() > 1) std::printf("driver %s\n", rcBenchDriverLabel(driver).c_str());
    std::printf("%s\n", rcBenchTableHeader(run->plan.validate).c_str());
    for (const BenchResult& result : driver->results)
        std::printf("%s\n", rcBenchTableRow(&result, run->plan.validate).c_str());
    std::printf("\n%s\n", rcBenchLoadHeader().c_str());
    for (const BenchResult& result : driver->results) std::printf("%s\n", rcBenchLoadRow(&result).c_str());

    std::vector<double> scores;
    int untimed = 0;
    for (const BenchResult& result : driver->results) {
        if (rcBenchTimed(&result))
            scores.push_back(result.stats.score);
        else
            ++untimed;
    }
    std::printf("\nscore: %.0f (geometric mean of the configurations' scores; a score is 10 x 1000 / median ms)\n",
                rcBenchGeometricMean(scores));
    if (untimed > 0)
        std::printf("  %d configuration%s without timings left out of it\n", untimed, untimed == 1 ? "" : "s");
    std::string starts, memory;
    for (const BenchSizeFigures& size : driver->sizes) {
        if (size.initMs.empty()) continue;
        char line[128];
        std::snprintf(line, sizeof line, "%dx%d %.1f ms", size.width, size.height, rcBenchMedian(size.initMs));
        starts += (starts.empty() ? "" : ", ") + std::string(line);
        std::snprintf(line, sizeof line, "%dx%d %.1f MiB", size.width, size.height, size.peakRssKib / 1024.0);
        memory += (memory.empty() ? "" : ", ") + std::string(line);
    }
    if (!starts.empty()) {
        std::printf("window start-up (opening the window and building the scene, once per size%s): %s\n",
                    run->rounds > 1 ? " and round; the median" : "", starts.c_str());
        std::printf("peak resident memory (the process of each window size, the largest of its rounds): %s\n",
                    memory.c_str());
    }
}

// Each driver's median beside the first driver's, with the ratio, and each
// driver's picture verdict.
void showDriverTable(const BenchRun* run) {
    const BenchDriverRun& first = run->drivers.front();
    std::printf("\ndrivers side by side: median frame time in ms, the ratio to %s%s\n", rcBenchDriverLabel(&first).c_str(),
                run->plan.validate ? ", and the picture" : "");
    std::string header = std::string(18, ' ');
    std::snprintf(&header[0], header.size() + 1, "%-18s", "configuration");
    for (const BenchDriverRun& driver : run->drivers) {
        char cellText[64];
        std::snprintf(cellText, sizeof cellText, " %12s %7s%s", driver.name.c_str(), "ratio",
                      run->plan.validate ? " picture" : "");
        header += cellText;
    }
    std::printf("%s\n", header.c_str());
    for (size_t i = 0; i < run->configs.size(); ++i) {
        char cellText[64];
        std::snprintf(cellText, sizeof cellText, "%-18s", run->configs[i]->name);
        std::string row = cellText;
        double base = rcBenchTimed(&first.results[i]) ? first.results[i].stats.medianMs : 0.0;
        for (const BenchDriverRun& driver : run->drivers) {
            const BenchResult& result = driver.results[i];
            bool timed = !driver.skipped && rcBenchTimed(&result);
            if (timed && base > 0.0)
                std::snprintf(cellText, sizeof cellText, " %12.3f %7.2f", result.stats.medianMs,
                              result.stats.medianMs / base);
            else if (timed)
                std::snprintf(cellText, sizeof cellText, " %12.3f %7s", result.stats.medianMs, "-");
            else
                std::snprintf(cellText, sizeof cellText, " %12s %7s", driver.skipped ? "skipped" : "lost", "-");
            row += cellText;
            if (run->plan.validate) {
                const char* word = result.validation == RC_BENCH_PASS   ? "pass"
                                   : result.validation == RC_BENCH_FAIL ? "FAIL"
                                                                        : "-";
                std::snprintf(cellText, sizeof cellText, " %7s", word);
                row += cellText;
            }
        }
        std::printf("%s\n", row.c_str());
    }
}

// The comparison with the saved run; returns how many configurations are
// slower than the allowance (when one is given).
int showComparison(const BenchRun* run, const SavedRun* saved, double failOnSlower) {
    const BenchDriverRun& driver = run->drivers.front();
    std::printf("\ncompared with the saved run (Mann-Whitney U test on the frame times, two-sided: a change is "
                "called when p < %.2f and the medians differ by more than %.0f%%)\n",
                RC_BENCH_SIGNIFICANCE, 100.0 * RC_BENCH_NOISE_FLOOR);
    std::printf("%-18s %10s %10s %8s %10s  %s\n", "configuration", "old ms", "new ms", "change", "p", "verdict");
    int slower = 0;
    for (size_t i = 0; i < run->configs.size(); ++i) {
        const BenchResult& result = driver.results[i];
        const SavedConfig* old = nullptr;
        for (const SavedConfig& config : saved->configs)
            if (config.config.name == result.name) old = &config;
        if (old == nullptr) continue;
        if (!rcBenchTimed(&result) || old->frameMs.empty()) {
            std::printf("%-18s %10s %10s %8s %10s  %s\n", result.name.c_str(), "-", "-", "-", "-", "no timings");
            continue;
        }
        FrameComparison c = rcBenchCompareFrames(old->frameMs, result.frameMs);
        std::printf("%-18s %10.3f %10.3f %+7.1f%% %10.2g  %s\n", result.name.c_str(), c.oldMedianMs, c.newMedianMs,
                    100.0 * c.change, c.p, rcBenchVerdictWord(c.verdict));
        if (failOnSlower >= 0.0 && c.verdict == RC_BENCH_SLOWER && 100.0 * c.change > failOnSlower) ++slower;
    }
    return slower;
}

}  // namespace

BenchTally rcBenchShowResults(const BenchRun* run, const SavedRun* saved, double failOnSlower) {
    int failed = 0, validated = 0;
    for (const BenchDriverRun& driver : run->drivers) {
        if (driver.skipped && !driver.headerShown) continue;
        showTables(run, &driver);
        for (const BenchResult& result : driver.results) {
            if (result.validation != RC_BENCH_NOT_VALIDATED) ++validated;
            if (result.validation == RC_BENCH_FAIL) ++failed;
        }
    }
    if (run->drivers.size() > 1) showDriverTable(run);
    int slower = 0;
    if (saved != nullptr) slower = showComparison(run, saved, failOnSlower);

    std::printf("\nmedian, p95, p99 and worst: wall-clock frame times of the pooled rounds; the 95%% confidence "
                "interval\nof the median from order statistics; cpu ms: the CPU time of the whole process in a "
                "frame (all\nits threads; median); gpu ms: the GL's own time for the frame from timer queries "
                "(median; - without\nthem); spread: the furthest round's median from the pooled median\n");
    if (run->plan.validate) {
        std::printf("pictures: a pixel differs when a colour channel differs by more than %d of 255; a picture\n"
                    "passes when at most %.1f%% of its pixels differ\n",
                    RC_IMAGE_CHANNEL_TOLERANCE, 100.0 * RC_IMAGE_MAX_DIFFERING_SHARE);
        std::printf("validation: %d passed, %d failed\n", validated - failed, failed);
    }
    bool lost = rcBenchAnyLost(run);
    if (lost) std::printf("some figures were lost (see the rows)\n");
    return BenchTally{failed, slower, lost};
}
