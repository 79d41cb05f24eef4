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
    EXPECT_TRUE(rcBenchSameConfigSet(&run, {{"default", 320, 200}, {"default-1280x720", 1280, 720}}, &error)) << error;
}

TEST(BenchCompare, KeepsTheFirstDriversRows) {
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
    nlohmann::json old = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    old.erase("frame_ms");
    nlohmann::json older = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    older["format"] = 1;
    nlohmann::json badFrame = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    badFrame["frame_ms"] = {1.0, "x"};
    nlohmann::json noRounds = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    noRounds.erase("round_median_ms");
    nlohmann::json badRound = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    badRound["round_median_ms"] = {nullptr};
    nlohmann::json noName = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    noName.erase("name");
    // 2^32 + 320 and 2^32 + format: what an int would wrap to the expected values.
    nlohmann::json wrappedWidth = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    wrappedWidth["width"] = 4294967616ULL;
    nlohmann::json wrappedFormat = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    wrappedFormat["format"] = 4294967296LL + wrappedFormat["format"].get<int64_t>();
    nlohmann::json noWidth = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    noWidth["width"] = 0;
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
        {noRounds.dump(), "lacks the frame times"},
        {badFrame.dump(), "not a number"},
        {badRound.dump(), "round median that is not a number"},
        {noName.dump(), "lacks the configuration's name"},
        {wrappedWidth.dump(), "lacks the configuration's name or size"},
        {noWidth.dump(), "lacks the configuration's name or size"},
        {wrappedFormat.dump(), "lacks the frame times"},
        {savedLine("default", 320, {2.0}) + "\n" + savedLine("default", 1280, {9.0}),
         "line 2 repeats configuration default"},
    };
    for (const Case& c : cases) {
        SavedRun run;
        std::string error;
        EXPECT_FALSE(rcBenchParseSavedRun(c.text, "old.json", &run, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    SavedRun run;
    std::string error;
    EXPECT_FALSE(rcBenchReadSavedRun("/nonexistent/old.json", &run, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// A saved run may hold more configurations than this run (a full run
// saved, one configuration measured again), never fewer or other sizes.
TEST(BenchCompare, RefusesAConfigurationTheSavedRunLacks) {
    SavedRun run;
    std::string error;
    ASSERT_TRUE(rcBenchParseSavedRun(savedLine("default", 320, {2.0}) + "\n" + savedLine("nofog", 320, {2.0}), "old.json",
                                &run, &error));
    const std::vector<std::vector<PlannedConfig>> others = {
        {{"default", 320, 200}, {"nofog", 320, 200}, {"flat", 320, 200}},  // one more
        {{"default", 640, 400}, {"nofog", 640, 400}},                      // another size
        {{"nofog", 640, 400}},                                             // one, at another size
    };
    for (const auto& planned : others) {
        EXPECT_FALSE(rcBenchSameConfigSet(&run, planned, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(rcBenchSameConfigSet(&run, {{"nofog", 320, 200}, {"default", 320, 200}}, &error)) << error;
    EXPECT_TRUE(rcBenchSameConfigSet(&run, {{"default", 320, 200}}, &error)) << error;
}

// The unit is the round: thousands of frames cannot make a verdict that
// the rounds do not support.
TEST(BenchCompare, TheRoundIsTheUnitNotTheFrame) {
    struct Case {
        const char* what;
        std::vector<double> oldRounds, newRounds;
        int verdict;
    };
    const Case cases[] = {
        {"steady rounds, 10 % slower", {2.0, 2.02, 1.98, 2.0}, {2.2, 2.22, 2.18, 2.2}, RC_BENCH_SLOWER},
        {"steady rounds, 10 % faster", {2.2, 2.22, 2.18, 2.2}, {2.0, 2.02, 1.98, 2.0}, RC_BENCH_FASTER},
        {"steady rounds, unchanged", {2.0, 2.01, 1.99, 2.0}, {2.0, 1.99, 2.01, 2.0}, RC_BENCH_SAME},
        {"rounds that drift as much as the change", {2.0, 2.6, 1.6, 2.2}, {2.2, 2.9, 1.7, 2.5}, RC_BENCH_INCONCLUSIVE},
        {"one round a side", {2.0}, {2.4}, RC_BENCH_INCONCLUSIVE},
    };
    for (const Case& c : cases) {
        SavedConfig old{{"default", 320, 200}, framesAround(c.oldRounds[0], 1200), c.oldRounds};
        BenchResult result;
        result.frameMs = framesAround(c.newRounds[0], 1200);
        result.roundMedianMs = c.newRounds;
        BenchComparison comparison = rcBenchCompareRuns(&old, &result, 1);
        EXPECT_EQ(comparison.verdict, c.verdict) << c.what;
        EXPECT_EQ(comparison.estimate.units, static_cast<int>(c.oldRounds.size())) << c.what;
        // The table shows the figures the change is made of: the pooled
        // frames (around the first round's median here) would not agree
        // with it.
        EXPECT_NEAR(comparison.newMs / comparison.oldMs - 1.0, comparison.estimate.change, 1e-9) << c.what;
    }
}
