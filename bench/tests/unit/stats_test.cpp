#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/program/figures/stats.h"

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
        FrameStats stats = rcBenchFrameStats(c.frames);
        EXPECT_DOUBLE_EQ(stats.medianMs, c.median);
        EXPECT_DOUBLE_EQ(stats.worstMs, c.worst);
        EXPECT_DOUBLE_EQ(stats.meanMs, c.mean);
        EXPECT_DOUBLE_EQ(stats.fps, 1000.0 / c.mean);
        EXPECT_EQ(stats.score, rcBenchScore(c.median));
    }
}

TEST(BenchStats, PercentilesByNearestRank) {
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i);
    FrameStats stats = rcBenchFrameStats(hundred);
    EXPECT_EQ(stats.p95Ms, 95.0);
    EXPECT_EQ(stats.p99Ms, 99.0);
    EXPECT_EQ(stats.worstMs, 100.0);
    // A few frames: the rank rounds up, so p99 of ten frames is the worst.
    std::vector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(rcBenchPercentile(ten, 95.0), 10.0);
    EXPECT_EQ(rcBenchPercentile(ten, 50.0), 5.0);
    EXPECT_EQ(rcBenchPercentile({7.0}, 99.0), 7.0);
    EXPECT_TRUE(std::isnan(rcBenchPercentile({}, 95.0)));
}

TEST(BenchStats, PercentileRankRoundsUpWhateverTheFraction) {
    // Ranks worked out by hand as ceil(p * n / 100): where p * n / 100 has a
    // fraction below one half, rounding to nearest falls one short; above
    // it, flooring does; a whole number must not be rounded up past itself.
    struct Case {
        size_t n;
        double p;
        double rank;  // 1-based; the values are 1 .. n, so the rank is the value
    };
    const Case cases[] = {
        {51, 95.0, 49},      // 48.45
        {160, 99.0, 159},    // 158.4
        {999, 99.0, 990},    // 989.01
        {1000, 95.0, 950},   // 950 exactly
        {1001, 95.0, 951},   // 950.95
        {1011, 95.0, 961},   // 960.45
        {1049, 99.0, 1039},  // 1038.51
    };
    for (const Case& c : cases) {
        std::vector<double> values;
        for (size_t i = 1; i <= c.n; ++i) values.push_back(static_cast<double>(i));
        EXPECT_EQ(rcBenchPercentile(values, c.p), c.rank) << "p" << c.p << " of " << c.n;
    }
}

TEST(BenchStats, MedianConfidenceIntervalFromOrderStatistics) {
    // Ranks from the binomial table the order-statistics method is usually
    // given with (1-based): n = 10 -> 2 and 9, n = 100 -> 40 and 61.
    struct Case {
        size_t n, low, high;
    };
    const Case cases[] = {{1, 0, 0}, {5, 0, 4}, {10, 1, 8}, {100, 39, 60}, {1000, 468, 531}, {2000, 955, 1044}};
    for (const Case& c : cases) {
        size_t low = 99, high = 99;
        rcBenchMedianConfidenceRanks(c.n, &low, &high);
        EXPECT_EQ(low, c.low) << c.n;
        EXPECT_EQ(high, c.high) << c.n;
    }
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(101 - i);  // any order
    FrameStats stats = rcBenchFrameStats(hundred);
    EXPECT_EQ(stats.medianLowMs, 40.0);
    EXPECT_EQ(stats.medianHighMs, 61.0);
    EXPECT_LE(stats.medianLowMs, stats.medianMs);
    EXPECT_GE(stats.medianHighMs, stats.medianMs);
}

TEST(BenchStats, MedianConfidenceRanksEitherSideOfTheNormalApproximation) {
    // j is the 1-based rank of the lower bound (the upper is the j-th
    // largest). Up to 1000 values: the largest j with P(X < j) <= 2.5 % for
    // X ~ binomial(n, 1/2), summed in exact fractions. Beyond: the floor of
    // x = n / 2 - 1.96 * sqrt(n) / 2. The normal x is given for the exact
    // sizes too, to show the two rules part there.
    struct Case {
        size_t n, j;
    };
    const Case cases[] = {
        {8, 1},       // the extremes still cover 95 %
        {9, 2},
        {417, 188},   // P(X < 189) is 2.5 % by a hair (0.01 % of it)
        {999, 469},   // normal x = 468.53 would give 468
        {1000, 469},  // normal x = 469.01: rounding up would give 470
        {1001, 469},  // x = 469.49: exact would give 470, rounding up 470
        {1002, 469},  // x = 469.98: rounding to nearest would give 470
        {1100, 517},  // x = 517.497
    };
    for (const Case& c : cases) {
        size_t low = 99, high = 99;
        rcBenchMedianConfidenceRanks(c.n, &low, &high);
        EXPECT_EQ(low, c.j - 1) << c.n;
        EXPECT_EQ(high, c.n - c.j) << c.n;
    }
}

TEST(BenchStats, NoFramesGiveZeros) {
    FrameStats stats = rcBenchFrameStats({});
    EXPECT_EQ(stats.medianMs, 0.0);
    EXPECT_EQ(stats.worstMs, 0.0);
    EXPECT_EQ(stats.fps, 0.0);
    EXPECT_EQ(stats.score, 0);
    EXPECT_TRUE(std::isnan(rcBenchMedian({})));
}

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
    EXPECT_NEAR(rcBenchGeometricMean({100.0, 10000.0, 0.0}), 1000.0, 1e-9);
    EXPECT_EQ(rcBenchGeometricMean({}), 0.0);
    EXPECT_EQ(rcBenchGeometricMean({0.0, -3.0}), 0.0);
}

TEST(BenchStats, WorstOffMedian) {
    EXPECT_NEAR(rcBenchWorstOffMedian({3636, 3690, 4661, 4912, 3550}), (4912.0 - 3690.0) / 3690.0, 1e-12);
    EXPECT_EQ(rcBenchWorstOffMedian({5.0}), 0.0);
    EXPECT_EQ(rcBenchWorstOffMedian({0.0, 0.0}), 0.0);
}
