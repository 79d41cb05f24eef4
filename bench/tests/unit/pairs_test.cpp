#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/program/run/pairs.h"

// Within a pair each side draws first in half the rounds (A B, B A, ...),
// and pairs alternate which side opens, so dropping a pair and running its
// replacement in the same place keeps both balanced.
TEST(BenchPairs, TheOrderIsBalanced) {
    for (int pair = 0; pair < 4; ++pair) {
        int thisFirst = 0;
        for (int round = 0; round < RC_BENCH_PAIR_ROUNDS; ++round) {
            thisFirst += rcBenchThisSideFirst(pair, round) ? 1 : 0;
            EXPECT_NE(rcBenchThisSideFirst(pair, round), rcBenchThisSideFirst(pair, round + 1));
        }
        EXPECT_EQ(thisFirst, RC_BENCH_PAIR_ROUNDS / 2) << pair;
        EXPECT_NE(rcBenchThisSideFirst(pair, 0), rcBenchThisSideFirst(pair + 1, 0)) << pair;
    }
    EXPECT_TRUE(rcBenchThisSideFirst(0, 0));
}

// The side started first, whose window lies beneath, changes pair by pair
// from this program, so that over any even number of pairs each side is
// beneath in half of them.
TEST(BenchPairs, TheSideStartedFirstChangesPairByPair) {
    EXPECT_EQ(rcBenchSideStartedFirst(0), 0);
    int thisFirst = 0;
    for (int pair = 0; pair < 2 * RC_BENCH_PAIRS_WITHOUT_A_CHANGE; ++pair) {
        const int side = rcBenchSideStartedFirst(pair);
        ASSERT_TRUE(side == 0 || side == 1) << pair;
        EXPECT_EQ(rcBenchSideStartedFirst(pair + 1), 1 - side) << pair;
        thisFirst += side == 0 ? 1 : 0;
        if (pair % 2 == 1) {
            EXPECT_EQ(thisFirst, (pair + 1) / 2) << pair + 1 << " pairs";
        }
    }
}

// An inconclusive configuration gets pairs to twenty; past twenty only one
// whose change is at least half the threshold, up to --max-pairs; a
// decided one none.
TEST(BenchPairs, PairsAreAddedWhileAChangeMayBeFound) {
    const struct {
        int verdict;
        double change;
        int pairs, maxPairs;
        bool more;
    } cases[] = {
        {RC_BENCH_INCONCLUSIVE, 0.001, 12, 40, true},
        {RC_BENCH_INCONCLUSIVE, 0.001, 18, 40, true},
        {RC_BENCH_INCONCLUSIVE, 0.001, 20, 40, false},   // no change showing at twenty
        {RC_BENCH_INCONCLUSIVE, -0.014, 20, 40, false},
        {RC_BENCH_INCONCLUSIVE, 0.015, 20, 40, true},    // half the threshold
        {RC_BENCH_INCONCLUSIVE, -0.04, 30, 40, true},
        {RC_BENCH_INCONCLUSIVE, 0.04, 38, 40, true},
        {RC_BENCH_INCONCLUSIVE, 0.04, 40, 40, false},    // at the most
        {RC_BENCH_INCONCLUSIVE, 0.04, 39, 40, false},    // two more would pass it
        {RC_BENCH_INCONCLUSIVE, 0.04, 12, 12, false},
        {RC_BENCH_INCONCLUSIVE, std::nan(""), 20, 40, false},
        {RC_BENCH_SLOWER, 0.04, 12, 40, false},
        {RC_BENCH_SAME, 0.0, 14, 40, false},
    };
    for (const auto& c : cases) {
        BenchEstimate estimate;
        estimate.change = c.change;
        EXPECT_EQ(rcBenchWantsMorePairs(&estimate, c.verdict, c.pairs, c.maxPairs), c.more)
            << c.verdict << " " << c.change << " " << c.pairs << "/" << c.maxPairs;
    }
}

// With a software renderer the verdict rests on CPU time, its whole cost;
// on a GPU, on wall-clock time.
TEST(BenchPairs, TheVerdictRestsOnTheMeasureTheRendererCalls) {
    BenchPairedResult result;
    const double slower = std::log(1.10);
    result.cpuLogRatios = {slower + 0.004, slower - 0.003, slower + 0.001, slower - 0.002, slower, slower + 0.002};
    result.wallLogRatios = {0.002, -0.001, 0.0, 0.001, -0.002, 0.0};
    result.softwareRenderer = true;
    rcBenchPairedVerdict(&result, 0.95);
    EXPECT_EQ(result.verdict, RC_BENCH_SLOWER);
    EXPECT_EQ(result.estimate.units, 6);
    result.softwareRenderer = false;
    rcBenchPairedVerdict(&result, 0.95);
    EXPECT_EQ(result.verdict, RC_BENCH_SAME);
    // No pair left: nothing to decide.
    BenchPairedResult none;
    rcBenchPairedVerdict(&none, 0.95);
    EXPECT_EQ(none.verdict, RC_BENCH_INCONCLUSIVE);
}

// Slow frames make short segments: as many as fit in the segment's time,
// at most ten and at least two.
TEST(BenchPairs, SegmentsOfSlowFramesHoldFewerFrames) {
    const struct {
        double frameMs;
        int frames;
    } cases[] = {
        {1.2, 10}, {6.0, 10}, {6.1, 9}, {10.0, 6}, {29.0, 2}, {40.0, 2}, {500.0, 2}, {0.0, 10}, {-1.0, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(rcBenchSegmentFrames(c.frameMs), c.frames) << c.frameMs;
}
