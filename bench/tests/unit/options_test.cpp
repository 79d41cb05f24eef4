/*
 * Checks the benchmark's command-line parser from the outside: each test builds an argument list,
 * runs it through rcBenchParseOptions and looks at the BenchOptions it fills or the one-line error
 * it gives. The tests cover the defaults, the spaced and "=" forms of every option, how --only
 * merges names, the exact refusals, the --help text, which kind of run accepts each option, and
 * how the platform is picked from options and display variables. The platform test changes the
 * process environment, which all tests share, so it saves the three variables first and puts them
 * back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "bench/program/setup/option_table.h"
#include "bench/program/setup/options.h"
#include "bench/program/setup/platforms.h"

namespace {

// The parser takes argc/argv as main receives them, so the program name is put in front as
// argv[0]; the vector is a by-value copy, so the caller's list is left as it was.
bool parse(std::vector<const char*> words, BenchOptions* options, std::string* error) {
    words.insert(words.begin(), "zarelloop-bench");
    return rcBenchParseOptions(static_cast<int>(words.size()), words.data(), options, error);
}

// Gives the chosen configurations' names in the order options.configs holds them, so a test can
// check both which ones --only kept and their order.
std::vector<std::string> names(const BenchOptions& options) {
    std::vector<std::string> out;
    for (const BenchConfig* config : options.configs) out.push_back(config->name);
    return out;
}

}  // namespace

// With no words at all the parser must succeed and leave every option at its resting value.
TEST(BenchOptions, NoArgumentsRunEveryConfigurationWithTheDefaults) {
    BenchOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, &options, &error)) << error;
    // Without --only every configuration the program knows is selected.
    EXPECT_EQ(options.configs.size(), static_cast<size_t>(rcBenchConfigCount()));
    EXPECT_FALSE(options.frames.has_value());
    EXPECT_EQ(options.width, 320);
    EXPECT_EQ(options.height, 200);
    EXPECT_FALSE(options.validate || options.list || options.help || options.version);
    EXPECT_FALSE(options.repeat.has_value());
    EXPECT_FALSE(options.platform.has_value());
    // With neither --against nor --list the run is one of rounds.
    EXPECT_EQ(rcBenchRunKind(&options), RC_BENCH_RUN_ROUNDS);
    EXPECT_EQ(options.timeLimitS, RC_BENCH_DEFAULT_TIME_LIMIT_S);
    EXPECT_TRUE(options.jsonFile.empty() && options.pictureDir.empty() && options.compareFile.empty() && options.drivers.empty());
    // A negative allowance means --fail-on-slower was not given; the refusals below show that no
    // negative value can be set from the command line.
    EXPECT_LT(options.failOnSlower, 0.0);
}

// Spaced ("--frames 60") and joined ("--size=640x400") forms are mixed on purpose, so each form is
// exercised by at least one option.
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
    EXPECT_EQ(options.timeLimitS, 9);
    // softpipe is given twice and kept once, at the place it first appeared, so the list reads
    // softpipe, llvmpipe.
    EXPECT_EQ(options.drivers, (std::vector<std::string>{"softpipe", "llvmpipe"}));  // each once, in order
    EXPECT_EQ(options.compareFile, "old.json");
    EXPECT_DOUBLE_EQ(options.failOnSlower, 2.5);
    EXPECT_EQ(options.reportDir, "page");
    EXPECT_EQ(options.historyFile, "runs.db");
    EXPECT_EQ(options.frames, 60);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 400);
    EXPECT_EQ(options.jsonFile, "out.json");
    EXPECT_EQ(options.pictureDir, "pics");
    EXPECT_TRUE(options.validate && options.list && options.help);
    EXPECT_TRUE(options.countWork);
    EXPECT_EQ(options.countSide, "flat");
}

// The names come from three --only options, one a comma list. They are merged and duplicates
// dropped: onboard,default then nofog then default gives default, nofog, onboard, which is not the
// order they were given in.
TEST(BenchOptions, OnlyKeepsTableOrderAndEachNameOnce) {
    BenchOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--only", "onboard,default", "--only=nofog", "--only", "default"}, &options, &error)) << error;
    // Each name appears once, and the order differs from the order given.
    EXPECT_EQ(names(options), (std::vector<std::string>{"default", "nofog", "onboard"}));
}

// Every refusal is one of the program's own messages, never the option
// library's ("--frames: 1 required N missing").
TEST(BenchOptions, RefusesBadArgumentsInItsOwnWords) {
    // Each message only needs to appear somewhere in the error, so a range can be checked by its
    // start ("from 1 to") without fixing its upper bound.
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
        {{"--against", "old/zarelloop-bench", "--bisect"}, "--bisect answers \"slower by more than P percent?\": it needs --fail-on-slower P"},
        {{"--bisect", "--fail-on-slower", "5"}, "--bisect does not apply to a run without --against"},
        {{"--compare", "old.json", "--fail-on-slower", "-1"}, "--fail-on-slower needs a percentage"},
        {{"--compare", "old.json", "--fail-on-slower", "5%"}, "--fail-on-slower needs a percentage"},
        {{"--compare", "old.json", "--fail-on-slower", "nan"}, "--fail-on-slower needs a percentage"},
        {{"--report"}, "--report needs a value (--report DIR)"},
        {{"--report="}, "--report needs a value (--report DIR)"},
        {{"--report", ""}, "--report needs a folder"},
        {{"--platform", "drm"}, "--platform needs glx, egl or wayland"},
        {{"--platform"}, "--platform needs a value (--platform glx|egl|wayland)"},
        {{"--device", "-1"}, "--device needs a device number from 0"},
        {{"--device", "one"}, "--device needs a device number from 0"},
        {{"--device", "0", "--platform", "glx"}, "--device chooses an EGL device"},
        {{"--platform", "wayland", "--device", "0"}, "--device chooses an EGL device"},
        {{"--list-devices=yes"}, "--list-devices takes no value"},
        {{"--against-env", "NOEQUALS"}, "--against-env needs NAME=VALUE"},
        {{"--against-env", "A=1", "--pairs", "1"}, "--pairs needs 2 or more"},
        {{"--against-env", "A=1", "--pairs", "6", "--max-pairs", "4"}, "--pairs needs 2 or more, and --max-pairs at least as many"},
        {{"--against-driver", ""}, "--against-driver needs a driver name"},
        {{"--against-driver"}, "--against-driver needs a value (--against-driver NAME)"},
        {{"--traces", ""}, "--traces needs a folder"},
        {{"--traces", "t", "--trace-device", ""}, "--trace-device needs a device name"},
        {{"--traces", "t", "--trace-device", "gl mesa"}, "--trace-device needs a name of letters, digits"},
        {{"--traces", "t", "--trace-device", "gl-\"x\""}, "--trace-device needs a name of letters, digits"},
        {{"--trace-device", "gl-mesa-llvmpipe"}, "--trace-device names the device of --traces DIR"},
        {{"--traces", "t", "--trace-device", "gl-a", "--driver", "llvmpipe", "--driver", "softpipe"},
         "--trace-device names one device: give one --driver at most with it"},
    };
    // Every case gets a fresh BenchOptions, so nothing set by an earlier case can change the
    // result.
    for (const auto& c : cases) {
        BenchOptions options;
        std::string error;
        std::string words;
        // The words are joined with spaces only so a failed expectation shows the command line
        // that caused it.
        for (const char* word : c.words) words += std::string(word) + " ";
        EXPECT_FALSE(parse(c.words, &options, &error)) << words;
        EXPECT_NE(error.find(c.message), std::string::npos) << words << "gave: " << error;
        // The word "required" only shows up in the option library's own wording, so finding it
        // means that message leaked through in place of the program's.
        EXPECT_EQ(error.find("required"), std::string::npos) << words << "gave: " << error;
    }
}

// Every option a user may type must appear in --help. The side options only the benchmark passes
// to its own child processes must not appear.
TEST(BenchOptions, UsageNamesEveryOptionButTheSides) {
    const std::string usage = rcBenchUsage("zarelloop-bench");
    // Two spaces before and one after match the start of an option's line in the usage text, so a
    // name that only turns up in another option's description does not count.
    for (const char* option : {"--list", "--only", "--frames", "--size", "--json", "--validate", "--save-pictures",
                               "--help", "--version", "--repeat", "--driver", "--time-limit", "--compare",
                               "--fail-on-slower", "--report", "--history", "--platform", "--device", "--list-devices",
                               "--against", "--against-env", "--against-driver", "--pairs", "--max-pairs", "--machine", "--junit",
                               "--count-work", "--traces", "--trace-device"})
        EXPECT_NE(usage.find("  " + std::string(option) + " "), std::string::npos) << option;
    // The options the benchmark gives the processes it starts are its own.
    EXPECT_EQ(usage.find("--pair-side"), std::string::npos);
    // --count-side is read by the parser (the test above sets it) but must not be shown to users.
    EXPECT_EQ(usage.find("--count-side"), std::string::npos);
    EXPECT_EQ(usage.find("--trace-side"), std::string::npos);
    // The defaults come from their constants, not from a copy in the text.
    EXPECT_NE(usage.find("(default " + std::to_string(RC_BENCH_DEFAULT_FRAMES) + ";"), std::string::npos);
    EXPECT_NE(usage.find("(default " + std::to_string(RC_BENCH_DEFAULT_PAIRS) + ")"), std::string::npos);
    EXPECT_NE(usage.find("(default 320x200)"), std::string::npos);
    // end is the next newline and start the character after the previous one, so end - start is
    // each line's length without its newline; 80 characters is the limit.
    for (size_t end = usage.find('\n'), start = 0; end != std::string::npos; start = end + 1, end = usage.find('\n', start))
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
}

// Every option is read by some kind of run, and one given to a kind of run
// that does not read it is refused in one line, never passed over. A paired
// run reads the configurations, the size, the time limit, the outputs, the
// allowance, the count, the validation, one driver a side, the platform and
// the device; the rest are the rounds' own.
TEST(BenchOptions, AnOptionOnlyWhereTheRunReadsIt) {
    // A null refused means the words must parse. Otherwise the error must equal that text exactly,
    // which is stricter than the substring match in the refusal test.
    const struct {
        std::vector<const char*> words;
        const char* refused;  // nullptr: accepted
    } cases[] = {
        // A paired run.
        {{"--against-env", "A=1", "--only", "default"}, nullptr},
        {{"--against-env", "A=1", "--size", "640x400"}, nullptr},
        {{"--against-env", "A=1", "--time-limit", "9"}, nullptr},
        {{"--against-env", "A=1", "--json", "p.json"}, nullptr},
        {{"--against-env", "A=1", "--report", "page"}, nullptr},
        {{"--against-env", "A=1", "--history", "runs.db", "--machine", "rig"}, nullptr},
        {{"--against-env", "A=1", "--junit", "p.xml"}, nullptr},
        {{"--against-env", "A=1", "--fail-on-slower", "5"}, nullptr},
        {{"--against-env", "A=1", "--count-work"}, nullptr},
        {{"--against-env", "A=1", "--platform", "glx"}, nullptr},
        {{"--against-env", "A=1", "--platform", "egl", "--device", "0"}, nullptr},
        {{"--against", "/bin/true", "--validate"}, nullptr},
        {{"--driver", "softpipe", "--against-env", "GALLIUM_DRIVER=llvmpipe"}, nullptr},
        {{"--driver", "softpipe", "--against-driver", "llvmpipe"}, nullptr},
        {{"--against-driver", "llvmpipe", "--json", "p.json"}, nullptr},
        {{"--against-driver", "llvmpipe", "--fail-on-slower", "5"}, nullptr},
        {{"--against-driver", "llvmpipe", "--frames", "60"}, "--frames does not apply to a paired run (--against)"},
        {{"--against-env", "A=1", "--driver", "softpipe", "--driver", "llvmpipe"},
         "a paired run takes one --driver, this program's (--against-driver gives the baseline's)"},
        {{"--against", "/bin/true", "--pairs", "4", "--max-pairs", "8"}, nullptr},
        {{"--against-env", "A=1", "--frames", "60"}, "--frames does not apply to a paired run (--against)"},
        {{"--against-env", "A=1", "--repeat", "2"}, "--repeat does not apply to a paired run (--against)"},
        {{"--against-env", "A=1", "--compare", "old.json"}, "--compare does not apply to a paired run (--against)"},
        {{"--against-env", "A=1", "--save-pictures", "pics"},
         "--save-pictures does not apply to a paired run (--against)"},
        {{"--against-env", "A=1", "--list"}, "--against-env does not apply to --list"},
        {{"--against-driver", "llvmpipe", "--list"}, "--against-driver does not apply to --list"},
        // A run of rounds.
        {{"--frames", "60", "--repeat", "2", "--driver", "softpipe", "--validate", "--device", "0"}, nullptr},
        {{"--compare", "old.json", "--fail-on-slower", "5", "--save-pictures", "pics"}, nullptr},
        {{"--pairs", "4"}, "--pairs does not apply to a run without --against"},
        {{"--traces", "t", "--trace-device", "gl-x", "--driver", "softpipe", "--frames", "5", "--only", "flat"}, nullptr},
        {{"--against-env", "A=1", "--traces", "t"}, "--traces does not apply to a paired run (--against)"},
        {{"--max-pairs", "50"}, "--max-pairs does not apply to a run without --against"},
        // The runs that measure nothing.
        {{"--list", "--frames", "60"}, "--frames does not apply to --list"},
        {{"--list-devices", "--platform", "egl"}, "--platform does not apply to --list-devices"},
        {{"--list", "--list-devices"}, "--list-devices does not apply to --list"},
        {{"--frames", "60", "--against-env", "A=1", "--help"}, nullptr},
        {{"--validate", "--version"}, nullptr},
        // The processes the benchmark starts take what it gives them.
        {{"--pair-side", "default", "--size", "320x200"}, nullptr},
        {{"--pair-side", "default", "--platform", "egl", "--device", "0"}, nullptr},
        {{"--pair-side", "default", "--frames", "3"}, "--frames does not apply to a side of a pair (--pair-side)"},
        {{"--pair-side", "default", "--driver", "softpipe"}, "--driver does not apply to a side of a pair (--pair-side)"},
        {{"--count-side", "flat", "--size", "320x200", "--platform", "egl", "--device", "0"}, nullptr},
        {{"--count-side", "flat", "--frames", "3"}, "--frames does not apply to a counted process (--count-side)"},
        {{"--trace-side", "flat", "--size", "320x200", "--frames", "3"}, nullptr},
        {{"--trace-side", "flat", "--traces", "t"}, "--traces does not apply to a traced process (--trace-side)"},
    };
    // Each case parses into a fresh BenchOptions, so one case's words cannot carry over to the
    // next.
    for (const auto& c : cases) {
        BenchOptions options;
        std::string error;
        std::string words;
        for (const char* word : c.words) words += std::string(word) + " ";
        const bool parsed = parse(c.words, &options, &error);
        // For an accepted case the error text is printed only to explain a failure.
        if (c.refused == nullptr) {
            EXPECT_TRUE(parsed) << words << "gave: " << error;
        } else {
            EXPECT_FALSE(parsed) << words;
            // The whole message is compared, so it must name the option and the kind of run that
            // refused it.
            EXPECT_EQ(error, c.refused) << words;
        }
    }
}

// Every option of the table reaches the parser and is read by at least one
// kind of run that can be asked for.
TEST(BenchOptions, EveryOptionOfTheTableIsReadSomewhere) {
    // Each table entry is checked against the parser's own lookup and the option's value kind.
    for (const BenchOptionEntry& entry : rcBenchOptionTable()) {
        // runs is a bitmask of the kinds of run that read the option. Help and version runs read
        // nothing else, so at least one other bit must be set or no real run would use the option.
        EXPECT_NE(entry.runs & ~static_cast<unsigned>(RC_BENCH_RUN_HELP | RC_BENCH_RUN_VERSION), 0u) << entry.name;
        // The lookup must return the address of this same table entry, not just an entry with the
        // same name, so parser and table share one record per option.
        EXPECT_EQ(rcBenchFindOption(entry.name), &entry);
        // A flag takes no value and so has no value name; an option with a value must have one to
        // show in --help.
        EXPECT_EQ(entry.value == RC_BENCH_OPTION_FLAG, entry.valueName == nullptr) << entry.name;
    }
}

// The platform: as given, else EGL for a device, else the demo's choice of
// window system (Wayland where only WAYLAND_DISPLAY is set, or by
// ZARELLOOP_PLATFORM), else GLX exactly when there is an X display.
TEST(BenchOptions, ThePlatformFollowsTheOptionsAndTheDisplay) {
    // Each null variable is unset rather than set empty, because an empty DISPLAY ("") is a
    // separate case: it counts as no X display and gives EGL.
    const struct {
        std::vector<const char*> words;
        const char* display;  // nullptr: DISPLAY unset
        const char* wayland;  // WAYLAND_DISPLAY; nullptr: unset
        const char* named;    // ZARELLOOP_PLATFORM; nullptr: unset
        BenchPlatform platform;
        // -1 is the device an options list without --device leaves behind.
        int device;
    } cases[] = {
        {{}, ":0", nullptr, nullptr, RC_BENCH_PLATFORM_GLX, -1},
        {{}, nullptr, nullptr, nullptr, RC_BENCH_PLATFORM_EGL, -1},
        {{}, "", nullptr, nullptr, RC_BENCH_PLATFORM_EGL, -1},
        {{}, nullptr, "wayland-0", nullptr, RC_BENCH_PLATFORM_WAYLAND, -1},
        {{}, ":0", "wayland-0", nullptr, RC_BENCH_PLATFORM_GLX, -1},
        {{}, ":0", "wayland-0", "wayland", RC_BENCH_PLATFORM_WAYLAND, -1},
        {{}, nullptr, "wayland-0", "x11", RC_BENCH_PLATFORM_GLX, -1},
        {{}, nullptr, nullptr, "beos", RC_BENCH_PLATFORM_EGL, -1},
        {{"--platform", "egl"}, ":0", nullptr, nullptr, RC_BENCH_PLATFORM_EGL, -1},
        {{"--platform=glx"}, nullptr, "wayland-0", nullptr, RC_BENCH_PLATFORM_GLX, -1},
        {{"--platform", "wayland"}, ":0", nullptr, nullptr, RC_BENCH_PLATFORM_WAYLAND, -1},
        {{"--device", "0"}, nullptr, "wayland-0", nullptr, RC_BENCH_PLATFORM_EGL, 0},
        {{"--device=2", "--platform", "egl"}, nullptr, nullptr, nullptr, RC_BENCH_PLATFORM_EGL, 2},
    };
    // These are the only variables the tested platform choice depends on. They are saved first
    // because setenv and unsetenv change the whole process, not only this test.
    const char* const variables[] = {"DISPLAY", "WAYLAND_DISPLAY", "ZARELLOOP_PLATFORM"};
    std::vector<std::pair<bool, std::string>> saved;
    for (const char* name : variables) {
        const char* value = std::getenv(name);
        saved.emplace_back(value != nullptr, value != nullptr ? value : "");
    }
    for (const auto& c : cases) {
        BenchOptions options;
        std::string error;
        // Parsing comes before the variables are set, so the environment is read when
        // rcBenchChoosePlatform runs, not when the words are parsed.
        ASSERT_TRUE(parse(c.words, &options, &error)) << error;
        const char* values[] = {c.display, c.wayland, c.named};
        for (int i = 0; i < 3; ++i) {
            if (values[i] != nullptr)
                setenv(variables[i], values[i], 1);
            else
                unsetenv(variables[i]);
        }
        // Example: DISPLAY ":0" with WAYLAND_DISPLAY set and no ZARELLOOP_PLATFORM gives GLX,
        // because Wayland is chosen by itself only when WAYLAND_DISPLAY is the sole display set.
        EXPECT_EQ(rcBenchChoosePlatform(&options), c.platform)
            << "DISPLAY " << (c.display != nullptr ? c.display : "unset") << ", WAYLAND_DISPLAY "
            << (c.wayland != nullptr ? c.wayland : "unset") << ", ZARELLOOP_PLATFORM "
            << (c.named != nullptr ? c.named : "unset");
        // --device is kept as given, and giving it without --platform leads to EGL.
        EXPECT_EQ(options.device, c.device);
    }
    // An unset variable is unset again rather than set empty, since an empty value counts as a
    // different case.
    for (int i = 0; i < 3; ++i) {
        if (saved[i].first)
            setenv(variables[i], saved[i].second.c_str(), 1);
        else
            unsetenv(variables[i]);
    }
}

// The names the terminal, the JSON lines and the history print, and the
// ones --platform reads back.
TEST(BenchOptions, PlatformsAndFrameEndsHaveTheirRecordedNames) {
    struct Case {
        BenchPlatform platform;
        const char* name;
        BenchFrameEnd frameEnd;
    };
    // GLX and Wayland end a frame with a buffer swap; EGL, which has no window, ends it with
    // glFinish.
    const Case cases[] = {
        {RC_BENCH_PLATFORM_GLX, "glx", RC_BENCH_FRAME_END_SWAP},
        {RC_BENCH_PLATFORM_EGL, "egl", RC_BENCH_FRAME_END_GLFINISH},
        {RC_BENCH_PLATFORM_WAYLAND, "wayland", RC_BENCH_FRAME_END_SWAP},
    };
    // These strings are the ones printed to the terminal, the JSON lines and the history, so
    // changing them changes recorded output.
    EXPECT_STREQ(rcBenchFrameEndName(RC_BENCH_FRAME_END_SWAP), "swap");
    EXPECT_STREQ(rcBenchFrameEndName(RC_BENCH_FRAME_END_GLFINISH), "glFinish");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(rcBenchPlatformName(c.platform), c.name);
        EXPECT_EQ(rcBenchFrameEnd(c.platform), c.frameEnd);
        // The output starts as a different platform, so a read that reports success but writes
        // nothing cannot pass.
        BenchPlatform read = c.platform == RC_BENCH_PLATFORM_GLX ? RC_BENCH_PLATFORM_EGL : RC_BENCH_PLATFORM_GLX;
        EXPECT_TRUE(rcBenchReadPlatform(c.name, &read));
        EXPECT_EQ(read, c.platform);
    }
    BenchPlatform read = RC_BENCH_PLATFORM_GLX;
    // Names are matched exactly and with case: capitals and a trailing space are refused. "x11" is
    // accepted through ZARELLOOP_PLATFORM but is not a --platform name.
    for (const char* name : {"", "GLX", "Wayland", "x11", "egl "}) EXPECT_FALSE(rcBenchReadPlatform(name, &read)) << name;
}
