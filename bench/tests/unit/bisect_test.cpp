// A paired run that answers git bisect run (--bisect): good, bad or skip
// from the side of P/2 the change's interval lies on, or from the counted
// work; pairs added while the interval holds P/2; and the tally the exit
// status comes from.
#include <gtest/gtest.h>

#include <vector>

#include "bench/program/figures/bisect.h"
#include "bench/program/figures/decisions.h"
#include "bench/tests/support/records.h"

namespace {

BenchEstimate interval(double low, double change, double high) {
    BenchEstimate e;
    e.low = low;
    e.change = change;
    e.high = high;
    e.interval = true;
    e.units = 12;
    e.level = 0.95;
    return e;
}

}  // namespace

TEST(BenchBisect, TimeAnswersFromTheSideOfHalfTheAllowance) {
    BenchEstimate none;
    none.change = 0.2;
    none.units = 4;
    const struct {
        const char* what;
        BenchEstimate estimate;
        double allowance;
        int answer;
    } cases[] = {
        {"like the good build", interval(-0.02, 0.0, 0.02), 5.0, RC_BENCH_BISECT_GOOD},
        {"faster", interval(-0.2, -0.15, -0.1), 5.0, RC_BENCH_BISECT_GOOD},
        {"slower, but wholly below P/2", interval(0.005, 0.01, 0.02), 5.0, RC_BENCH_BISECT_GOOD},
        {"10 % slower", interval(0.08, 0.1, 0.12), 5.0, RC_BENCH_BISECT_BAD},
        {"above P/2, below P", interval(0.03, 0.035, 0.04), 5.0, RC_BENCH_BISECT_BAD},
        {"the interval holds P/2", interval(-0.01, 0.02, 0.05), 5.0, RC_BENCH_BISECT_OPEN},
        {"holds it from above", interval(0.02, 0.1, 0.2), 5.0, RC_BENCH_BISECT_OPEN},
        {"a smaller allowance moves the boundary", interval(0.005, 0.01, 0.02), 1.0, RC_BENCH_BISECT_OPEN},
        {"too few pairs for an interval", none, 5.0, RC_BENCH_BISECT_OPEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rcBenchBisectTimeAnswer(&c.estimate, c.allowance), c.answer);
    }
}

// A work verdict of same answers good, whatever P/2 is; more work answers
// bad only past P/2.
TEST(BenchBisect, WorkAnswersWithoutAnInterval) {
    const struct {
        double baseline, mine, allowance;
        int answer;
    } cases[] = {
        {100e6, 100.07e6, 3.0, RC_BENCH_BISECT_GOOD},  // the same, as identical builds count
        {100e6, 100.7e6, 1.0, RC_BENCH_BISECT_GOOD},   // same (within 1 %), though above P/2
        {100e6, 101.5e6, 1.0, RC_BENCH_BISECT_BAD},
        {100e6, 101.2e6, 3.0, RC_BENCH_BISECT_GOOD},   // more work, but not past P/2
        {100e6, 102e6, 3.0, RC_BENCH_BISECT_BAD},
        {100e6, 80e6, 1.0, RC_BENCH_BISECT_GOOD},      // less work
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mine / c.baseline << " at P " << c.allowance);
        EXPECT_EQ(rcBenchBisectWorkAnswer(c.baseline, c.mine, c.allowance), c.answer);
    }
}

// Under --bisect pairs are added while the time's answer is open, up to
// --max-pairs, past the twenty of a plain paired run; never where the
// count answers. Without it, the verdict's rule stands.
TEST(BenchBisect, PairsAreAddedWhileTheAnswerIsOpen) {
    BenchPairedResult open = pairedResult("default", {-0.05, 0.06, 0.0, 0.07, -0.04, 0.05, 0.01, -0.02});
    BenchPairedResult bad = pairedResult("default", {0.2, 0.21, 0.19, 0.2, 0.22, 0.18});
    ASSERT_EQ(rcBenchBisectTimeAnswer(&open.estimate, 5.0), RC_BENCH_BISECT_OPEN);
    BenchOptions options;
    options.bisect = true;
    options.failOnSlower = 5.0;
    options.maxPairs = 40;
    const struct {
        const char* what;
        const BenchPairedResult* result;
        int pairs;
        bool countWork, bisect, more;
    } cases[] = {
        {"open", &open, 12, false, true, true},
        {"open past twenty", &open, 30, false, true, true},
        {"open at the most", &open, 40, false, true, false},
        {"two more would pass the most", &open, 39, false, true, false},
        {"answered", &bad, 12, false, true, false},
        {"the count answers", &open, 12, true, true, false},
        // A plain paired run: no change showing at twenty, no more.
        {"without --bisect", &open, 20, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.countWork = c.countWork;
        options.bisect = c.bisect;
        EXPECT_EQ(rcBenchMorePairs(&options, c.result, c.pairs), c.more);
    }
}

// The tally under --bisect holds only the answer: bad counts as slower
// (status 4), open as inconclusive (125) with a lost figure or differing
// pictures among it, and good as neither (0).
TEST(BenchBisect, TheTallyHoldsTheAnswer) {
    const std::vector<double> even = {0.0, 0.01, -0.01, 0.0, 0.005, -0.005};
    const std::vector<double> twentyPercent = {0.20, 0.21, 0.19, 0.20, 0.22, 0.18};
    const std::vector<double> wide = {-0.05, 0.06, 0.0, 0.07, -0.04, 0.05};
    const struct {
        const char* what;
        BenchPairedResult result;
        double allowance;
        bool countWork, pictureDiffers;
        int slower, inconclusive;
        const char* why;
    } cases[] = {
        {"like the good build", pairedResult("default", even), 5.0, false, false, 0, 0, "good: the change +0.0%"},
        {"slower", pairedResult("default", twentyPercent), 5.0, false, false, 1, 0, "bad: the change +20.0%"},
        {"slower than P/2, within P", pairedResult("default", twentyPercent), 30.0, false, false, 1, 0, "lies above 15%"},
        {"cannot tell", pairedResult("default", wide), 5.0, false, false, 0, 1, "still holds 2.5%"},
        {"one pair kept", pairedResult("default", {0.01}), 5.0, false, false, 0, 1, "too few pairs"},
        {"different pictures", pairedResult("default", even), 5.0, false, true, 0, 1, "different pictures"},
        {"a failed picture", withValidation(pairedResult("default", even), nullptr, "fail (worst 200)"), 5.0, false,
         false, 0, 1, "fails its validation"},
        // The count answers, whatever the time says.
        {"the same work, slower in time", withCountedWork(pairedResult("default", twentyPercent), 10e6, 10.007e6), 1.0,
         true, false, 0, 0, "good: work +0.1%, same"},
        {"more work", withCountedWork(pairedResult("default", even), 10e6, 10.2e6), 1.0, true, false, 1, 0,
         "bad: work +2.0%, slower, above 0.5%"},
        {"a lost count", withWorkLost(pairedResult("default", twentyPercent), "the baseline: hung"), 5.0, true, false,
         0, 1, "could not be counted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BenchPlan plan;
        plan.baseline = "../good/build/zarelloop-bench";
        plan.options.bisect = true;
        plan.options.failOnSlower = c.allowance;
        plan.options.countWork = c.countWork;
        BenchRecord record = pairedRecord({c.result});
        record.paired[0].pictureDiffers = c.pictureDiffers;
        rcBenchDecide(&plan, nullptr, &record);
        EXPECT_EQ(record.tally.slower, c.slower);
        EXPECT_EQ(record.tally.inconclusive, c.inconclusive);
        EXPECT_EQ(record.tally.failed, 0);
        EXPECT_FALSE(record.tally.lost);
        const std::string line = rcBenchBisectLine(&record.paired, &plan.options);
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        const char* word = c.slower > 0 ? "bisect: bad (" : c.inconclusive > 0 ? "bisect: skip (" : "bisect: good (";
        EXPECT_EQ(line.rfind(word, 0), 0u) << line;
        // A bad answer is the configuration's one slower gate, with its why.
        EXPECT_EQ(rcBenchFailed(&record.paired[0].failures, RC_BENCH_FAILED_SLOWER), c.slower > 0);
    }
}
