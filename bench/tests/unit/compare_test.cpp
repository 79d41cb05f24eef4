/*
 * Tests how a saved run's JSON lines are read back and then checked or compared against this run.
 * Each test writes lines with rcBenchJsonLine, the benchmark's own writer, and parses them with
 * rcBenchParseSavedRun into a SavedRun. That run then goes through one check: the set of
 * configurations, the work done, the setting, or the round-based comparison. Refusals are checked
 * by a phrase in the error text, so the tests hold the parser to those phrases.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/program/figures/compare.h"
#include "bench/program/figures/result.h"
#include "bench/program/figures/run_record.h"
#include "bench/program/outputs/json_lines.h"

namespace {

// A saved line as the benchmark writes it.
std::string savedLine(const char* name, int width, const std::vector<double>& frames, const char* driver = nullptr) {
    BenchResult r;
    r.name = name;
    r.width = width;
    // Only width 1280 gets height 720; every other width gets 200, which is what the planned
    // configurations in the tests below expect.
    r.height = width == 1280 ? 720 : 200;
    // The frame count is one more than the number of times given, so two times save a count of 3;
    // RefusesASavedRunOfOtherWork relies on this when it checks against 3 frames a round.
    r.frames = static_cast<int>(frames.size()) + 1;
    r.rounds = 1;
    r.frameMs = frames;
    // A single round whose median is the median of all the frames, so every saved line carries the
    // round medians the parser requires.
    r.roundMedianMs = {rcBenchMedian(frames)};
    r.stats = rcBenchFrameStats(frames);
    if (driver != nullptr) r.driver = driver;
    // Written without a record, so the line carries none of the run's facts; the last part of
    // TheSettingLineNamesWhatDiffers relies on this.
    return rcBenchJsonLine(&r);
}

std::vector<double> framesAround(double ms, int count) {
    std::vector<double> frames;
    // The term i*37%11 runs over 0..10, so each frame lies within 2 % of ms either way in a fixed
    // order: i = 0 gives 0.98 * ms, and i = 1 gives 37 % 11 = 4, so 0.996 * ms.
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
    // This check passes with the planned list in the saved order; that order does not matter is
    // shown in RefusesAConfigurationTheSavedRunLacks.
    EXPECT_TRUE(rcBenchSameConfigSet(&run, {{"default", 320, 200}, {"default-1280x720", 1280, 720}}, &error)) << error;
}

TEST(BenchCompare, KeepsTheFirstDriversRows) {
    std::string text = savedLine("default", 320, {2.0}, "llvmpipe") + "\n" +
                       savedLine("default", 320, {20.0}, "softpipe") + "\n";
    SavedRun run;
    std::string error;
    ASSERT_TRUE(rcBenchParseSavedRun(text, "old.json", &run, &error)) << error;
    // The first line's driver becomes the run's, and the second driver's row for the same
    // configuration is dropped rather than refused, unlike the repeat within one driver among the
    // refusal cases.
    EXPECT_EQ(run.driver, "llvmpipe");
    ASSERT_EQ(run.configs.size(), 1u);
    EXPECT_EQ(run.configs[0].frameMs, std::vector<double>{2.0});
}

TEST(BenchCompare, RefusesFilesItCannotCompareWith) {
    nlohmann::json old = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    old.erase("frame_ms");
    nlohmann::json older = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    // An older format number alone is refused with the same reason as a line that lacks its frame
    // times.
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
    // An out-of-range width must be refused, not narrowed to an int that would read back as the
    // expected 320.
    wrappedWidth["width"] = 4294967616ULL;
    nlohmann::json wrappedFormat = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    wrappedFormat["format"] = 4294967296LL + wrappedFormat["format"].get<int64_t>();
    nlohmann::json noWidth = nlohmann::json::parse(savedLine("default", 320, {2.0}));
    // A width of 0 counts as a missing size.
    noWidth["width"] = 0;
    // A run stopped part-way: its second line (another driver's) says so.
    nlohmann::json stopped = nlohmann::json::parse(savedLine("default", 320, {2.0}, "softpipe"));
    // Another driver's line is otherwise dropped (see KeepsTheFirstDriversRows), yet one marked
    // interrupted still makes the whole file fail.
    stopped["interrupted"] = true;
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
        {savedLine("default", 320, {2.0}) + "\n" + stopped.dump(), "line 2 is of a run that was interrupted"},
    };
    for (const Case& c : cases) {
        SavedRun run;
        std::string error;
        EXPECT_FALSE(rcBenchParseSavedRun(c.text, "old.json", &run, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Every error message is a single line of text.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    SavedRun run;
    std::string error;
    // A file that cannot be opened fails in rcBenchReadSavedRun, with its own reason.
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
    // The order of the planned configurations does not matter, and any subset of the saved ones is
    // accepted.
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
        SavedConfig old;
        old.config = {"default", 320, 200};
        // There are 1200 frames on each side, centred on the first round's median only, so the
        // pooled frames can suggest a change that the rounds do not support.
        old.frameMs = framesAround(c.oldRounds[0], 1200);
        old.roundMedianMs = c.oldRounds;
        BenchResult result;
        result.frameMs = framesAround(c.newRounds[0], 1200);
        result.roundMedianMs = c.newRounds;
        BenchComparison comparison = rcBenchCompareRuns(&old, &result, 1);
        EXPECT_EQ(comparison.verdict, c.verdict) << c.what;
        // The estimate's units are the saved run's rounds: 4 in most cases, 1 in the last, which
        // is too few for anything but inconclusive.
        EXPECT_EQ(comparison.estimate.units, static_cast<int>(c.oldRounds.size())) << c.what;
        // The table shows the figures the change is made of: the pooled
        // frames (around the first round's median here) would not agree
        // with it.
        EXPECT_NEAR(comparison.newMs / comparison.oldMs - 1.0, comparison.estimate.change, 1e-9) << c.what;
    }
}

// A saved run's setting against this run's: the line before the table names
// every part that differs, with both values, and what a verdict includes; a
// part the saved run does not record is not compared; the same setting says
// so. The setting is read back from the JSON lines a run writes.
TEST(BenchCompare, TheSettingLineNamesWhatDiffers) {
    BenchRecord saved;
    saved.facts = BenchRunFacts{"id-1", "mesa-24.0", "rig-a", "CPU A", 2, "Linux 6.1", "1.0"};
    saved.drivers.resize(1);
    BenchResult result;
    result.name = "default";
    result.width = 320;
    result.height = 200;
    result.frames = 301;
    result.frameMs = {2.0, 2.0};
    result.roundMedianMs = {2.0};
    result.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    result.version = "4.5 (Core Profile) Mesa 24.0.0";
    result.platform = "glx";
    result.device = "X display :0";
    saved.drivers[0].results = {result};
    SavedRun run;
    std::string error;
    ASSERT_TRUE(rcBenchParseSavedRun(rcBenchJsonLine(&saved.drivers[0].results[0], &saved), "old.json", &run, &error))
        << error;
    EXPECT_EQ(run.setting.machine, "rig-a");
    // The core count, given as the integer 2 in the facts, comes back in the setting as the string
    // "2".
    EXPECT_EQ(run.setting.cpuCores, "2");
    EXPECT_EQ(run.setting.glVersion, "4.5 (Core Profile) Mesa 24.0.0");
    // No driver is set on the result, yet the setting read back names llvmpipe, the first word of
    // the renderer string.
    EXPECT_EQ(run.setting.driver, "llvmpipe");

    struct Case {
        const char* name;
        // A plain function pointer: the lambdas below capture nothing, so each of them converts to
        // it.
        void (*change)(BenchSetting* now);
        std::vector<std::string> differ;  // what, each
        std::string includes;
    };
    const Case cases[] = {
        {"the same setting", [](BenchSetting*) {}, {}, ""},
        {"another driver version", [](BenchSetting* s) { s->glVersion = "4.5 (Core Profile) Mesa 24.1.0"; },
         {"GL version"}, "includes the difference of GL version"},
        {"another machine and renderer",
         [](BenchSetting* s) {
             s->machine = "rig-b";
             s->renderer = "softpipe";
             s->programVersion = "1.1";
         },
         {"machine", "renderer", "program version"},
         "includes the difference of machine, renderer and program version"},
    };
    const BenchSetting before = run.setting;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchSetting now = before;
        c.change(&now);
        const std::vector<BenchSettingDifference> differences = rcBenchSettingDifferences(&before, &now);
        std::vector<std::string> what;
        for (const BenchSettingDifference& d : differences) what.push_back(d.what);
        EXPECT_EQ(what, c.differ);
        // The includes text is empty for the same setting; otherwise it joins the differing parts
        // with commas and a final "and", in the order the differences come.
        EXPECT_EQ(rcBenchSettingIncludes(&differences), c.includes);
        const std::string line = rcBenchSettingLine(&differences);
        if (c.differ.empty()) {
            EXPECT_EQ(line.find("compared on the same setting"), 0u) << line;
        }
        // Each difference must appear as its name, this run's value, then the saved value in
        // parentheses.
        for (const BenchSettingDifference& d : differences)
            EXPECT_NE(line.find(d.what + " " + d.now + " (saved run: " + d.saved + ")"), std::string::npos) << line;
    }
    // A file from before the setting was kept compares nothing of it.
    SavedRun old;
    // A line written without a record holds no machine, CPU or kernel, so those parts are left
    // uncompared rather than reported as different.
    ASSERT_TRUE(rcBenchParseSavedRun(savedLine("default", 320, {2.0}), "old.json", &old, &error)) << error;
    BenchSetting now = before;
    // Only parts the old line does record can differ from the full setting, which here is three at
    // most.
    EXPECT_TRUE(rcBenchSettingDifferences(&old.setting, &now).size() <= 3u);  // renderer, GL version, platform at most
    for (const BenchSettingDifference& d : rcBenchSettingDifferences(&old.setting, &now))
        EXPECT_TRUE(d.what != "machine" && d.what != "CPU" && d.what != "kernel") << d.what;
}

// Other work is refused, as another set of configurations is: another
// frame count or another platform.
TEST(BenchCompare, RefusesASavedRunOfOtherWork) {
    SavedRun run;
    std::string error;
    // Two times give a saved frame count of 3 (see savedLine), the value rcBenchSameWork compares
    // with this run's frames a round.
    ASSERT_TRUE(rcBenchParseSavedRun(savedLine("default", 320, {2.0, 3.0}), "old.json", &run, &error)) << error;
    EXPECT_TRUE(rcBenchSameWork(&run, 3, "glx", &error)) << error;
    EXPECT_FALSE(rcBenchSameWork(&run, 300, "glx", &error));
    EXPECT_NE(error.find("the saved run timed 3 frames a round, this run 300"), std::string::npos) << error;
    // Changing the platform of one configuration is enough to refuse the run, and both platforms
    // are named in the error.
    run.configs[0].platform = "egl";
    EXPECT_FALSE(rcBenchSameWork(&run, 3, "glx", &error));
    EXPECT_NE(error.find("the saved run drew through egl, this run through glx"), std::string::npos) << error;
}
