// The plot of a paired run's pairs on the results page, drawn by the
// program as inline SVG: per configuration one dot per pair kept (the
// pair's change in %), the median with its confidence interval as a bar, the band
// of +- the threshold within which a change is no change shaded, and zero
// marked. It needs no script, so the page shows it as written.
#pragma once

#include <string>
#include <vector>

struct BenchPairedResult;

// One configuration's pairs, as shares (+0.05: 5 % slower).
struct PairedPlotRow {
    std::string name;
    std::string verdict;          // as the table says it
    std::vector<double> changes;  // one per pair kept, of the measure the verdict rests on
    double median = 0.0;          // the estimate: the median pair
    bool interval = false;        // false with too few pairs for one
    double low = 0.0, high = 0.0;
};

// The plot's rows of a paired run: each pair's log-ratio of the measure the
// verdict rests on (CPU time with a software renderer, wall time otherwise)
// as a change.
std::vector<PairedPlotRow> rcBenchPairedPlotRows(const std::vector<BenchPairedResult>* results);

// The <svg> element; threshold as a share (RC_BENCH_THRESHOLD). It scales
// down with the page's width and is never wider than its natural width.
std::string rcBenchPairedPlotSvg(const std::vector<PairedPlotRow>* rows, double threshold);
