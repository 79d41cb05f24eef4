#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "base/png_file.h"
#include "base/rgb_image.h"
#include "bench/program/figures/decisions.h"
#include "bench/program/outputs/page.h"
#include "bench/program/outputs/page_content.h"
#include "bench/program/outputs/report.h"
#include "bench/program/setup/invocation.h"
#include "bench/program/setup/plan.h"
#include "bench/tests/support/records.h"
#include "bench/tests/support/text.h"

namespace {

const HistoryChangeFilter kEverything;

// A recorded row, as the history gives it back.
HistoryPoint historyPoint(int64_t run, const char* time, const char* driver, const char* configuration,
                          double medianMs, int score, const char* machine, int frames, const char* commandLine) {
    HistoryPoint point;
    point.runId = run;
    point.time = time;
    point.driver = driver;
    point.configuration = configuration;
    point.medianMs = medianMs;
    point.score = score;
    point.machine = machine;
    point.frames = frames;
    point.commandLine = commandLine;
    return point;
}

PageRun run(const char* driver, std::vector<double> frames) {
    PageRun r;
    r.driver = driver;
    r.picture = std::string("pictures/") + driver + ".png";
    r.frameMs = frames;
    return r;
}

ResultsPage samplePage() {
    ResultsPage page;
    page.header = {{"renderer", "llvmpipe"}, {"command line", "zarelloop-bench --only '<script>alert(1)</script>'"}};
    BenchTable table;
    table.columns = {BenchColumn{"configuration", 18, true, 0}, BenchColumn{"median ms", 9}};
    table.rows = {{"default", "1.9 <fast & smooth>"}};
    page.sections = {BenchSection{{"score: 1 <best>"}, table, {}}};
    PageConfig config{"default", "320x200", {run("llvmpipe", {1.0, 2.0, 3.0})}};
    config.runs[0].reference = "pictures/default-reference.png";
    config.runs[0].difference = "pictures/default-difference.png";
    config.runs[0].validation = "FAIL (worst difference 80)";
    config.runs[0].failed = true;
    config.runs[0].cpuMs = {0.5, 0.6, 0.7};
    config.runs[0].gpuMedianMs = 0.25;
    page.configs.push_back(config);
    page.configs.push_back(PageConfig{"</script><b>odd", "320x200", {run("llvmpipe", {4.0})}});
    return page;
}

// The figures the page's script plots.
nlohmann::json pageData(const std::string& html) {
    const std::string open = "<script type=\"application/json\" id=\"bench-data\">";
    size_t from = html.find(open);
    EXPECT_NE(from, std::string::npos);
    from += open.size();
    return nlohmann::json::parse(html.substr(from, html.find("</script>", from) - from));
}

}  // namespace

TEST(BenchPage, TextFromTheRunCannotBreakThePage) {
    const ResultsPage page = samplePage();
    std::string html = rcBenchResultsPageHtml(&page);
    EXPECT_EQ(html.find("<script>alert"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("<td>1.9 &lt;fast &amp; smooth&gt;</td>"), std::string::npos);
    EXPECT_NE(html.find("<p>score: 1 &lt;best&gt;</p>"), std::string::npos);
    EXPECT_NE(html.find("<h3>&lt;/script&gt;&lt;b&gt;odd"), std::string::npos);
    // A configuration name inside the figures cannot end their script element.
    nlohmann::json data = pageData(html);
    EXPECT_EQ(data["configs"][1]["name"], "</script><b>odd");
    // The page's own script elements: the figures, the chart library, the page's script.
    EXPECT_EQ(count(html, "</script>"), 3u);
}

TEST(BenchPage, ThePageNeedsNoNetwork) {
    // The files built into the page cannot end their element early.
    for (const unsigned char* asset : {rcBenchPageUplotJs, rcBenchPageUplotCss, rcBenchPageScript, rcBenchPageStyle}) {
        std::string text = reinterpret_cast<const char*>(asset);
        EXPECT_GT(text.size(), 100u);
        EXPECT_EQ(text.find("</"), std::string::npos);
    }
    ResultsPage page = samplePage();
    page.withHistory = true;
    page.history = {historyPoint(1, "2026-01-01T10:00:00Z", "llvmpipe", "default", 2.0, 5000, "", 1200, "bench")};
    std::string html = rcBenchResultsPageHtml(&page);
    for (const char* outside : {"src=\"http", "href=\"http", "src=\"//", "href=\"//", "@import", "@font-face",
                                "url(http", "url(//"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    EXPECT_NE(html.find("var uPlot="), std::string::npos);
}

TEST(BenchPage, EveryConfigurationGetsItsPicturesPlotsAndFigures) {
    ResultsPage page = samplePage();
    // A configuration whose timings were all lost gets no empty plots.
    PageRun lost = run("llvmpipe", {});
    lost.lost = "lost: timings: driver crashed, SIGSEGV";
    page.configs.push_back(PageConfig{"antialias", "320x200", {lost}});
    std::string html = rcBenchResultsPageHtml(&page);
    EXPECT_EQ(count(html, "<img "), 5u);  // last frame, reference and difference; the others' last frames
    EXPECT_NE(html.find("src=\"pictures/default-difference.png\""), std::string::npos);
    EXPECT_EQ(count(html, "data-plot=\"frames\""), 2u);
    EXPECT_EQ(count(html, "data-plot=\"distribution\""), 2u);
    EXPECT_EQ(count(html, "data-plot=\"history"), 0u);  // no history asked for
    EXPECT_NE(html.find("class=\"note fail\">picture: FAIL"), std::string::npos);
    EXPECT_NE(html.find("lost: timings: driver crashed, SIGSEGV"), std::string::npos);
    EXPECT_EQ(html.find("lost: lost:"), std::string::npos);
    EXPECT_NE(html.find("no frame times arrived"), std::string::npos);

    nlohmann::json data = pageData(html);
    const nlohmann::json& first = data["configs"][0]["drivers"][0];
    EXPECT_EQ(first["frameMs"], nlohmann::json({1.0, 2.0, 3.0}));
    EXPECT_EQ(first["cpuMs"], nlohmann::json({0.5, 0.6, 0.7}));
    EXPECT_TRUE(first["gpuMs"].empty());
    EXPECT_TRUE(first["cpuMedianMs"].is_null());  // not measured: no level line
    EXPECT_EQ(first["gpuMedianMs"], 0.25);
}

// The page leads with the answer: the scores, the other answer lines and the
// verdicts come before the run's header and the tables.
TEST(BenchPage, TheAnswerComesFirst) {
    ResultsPage page = samplePage();
    page.scores = {"score 3333"};
    page.answer = {"against the saved run: 1 slower"};
    BenchTable verdicts;
    verdicts.columns = {BenchColumn{"configuration", 18, true, 0}, BenchColumn{"verdict", 0, true, 2}};
    verdicts.rows = {{"default", "slower"}};
    page.verdicts = {BenchSection{{"compared with the saved run"}, verdicts, {}}};
    const std::string html = rcBenchResultsPageHtml(&page);
    const size_t score = html.find("<p class=\"score\">score 3333</p>");
    const size_t verdict = html.find("<td class=\"text\">slower</td>");
    ASSERT_NE(score, std::string::npos);
    ASSERT_NE(verdict, std::string::npos);
    EXPECT_LT(score, html.find("<p>against the saved run: 1 slower</p>"));
    EXPECT_LT(verdict, html.find("<table class=\"header\">"));
    EXPECT_LT(html.find("<table class=\"header\">"), html.find("<h2>Results</h2>"));
}

// The run's answer stands beside the scores: the report's lines, and what
// the history says of this machine's series; a run compared with nothing
// says so rather than show a score alone.
TEST(BenchPage, TheRunsAnswerStandsBesideTheScore) {
    ResultsPage page = samplePage();
    page.scores = {"score 297"};
    std::string html = rcBenchResultsPageHtml(&page);
    const size_t lead = html.find("<div class=\"lead\">\n<div class=\"scores\">\n<p class=\"score\">score 297</p>\n"
                                  "</div>\n<div class=\"verdict\">\n<p>no verdict: the run was compared with nothing");
    EXPECT_NE(lead, std::string::npos) << html;

    // Nine runs at one level, then two at four times it: too few after the
    // step to confirm it, but the newest runs suggest it.
    page.withHistory = true;
    for (int i = 0; i < 11; ++i) {
        HistoryPoint point = historyPoint(i + 1, "2026-11-20T01:00:00Z", "llvmpipe", "default",
                                          i < 9 ? 3.0 * (1.0 + 0.001 * (i % 3)) : 4.0 * 3.003, 300, "rig-a", 100, "zb");
        point.label = "night-" + std::to_string(i + 1);
        page.history.push_back(point);
    }
    rcBenchAddHistoryChanges(&page.history, &kEverything, &page.changes, &page.suspected);
    ASSERT_TRUE(page.changes.empty());
    ASSERT_EQ(page.suspected.size(), 1u);
    html = rcBenchResultsPageHtml(&page);
    const std::string suspected = "suspected: default on rig-a, time +300.0% slower: night-9 to night-10";
    const size_t answer = html.find("<p>the history: no change confirmed in this machine&#39;s series</p>\n"
                                    "<p>the history&#39;s newest runs, too few to confirm a change, suggest one: " +
                                    suspected + "</p>");
    ASSERT_NE(answer, std::string::npos) << html;
    EXPECT_LT(html.find("<p class=\"score\">score 297</p>"), answer);
    EXPECT_LT(answer, html.find("<table class=\"header\">"));
    EXPECT_EQ(html.find("no verdict"), std::string::npos);
    // The list says the newest runs are too few, and lists the suspicion apart.
    EXPECT_NE(html.find("<p>No change confirmed in this machine's series (a change needs 6 runs on either "
                        "side).</p>\n<p class=\"newest\">The newest 5 runs of a series are too few to confirm a change "
                        "(6 must follow it): 1 suspected"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<li class=\"suspected slower\">"), std::string::npos);
    EXPECT_EQ(html.find("<li class=\"change "), std::string::npos);
    // Its mark on the plot, at the first run of the step, told apart.
    const std::string data = "\"changes\":[{\"run\":9,\"slower\":true,\"suspected\":true,\"text\":\"" + suspected;
    EXPECT_NE(html.find(data), std::string::npos) << html;
}

// A history that did not take the run is said before everything else, in
// the run's own words (escaped), with the command that adds it later.
TEST(BenchPage, AHistoryThatDidNotTakeTheRunIsSaidFirst) {
    ResultsPage page = samplePage();
    page.scores = {"score 3333"};
    page.historyMissed = "the history postgresql://bench@db/h did not take this run (server <gone>); add it later "
                         "with: zarelloop-bench --history postgresql://bench@db/h --import run.json";
    const std::string html = rcBenchResultsPageHtml(&page);
    const size_t note = html.find("<p class=\"history-missed\"><strong>the history postgresql://bench@db/h did not "
                                  "take this run (server &lt;gone&gt;); add it later with: zarelloop-bench --history "
                                  "postgresql://bench@db/h --import run.json</strong></p>");
    ASSERT_NE(note, std::string::npos) << html;
    EXPECT_LT(note, html.find("<p class=\"score\">score 3333</p>"));
    const ResultsPage taken = samplePage();
    EXPECT_EQ(rcBenchResultsPageHtml(&taken).find("history-missed"), std::string::npos);
}

// A run of another frame count than the latest (a short validation run
// beside long runs) is marked in the list of runs, and the plots get each
// run's date, frame count and command line.
TEST(BenchPage, TheHistoryMarksRunsOfAnotherFrameCount) {
    ResultsPage page = samplePage();
    page.withHistory = true;
    page.history = {historyPoint(3, "2026-01-01T10:00:00Z", "llvmpipe", "default", 2.0, 5000, "", 58, "bench --validate"),
                    historyPoint(4, "2026-01-02T10:00:00Z", "llvmpipe", "default", 2.5, 4000, "", 1200, "bench"),
                    historyPoint(5, "2026-01-03T10:00:00Z", "llvmpipe", "default", 2.4, 4100, "", 1200, "bench")};
    const std::string html = rcBenchResultsPageHtml(&page);
    EXPECT_NE(html.find("The recorded runs: 3 (1 with another frame count than the latest, 1200"), std::string::npos);
    EXPECT_EQ(count(html, "<tr class=\"other\">"), 1u);
    EXPECT_NE(html.find("<tr class=\"other\"><td>3</td>"), std::string::npos);
    EXPECT_LT(html.find("<td>5</td>"), html.find("<td>4</td>"));  // newest first
    const nlohmann::json runs = pageData(html)["history"]["runs"];
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0]["frames"], 58);
    EXPECT_EQ(runs[0]["time"], "2026-01-01T10:00:00Z");
    EXPECT_EQ(runs[0]["command"], "bench --validate");
}

TEST(BenchPage, HistoryTrendsFollowTheRunsPerDriver) {
    // Run 3 lacks "wireframe"; run 5 ran softpipe beside llvmpipe.
    // Run 3 pooled 58 frames (one row lost some), run 5 4800.
    const std::vector<HistoryPoint> points = {
        historyPoint(3, "t3", "llvmpipe", "default", 2.0, 5000, "", 58, "bench --validate"),
        historyPoint(3, "t3", "llvmpipe", "antialias", 20.0, 500, "", 40, "bench --validate"),
        historyPoint(5, "t5", "llvmpipe", "default", 2.5, 4000, "", 4800, "bench"),
        historyPoint(5, "t5", "llvmpipe", "wireframe", 1.0, 10000, "", 4800, "bench"),
        historyPoint(5, "t5", "softpipe", "default", 10.0, 1000, "", 4800, "bench"),
    };
    HistoryTrends trends = rcBenchHistoryTrends(&points);
    EXPECT_EQ(trends.runIds, (std::vector<long long>{3, 5}));
    EXPECT_EQ(trends.times, (std::vector<std::string>{"t3", "t5"}));
    EXPECT_EQ(trends.frames, (std::vector<int>{58, 4800}));
    EXPECT_EQ(trends.commandLines, (std::vector<std::string>{"bench --validate", "bench"}));
    ASSERT_EQ(trends.scores.size(), 2u);
    EXPECT_EQ(trends.scores[0].label, "score, llvmpipe");
    EXPECT_DOUBLE_EQ(trends.scores[0].values[0], std::round(std::sqrt(5000.0 * 500.0)));
    EXPECT_DOUBLE_EQ(trends.scores[0].values[1], std::round(std::sqrt(4000.0 * 10000.0)));
    EXPECT_EQ(trends.scores[1].label, "score, softpipe");
    EXPECT_TRUE(std::isnan(trends.scores[1].values[0]));
    EXPECT_DOUBLE_EQ(trends.scores[1].values[1], 1000.0);

    ASSERT_EQ(trends.medians.size(), 4u);
    EXPECT_EQ(trends.medians[0].label, "default, llvmpipe");
    EXPECT_EQ(trends.medians[0].values, (std::vector<double>{2.0, 2.5}));
    EXPECT_EQ(trends.medians[2].label, "wireframe, llvmpipe");
    EXPECT_TRUE(std::isnan(trends.medians[2].values[0]));
    EXPECT_DOUBLE_EQ(trends.medians[2].values[1], 1.0);

    // With one driver the lines carry no driver name.
    const std::vector<HistoryPoint> one = {points[0], points[2]};
    trends = rcBenchHistoryTrends(&one);
    EXPECT_EQ(trends.scores[0].label, "score");
    EXPECT_EQ(trends.medians[0].label, "default");
}

TEST(BenchPage, HistoryOfAFleetShowsEachMachineAndItsLatestRun) {
    // rig-a ran twice, rig-b once between; rig-b's run lacks "wireframe".
    const std::vector<HistoryPoint> points = {
        historyPoint(1, "t1", "llvmpipe", "default", 2.0, 5000, "rig-a", 1200, "bench"), historyPoint(1, "t1", "llvmpipe", "wireframe", 1.0, 10000, "rig-a", 1200, "bench"),
        historyPoint(2, "t2", "llvmpipe", "default", 4.0, 2500, "rig-b", 1200, "bench"), historyPoint(3, "t3", "llvmpipe", "default", 2.5, 4000, "rig-a", 1200, "bench"),
        historyPoint(3, "t3", "llvmpipe", "wireframe", 1.5, 6000, "rig-a", 1200, "bench"),
    };
    HistoryTrends trends = rcBenchHistoryTrends(&points);
    ASSERT_EQ(trends.medians.size(), 3u);
    EXPECT_EQ(trends.medians[0].label, "default, rig-a");
    EXPECT_EQ(trends.medians[0].figure, "default");
    EXPECT_EQ(trends.medians[0].machine, "rig-a");
    EXPECT_DOUBLE_EQ(trends.medians[0].values[0], 2.0);
    EXPECT_TRUE(std::isnan(trends.medians[0].values[1]));
    EXPECT_DOUBLE_EQ(trends.medians[0].values[2], 2.5);
    EXPECT_EQ(trends.medians[2].label, "default, rig-b");
    ASSERT_EQ(trends.scores.size(), 2u);
    EXPECT_EQ(trends.scores[1].label, "score, rig-b");
    EXPECT_DOUBLE_EQ(trends.scores[1].values[1], 2500.0);

    // One row per machine: its latest run, its score (the geometric mean of
    // the run's scores) and each configuration's median.
    HistoryLatest latest = rcBenchLatestByMachine(&points);
    ASSERT_EQ(latest.columns.size(), 2u);
    EXPECT_EQ(latest.columns[1].configuration, "wireframe");
    ASSERT_EQ(latest.machines.size(), 2u);
    EXPECT_EQ(latest.machines[0].machine, "rig-a");
    EXPECT_EQ(latest.machines[0].runId, 3);
    EXPECT_EQ(latest.machines[0].score, 4899);  // of 4000 and 6000
    EXPECT_EQ(latest.machines[0].medianMs, (std::vector<double>{2.5, 1.5}));  // the latest run's, not the first's
    EXPECT_EQ(latest.machines[1].time, "t2");
    EXPECT_EQ(latest.machines[1].score, 2500);
    EXPECT_DOUBLE_EQ(latest.machines[1].medianMs[0], 4.0);
    EXPECT_TRUE(std::isnan(latest.machines[1].medianMs[1]));

    // The page's plots are the history it is given (its machine's series);
    // the table of latest runs is its own.
    ResultsPage page = samplePage();
    page.withHistory = true;
    page.history = {points[0], points[1], points[3], points[4]};
    page.latest = points;
    std::string html = rcBenchResultsPageHtml(&page);
    EXPECT_NE(html.find("<table class=\"results sortable machines\">"), std::string::npos);
    EXPECT_NE(html.find("<th>wireframe ms</th>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td class=\"text\">rig-b</td><td>2</td><td class=\"text\">t2</td><td>2500</td>"
                        "<td>4.000</td><td>-</td></tr>"),
              std::string::npos);
    EXPECT_EQ(pageData(html)["history"]["medians"].size(), 2u);
    EXPECT_EQ(pageData(html)["history"]["medians"][0]["label"], "default");

    // One machine: the labels stay as they were.
    const std::vector<HistoryPoint> one = {points[0], points[3]};
    EXPECT_EQ(rcBenchHistoryTrends(&one).medians[0].label, "default");
}

TEST(BenchPage, TheCommandLineReadsBackInAShell) {
    const char* argv[] = {"zarelloop-bench", "--report", "my results", "--only=default,flat", "it's", ""};
    EXPECT_EQ(rcBenchCommandLine(6, argv), "zarelloop-bench --report 'my results' --only=default,flat 'it'\\''s' ''");
}

namespace {

RgbImage plain(int width, int height, uint8_t level) {
    return RgbImage{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, level)};
}

}  // namespace

// The picture the running process wrote is found under the name it was
// written with, for a named driver and for the system's own, and a
// validation gets its reference and difference beside it.
TEST(BenchPublish, APageRunFindsItsPictureAndWritesTheValidationOnes) {
    namespace fs = std::filesystem;
    const std::string dir = ::testing::TempDir() + "bench_publish_page";
    const std::string references = dir + "/references";
    fs::remove_all(dir);
    std::string error;
    // The running processes write into the run's stage, where the page is made.
    const std::string stage = rcBenchReportStage(dir, "rig", 1);
    ASSERT_TRUE(rcBenchPrepareReportDir(dir, stage, &error)) << error;
    fs::create_directories(references);
    RgbImage reference = plain(8, 4, 100);
    ASSERT_TRUE(rcWritePng(references + "/default.png", &reference, &error)) << error;
    RgbImage picture = reference;
    picture.pixels[0] = 200;  // the top left pixel differs
    ASSERT_TRUE(rcWritePng(stage + "/" + rcBenchReportPicture("default", "softpipe", ""), &picture, &error)) << error;
    ASSERT_TRUE(rcWritePng(stage + "/" + rcBenchReportPicture("default", "", ""), &reference, &error)) << error;

    BenchResult result;
    result.name = "default";
    result.driver = "softpipe";
    result.renderer = "softpipe";
    result.frameMs = {1.0, 2.0, 3.0};
    result.rounds = 1;
    result.cpuMs = 0.5;
    result.gpuMs = std::nan("");
    result.validation = RC_BENCH_FAIL;
    result.worstDifference = 100;
    const std::vector<double> cpu = {0.4, 0.5, 0.6}, none;
    PageRun run = rcBenchPageRun(stage, &result, &cpu, &none, references);
    EXPECT_EQ(run.driver, "softpipe");
    EXPECT_EQ(run.picture, "pictures/default-softpipe.png");
    EXPECT_EQ(run.reference, "pictures/default-reference.png");
    EXPECT_EQ(run.difference, "pictures/default-softpipe-difference.png");
    EXPECT_TRUE(run.failed);
    EXPECT_EQ(run.validation.rfind("FAIL (worst difference 100", 0), 0u) << run.validation;
    EXPECT_EQ(run.cpuMs, cpu);
    EXPECT_TRUE(run.gpuMs.empty());
    EXPECT_TRUE(std::isnan(run.gpuMedianMs));
    RgbImage difference;
    ASSERT_TRUE(rcReadPng(stage + "/" + run.difference, &difference, &error)) << error;
    EXPECT_EQ(difference.pixels[0], 255);
    EXPECT_EQ(difference.pixels[1], 0);
    EXPECT_NE(difference.pixels[3], 255);  // the next pixel agrees
    EXPECT_EQ(run.differing, "1 of 32 pixels over " + std::to_string(RC_IMAGE_CHANNEL_TOLERANCE));

    // The system's own driver: named by its renderer, the picture without a driver.
    result.driver = "";
    result.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    result.validation = RC_BENCH_NOT_VALIDATED;
    const std::vector<double> shortCpu = {0.4};  // not one a frame: the median stands in
    run = rcBenchPageRun(stage, &result, &shortCpu, &none, references);
    EXPECT_EQ(run.driver, "llvmpipe");
    EXPECT_EQ(run.picture, "pictures/default.png");
    EXPECT_TRUE(run.reference.empty() && run.difference.empty() && run.validation.empty());
    EXPECT_TRUE(run.cpuMs.empty());
    EXPECT_DOUBLE_EQ(run.cpuMedianMs, 0.5);

    // A result without a picture shows none.
    result.name = "wireframe";
    EXPECT_TRUE(rcBenchPageRun(stage, &result, &cpu, &none, references).picture.empty());
    fs::remove_all(dir);
}

// Two runs given one folder at once: neither clears the other's stage, the
// page in place is whole and one run's, and the stages that killed runs of
// this host left are cleared, but not those of runs under way or of
// another host.
TEST(BenchPublish, RunsGivenOneFolderAtOnceKeepTheirOwnStages) {
    namespace fs = std::filesystem;
    const std::string dir = ::testing::TempDir() + "bench_publish_together";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string host = rcBenchStageHost();
    const std::string killed = rcBenchReportStage(dir, host, 2147483647);  // no such process
    const std::string elsewhere = rcBenchReportStage(dir, host + "-elsewhere", 2147483647);
    const std::string older = dir + "/.zarelloop-new";
    for (const std::string& left : {killed, elsewhere, older}) fs::create_directories(left + "/pictures");

    const std::string first = rcBenchReportStage(dir, host, getpid());
    const std::string second = rcBenchReportStage(dir, host, getppid());
    std::string error;
    ASSERT_TRUE(rcBenchPrepareReportDir(dir, first, &error)) << error;
    RgbImage picture = plain(4, 2, 10);
    ASSERT_TRUE(rcWritePng(first + "/" + rcBenchReportPicture("default", "", ""), &picture, &error)) << error;
    ASSERT_TRUE(rcBenchPrepareReportDir(dir, second, &error)) << error;
    EXPECT_TRUE(fs::exists(first + "/" + rcBenchReportPicture("default", "", "")));
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(older));
    EXPECT_TRUE(fs::exists(elsewhere));
    ASSERT_TRUE(rcWritePng(second + "/" + rcBenchReportPicture("flat", "", ""), &picture, &error)) << error;

    ResultsPage page;
    ASSERT_TRUE(rcBenchWriteResultsPage(dir, first, &page, &error)) << error;
    EXPECT_TRUE(fs::exists(dir + "/" + rcBenchReportPicture("default", "", "")));
    EXPECT_TRUE(fs::exists(second + "/" + rcBenchReportPicture("flat", "", "")));
    ASSERT_TRUE(rcBenchWriteResultsPage(dir, second, &page, &error)) << error;
    EXPECT_TRUE(fs::exists(dir + "/index.html"));
    EXPECT_TRUE(fs::exists(dir + "/" + rcBenchReportPicture("flat", "", "")));
    EXPECT_FALSE(fs::exists(dir + "/" + rcBenchReportPicture("default", "", "")));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    fs::remove_all(dir);
}

namespace {

// Text that holds every character HTML escapes, an entity among them, each
// kind marked by what it stands for (and no slash: a driver's name is part
// of a file's); and the same as the page must show it.
std::string hostile(const std::string& what) { return what + " <a href=\"x\" title='y'> & &amp; <b>"; }
std::string shown(const std::string& what) {
    return what + " &lt;a href=&quot;x&quot; title=&#39;y&#39;&gt; &amp; &amp;amp; &lt;b&gt;";
}

// The page before its scripts: the figures' JSON holds the same text, as JSON.
std::string markup(const std::string& html) { return html.substr(0, html.find("<script")); }

}  // namespace

// Text from the run, whichever characters it holds, is shown as text on the
// page made from the record, never taken for markup: in the header, the
// notes, the tables and the paragraphs, and inside attributes (a picture's
// file and caption name its driver).
TEST(BenchPage, EveryCharacterHtmlEscapesIsEscapedWhereverTheRunsTextGoes) {
    namespace fs = std::filesystem;
    const std::string soft = hostile("soft");
    RoundsRun run = roundsRun({"default", "flat"}, 1, {3.0, 3.1, 3.2, 3.3}, {3.15}, {soft, "llvmpipe"});
    run.plan.options.reportDir = ::testing::TempDir() + "bench_page_escaping";
    fs::remove_all(run.plan.options.reportDir);
    std::string error;
    run.plan.reportStage = rcBenchReportStage(run.plan.options.reportDir, "rig", 1);
    ASSERT_TRUE(rcBenchPrepareReportDir(run.plan.options.reportDir, run.plan.reportStage, &error)) << error;
    for (BenchDriverRun& driver : run.record.drivers) {
        driver.renderer = hostile("renderer");
        for (BenchResult& r : driver.results) {
            r.renderer = driver.renderer;
            std::ofstream(run.plan.reportStage + "/" + rcBenchReportPicture(r.name, r.driver, ""));
        }
    }
    run.record.drivers[0].results[1].lost.push_back({"load figures", hostile("crashed")});
    run.record.commandLine = hostile("zarelloop-bench");
    rcBenchDecide(&run.plan, nullptr, &run.record);
    const BenchReport report = rcBenchMakeReport(&run.plan, &run.record);
    ResultsPage page = rcBenchRunPage(&run.plan, &run.record, &report, hostile("rig"));
    page.withHistory = true;
    HistoryPoint point;
    point.runId = 1;
    point.driver = "llvmpipe";
    point.configuration = "default";
    point.machine = hostile("rig");
    point.commandLine = hostile("zarelloop-bench");
    page.history = {point};
    page.latest = {point};
    const std::string rounds = markup(rcBenchResultsPageHtml(&page));

    // A run in which no driver could start says why.
    RoundsRun none = roundsRun({"default"}, 1, {3.0}, {3.0}, {"gone"});
    none.record.drivers[0].started = false;
    none.record.drivers[0].skipped = true;
    none.record.drivers[0].skipReason = hostile("did not start");
    rcBenchDecide(&none.plan, nullptr, &none.record);
    const BenchReport noneReport = rcBenchMakeReport(&none.plan, &none.record);
    const ResultsPage nonePage = rcBenchRunPage(&none.plan, &none.record, &noneReport, "");
    const std::string skipped = markup(rcBenchResultsPageHtml(&nonePage));

    BenchPlan plan;
    plan.baseline = hostile("/opt/old/zarelloop-bench");
    BenchRecord paired = pairedRecord({pairedResult("default", {0.01, -0.01, 0.0, 0.005})});
    paired.paired[0].renderer = hostile("renderer");
    paired.commandLine = hostile("zarelloop-bench");
    rcBenchDecide(&plan, nullptr, &paired);
    const BenchReport pairedReport = rcBenchMakeReport(&plan, &paired);
    ResultsPage pairedPage = rcBenchRunPage(&plan, &paired, &pairedReport, "");
    pairedPage.withHistory = true;
    HistoryPairedPoint pairedPoint;
    pairedPoint.runId = 1;
    pairedPoint.machine = hostile("rig");
    pairedPoint.row.configuration = "default";
    pairedPoint.row.baseline = hostile("/opt/old/zarelloop-bench");
    pairedPoint.row.verdict = "same";
    pairedPage.pairedHistory = {pairedPoint};
    const std::string pairs = markup(rcBenchResultsPageHtml(&pairedPage));

    const struct {
        const std::string* html;
        std::string where, what;  // what: as the page shows it, escaped
    } cases[] = {
        {&rounds, "the renderer", "<tr><th>renderer</th><td>" + shown("renderer") + "</td></tr>"},
        {&rounds, "the driver", "<tr><th>driver</th><td>" + shown("soft") + "; llvmpipe</td></tr>"},
        {&rounds, "the command line", "<tr><th>command line</th><td>" + shown("zarelloop-bench") + "</td></tr>"},
        {&rounds, "the machine", "<tr><th>history machine</th><td>" + shown("rig") + "</td></tr>"},
        {&rounds, "a lost figure's note", "<div class=\"note fail\">" + shown("soft") + ": lost: load figures: " +
                                              shown("crashed") + "</div>"},
        {&rounds, "a lost figure in its table", shown("crashed") + "</td>"},
        {&skipped, "a driver that did not start", "gone " + shown("did not start")},
        {&rounds, "a picture's file", "src=\"pictures/flat-" + shown("soft") + ".png\""},
        {&rounds, "a picture's caption", "alt=\"" + shown("soft") + ": last frame\""},
        {&rounds, "the machine in the history", "<tr><td class=\"text\">" + shown("rig") + "</td>"},
        {&rounds, "the command line in the history", "<td class=\"text\">" + shown("zarelloop-bench") + "</td>"},
        {&pairs, "the renderer of the pairs", "<tr><th>this program</th><td>" + shown("renderer")},
        {&pairs, "the baseline", "<tr><th>paired against</th><td>" + shown("/opt/old/zarelloop-bench") + "</td></tr>"},
        {&pairs, "the machine of the paired history", "<td class=\"text\">" + shown("rig") + "</td>"},
        {&pairs, "the baseline in the history", "<td class=\"text\">" + shown("/opt/old/zarelloop-bench") + "</td>"},
        {&pairs, "the command line of the pairs", "<tr><th>command line</th><td>" + shown("zarelloop-bench") + "</td></tr>"},
    };
    for (const auto& c : cases) EXPECT_NE(c.html->find(c.what), std::string::npos) << c.where << ": " << c.what;
    // Nothing of it left as markup.
    for (const std::string* html : {&rounds, &skipped, &pairs}) {
        for (const char* raw : {"<a ", "<b>", "\"x\"", "'y'", "& &amp;"}) {
            EXPECT_EQ(html->find(raw), std::string::npos) << raw;
        }
    }
}
