#include "bench/program/outputs/terminal.h"

#include <cstdio>
#include <string>

#include "bench/program/run/work_count.h"
#include "bench/program/setup/configs.h"

namespace {

// The swap interval a window's frames ran with.
void showSwapInterval(const std::string& prefix, const BenchDriverRun* driver) {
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
}

void showDriverHeader(void*, const BenchPlan* plan, const BenchDriverRun* driver) {
    std::string prefix =
        plan->drivers.size() > 1 || !driver->name.empty() ? "driver " + rcBenchDriverLabel(driver) + ": " : "";
    std::printf("%sGL renderer: %s; version %s\n", prefix.c_str(), driver->renderer.c_str(), driver->version.c_str());
    std::printf("%splatform: %s on %s, frames ending in %s\n", prefix.c_str(), plan->platform.c_str(),
                driver->device.c_str(), plan->frameEnd == "swap" ? "a buffer swap" : plan->frameEnd.c_str());
    // An offscreen surface has no swap that could wait for the display.
    if (plan->platform != "egl") showSwapInterval(prefix, driver);
    std::fflush(stdout);
}

void showSkipped(void*, const BenchDriverRun* driver) {
    std::printf("driver %s %s; skipped\n", rcBenchDriverLabel(driver).c_str(), driver->skipReason.c_str());
    std::fflush(stdout);
}

// A paired run's progress: the configuration's name, then a mark per pair.
void showPairsStart(void*, const BenchConfig* config) { std::fprintf(stderr, "%s ", config->name); }

void showPairEnd(void*, bool kept) { std::fputc(kept ? '.' : 'x', stderr); }

void showPairsEnd(void*, const BenchConfig*) { std::fputc('\n', stderr); }

// The counts' progress: what is counted, then a mark per count.
void showCountsStart(void*, size_t processes, bool paired) {
    if (paired)
        std::fprintf(stderr,
                     "counting the work per frame under valgrind, this program and the baseline (%zu processes) ",
                     processes);
    else
        std::fprintf(stderr, "counting the work per frame under valgrind (%zu processes) ", processes);
}

void showCountEnd(void*, const BenchCount* count) {
    std::fputc(count->counted ? '.' : 'x', stderr);
    std::fflush(stderr);
}

void showCountsEnd(void*) { std::fputc('\n', stderr); }

std::string padded(const std::string& text, const BenchColumn& column) {
    std::string out(static_cast<size_t>(column.gap), ' ');
    const size_t width = static_cast<size_t>(column.width);
    if (text.size() >= width) return out + text;
    const std::string fill(width - text.size(), ' ');
    return out + (column.left ? text + fill : fill + text);
}

}  // namespace

void rcBenchShowRunStart(const BenchPlan* plan) {
    if (plan->rounds > 1)
        std::printf("Zarelloop benchmark: %d timed frames per configuration in each of %d interleaved rounds, the "
                    "ride clock stepping %d ms a frame\n",
                    plan->frames, plan->rounds, plan->stepMs);
    else
        std::printf("Zarelloop benchmark: %d timed frames per configuration, the ride clock stepping %d ms a frame\n",
                    plan->frames, plan->stepMs);
    std::fflush(stdout);
}

BenchObserver rcBenchTerminalObserver() {
    BenchObserver observer;
    observer.driverStarted = showDriverHeader;
    observer.driverSkipped = showSkipped;
    observer.pairsStarted = showPairsStart;
    observer.pairEnded = showPairEnd;
    observer.pairsEnded = showPairsEnd;
    observer.countsStarted = showCountsStart;
    observer.countEnded = showCountEnd;
    observer.countsEnded = showCountsEnd;
    return observer;
}

void rcBenchShowRunEnd(const BenchRecord* record) {
    if (record->displayLost) std::printf("the X display was lost; the figures not yet measured are lost with it\n");
}

std::string rcBenchTableText(const BenchTable* table) {
    if (table->columns.empty()) return "";
    std::string text;
    for (const BenchColumn& column : table->columns)
        if (!column.remark) text += padded(column.heading, column);
    text += "\n";
    for (const std::vector<std::string>& row : table->rows) {
        for (size_t i = 0; i < table->columns.size() && i < row.size(); ++i) {
            const BenchColumn& column = table->columns[i];
            if (!column.remark || !row[i].empty()) text += padded(row[i], column);
        }
        text += "\n";
    }
    return text;
}

void rcBenchShowReport(const BenchReport* report) {
    for (const BenchSection& section : report->sections) {
        std::printf("\n");
        for (const std::string& line : section.before) std::printf("%s\n", line.c_str());
        std::printf("%s", rcBenchTableText(&section.table).c_str());
        for (const std::string& line : section.after) std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
}
