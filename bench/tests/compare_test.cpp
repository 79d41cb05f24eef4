/*
 * Tests that runs saved as JSON lines read back into a SavedRun, and that a file which cannot be
 * compared is refused with a named reason. They check that a run is matched only against the same
 * set of configurations. They also check the rules of rcBenchCompareFrames, where slower or faster
 * needs both significance and a change past a noise floor. Saved lines are built by
 * rcBenchJsonLine, so the tests read exactly what the benchmark writes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/figures/result.h"
#include "bench/program/outputs/json_lines.h"

namespace {

// A saved line as the benchmark writes it.
std::string savedLine(const char* name, int width, const std::vector<double>& frames, const char* driver = nullptr) {
    // A width of 1280 gets a height of 720, and any other width gets 200. The single round's
    // median is the median of all the frames.
    BenchResult r;
    r.name = name;
    r.width = width;
    r.height = width == 1280 ? 720 : 200;
    r.frames = static_cast<int>(frames.size()) + 1;
    r.rounds = 1;
    r.frameMs = frames;
    r.roundMedianMs = {rcBenchMedian(frames)};
    r.stats = rcBenchFrameStats(frames);
    if (driver != nullptr) r.driver = driver;
    return rcBenchJsonLine(&r);
}

std::vector<double> framesAround(double ms, int count) {
    std::vector<double> frames;
    // (i*37 % 11) - 5 runs from -5 to 5, so each frame lies within ±2 % of ms. i = 0 gives ms ×
    // 0.98, and i = 1 gives 37 % 11 = 4, so ms × 0.996.
    for (int i = 0; i < count; ++i) frames.push_back(ms * (1.0 + 0.02 * ((i * 37 % 11) - 5) / 5.0));
    return frames;
}

}  // namespace

TEST(BenchCompare, ReadsWhatTheBenchmarkWrites) {
    std::string text = savedLine("default", 320, {2.0, 3.0, 4.0}) + "\n" + savedLine("default-1280x720", 1280, {9.0}) +
                       "\n";
    SavedRun run;
    std::string error;
    ASSERT_TRUE(rcBenchParseSavedRun(text, "old.json", &run, &error)) << error;
    ASSERT_EQ(run.configs.size(), 2u);
    EXPECT_EQ(run.configs[0].config.name, "default");
    EXPECT_EQ(run.configs[0].frameMs, (std::vector<double>{2.0, 3.0, 4.0}));
    EXPECT_EQ(run.configs[1].config.width, 1280);
    // The planned set matches when every name, width and height is the same.
    EXPECT_TRUE(rcBenchSameConfigSet(&run, {{"default", 320, 200}, {"default-1280x720", 1280, 720}}, &error)) << error;
}

TEST(BenchCompare, KeepsTheFirstDriversRows) {
    // Two rows for one configuration from different drivers are not a repeat. Only the first
    // driver's rows are kept.
    std::string text = savedLine("default", 320, {2.0}, "llvmpipe") + "\n" +
                       savedLine("default", 320, {20.0}, "softpipe") + "\n";
    SavedRun run;
    std::string error;
    ASSERT_TRUE(rcBenchParseSavedRun(text, "old.json", &run, &error)) << error;
    EXPECT_EQ(run.driver, "llvmpipe");
    ASSERT_EQ(run.configs.size(), 1u);
    EXPECT_EQ(run.configs[0].frameMs, std::vector<double>{2.0});
}

TEST(BenchCompare, RefusesFilesItCannotCompareWith) {
    // Each broken line is a good line with one field removed or changed. A line in format 1 also
    // counts as lacking the frame times.
    nlohmann::json old = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    old.erase("frame_ms");
    nlohmann::json older = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    older["format"] = 1;
    nlohmann::json badFrame = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    badFrame["frame_ms"] = {1.0, "x"};
    nlohmann::json noName = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    noName.erase("name");
    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "holds no configurations"},
        {"{\"name\": \"default\"", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {old.dump(), "lacks the frame times"},
        {older.dump(), "lacks the frame times"},
        {badFrame.dump(), "not a number"},
        {noName.dump(), "lacks the configuration's name"},
        {savedLine("default", 320, {2.0}) + "\n" + savedLine("default", 1280, {9.0}),
         "line 2 repeats configuration default"},
    };
    for (const Case& c : cases) {
        SavedRun run;
        std::string error;
        EXPECT_FALSE(rcBenchParseSavedRun(c.text, "old.json", &run, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Errors must fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    SavedRun run;
    std::string error;
    // A path that cannot be read gives a "cannot read" error.
    EXPECT_FALSE(rcBenchReadSavedRun("/nonexistent/old.json", &run, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(BenchCompare, RefusesAnotherConfigurationSet) {
    SavedRun run;
    std::string error;
    ASSERT_TRUE(rcBenchParseSavedRun(savedLine("default", 320, {2.0}) + "\n" + savedLine("nofog", 320, {2.0}), "old.json",
                                &run, &error));
    const std::vector<std::vector<PlannedConfig>> others = {
        {{"default", 320, 200}},                                           // one left out
        {{"default", 320, 200}, {"nofog", 320, 200}, {"flat", 320, 200}},  // one more
        {{"default", 640, 400}, {"nofog", 640, 400}},                      // another size
    };
    for (const auto& planned : others) {
        EXPECT_FALSE(rcBenchSameConfigSet(&run, planned, &error));
        EXPECT_FALSE(error.empty());
    }
    // Only the contents matter; the same set listed in another order is accepted.
    EXPECT_TRUE(rcBenchSameConfigSet(&run, {{"nofog", 320, 200}, {"default", 320, 200}}, &error)) << error;
}

TEST(BenchCompare, VerdictNeedsSignificanceAndAChangeBeyondTheNoise) {
    struct Case {
        double oldMs, newMs;
        int count;
        int verdict;
    };
    const Case cases[] = {
        {2.0, 2.4, 300, RC_BENCH_SLOWER},    // 20 % slower
        {2.0, 1.6, 300, RC_BENCH_FASTER},    // 20 % faster
        {2.0, 2.02, 300, RC_BENCH_NO_CHANGE},  // 1 %: below the noise floor, however significant
        {2.0, 2.4, 3, RC_BENCH_NO_CHANGE},   // too few frames to tell
        {2.0, 2.0, 300, RC_BENCH_NO_CHANGE},
    };
    for (const Case& c : cases) {
        FrameComparison result = rcBenchCompareFrames(framesAround(c.oldMs, c.count), framesAround(c.newMs, c.count));
        EXPECT_EQ(result.verdict, c.verdict) << c.oldMs << " -> " << c.newMs << " over " << c.count;
        // change is the relative change of the median, within 0.02 of the planned shift.
        EXPECT_NEAR(result.change, (c.newMs - c.oldMs) / c.oldMs, 0.02);
    }
    EXPECT_STREQ(rcBenchVerdictWord(RC_BENCH_SLOWER), "slower");
    EXPECT_STREQ(rcBenchVerdictWord(RC_BENCH_FASTER), "faster");
    EXPECT_STREQ(rcBenchVerdictWord(RC_BENCH_NO_CHANGE), "no significant change");
}

TEST(BenchCompare, VerdictAtTheNoiseFloor) {
    // 300 frames a side, each side spread 2 % about its median, so every
    // shift here is significant far beyond p < 0.01; only the size of the
    // change decides.
    struct Case {
        double newMs;  // the old median is 2 ms
        int verdict;
    };
    // The noise floor lies between 2.9 % and 3.1 %, and holds the same way in both directions.
    const Case cases[] = {
        {2.058, RC_BENCH_NO_CHANGE},  // +2.9 %
        {2.062, RC_BENCH_SLOWER},     // +3.1 %
        {2.080, RC_BENCH_SLOWER},     // +4 %
        {1.942, RC_BENCH_NO_CHANGE},  // -2.9 %
        {1.938, RC_BENCH_FASTER},     // -3.1 %
        {1.920, RC_BENCH_FASTER},     // -4 %
    };
    for (const Case& c : cases) {
        FrameComparison result = rcBenchCompareFrames(framesAround(2.0, 300), framesAround(c.newMs, 300));
        EXPECT_LT(result.p, 1e-6) << c.newMs;
        EXPECT_NEAR(result.change, (c.newMs - 2.0) / 2.0, 1e-12) << c.newMs;
        EXPECT_EQ(result.verdict, c.verdict) << c.newMs;
    }
}

TEST(BenchCompare, VerdictAtTheSignificanceLevel) {
    // Ten frames a side, the new ones shifted: every change is far beyond the
    // noise floor, so only p decides. p from scipy 1.10 mannwhitneyu
    // (two-sided, asymptotic, no continuity correction): a shift of 3.5 gives
    // U = 21, p = 0.0284; a shift of 4.5 gives U = 15, p = 0.00815.
    const std::vector<double> old = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    struct Case {
        double shift;
        double p;
        int verdict;
    };
    const Case cases[] = {
        {3.5, 0.0284, RC_BENCH_NO_CHANGE},
        {4.5, 0.00815, RC_BENCH_SLOWER},
        {-3.5, 0.0284, RC_BENCH_NO_CHANGE},
        {-4.5, 0.00815, RC_BENCH_FASTER},
    };
    for (const Case& c : cases) {
        std::vector<double> shifted;
        for (double ms : old) shifted.push_back(ms + c.shift);
        // The old median is 14.5, so a shift of 3.5 is a change of about 24 %. That is well past
        // the floor, and only p decides.
        FrameComparison result = rcBenchCompareFrames(old, shifted);
        // The level that decides lies between 0.00815 and 0.0284.
        EXPECT_NEAR(result.p, c.p, 1e-4) << c.shift;
        EXPECT_EQ(result.verdict, c.verdict) << c.shift;
    }
}
