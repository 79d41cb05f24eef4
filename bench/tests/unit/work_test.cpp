/*
 * Tests the counting of a frame's work, from reading an instruction total out of a callgrind dump
 * to every output that reports it. The total is parsed, divided by the counted frames, compared
 * against an old figure through a gate of its own, and formatted with a unit. The figure then goes
 * out as a JSON line and comes back from a saved run. Comparisons against a saved run, and runs
 * paired with a baseline, are checked to put the work's verdict ahead of the time's in reports,
 * JUnit XML, pages and history. Each comparison calls rcBenchDecide before rcBenchMakeReport, and
 * the last test changes an environment variable and restores it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/figures/decisions.h"
#include "bench/program/figures/stats.h"
#include "bench/program/figures/work.h"
#include "bench/program/outputs/changes_report.h"
#include "bench/program/outputs/json_lines.h"
#include "bench/program/outputs/junit.h"
#include "bench/program/outputs/page_content.h"
#include "bench/program/outputs/report.h"
#include "bench/program/outputs/work_report.h"
#include "bench/program/run/pairs.h"
#include "bench/program/run/work_count.h"
#include "bench/program/setup/configs.h"
#include "bench/tests/support/records.h"
#include "bench/tests/support/text.h"

namespace {

// A callgrind dump as valgrind 3.19 writes it for --dump-before, cut
// short: the instructions are the only event.
const char* const kInstructionsOnly =
    "# callgrind format\n"
    "version: 1\n"
    "creator: callgrind-3.19.0\n"
    "pid: 5921\n"
    "cmd:  ./zarelloop-bench --count-side default --size 320x200 --platform glx\n"
    "part: 2\n"
    "desc: Timerange: Basic block 1262101316 - 1263652001\n"
    "desc: Trigger: --dump-before=rcBenchCountMark\n"
    "positions: line\n"
    "events: Ir\n"
    "summary: 250083043\n"
    "ob=(1) /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so\n"
    "fl=(1) ???\n"
    "fn=(1) 0x00000000004c2a10\n"
    "0 12\n"
    "fl=(2) /usr/src/app/frame_loop.cpp\n"
    "fn=(2) rcFrame(AppContext*)\n"
    "41 9\n"
    "calls=1 0\n"
    "42 100\n"
    "totals: 250083043\n";

// With the cache simulation on, Ir is one column of several, and not
// always the first in another tool's layout.
const char* const kSeveralEvents =
    "desc: D1 cache: 49152 B, 64 B, 12-way associative\n"
    "cmd: prog\n"
    "events: Dr Ir I1mr ILmr\n"
    "fl=a.c\n"
    "fn=main\n"
    "1 5 7 0 0\n"
    "summary: 51 3347069891 12 4\n";

}  // namespace

// Each case gives the dump text, whether a total is read, the expected total, and a fragment of
// the expected error. The cases cover carriage returns before the newline, totals past 32 bits, a
// dump with no summary line, a summary whose words lack a colon, and an Ir column that is missing
// or beyond the summary's last value.
TEST(BenchWorkCount, ReadsTheInstructionTotalOfACallgrindFile) {
    const struct {
        const char* what;
        std::string text;
        bool read;
        uint64_t instructions;
        const char* error;
    } cases[] = {
        {"instructions only", kInstructionsOnly, true, 250083043ULL, ""},
        {"several events", kSeveralEvents, true, 3347069891ULL, ""},
        {"Windows line ends", "events: Ir\r\nsummary: 77\r\n", true, 77, ""},
        {"a count past 32 bits", "events: Ir\nsummary: 123456789012345\n", true, 123456789012345ULL, ""},
        {"no summary: the process was killed", "events: Ir\nfl=a.c\nfn=main\n1 5\n", false, 0, "no summary line"},
        {"empty", "", false, 0, "not a callgrind output"},
        {"garbage", "\x7f" "ELF\x02\x01 binary junk\nsummary 12\n", false, 0, "not a callgrind output"},
        {"no instruction event", "events: Dr Dw\nsummary: 1 2\n", false, 0, "no Ir event"},
        {"a short summary", "events: Dr Ir\nsummary: 1\n", false, 0, "no instruction total"},
        {"a total that is not a count", "events: Ir\nsummary: 12x4\n", false, 0, "is not a count"},
        {"a total too large", "events: Ir\nsummary: 99999999999999999999999\n", false, 0, "is not a count"},
    };
    for (const auto& c : cases) {
        // instructions is checked only when the parse succeeds; after a failure the tests pin only
        // the message, not what the output holds.
        uint64_t instructions = 0;
        std::string error;
        EXPECT_EQ(rcBenchParseCallgrindTotal(c.text, &instructions, &error), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(instructions, c.instructions) << c.what;
        } else {
            // The error is matched by substring, so the message may carry more context around the
            // fragment.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
}

// A count with no frames or no work is refused rather than turned into a figure.
TEST(BenchWorkCount, TheWorkOfAFrameIsTheCountOverTheFrames) {
    // Worked values: 250083043 / 20 = 12504152.15 and 2894118604 / 8 = 361764825.5. Zero or
    // negative frames, and a zero count, are refused.
    const struct {
        uint64_t count;
        int frames;
        bool known;
        double perFrame;
    } cases[] = {
        {250083043ULL, 20, true, 12504152.15},
        {2894118604ULL, 8, true, 361764825.5},
        {100, 1, true, 100.0},
        {1000, 0, false, 0.0},    // no frames counted
        {1000, -3, false, 0.0},
        {0, 20, false, 0.0},      // no work at all: the marks were not between frames
    };
    for (const auto& c : cases) {
        // perFrame starts at -1 so a success that writes nothing would show; on refusal only a
        // non-empty error is required.
        double perFrame = -1.0;
        std::string error;
        EXPECT_EQ(rcBenchWorkPerFrame(c.count, c.frames, &perFrame, &error), c.known) << c.count << " " << c.frames;
        if (c.known) EXPECT_DOUBLE_EQ(perFrame, c.perFrame);
        else EXPECT_FALSE(error.empty());
    }
}

// Cases around 1000 bracket the gate in both directions: 1009 and 991 (±0.9 %) are the same, while
// 1011 and 989 (±1.1 %) are slower and faster.
TEST(BenchWorkCount, AChangeBeyondTheGateIsMoreOrLessWork) {
    const struct {
        double old, now;
        int verdict;
    } cases[] = {
        {41.6e6, 41.6e6, RC_BENCH_SAME},     {1000.0, 1009.0, RC_BENCH_SAME},   {1000.0, 991.0, RC_BENCH_SAME},
        {1000.0, 1011.0, RC_BENCH_SLOWER},   {1000.0, 989.0, RC_BENCH_FASTER},  {1000.0, 2000.0, RC_BENCH_SLOWER},
        {1000.0, 500.0, RC_BENCH_FASTER},
    };
    for (const auto& c : cases) EXPECT_EQ(rcBenchWorkVerdict(c.old, c.now), c.verdict) << c.old << " -> " << c.now;
    // The change is relative to the old figure: (1011 - 1000) / 1000 = 0.011.
    EXPECT_NEAR(rcBenchWorkChange(1000.0, 1011.0), 0.011, 1e-12);

    // Three significant figures with a unit of thousands, millions or billions. Below a thousand
    // the figure has no unit, and NaN, the mark of no count, prints as "-".
    EXPECT_EQ(rcBenchInstructionsText(41611267.2), "41.6 M");
    EXPECT_EQ(rcBenchInstructionsText(1.234e9), "1.23 G");
    EXPECT_EQ(rcBenchInstructionsText(812345.0), "812 k");
    EXPECT_EQ(rcBenchInstructionsText(950.0), "950");
    EXPECT_EQ(rcBenchInstructionsText(std::nan("")), "-");
}

// A counted figure goes into the JSON line, an uncounted one is null, and
// a saved run reads both back; a count that is not a number is refused.
TEST(BenchWorkCount, TheCountTravelsThroughTheJsonLines) {
    // A result built by hand with two 3 ms frames and one round; its stats come from
    // rcBenchFrameStats, like the other fields the JSON line writes.
    BenchResult counted;
    counted.name = "default";
    counted.width = 320;
    counted.height = 200;
    counted.rounds = 1;
    counted.frameMs = {3.0, 3.0};
    counted.roundMedianMs = {3.0};
    counted.stats = rcBenchFrameStats(counted.frameMs);
    counted.workCounted = true;
    counted.instructionsPerFrame = 41611267.2;
    // The uncounted copy keeps instructionsPerFrame at 41611267.2, so the null in its line must
    // come from workCounted being false, not from the value.
    BenchResult uncounted = counted;
    uncounted.name = "flat";
    uncounted.workCounted = false;
    const std::string countedLine = rcBenchJsonLine(&counted), uncountedLine = rcBenchJsonLine(&uncounted);
    EXPECT_NE(countedLine.find("\"instructions_per_frame\":41611267.2"), std::string::npos) << countedLine;
    EXPECT_NE(uncountedLine.find("\"instructions_per_frame\":null"), std::string::npos) << uncountedLine;

    SavedRun run;
    std::string error;
    // The two lines joined by newlines form the saved file, and the configurations come back in
    // line order.
    ASSERT_TRUE(rcBenchParseSavedRun(countedLine + "\n" + uncountedLine + "\n", "old.json", &run, &error)) << error;
    ASSERT_EQ(run.configs.size(), 2u);
    EXPECT_TRUE(run.configs[0].workCounted);
    EXPECT_DOUBLE_EQ(run.configs[0].instructionsPerFrame, 41611267.2);
    EXPECT_FALSE(run.configs[1].workCounted);

    // The ten characters of the number are replaced by the JSON string "many", so the field is
    // present but not a number, and the parse must fail with an error naming the instruction
    // count.
    std::string bad = countedLine;
    bad.replace(bad.find("41611267.2"), 10, "\"many\"");
    EXPECT_FALSE(rcBenchParseSavedRun(bad + "\n", "old.json", &run, &error));
    EXPECT_NE(error.find("instruction count"), std::string::npos) << error;
}

namespace {

// One configuration counted in this run and in the saved one.
struct Compared : RoundsRun {
    // The saved run the comparison reads. It is built from this run's own driver record, so times
    // match until a test changes them, and only the counts set below differ.
    SavedRun saved;

    // One configuration, "default", over 4 rounds of 400 frames of 3 ms, with round medians within
    // 1 % of 3 ms. savedCounted false stands for a saved run that did not count its work.
    Compared(double oldCount, double newCount, bool savedCounted = true)
        : RoundsRun(roundsRun({"default"}, 4, std::vector<double>(400, 3.0), {3.0, 3.03, 2.97, 3.0})) {
        plan.options.countWork = true;
        saved = savedRun(record.drivers[0]);
        saved.configs[0].workCounted = savedCounted;
        saved.configs[0].instructionsPerFrame = oldCount;
        // The current count is set on the record's result after savedRun has copied the record, so
        // the two sides can differ.
        BenchResult& r = record.drivers[0].results[0];
        r.workCounted = true;
        r.instructionsPerFrame = newCount;
    }
};

// Returns the first section whose first line before its table starts with "work compared"; rfind
// at position 0 is a prefix test. It returns nullptr when there is none, which callers assert
// against.
const BenchSection* workSection(const BenchReport* report) {
    for (const BenchSection& section : report->sections)
        if (!section.before.empty() && section.before[0].rfind("work compared", 0) == 0) return &section;
    return nullptr;
}

}  // namespace

// Work has a gate of its own beside the time's verdict: the same times with
// 5 % more work is slower in work, and counts against --fail-on-slower only
// past its allowance.
TEST(BenchWorkCount, AComparisonGatesTheWorkOnItsOwn) {
    // The allowance in these cases is read as a percentage: +5 % counts as slower at 2 but not at
    // 10, and -1 counts nothing. The change column shows "-" when the saved run lacks a count.
    const struct {
        double oldCount, newCount;
        bool savedCounted;
        double allowance;
        const char* change;
        const char* verdict;
        int slower;
    } cases[] = {
        {40e6, 42e6, true, -1.0, "+5.00%", "slower", 0},
        {40e6, 42e6, true, 2.0, "+5.00%", "slower", 1},
        {40e6, 42e6, true, 10.0, "+5.00%", "slower", 0},
        {40e6, 40.2e6, true, 0.0, "+0.50%", "same", 0},
        {40e6, 36e6, true, 0.0, "-10.00%", "faster", 0},
        {40e6, 42e6, false, 0.0, "-", "not counted in the saved run", 0},
    };
    for (const auto& c : cases) {
        Compared compared(c.oldCount, c.newCount, c.savedCounted);
        compared.plan.options.failOnSlower = c.allowance;
        // rcBenchDecide fills the record's comparisons and tally, which rcBenchMakeReport then
        // reads, so the order of these calls matters.
        rcBenchDecide(&compared.plan, &compared.saved, &compared.record);
        const BenchReport report = rcBenchMakeReport(&compared.plan, &compared.record);
        const BenchSection* section = workSection(&report);
        ASSERT_NE(section, nullptr);
        ASSERT_EQ(section->table.rows.size(), 1u);
        const std::vector<std::string>& row = section->table.rows[0];
        // Columns: 0 name, 1 old count, 2 new count, 3 change, 4 verdict.
        EXPECT_EQ(row[3], c.change) << c.verdict;
        EXPECT_EQ(row[4], c.verdict);
        EXPECT_EQ(compared.record.tally.slower, c.slower) << c.verdict << " " << c.allowance;
        // The work leads where both runs counted it; else the time does.
        EXPECT_EQ(report.answer[c.savedCounted ? 0 : 1], std::string("work against the saved run: 1 ") + c.verdict);
        // The column of the counts in the driver's second table.
        const BenchTable& load = report.sections[1].table;
        // The driver's second section is its load table, whose last column shows the current count
        // in the same format as rcBenchInstructionsText.
        EXPECT_EQ(load.columns.back().heading, "instr/frame");
        EXPECT_EQ(load.rows[0].back(), rcBenchInstructionsText(c.newCount));
    }
}

TEST(BenchWorkCount, APairedRunShowsBothSidesWork) {
    BenchPlan plan;
    plan.baseline = "/old/zarelloop-bench";
    plan.options.countWork = true;
    plan.options.failOnSlower = 1.0;
    // The reason for the lost count, expected verbatim in the last cell of the lost
    // configuration's row.
    const char* const lostWhy = "the baseline: the counted process failed (exit status 2)";
    // Three configurations with no time difference in their pairs: 40 M to 42 M (+5 %), unchanged
    // at 40 M, and a count lost on the baseline's side.
    BenchRecord record = pairedRecord({withCountedWork(pairedResult("default", {0.0, 0.0}), 40e6, 42e6),
                                       withCountedWork(pairedResult("flat", {0.0, 0.0}), 40e6, 40e6),
                                       withWorkLost(pairedResult("wireframe", {0.0, 0.0}), lostWhy)});
    // No saved run: a paired run compares against the baseline given in plan.
    rcBenchDecide(&plan, nullptr, &record);
    const BenchReport report = rcBenchMakeReport(&plan, &record);
    const BenchSection* section = workSection(&report);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->table.rows.size(), 3u);
    const std::vector<std::string>& first = section->table.rows[0];
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 5),
              (std::vector<std::string>{"default", "40.0 M", "42.0 M", "+5.00%", "slower"}));
    // The last column holds the reason a count was lost, and is empty where both sides were
    // counted.
    EXPECT_EQ(first.back(), "");
    EXPECT_EQ(section->table.rows[1][4], "same");
    EXPECT_EQ(section->table.rows[2][4], "lost");
    EXPECT_EQ(section->table.rows[2].back(), lostWhy);
    EXPECT_EQ(record.tally.slower, 1);
    // With an allowance of 1, the +5 % configuration adds one slower; the lost count sets
    // tally.lost without adding to slower.
    EXPECT_TRUE(record.tally.lost);
}

// Where the work was counted on both sides its verdict leads every output
// that states one, and the time's, the noisier figure, follows with its
// interval: a count 10 % up is "slower" though the time, 50 % down, says
// "faster" (load on the machine can do that to a time, not to a count).
TEST(BenchWorkCount, TheCountedWorkLeadsAndTheTimeFollowsAsTheNoisierFigure) {
    // The count rises 10 % (40 M to 44 M), and doubling the saved times below makes this run's
    // time 50 % lower.
    Compared compared(40e6, 44e6);
    for (double& ms : compared.saved.configs[0].frameMs) ms *= 2.0;
    for (double& ms : compared.saved.configs[0].roundMedianMs) ms *= 2.0;
    rcBenchDecide(&compared.plan, &compared.saved, &compared.record);
    const BenchConfigComparison& c = compared.record.comparisons.at(0);
    // The leading verdict follows the work, though the time alone says faster.
    EXPECT_EQ(rcBenchLeadingVerdict(&c), RC_BENCH_SLOWER);
    EXPECT_EQ(c.time.verdict, RC_BENCH_FASTER);
    // The time's interval follows in the parentheses, so only the prefix up to it is fixed.
    EXPECT_EQ(rcBenchComparisonVerdicts(&c).rfind("slower in work (+10.00%); time, the noisier figure: faster, -50.0% (", 0), 0u)
        << rcBenchComparisonVerdicts(&c);

    const BenchReport report = rcBenchMakeReport(&compared.plan, &compared.record);
    const std::vector<std::string> verdicts = {"work against the saved run: 1 slower",
                                               "time against the saved run, the noisier figure: 1 faster"};
    EXPECT_EQ(std::vector<std::string>(report.answer.begin(), report.answer.begin() + 2), verdicts);
    // The terminal ends with them; the work's table comes before the time's,
    // and carries the time's change, interval and verdict beside its own.
    ASSERT_EQ(report.verdicts, static_cast<int>(report.sections.size()) - 1);
    EXPECT_EQ(report.sections.back().before, verdicts);
    ASSERT_TRUE(report.workLeads);
    // Both fields are section indices; the work's table must come before the time's.
    ASSERT_LT(report.workComparison, report.comparison);
    const std::vector<std::string>& row = report.sections[static_cast<size_t>(report.workComparison)].table.rows.at(0);
    EXPECT_EQ(row[4], "slower");
    // Columns 5 to 7 of the work's row carry the time's change, interval and verdict beside the
    // work's own.
    EXPECT_EQ(row[5], "-50.0%");
    EXPECT_NE(row[6], "-");
    EXPECT_EQ(row[7], "faster");
    const std::string text = reportText(report);
    EXPECT_LT(text.find("work compared with the saved run"), text.find("time compared with the saved run, the noisier"))
        << text;

    // junitCase picks out the testcase "default" of the suite "zarelloop-bench".
    const std::string testcase = junitCase(rcBenchJunitXml(&compared.record), "zarelloop-bench", "default");
    const size_t work = testcase.find("against the saved run (40.0 M): slower (the verdict that leads)");
    ASSERT_NE(work, std::string::npos) << testcase;
    EXPECT_LT(work, testcase.find("time, the noisier figure: compared -50.0% against the saved run")) << testcase;

    // The page leads with the work's table, then the time's; the
    // configuration's card says the work's verdict first too.
    compared.record.drivers[0].renderer = "llvmpipe";
    const ResultsPage page = rcBenchRunPage(&compared.plan, &compared.record, &report, "");
    ASSERT_EQ(page.verdicts.size(), 2u);
    EXPECT_EQ(page.verdicts[0].before.at(0).rfind("work compared", 0), 0u);
    EXPECT_EQ(page.verdicts[1].before.at(0).rfind("time compared", 0), 0u);
    // The verdict lines go to page.verdicts, and no page section repeats them as its opening
    // lines.
    for (const BenchSection& section : page.sections) EXPECT_NE(section.before, verdicts);
    ASSERT_EQ(page.configs.size(), 1u);
    EXPECT_EQ(page.configs[0].runs.at(0).comparison.rfind(
                  "work slower (+10.00%), the verdict that leads; time, the noisier figure: ", 0),
              0u)
        << page.configs[0].runs.at(0).comparison;
}

TEST(BenchWorkCount, APairedRunLeadsWithTheCountedWork) {
    BenchPlan plan;
    plan.baseline = "/old/zarelloop-bench";
    plan.options.countWork = true;
    // Eight pairs with a log ratio of -0.5 make the time faster, while the count goes from 40 M to
    // 44 M, 10 % more work.
    const std::vector<double> faster(8, -0.5);
    BenchRecord record = pairedRecord({withCountedWork(pairedResult("default", faster), 40e6, 44e6)});
    rcBenchDecide(&plan, nullptr, &record);
    const BenchPairedResult& r = record.paired[0];
    EXPECT_EQ(rcBenchPairedLeadingVerdict(&r), RC_BENCH_SLOWER);
    EXPECT_EQ(r.verdict, RC_BENCH_FASTER);

    // The line keeps the time's verdict under "verdict" and adds the work's, naming the work as
    // the leading figure.
    const std::string line = rcBenchPairedJsonLine(&r, plan.baseline, &record);
    for (const char* field : {"\"verdict\":\"faster\"", "\"work_verdict\":\"slower\"", "\"leading_figure\":\"work\"",
                              "\"leading_verdict\":\"slower\""})
        EXPECT_NE(line.find(field), std::string::npos) << field << " in " << line;

    const BenchReport report = rcBenchMakeReport(&plan, &record);
    ASSERT_GE(report.answer.size(), 3u);
    // answer[1] heads the per-configuration verdicts, and answer[2] is the indented line for
    // "default".
    EXPECT_EQ(report.answer[1], "verdicts, the counted work's leading:");
    EXPECT_EQ(report.answer[2].rfind("  default: slower in work (+10.00%); time, the noisier figure: faster, -", 0), 0u)
        << report.answer[2];
    // The last section opens with the same heading as the answer.
    EXPECT_EQ(report.sections.back().before.at(0), report.answer[1]);

    const std::string testcase = junitCase(rcBenchJunitXml(&record), "zarelloop-bench.paired", "default");
    const size_t work = testcase.find("slower (the verdict that leads)");
    ASSERT_NE(work, std::string::npos) << testcase;
    EXPECT_LT(work, testcase.find("time, the noisier figure: verdict faster")) << testcase;
}

// A series that counted its work: --changes names its time's changes as
// the noisier figure beside the work's, which lead, in the text and the
// JSON lines alike; a series of times alone is worded as before.
TEST(BenchWorkCount, TheHistorysTimeChangesFollowTheCountedWork) {
    // A work series leads; a time series in a history where the work leads is the noisier figure
    // and does not lead; a time series alone leads, worded without the note.
    const struct {
        bool work, workLeads;
        const char* figure;
        bool leads;
    } cases[] = {
        {true, true, "default on rig-a, work: +10.4% slower", true},
        {false, true, "default on rig-a, time, the noisier figure (the counted work leads): -54.0% faster", false},
        {false, false, "default on rig-a, time: -54.0% faster", true},
    };
    for (const auto& c : cases) {
        HistoryChange change;
        change.series = "default on rig-a";
        change.work = c.work;
        change.workLeads = c.workLeads;
        // 0.104 prints as "+10.4%" and -0.54 as "-54.0%".
        change.point.size.change = c.work ? 0.104 : -0.54;
        const std::string text = rcBenchChangeText(&change);
        EXPECT_EQ(text.rfind(c.figure, 0), 0u) << text;
        const std::string line = rcBenchChangeJsonLine(&change);
        // The JSON line's "leads" field must match how the text words the series.
        EXPECT_NE(line.find(std::string("\"leads\":") + (c.leads ? "true" : "false")), std::string::npos) << line;
    }
}

// The test's own frame counts come from the environment, as two whole
// numbers; anything else (a number past an int's range once went through
// sscanf's %d, whose overflow is undefined) leaves the usual counts.
TEST(BenchWorkCount, TheFramesChosenInTheEnvironmentAreTwoCountsInOrder) {
    // The frame counts are read for the "default" configuration.
    const BenchConfig* config = rcBenchFindConfig("default");
    ASSERT_NE(config, nullptr);
    const struct {
        const char* chosen;
        int first, second;
    } cases[] = {
        {"2,6", 2, 6},
        {"1,1000000", 1, 1000000},
        {nullptr, RC_BENCH_COUNT_FIRST_FRAMES, RC_BENCH_COUNT_SECOND_FRAMES},
        {"6,2", RC_BENCH_COUNT_FIRST_FRAMES, RC_BENCH_COUNT_SECOND_FRAMES},
        {"2,2", RC_BENCH_COUNT_FIRST_FRAMES, RC_BENCH_COUNT_SECOND_FRAMES},
        {"0,6", RC_BENCH_COUNT_FIRST_FRAMES, RC_BENCH_COUNT_SECOND_FRAMES},
        {"2,6x", RC_BENCH_COUNT_FIRST_FRAMES, RC_BENCH_COUNT_SECOND_FRAMES},
        {"2", RC_BENCH_COUNT_FIRST_FRAMES, RC_BENCH_COUNT_SECOND_FRAMES},
        {"2,1000001", RC_BENCH_COUNT_FIRST_FRAMES, RC_BENCH_COUNT_SECOND_FRAMES},
        {"4294967297,4294967300", RC_BENCH_COUNT_FIRST_FRAMES, RC_BENCH_COUNT_SECOND_FRAMES},
        {"-2,6", RC_BENCH_COUNT_FIRST_FRAMES, RC_BENCH_COUNT_SECOND_FRAMES},
    };
    // The variable's value is copied into a string before the loop, since setenv and unsetenv may
    // invalidate the pointer getenv returned; it is restored afterwards so other tests see it
    // unchanged.
    const char* saved = std::getenv("ZARELLOOP_BENCH_COUNT_FRAMES");
    const std::string kept = saved != nullptr ? saved : "";
    for (const auto& c : cases) {
        // The accepted pairs are two whole numbers, the first at least 1 and below the second,
        // with the second at most 1000000 in these cases. Reversed, equal, zero, negative,
        // trailing text, a single number, or values past 32 bits fall back to the constants.
        if (c.chosen != nullptr)
            setenv("ZARELLOOP_BENCH_COUNT_FRAMES", c.chosen, 1);
        else
            unsetenv("ZARELLOOP_BENCH_COUNT_FRAMES");
        // The array starts at zero and every case expects non-zero values, so rcBenchCountFrames
        // must write both entries, on refusal too.
        int frames[2] = {0, 0};
        rcBenchCountFrames(config, frames);
        EXPECT_EQ(frames[0], c.first) << (c.chosen != nullptr ? c.chosen : "(unset)");
        EXPECT_EQ(frames[1], c.second) << (c.chosen != nullptr ? c.chosen : "(unset)");
    }
    // Puts the variable back as it was before the test, or removes it if it was unset.
    if (saved != nullptr)
        setenv("ZARELLOOP_BENCH_COUNT_FRAMES", kept.c_str(), 1);
    else
        unsetenv("ZARELLOOP_BENCH_COUNT_FRAMES");
}
