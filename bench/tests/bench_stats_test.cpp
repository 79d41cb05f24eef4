/*
 * Tests of rcFrameStats (median, worst, mean, rate and score), of how rcBenchScore rounds and
 * caps, and of the geometric mean skipping values that are not positive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bench/program/bench_stats.h"

TEST(BenchStats, MedianWorstMeanAndRate) {
    struct Case {
        std::vector<double> frames;
        double median, worst, mean;
    };
    const Case cases[] = {
        {{5.0}, 5.0, 5.0, 5.0},
        {{4.0, 1.0, 9.0}, 4.0, 9.0, 14.0 / 3.0},
        {{2.0, 8.0, 4.0, 6.0}, 5.0, 8.0, 5.0},  // even count: the mean of the two middle ones
        {{1.0, 1.0, 1.0, 100.0, 1.0}, 1.0, 100.0, 20.8},
    };
    for (const Case& c : cases) {
        FrameStats stats = rcFrameStats(c.frames);
        EXPECT_DOUBLE_EQ(stats.medianMs, c.median);
        EXPECT_DOUBLE_EQ(stats.worstMs, c.worst);
        EXPECT_DOUBLE_EQ(stats.meanMs, c.mean);
        // The rate comes from the mean and the score from the median.
        EXPECT_DOUBLE_EQ(stats.fps, 1000.0 / c.mean);
        EXPECT_EQ(stats.score, rcBenchScore(c.median));
    }
}

TEST(BenchStats, NoFramesGiveZeros) {
    FrameStats stats = rcFrameStats({});
    EXPECT_EQ(stats.medianMs, 0.0);
    EXPECT_EQ(stats.worstMs, 0.0);
    EXPECT_EQ(stats.fps, 0.0);
    EXPECT_EQ(stats.score, 0);
}

TEST(BenchStats, ScoreIsTenTimesTheMedianRateRounded) {
    // The score is 10000 over the median, rounded: 16 ms gives 625 and 3 ms gives 3333.
    EXPECT_EQ(rcBenchScore(1.0), 10000);
    EXPECT_EQ(rcBenchScore(16.0), 625);
    EXPECT_EQ(rcBenchScore(3.0), 3333);
    EXPECT_EQ(rcBenchScore(0.6), 16667);  // 16666.67 rounds up
    EXPECT_EQ(rcBenchScore(0.0), 0);
    EXPECT_EQ(rcBenchScore(-1.0), 0);
    EXPECT_EQ(rcBenchScore(1e-12), 2000000000);  // capped, never overflows
}

TEST(BenchStats, GeometricMeanSkipsValuesWithoutScore) {
    EXPECT_DOUBLE_EQ(rcGeometricMean({4.0, 9.0}), 6.0);
    // The zero is skipped, so this is the square root of 100 × 10000, which is 1000.
    EXPECT_NEAR(rcGeometricMean({100.0, 10000.0, 0.0}), 1000.0, 1e-9);
    EXPECT_EQ(rcGeometricMean({}), 0.0);
    EXPECT_EQ(rcGeometricMean({0.0, -3.0}), 0.0);
}
