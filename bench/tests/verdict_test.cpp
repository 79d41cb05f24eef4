#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bench/program/figures/verdict.h"

TEST(BenchVerdict, StudentQuantiles) {
    // scipy.stats.t.ppf(0.975, df)
    const struct {
        double df, t, tolerance;
    } cases[] = {
        {1, 12.706, 1e-3}, {2, 4.303, 1e-3}, {7, 2.365, 1e-3}, {30, 2.042, 1e-3}, {40, 2.021, 1e-3},
        {60, 2.000, 1e-3}, {120, 1.980, 1e-3}, {1e6, 1.960, 1e-3},
        {5.47, 2.5055, 0.01},  // between whole degrees of freedom: near, and never narrower
    };
    for (const auto& c : cases) EXPECT_NEAR(rcBenchStudentT975(c.df), c.t, c.tolerance) << c.df;
    EXPECT_GE(rcBenchStudentT975(5.47), 2.5055);
    EXPECT_GE(rcBenchStudentT975(2.5), 3.5747);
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
    // An A/A run whose pairs range from -3.8 % to +7.7 %.
    const std::vector<double> biased = {-0.038, 0.012, 0.077, -0.020, 0.005, 0.030, -0.010, -0.015};
    BenchEstimate aa = rcBenchPairedEstimate(biased);
    EXPECT_EQ(aa.units, 8);
    EXPECT_EQ(aa.degreesOfFreedom, 7.0);
    EXPECT_LT(aa.low, 0.0);
    EXPECT_GT(aa.high, 0.0);
    const int aaVerdict = rcBenchVerdict(&aa, RC_BENCH_THRESHOLD);
    EXPECT_NE(aaVerdict, RC_BENCH_SLOWER);
    EXPECT_NE(aaVerdict, RC_BENCH_FASTER);

    std::vector<double> slower;
    for (double r : biased) slower.push_back(r + std::log(1.10));
    BenchEstimate ab = rcBenchPairedEstimate(slower);
    EXPECT_EQ(rcBenchVerdict(&ab, RC_BENCH_THRESHOLD), RC_BENCH_SLOWER);
    EXPECT_NEAR(ab.change, std::exp(std::log(1.10) + 0.005125) - 1.0, 1e-9);

    const std::vector<double> steady = {0.002, -0.003, 0.001, 0.0, -0.001, 0.002};
    BenchEstimate same = rcBenchPairedEstimate(steady);
    EXPECT_EQ(rcBenchVerdict(&same, RC_BENCH_THRESHOLD), RC_BENCH_SAME);

    const std::vector<double> noisy = {0.3, -0.25, 0.1, -0.2};
    BenchEstimate unsure = rcBenchPairedEstimate(noisy);
    EXPECT_EQ(rcBenchVerdict(&unsure, RC_BENCH_THRESHOLD), RC_BENCH_INCONCLUSIVE);

    BenchEstimate one = rcBenchPairedEstimate({0.2});
    EXPECT_FALSE(one.interval);
    EXPECT_EQ(rcBenchVerdict(&one, RC_BENCH_THRESHOLD), RC_BENCH_INCONCLUSIVE);
}

TEST(BenchVerdict, WelchOverTwoSessionsRounds) {
    // scipy: Welch's t on the logarithms, df 5.47; change +16.74 %, 95 % CI
    // -1.54 % to +38.41 % (t at 5.47 degrees of freedom: 2.5055).
    BenchEstimate e = rcBenchUnpairedEstimate({10, 11, 12, 13}, {12, 13, 15, 14, 13});
    ASSERT_TRUE(e.interval);
    EXPECT_NEAR(e.degreesOfFreedom, 5.4703, 1e-3);
    EXPECT_NEAR(e.change, 0.16742, 1e-5);
    EXPECT_NEAR(e.low, -0.01537, 0.005);
    EXPECT_NEAR(e.high, 0.38415, 0.005);
    EXPECT_LE(e.low, -0.01537);  // the interpolated t is never narrower
    EXPECT_EQ(rcBenchVerdict(&e, RC_BENCH_THRESHOLD), RC_BENCH_INCONCLUSIVE);
    // Identical sessions: no spread at all.
    BenchEstimate flat = rcBenchUnpairedEstimate({2.0, 2.0}, {2.0, 2.0});
    EXPECT_EQ(rcBenchVerdict(&flat, RC_BENCH_THRESHOLD), RC_BENCH_SAME);
    // A time that is not positive gives no estimate.
    EXPECT_FALSE(rcBenchUnpairedEstimate({2.0, 0.0}, {2.0, 2.0}).interval);
}
