/*
 * Groups the history's points into series, looks for changes in each and builds one HistoryChange
 * for each change found. Points the filter keeps go into a map keyed by machine, configuration,
 * driver, renderer family, platform, window size and frame count. Each series is ordered by run id
 * and cut to its newest RC_BENCH_CHANGE_WINDOW runs. Its instructions per frame are then handed to
 * rcBenchSeriesChanges, and after them its median times. rcBenchSortChanges puts the collected
 * changes newest first, and rcBenchNewestPoints trims a history for plotting on its own.
 */
#include "bench/program/outputs/history_changes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "bench/program/figures/stats.h"

namespace {

// The renderer without its version: "llvmpipe (LLVM 15.0.6, 256 bits)" is
// of the family "llvmpipe"; a new LLVM is a new driver version, not a new
// series.
std::string rendererFamily(const std::string& renderer) {
    // With no " (" in it, the whole renderer text is the family.
    const size_t end = renderer.find(" (");
    return end == std::string::npos ? renderer : renderer.substr(0, end);
}

using SeriesKey = std::tuple<std::string, std::string, std::string, std::string, std::string, int, int, int>;

// The tuple's order makes the series map go by machine, configuration and driver first, which is
// the order in which changes are added.
SeriesKey keyOf(const HistoryPoint* p) {
    return SeriesKey{p->machine, p->configuration, p->driver, rendererFamily(p->renderer),
                     p->platform, p->width, p->height, p->frames};
}

std::string seriesName(const HistoryPoint* p) {
    // Empty machine and platform show as "unnamed" and "glx", and the driver is shown only where
    // it differs from the family: renderer "llvmpipe (LLVM 15.0.6, 256 bits)" with driver
    // "llvmpipe" shows no driver.
    return p->configuration + " on " + (p->machine.empty() ? "unnamed" : p->machine) + " (" +
           rendererFamily(p->renderer) + (p->driver != rendererFamily(p->renderer) ? ", driver " + p->driver : "") +
           ", " + (p->platform.empty() ? "glx" : p->platform) + ", " + std::to_string(p->width) + "x" +
           std::to_string(p->height) + ", " + std::to_string(p->frames) + " frame times)";
}

bool kept(const HistoryPoint* p, const HistoryChangeFilter* filter) {
    if (!filter->machine.empty() && p->machine != filter->machine) return false;
    // Times are compared as text, so the filter only works as intended when the times and the
    // since text sort as text in time order.
    if (!filter->since.empty() && p->time.compare(0, std::string::npos, filter->since) < 0) return false;
    if (filter->configurations.empty()) return true;
    return std::find(filter->configurations.begin(), filter->configurations.end(), p->configuration) !=
           filter->configurations.end();
}

HistoryChangeRun edge(const HistoryPoint* p, double value) {
    return HistoryChangeRun{p->runId, p->time, p->label, p->glVersion, value};
}

// The changes of one figure of a series: its runs with a positive value.
// Returns whether the figure had enough runs to be looked at by the finder;
// the newest runs are looked at for a suspected step however few.
// With suspected, the step its newest runs suggest, if any, is added there.
bool findIn(const std::vector<const HistoryPoint*>& runs, bool work, bool workLeads, std::vector<HistoryChange>* out,
            std::vector<HistoryChange>* suspected) {
    std::vector<const HistoryPoint*> used;
    std::vector<double> values;
    for (const HistoryPoint* p : runs) {
        // A run that did not count its work gives 0.0, which the next line drops along with
        // negative, NaN and infinite values.
        const double value = work ? p->instructionsPerFrame.value_or(0.0) : p->medianMs;
        if (!(value > 0.0) || !std::isfinite(value)) continue;
        used.push_back(p);
        values.push_back(value);
    }
    // The indexes in found refer to values and used, not to runs, because skipped runs are gone
    // from both.
    const BenchSeriesChanges found = rcBenchSeriesChanges(values, work);
    const std::vector<BenchChangePoint>& points = found.points;
    for (size_t c = 0; c < points.size(); ++c) {
        const BenchChangePoint& point = points[c];
        // The code takes point.at as the index of the first run after the change, so the run
        // before it is at at - 1.
        const HistoryPoint* before = used[static_cast<size_t>(point.at) - 1];
        const HistoryPoint* after = used[static_cast<size_t>(point.at)];
        HistoryChange change;
        change.series = seriesName(after);
        change.machine = after->machine;
        change.configuration = after->configuration;
        change.driver = after->driver;
        change.work = work;
        change.workLeads = workLeads || work;
        change.point = point;
        change.before = edge(before, values[static_cast<size_t>(point.at) - 1]);
        change.after = edge(after, values[static_cast<size_t>(point.at)]);
        change.driverVersionChanged = before->glVersion != after->glVersion;
        // Only the last of the found points is marked newest, and only it can be undone.
        change.newest = c + 1 == points.size();
        change.undone = change.newest && found.newestUndone;
        out->push_back(change);
    }
    if (suspected) {
        const BenchSuspectedChange& step = found.suspected;
        if (step.suspected) {
            // first is the index of the first of the newest runs: with 40 values and newestRuns 3,
            // first is 37, and before is used[36].
            const size_t first = values.size() - static_cast<size_t>(step.newestRuns);
            HistoryChange change;
            change.series = seriesName(used[first]);
            change.machine = used[first]->machine;
            change.configuration = used[first]->configuration;
            change.driver = used[first]->driver;
            change.work = work;
            change.workLeads = workLeads || work;
            // Only the change and the run count are set in point.size; the suspected step carries
            // no interval.
            change.point.at = static_cast<int>(first);
            change.point.size.change = step.change;
            change.point.size.units = step.newestRuns;
            change.before = edge(used[first - 1], values[first - 1]);
            change.after = edge(used[first], values[first]);
            change.driverVersionChanged = used[first - 1]->glVersion != used[first]->glVersion;
            change.newest = true;
            change.suspected = true;
            change.newestRuns = step.newestRuns;
            change.baselineRuns = step.baselineRuns;
            change.baselineMedian = step.baselineMedian;
            suspected->push_back(change);
        }
    }
    return found.enough;
}

}  // namespace

const char* rcBenchChangeDirection(const HistoryChange* change) {
    // A change of zero counts as faster.
    return change->point.size.change > 0.0 ? "slower" : "faster";
}

void rcBenchAddHistoryChanges(const std::vector<HistoryPoint>* points, const HistoryChangeFilter* filter,
                              std::vector<HistoryChange>* changes, std::vector<HistoryChange>* suspected) {
    // Each series' runs in the order of the history: by run, oldest first.
    std::map<SeriesKey, std::vector<const HistoryPoint*>> series;
    // The filter is applied before grouping, so since also shortens each series before the window
    // is cut.
    for (const HistoryPoint& p : *points)
        if (kept(&p, filter)) series[keyOf(&p)].push_back(&p);
    for (auto& entry : series) {
        std::vector<const HistoryPoint*>& runs = entry.second;
        // The stable sort keeps the history's order among rows of one run id.
        std::stable_sort(runs.begin(), runs.end(),
                         [](const HistoryPoint* a, const HistoryPoint* b) { return a->runId < b->runId; });
        // Keeps the newest runs: a series of 150 runs loses its oldest 30.
        if (runs.size() > RC_BENCH_CHANGE_WINDOW) runs.erase(runs.begin(), runs.end() - RC_BENCH_CHANGE_WINDOW);
        // Work is looked at first, because whether it had enough runs decides workLeads for the
        // time figure of the same series.
        const bool workLeads = findIn(runs, true, true, changes, suspected);
        findIn(runs, false, workLeads, changes, suspected);
    }
}

void rcBenchSortChanges(std::vector<HistoryChange>* changes) {
    // Newest first; at one run, the counted work before the time.
    std::stable_sort(changes->begin(), changes->end(), [](const HistoryChange& a, const HistoryChange& b) {
        // Among equal keys, the stable sort keeps the order of the series in which the changes
        // were added.
        if (a.after.runId != b.after.runId) return a.after.runId > b.after.runId;
        return a.work && !b.work;
    });
}

std::vector<HistoryChange> rcBenchHistoryChanges(const std::vector<HistoryPoint>* points,
                                                 const HistoryChangeFilter* filter) {
    std::vector<HistoryChange> changes;
    // No suspected steps are asked for here.
    rcBenchAddHistoryChanges(points, filter, &changes);
    rcBenchSortChanges(&changes);
    return changes;
}

std::vector<HistoryPoint> rcBenchNewestPoints(const std::vector<HistoryPoint>* points, size_t perSeries) {
    std::map<std::tuple<std::string, std::string, std::string>, size_t> seen;
    std::vector<bool> keep(points->size(), false);
    // Counting from the end keeps, for each machine, configuration and driver, the last perSeries
    // points of the vector. With perSeries 2 and five points of one key, only the last two are
    // kept. Renderer, platform and size are not part of this key.
    for (size_t i = points->size(); i-- > 0;) {
        const HistoryPoint& p = (*points)[i];
        size_t& count = seen[std::make_tuple(p.machine, p.configuration, p.driver)];
        if (count < perSeries) keep[i] = true;
        ++count;
    }
    std::vector<HistoryPoint> out;
    // The second pass keeps the kept points in their given order.
    for (size_t i = 0; i < points->size(); ++i)
        if (keep[i]) out.push_back((*points)[i]);
    return out;
}
