/*
 * Tests option parsing, the usage text and the choice of platform from the options in
 * setup/options.h and setup/platforms.h. parse puts a program name in front of the words, so each
 * case lists only its options, just as argv would hold them. The tests cover the defaults with no
 * arguments, both the "--name value" and "--name=value" forms, and the order and deduplication of
 * names. They also check that every refusal gives the program's own message, that the usage
 * mentions each option, and that GLX or EGL is chosen from the options and the DISPLAY variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "bench/program/setup/options.h"
#include "bench/program/setup/platforms.h"

namespace {

// words is taken by value, so inserting argv[0] leaves the caller's list alone. argc is the size
// after the insertion, and data() supplies the contiguous argv array.
bool parse(std::vector<const char*> words, BenchOptions* options, std::string* error) {
    words.insert(words.begin(), "zarelloop-bench");
    return rcBenchParseOptions(static_cast<int>(words.size()), words.data(), options, error);
}

// Collects the chosen configuration names in the order options.configs holds them, which is what
// the ordering test compares.
std::vector<std::string> names(const BenchOptions& options) {
    std::vector<std::string> out;
    for (const BenchConfig* config : options.configs) out.push_back(config->name);
    return out;
}

}  // namespace

// With no options every configuration is chosen, and each value and "given" flag keeps its
// default.
TEST(BenchOptions, NoArgumentsRunEveryConfigurationWithTheDefaults) {
    BenchOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, &options, &error)) << error;
    EXPECT_EQ(options.configs.size(), static_cast<size_t>(rcBenchConfigCount()));
    EXPECT_EQ(options.frames, RC_BENCH_DEFAULT_FRAMES);
    EXPECT_FALSE(options.framesGiven);
    // 320 × 200 is the default size when --size is absent.
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 200);
    EXPECT_FALSE(options.validate || options.list || options.help || options.version || options.sizeGiven || options.repeatGiven);
    EXPECT_EQ(options.repeat, RC_BENCH_DEFAULT_REPEAT);
    EXPECT_EQ(options.timeLimitS, RC_BENCH_DEFAULT_TIME_LIMIT_S);
    EXPECT_TRUE(options.jsonFile.empty() && options.pictureDir.empty() && options.compareFile.empty() && options.drivers.empty());
    // Without --fail-on-slower the threshold stays below zero; the option is only accepted
    // together with --compare.
    EXPECT_LT(options.failOnSlower, 0.0);
}

// Every option appears in one call, mixing both forms. This also shows that --help, --version and
// --list do not stop parsing, since options after them are still read.
TEST(BenchOptions, ReadsEveryOptionInBothForms) {
    BenchOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--frames", "60", "--size=640x400", "--json", "out.json", "--save-pictures=pics",
                       "--validate", "--list", "--help", "--version", "--repeat=3", "--time-limit", "9", "--driver",
                       "softpipe", "--driver=llvmpipe", "--driver", "softpipe", "--compare", "old.json",
                       "--fail-on-slower=2.5", "--report", "page", "--history=runs.db", "--count-work",
                       "--count-side=flat"},
                      &options, &error))
        << error;
    EXPECT_TRUE(options.version);
    EXPECT_EQ(options.repeat, 3);
    EXPECT_TRUE(options.repeatGiven);
    EXPECT_EQ(options.timeLimitS, 9);
    // softpipe is given twice and kept once, in the place where it first appeared.
    EXPECT_EQ(options.drivers, (std::vector<std::string>{"softpipe", "llvmpipe"}));  // each once, in order
    EXPECT_EQ(options.compareFile, "old.json");
    EXPECT_DOUBLE_EQ(options.failOnSlower, 2.5);
    EXPECT_EQ(options.reportDir, "page");
    EXPECT_EQ(options.historyFile, "runs.db");
    EXPECT_EQ(options.frames, 60);
    EXPECT_TRUE(options.framesGiven);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 400);
    EXPECT_TRUE(options.sizeGiven);
    EXPECT_EQ(options.jsonFile, "out.json");
    EXPECT_EQ(options.pictureDir, "pics");
    EXPECT_TRUE(options.validate && options.list && options.help);
    EXPECT_TRUE(options.countWork);
    EXPECT_EQ(options.countSide, "flat");
}

// --only may repeat and take comma-separated lists. The result follows the configuration table,
// not the order given: onboard, default, nofog, default becomes default, nofog, onboard.
TEST(BenchOptions, OnlyKeepsTableOrderAndEachNameOnce) {
    BenchOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--only", "onboard,default", "--only=nofog", "--only", "default"}, &options, &error)) << error;
    EXPECT_EQ(names(options), (std::vector<std::string>{"default", "nofog", "onboard"}));
}

// Every refusal is one of the program's own messages, never the option
// library's ("--frames: 1 required N missing").
TEST(BenchOptions, RefusesBadArgumentsInItsOwnWords) {
    // Each case is a list of words and a piece of text that the error message must contain.
    const struct {
        std::vector<const char*> words;
        const char* message;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--frobnicate=3"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames"}, "--frames needs a value (--frames N)"},
        {{"--frames", "0"}, "--frames needs a whole number from 1 to"},
        {{"--frames", "-5"}, "--frames needs a whole number from 1 to"},
        {{"--frames", "12x"}, "--frames needs a whole number from 1 to"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number from 1 to"},
        {{"--size", "640"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "0x200"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "640x"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "x200"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "640x400x2"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "100000x200"}, "--size needs WIDTHxHEIGHT"},
        {{"--size"}, "--size needs a value (--size WxH)"},
        {{"--only", "nosuch"}, "unknown configuration 'nosuch'"},
        {{"--only", "default,,nofog"}, "--only needs configuration names"},
        {{"--only", ""}, "--only needs configuration names"},
        {{"--only"}, "--only needs a value (--only NAMES)"},
        {{"--json"}, "--json needs a value (--json FILE)"},
        {{"--json="}, "--json needs a value (--json FILE)"},
        {{"--history", ""}, "--history needs a file name"},
        {{"--save-pictures", ""}, "--save-pictures needs a folder"},
        {{"--list=yes"}, "--list takes no value"},
        {{"--validate=1"}, "--validate takes no value"},
        {{"--help=no"}, "--help takes no value"},
        {{"--repeat", "0"}, "--repeat needs a whole number"},
        {{"--repeat"}, "--repeat needs a value"},
        {{"--time-limit", "1.5"}, "--time-limit needs a whole number"},
        {{"--driver"}, "--driver needs a value (--driver NAME)"},
        {{"--compare"}, "--compare needs a value"},
        {{"--fail-on-slower", "5"}, "--fail-on-slower needs --compare"},
        {{"--compare", "old.json", "--fail-on-slower", "-1"}, "--fail-on-slower needs a percentage"},
        {{"--compare", "old.json", "--fail-on-slower", "5%"}, "--fail-on-slower needs a percentage"},
        {{"--compare", "old.json", "--fail-on-slower", "nan"}, "--fail-on-slower needs a percentage"},
        {{"--report"}, "--report needs a value (--report DIR)"},
        {{"--report="}, "--report needs a value (--report DIR)"},
        {{"--report", ""}, "--report needs a folder"},
        {{"--platform", "wayland"}, "--platform needs glx or egl"},
        {{"--platform"}, "--platform needs a value (--platform glx|egl)"},
        {{"--device", "-1"}, "--device needs a device number from 0"},
        {{"--device", "one"}, "--device needs a device number from 0"},
        {{"--device", "0", "--platform", "glx"}, "--device chooses an EGL device"},
        {{"--list-devices=yes"}, "--list-devices takes no value"},
        {{"--against-env", "NOEQUALS"}, "--against-env needs NAME=VALUE"},
        {{"--pairs", "1"}, "--pairs needs 2 or more"},
        {{"--pairs", "6", "--max-pairs", "4"}, "--pairs needs 2 or more, and --max-pairs at least as many"},
    };
    for (const auto& c : cases) {
        // Each case gets fresh options, so nothing set by an earlier case carries over.
        BenchOptions options;
        std::string error;
        std::string words;
        // The joined words only label a failing expectation.
        for (const char* word : c.words) words += std::string(word) + " ";
        EXPECT_FALSE(parse(c.words, &options, &error)) << words;
        // A substring match leaves room for the rest of the message, such as the upper limit that
        // follows "from 1 to".
        EXPECT_NE(error.find(c.message), std::string::npos) << words << "gave: " << error;
        // "required" comes from the option library's own phrasing, which must never reach the
        // user.
        EXPECT_EQ(error.find("required"), std::string::npos) << words << "gave: " << error;
    }
}

// The usage must mention every option the parser accepts, including the ones not exercised above.
TEST(BenchOptions, UsageNamesEveryOption) {
    std::string usage = rcBenchUsage("zarelloop-bench");
    for (const char* option : {"--list", "--only", "--frames", "--size", "--json", "--validate", "--save-pictures",
                               "--help", "--version", "--repeat", "--driver", "--time-limit", "--compare",
                               "--fail-on-slower", "--report", "--history", "--platform", "--device", "--list-devices",
                               "--against", "--against-env", "--pairs", "--max-pairs", "--machine", "--junit",
                               "--count-work"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// The platform: as given, else EGL for a device, else GLX exactly when
// there is a display to draw on.
TEST(BenchOptions, ThePlatformFollowsTheOptionsAndTheDisplay) {
    // When display is nullptr, DISPLAY is removed; an empty string keeps it set but empty, which
    // still leads to EGL. device is -1 when --device is not given.
    const struct {
        std::vector<const char*> words;
        const char* display;  // nullptr: DISPLAY unset
        const char* platform;
        int device;
    } cases[] = {
        {{}, ":0", "glx", -1},
        {{}, nullptr, "egl", -1},
        {{}, "", "egl", -1},
        {{"--platform", "egl"}, ":0", "egl", -1},
        {{"--platform=glx"}, nullptr, "glx", -1},
        {{"--device", "0"}, ":0", "egl", 0},
        {{"--device=2", "--platform", "egl"}, nullptr, "egl", 2},
    };
    // The value is copied into a string because setenv may invalidate the pointer getenv returned.
    // The copy lets the real DISPLAY be restored, so later tests in the same process see it
    // unchanged.
    const char* saved = std::getenv("DISPLAY");
    const std::string savedDisplay = saved != nullptr ? saved : "";
    for (const auto& c : cases) {
        BenchOptions options;
        std::string error;
        // Options are parsed before DISPLAY is changed, so the expected platform shows that the
        // environment is read when rcBenchChoosePlatform runs, not while parsing.
        ASSERT_TRUE(parse(c.words, &options, &error)) << error;
        if (c.display != nullptr)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        // The platform is chosen twice per case, and both calls must agree.
        EXPECT_EQ(rcBenchChoosePlatform(&options), c.platform) << (c.display != nullptr ? c.display : "unset");
        EXPECT_EQ(options.device, c.device);
        // An EGL run ends each frame with glFinish, while a GLX run ends it with a swap.
        EXPECT_STREQ(rcBenchFrameEnd(rcBenchChoosePlatform(&options)), std::string(c.platform) == "egl" ? "glFinish" : "swap");
    }
    // Restores DISPLAY as it was before the test: set to the saved value, or removed if it was
    // unset.
    if (saved != nullptr)
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}
