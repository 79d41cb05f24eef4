/*
 * Builds the work parts of the report: a column of instruction counts for a driver's table, a
 * section comparing counts with a saved run, a section comparing them with a paired run's
 * baseline, and a line that tallies a section's verdicts. Both sections lay out their rows the
 * same way, with five work cells and then three time cells from addTime. The work verdict
 * therefore always sits in the fifth cell, which rcBenchWorkVerdictLine reads.
 */
#include "bench/program/outputs/work_report.h"

#include <cstdio>
#include <string>
#include <utility>

#include "bench/program/figures/work.h"
#include "bench/program/setup/measuring.h"

namespace {

// Why the work has a gate of its own and leads, for the heading of both
// comparisons.
std::vector<std::string> gateLines(const char* what) {
    char threshold[16];
    // %.0f rounds to whole percents, so a gate of 0.02 prints as "2%".
    std::snprintf(threshold, sizeof threshold, "%.0f%%", 100.0 * RC_BENCH_WORK_THRESHOLD);
    return {std::string("work compared ") + what +
            ", the verdict that leads: the instructions per frame of the whole process (program and driver, every "
            "thread), counted under valgrind: slower or faster in work when the count changes by more than " +
            threshold +
            ", same within it; no interval: counts do not drift with the machine's speed (identical runs differ by "
            "0.12% at most), but they also leave out what only a time sees: memory, cache misses, waiting; the "
            "time's change, interval and verdict stand beside it as the noisier figure"};
}

// The time beside the work: its change, its interval and its verdict.
void addTime(bool timed, const BenchEstimate* e, const std::string& verdict, std::vector<std::string>* row) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.1f%%", 100.0 * e->change);
    // The change shows only for timed estimates with units; 0.034 prints as "+3.4%". The interval
    // has its own flag and prints its low and high ends, as in "-1.2% +2.0%".
    row->push_back(timed && e->units > 0 ? text : "-");
    std::snprintf(text, sizeof text, "%+.1f%% %+.1f%%", 100.0 * e->low, 100.0 * e->high);
    row->push_back(timed && e->interval ? text : "-");
    row->push_back(verdict);
}

BenchColumn column(const char* heading, int width, bool left = false) {
    BenchColumn c;
    c.heading = heading;
    c.width = width;
    c.left = left;
    // Only left-aligned columns set a gap of 2; other columns keep BenchColumn's default.
    if (left) c.gap = 2;
    return c;
}

}  // namespace

std::string rcBenchWorkNote() {
    char note[400];
    // The range starts one past the first count: with 10 and 30 it reads "frames 11 to 30".
    std::snprintf(note, sizeof note,
                  "instr/frame: the instructions per frame of the whole process (program and driver, every thread), "
                  "counted under valgrind with Mesa's shader cache off: frames %d to %d of one process, per frame "
                  "(%d to %d with antialiasing); work, not time: it does not drift with the machine's speed",
                  RC_BENCH_COUNT_FIRST_FRAMES + 1, RC_BENCH_COUNT_SECOND_FRAMES, RC_BENCH_COUNT_FIRST_FRAMES_ANTIALIAS + 1,
                  RC_BENCH_COUNT_SECOND_FRAMES_ANTIALIAS);
    return note;
}

void rcBenchAddWorkColumn(BenchTable* table, const BenchDriverRun* driver) {
    table->columns.push_back(column("instr/frame", 11));
    // Rows and results pair by index up to the shorter of the two, and an uncounted result shows a
    // dash.
    for (size_t i = 0; i < table->rows.size() && i < driver->results.size(); ++i) {
        const BenchResult& result = driver->results[i];
        table->rows[i].push_back(result.workCounted ? rcBenchInstructionsText(result.instructionsPerFrame) : "-");
    }
}

BenchSection rcBenchWorkComparisonSection(const BenchRecord* record) {
    BenchSection section;
    section.before = gateLines("with the saved run");
    BenchTable& table = section.table;
    // These columns must stay in the order of the row cells built below.
    table.columns = {BenchColumn{"configuration", 18, true, 0}, column("old", 11), column("new", 11),
                     column("change", 8), column("verdict", 12, true), column("time", 8),
                     column("time interval", 15), column("time verdict", 0, true)};
    for (const BenchConfigComparison& c : record->comparisons) {
        const BenchWorkComparison& work = c.work;
        std::vector<std::string> row;
        // An uncounted comparison still shows whichever side was counted, and its verdict cell
        // tells which side had no count.
        if (!work.counted)
            row = {c.name, c.oldWorkCounted ? rcBenchInstructionsText(work.oldCount) : "-",
                   c.newWorkCounted ? rcBenchInstructionsText(work.newCount) : "-", "-",
                   c.oldWorkCounted ? "not counted" : "not counted in the saved run"};
        else
            row = {c.name, rcBenchInstructionsText(work.oldCount), rcBenchInstructionsText(work.newCount),
                   rcBenchChangeText(work.change, 2), rcBenchVerdictWord(work.verdict)};
        addTime(c.timed, &c.time.estimate, c.timed ? rcBenchVerdictWord(c.time.verdict) : "no timings", &row);
        table.rows.push_back(row);
    }
    return section;
}

BenchSection rcBenchPairedWorkSection(const BenchRecord* record) {
    BenchSection section;
    section.before = gateLines("with the baseline");
    BenchTable& table = section.table;
    table.columns = {BenchColumn{"configuration", 18, true, 0}, column("baseline", 11), column("this", 11),
                     column("change", 8), column("verdict", 12, true), column("time", 8),
                     column("time interval", 15), column("time verdict", 12, true),
                     BenchColumn{"remark", 0, true, 2, true}};
    for (const BenchPairedResult& r : record->paired) {
        const BenchWorkComparison& work = r.work;
        std::vector<std::string> row;
        if (!work.counted)
            row = {r.name, "-", "-", "-", "lost"};
        else
            row = {r.name, rcBenchInstructionsText(work.oldCount), rcBenchInstructionsText(work.newCount),
                   rcBenchChangeText(work.change, 2), rcBenchVerdictWord(work.verdict)};
        // Times are compared only where the pictures match. Otherwise the time cells are dashes
        // and the verdict is "not compared".
        addTime(!r.pictureDiffers, &r.estimate, r.pictureDiffers ? "not compared" : rcBenchVerdictWord(r.verdict),
                &row);
        // The remark gives why a count was lost, and it stays empty for counted rows.
        row.push_back(work.counted ? "" : r.workLost);
        table.rows.push_back(row);
    }
    return section;
}

std::string rcBenchWorkVerdictLine(const BenchSection* section) {
    std::vector<std::pair<std::string, int>> counts;
    for (const std::vector<std::string>& row : section->table.rows) {
        // Every word in this cell is tallied, "lost" and the not-counted ones included, in order
        // of first appearance.
        const std::string& word = row[4];
        auto count = counts.begin();
        while (count != counts.end() && count->first != word) ++count;
        if (count == counts.end())
            counts.push_back({word, 1});
        else
            ++count->second;
    }
    std::string line;
    // Verdicts slower, same, same give "1 slower, 2 same". A table without rows gives the
    // no-configuration text.
    for (const auto& count : counts) line += (line.empty() ? "" : ", ") + std::to_string(count.second) + " " + count.first;
    return "work against the saved run: " + (line.empty() ? std::string("no configuration in common") : line);
}
