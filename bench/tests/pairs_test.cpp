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
