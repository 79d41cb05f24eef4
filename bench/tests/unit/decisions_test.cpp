// A run's decisions are made once, into its record: the gates each
// configuration fails, and the tally the exit status is made of. The JUnit
// report and the terminal's report only show them, so each case here checks
// all three against the one decision.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/program/figures/decisions.h"
#include "bench/program/outputs/junit.h"
#include "bench/program/outputs/report.h"
#include "bench/program/outputs/terminal.h"
#include "bench/tests/support/records.h"
#include "bench/tests/support/text.h"

namespace {

// Keeps only the kind of each failure, in order, so a case checks the order of failures as well as
// which ones they are.
std::vector<int> kinds(const std::vector<BenchFailure>& failures) {
    std::vector<int> out;
    for (const BenchFailure& failure : failures) out.push_back(failure.kind);
    return out;
}

// Two configurations on two drivers, all timed in four rounds just as the
// saved run was, under --fail-on-slower 10: nothing fails until a case
// changes it.
struct Rounds : RoundsRun {
    // The earlier run the decision compares against. It is copied from the first driver's record,
    // so every comparison starts at +0.0%.
    SavedRun saved;

    Rounds()
        : RoundsRun(roundsRun({"default", "flat"}, 4, std::vector<double>(400, 3.0), {3.0, 3.03, 2.97, 3.0},
                              {"llvmpipe", "softpipe"})) {
        plan.options.failOnSlower = 10.0;
        // The saved run is built after the allowance is set and from driver 0 only; the second
        // driver is never compared with it.
        saved = savedRun(record.drivers[0]);
    }

    // The saved run's default was this many times as fast.
    void savedFaster(double times) {
        // Dividing by 1.5 leaves the saved default at 2.0 ms against the current 3.0 ms, which is
        // +50.0%. Dividing by 0.5 makes the saved 6.0 ms, so the current run is -50.0%.
        for (double& ms : saved.configs[0].frameMs) ms /= times;
        for (double& ms : saved.configs[0].roundMedianMs) ms /= times;
    }

    // Marks a driver as not started and empties every result's timings, so each configuration on
    // it has nothing timed and must be judged lost.
    void skip(size_t driver) {
        BenchDriverRun& d = record.drivers[driver];
        d.started = false;
        d.skipped = true;
        d.skipReason = "did not start: the GL draws with llvmpipe";
        for (BenchResult& r : d.results) {
            r.rounds = 0;
            r.frameMs.clear();
            r.roundMedianMs.clear();
        }
    }

    // The default configuration on the first driver is the only result the saved run's first
    // configuration stands beside.
    BenchResult& first() { return record.drivers[0].results[0]; }
};

// The report line for a run where both drivers were skipped. Each driver's reason is joined to the
// next with a semicolon.
const std::string kNoDriverLine =
    "no driver could start: llvmpipe did not start: the GL draws with llvmpipe; softpipe did not start: the GL "
    "draws with llvmpipe";

}  // namespace

TEST(BenchDecisions, ARunOfRoundsDecidesTheExitStatusTheJunitCaseAndTheReportAlike) {
    const struct {
        const char* what;
        void (*change)(Rounds*);
        size_t driver;             // whose default the case is about
        std::vector<int> failures;  // its failures' kinds
        int failed, slower;
        bool lost, noDriver;
        int failing;               // configurations failed in the whole run
        const char* type;          // of the JUnit failure; empty: the case passes
        const char* message;       // in the JUnit case
        const char* report;        // in the report
    } cases[] = {
        {"nothing changed", [](Rounds*) {}, 0, {}, 0, 0, false, false, 0, "", "compared +0.0% against the saved run",
         "against the saved run: 2 same"},
        {"a failed picture",
         [](Rounds* r) {
             // A failed picture counts only when validation was asked for. The worst difference
             // and the share over the threshold both appear in the JUnit message.
             r->plan.validatePictures = true;
             r->first().validation = RC_BENCH_FAIL;
             r->first().worstDifference = 200;
             r->first().overShare = 0.25;
         },
         0, {RC_BENCH_FAILED_VALIDATION}, 1, 0, false, false, 1, "validation",
         "picture: FAIL (worst difference 200, 25.00% of pixels over", "validation: 0 passed, 1 failed"},
        {"a lost figure", [](Rounds* r) { r->first().lost.push_back({"load figures", "driver crashed, SIGSEGV"}); }, 0,
         {RC_BENCH_FAILED_LOST}, 0, 0, true, false, 1, "lost", "lost: load figures: driver crashed, SIGSEGV",
         "some figures were lost (see the rows)"},
        {"a round without timings", [](Rounds* r) { r->first().rounds = 3; }, 0, {RC_BENCH_FAILED_LOST}, 0, 0, true,
         false, 1, "lost", "lost: the timings of 1 of 4 rounds", "some figures were lost (see the rows)"},
        {"a skipped driver", [](Rounds* r) { r->skip(1); }, 1, {RC_BENCH_FAILED_LOST, RC_BENCH_FAILED_LOST}, 0, 0,
         true, false, 2, "lost", "driver softpipe did not start: the GL draws with llvmpipe; lost: no frame times",
         "skipped"},
        {"no driver could start",
         [](Rounds* r) {
             // With both drivers skipped, all four configurations fail as lost and the tally's
             // noDriver is set.
             r->skip(0);
             r->skip(1);
         },
         0, {RC_BENCH_FAILED_LOST, RC_BENCH_FAILED_LOST}, 0, 0, true, true, 4, "lost",
         "driver llvmpipe did not start", kNoDriverLine.c_str()},
        {"slower than --fail-on-slower", [](Rounds* r) { r->savedFaster(1.5); }, 0, {RC_BENCH_FAILED_SLOWER}, 0, 1,
         false, false, 1, "slower", "slower by +50.0%, more than --fail-on-slower 10% allows",
         "against the saved run: 1 slower, 1 same"},
        {"slower within the allowance",
         [](Rounds* r) {
             // +50.0% against a 60% allowance fails nothing, but the report still tallies the
             // configuration as slower.
             r->savedFaster(1.5);
             r->plan.options.failOnSlower = 60.0;
         },
         0, {}, 0, 0, false, false, 0, "", "compared +50.0% against the saved run", "against the saved run: 1 slower, 1 same"},
        {"slower with no allowance given",
         [](Rounds* r) {
             r->savedFaster(1.5);
             // A negative allowance means none was given, so no amount of slowness fails.
             r->plan.options.failOnSlower = -1.0;
         },
         0, {}, 0, 0, false, false, 0, "", "compared +50.0% against the saved run", "against the saved run: 1 slower, 1 same"},
        {"faster", [](Rounds* r) { r->savedFaster(0.5); }, 0, {}, 0, 0, false, false, 0, "",
         "compared -50.0% against the saved run", "against the saved run: 1 faster, 1 same"},
        // Only the first driver stands beside the saved run.
        {"a second driver slower than the saved run",
         [](Rounds* r) {
             // Making the second driver 1.5 times slower changes neither its failures nor the
             // report's tally, because only driver 0 is compared.
             for (double& ms : r->record.drivers[1].results[0].roundMedianMs) ms *= 1.5;
         },
         1, {}, 0, 0, false, false, 0, "", "median 3.000 ms", "against the saved run: 2 same"},
        {"more work than allowed",
         [](Rounds* r) {
             // Work is compared per frame: 42e6 against 40e6 instructions is +5.00%. That is past
             // a 2% allowance, so it fails as slower.
             r->plan.options.countWork = true;
             r->plan.options.failOnSlower = 2.0;
             r->saved.configs[0].workCounted = true;
             r->saved.configs[0].instructionsPerFrame = 40e6;
             r->first().workCounted = true;
             r->first().instructionsPerFrame = 42e6;
         },
         0, {RC_BENCH_FAILED_SLOWER}, 0, 1, false, false, 1, "slower",
         "more work by +5.00%, more than --fail-on-slower 2% allows", "work against the saved run: 1 slower"},
        {"more work within the allowance",
         [](Rounds* r) {
             // Under the fixture's 10% allowance the same +5.00% passes. The report still counts
             // the work as slower.
             r->plan.options.countWork = true;
             r->saved.configs[0].workCounted = true;
             r->saved.configs[0].instructionsPerFrame = 40e6;
             r->first().workCounted = true;
             r->first().instructionsPerFrame = 42e6;
         },
         0, {}, 0, 0, false, false, 0, "", "work 42.0 M instructions per frame, +5.00% against the saved run",
         "work against the saved run: 1 slower"},
        // The failures of one configuration come in the order the report names them.
        {"a failed picture, a lost figure and slower",
         [](Rounds* r) {
             // One configuration with three failures counts once in failing, while failed and
             // slower each count 1. The JUnit type is the first failure's, validation.
             r->plan.validatePictures = true;
             r->first().validation = RC_BENCH_FAIL;
             r->first().lost.push_back({"own work", "timed out"});
             r->savedFaster(1.5);
         },
         0, {RC_BENCH_FAILED_VALIDATION, RC_BENCH_FAILED_LOST, RC_BENCH_FAILED_SLOWER}, 1, 1, true, false, 1,
         "validation", "picture: FAIL (worst difference 0, 0.00% of pixels over 16); lost: own work: timed out; slower by +50.0%",
         "validation: 0 passed, 1 failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rounds run;
        c.change(&run);
        // rcBenchDecide writes the failures into each result and the tally into the record. The
        // JUnit XML and the report below only read them.
        rcBenchDecide(&run.plan, &run.saved, &run.record);

        const BenchResult& result = run.record.drivers[c.driver].results[0];
        EXPECT_EQ(kinds(result.failures), c.failures);
        const BenchTally& tally = run.record.tally;
        EXPECT_EQ(tally.failed, c.failed);
        EXPECT_EQ(tally.slower, c.slower);
        EXPECT_EQ(tally.lost, c.lost);
        EXPECT_EQ(tally.noDriver, c.noDriver);
        // Failing configurations are counted from the results themselves, because the tally holds
        // failed and slower counts and not configurations.
        int failing = 0;
        for (const BenchDriverRun& driver : run.record.drivers)
            for (const BenchResult& r : driver.results) failing += r.failures.empty() ? 0 : 1;
        EXPECT_EQ(failing, c.failing);

        const std::string xml = rcBenchJunitXml(&run.record);
        // tests is always 4, two configurations on two drivers. failures must equal the number of
        // configurations with any failure.
        EXPECT_NE(xml.find("<testsuites name=\"zarelloop-bench\" tests=\"4\" failures=\"" + std::to_string(c.failing) +
                           "\""),
                  std::string::npos)
            << xml;
        // The default case is found under the class named after the driver the case is about.
        const std::string testcase = junitCase(xml, "zarelloop-bench." + run.record.drivers[c.driver].name, "default");
        ASSERT_FALSE(testcase.empty()) << xml;
        // An empty type means the case passes, and then its testcase must hold no failure element.
        if (*c.type == '\0') {
            EXPECT_EQ(testcase.find("<failure"), std::string::npos) << testcase;
        } else {
            EXPECT_NE(testcase.find("type=\"" + std::string(c.type) + "\""), std::string::npos) << testcase;
        }
        EXPECT_NE(testcase.find(c.message), std::string::npos) << testcase;

        const std::string report = reportText(rcBenchMakeReport(&run.plan, &run.record));
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
    }
}

TEST(BenchDecisions, APairedRunDecidesTheExitStatusTheJunitCaseAndTheReportAlike) {
    // Pair differences around 0.20 give a slower verdict of +20.0%. Those around zero give a
    // verdict of same.
    const std::vector<double> twentyPercent = {0.20, 0.21, 0.19, 0.20, 0.22, 0.18};
    const std::vector<double> even = {0.0, 0.01, -0.01, 0.0, 0.005, -0.005};
    const struct {
        const char* what;
        BenchPairedResult result;  // of default, beside a flat that passes
        bool pictureDiffers;
        double allowance;  // --fail-on-slower; negative: not given
        bool countWork;
        std::vector<int> failures;
        int failed, slower;
        bool lost;
        const char* type;
        const char* message;
        const char* report;
    } cases[] = {
        {"the same", pairedResult("default", even), false, 10.0, false, {}, 0, 0, false, "", "verdict same",
         "verdicts: default same"},
        {"the two sides draw different pictures", pairedResult("default", even), true, 10.0, false,
         {RC_BENCH_FAILED_PICTURES_DIFFER}, 1, 0, false, "picture", "the two sides draw different pictures",
         "verdicts: default not compared (different pictures), flat same"},
        // Pictures that differ are never compared, however much slower.
        {"different pictures and slower", pairedResult("default", twentyPercent), true, 10.0, false,
         {RC_BENCH_FAILED_PICTURES_DIFFER}, 1, 0, false, "picture", "the two sides draw different pictures",
         "default not compared (different pictures)"},
        {"one pair kept", pairedResult("default", {0.01}), false, 10.0, false, {RC_BENCH_FAILED_LOST}, 0, 0, true,
         "lost", "lost: 1 pair kept, too few for a verdict", "some configurations kept fewer than two pairs (see the rows)"},
        {"no pair kept", pairedResult("default", {}), false, 10.0, false, {RC_BENCH_FAILED_LOST}, 0, 0, true, "lost",
         "lost: 0 pairs kept, too few for a verdict", "some configurations kept fewer than two pairs (see the rows)"},
        {"slower past the allowance", pairedResult("default", twentyPercent), false, 10.0, false,
         {RC_BENCH_FAILED_SLOWER}, 0, 1, false, "slower", "slower by +20.0%, more than --fail-on-slower 10% allows",
         "verdicts: default slower +20.0%"},
        {"slower within the allowance", pairedResult("default", twentyPercent), false, 25.0, false, {}, 0, 0, false, "",
         "verdict slower", "verdicts: default slower +20.0%"},
        {"a lost count", withWorkLost(pairedResult("default", even), "the baseline: hung"), false, 10.0, true,
         {RC_BENCH_FAILED_LOST}, 0, 0, true, "lost", "lost: instruction count: the baseline: hung", "the baseline: hung"},
        // A side's picture that fails its validation fails the configuration,
        // whichever side, and the two sides' agreeing does not save it.
        {"both pictures pass", withValidation(pairedResult("default", even), nullptr, nullptr), false, 10.0, false, {},
         0, 0, false, "", "validation this program pass, the baseline pass", "verdicts: default same"},
        {"the baseline's picture fails", withValidation(pairedResult("default", even), nullptr, "fail (worst 200)"),
         false, 10.0, false, {RC_BENCH_FAILED_VALIDATION}, 1, 0, false, "validation",
         "the baseline&#39;s picture: fail (worst 200)", "the baseline's picture: fail (worst 200)"},
        {"this program's picture fails", withValidation(pairedResult("default", even), "fail (worst 90)", nullptr),
         false, 10.0, false, {RC_BENCH_FAILED_VALIDATION}, 1, 0, false, "validation",
         "this program&#39;s picture: fail (worst 90)", "this program's picture: fail (worst 90)"},
        {"both pictures fail alike", withValidation(pairedResult("default", twentyPercent), "fail (a)", "fail (b)"),
         false, 10.0, false, {RC_BENCH_FAILED_VALIDATION, RC_BENCH_FAILED_VALIDATION, RC_BENCH_FAILED_SLOWER}, 1, 1,
         false, "validation", "validation this program FAIL, the baseline FAIL", "the baseline's picture: fail (b)"},
        {"more work past the allowance", withCountedWork(pairedResult("default", even), 10e6, 12e6), false, 10.0, true,
         {RC_BENCH_FAILED_SLOWER}, 0, 1, false, "slower", "more work by +20.00%, more than --fail-on-slower 10% allows",
         "+20.00%"},
    };
    // A configuration that keeps fewer than two pairs gets no verdict and fails as lost, whatever
    // its pairs show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BenchPlan plan;
        plan.baseline = "/opt/old/zarelloop-bench";
        plan.options.failOnSlower = c.allowance;
        plan.options.countWork = c.countWork;
        // The flat configuration always passes. With work counted, its two sides count 10e6 each,
        // so it stays at +0%.
        BenchPairedResult flat = pairedResult("flat", even);
        if (c.countWork) flat = withCountedWork(flat, 10e6, 10e6);
        BenchRecord record = pairedRecord({c.result, flat});
        // pictureDiffers is set on the record after pairing, so it reaches only the default
        // configuration.
        record.paired[0].pictureDiffers = c.pictureDiffers;
        // A paired run has no saved run, so it is judged only from its own pairs and sides.
        rcBenchDecide(&plan, nullptr, &record);

        EXPECT_EQ(kinds(record.paired[0].failures), c.failures);
        EXPECT_TRUE(record.paired[1].failures.empty());
        EXPECT_EQ(record.tally.failed, c.failed);
        EXPECT_EQ(record.tally.slower, c.slower);
        EXPECT_EQ(record.tally.lost, c.lost);
        EXPECT_FALSE(record.tally.noDriver);

        const std::string xml = rcBenchJunitXml(&record);
        // Only default can fail, so failures is 0 or 1 of the 2 tests.
        EXPECT_NE(xml.find(std::string("tests=\"2\" failures=\"") + (*c.type == '\0' ? "0" : "1") + "\""),
                  std::string::npos)
            << xml;
        const std::string testcase = junitCase(xml, "zarelloop-bench.paired", "default");
        ASSERT_FALSE(testcase.empty()) << xml;
        if (*c.type == '\0') {
            EXPECT_EQ(testcase.find("<failure"), std::string::npos) << testcase;
        } else {
            EXPECT_NE(testcase.find("type=\"" + std::string(c.type) + "\""), std::string::npos) << testcase;
        }
        EXPECT_NE(testcase.find(c.message), std::string::npos) << testcase;

        const std::string report = reportText(rcBenchMakeReport(&plan, &record));
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
        // Every paired report must name the baseline program it ran beside, whether or not
        // anything failed.
        EXPECT_NE(report.find("paired with /opt/old/zarelloop-bench in one session"), std::string::npos) << report;
    }
}

// Deciding again starts over: a record decided twice holds the second
// decision alone, not both added up.
TEST(BenchDecisions, DecidingAgainReplacesTheDecision) {
    Rounds run;
    run.savedFaster(1.5);
    run.first().lost.push_back({"load figures", "driver crashed, SIGSEGV"});
    rcBenchDecide(&run.plan, &run.saved, &run.record);
    // The second decision must not add to the first: it still gives one slower, two comparisons,
    // and the lost and slower failures once each.
    rcBenchDecide(&run.plan, &run.saved, &run.record);
    EXPECT_EQ(run.record.tally.slower, 1);
    EXPECT_EQ(run.record.comparisons.size(), 2u);
    EXPECT_EQ(run.first().failures.size(), 2u);

    run.first().lost.clear();
    // With no saved run and the lost figure cleared, the earlier comparisons, the slower count and
    // every failure must be gone.
    rcBenchDecide(&run.plan, nullptr, &run.record);
    EXPECT_TRUE(run.record.comparisons.empty());
    EXPECT_EQ(run.record.tally.slower, 0);
    EXPECT_FALSE(run.record.tally.lost);
    EXPECT_TRUE(run.first().failures.empty());
}

TEST(BenchTerminal, AParagraphIsWrappedAtSpacesWithinTheWidth) {
    const struct {
        const char* paragraph;
        int width;
        const char* text;
    } cases[] = {
        {"a short paragraph", 40, "a short paragraph\n"},
        {"the quick brown fox jumps", 10, "the quick\nbrown fox\njumps\n"},
        {"aaaa bbbb", 9, "aaaa bbbb\n"},  // a line may fill the width exactly
        {"aaaa bbbb", 8, "aaaa\nbbbb\n"},
        {"a unbreakableword b", 5, "a\nunbreakableword\nb\n"},  // a word longer than the width stands alone
        {"unbreakableword", 5, "unbreakableword\n"},
        {"  one two three", 9, "  one two\n  three\n"},  // the paragraph's indent on every line
        {"    --fail-on-slower", 10, "    --fail-on-slower\n"},
        {"spaces  between   words", 40, "spaces between words\n"},
        {"", 40, "\n"},
    };
    // Words split at runs of spaces and rejoin with a single space. The leading indent repeats on
    // every line, and an empty paragraph still ends in a newline.
    for (const auto& c : cases) EXPECT_EQ(rcBenchWrapParagraph(c.paragraph, c.width), c.text) << c.paragraph;
}

// COLUMNS is the user's text: a number past an int's range once went
// through atoi, which glibc wraps (4294967316 to 20).
TEST(BenchTerminal, TheWidthIsColumnsWhenItIsASensibleWholeNumber) {
    const struct {
        const char* columns;
        int width;
    } cases[] = {
        {"80", 80},
        {"20", 20},
        {"10000", 10000},
        {nullptr, RC_BENCH_LOG_WIDTH},
        {"", RC_BENCH_LOG_WIDTH},
        {"19", RC_BENCH_LOG_WIDTH},
        {"0", RC_BENCH_LOG_WIDTH},
        {"-80", RC_BENCH_LOG_WIDTH},
        {"80x", RC_BENCH_LOG_WIDTH},
        {" 80", RC_BENCH_LOG_WIDTH},
        {"10001", RC_BENCH_LOG_WIDTH},
        {"4294967316", RC_BENCH_LOG_WIDTH},
        {"99999999999999999999999", RC_BENCH_LOG_WIDTH},
    };
    // Only plain digits from 20 to 10000 are taken. Unset, empty, signed, padded, suffixed, too
    // small or too large values all fall back to RC_BENCH_LOG_WIDTH.
    for (const auto& c : cases)
        EXPECT_EQ(rcBenchColumnsWidth(c.columns), c.width) << (c.columns != nullptr ? c.columns : "(unset)");
}

// A paragraph is one string, laid out by whoever shows it: a line break in
// one would survive the terminal's wrapping as a line of the wrong width.
TEST(BenchReport, NoParagraphHoldsALineBreak) {
    Rounds rounds;
    // The rounds run is set up to produce as many paragraphs as possible: a failed picture, a lost
    // figure, counted work at +5.00%, and a run 50% slower.
    rounds.plan.validatePictures = true;
    rounds.plan.options.countWork = true;
    rounds.first().validation = RC_BENCH_FAIL;
    rounds.first().lost.push_back({"load figures", "driver crashed, SIGSEGV"});
    rounds.first().workCounted = true;
    rounds.first().instructionsPerFrame = 42e6;
    rounds.saved.configs[0].workCounted = true;
    rounds.saved.configs[0].instructionsPerFrame = 40e6;
    rounds.savedFaster(1.5);
    rcBenchDecide(&rounds.plan, &rounds.saved, &rounds.record);

    BenchPlan pairedPlan;
    pairedPlan.baseline = "/opt/old/zarelloop-bench";
    pairedPlan.options.countWork = true;
    pairedPlan.options.againstEnv = {"MESA_X=1"};
    // The paired run adds counted work at +20%, a configuration with one pair and a lost count,
    // and a dropped-pair note. Each of these writes its own paragraph.
    BenchRecord paired = pairedRecord({withCountedWork(pairedResult("default", {0.2, 0.2}), 10e6, 12e6),
                                       withWorkLost(pairedResult("flat", {0.01}), "the baseline: hung")});
    paired.paired[0].dropped = {"pair 3: the baseline crashed or hung while drawing"};
    rcBenchDecide(&pairedPlan, nullptr, &paired);

    const struct {
        const char* what;
        BenchReport report;
    } reports[] = {
        {"rounds compared and counted", rcBenchMakeReport(&rounds.plan, &rounds.record)},
        {"paired and counted", rcBenchMakeReport(&pairedPlan, &paired)},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.what);
        ASSERT_GE(r.report.sections.size(), 2u);
        // The answer lines, the paragraphs before and after each table, and every table cell are
        // all checked.
        for (const std::string& line : r.report.answer) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        for (const BenchSection& section : r.report.sections) {
            for (const std::vector<std::string>* paragraphs : {&section.before, &section.after})
                for (const std::string& paragraph : *paragraphs)
                    EXPECT_EQ(paragraph.find('\n'), std::string::npos) << paragraph;
            for (const std::vector<std::string>& row : section.table.rows)
                for (const std::string& cell : row) EXPECT_EQ(cell.find('\n'), std::string::npos) << cell;
        }
    }
}
