#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/program/figures/verdict.h"
#include "bench/program/outputs/page.h"
#include "bench/program/outputs/paired_plot.h"
#include "bench/program/run/pairs.h"
#include "bench/tests/support/text.h"

namespace {

// The number in attribute name="..." of the first element that starts
// with head, from position from.
double attribute(const std::string& svg, const std::string& head, const std::string& name, size_t from = 0) {
    size_t at = svg.find(head, from);
    if (at == std::string::npos) return NAN;
    at = svg.find(" " + name + "=\"", at);
    return at == std::string::npos ? NAN : std::stod(svg.substr(at + name.size() + 3));
}

// A software renderer's configuration and a GPU's: the plot shows the CPU
// time's pairs of the first and the wall time's of the second, as the
// verdicts rest on them.
std::vector<BenchPairedResult> results() {
    BenchPairedResult software;
    software.name = "default";
    software.softwareRenderer = true;
    software.cpuLogRatios = {std::log(1.10), std::log(1.12), std::log(1.11),
                             std::log(1.09), std::log(1.13), std::log(1.10)};
    software.wallLogRatios = std::vector<double>(6, std::log(0.5));
    rcBenchPairedVerdict(&software, 0.95);
    BenchPairedResult gpu;
    gpu.name = "<wire>";
    gpu.cpuLogRatios = std::vector<double>(6, std::log(3.0));
    gpu.wallLogRatios = {std::log(0.99), std::log(1.01), std::log(1.0), std::log(0.995), std::log(1.005), std::log(1.0)};
    rcBenchPairedVerdict(&gpu, 0.95);
    gpu.pictureDiffers = true;
    BenchPairedResult none;
    none.name = "flat";
    rcBenchPairedVerdict(&none, 0.95);
    return {software, gpu, none};
}

}  // namespace

TEST(BenchPairedPage, ThePlotHasADotPerPairOfTheMeasureTheVerdictRestsOn) {
    const std::vector<BenchPairedResult> paired = results();
    const std::vector<PairedPlotRow> rows = rcBenchPairedPlotRows(&paired);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].verdict, "not compared");
    const std::string svg = rcBenchPairedPlotSvg(&rows, RC_BENCH_THRESHOLD);
    EXPECT_EQ(count(svg, "<circle class=\"pair\""), 12u);
    for (const char* title : {"pair 1: +10.0%", "pair 2: +12.0%", "pair 3: +11.0%", "pair 1: -1.0%", "pair 2: +1.0%"})
        EXPECT_NE(svg.find(std::string("<title>") + title + "</title>"), std::string::npos) << title;
    EXPECT_EQ(svg.find("-50.0%"), std::string::npos);  // the software renderer's wall time is not its verdict's
    EXPECT_NE(svg.find("&lt;wire&gt;"), std::string::npos);
    EXPECT_EQ(svg.find("<wire>"), std::string::npos);
    EXPECT_NE(svg.find("no pair kept"), std::string::npos);
    // Only configurations with an interval get a bar.
    EXPECT_EQ(count(svg, "<g class=\"interval\">"), 2u);

    // The band lies symmetric about zero, and every dot lies on the axis
    // at its own change: zero's line, then 10 % to the right of it.
    const double zero = attribute(svg, "<line class=\"zero\"", "x1");
    const double bandLeft = attribute(svg, "<rect class=\"band\"", "x");
    const double bandWidth = attribute(svg, "<rect class=\"band\"", "width");
    EXPECT_NEAR(bandLeft + bandWidth / 2, zero, 0.1);
    const double perShare = bandWidth / (2 * RC_BENCH_THRESHOLD);
    EXPECT_NEAR(attribute(svg, "<circle class=\"pair\"", "cx"), zero + 0.10 * perShare, 0.2);
    // Wide enough for every dot: the furthest stays inside the axis.
    const double width = attribute(svg, "<svg", "width");
    for (size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) {
        const double x = attribute(svg, "<circle", "cx", at);
        EXPECT_GT(x, 0.0);
        EXPECT_LT(x, width);
    }
}

// Two pairs give a very wide interval: it runs off the axis with an arrow
// at each end instead of squeezing the dots into a point.
TEST(BenchPairedPage, AVeryWideIntervalRunsOffTheAxis) {
    PairedPlotRow row;
    row.name = "default";
    row.changes = {0.01, 0.05};
    row.median = 0.03;
    row.interval = true;
    row.low = -2.0;
    row.high = 2.5;
    std::vector<PairedPlotRow> rows = {row};
    std::string svg = rcBenchPairedPlotSvg(&rows, RC_BENCH_THRESHOLD);
    EXPECT_EQ(count(svg, "<polygon class=\"beyond\""), 2u);
    EXPECT_NE(svg.find(">+20%</text>"), std::string::npos) << svg;
    EXPECT_EQ(svg.find(">+30%</text>"), std::string::npos) << svg;
    // An interval a little wider than the dots is shown whole.
    rows[0].low = -0.05;
    rows[0].high = 0.11;
    svg = rcBenchPairedPlotSvg(&rows, RC_BENCH_THRESHOLD);
    EXPECT_EQ(count(svg, "<polygon"), 0u);
    EXPECT_NE(svg.find("-10%</text>"), std::string::npos) << svg;
}

// A side may report any time it likes: changes near the largest double
// once made the axis infinite and the search for its step endless. The plot
// is made, every dot and the median at the axis's edge.
TEST(BenchPairedPage, AChangeNearTheLargestNumberSitsAtTheEdge) {
    for (double change : {1.75e308, 1e300, 1e6}) {
        PairedPlotRow row;
        row.name = "default";
        row.changes = {0.01, change};
        row.median = change;
        row.interval = true;
        row.low = 0.01;
        row.high = change;
        std::vector<PairedPlotRow> rows = {row};
        const std::string svg = rcBenchPairedPlotSvg(&rows, RC_BENCH_THRESHOLD);
        const double width = attribute(svg, "<svg", "width");
        for (size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) {
            const double x = attribute(svg, "<circle", "cx", at);
            EXPECT_GT(x, 0.0) << change;
            EXPECT_LT(x, width) << change;
        }
        // Every position a number (a title may say +inf%).
        for (const char* bad : {"=\"inf", "=\"-inf", "=\"nan", "=\"-nan", ",inf", ",nan", ",-nan", " inf,", " nan,"})
            EXPECT_EQ(svg.find(bad), std::string::npos) << change << " " << bad;
    }
}

TEST(BenchPairedPage, APairedPageLeadsWithItsVerdictsAndShowsThePairs) {
    const std::vector<BenchPairedResult> paired = results();
    ResultsPage page;
    page.answer = {"this program paired against /opt/old/zarelloop-bench"};
    BenchTable table;
    table.columns = {BenchColumn{"configuration", 18, true, 0}, BenchColumn{"change", 8}};
    table.rows = {{"default", "+11.0%"}};
    page.verdicts = {BenchSection{{}, table, {}}};
    page.pairedPlot = rcBenchPairedPlotRows(&paired);
    const std::string html = rcBenchResultsPageHtml(&page);
    const size_t answer = html.find("<section class=\"answer\">");
    ASSERT_NE(answer, std::string::npos);
    EXPECT_LT(answer, html.find("this program paired against"));
    EXPECT_LT(html.find("<td class=\"text\">default</td><td>+11.0%</td>"), html.find("<h2>Pairs</h2>"));
    EXPECT_NE(html.find("<svg class=\"paired\""), std::string::npos);
    // No configurations of a run of rounds, so no heading for them.
    EXPECT_EQ(html.find("<h2>Configurations</h2>"), std::string::npos);
}

// A history page where paired runs are recorded: the latest paired run of
// each machine, newest first; a history holding only paired runs is not
// called empty.
TEST(BenchPairedPage, TheHistoryShowsTheLatestPairedRunOfEveryMachine) {
    auto point = [](int64_t run, const char* machine, const char* configuration, const char* verdict) {
        HistoryPairedPoint p;
        p.runId = run;
        p.time = "2026-01-0" + std::to_string(run) + "T10:00:00Z";
        p.machine = machine;
        p.row.configuration = configuration;
        p.row.verdict = verdict;
        p.row.change = 0.01 * static_cast<double>(run);
        return p;
    };
    const std::vector<HistoryPairedPoint> points = {
        point(1, "rig-a", "default", "slower"), point(1, "rig-a", "flat", "same"),
        point(2, "rig-b", "default", "faster"), point(3, "rig-a", "default", "same"),
    };
    const std::vector<HistoryPairedPoint> latest = rcBenchLatestPairedByMachine(&points);
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest[0].runId, 3);
    EXPECT_EQ(latest[0].machine, "rig-a");
    EXPECT_EQ(latest[1].runId, 2);
    EXPECT_EQ(latest[1].machine, "rig-b");

    ResultsPage page;
    page.withHistory = true;
    page.pairedHistory = points;
    const std::string html = rcBenchResultsPageHtml(&page);
    EXPECT_EQ(html.find("The history holds no run"), std::string::npos);
    EXPECT_NE(html.find("The latest paired run of every machine"), std::string::npos);
    EXPECT_NE(html.find("<td>+3.0%</td>"), std::string::npos);
    EXPECT_EQ(html.find("<td>+1.0%</td>"), std::string::npos);  // rig-a's older run
    EXPECT_EQ(html.find("data-plot=\"history-score\""), std::string::npos);  // no rows to plot
}
