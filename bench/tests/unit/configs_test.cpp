/*
 * Tests the table of bench configurations and the reference-note helpers. Each named configuration
 * is looked up and its display options are compared, field by field, with rcDefaultOptions(). Each
 * configuration's window size is derived from a 640x400 request. A reference note written by
 * rcBenchReferenceInfoText is parsed back by rcBenchParseReferenceInfo. The reference folder is
 * chosen from where the executable sits relative to the build directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "bench/program/setup/configs.h"
#include "bench/program/setup/reference_info.h"

TEST(BenchConfigs, EachChangesWhatItsNameSays) {
    const DisplayOptions defaults = rcDefaultOptions();
    struct Case {
        const char* name;
        bool (*holds)(const DisplayOptions*);
    };
    // The table must name every configuration the program has, because the count check below fails
    // when one is added there but not here. The two default entries always pass their predicate:
    // they are checked only by the changed-field count.
    const Case cases[] = {
        {"default", [](const DisplayOptions*) { return true; }},
        {"wireframe", [](const DisplayOptions* o) { return o->wireFrame == 1; }},
        {"flat", [](const DisplayOptions* o) { return o->smoothShading == 0; }},
        {"nofog", [](const DisplayOptions* o) { return o->fog == 0; }},
        {"noshadows", [](const DisplayOptions* o) { return o->shadows == 0; }},
        {"noculling", [](const DisplayOptions* o) { return o->appCulling == 0; }},
        {"onboard", [](const DisplayOptions* o) { return o->onBoardView == 1; }},
        {"antialias", [](const DisplayOptions* o) { return o->antialias == 1; }},
        {"carriages20", [](const DisplayOptions* o) { return o->lastCarriage == 19 && o->rideCarriage == 0; }},
        {"default-1280x720", [](const DisplayOptions*) { return true; }},
    };
    ASSERT_EQ(static_cast<int>(sizeof cases / sizeof cases[0]), rcBenchConfigCount());
    for (const Case& c : cases) {
        const BenchConfig* config = rcBenchFindConfig(c.name);
        ASSERT_NE(config, nullptr) << c.name;
        DisplayOptions options = rcBenchConfigOptions(config);
        EXPECT_TRUE(c.holds(&options)) << c.name;
        // Exactly one field differs from the defaults, none for the defaults.
        int changed = 0;
        // DisplayOptions is read as a plain run of int32_t, so sizeof options / sizeof(int32_t) is
        // taken as its field count and each field is compared as one 32-bit value.
        const int32_t* a = reinterpret_cast<const int32_t*>(&options);
        const int32_t* b = reinterpret_cast<const int32_t*>(&defaults);
        for (size_t i = 0; i < sizeof options / sizeof(int32_t); ++i) changed += a[i] != b[i];
        // Both default and default-1280x720 start with "default" and must change no field. The
        // second differs only in window size, which the next test checks.
        bool isDefault = std::strncmp(c.name, "default", 7) == 0;
        EXPECT_EQ(changed, isDefault ? 0 : 1) << c.name;
    }
    // A name that is not in the table yields null rather than some fallback configuration.
    EXPECT_EQ(rcBenchFindConfig("nosuch"), nullptr);
}

TEST(BenchConfigs, NamesAreUniqueAndOnlyOneHasItsOwnSize) {
    std::set<std::string> names;
    int width = 0, height = 0;
    for (int i = 0; i < rcBenchConfigCount(); ++i) {
        EXPECT_TRUE(names.insert(rcBenchConfigs[i].name).second) << rcBenchConfigs[i].name;
        // Width and height are reused across iterations, but rcBenchWindowSize must write both
        // every time, or a stale 1280x720 would leak into later rows.
        EXPECT_LT(std::strlen(rcBenchConfigs[i].name), 32u);  // fits the result record
        // 640x400 is the size asked for. Only default-1280x720 overrides it, so every other
        // configuration must pass it through unchanged.
        rcBenchWindowSize(&rcBenchConfigs[i], 640, 400, &width, &height);
        bool own = std::strcmp(rcBenchConfigs[i].name, "default-1280x720") == 0;
        EXPECT_EQ(width, own ? 1280 : 640) << rcBenchConfigs[i].name;
        EXPECT_EQ(height, own ? 720 : 400) << rcBenchConfigs[i].name;
    }
}

TEST(BenchReference, NoteRoundTripAndRefusals) {
    // A note of 30 frames at 20 ms steps, written and then parsed, must give back the same two
    // numbers.
    ReferenceInfo info{30, 20};
    ReferenceInfo read{0, 0};
    std::string error;
    ASSERT_TRUE(rcBenchParseReferenceInfo(rcBenchReferenceInfoText(&info), &read, &error)) << error;
    EXPECT_EQ(read.frames, 30);
    EXPECT_EQ(read.stepMs, 20);
    // Each text is refused: a missing step-ms, a missing frames, a step that is not a number, an
    // unknown extra key, zero frames and empty text. Each refusal must also leave an error
    // message.
    for (const char* text : {"frames 30\n", "step-ms 20\n", "frames 30\nstep-ms x\n", "frames 30\nstep-ms 20\ncolour red\n",
                             "frames 0\nstep-ms 20\n", ""}) {
        EXPECT_FALSE(rcBenchParseReferenceInfo(text, &read, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

// From its build tree the program reads the source tree's references; from
// anywhere else, those installed beside it.
TEST(BenchReference, FolderFromTheProgramsPlace) {
    struct Case {
        const char* executable;
        const char* buildDirectory;
        const char* folder;
    };
    // "/tmp/./" in the executable path and a trailing slash on "/tmp" must still match the build
    // directory. Outside it, the folder comes from the executable's bin parent: /opt/zl/bin gives
    // /opt/zl/share/.../reference. An empty build directory matches nothing.
    const Case cases[] = {
        {"/tmp/zarelloop-bench", "/tmp", "/src/bench/reference"},
        {"/tmp/./zarelloop-bench", "/tmp/", "/src/bench/reference"},
        {"/usr/bin/zarelloop-bench", "/tmp", "/usr/share/zarelloop/reference"},
        {"/opt/zl/bin/zarelloop-bench", "", "/opt/zl/share/zarelloop/reference"},
        // A build tree that is gone is no build tree.
        {"/opt/zl/bin/zarelloop-bench", "/nonexistent-zarelloop-build", "/opt/zl/share/zarelloop/reference"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.executable) + " built in " + c.buildDirectory);
        EXPECT_EQ(rcBenchReferenceDirectory(c.executable, c.buildDirectory, "/src/bench/reference"), c.folder);
    }
}
