// What the terminal and the results page show of a finished run, built
// once from the plan and the record, whose decisions it shows: sections of
// paragraphs and tables (each driver's figures, the drivers side by side,
// the comparison with a saved run or the paired table, the notes). The
// terminal prints the sections as aligned text with each paragraph wrapped
// to its width, the results page as HTML paragraphs and tables.
#pragma once

#include <string>
#include <vector>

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

// Paragraphs, a table (none when it has no columns), paragraphs. A
// paragraph holds no line break: whoever shows it lays it out.
struct BenchSection {
    std::vector<std::string> before;
    BenchTable table;
    std::vector<std::string> after;
};

struct BenchReport {
    std::vector<BenchSection> sections;
    // The answer a reader came for, which the results page leads with: each
    // driver's score ("score 3333", "llvmpipe: score 3333"), then a few lines
    // (the validation's count, the verdicts against a saved run, whether
    // anything was lost, or that no driver could start).
    std::vector<std::string> scores;
    std::vector<std::string> answer;
    // The index in sections of the comparison with a saved run, or of a
    // paired run's table; -1: none.
    int comparison = -1;
    // The index of the counted work's comparison (--count-work); -1: none.
    // Where the work was counted on both sides its verdict leads
    // (workLeads): the page then leads with it, before the time's.
    int workComparison = -1;
    bool workLeads = false;
    // The index of the lines that state the verdicts, the leading one
    // first, with which the terminal ends (an interruption's line aside);
    // the page leads with them in answer instead. -1: none.
    int verdicts = -1;
};

// The report of a finished run of either kind. Rounds: each driver's
// tables and summary, the drivers side by side, the comparison with the
// saved run and the notes; a run in which no driver could start has one
// line saying so and why, instead of tables with no figures. A paired run:
// per configuration the change of this program against the baseline, its
// interval, the pairs and the verdict, and the work of both sides.
BenchReport rcBenchMakeReport(const BenchPlan* plan, const BenchRecord* record);
