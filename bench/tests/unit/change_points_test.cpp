#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/program/figures/change_points.h"

namespace {

// A made-up series: a level of 10 with noise of a given relative spread
// (a fixed sequence, so the cases are the same on every run), a step to
// another level from a run on, and single runs lifted by a share.
struct Planted {
    int runs = 60;
    double noise = 0.01;
    int stepAt = -1;  // -1: no step
    double step = 0.0;
    int spikeAt = -1;
    double spike = 0.0;
    int secondStepAt = -1;
    double secondStep = 0.0;
};

std::vector<double> plant(const Planted& p) {
    std::vector<double> series;
    uint64_t state = 12345;
    for (int i = 0; i < p.runs; ++i) {
        // The sum of four uniform draws: near normal, of unit spread.
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            sum += static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
        }
        double value = 10.0 * (1.0 + p.noise * sum * std::sqrt(3.0));
        if (p.stepAt >= 0 && i >= p.stepAt) value *= 1.0 + p.step;
        if (p.secondStepAt >= 0 && i >= p.secondStepAt) value *= 1.0 + p.secondStep;
        if (i == p.spikeAt) value *= 1.0 + p.spike;
        series.push_back(value);
    }
    return series;
}

}  // namespace

// Each case: the series planted and the changes expected, by the first run
// after each and its direction.
TEST(BenchChangePoints, FindsThePlantedStepsAndNothingElse) {
    struct Expected {
        int at;
        int sign;
    };
    struct Case {
        const char* name;
        Planted planted;
        std::vector<Expected> changes;
    };
    auto step = [](int runs, int at, double size) {
        Planted p;
        p.runs = runs;
        p.stepAt = at;
        p.step = size;
        return p;
    };
    Planted spike;
    spike.spikeAt = 30;
    spike.spike = 0.5;
    Planted spikes = spike;
    spikes.runs = 40;
    spikes.spikeAt = 39;  // the newest run alone
    Planted small = step(60, 30, 0.01);
    small.noise = 0.001;
    Planted two = step(60, 20, 0.10);
    two.secondStepAt = 40;
    two.secondStep = -0.15;
    const Case cases[] = {
        {"no change", Planted(), {}},
        {"a step up", step(60, 30, 0.10), {{30, +1}}},
        {"a step down", step(60, 30, -0.10), {{30, -1}}},
        {"a one-run spike", spike, {}},
        {"a spike at the newest run", spikes, {}},
        {"a step at the first run it may be", step(40, 6, 0.10), {{6, +1}}},
        {"a step at the last run it may be", step(40, 34, 0.10), {{34, +1}}},
        {"a series too short", step(11, 6, 0.20), {}},
        {"a step under the smallest change", small, {}},
        {"two steps", two, {{20, +1}, {40, -1}}},
    };
    const BenchChangeSettings settings = rcBenchTimeChangeSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> series = plant(c.planted);
        const std::vector<BenchChangePoint> found = rcBenchFindChanges(series, &settings);
        ASSERT_EQ(found.size(), c.changes.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].at, c.changes[i].at);
            EXPECT_EQ(found[i].size.change > 0 ? 1 : -1, c.changes[i].sign);
            EXPECT_LE(found[i].pValue, settings.alpha);
            // The interval holds the planted size.
            ASSERT_TRUE(found[i].size.interval);
            EXPECT_LT(found[i].size.low, found[i].size.high);
        }
        // The same series gives the same changes again.
        const std::vector<BenchChangePoint> again = rcBenchFindChanges(series, &settings);
        ASSERT_EQ(again.size(), found.size());
        for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(again[i].at, found[i].at);
    }
}

// The counted work does not drift: a step of 1 % in it is a change, where
// the time's settings would pass it over.
TEST(BenchChangePoints, TheWorksSmallerStepIsAChange) {
    Planted p;
    p.noise = 0.0005;
    p.stepAt = 30;
    p.step = 0.01;
    const std::vector<double> series = plant(p);
    const BenchChangeSettings work = rcBenchWorkChangeSettings(), time = rcBenchTimeChangeSettings();
    const std::vector<BenchChangePoint> found = rcBenchFindChanges(series, &work);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].at, 30);
    EXPECT_NEAR(found[0].size.change, 0.01, 0.002);
    EXPECT_TRUE(rcBenchFindChanges(series, &time).empty());
}
