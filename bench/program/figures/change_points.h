// Change points in one series of runs (a configuration's median frame time,
// or its instructions per frame, run after run in time order): where the
// level steps and stays, found from the history alone.
//
// The method is E-Divisive with means (Matteson and James, "A Nonparametric
// Approach for Multiple Change Point Analysis of Multivariate Data", JASA
// 109(505), 2014), as Otava (formerly Hunter; Daly et al., "Change Point
// Detection in Software Performance Testing", ICPE 2020) runs it: the split
// that maximises the energy distance between the runs before and after it is
// tested by permutation (the same statistic over shuffles of the segment),
// and segments are split again while a split stays significant. On top of
// the published method: each side of a change holds at least a minimum of
// runs, so a one-run spike is never a change; and a change smaller than a
// minimum relative size is not reported. The statistic is taken on the
// logarithms of the values, so a series' scale does not matter.
//
// The permutations come from a seeded generator of their own: the same
// series gives the same changes on every machine and every call.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/program/figures/verdict.h"

struct BenchChangeSettings {
    // Runs on each side of a change, at least.
    int minSegment = 6;
    // A change whose size (the ratio of the two sides' geometric means)
    // is smaller than this share is not reported.
    double minChange = 0.02;
    // The permutation test's level: a split is kept when at most this share
    // of permutations reach its statistic.
    double alpha = 0.01;
    int permutations = 199;
    uint64_t seed = 0x5eed;
};

// The time figure's settings: a relative change of 2 %.
BenchChangeSettings rcBenchTimeChangeSettings();
// The counted work's: it does not drift, so 0.5 % is already a change.
BenchChangeSettings rcBenchWorkChangeSettings();

struct BenchChangePoint {
    int at = 0;  // the index of the first run after the change
    // The change from the runs since the previous change (or the start) to
    // the runs up to the next one (or the end): the ratio of their geometric
    // means with Welch's 95 % interval (+0.05: 5 % higher).
    BenchEstimate size;
    double pValue = 1.0;  // the permutation test's, when the split was made
};

// The changes of a series of positive values, in the order of the series.
// A series shorter than two minimum segments has none; values that are not
// positive and finite are left out by the caller.
std::vector<BenchChangePoint> rcBenchFindChanges(const std::vector<double>& series,
                                                 const BenchChangeSettings* settings);

// A suspected change: a step in the newest runs of a series, too few (fewer
// than a minimum segment) for the finder to confirm, but too large against
// the series' own spread to be noise.
//
// The rule, on the logarithms of the values: the baseline is the series
// from its newest confirmed change (or its start) up to the newest k runs,
// k = 1 .. maxRuns; its level is its median m and its spread
// s = 1.4826 x its median absolute deviation. The newest k runs show a step
// up when every one of them lies above the baseline's highest value and
// above m + z_k s, and their median lies at least minSize above m (a step
// down alike, mirrored). z_k falls as k grows: one run must stand far out
// (a lone run of a loaded night does too, and is withdrawn the next night),
// five runs only well out. The largest k that shows a step is reported.
// A step is confirmed by the finder once minSegment runs follow it, and a
// suspicion withdraws itself when the newest run comes back.
struct BenchSuspectSettings {
    int maxRuns = 5;        // the newest runs looked at: up to a minimum segment less one
    int minBaseline = 5;    // runs before them, at least
    double z[5] = {8.0, 6.0, 5.0, 4.5, 4.0};  // z_k for k = 1 .. 5
    double minSize = 0.10;  // the smallest step suspected, as a share
};

// The time figure's: a step of 10 % at least.
BenchSuspectSettings rcBenchTimeSuspectSettings();
// The counted work's: 2.5 %, as it barely moves run to run.
BenchSuspectSettings rcBenchWorkSuspectSettings();

struct BenchSuspectedChange {
    bool suspected = false;
    int newestRuns = 0;     // how many newest runs show it
    int baselineRuns = 0;   // the runs before them it was measured against
    // The newest runs' median against the baseline's, as a share
    // (+3.0: four times the level).
    double change = 0.0;
    double baselineMedian = 0.0;
};

// The step the newest runs of a series suggest, measured against the runs
// from baselineFrom (the first run after the series' newest confirmed
// change, or 0) on. Values must be positive and finite.
BenchSuspectedChange rcBenchSuspectNewest(const std::vector<double>& series, int baselineFrom,
                                          const BenchSuspectSettings* settings);

// What one figure of a series (its positive values, oldest first) shows,
// as the history's reports take it: the changes the finder confirms (none
// where the series is shorter than two minimum segments), whether the
// newest of them looks undone (the newest three runs' median lies nearer
// the level before it than the level after), and the step the newest runs
// suggest since the newest change. work chooses the counted work's settings
// over the time's.
struct BenchSeriesChanges {
    bool enough = false;  // long enough for the finder
    std::vector<BenchChangePoint> points;
    bool newestUndone = false;
    BenchSuspectedChange suspected;
};
BenchSeriesChanges rcBenchSeriesChanges(const std::vector<double>& values, bool work);
