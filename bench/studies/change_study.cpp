// bench-change-study: how the change finder (figures/change_points.h) does
// on series made with a machine's real noise: false alarms on series with no
// change, how often planted steps are found and at which run, and whether
// one-run spikes are ever reported; and, night by night as a nightly job
// sees a history grow, how many nights a step of +5 %, +20 % and +300 %
// takes to fail --fail-on-slower 3 and how many steady series ever fail it,
// with the finder alone and with the suspicion on the newest runs beside it.
// Prints figures; asserts nothing.
//
// bench-change-study --medians FILE [--work-spread SHARE] [--series N] [--runs N]
// bench-change-study --spread SHARE ...   (normal noise of that spread instead)
//   FILE holds one median frame time per line, each from a run of its own
//   on this machine: their ratios to their median are the noise, drawn with
//   replacement for every run of every made-up series. The work's noise is
//   a normal spread of SHARE (counted instructions barely move run to run).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/program/figures/change_points.h"
#include "bench/program/figures/stats.h"

namespace {

struct Draw {
    uint64_t state = 88172645463325252ull;
    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    double uniform() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    double normal() {
        double u = uniform(), v = uniform();
        if (u < 1e-300) u = 1e-300;
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
};

// A series of runs: noise drawn from the residuals (or a normal spread),
// a step from a run on, a spike at one run.
std::vector<double> series(int runs, const std::vector<double>& residuals, double spread, Draw* draw, int stepAt,
                           double step, int spikeAt, double spike) {
    std::vector<double> out;
    for (int i = 0; i < runs; ++i) {
        double v = residuals.empty() ? 1.0 + spread * draw->normal()
                                     : residuals[draw->next() % residuals.size()];
        if (stepAt >= 0 && i >= stepAt) v *= 1.0 + step;
        if (i == spikeAt) v *= 1.0 + spike;
        out.push_back(10.0 * v);
    }
    return out;
}

// The noise of one run: a draw from the residuals, or log-normal of a
// spread.
double noiseOf(const std::vector<double>& residuals, double logSpread, Draw* draw) {
    return residuals.empty() ? std::exp(logSpread * draw->normal()) : residuals[draw->next() % residuals.size()];
}

// What a nightly `--changes --fail-on-slower P` says of a series so far:
// whether the finder's newest change is a slowdown past P, and whether the
// newest runs suggest one (measured from the newest change on).
struct Night {
    bool finder = false;
    bool suspected = false;
};

Night nightly(const std::vector<double>& series, double percent) {
    const BenchChangeSettings time = rcBenchTimeChangeSettings();
    const BenchSuspectSettings suspect = rcBenchTimeSuspectSettings();
    const std::vector<BenchChangePoint> changes = rcBenchFindChanges(series, &time);
    Night night;
    night.finder = !changes.empty() && 100.0 * changes.back().size.change > percent;
    const BenchSuspectedChange step = rcBenchSuspectNewest(series, changes.empty() ? 0 : changes.back().at, &suspect);
    night.suspected = step.suspected && 100.0 * step.change > percent;
    return night;
}

// The nightly table for one kind of noise: nights to detection of each step
// (the first night of the slower build is night 1) and steady series that
// ever fail, before (the finder alone) and after (with the suspicion).
void nightlyTable(const char* noiseName, const std::vector<double>& residuals, double logSpread, int count,
                  Draw* draw) {
    const int watched = 10, steadyNights = 60, firstJob = 6;
    const double percent = 3.0;
    // A step after 6 steady nights (a new job) and after 20.
    for (int before : {6, 20})
    for (double step : {0.05, 0.20, 3.00}) {
        std::vector<int> finderNights, withNights;
        for (int s = 0; s < count; ++s) {
            std::vector<double> v;
            for (int i = 0; i < before + watched; ++i)
                v.push_back(10.0 * noiseOf(residuals, logSpread, draw) * (i >= before ? 1.0 + step : 1.0));
            int finderAt = watched + 1, withAt = watched + 1;
            for (int night = 1; night <= watched && finderAt > watched; ++night) {
                const Night n = nightly(std::vector<double>(v.begin(), v.begin() + before + night), percent);
                if (n.finder && finderAt > watched) finderAt = night;
                if ((n.finder || n.suspected) && withAt > watched) withAt = night;
            }
            finderNights.push_back(finderAt);
            withNights.push_back(withAt);
        }
        auto describe = [watched](std::vector<int> nights) {
            std::sort(nights.begin(), nights.end());
            int within = 0, first = 0;
            for (int n : nights) {
                within += n <= watched;
                first += n == 1;
            }
            const int median = nights[nights.size() / 2];
            char text[96];
            if (median > watched)
                std::snprintf(text, sizeof text, "median >%2d nights, %3d%% by night 1, %3d%% by night %d", watched,
                              100 * first / static_cast<int>(nights.size()),
                              100 * within / static_cast<int>(nights.size()), watched);
            else
                std::snprintf(text, sizeof text, "median %3d nights, %3d%% by night 1, %3d%% by night %d", median,
                              100 * first / static_cast<int>(nights.size()),
                              100 * within / static_cast<int>(nights.size()), watched);
            return std::string(text);
        };
        std::printf("%-16s %2d nights, %+5.0f%%  before: %s\n%-34s after:  %s\n", noiseName, before, 100.0 * step,
                    describe(finderNights).c_str(), "", describe(withNights).c_str());
    }
    int finderSeries = 0, withSeries = 0, finderRed = 0, withRed = 0;
    for (int s = 0; s < count; ++s) {
        std::vector<double> v;
        for (int i = 0; i < steadyNights; ++i) v.push_back(10.0 * noiseOf(residuals, logSpread, draw));
        bool finderAny = false, withAny = false;
        for (int night = firstJob; night <= steadyNights; ++night) {
            const Night n = nightly(std::vector<double>(v.begin(), v.begin() + night), percent);
            finderRed += n.finder;
            withRed += n.finder || n.suspected;
            finderAny = finderAny || n.finder;
            withAny = withAny || n.finder || n.suspected;
        }
        finderSeries += finderAny;
        withSeries += withAny;
    }
    std::printf("%-16s steady: series ever red per 100: before %.0f, after %.0f; red nights per 100 series: before "
                "%.0f, after %.0f (nights %d to %d)\n",
                noiseName, 100.0 * finderSeries / count, 100.0 * withSeries / count, 100.0 * finderRed / count,
                100.0 * withRed / count, firstJob, steadyNights);
}

}  // namespace

int main(int argc, char** argv) {
    std::string mediansFile;
    double workSpread = 0.0002, spread = 0.0;
    int count = 100, runs = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--medians") == 0) mediansFile = argv[i + 1];
        else if (std::strcmp(argv[i], "--work-spread") == 0) workSpread = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--series") == 0) count = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--spread") == 0) spread = std::atof(argv[i + 1]);
    }
    std::vector<double> medians;
    std::ifstream in(mediansFile);
    for (double v; in >> v;)
        if (v > 0) medians.push_back(v);
    // A normal spread in place of real medians: made-up ones of that spread.
    if (spread > 0.0) {
        Draw made;
        medians.clear();
        for (int i = 0; i < 2000; ++i) medians.push_back(1.0 + spread * made.normal());
    }
    if (medians.size() < 5) {
        std::fprintf(stderr, "usage: bench-change-study --medians FILE (five or more medians) [--work-spread SHARE]"
                             " [--series N] [--runs N]\n");
        return 2;
    }
    const double middle = rcBenchMedian(medians);
    std::vector<double> residuals;
    for (double v : medians) residuals.push_back(v / middle);
    double low = *std::min_element(residuals.begin(), residuals.end());
    double high = *std::max_element(residuals.begin(), residuals.end());
    double sum = 0, squares = 0;
    for (double r : residuals) sum += r;
    for (double r : residuals) squares += (r - sum / residuals.size()) * (r - sum / residuals.size());
    std::printf("noise: %zu real runs' medians, spread %.2f%% (standard deviation), from %+.1f%% to %+.1f%%\n",
                residuals.size(), 100.0 * std::sqrt(squares / (residuals.size() - 1)), 100.0 * (low - 1),
                100.0 * (high - 1));
    const BenchChangeSettings time = rcBenchTimeChangeSettings(), work = rcBenchWorkChangeSettings();
    Draw draw;

    // False alarms: series with no change.
    int alarms = 0, seriesAlarmed = 0, workAlarms = 0;
    for (int s = 0; s < count; ++s) {
        const size_t found = rcBenchFindChanges(series(runs, residuals, 0, &draw, -1, 0, -1, 0), &time).size();
        alarms += static_cast<int>(found);
        seriesAlarmed += found > 0;
        workAlarms += static_cast<int>(rcBenchFindChanges(series(runs, {}, workSpread, &draw, -1, 0, -1, 0), &work).size());
    }
    std::printf("false alarms, time: %d in %d series of %d runs without a change (%d series with any)\n", alarms,
                count, runs, seriesAlarmed);
    std::printf("false alarms, work (normal spread %.3f%%): %d in %d series\n", 100.0 * workSpread, workAlarms, count);

    // Power: a step at the middle run.
    const int at = runs / 2;
    struct Step {
        const char* figure;
        double size;
        bool isWork;
    } steps[] = {{"time", 0.03, false}, {"time", 0.05, false}, {"time", 0.10, false}, {"work", 0.01, true}};
    for (const Step& step : steps) {
        int found = 0, exact = 0, near = 0, extra = 0;
        for (int s = 0; s < count; ++s) {
            const std::vector<double> v = step.isWork ? series(runs, {}, workSpread, &draw, at, step.size, -1, 0)
                                                      : series(runs, residuals, 0, &draw, at, step.size, -1, 0);
            const std::vector<BenchChangePoint> changes = rcBenchFindChanges(v, step.isWork ? &work : &time);
            bool hit = false;
            for (const BenchChangePoint& c : changes) {
                if (!hit && std::abs(c.at - at) <= 2 && c.size.change > 0) {
                    hit = true;
                    exact += c.at == at;
                    near += 1;
                } else {
                    ++extra;
                }
            }
            found += hit;
        }
        std::printf("a step of %+.0f%% in %s at run %d of %d: found in %d of %d series (%d at run %d exactly, %d "
                    "within two runs); %d other changes reported\n",
                    100.0 * step.size, step.figure, at, runs, found, count, exact, at, near, extra);
    }

    // One-run spikes of +20 % and +50 % anywhere, the newest run too.
    for (double spike : {0.2, 0.5}) {
        int reported = 0;
        for (int s = 0; s < count; ++s) {
            const int where = static_cast<int>(draw.next() % static_cast<uint64_t>(runs));
            reported += static_cast<int>(
                rcBenchFindChanges(series(runs, residuals, 0, &draw, -1, 0, where, spike), &time).size());
        }
        std::printf("a one-run spike of %+.0f%% at a random run: %d changes reported in %d series\n", 100.0 * spike,
                    reported, count);
    }

    // Night by night: the job runs after each night's run.
    std::printf("nightly --changes --fail-on-slower 3: a step after 6 or 20 steady nights, watched for 10 nights; "
                "%d series each\n",
                count);
    nightlyTable("log-normal 2 %", {}, 0.02, count, &draw);
    nightlyTable("log-normal 5 %", {}, 0.05, count, &draw);
    if (spread <= 0.0) nightlyTable("this machine's runs", residuals, 0.0, count, &draw);
    return 0;
}
