#include "bench/program/figures/change_points.h"

#include <algorithm>
#include <cmath>

#include "bench/program/figures/stats.h"

namespace {

// The best split of a segment and its statistic.
struct Split {
    int at = -1;  // within the segment; -1: none possible
    double q = 0.0;
};

// E-Divisive's statistic at every split of x with at least minSegment
// values on each side, from the sums of the distances within the left
// part, within the right part and between them, kept up as the split moves
// right: O(n^2) for the whole segment. Returns the largest.
Split bestSplit(const std::vector<double>& x, int minSegment) {
    const int n = static_cast<int>(x.size());
    Split best;
    if (n < 2 * minSegment || minSegment < 1) return best;
    // Row sums of the distances to the values before and after each value.
    std::vector<double> toEarlier(n, 0.0), toLater(n, 0.0);
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const double d = std::fabs(x[i] - x[j]);
            toLater[i] += d;
            toEarlier[j] += d;
            total += d;
        }
    double left = 0.0, right = total;  // within [0, t) and within [t, n)
    for (int t = 1; t < n; ++t) {
        left += toEarlier[t - 1];
        right -= toLater[t - 1];
        if (t < minSegment || n - t < minSegment) continue;
        const double a = t, b = n - t;
        const double between = total - left - right;
        const double withinLeft = a > 1 ? left / (a * (a - 1) / 2) : 0.0;
        const double withinRight = b > 1 ? right / (b * (b - 1) / 2) : 0.0;
        const double q = (a * b / n) * (2.0 * between / (a * b) - withinLeft - withinRight);
        if (best.at < 0 || q > best.q) best = {t, q};
    }
    return best;
}

// A portable generator step (splitmix64): the shuffles are the same
// whatever the standard library.
uint64_t nextRandom(uint64_t* state) {
    uint64_t z = (*state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The permutation test's p value for a segment whose best split reached q:
// the share of shuffles (and the segment itself) whose best split reaches
// it. It stops as soon as the value can no longer fall to alpha.
double permutationP(std::vector<double> x, double q, const BenchChangeSettings* s, uint64_t* state) {
    int reached = 0;
    const int most = std::max(1, s->permutations);
    for (int k = 0; k < most; ++k) {
        for (size_t i = x.size() - 1; i > 0; --i) std::swap(x[i], x[nextRandom(state) % (i + 1)]);
        if (bestSplit(x, s->minSegment).q >= q) ++reached;
        if ((reached + 1.0) / (most + 1.0) > s->alpha) return (reached + 1.0) / (k + 2.0);
    }
    return (reached + 1.0) / (most + 1.0);
}

std::vector<double> part(const std::vector<double>& values, int from, int to) {
    return std::vector<double>(values.begin() + from, values.begin() + to);
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

BenchChangeSettings rcBenchTimeChangeSettings() { return BenchChangeSettings(); }

BenchChangeSettings rcBenchWorkChangeSettings() {
    BenchChangeSettings settings;
    settings.minChange = 0.005;
    return settings;
}

std::vector<BenchChangePoint> rcBenchFindChanges(const std::vector<double>& series,
                                                 const BenchChangeSettings* settings) {
    const int n = static_cast<int>(series.size());
    std::vector<BenchChangePoint> changes;
    if (n < 2 * settings->minSegment) return changes;
    std::vector<double> logs(series.size());
    for (size_t i = 0; i < series.size(); ++i) logs[i] = std::log(series[i]);
    uint64_t state = settings->seed ^ static_cast<uint64_t>(n);

    // Split the segment whose best split is strongest, while its test holds.
    std::vector<int> cuts = {0, n};
    std::vector<double> pValues;
    std::vector<int> found;
    for (;;) {
        int segment = -1;
        Split strongest;
        for (size_t s = 0; s + 1 < cuts.size(); ++s) {
            const Split split = bestSplit(part(logs, cuts[s], cuts[s + 1]), settings->minSegment);
            if (split.at >= 0 && (segment < 0 || split.q > strongest.q)) {
                segment = static_cast<int>(s);
                strongest = split;
            }
        }
        if (segment < 0) break;
        const int from = cuts[static_cast<size_t>(segment)], to = cuts[static_cast<size_t>(segment) + 1];
        const double p = permutationP(part(logs, from, to), strongest.q, settings, &state);
        if (p > settings->alpha) break;
        cuts.insert(cuts.begin() + segment + 1, from + strongest.at);
        found.push_back(from + strongest.at);
        pValues.push_back(p);
    }

    // Drop the smallest change below the minimum size, and size the rest
    // again against their new neighbours, until every one left is large
    // enough.
    std::vector<int> kept(found);
    std::sort(kept.begin(), kept.end());
    for (;;) {
        changes.clear();
        int smallest = -1;
        for (size_t c = 0; c < kept.size(); ++c) {
            const int from = c == 0 ? 0 : kept[c - 1], to = c + 1 == kept.size() ? n : kept[c + 1];
            BenchChangePoint change;
            change.at = kept[c];
            change.size = rcBenchUnpairedEstimate(part(series, from, kept[c]), part(series, kept[c], to), 0.95);
            for (size_t f = 0; f < found.size(); ++f)
                if (found[f] == kept[c]) change.pValue = pValues[f];
            changes.push_back(change);
            if (std::fabs(change.size.change) < settings->minChange &&
                (smallest < 0 ||
                 std::fabs(change.size.change) < std::fabs(changes[static_cast<size_t>(smallest)].size.change)))
                smallest = static_cast<int>(c);
        }
        if (smallest < 0) break;
        kept.erase(kept.begin() + smallest);
    }
    return changes;
}

BenchSuspectSettings rcBenchTimeSuspectSettings() { return BenchSuspectSettings(); }

BenchSuspectSettings rcBenchWorkSuspectSettings() {
    BenchSuspectSettings settings;
    settings.minSize = 0.025;
    return settings;
}

BenchSuspectedChange rcBenchSuspectNewest(const std::vector<double>& series, int baselineFrom,
                                          const BenchSuspectSettings* settings) {
    BenchSuspectedChange out;
    const int n = static_cast<int>(series.size());
    const int most = std::min(settings->maxRuns, static_cast<int>(sizeof settings->z / sizeof settings->z[0]));
    baselineFrom = std::max(0, baselineFrom);
    std::vector<double> logs(series.size());
    for (size_t i = 0; i < series.size(); ++i) logs[i] = std::log(series[i]);
    for (int k = 1; k <= most; ++k) {
        const int end = n - k;
        if (end - baselineFrom < std::max(1, settings->minBaseline)) break;
        const std::vector<double> baseline = part(logs, baselineFrom, end);
        const double m = medianOf(baseline);
        std::vector<double> deviations;
        for (double v : baseline) deviations.push_back(std::fabs(v - m));
        const double spread = 1.4826 * medianOf(deviations);
        const double highest = *std::max_element(baseline.begin(), baseline.end());
        const double lowest = *std::min_element(baseline.begin(), baseline.end());
        const double above = std::max(highest, m + settings->z[k - 1] * spread);
        const double below = std::min(lowest, m - settings->z[k - 1] * spread);
        bool up = true, down = true;
        for (int i = end; i < n; ++i) {
            up = up && logs[static_cast<size_t>(i)] > above;
            down = down && logs[static_cast<size_t>(i)] < below;
        }
        const double step = medianOf(part(logs, end, n)) - m;
        if (!(up || down) || std::fabs(std::expm1(step)) < settings->minSize) continue;
        out.suspected = true;
        out.newestRuns = k;
        out.baselineRuns = end - baselineFrom;
        out.change = std::expm1(step);
        out.baselineMedian = std::exp(m);
    }
    return out;
}

BenchSeriesChanges rcBenchSeriesChanges(const std::vector<double>& values, bool work) {
    BenchSeriesChanges found;
    const BenchChangeSettings settings = work ? rcBenchWorkChangeSettings() : rcBenchTimeChangeSettings();
    found.enough = static_cast<int>(values.size()) >= 2 * settings.minSegment;
    if (found.enough) found.points = rcBenchFindChanges(values, &settings);
    if (!found.points.empty()) {
        const BenchChangePoint& newest = found.points.back();
        const size_t from = values.size() >= 3 ? values.size() - 3 : 0;
        const double latest = std::log(rcBenchMedian(std::vector<double>(values.begin() + from, values.end())));
        const int start = found.points.size() > 1 ? found.points[found.points.size() - 2].at : 0;
        const double levelBefore =
            std::log(rcBenchGeometricMean(std::vector<double>(values.begin() + start, values.begin() + newest.at)));
        const double levelAfter = levelBefore + std::log1p(newest.size.change);
        found.newestUndone = std::fabs(latest - levelBefore) < std::fabs(latest - levelAfter);
    }
    const BenchSuspectSettings suspect = work ? rcBenchWorkSuspectSettings() : rcBenchTimeSuspectSettings();
    found.suspected = rcBenchSuspectNewest(values, found.points.empty() ? 0 : found.points.back().at, &suspect);
    return found;
}
