// What the outputs show of a finished run, built once from the plan and the
// record: sections of lines and tables (each driver's figures, the drivers
// side by side, the comparison with a saved run, the notes), and the counts
// that decide the exit status. The terminal prints the sections as aligned
// text, the results page as HTML tables.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/setup/plan.h"

// A column of a table and how the terminal lays it out.
struct BenchColumn {
    std::string heading;
    int width = 0;      // the terminal's width for it; 0: as wide as each text
    bool left = false;  // names keep to the left, figures to the right
    int gap = 1;        // spaces before it on the terminal
    // A remark after the row (what was lost): the terminal shows no heading
    // for it and nothing where a row has none.
    bool remark = false;
};

struct BenchTable {
    std::vector<BenchColumn> columns;
    std::vector<std::vector<std::string>> rows;  // one text per column
};

// Lines, a table (none when it has no columns), lines.
struct BenchSection {
    std::vector<std::string> before;
    BenchTable table;
    std::vector<std::string> after;
};

// The run's counts that decide the program's exit status.
struct BenchTally {
    int failed = 0;    // configurations whose picture failed its validation
    int slower = 0;    // configurations slower than --fail-on-slower allows
    bool lost = false;  // some figure is missing (rcBenchAnyLost)
    bool noDriver = false;  // no driver asked for could start: nothing was measured
};

struct BenchReport {
    std::vector<BenchSection> sections;
    BenchTally tally;
    // The answer a reader came for, which the results page leads with: each
    // driver's score ("score 3333", "llvmpipe: score 3333"), then a few lines
    // (the validation's count, the verdicts against a saved run, whether
    // anything was lost, or that no driver could start).
    std::vector<std::string> scores;
    std::vector<std::string> answer;
    // The index in sections of the comparison with a saved run, or of a
    // paired run's table; -1: none.
    int comparison = -1;
};

struct BenchPairedResult;

// The baseline of a paired run as the outputs name it: its program and the
// environment settings it ran with ("/opt/old/zarelloop-bench MESA_X=1").
std::string rcBenchPairedBaselineText(const BenchPlan* plan);

// Whether a configuration of a paired run counts against --fail-on-slower
// (allowance in percent; negative: not asked for): slower by more than it
// allows, the two sides drawing the same picture.
bool rcBenchPairedPastAllowance(const BenchPairedResult* result, double allowance);

// The report of a paired run (rcBenchRunPairs): per configuration the change
// of this program against the baseline, its interval, the pairs and the
// verdict; a slower verdict past --fail-on-slower counts, and a
// configuration with fewer than two pairs counts as lost.
BenchReport rcBenchMakePairedReport(const BenchPlan* plan, const std::vector<BenchPairedResult>* results);

// The report of a finished run (rcBenchRunRounds); saved is the run compared
// with (nullptr: none), a configuration slower than it by more than the
// plan's --fail-on-slower counting as slower. A run in which no driver could
// start has one line saying so and why, instead of tables with no figures.
BenchReport rcBenchMakeReport(const BenchPlan* plan, const BenchRecord* record, const SavedRun* saved);
