// The changes in a history's series: the recorded rows grouped into series
// (one configuration on one machine, renderer family, driver, platform,
// window size and frame count, run after run; the driver's version may
// move within a series), and the change points of each (figures/
// change_points.h) in its median frame time and, where the runs counted
// it, its instructions per frame, which lead because they do not drift.
// The page marks them and --changes prints them.
#pragma once

#include <string>
#include <vector>

#include "bench/program/figures/change_points.h"
#include "bench/program/outputs/history.h"

// The newest runs of a series the finder looks at: enough for a change to
// show well on either side of it, few enough that the finder's time stays
// flat however long the history grows. A history is read only that far
// back: the newest RC_BENCH_CHANGE_WINDOW rows of each machine's
// configuration on each driver (rcBenchReadHistoryWindow), within which the
// rows are told into series by the rest of what tells series apart.
enum { RC_BENCH_CHANGE_WINDOW = 120 };

// Which series to look at; empty: every one.
struct HistoryChangeFilter {
    std::string machine;
    std::vector<std::string> configurations;
    std::string since;  // only runs whose time is at or after this text ("2026-11-20")
};

// One run at the edge of a change.
struct HistoryChangeRun {
    int64_t runId = 0;
    std::string time;
    std::string label;
    std::string glVersion;
    double value = 0.0;  // the figure's: ms, or instructions per frame
};

struct HistoryChange {
    // The series: "default on rig-a (llvmpipe, glx, 320x200, 1200 frame times)".
    std::string series;
    std::string machine;
    std::string configuration;
    std::string driver;
    bool work = false;  // instructions per frame; else the median frame time
    // The series counted its work in enough runs to look for changes in it:
    // then the work leads, and its time's changes are shown beside.
    bool workLeads = false;
    BenchChangePoint point;
    HistoryChangeRun before;  // the last run before the change
    HistoryChangeRun after;   // the first run after it
    bool driverVersionChanged = false;  // the GL version strings of the two differ
    // Whether it is the newest change of its series and figure, and if so
    // whether the newest runs went back nearer the level before it.
    bool newest = false;
    bool undone = false;
    // A suspected change (figures/change_points.h, rcBenchSuspectNewest):
    // a step in the newest runs, too few yet to confirm. Its point's size
    // has no interval; before is the last run of the runs it was measured
    // against, after the first of the newest runs that show it.
    bool suspected = false;
    int newestRuns = 0;    // how many newest runs show it
    int baselineRuns = 0;  // the runs it was measured against
    double baselineMedian = 0.0;
};

// "slower" (more time or more work) or "faster".
const char* rcBenchChangeDirection(const HistoryChange* change);

// The changes of every series the filter keeps, newest first (by the run
// after each change). Each series is looked at over its newest
// RC_BENCH_CHANGE_WINDOW runs.
std::vector<HistoryChange> rcBenchHistoryChanges(const std::vector<HistoryPoint>* points,
                                                 const HistoryChangeFilter* filter);

// The same in two steps, for a history read a part at a time
// (rcBenchReadHistoryWindow): the changes of the points' series added in
// the order of the series (machine, configuration, driver, then the rest of
// what tells series apart), then all of them put newest first. Parts handed
// over in the order of their series give what rcBenchHistoryChanges gives
// on the whole.
// With suspected, the steps the newest runs of each series suggest, too
// few to confirm, are added there in the same order.
void rcBenchAddHistoryChanges(const std::vector<HistoryPoint>* points, const HistoryChangeFilter* filter,
                              std::vector<HistoryChange>* changes, std::vector<HistoryChange>* suspected = nullptr);
void rcBenchSortChanges(std::vector<HistoryChange>* changes);

// The newest runs of each series of the points (of a machine, configuration
// and driver), at most perSeries of them, in the order given: what the
// page's plots need of a long history.
std::vector<HistoryPoint> rcBenchNewestPoints(const std::vector<HistoryPoint>* points, size_t perSeries);
