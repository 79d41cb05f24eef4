/*
 * Tests the one-line JSON written for each measured configuration and for each paired comparison,
 * along with the derived figures and a row's remarks. Every result test starts from sampleResult,
 * changes a few fields, writes the line with rcBenchJsonLine and reads it back through
 * nlohmann::json. The checks therefore compare parsed values rather than raw text, so escaping and
 * field order do not matter to them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/program/figures/stats.h"
#include "bench/program/outputs/json_lines.h"

namespace {

// Figures chosen so derived values come out exact: 320 by 200 is 64000 pixels, and an area of
// 128000 gives a depth complexity of 2.0. Sorted frame times {2,3,3,4} have median 3.0 and worst
// 4.0. The renderer holds a quote and a backslash so the line must escape both.
BenchResult sampleResult() {
    BenchResult r;
    r.name = "default";
    r.renderer = "llvmpipe \"test\" \\ renderer";
    r.version = "4.5 Mesa";
    r.width = 320;
    r.height = 200;
    r.frames = 3;
    r.rounds = 2;
    r.stepMs = 20;
    r.startupMs = 40.5;
    r.frameMs = {2.0, 4.0, 3.0, 3.0};
    r.roundMedianMs = {3.0, 3.3};
    r.stats = rcBenchFrameStats(r.frameMs);
    r.cpuMs = 2.5;
    // A NaN GPU time is what the line writes as null.
    r.gpuMs = std::nan("");
    r.loadMeasured = true;
    r.triangles = 1200;
    r.area = 128000.0f;
    r.ownMeasured = true;
    r.ownWorkMs = 0.03;
    r.peakRssKib = 90000;
    return r;
}

// The newline check keeps each record on exactly one line, so a reader can split the output by
// lines.
nlohmann::json parsed(const BenchResult& r) {
    std::string line = rcBenchJsonLine(&r);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    return nlohmann::json::parse(line);
}

}  // namespace

TEST(BenchJsonLines, DerivedFigures) {
    BenchResult r = sampleResult();
    // 128000 / 64000 gives 2.0, and 0.128 is that same area counted in millions.
    EXPECT_DOUBLE_EQ(rcBenchDepthComplexity(&r), 2.0);
    EXPECT_DOUBLE_EQ(rcBenchMegapixels(&r), 0.128);
    // Own work 0.03 ms against the 3.0 ms median gives a share of 0.01.
    EXPECT_DOUBLE_EQ(rcBenchOwnShare(&r), 0.01);
    EXPECT_NEAR(rcBenchRoundSpread(&r), 0.1, 1e-12);  // 3.3 against the pooled 3.0
    // A zero width and a zero median are the divisors of these figures; each figure must come back
    // as 0 rather than infinity or NaN.
    r.width = 0;
    r.stats.medianMs = 0.0;
    EXPECT_EQ(rcBenchDepthComplexity(&r), 0.0);
    EXPECT_EQ(rcBenchOwnShare(&r), 0.0);
    EXPECT_EQ(rcBenchRoundSpread(&r), 0.0);
}

TEST(BenchJsonLines, JsonLineHoldsTheFigures) {
    nlohmann::json value = parsed(sampleResult());
    EXPECT_EQ(value["name"], "default");
    EXPECT_EQ(value["renderer"], "llvmpipe \"test\" \\ renderer");
    EXPECT_EQ(value["width"], 320);
    EXPECT_EQ(value["frames"], 3);
    EXPECT_EQ(value["rounds"], 2);
    EXPECT_EQ(value["step_ms"], 20);
    EXPECT_DOUBLE_EQ(value["median_ms"].get<double>(), 3.0);
    EXPECT_DOUBLE_EQ(value["worst_ms"].get<double>(), 4.0);
    // With only four frames, the 95th percentile lands on the largest value, 4.0.
    EXPECT_DOUBLE_EQ(value["p95_ms"].get<double>(), 4.0);
    EXPECT_DOUBLE_EQ(value["startup_ms"].get<double>(), 40.5);
    EXPECT_DOUBLE_EQ(value["cpu_ms"].get<double>(), 2.5);
    EXPECT_TRUE(value["gpu_ms"].is_null());  // no timer queries
    EXPECT_EQ(value["triangles"], 1200);
    EXPECT_DOUBLE_EQ(value["mpixels"].get<double>(), 0.128);
    EXPECT_DOUBLE_EQ(value["depth_complexity"].get<double>(), 2.0);
    // The score is checked against rcBenchScore of the median, not a fixed number.
    EXPECT_EQ(value["score"], rcBenchScore(3.0));
    EXPECT_EQ(value["frame_ms"], nlohmann::json({2.0, 4.0, 3.0, 3.0}));
    EXPECT_EQ(value["format"], RC_BENCH_JSON_FORMAT);
    EXPECT_TRUE(value["validation"].is_null());
    EXPECT_TRUE(value["driver"].is_null());
    EXPECT_TRUE(value["swap_interval"].is_null());
    EXPECT_EQ(value["peak_rss_kib"], 90000);
    EXPECT_TRUE(value["lost"].is_array() && value["lost"].empty());
}

// Losing the load figures nulls only what derives from them (triangles, megapixels); the timings
// stay.
TEST(BenchJsonLines, LostFiguresAreNullInTheJson) {
    BenchResult r = sampleResult();
    r.loadMeasured = false;
    r.lost.push_back({"load figures", "driver crashed, SIGSEGV"});
    nlohmann::json value = parsed(r);
    EXPECT_TRUE(value["triangles"].is_null());
    EXPECT_TRUE(value["mpixels"].is_null());
    EXPECT_FALSE(value["median_ms"].is_null());
    EXPECT_EQ(value["lost"][0]["what"], "load figures");
    EXPECT_EQ(value["lost"][0]["why"], "driver crashed, SIGSEGV");

    // No timings at all: every timed figure is null.
    r.rounds = 0;
    // With zero rounds and no frame times, nothing timed remains; the loss entry stays on the
    // result.
    r.frameMs.clear();
    value = parsed(r);
    for (const char* key : {"median_ms", "p95_ms", "p99_ms", "worst_ms", "cpu_ms", "score", "median_ci_low_ms"})
        EXPECT_TRUE(value[key].is_null()) << key;
}

TEST(BenchJsonLines, JsonLineCarriesTheValidationAndDriver) {
    BenchResult r = sampleResult();
    r.validation = RC_BENCH_FAIL;
    r.worstDifference = 200;
    r.overShare = 0.25;
    r.validationNote = "cannot open x/default.png";
    r.driver = "softpipe";
    r.swapInterval = 0;
    r.swapControl = "GLX_EXT_swap_control";
    nlohmann::json value = parsed(r);
    EXPECT_EQ(value["validation"], "fail");
    EXPECT_EQ(value["worst_difference"], 200);
    EXPECT_DOUBLE_EQ(value["over_tolerance_share"].get<double>(), 0.25);
    EXPECT_EQ(value["validation_note"], "cannot open x/default.png");
    EXPECT_EQ(value["driver"], "softpipe");
    EXPECT_EQ(value["swap_interval"], 0);
    EXPECT_EQ(value["swap_control"], "GLX_EXT_swap_control");
}

// Byte 0xff is not valid UTF-8, and the newline must be escaped or parsed's one-line check fails;
// the parse has to succeed anyway.
TEST(BenchJsonLines, JsonSurvivesBytesThatAreNotUtf8) {
    BenchResult r = sampleResult();
    r.renderer = "bad \xff byte\n";
    nlohmann::json value = parsed(r);
    EXPECT_TRUE(value["renderer"].is_string());
}

// Where the GL drew and how its frames ended, in the JSON line and in the
// row's remarks: an offscreen run's antialiasing says its sum was emulated,
// a window's says nothing, and a configuration without antialiasing has no
// accumulation at all.
TEST(BenchJsonLines, ThePlatformAndTheAccumulationAreSaid) {
    const struct {
        const char* platform;
        const char* device;
        const char* frameEnd;
        const char* accumulation;
        const char* lost;  // what was lost, or nullptr
        const char* remarks;
    } cases[] = {
        {"egl", "surfaceless", "glFinish", "emulated", nullptr, "accumulation: emulated"},
        {"egl", "device 0 (software)", "glFinish", "emulated", "load figures",
         "accumulation: emulated; lost: load figures: driver crashed, SIGSEGV"},
        {"glx", "X display :1", "swap", "buffer", nullptr, ""},
        {"glx", "X display :1", "swap", "", "load figures", "lost: load figures: driver crashed, SIGSEGV"},
    };
    // Each case starts from a fresh sample, so a loss pushed in one case never carries into the
    // next.
    for (const auto& c : cases) {
        BenchResult r = sampleResult();
        r.platform = c.platform;
        r.device = c.device;
        r.frameEnd = c.frameEnd;
        r.accumulation = c.accumulation;
        if (c.lost != nullptr) r.lost.push_back(LostFigure{c.lost, "driver crashed, SIGSEGV"});
        nlohmann::json value = parsed(r);
        EXPECT_EQ(value["platform"], c.platform);
        EXPECT_EQ(value["device"], c.device);
        EXPECT_EQ(value["frame_end"], c.frameEnd);
        // An empty accumulation means the configuration has none, and the line writes null rather
        // than an empty string.
        if (std::string(c.accumulation).empty())
            EXPECT_TRUE(value["accumulation"].is_null());
        else
            EXPECT_EQ(value["accumulation"], c.accumulation);
        // Remarks join their parts with "; ". Only the emulated accumulation is mentioned, and an
        // empty result means nothing to remark on.
        EXPECT_EQ(rcBenchRowRemarks(&r), c.remarks) << c.platform << " " << c.accumulation;
    }
}

// A paired line names what each side drew with and how its picture fared:
// a side without a driver asked for, or a picture not validated, is null.
TEST(BenchJsonLines, PairedLineNamesBothSides) {
    // plain names no driver and has no validation; chosen copies it and then sets both sides, so
    // only those four fields differ between them.
    BenchPairedResult plain;
    plain.name = "default";
    plain.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    plain.baselineRenderer = "softpipe";
    BenchPairedResult chosen = plain;
    chosen.driver = "llvmpipe";
    chosen.baselineDriver = "softpipe";
    chosen.validation = RC_BENCH_PASS;
    chosen.baselineValidation = RC_BENCH_FAIL;
    const struct {
        const BenchPairedResult* result;
        nlohmann::json driver, baselineDriver, validation, baselineValidation;
    } cases[] = {
        {&plain, nullptr, nullptr, nullptr, nullptr},
        {&chosen, "llvmpipe", "softpipe", "pass", "fail"},
    };
    for (const auto& c : cases) {
        // The baseline path given here must come back as paired_with.
        const std::string line = rcBenchPairedJsonLine(c.result, "/opt/old/zarelloop-bench");
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const nlohmann::json value = nlohmann::json::parse(line);
        EXPECT_EQ(value["renderer"], "llvmpipe (LLVM 15.0.6, 256 bits)");
        EXPECT_EQ(value["baseline_renderer"], "softpipe");
        EXPECT_EQ(value["paired_with"], "/opt/old/zarelloop-bench");
        EXPECT_EQ(value["driver"], c.driver) << line;
        EXPECT_EQ(value["baseline_driver"], c.baselineDriver) << line;
        EXPECT_EQ(value["validation"], c.validation) << line;
        EXPECT_EQ(value["baseline_validation"], c.baselineValidation) << line;
    }
}
