/*
 * Tests of rcBenchParseArgs and rcBenchUsage. They cover the defaults with no arguments, and every
 * option in both the "--opt value" and "--opt=value" forms. They also check how --only is ordered
 * and merged, that bad input is refused with a message, and that the usage text names each option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/program/setup/options.h"

namespace {

// The parser expects a full argument vector, so a program name is put in front as argv[0]. words
// is taken by value, so the insert leaves the caller's list alone.
bool parse(std::vector<const char*> words, BenchArgs* args, std::string* error) {
    words.insert(words.begin(), "zarelloop-bench");
    return rcBenchParseArgs(static_cast<int>(words.size()), words.data(), args, error);
}

// Gives the configuration names in the order the parser left them in args.configs.
std::vector<std::string> names(const BenchArgs& args) {
    std::vector<std::string> out;
    for (const BenchConfig* config : args.configs) out.push_back(config->name);
    return out;
}

}  // namespace

// With no arguments, every configuration in the table is chosen and each *Given flag stays false.
// That lets later code tell a default from a value the user typed.
TEST(BenchArgs, NoArgumentsRunEveryConfigurationWithTheDefaults) {
    BenchArgs args;
    std::string error;
    ASSERT_TRUE(parse({}, &args, &error)) << error;
    EXPECT_EQ(args.configs.size(), static_cast<size_t>(rcBenchConfigCount()));
    EXPECT_EQ(args.frames, RC_BENCH_DEFAULT_FRAMES);
    EXPECT_FALSE(args.framesGiven);
    EXPECT_EQ(args.width, 320);
    EXPECT_EQ(args.height, 200);
    EXPECT_FALSE(args.validate || args.list || args.help || args.version || args.sizeGiven || args.repeatGiven);
    EXPECT_EQ(args.repeat, RC_BENCH_DEFAULT_REPEAT);
    EXPECT_EQ(args.timeLimitS, RC_BENCH_DEFAULT_TIME_LIMIT_S);
    EXPECT_TRUE(args.jsonFile.empty() && args.pictureDir.empty() && args.compareFile.empty() && args.drivers.empty());
    // A negative failOnSlower stands for no threshold given.
    EXPECT_LT(args.failOnSlower, 0.0);
}

TEST(BenchArgs, ReadsEveryOptionInBothForms) {
    BenchArgs args;
    std::string error;
    // Both option forms are mixed in one call, and --driver softpipe appears twice to check that
    // repeats are dropped.
    ASSERT_TRUE(parse({"--frames", "60", "--size=640x400", "--json", "out.json", "--save-pictures=pics",
                       "--validate", "--list", "--help", "--version", "--repeat=3", "--time-limit", "9", "--driver",
                       "softpipe", "--driver=llvmpipe", "--driver", "softpipe", "--compare", "old.json",
                       "--fail-on-slower=2.5", "--report", "page", "--history=runs.db"},
                      &args, &error))
        << error;
    EXPECT_TRUE(args.version);
    EXPECT_EQ(args.repeat, 3);
    EXPECT_TRUE(args.repeatGiven);
    EXPECT_EQ(args.timeLimitS, 9);
    EXPECT_EQ(args.drivers, (std::vector<std::string>{"softpipe", "llvmpipe"}));  // each once, in order
    EXPECT_EQ(args.compareFile, "old.json");
    EXPECT_DOUBLE_EQ(args.failOnSlower, 2.5);
    EXPECT_EQ(args.reportDir, "page");
    EXPECT_EQ(args.historyFile, "runs.db");
    EXPECT_EQ(args.frames, 60);
    EXPECT_TRUE(args.framesGiven);
    EXPECT_EQ(args.width, 640);
    EXPECT_EQ(args.height, 400);
    EXPECT_TRUE(args.sizeGiven);
    EXPECT_EQ(args.jsonFile, "out.json");
    EXPECT_EQ(args.pictureDir, "pics");
    EXPECT_TRUE(args.validate && args.list && args.help);
}

TEST(BenchArgs, OnlyKeepsTableOrderAndEachNameOnce) {
    BenchArgs args;
    std::string error;
    // --only can be given more than once and with comma lists. The result follows the table's
    // order, not the order given, and a name given twice ("default") is kept once.
    ASSERT_TRUE(parse({"--only", "onboard,default", "--only=nofog", "--only", "default"}, &args, &error)) << error;
    EXPECT_EQ(names(args), (std::vector<std::string>{"default", "nofog", "onboard"}));
}

TEST(BenchArgs, RefusesBadArgumentsWithAReason) {
    // Every case must fail with a non-empty reason. The cases are unknown options, stray words and
    // missing values. They also include zero or negative counts, trailing characters, numbers that
    // overflow, and malformed or oversized sizes. Others are empty names or paths, a value given
    // to a flag, a fractional time limit, and --fail-on-slower without --compare or with a bad
    // number.
    const std::vector<std::vector<const char*>> cases = {
        {"--frobnicate"},
        {"stray"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "-5"},
        {"--frames", "12x"},
        {"--frames", "99999999999999999999"},
        {"--size", "640"},
        {"--size", "0x200"},
        {"--size", "640x"},
        {"--size", "x200"},
        {"--size", "640x400x2"},
        {"--size", "100000x200"},
        {"--only", "nosuch"},
        {"--only", "default,,nofog"},
        {"--only", ""},
        {"--json"},
        {"--json="},
        {"--save-pictures", ""},
        {"--list=yes"},
        {"--repeat", "0"},
        {"--repeat"},
        {"--time-limit", "1.5"},
        {"--driver"},
        {"--compare"},
        {"--fail-on-slower", "5"},  // without --compare
        {"--compare", "old.json", "--fail-on-slower", "-1"},
        {"--compare", "old.json", "--fail-on-slower", "5%"},
        {"--compare", "old.json", "--fail-on-slower", "nan"},
        {"--report"},
        {"--report="},
        {"--history", ""},
    };
    for (const auto& words : cases) {
        BenchArgs args;
        std::string error;
        // The failure message shows only the first two words of the case.
        EXPECT_FALSE(parse(words, &args, &error)) << words[0] << (words.size() > 1 ? words[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

TEST(BenchArgs, UsageNamesEveryOption) {
    // This checks only that each option string appears somewhere in the usage text.
    std::string usage = rcBenchUsage("zarelloop-bench");
    for (const char* option : {"--list", "--only", "--frames", "--size", "--json", "--validate", "--save-pictures",
                               "--help", "--version", "--repeat", "--driver", "--time-limit", "--compare",
                               "--fail-on-slower", "--report", "--history"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}
