/*
 * Tests the figures in stats.h: per-frame median, worst, mean, rate and score, nearest-rank
 * percentiles, order-statistic ranks for the median's confidence interval, and what happens with
 * no frames. It also tests the capped score, the geometric mean that skips non-positive values,
 * the worst deviation from the median and the Mann-Whitney p-value. Every expected value is worked
 * out from small, fixed inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/program/figures/stats.h"

// fps is 1000 divided by the mean, but the score comes from the median.
TEST(BenchStats, MedianWorstMeanAndRate) {
    struct Case {
        std::vector<double> frames;
        double median, worst, mean;
    };
    // In the last case one 100 ms frame lifts the mean to 104 / 5 = 20.8 while the median stays at
    // 1.
    const Case cases[] = {
        {{5.0}, 5.0, 5.0, 5.0},
        {{4.0, 1.0, 9.0}, 4.0, 9.0, 14.0 / 3.0},
        {{2.0, 8.0, 4.0, 6.0}, 5.0, 8.0, 5.0},  // even count: the mean of the two middle ones
        {{1.0, 1.0, 1.0, 100.0, 1.0}, 1.0, 100.0, 20.8},
    };
    for (const Case& c : cases) {
        FrameStats stats = rcBenchFrameStats(c.frames);
        EXPECT_DOUBLE_EQ(stats.medianMs, c.median);
        EXPECT_DOUBLE_EQ(stats.worstMs, c.worst);
        EXPECT_DOUBLE_EQ(stats.meanMs, c.mean);
        EXPECT_DOUBLE_EQ(stats.fps, 1000.0 / c.mean);
        EXPECT_EQ(stats.score, rcBenchScore(c.median));
    }
}

// The rank is the percentile's share of n, rounded up. For 100 frames, 95 % gives rank 95, which
// holds the value 95.
TEST(BenchStats, PercentilesByNearestRank) {
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i);
    FrameStats stats = rcBenchFrameStats(hundred);
    EXPECT_EQ(stats.p95Ms, 95.0);
    EXPECT_EQ(stats.p99Ms, 99.0);
    EXPECT_EQ(stats.worstMs, 100.0);
    // A few frames: the rank rounds up, so p99 of ten frames is the worst.
    std::vector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // 95 % of 10 is 9.5, which rounds up to rank 10, the value 10. 50 % gives rank 5, the value 5.
    EXPECT_EQ(rcBenchPercentile(ten, 95.0), 10.0);
    EXPECT_EQ(rcBenchPercentile(ten, 50.0), 5.0);
    EXPECT_EQ(rcBenchPercentile({7.0}, 99.0), 7.0);
    // A percentile of no frames is NaN rather than zero.
    EXPECT_TRUE(std::isnan(rcBenchPercentile({}, 95.0)));
}

TEST(BenchStats, MedianConfidenceIntervalFromOrderStatistics) {
    // Ranks from the binomial table the order-statistics method is usually
    // given with (1-based): n = 10 -> 2 and 9, n = 100 -> 40 and 61.
    struct Case {
        // The expected ranks are 0-based, one below the 1-based table in the comment above.
        size_t n, low, high;
    };
    const Case cases[] = {{1, 0, 0}, {5, 0, 4}, {10, 1, 8}, {100, 39, 60}, {1000, 468, 531}, {2000, 955, 1044}};
    for (const Case& c : cases) {
        // 99 is a sentinel, so an output left unwritten fails the comparison.
        size_t low = 99, high = 99;
        rcBenchMedianConfidenceRanks(c.n, &low, &high);
        EXPECT_EQ(low, c.low) << c.n;
        EXPECT_EQ(high, c.high) << c.n;
    }
    std::vector<double> hundred;
    // The values run from 100 down to 1, so the statistics must sort them. The 0-based ranks 39
    // and 60 then hold 40 and 61.
    for (int i = 1; i <= 100; ++i) hundred.push_back(101 - i);  // any order
    FrameStats stats = rcBenchFrameStats(hundred);
    EXPECT_EQ(stats.medianLowMs, 40.0);
    EXPECT_EQ(stats.medianHighMs, 61.0);
    EXPECT_LE(stats.medianLowMs, stats.medianMs);
    EXPECT_GE(stats.medianHighMs, stats.medianMs);
}

// With no frames the statistics are zeros, but rcBenchMedian itself returns NaN.
TEST(BenchStats, NoFramesGiveZeros) {
    FrameStats stats = rcBenchFrameStats({});
    EXPECT_EQ(stats.medianMs, 0.0);
    EXPECT_EQ(stats.worstMs, 0.0);
    EXPECT_EQ(stats.fps, 0.0);
    EXPECT_EQ(stats.score, 0);
    EXPECT_TRUE(std::isnan(rcBenchMedian({})));
}

// The score is 10000 divided by the median in milliseconds, rounded, so 16 ms gives 625.
// Non-positive medians give 0, and the cap of 2000000000 fits in a 32-bit int.
TEST(BenchStats, ScoreIsTenTimesTheMedianRateRounded) {
    EXPECT_EQ(rcBenchScore(1.0), 10000);
    EXPECT_EQ(rcBenchScore(16.0), 625);
    EXPECT_EQ(rcBenchScore(3.0), 3333);
    EXPECT_EQ(rcBenchScore(0.6), 16667);  // 16666.67 rounds up
    EXPECT_EQ(rcBenchScore(0.0), 0);
    EXPECT_EQ(rcBenchScore(-1.0), 0);
    EXPECT_EQ(rcBenchScore(1e-12), 2000000000);  // capped, never overflows
}

TEST(BenchStats, GeometricMeanSkipsValuesWithoutScore) {
    EXPECT_DOUBLE_EQ(rcBenchGeometricMean({4.0, 9.0}), 6.0);
    // The 0 is skipped, so the result is the square root of 100 × 10000, which is 1000. With
    // nothing left, the result is 0.
    EXPECT_NEAR(rcBenchGeometricMean({100.0, 10000.0, 0.0}), 1000.0, 1e-9);
    EXPECT_EQ(rcBenchGeometricMean({}), 0.0);
    EXPECT_EQ(rcBenchGeometricMean({0.0, -3.0}), 0.0);
}

TEST(BenchStats, WorstOffMedian) {
    // The median of the five values is 3690, and 4912 lies farthest from it at about 33 %. A
    // single value, or a median of 0, gives 0.
    EXPECT_NEAR(rcBenchWorstOffMedian({3636, 3690, 4661, 4912, 3550}), (4912.0 - 3690.0) / 3690.0, 1e-12);
    EXPECT_EQ(rcBenchWorstOffMedian({5.0}), 0.0);
    EXPECT_EQ(rcBenchWorstOffMedian({0.0, 0.0}), 0.0);
}

TEST(BenchStats, MannWhitneyTellsShiftedSamplesFromOneDistribution) {
    std::vector<double> a, shifted, same;
    for (int i = 0; i < 200; ++i) {
        // i × 37 mod 101 steps through 0..100 in a scattered order, so both samples are spread
        // alike but not sorted.
        double wobble = (i * 37 % 101) / 100.0;  // spread over 0 .. 1 without a pattern in order
        a.push_back(2.0 + wobble);
        shifted.push_back(2.3 + wobble);
        same.push_back(2.0 + ((i * 53 + 7) % 101) / 100.0);
    }
    // A shift of 0.3 over 200 values each must be clearly significant, while two samples drawn
    // over the same range must not be.
    EXPECT_LT(rcBenchMannWhitneyP(a, shifted), 1e-6);
    EXPECT_GT(rcBenchMannWhitneyP(a, same), 0.2);
    // The classic small example: U = 0 for fully separated samples of 5 and 5
    // gives z = 2.61, p = 0.009 in the normal approximation.
    EXPECT_NEAR(rcBenchMannWhitneyP({1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}), 0.00902, 1e-4);
    // An empty sample or samples that are all tied give p = 1, meaning no evidence of a
    // difference.
    EXPECT_EQ(rcBenchMannWhitneyP({}, {1.0}), 1.0);
    EXPECT_EQ(rcBenchMannWhitneyP({2.0, 2.0}, {2.0, 2.0}), 1.0);  // all tied
}
