/*
 * Checks how a finished run's record becomes a report. rcBenchDecide fills the record's tally and
 * verdicts, and rcBenchMakeReport then turns plan and record into sections of tables and notes
 * that rcBenchTableText prints. Decide is run again after every change to the record, because the
 * tally the tests read is the one it last left. The fixture builds two configurations and marks
 * flat's load figures as lost. The tests cover column alignment, the exit-status tally, skipped
 * drivers, a run where no driver started, and comparison against a saved run with a slowdown
 * allowance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/program/figures/decisions.h"
#include "bench/program/figures/stats.h"
#include "bench/program/outputs/report.h"
#include "bench/program/outputs/terminal.h"
#include "bench/tests/support/records.h"
#include "bench/tests/support/text.h"

namespace {

// Two configurations on one driver: default measured in full, flat with its
// load figures lost.
struct Fixture : RoundsRun {
    // By default one unnamed driver is used; the timings given lead to a 3 ms median frame for
    // both configurations, which the score 3333 below relies on.
    explicit Fixture(bool validate = false, std::vector<std::string> drivers = {""})
        : RoundsRun(roundsRun({"default", "flat"}, 2, {2.0, 4.0, 3.0, 3.0}, {3.0, 3.0}, drivers)) {
        plan.validatePictures = validate;
        for (BenchDriverRun& driver : record.drivers) {
            for (BenchResult& r : driver.results) {
                r.loadMeasured = true;
                r.triangles = 182;
                r.area = 89000.0f;
            }
            // results[1] is flat, second in the name list: its load is marked unmeasured and given
            // a lost note, which puts a remark after its row and sets the tally's lost flag.
            driver.results[1].loadMeasured = false;
            driver.results[1].lost.push_back({"load figures", "driver crashed, SIGSEGV"});
        }
    }
};

}  // namespace

// Every figure stands under its heading, a lost figure is named after its
// row, and only a validating run has the picture column.
TEST(BenchReport, TheTerminalTablesLineUp) {
    // Runs once without and once with validation, since the picture column and the pass remark
    // appear only in the second.
    for (bool validate : {false, true}) {
        Fixture fixture(validate);
        fixture.record.drivers[0].results[0].validation = validate ? RC_BENCH_PASS : RC_BENCH_NOT_VALIDATED;
        rcBenchDecide(&fixture.plan, nullptr, &fixture.record);
        BenchReport report = rcBenchMakeReport(&fixture.plan, &fixture.record);
        ASSERT_GE(report.sections.size(), 2u);
        const std::vector<std::string> frames = lines(rcBenchTableText(&report.sections[0].table));
        // A heading line and one row for each configuration.
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].find("picture") != std::string::npos, validate);
        EXPECT_EQ(frames[0].find("lost"), std::string::npos);  // a remark has no heading
        // Adding 5, the length of the word, gives the position just past "score", the column's
        // right edge; the four characters before it in each row must be the score.
        const size_t score = frames[0].find("score") + 5;
        for (const std::string& row : {frames[1], frames[2]}) {
            EXPECT_EQ(row.compare(score - 4, 4, "3333"), 0) << row;  // 10 x 1000 / 3 ms, right-aligned under it
        }
        EXPECT_EQ(frames[1].find("lost"), std::string::npos) << frames[1];
        // The remark follows the row after two spaces and names the lost figure and its reason
        // from the fixture.
        EXPECT_NE(frames[2].find("  lost: load figures: driver crashed, SIGSEGV"), std::string::npos) << frames[2];
        if (validate) {
            EXPECT_NE(frames[1].find("  pass (worst difference 0"), std::string::npos) << frames[1];
        }

        const std::vector<std::string> load = lines(rcBenchTableText(&report.sections[1].table));
        ASSERT_EQ(load.size(), 3u);
        // Every row is as long as the heading, so a missing cell is padded rather than shortened.
        EXPECT_EQ(load[1].size(), load[0].size()) << load[1];
        EXPECT_EQ(load[2].size(), load[0].size()) << load[2];
        // Flat's unmeasured triangle count shows as a dash, right-aligned under the nine
        // characters of the heading word.
        EXPECT_EQ(load[2].compare(load[0].find("triangles"), 9, "        -"), 0) << load[2];
    }
}

// One failed picture and one lost figure; with no saved run there is nothing to be slower than, so
// slower stays 0.
TEST(BenchReport, TheTallyDecidesTheExitStatus) {
    Fixture fixture(true);
    fixture.record.drivers[0].results[0].validation = RC_BENCH_FAIL;
    rcBenchDecide(&fixture.plan, nullptr, &fixture.record);
    BenchReport report = rcBenchMakeReport(&fixture.plan, &fixture.record);
    EXPECT_EQ(fixture.record.tally.failed, 1);
    EXPECT_TRUE(fixture.record.tally.lost);
    EXPECT_EQ(fixture.record.tally.slower, 0);
    // The tally's notes are the lines before the last section.
    const std::vector<std::string>& notes = report.sections.back().before;
    EXPECT_NE(std::find(notes.begin(), notes.end(), "validation: 0 passed, 1 failed"), notes.end());
    EXPECT_EQ(notes.back(), "some figures were lost (see the rows)");

    // Clearing flat's lost note alone turns lost off, even though its loadMeasured is still false.
    Fixture whole;
    whole.record.drivers[0].results[1].lost.clear();
    rcBenchDecide(&whole.plan, nullptr, &whole.record);
    EXPECT_FALSE(whole.record.tally.lost);
    // Fewer rounds of timings than the plan's two count as lost even without any note.
    whole.record.drivers[0].results[1].rounds = 1;  // a round without timings
    rcBenchDecide(&whole.plan, nullptr, &whole.record);
    EXPECT_TRUE(whole.record.tally.lost);
}

// A driver that never drew gets no tables, but the side-by-side table says
// it was skipped.
TEST(BenchReport, ASkippedDriverIsNamedOnlySideBySide) {
    // Two named drivers; the second is marked as never started and skipped.
    Fixture fixture(false, {"llvmpipe", "iris"});
    BenchDriverRun& iris = fixture.record.drivers[1];
    iris.started = false;
    iris.skipped = true;
    rcBenchDecide(&fixture.plan, nullptr, &fixture.record);
    BenchReport report = rcBenchMakeReport(&fixture.plan, &fixture.record);
    // llvmpipe's three sections, the side-by-side table and the notes.
    ASSERT_EQ(report.sections.size(), 5u);
    EXPECT_EQ(report.sections[0].before, std::vector<std::string>{"driver llvmpipe"});
    const BenchTable& side = report.sections[3].table;
    ASSERT_EQ(side.rows.size(), 2u);
    // In the side-by-side row the skipped driver's cells read skipped and a dash, and that skip
    // alone sets the tally's lost flag.
    EXPECT_EQ(side.rows[0], (std::vector<std::string>{"default", "3.000", "1.00", "skipped", "-"}));
    EXPECT_TRUE(fixture.record.tally.lost);
}

// When no driver could start, one line says so and why: no empty tables, no
// "some figures were lost".
TEST(BenchReport, NoDriverStartingIsOneLine) {
    // Both drivers get the same skip reason, and the single line joins them with "; ".
    Fixture fixture(false, {"iris", "radeonsi"});
    for (BenchDriverRun& driver : fixture.record.drivers) {
        driver.started = false;
        driver.skipped = true;
        driver.skipReason = "did not start: the GL draws with llvmpipe";
    }
    rcBenchDecide(&fixture.plan, nullptr, &fixture.record);
    BenchReport report = rcBenchMakeReport(&fixture.plan, &fixture.record);
    ASSERT_EQ(report.sections.size(), 1u);
    EXPECT_EQ(report.sections[0].before,
              std::vector<std::string>{"no driver could start: iris did not start: the GL draws with llvmpipe; "
                                       "radeonsi did not start: the GL draws with llvmpipe"});
    EXPECT_TRUE(report.sections[0].table.columns.empty());
    EXPECT_TRUE(fixture.record.tally.noDriver);
    // The answer the report leads with is that same line, and no score is given.
    EXPECT_EQ(report.answer, report.sections[0].before);
    EXPECT_TRUE(report.scores.empty());

    fixture.record.drivers[1].started = true;  // one of them drew: the usual report
    fixture.record.drivers[1].skipped = false;
    rcBenchDecide(&fixture.plan, nullptr, &fixture.record);
    report = rcBenchMakeReport(&fixture.plan, &fixture.record);
    EXPECT_FALSE(fixture.record.tally.noDriver);
    EXPECT_GT(report.sections.size(), 1u);
}

// Only a slower verdict past the allowance counts against the run.
TEST(BenchReport, AComparisonCountsWhatIsSlowerThanAllowed) {
    Fixture fixture;
    SavedRun saved;
    for (const char* name : {"default", "flat"}) {
        SavedConfig config;
        config.config = {name, 320, 200};
        // 400 saved frames of 2 ms against 400 current ones of 3 ms: (3 - 2) / 2 gives the +50.0%
        // in the table.
        config.frameMs = std::vector<double>(400, 2.0);
        config.roundMedianMs = {2.0, 2.02, 1.98, 2.0};
        saved.configs.push_back(config);
    }
    for (BenchResult& r : fixture.record.drivers[0].results) {
        r.frameMs.assign(400, 3.0);
        r.roundMedianMs = {3.0, 3.03, 2.97, 3.0};
        // The stats are recomputed so they agree with the 3 ms frames; a 3 ms median gives the
        // score 3333.
        r.stats = rcBenchFrameStats(r.frameMs);
    }
    // An allowance of -1 leaves the check off and 60 % is not exceeded, so only 10 % counts both
    // configurations as slower. The table and the answer read the same in all three cases.
    for (double allowance : {-1.0, 10.0, 60.0}) {
        fixture.plan.options.failOnSlower = allowance;
        rcBenchDecide(&fixture.plan, &saved, &fixture.record);
        BenchReport report = rcBenchMakeReport(&fixture.plan, &fixture.record);
        EXPECT_EQ(fixture.record.tally.slower, allowance >= 0.0 && allowance < 50.0 ? 2 : 0) << allowance;
        // The comparison table follows the driver's three sections.
        const BenchTable& table = report.sections[3].table;
        ASSERT_EQ(table.rows.size(), 2u);
        EXPECT_EQ(table.rows[0][3], "+50.0%");
        EXPECT_EQ(table.rows[0][5], "4/4");
        EXPECT_EQ(table.rows[0].back(), "slower");
        // The answer the page leads with: the score, the verdicts, the loss.
        EXPECT_EQ(report.comparison, 3);
        EXPECT_EQ(report.scores, std::vector<std::string>{"score 3333"});
        EXPECT_EQ(report.answer, (std::vector<std::string>{"against the saved run: 2 slower",
                                                           "some figures were lost (see the rows)"}));
    }
}
