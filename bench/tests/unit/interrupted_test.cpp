// An interrupted run keeps the figures measured before the signal and marks
// each configuration the signal cut short: its gate is the interruption,
// not the rounds, pairs or count it lacks, and the JSON lines, the JUnit
// report (an error case) and the report all show that one decision, while a
// configuration measured in full is decided as in any run.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "bench/program/figures/decisions.h"
#include "bench/program/figures/interrupted.h"
#include "bench/program/figures/stats.h"
#include "bench/program/outputs/json_lines.h"
#include "bench/program/outputs/junit.h"
#include "bench/program/outputs/report.h"
#include "bench/tests/support/records.h"
#include "bench/tests/support/text.h"

namespace {

std::vector<int> kinds(const std::vector<BenchFailure>& failures) {
    std::vector<int> out;
    for (const BenchFailure& failure : failures) out.push_back(failure.kind);
    return out;
}

// Cuts a result's rounds down to the first n.
void keepRounds(BenchResult* result, int n) {
    const size_t perRound = result->frameMs.size() / static_cast<size_t>(result->rounds);
    result->rounds = n;
    result->frameMs.resize(perRound * static_cast<size_t>(n));
    result->roundMedianMs.resize(static_cast<size_t>(n));
    result->stats = n > 0 ? rcBenchFrameStats(result->frameMs) : FrameStats{};
}

}  // namespace

TEST(BenchInterrupted, ARunOfRoundsMarksTheConfigurationsItCutShort) {
    const int kInterrupted = -1;  // the interruption's gate, in the expected kinds below
    const struct {
        const char* what;
        int signal;  // 0: not interrupted
        int defaultRounds;
        bool defaultCountCut;  // the counts' runner marked default's count as cut
        bool flatLost;         // flat, measured in full, lost a figure to a crash
        std::vector<int> defaultFailures, flatFailures;
        const char* defaultWhy;  // its first failure's
        int junitFailures, junitErrors;
        bool lost;
        const char* answer;  // the report's first answer line; empty: none about an interruption
    } cases[] = {
        {"cut after a round", SIGINT, 1, false, false, {kInterrupted}, {}, "interrupted by SIGINT after 1 of 4 rounds", 0,
         1, false, "interrupted by SIGINT: 1 of 2 configurations measured in full"},
        {"cut before the first round", SIGTERM, 0, false, false, {kInterrupted}, {},
         "interrupted by SIGTERM before its first round", 0, 1, false,
         "interrupted by SIGTERM: 1 of 2 configurations measured in full"},
        {"cut in the counts", SIGHUP, 4, true, false, {kInterrupted}, {}, "interrupted by SIGHUP before its instruction count",
         0, 1, false, "interrupted by SIGHUP: 1 of 2 configurations measured in full"},
        // What was measured in full is decided as in any run.
        {"a crash before the interruption", SIGINT, 2, false, true, {kInterrupted}, {RC_BENCH_FAILED_LOST},
         "interrupted by SIGINT after 2 of 4 rounds", 1, 1, true, "interrupted by SIGINT: 1 of 2"},
        // Without an interruption, missing rounds are lost figures.
        {"not interrupted", 0, 1, false, false, {RC_BENCH_FAILED_LOST}, {}, "lost: the timings of 3 of 4 rounds", 1, 0,
         true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoundsRun run = roundsRun({"default", "flat"}, 4, std::vector<double>(400, 3.0), {3.0, 3.03, 2.97, 3.0});
        run.record.interrupted = c.signal;
        BenchResult& def = run.record.drivers[0].results[0];
        BenchResult& flat = run.record.drivers[0].results[1];
        keepRounds(&def, c.defaultRounds);
        def.interrupted = c.defaultCountCut;
        if (c.flatLost) flat.lost.push_back({"load figures", "driver crashed, SIGSEGV"});
        rcBenchDecide(&run.plan, nullptr, &run.record);

        std::vector<int> expected;
        for (int kind : c.defaultFailures) expected.push_back(kind == kInterrupted ? RC_BENCH_FAILED_INTERRUPTED : kind);
        EXPECT_EQ(kinds(def.failures), expected);
        EXPECT_EQ(kinds(flat.failures), c.flatFailures);
        ASSERT_FALSE(def.failures.empty());
        EXPECT_EQ(def.failures[0].why, c.defaultWhy);
        EXPECT_EQ(run.record.tally.lost, c.lost);
        EXPECT_FALSE(flat.interrupted);

        const std::string cut = c.signal != 0 ? "true" : "false";
        EXPECT_NE(rcBenchJsonLine(&def).find("\"interrupted\":" + cut), std::string::npos);
        EXPECT_NE(rcBenchJsonLine(&flat).find("\"interrupted\":false"), std::string::npos);

        const std::string xml = rcBenchJunitXml(&run.record);
        const std::string counts = "failures=\"" + std::to_string(c.junitFailures) + "\" errors=\"" +
                                   std::to_string(c.junitErrors) + "\"";
        EXPECT_EQ(count(xml, counts), 2u) << xml;  // the document's and the suite's
        const std::string testcase = junitCase(xml, "zarelloop-bench", "default");
        if (c.signal != 0) {
            EXPECT_NE(testcase.find("<error message=\"" + std::string(c.defaultWhy)), std::string::npos) << testcase;
            EXPECT_NE(testcase.find("type=\"interrupted\""), std::string::npos) << testcase;
            EXPECT_EQ(testcase.find("<failure"), std::string::npos) << testcase;
        } else {
            EXPECT_EQ(testcase.find("<error"), std::string::npos) << testcase;
        }

        const BenchReport report = rcBenchMakeReport(&run.plan, &run.record);
        if (*c.answer != '\0') {
            ASSERT_FALSE(report.answer.empty());
            EXPECT_EQ(report.answer[0].rfind(c.answer, 0), 0u) << report.answer[0];
            EXPECT_NE(reportText(report).find(c.defaultWhy), std::string::npos);
        } else {
            EXPECT_EQ(reportText(report).find("interrupted"), std::string::npos);
        }
    }
}

TEST(BenchInterrupted, APairedRunMarksTheConfigurationsItCutShort) {
    const std::vector<double> even = {0.0, 0.01, -0.01, 0.0, 0.005, -0.005};
    BenchPlan plan;
    plan.baseline = "/opt/old/zarelloop-bench";
    plan.options.countWork = true;
    // default kept one pair before the signal, nofog never began; flat was
    // paired and counted in full.
    BenchPairedResult def = pairedResult("default", {0.01});
    def.interrupted = true;
    BenchPairedResult nofog = pairedResult("nofog", {});
    nofog.interrupted = true;
    BenchRecord record = pairedRecord({withCountedWork(pairedResult("flat", even), 10e6, 10e6), def, nofog});
    record.interrupted = SIGINT;
    rcBenchDecide(&plan, nullptr, &record);

    // Neither the pairs nor the count it lacks count as lost figures.
    EXPECT_EQ(kinds(record.paired[0].failures), std::vector<int>{});
    EXPECT_EQ(kinds(record.paired[1].failures), std::vector<int>{RC_BENCH_FAILED_INTERRUPTED});
    EXPECT_EQ(record.paired[1].failures[0].why, "interrupted by SIGINT after 1 pair kept");
    EXPECT_EQ(kinds(record.paired[2].failures), std::vector<int>{RC_BENCH_FAILED_INTERRUPTED});
    EXPECT_EQ(record.paired[2].failures[0].why, "interrupted by SIGINT before its first pair");
    EXPECT_FALSE(record.tally.lost);

    EXPECT_NE(rcBenchPairedJsonLine(&record.paired[1], plan.baseline).find("\"interrupted\":true"), std::string::npos);
    EXPECT_NE(rcBenchPairedJsonLine(&record.paired[0], plan.baseline).find("\"interrupted\":false"), std::string::npos);
    const std::string xml = rcBenchJunitXml(&record);
    EXPECT_EQ(count(xml, "failures=\"0\" errors=\"2\""), 2u) << xml;
    EXPECT_NE(junitCase(xml, "zarelloop-bench.paired", "nofog").find("<error message=\"interrupted by SIGINT"),
              std::string::npos)
        << xml;
    const BenchReport report = rcBenchMakeReport(&plan, &record);
    ASSERT_FALSE(report.answer.empty());
    EXPECT_EQ(report.answer[0], "interrupted by SIGINT: 1 of 3 configurations measured in full; the figures measured "
                                "so far are kept, marked as interrupted");
}

TEST(BenchInterrupted, ARunThatKeptNoFigureSaysSo) {
    RoundsRun run = roundsRun({"default"}, 2, std::vector<double>(200, 3.0), {3.0, 3.0});
    keepRounds(&run.record.drivers[0].results[0], 0);
    run.record.interrupted = SIGTERM;
    EXPECT_FALSE(rcBenchKeptFigures(&run.record));
    EXPECT_EQ(rcBenchInterruptedLine(&run.record),
              "interrupted by SIGTERM before any figure was measured: none were kept");
    BenchRecord paired = pairedRecord({pairedResult("default", {})});
    paired.interrupted = SIGINT;
    EXPECT_FALSE(rcBenchKeptFigures(&paired));
    paired.paired[0].cpuLogRatios.push_back(0.0);
    EXPECT_TRUE(rcBenchKeptFigures(&paired));
}
