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

// A series of runs with one step of the given size at run at.
Planted step(int runs, int at, double size, double noise = Planted().noise) {
    Planted p;
    p.runs = runs;
    p.stepAt = at;
    p.step = size;
    p.noise = noise;
    return p;
}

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

// Every change leaves at least the minimum of runs on each side: from the
// start, between changes, and to the end.
void expectMinimumSegments(const std::vector<BenchChangePoint>& found, int runs, int minSegment) {
    int previous = 0;
    for (const BenchChangePoint& change : found) {
        EXPECT_GE(change.at - previous, minSegment) << "a change at run " << change.at;
        previous = change.at;
    }
    EXPECT_GE(runs - previous, minSegment) << "the last change, at run " << previous;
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
        expectMinimumSegments(found, c.planted.runs, settings.minSegment);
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
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(again[i].at, found[i].at);
            EXPECT_EQ(again[i].pValue, found[i].pValue);
        }
    }
}

// A driver four times slower for the oldest or the newest few runs: fewer
// than the minimum segment, so no change may stand closer to that end than
// the minimum, however clear the step. (A change may still be found further
// in, with the slow runs inside its shorter side.) The single run needs a
// longer series and a looser level before a split beside it could pass the
// permutation test at all, so that a finder that let one through would be
// seen to.
TEST(BenchChangePoints, NoSideOfAChangeIsShorterThanTheMinimum) {
    struct Case {
        const char* name;
        int runs;
        int slowFrom, slowTo;  // the slow runs: [slowFrom, slowTo)
        double alpha;
        int permutations;
    };
    const Case cases[] = {
        {"the newest run", 120, 119, 120, 0.05, 999},
        {"the oldest run", 120, 0, 1, 0.05, 999},
        {"the newest two runs", 60, 58, 60, 0.01, 199},
        {"the oldest two runs", 60, 0, 2, 0.01, 199},
        {"the newest three runs", 60, 57, 60, 0.01, 199},
        {"the newest five runs", 60, 55, 60, 0.01, 199},
        {"the oldest five runs", 60, 0, 5, 0.01, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Planted planted;
        planted.runs = c.runs;
        std::vector<double> series = plant(planted);
        for (int i = c.slowFrom; i < c.slowTo; ++i) series[static_cast<size_t>(i)] *= 4.0;
        BenchChangeSettings settings = rcBenchTimeChangeSettings();
        settings.alpha = c.alpha;
        settings.permutations = c.permutations;
        const std::vector<BenchChangePoint> found = rcBenchFindChanges(series, &settings);
        expectMinimumSegments(found, c.runs, settings.minSegment);
        // A smaller minimum lets the same step through where it is: the
        // series does hold a change that only the minimum keeps out.
        BenchChangeSettings shorter = settings;
        shorter.minSegment = 1;
        const std::vector<BenchChangePoint> loose = rcBenchFindChanges(series, &shorter);
        const int edge = c.slowFrom == 0 ? c.slowTo : c.slowFrom;
        bool atEdge = false;
        for (const BenchChangePoint& change : loose) atEdge = atEdge || change.at == edge;
        EXPECT_TRUE(atEdge) << "with a minimum of one run the step at run " << edge << " is not found";
    }
}

// The minimum size of a change, with the time's settings and the work's: a
// clear step (next to no noise) just over it is a change, just under it not,
// up or down.
TEST(BenchChangePoints, AChangeUnderTheMinimumSizeIsNotReported) {
    struct Case {
        const char* name;
        bool work;
        double step;
        bool found;
    };
    const Case cases[] = {
        {"time, 1.5 % up", false, 0.015, false},  {"time, 1.5 % down", false, -0.015, false},
        {"time, 2.5 % up", false, 0.025, true},   {"time, 2.5 % down", false, -0.025, true},
        {"work, 0.4 % up", true, 0.004, false},   {"work, 0.4 % down", true, -0.004, false},
        {"work, 0.6 % up", true, 0.006, true},    {"work, 0.6 % down", true, -0.006, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Planted p;
        p.noise = 0.0002;
        p.stepAt = 30;
        p.step = c.step;
        const BenchChangeSettings settings = c.work ? rcBenchWorkChangeSettings() : rcBenchTimeChangeSettings();
        const std::vector<BenchChangePoint> found = rcBenchFindChanges(plant(p), &settings);
        ASSERT_EQ(found.size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_EQ(found[0].at, 30);
            EXPECT_NEAR(found[0].size.change, c.step, 0.001);
        }
    }
}

// Of two clear steps, one under the minimum size: that one is dropped, and
// the other is sized again against all the runs on its side up to the end.
TEST(BenchChangePoints, AChangeLeftAfterASmallOneIsDroppedIsSizedAgain) {
    Planted p;
    p.noise = 0.0002;
    p.stepAt = 20;
    p.step = 0.10;
    p.secondStepAt = 40;
    p.secondStep = 0.01;
    const BenchChangeSettings settings = rcBenchTimeChangeSettings();
    const std::vector<BenchChangePoint> found = rcBenchFindChanges(plant(p), &settings);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].at, 20);
    // Half the runs after it are 1 % higher again: 1.10 * 1.005.
    EXPECT_NEAR(found[0].size.change, 1.10 * 1.005 - 1.0, 0.001);
}

// The permutation test's level: a split is kept when at most alpha of the
// permutations reach its statistic. A borderline step (its p value, with
// every permutation run, is 2 in 200) is found at the level of its own p
// value, the default level among them, and not just under it; and with too
// few permutations for a p value as small as the level, not even a large
// step is a change.
TEST(BenchChangePoints, TheLevelDecidesWhichSplitsAreKept) {
    Planted p;
    p.noise = 0.03;
    p.stepAt = 30;
    p.step = 0.03;
    const std::vector<double> series = plant(p);
    BenchChangeSettings every = rcBenchTimeChangeSettings();
    every.alpha = 1.0;  // every p value passes: the test runs all its permutations
    const std::vector<BenchChangePoint> all = rcBenchFindChanges(series, &every);
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(all[0].at, p.stepAt);
    const double own = all[0].pValue;
    // Not the smallest p value there is, so that the level decides.
    ASSERT_GT(own, 1.0 / (every.permutations + 1));

    struct Case {
        const char* name;
        double alpha;
        bool found;
    };
    const Case cases[] = {
        {"at the step's own p value", own, true},
        {"the default level", rcBenchTimeChangeSettings().alpha, true},
        {"just under it", own * 0.99, false},
        {"a stricter level", own / 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchChangeSettings settings = rcBenchTimeChangeSettings();
        settings.alpha = c.alpha;
        const std::vector<BenchChangePoint> found = rcBenchFindChanges(series, &settings);
        ASSERT_EQ(found.size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_EQ(found[0].at, p.stepAt);
            EXPECT_EQ(found[0].pValue, own);
        }
    }

    BenchChangeSettings few = rcBenchTimeChangeSettings();
    few.permutations = 49;  // the smallest p value is then 1/50, over the level
    Planted large;
    large.stepAt = 30;
    large.step = 0.5;
    EXPECT_TRUE(rcBenchFindChanges(plant(large), &few).empty());
}

// The permutations follow the seed alone: the same seed gives the same p
// value to the last bit, call after call, and another seed another one. The
// generator is the program's own, not the standard library's, so the value
// is the same on every machine: 2 in 200 for this series and the default
// seed.
TEST(BenchChangePoints, TheSeedFixesThePermutations) {
    Planted p;
    p.noise = 0.03;
    p.stepAt = 30;
    p.step = 0.03;
    const std::vector<double> series = plant(p);
    auto pValues = [&](uint64_t seed) {
        BenchChangeSettings settings = rcBenchTimeChangeSettings();
        settings.alpha = 1.0;
        settings.seed = seed;
        std::vector<double> out;
        for (const BenchChangePoint& change : rcBenchFindChanges(series, &settings)) out.push_back(change.pValue);
        return out;
    };
    const uint64_t seed = rcBenchTimeChangeSettings().seed;
    const std::vector<double> first = pValues(seed);
    EXPECT_EQ(pValues(seed), first);
    EXPECT_NE(pValues(seed + 1), first);
    EXPECT_EQ(first, std::vector<double>{2.0 / 200.0});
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

// The suspicion on the newest runs: each case a planted series, where the
// baseline starts, and whether the newest runs suggest a step, how many of
// them show it and its size.
TEST(BenchChangePoints, SuspectsOnlyALargeStepInTheNewestRuns) {
    struct Case {
        const char* name;
        Planted planted;
        int baselineFrom;
        int newestRuns;  // 0: nothing suspected
        double size;
    };
    Planted outlier;
    outlier.runs = 30;
    outlier.noise = 0.03;
    outlier.spikeAt = 15;
    outlier.spike = 1.0;
    Planted steady;
    steady.runs = 40;
    steady.noise = 0.05;
    // Four times slower for two runs, and the newest back at the old level.
    Planted back = step(30, 27, 3.0, 0.03);
    back.secondStepAt = 29;
    back.secondStep = -0.75;
    // A confirmed step of +50 % at run 20, with the newest runs at its level:
    // against the runs since it, nothing new.
    Planted confirmed = step(30, 20, 0.5, 0.02);
    Planted twice = confirmed;
    twice.secondStepAt = 29;
    twice.secondStep = 3.0;
    const Case cases[] = {
        {"4x slower on the newest night", step(30, 29, 3.0, 0.05), 0, 1, 3.0},
        {"4x slower for the newest three nights", step(30, 27, 3.0, 0.05), 0, 3, 3.0},
        {"4x faster on the newest night", step(30, 29, -0.75, 0.05), 0, 1, -0.75},
        {"+30 % for the newest two nights, 2 % noise", step(30, 28, 0.3, 0.02), 0, 2, 0.3},
        {"+5 % on the newest night", step(30, 29, 0.05, 0.01), 0, 0, 0},
        {"+5 % for the newest five nights", step(30, 25, 0.05, 0.002), 0, 0, 0},
        {"+20 % on the newest night, 5 % noise", step(30, 29, 0.2, 0.05), 0, 0, 0},
        {"one outlier run in the middle", outlier, 0, 0, 0},
        {"a steady series with 5 % noise", steady, 0, 0, 0},
        {"a slow pair withdrawn by the newest run", back, 0, 0, 0},
        {"too few runs before the step", step(5, 4, 3.0, 0.01), 0, 0, 0},
        {"at the level of the confirmed change", confirmed, 20, 0, 0},
        {"a new step after the confirmed change", twice, 20, 1, 3.0},
    };
    const BenchSuspectSettings settings = rcBenchTimeSuspectSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BenchSuspectedChange found = rcBenchSuspectNewest(plant(c.planted), c.baselineFrom, &settings);
        EXPECT_EQ(found.suspected, c.newestRuns > 0);
        EXPECT_EQ(found.newestRuns, c.newestRuns);
        if (c.newestRuns == 0) continue;
        EXPECT_NEAR(found.change, c.size, 0.15 * (1.0 + c.size));
        EXPECT_EQ(found.baselineRuns, c.planted.runs - c.newestRuns - c.baselineFrom);
        EXPECT_NEAR(found.baselineMedian, c.baselineFrom > 0 ? 15.0 : 10.0, 1.0);
    }
}

// The counted work barely moves, so a smaller step in it is already
// suspected; the time's minimum keeps the same step out.
TEST(BenchChangePoints, TheWorksSuspicionHasASmallerMinimum) {
    Planted p;
    p.noise = 0.0002;
    p.stepAt = 59;
    p.step = 0.04;
    const BenchSuspectSettings work = rcBenchWorkSuspectSettings(), time = rcBenchTimeSuspectSettings();
    EXPECT_TRUE(rcBenchSuspectNewest(plant(p), 0, &work).suspected);
    EXPECT_FALSE(rcBenchSuspectNewest(plant(p), 0, &time).suspected);
    p.step = 0.01;
    EXPECT_FALSE(rcBenchSuspectNewest(plant(p), 0, &work).suspected);
}
