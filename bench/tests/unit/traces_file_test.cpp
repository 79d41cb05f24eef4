// The traces file of --traces: this device's expectations added to what a
// file holds, everything else kept as the replayer reads it; a file of
// another shape refused; the checksum and the device name as the replayer's
// trace collections make them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/program/figures/trace_result.h"
#include "bench/program/outputs/traces_file.h"

namespace {

// Merges with no comment lines, fails the test if the merge is refused, and returns the text so a
// case can compare it or merge it again.
std::string merged(const std::string& existing, const std::vector<TraceExpectationUpdate>& updates) {
    std::string text, error;
    EXPECT_TRUE(rcBenchMergeTracesText(existing, updates, {}, &text, &error)) << error;
    return text;
}

// One trace with two devices' expectations; the second device is the one the cases update.
const char kTwoDevices[] =
    "traces:\n"
    "  - path: default.trace\n"
    "    expectations:\n"
    "      - device: gl-other-gpu\n"
    "        checksum: 11111111111111111111111111111111\n"
    "      - device: gl-mesa-llvmpipe\n"
    "        checksum: 0123456789abcdef0123456789abcdef\n";

TEST(BenchTracesFile, AddsAndUpdatesThisDevicesExpectationsAndKeepsTheRest) {
    // Each case gives the file's text, the updates as trace path, device and checksum, and the
    // exact text expected. An empty checksum removes that device's expectation, and for a trace
    // the file lacks it adds nothing, as the wireframe update shows.
    const struct {
        const char* what;
        std::string existing;
        std::vector<TraceExpectationUpdate> updates;
        std::string expected;
    } cases[] = {
        {"a new file",
         "",
         {{"default.trace", "gl-mesa-llvmpipe", "17edc7a9c5d99fa8465ec16673cc58cf"},
          {"flat.trace", "gl-mesa-llvmpipe", "9f0e1a2b3c4d5e6f708192a3b4c5d6e7"}},
         "traces:\n"
         "  - path: default.trace\n"
         "    expectations:\n"
         "      - device: gl-mesa-llvmpipe\n"
         "        checksum: 17edc7a9c5d99fa8465ec16673cc58cf\n"
         "  - path: flat.trace\n"
         "    expectations:\n"
         "      - device: gl-mesa-llvmpipe\n"
         "        checksum: 9f0e1a2b3c4d5e6f708192a3b4c5d6e7\n"},
        {"this device's checksum replaced in its place, the other device's kept",
         kTwoDevices,
         {{"default.trace", "gl-mesa-llvmpipe", "ffffffffffffffffffffffffffffffff"}},
         "traces:\n"
         "  - path: default.trace\n"
         "    expectations:\n"
         "      - device: gl-other-gpu\n"
         "        checksum: 11111111111111111111111111111111\n"
         "      - device: gl-mesa-llvmpipe\n"
         "        checksum: ffffffffffffffffffffffffffffffff\n"},
        {"a stale expectation removed, the other device's kept",
         kTwoDevices,
         {{"default.trace", "gl-mesa-llvmpipe", ""}, {"wireframe.trace", "gl-mesa-llvmpipe", ""}},
         "traces:\n"
         "  - path: default.trace\n"
         "    expectations:\n"
         "      - device: gl-other-gpu\n"
         "        checksum: 11111111111111111111111111111111\n"},
        {"a new device added after the others",
         kTwoDevices,
         {{"default.trace", "gl-mesa-softpipe", "abcdefabcdefabcdefabcdefabcdefab"}},
         std::string(kTwoDevices) +
             "      - device: gl-mesa-softpipe\n"
             "        checksum: abcdefabcdefabcdefabcdefabcdefab\n"},
        {"other keys, flow style, quoting and numbers kept as the replayer reads them",
         "traces-db: {download-url: \"https://example.org/t/\"}\n"
         "traces:\n"
         "- path: \"default.trace\"\n"
         "  loop: 12\n"
         "  expectations: [{device: gl-other-gpu, checksum: \"0123\"}]\n",
         {{"default.trace", "gl-mesa-llvmpipe", "00000000000000000000000000000000"}},
         "traces-db:\n"
         "  download-url: \"https://example.org/t/\"\n"
         "traces:\n"
         "  - path: \"default.trace\"\n"
         "    loop: 12\n"
         "    expectations:\n"
         "      - device: gl-other-gpu\n"
         "        checksum: \"0123\"\n"
         "      - device: gl-mesa-llvmpipe\n"
         "        checksum: \"00000000000000000000000000000000\"\n"},
        {"a trace without expectations",
         "traces:\n"
         "  - path: other.trace\n",
         {{"other.trace", "gl-mesa-llvmpipe", "e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0"}},
         "traces:\n"
         "  - path: other.trace\n"
         "    expectations:\n"
         "      - device: gl-mesa-llvmpipe\n"
         "        checksum: \"e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0\"\n"},
    };
    for (const auto& c : cases) {
        // Whole texts are compared, so indentation, key order and quoting are checked as well as
        // the values.
        const std::string text = merged(c.existing, c.updates);
        EXPECT_EQ(text, c.expected) << c.what;
        // Written again with nothing to change, the file stays as it is.
        EXPECT_EQ(merged(text, {}), text) << c.what;
    }
}

// A checksum that YAML would read as a number (digits, or digits and an
// exponent's e) is quoted, so that the replayer compares texts.
TEST(BenchTracesFile, AChecksumIsAlwaysReadBackAsAText) {
    // Each of these three must come back quoted; the mixed checksum below stays bare, so quoting
    // is not applied to every checksum.
    for (const char* checksum : {"12345678901234567890123456789012", "1e234567890123456789012345678901",
                                 "0e00000000000000000000000000000e"}) {
        const std::string text = merged("", {{"a.trace", "gl-x", checksum}});
        EXPECT_NE(text.find(std::string("checksum: \"") + checksum + "\""), std::string::npos) << text;
    }
    const std::string text = merged("", {{"a.trace", "gl-x", "1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d"}});
    EXPECT_NE(text.find("checksum: 1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d\n"), std::string::npos) << text;
}

// The comment lines passed in replace the file's own comment and come before everything else; an
// empty line becomes a bare "#".
TEST(BenchTracesFile, TheCommentsComeFirst) {
    std::string text, error;
    ASSERT_TRUE(rcBenchMergeTracesText("# an old comment\ntraces: []\n", {}, {"Made by us.", "", "Left out: x."},
                                       &text, &error))
        << error;
    EXPECT_EQ(text, "# Made by us.\n#\n# Left out: x.\ntraces: []\n");
}

// Each text must be refused by both the check and the merge, with an error that names the expected
// kind of file and the specific reason.
TEST(BenchTracesFile, RefusesAFileOfAnotherShape) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"traces: [unclosed\n", "not YAML"},
        {"- a\n- b\n", "it is not a mapping"},
        {"traces: 3\n", "its traces are not a list"},
        {"traces:\n  - expectations: []\n", "a trace without a path"},
        {"traces:\n  - path: [a, b]\n", "a trace without a path"},
        {"traces:\n  - path: a.trace\n    expectations: {device: x}\n", "the expectations of a.trace are not a list"},
        {"traces:\n  - path: a.trace\n    expectations:\n      - checksum: ab\n", "an expectation of a.trace without a device"},
        {"x: &one {path: a}\ntraces:\n  - *one\n", "anchors and aliases"},
        {"traces: []\n---\ntraces: []\n", "more than one document"},
        {"? [a]\n: b\n", "a mapping's key is not a text"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(rcBenchCheckTracesText(c.text, &error)) << c.text;
        EXPECT_NE(error.find("not a traces file of piglit's replayer"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
        std::string text;
        EXPECT_FALSE(rcBenchMergeTracesText(c.text, {{"a.trace", "gl-x", "ab"}}, {}, &text, &error)) << c.text;
    }
    // Accepted: empty text, a comment alone, traces with no value, an empty list and an empty
    // mapping.
    for (const char* good : {"", "# nothing yet\n", "traces:\n", "traces: []\n", "{}\n"}) {
        std::string error;
        EXPECT_TRUE(rcBenchCheckTracesText(good, &error)) << good << ": " << error;
    }
}

// What the file gains from a run: a sound replay's checksum, the removal of
// an unsound one's, nothing from a configuration left out.
TEST(BenchTracesFile, TheRunsUpdatesComeFromItsSoundReplays) {
    BenchRecord record;
    BenchTrace traced;
    traced.name = "default";
    traced.file = "default.trace";
    traced.recorded = true;
    BenchTraceReplay good;
    good.device = "gl-mesa-llvmpipe";
    good.replayed = true;
    good.checksum = "17edc7a9c5d99fa8465ec16673cc58cf";
    // A sound replay: replayed, with a passing picture, so its checksum becomes the device's
    // expectation.
    good.validation = RC_BENCH_PASS;
    // A copy with a failing picture: its update carries an empty checksum, which removes the
    // device's expectation.
    BenchTraceReplay wrongPicture = good;
    wrongPicture.device = "gl-mesa-softpipe";
    wrongPicture.validation = RC_BENCH_FAIL;
    // Never replayed, so it too gets an empty checksum.
    BenchTraceReplay notReplayed;
    notReplayed.device = "gl-broken";
    traced.replays = {good, wrongPicture, notReplayed};
    BenchTrace leftOut;
    leftOut.name = "antialias";
    leftOut.file = "antialias.trace";
    // A configuration with leftOut set gives no update at all, so the three updates come from the
    // three replays, in their order.
    leftOut.leftOut = "no accumulation buffer";
    record.traces = {traced, leftOut};
    const std::vector<TraceExpectationUpdate> updates = rcBenchTraceUpdates(&record);
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[0].device, "gl-mesa-llvmpipe");
    EXPECT_EQ(updates[0].checksum, good.checksum);
    EXPECT_EQ(updates[1].device, "gl-mesa-softpipe");
    EXPECT_EQ(updates[1].checksum, "");
    EXPECT_EQ(updates[2].device, "gl-broken");
    EXPECT_EQ(updates[2].checksum, "");
    // Both replays without an expectation are named in the file's comments.
    std::string comments;
    // The lines must name both replays that have no expectation and the configuration left out
    // with its reason.
    for (const std::string& line : rcBenchTracesComments(&record, true)) comments += line + "\n";
    EXPECT_NE(comments.find("No expectation of default.trace for gl-mesa-softpipe"), std::string::npos) << comments;
    EXPECT_NE(comments.find("No expectation of default.trace for gl-broken"), std::string::npos) << comments;
    EXPECT_NE(comments.find("Left out: antialias:"), std::string::npos) << comments;
}

// md5 of the pixels, as the replayer's hashlib gives it.
TEST(BenchTraceChecksum, IsTheMd5OfThePixelsInLowerCaseHexadecimal) {
    // The empty input and the three bytes a, b and c, each expected as 32 lower-case hex digits.
    EXPECT_EQ(rcBenchPictureChecksum({}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(rcBenchPictureChecksum({'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
}

// From the cases: each part is the first run of letters in the vendor, then in the renderer,
// lower-cased, so spaces, commas, slashes and brackets end or are skipped. A part with no letters
// is dropped together with its dash.
TEST(BenchTraceDevice, IsGlThenTheVendorsAndRenderersFirstWords) {
    const struct {
        const char* vendor;
        const char* renderer;
        const char* device;
    } cases[] = {
        {"VMware, Inc.", "llvmpipe (LLVM 15.0.6, 256 bits)", "gl-vmware-llvmpipe"},
        {"Mesa/X.org", "llvmpipe (LLVM 15.0.6, 256 bits)", "gl-mesa-llvmpipe"},
        {"Mesa/X.org", "softpipe", "gl-mesa-softpipe"},
        {"Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "gl-intel-mesa"},
        {"  AMD ", "AMD Radeon RX 6600 (navy_flounder, LLVM 15.0.6, DRM 3.49)", "gl-amd-amd"},
        {"", "unknown", "gl-unknown"},
        {"(!)", "", "gl"},
    };
    for (const auto& c : cases) EXPECT_EQ(rcBenchTraceDeviceName(c.vendor, c.renderer), c.device) << c.vendor;
}

}  // namespace
