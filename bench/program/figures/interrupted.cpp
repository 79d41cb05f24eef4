/*
 * Turns the record's interrupting signal into the marks and texts an interrupted run shows.
 * rcBenchMarkInterrupted flags the configurations of a run of rounds that fell short of the
 * planned rounds. The why functions then word each configuration's failure from its rounds or
 * pairs, and rcBenchInterruptedLine sums the run up from the flags on both kinds of result.
 */
#include "bench/program/figures/interrupted.h"

#include <signal.h>

#include "bench/program/figures/result.h"

namespace {

// Gives "1 pair", "3 pairs" or "0 configurations".
std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string rcBenchSignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        // Other signals fall back to their number, e.g. "signal 7".
        default: return "signal " + std::to_string(signal);
    }
}

void rcBenchMarkInterrupted(const BenchPlan* plan, BenchRecord* record) {
    // A zero signal means no interruption; flags already set are never cleared here.
    if (record->interrupted == 0) return;
    for (BenchDriverRun& driver : record->drivers) {
        if (driver.skipped) continue;
        for (BenchResult& result : driver.results)
            if (result.rounds < plan->rounds) result.interrupted = true;
    }
}

std::string rcBenchInterruptedWhy(const BenchPlan* plan, const BenchRecord* record, const BenchResult* result) {
    const std::string by = "interrupted by " + rcBenchSignalName(record->interrupted);
    if (result->rounds == 0) return by + " before its first round";
    if (result->rounds < plan->rounds)
        return by + " after " + std::to_string(result->rounds) + " of " + std::to_string(plan->rounds) + " rounds";
    // With every planned round done, the text puts the cut at the instruction count.
    return by + " before its instruction count";
}

std::string rcBenchPairedInterruptedWhy(const BenchRecord* record, const BenchPairedResult* result) {
    const std::string by = "interrupted by " + rcBenchSignalName(record->interrupted);
    const int pairs = static_cast<int>(result->cpuLogRatios.size());
    // Dropped pairs show measuring had begun, so drops with no kept pair read "after 0 pairs
    // kept".
    if (pairs == 0 && result->dropped.empty()) return by + " before its first pair";
    return by + " after " + counted(pairs, "pair", "pairs") + " kept";
}

bool rcBenchKeptFigures(const BenchRecord* record) {
    for (const BenchDriverRun& driver : record->drivers)
        for (const BenchResult& result : driver.results)
            if (rcBenchTimed(&result)) return true;
    for (const BenchPairedResult& result : record->paired)
        if (!result.cpuLogRatios.empty()) return true;
    return false;
}

std::string rcBenchInterruptedLine(const BenchRecord* record) {
    if (record->interrupted == 0) return "";
    const std::string by = "interrupted by " + rcBenchSignalName(record->interrupted);
    if (!rcBenchKeptFigures(record)) return by + " before any figure was measured: none were kept";
    // Results of skipped drivers are never flagged, so they count as measured in full.
    int whole = 0, all = 0;
    for (const BenchDriverRun& driver : record->drivers)
        for (const BenchResult& result : driver.results) {
            ++all;
            if (!result.interrupted) ++whole;
        }
    for (const BenchPairedResult& result : record->paired) {
        ++all;
        if (!result.interrupted) ++whole;
    }
    return by + ": " + std::to_string(whole) + " of " + counted(all, "configuration", "configurations") +
           " measured in full; the figures measured so far are kept, marked as interrupted";
}
