#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/program/figures/verdict.h"

TEST(BenchVerdict, StudentQuantiles) {
    // scipy.stats.t.ppf(p, df)
    const struct {
        double p, df, t;
    } cases[] = {
        {0.975, 1, 12.706205},   {0.975, 7, 2.364624},   {0.975, 30, 2.042272}, {0.975, 1e6, 1.959966},
        {0.975, 5.47, 2.505548}, {0.975, 2.5, 3.574655}, {0.9975, 7, 4.029337}, {0.9975, 15, 3.286039},
        {0.9975, 4, 5.597568},   {0.9995, 1, 636.619249}, {0.9995, 120, 3.373454},
    };
    for (const auto& c : cases) EXPECT_NEAR(rcBenchStudentT(c.p, c.df), c.t, 1e-5 * c.t) << c.p << " " << c.df;
    EXPECT_NEAR(rcBenchStudentT(0.975, std::nan("")), 12.706205, 1e-4);  // no degrees of freedom known: one
    EXPECT_NEAR(rcBenchStudentT(0.975, 0.2), 12.706205, 1e-4);
}

// One run decides every configuration: each interval is wider the more
// there are, so that the run as a whole stays 95 % sure.
TEST(BenchVerdict, TheLevelAllowsForEveryConfiguration) {
    EXPECT_DOUBLE_EQ(rcBenchIntervalLevel(1), 0.95);
    EXPECT_DOUBLE_EQ(rcBenchIntervalLevel(10), 0.995);
    EXPECT_DOUBLE_EQ(rcBenchIntervalLevel(0), 0.95);
    EXPECT_EQ(rcBenchLevelText(0.95), "95%");
    EXPECT_EQ(rcBenchLevelText(0.995), "99.5%");
    EXPECT_EQ(rcBenchLevelText(0.99999), "99.9%");  // never more than it has
}

// Each word at the edges of its rule, the threshold being 3 %.
TEST(BenchVerdict, FourWordsFromTheIntervalAndTheThreshold) {
    const struct {
        double change, low, high;
        int verdict;
    } cases[] = {
        {0.040, 0.035, 0.045, RC_BENCH_SLOWER},
        {0.031, 0.001, 0.061, RC_BENCH_SLOWER},         // above zero, the estimate past the threshold
        {0.029, 0.001, 0.057, RC_BENCH_INCONCLUSIVE},   // above zero, the estimate short of it
        {0.031, -0.001, 0.063, RC_BENCH_INCONCLUSIVE},  // the interval reaches zero
        {-0.031, -0.061, -0.001, RC_BENCH_FASTER},
        {-0.029, -0.057, -0.001, RC_BENCH_INCONCLUSIVE},
        {0.029, 0.025, 0.030, RC_BENCH_SAME},           // a real change, smaller than worth calling
        {-0.029, -0.030, -0.025, RC_BENCH_SAME},
        {0.0, -0.02, 0.02, RC_BENCH_SAME},
        {0.0, -0.02, 0.031, RC_BENCH_INCONCLUSIVE},
        {0.0, -0.05, 0.05, RC_BENCH_INCONCLUSIVE},
    };
    for (const auto& c : cases) {
        BenchEstimate e;
        e.change = c.change;
        e.low = c.low;
        e.high = c.high;
        e.interval = true;
        EXPECT_EQ(rcBenchVerdict(&e, RC_BENCH_THRESHOLD), c.verdict) << c.change << " [" << c.low << ", " << c.high << "]";
    }
    BenchEstimate none;
    none.change = 0.5;
    EXPECT_EQ(rcBenchVerdict(&none, RC_BENCH_THRESHOLD), RC_BENCH_INCONCLUSIVE);
    EXPECT_STREQ(rcBenchVerdictWord(RC_BENCH_SAME), "same");
    EXPECT_STREQ(rcBenchVerdictWord(RC_BENCH_INCONCLUSIVE), "inconclusive");
}

// Pairs of processes: each carries a bias of its own, which the interval
// over the pairs must absorb.
TEST(BenchVerdict, PairsWithTheirOwnBias) {
    // An A/A run whose pairs range from -3.8 % to +7.7 %: at 95 %, eight
    // pairs give the interval from the lowest pair to the highest.
    const std::vector<double> biased = {-0.038, 0.012, 0.077, -0.020, 0.005, 0.030, -0.010, -0.015};
    BenchEstimate aa = rcBenchPairedEstimate(biased, 0.95);
    EXPECT_EQ(aa.units, 8);
    EXPECT_NEAR(aa.low, std::exp(-0.038) - 1.0, 1e-12);
    EXPECT_NEAR(aa.high, std::exp(0.077) - 1.0, 1e-12);
    EXPECT_NEAR(aa.change, std::exp(-0.0025) - 1.0, 1e-12);  // the median of the pairs
    EXPECT_NEAR(aa.level, 1.0 - 2.0 / 256.0, 1e-12);
    const int aaVerdict = rcBenchVerdict(&aa, RC_BENCH_THRESHOLD);
    EXPECT_NE(aaVerdict, RC_BENCH_SLOWER);
    EXPECT_NE(aaVerdict, RC_BENCH_FASTER);

    std::vector<double> slower;
    for (double r : biased) slower.push_back(r + std::log(1.10));
    BenchEstimate ab = rcBenchPairedEstimate(slower, 0.95);
    EXPECT_EQ(rcBenchVerdict(&ab, RC_BENCH_THRESHOLD), RC_BENCH_SLOWER);
    EXPECT_NEAR(ab.change, std::exp(std::log(1.10) - 0.0025) - 1.0, 1e-9);

    const std::vector<double> steady = {0.002, -0.003, 0.001, 0.0, -0.001, 0.002};
    BenchEstimate same = rcBenchPairedEstimate(steady, 0.95);
    EXPECT_EQ(rcBenchVerdict(&same, RC_BENCH_THRESHOLD), RC_BENCH_SAME);

    // Too few pairs for the level: no interval, so no verdict.
    const std::vector<double> noisy = {0.3, -0.25, 0.1, -0.2};
    BenchEstimate unsure = rcBenchPairedEstimate(noisy, 0.95);
    EXPECT_FALSE(unsure.interval);
    EXPECT_EQ(rcBenchVerdict(&unsure, RC_BENCH_THRESHOLD), RC_BENCH_INCONCLUSIVE);
    EXPECT_FALSE(rcBenchPairedEstimate({0.2}, 0.95).interval);
    EXPECT_FALSE(rcBenchPairedEstimate(steady, 0.995).interval);
}

// A pair that met a burst of load moves the estimate no more than any other
// pair, however far off it lies; the mean would have called this slower.
TEST(BenchVerdict, OnePairUnderLoadDoesNotDecide) {
    std::vector<double> pairs = {0.004, -0.006, 0.002, 0.000, -0.003, 0.005, -0.001, 0.003,
                                 0.001, -0.004, 0.002, -0.002, 0.006, -0.005, 0.001, 0.0};
    BenchEstimate steady = rcBenchPairedEstimate(pairs, 0.995);
    pairs[3] = 0.9;  // one pair 2.5 times slower
    BenchEstimate burst = rcBenchPairedEstimate(pairs, 0.995);
    EXPECT_LT(burst.change, 0.003);
    EXPECT_NEAR(burst.high, steady.high, 0.002);
    EXPECT_EQ(rcBenchVerdict(&burst, RC_BENCH_THRESHOLD), RC_BENCH_SAME);
    // Sixteen pairs at 99.5 %: from the third lowest to the third highest.
    EXPECT_NEAR(steady.low, std::exp(-0.004) - 1.0, 1e-12);
    EXPECT_NEAR(steady.high, std::exp(0.004) - 1.0, 1e-12);
    EXPECT_NEAR(steady.level, 1.0 - 2.0 * 137.0 / 65536.0, 1e-12);
}

TEST(BenchVerdict, WelchOverTwoSessionsRounds) {
    // scipy: Welch's t on the logarithms, df 5.47; change +16.74 %, 95 % CI
    // -1.537 % to +38.415 %, 99.5 % CI -14.191 % to +58.827 %.
    BenchEstimate e = rcBenchUnpairedEstimate({10, 11, 12, 13}, {12, 13, 15, 14, 13}, 0.95);
    ASSERT_TRUE(e.interval);
    EXPECT_NEAR(e.degreesOfFreedom, 5.4703, 1e-3);
    EXPECT_NEAR(e.change, 0.16742, 1e-5);
    EXPECT_NEAR(e.low, -0.015368, 1e-5);
    EXPECT_NEAR(e.high, 0.384147, 1e-5);
    EXPECT_EQ(rcBenchVerdict(&e, RC_BENCH_THRESHOLD), RC_BENCH_INCONCLUSIVE);
    BenchEstimate wide = rcBenchUnpairedEstimate({10, 11, 12, 13}, {12, 13, 15, 14, 13}, 0.995);
    EXPECT_NEAR(wide.low, -0.141910, 1e-5);
    EXPECT_NEAR(wide.high, 0.588267, 1e-5);
    // Identical sessions: no spread at all.
    BenchEstimate flat = rcBenchUnpairedEstimate({2.0, 2.0}, {2.0, 2.0}, 0.95);
    EXPECT_EQ(rcBenchVerdict(&flat, RC_BENCH_THRESHOLD), RC_BENCH_SAME);
    // A time that is not positive gives no estimate.
    EXPECT_FALSE(rcBenchUnpairedEstimate({2.0, 0.0}, {2.0, 2.0}, 0.95).interval);
}
