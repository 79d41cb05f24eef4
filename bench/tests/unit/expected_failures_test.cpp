// Failures that --expect foresaw are decided with the run's other
// decisions: they are shown as expected and count neither in the exit
// status nor as a failed JUnit case (the case is skipped with them as its
// message); a line whose failure did not happen is reported for removal; a
// failure no line names fails as before. Each case checks the tally, the
// JUnit case, the report and the JSON line against the one decision.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/program/figures/decisions.h"
#include "bench/program/outputs/json_lines.h"
#include "bench/program/outputs/junit.h"
#include "bench/program/outputs/report.h"
#include "bench/program/setup/expectations.h"
#include "bench/tests/support/records.h"
#include "bench/tests/support/text.h"

namespace {

// default and wireframe on llvmpipe and softpipe, timed in four rounds, their
// pictures validated and passing; softpipe's default is the case's subject.
struct Measured : RoundsRun {
    Measured() : RoundsRun(roundsRun({"default", "wireframe"}, 4, std::vector<double>(40, 3.0), {3.0, 3.03, 2.97, 3.0},
                                {"llvmpipe", "softpipe"})) {
        plan.validatePictures = true;
        for (BenchDriverRun& driver : record.drivers)
            for (BenchResult& r : driver.results) r.validation = RC_BENCH_PASS;
    }
    BenchResult& subject() { return record.drivers[1].results[0]; }
    void failPicture() {
        subject().validation = RC_BENCH_FAIL;
        subject().worstDifference = 90;
    }
};

enum Junit { PASSES, FAILS, SKIPPED };

}  // namespace

TEST(BenchExpectedFailures, AForeseenFailureIsShownButCountsNotAndAnUnseenOneIsReported) {
    const struct {
        const char* what;
        const char* file;  // the text of known.txt
        void (*change)(Measured*);
        int expected;        // failures of the subject marked as expected
        int failed;          // the tally
        bool lost;
        Junit junit;         // the subject's JUnit case
        const char* says;    // in the subject's JUnit case
        const char* report;  // in the report; empty: nothing
        size_t nowPasses;    // lines reported as not happening
    } cases[] = {
        {"a lost figure foreseen for every configuration", "* softpipe load # softpipe crashes in feedback mode\n",
         [](Measured* r) { r->subject().lost.push_back({"load figures", "driver crashed, SIGSEGV"}); }, 1, 0, false,
         SKIPPED, "expected: lost: load figures: driver crashed, SIGSEGV (line 1 of known.txt: softpipe crashes",
         "expected failures (--expect known.txt), not counted against the run: default on softpipe: lost", 0},
        {"a failed picture foreseen", "# known\ndefault softpipe picture # narrow lines\n",
         [](Measured* r) { r->failPicture(); }, 1, 0, false, SKIPPED, "(line 2 of known.txt: narrow lines)",
         "validation: 3 passed, 0 failed, 1 failed as expected", 0},
        {"a flake that failed", "default softpipe picture flaky # sometimes\n", [](Measured* r) { r->failPicture(); }, 1, 0,
         false, SKIPPED, "flaky: picture: FAIL", "expected failures", 0},
        {"foreseen on another driver", "default llvmpipe picture # narrow lines\n", [](Measured* r) { r->failPicture(); },
         0, 1, false, FAILS, "picture: FAIL", "validation: 3 passed, 1 failed", 1},
        {"foreseen for another configuration", "wireframe softpipe picture # narrow lines\n",
         [](Measured* r) { r->failPicture(); }, 0, 1, false, FAILS, "picture: FAIL",
         "wireframe softpipe picture: expected to fail, now passes: remove the line 1 of known.txt (narrow lines)", 1},
        {"another failure than foreseen", "default softpipe load # crashes\n", [](Measured* r) { r->failPicture(); }, 0, 1,
         false, FAILS, "picture: FAIL", "default softpipe load: expected to fail, now passes", 1},
        // One lost failure names every lost figure: all must be foreseen.
        {"one of two lost figures foreseen", "* softpipe load # crashes\n",
         [](Measured* r) {
             r->subject().lost.push_back({"load figures", "driver crashed, SIGSEGV"});
             r->subject().lost.push_back({"own work", "timed out"});
         },
         0, 0, true, FAILS, "type=\"lost\"", "some figures were lost", 0},
        {"both lost figures foreseen", "* softpipe load # crashes\ndefault * own-work # slow\n",
         [](Measured* r) {
             r->subject().lost.push_back({"load figures", "driver crashed, SIGSEGV"});
             r->subject().lost.push_back({"own work", "timed out"});
         },
         1, 0, false, SKIPPED, "expected: lost: load figures", "expected failures", 0},
        {"a lost round's timings foreseen", "default softpipe timings # a hang\n",
         [](Measured* r) { r->subject().rounds = 3; }, 1, 0, false, SKIPPED, "lost: the timings of 1 of 4 rounds",
         "not counted against the run: default on softpipe: lost", 0},
        {"a foreseen failure and an unforeseen one", "default softpipe load # crashes\n",
         [](Measured* r) {
             r->failPicture();
             r->subject().lost.push_back({"load figures", "driver crashed, SIGSEGV"});
         },
         1, 1, false, FAILS, "expected: lost: load figures", "validation: 3 passed, 1 failed", 0},
        {"a foreseen failure that did not happen", "default softpipe picture # narrow lines\n", [](Measured*) {}, 0, 0,
         false, PASSES,
         "default softpipe picture: expected to fail, now passes: remove the line 1 of known.txt (narrow lines)",
         "default softpipe picture: expected to fail, now passes: remove the line 1 of known.txt", 1},
        {"a flake that did not fail", "default softpipe picture flaky # sometimes\n", [](Measured*) {}, 0, 0, false, PASSES,
         "median", "", 0},
        // A picture not validated did not pass either: nothing to remove.
        {"a foreseen picture not validated", "default softpipe picture # narrow lines\n",
         [](Measured* r) {
             r->plan.validatePictures = false;
             for (BenchDriverRun& driver : r->record.drivers)
                 for (BenchResult& result : driver.results) result.validation = RC_BENCH_NOT_VALIDATED;
         },
         0, 0, false, PASSES, "median", "", 0},
        {"a driver not in the run", "* iris load # not here\n", [](Measured*) {}, 0, 0, false, PASSES, "median", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Measured run;
        std::string error;
        ASSERT_TRUE(rcBenchParseExpectations(c.file, "known.txt", &run.plan.expectations, &error)) << error;
        c.change(&run);
        rcBenchDecide(&run.plan, nullptr, &run.record);

        int expected = 0;
        for (const BenchFailure& f : run.subject().failures) expected += f.expectedLine > 0 ? 1 : 0;
        EXPECT_EQ(expected, c.expected);
        EXPECT_EQ(run.record.tally.failed, c.failed);
        EXPECT_EQ(run.record.tally.lost, c.lost);
        EXPECT_EQ(run.record.tally.slower, 0);
        EXPECT_EQ(run.record.nowPasses.size(), c.nowPasses);

        const std::string xml = rcBenchJunitXml(&run.record);
        const std::string testcase = junitCase(xml, "zarelloop-bench.softpipe", "default");
        ASSERT_FALSE(testcase.empty()) << xml;
        EXPECT_EQ(testcase.find("<failure") != std::string::npos, c.junit == FAILS) << testcase;
        EXPECT_EQ(testcase.find("<skipped") != std::string::npos, c.junit == SKIPPED) << testcase;
        EXPECT_NE(testcase.find(c.says), std::string::npos) << testcase;
        // The suite counts the case as the case shows it.
        EXPECT_NE(xml.find(std::string("failures=\"") + (c.junit == FAILS ? "1" : "0") + "\" errors=\"0\" skipped=\"" +
                           (c.junit == SKIPPED ? "1" : "0") + "\""),
                  std::string::npos)
            << xml;

        const std::string report = reportText(rcBenchMakeReport(&run.plan, &run.record));
        if (*c.report != '\0') {
            EXPECT_NE(report.find(c.report), std::string::npos) << report;
        } else {
            EXPECT_EQ(report.find("expected"), std::string::npos) << report;
        }

        const nlohmann::json line = nlohmann::json::parse(rcBenchJsonLine(&run.subject()));
        EXPECT_EQ(line["expected_failures"].size(), static_cast<size_t>(c.expected));
        EXPECT_EQ(line["expectations_now_passing"].size(), run.subject().nowPasses.size());
    }
}

// The exit status comes from the tally: a run whose only failures were
// foreseen ends as one without failures, whichever gate they were of.
TEST(BenchExpectedFailures, ASlowerConfigurationForeseenLeavesTheRunPassing) {
    Measured run;
    run.plan.options.failOnSlower = 10.0;
    SavedRun saved = savedRun(run.record.drivers[0]);
    for (double& ms : saved.configs[1].roundMedianMs) ms /= 1.5;
    for (double& ms : saved.configs[1].frameMs) ms /= 1.5;
    std::string error;
    ASSERT_TRUE(rcBenchParseExpectations("wireframe llvmpipe time # a known regression\n", "known.txt",
                                         &run.plan.expectations, &error));
    rcBenchDecide(&run.plan, &saved, &run.record);
    EXPECT_EQ(run.record.tally.slower, 0);
    EXPECT_EQ(run.record.tally.expected, 1);
    EXPECT_TRUE(rcBenchFailedText(&run.record, RC_BENCH_FAILED_SLOWER).empty());

    // Faster again: the line is to go.
    saved = savedRun(run.record.drivers[0]);
    rcBenchDecide(&run.plan, &saved, &run.record);
    ASSERT_EQ(run.record.nowPasses.size(), 1u);
    EXPECT_EQ(run.record.drivers[0].results[1].nowPasses, run.record.nowPasses);
    EXPECT_TRUE(run.record.drivers[1].results[1].nowPasses.empty());
}

TEST(BenchExpectedFailures, APairedRunForeseesByTheRenderersDriver) {
    const struct {
        const char* file;
        bool expected;
    } cases[] = {
        {"default llvmpipe picture # the baseline draws the old sky\n", true},
        {"* * picture # any\n", true},
        {"default softpipe picture # another driver\n", false},
        {"default llvmpipe time # another failure\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        BenchPlan plan;
        plan.baseline = "/opt/old/zarelloop-bench";
        plan.options.failOnSlower = 10.0;
        std::string error;
        ASSERT_TRUE(rcBenchParseExpectations(c.file, "known.txt", &plan.expectations, &error));
        BenchRecord record = pairedRecord({pairedResult("default", {0.0, 0.01, -0.01, 0.0})});
        record.paired[0].pictureDiffers = true;
        rcBenchDecide(&plan, nullptr, &record);
        EXPECT_EQ(record.tally.failed, c.expected ? 0 : 1);
        const std::string xml = rcBenchJunitXml(&record);
        EXPECT_EQ(xml.find("<skipped") != std::string::npos, c.expected) << xml;
        const std::string report = reportText(rcBenchMakeReport(&plan, &record));
        EXPECT_EQ(report.find("expected picture (line 1 of known.txt") != std::string::npos, c.expected) << report;
    }
}
