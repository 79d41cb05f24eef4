// The results page of a run (--report DIR): DIR/index.html, with the
// pictures beside it in DIR/pictures. The page carries everything else: the
// chart library, its own script and style, and the figures of the plots, so
// it opens from the disk with no network.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "bench/program/outputs/history.h"
#include "bench/program/outputs/history_changes.h"
#include "bench/program/outputs/paired_plot.h"
#include "bench/program/outputs/report.h"

// One configuration as one driver ran it.
struct PageRun {
    std::string driver;
    // Files beside the page, relative to it; empty when there is none.
    std::string picture;     // the last frame
    std::string reference;   // with --validate: the reference picture
    std::string difference;  // with --validate: the pixels over the tolerance in red, ringed in yellow
    std::string differing;   // with --validate: "3 of 64000 pixels over 16"
    std::string validation;  // the picture column of the table; empty when not validated
    bool failed = false;     // the validation failed
    std::string comparison;  // with --compare: the change and the verdict
    std::string lost;        // "lost: load figures: ..." (rcBenchLostText); empty when nothing was lost
    std::string accumulation;  // "accumulation: emulated" or empty (rcBenchAccumulationText)
    // What --expect foresaw of it (rcBenchExpectedText), and its lines that
    // did not happen; empty when none.
    std::string expected;
    std::vector<std::string> nowPasses;
    // Per timed frame; CPU and GPU time empty where they were not measured
    // frame by frame.
    std::vector<double> frameMs, cpuMs, gpuMs;
    // The median CPU and GPU time per frame; NaN where not measured. The
    // plots show them as level lines where there are no times per frame.
    double cpuMedianMs = std::nan("");
    double gpuMedianMs = std::nan("");
};

struct PageConfig {
    std::string name;
    std::string size;  // "320x200"
    std::vector<PageRun> runs;  // one per driver, in the order of the drivers
};

struct PageField {
    std::string label;
    std::string value;
};

struct ResultsPage {
    // What the page leads with, above everything else: the report's scores
    // and answer (validation, verdicts, losses) and, with --compare, the
    // comparison's table, which then is left out of sections.
    std::vector<std::string> scores, answer;
    std::vector<BenchSection> verdicts;
    std::vector<PageField> header;   // renderer, GL version, driver, machine, date, swap interval, command line
    // The tables and the lines around them, as the terminal shows them: with
    // several drivers the side-by-side table, with --compare the comparison.
    std::vector<BenchSection> sections;
    std::vector<PageConfig> configs;
    bool withHistory = false;
    // Where the history did not take the run: which history, why, and how
    // to add the run later; empty when it took it or none was given.
    std::string historyMissed;
    // The newest rows of each series of the run's machine, this run's
    // included (RC_BENCH_PAGE_RUNS of each), and the changes found in that
    // machine's series; the rows of every machine's latest run, for the
    // fleet's table. Other machines' series are not on the page: --changes
    // gives the fleet's changes.
    std::vector<HistoryPoint> history;
    std::vector<HistoryChange> changes;
    // The steps the newest runs of the machine's series suggest, too few
    // yet to confirm (HistoryChange::suspected), newest first: listed and
    // marked apart from the confirmed changes.
    std::vector<HistoryChange> suspected;
    std::vector<HistoryPoint> latest;
    // A paired run (--against) has no configurations of its own: its table
    // leads in verdicts, and the plot of its pairs follows. With the
    // history, the paired verdicts recorded, this run's included.
    std::vector<PairedPlotRow> pairedPlot;
    std::vector<HistoryPairedPoint> pairedHistory;
};

// The newest runs of each series (machine, configuration, driver) the
// page's plots show: a year's history of a fleet would otherwise make a page
// of tens of megabytes that a browser is slow to draw.
enum { RC_BENCH_PAGE_RUNS = 100 };

// The page's HTML.
std::string rcBenchResultsPageHtml(const ResultsPage* page);

// Text made safe between tags and inside quoted attributes.
std::string rcBenchHtmlEscape(const std::string& text);

// The history's score per run, machine and driver (the geometric mean of the
// rows' scores, as the run printed it) and each configuration's median per
// machine and driver, as lines over the recorded runs. A machine or a driver
// is named in the labels only where the history holds several.
struct HistoryLine {
    std::string label;             // "default", "default, softpipe", "default, softpipe, rig-a"; "score, rig-a"
    std::string figure;            // the label without the machine: lines of one figure share a colour
    std::string machine;           // lines of one machine share a dash
    std::vector<double> values;    // one per run of runIds; NaN where the run has none
};
struct HistoryTrends {
    std::vector<long long> runIds;
    std::vector<std::string> times;
    std::vector<int> frames;  // per run: the most frame times a row of it pooled
    std::vector<std::string> commandLines;
    std::vector<std::string> labels;  // each run's --label; empty: none
    std::vector<HistoryLine> scores;
    std::vector<HistoryLine> medians;
};
HistoryTrends rcBenchHistoryTrends(const std::vector<HistoryPoint>* points);

// The latest run of every machine, one row per machine: the run, its score
// (the geometric mean of its rows' scores, as the run printed it) and the
// median of each configuration on each driver.
struct LatestMachine {
    std::string machine;  // as recorded; empty for runs that named none
    long long runId = 0;
    std::string time;
    int score = 0;                 // 0 where the run has no score
    std::vector<double> medianMs;  // one per column; NaN where the latest run has none
};
struct LatestColumn {
    std::string configuration;
    std::string driver;
};
struct HistoryLatest {
    std::vector<LatestColumn> columns;    // in the order the points first hold them
    std::vector<LatestMachine> machines;  // by name
};
HistoryLatest rcBenchLatestByMachine(const std::vector<HistoryPoint>* points);

// The latest paired run of every machine: its verdicts, one row per
// machine and configuration, newest machine's run first.
std::vector<HistoryPairedPoint> rcBenchLatestPairedByMachine(const std::vector<HistoryPairedPoint>* points);

// How a machine is named on the page: runs of a history from before runs
// named their machine have none.
std::string rcBenchMachineLabel(const std::string& machine);

// The files of the chart library and of the page, built into the program.
extern const unsigned char rcBenchPageUplotJs[];
extern const unsigned char rcBenchPageUplotCss[];
extern const unsigned char rcBenchPageScript[];
extern const unsigned char rcBenchPageStyle[];
