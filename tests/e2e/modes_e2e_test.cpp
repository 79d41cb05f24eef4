// Antialiasing, feedback statistics and image capture driven with real keys:
// the debug line of each antialiased frame and its smoother picture, one
// report line per frame (per pass when antialiasing) at a fixed rate, and
// captures that fail with their messages or save width x height x 3 bytes,
// and the help screen and frame-rate caption that come and go with H and
// Space.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/e2e_harness.h"

namespace {

const char* const accumulatedLine = "rc:Accumulating:........ Finished\n";

class ModesRun : public ::testing::Test {
protected:
    void TearDown() override { e2eStop(&program); }

    void launch(const std::map<std::string, std::string>& environment) {
        program = e2eLaunch(e2eRunDirectory(), environment);
        ASSERT_FALSE(program.windowId.empty()) << program.problem << e2eStandardError(program);
        ASSERT_TRUE(e2eFloatAtOwnSize(&program)) << e2eXTool("geometry " + program.windowId);
    }

    // Waits until standard error holds the text at least count times.
    bool waitForCount(const std::string& text, int count, double timeoutSeconds = TEST_DEADLINE_SECONDS) {
        return testWaitUntil([&] { return occurrences(e2eStandardError(program), text) >= count; }, timeoutSeconds);
    }

    // Waits until the program has written nothing more for a second (a
    // frame that writes comes several times a second even on a busy
    // machine) and returns what it wrote; a failure of the test when it
    // went on writing.
    std::string quietError() {
        std::string text;
        EXPECT_TRUE(e2eWaitForQuietError(program, 1.0, &text)) << "the program goes on writing";
        return text;
    }

    static int occurrences(const std::string& text, const std::string& part) {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
        return count;
    }

    // True while the program has not ended (it is not reaped here).
    bool stillRunning() {
        siginfo_t info{};
        return program.pid > 0 && waitid(P_PID, static_cast<id_t>(program.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    E2EProgram program;
};

// A picture as rows of RGB, whatever its source.
struct Rows {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // top row first
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

Rows fromSnap(const E2EPicture& picture) { return Rows{picture.width, picture.height, picture.rgb}; }

// A capture file holds the bottom row first.
Rows fromCapture(const std::vector<unsigned char>& file, int width, int height) {
    Rows rows{width, height, std::vector<unsigned char>(file.size())};
    size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy(file.begin() + static_cast<long>((height - 1 - y) * rowBytes),
                  file.begin() + static_cast<long>((height - y) * rowBytes),
                  rows.rgb.begin() + static_cast<long>(y * rowBytes));
    return rows;
}

struct Smoothness {
    int distinctColours = 0;
    double intermediateShare = 0;  // of strong edges, the share with a middle pixel between both sides
};

// Along every row, a strong edge is a channel that changes by 60 or more over
// two pixels; a smoothed edge has its middle pixel clearly between the two.
Smoothness smoothness(const Rows& picture) {
    std::set<unsigned> colours;
    int edges = 0, intermediate = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            colours.insert(static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2]);
            if (x == 0 || x + 1 == picture.width) continue;
            const unsigned char* left = picture.at(x - 1, y);
            const unsigned char* right = picture.at(x + 1, y);
            for (int c = 0; c < 3; ++c) {
                int low = std::min(left[c], right[c]), high = std::max(left[c], right[c]);
                if (high - low < 60) continue;
                ++edges;
                intermediate += p[c] > low + 10 && p[c] < high - 10;
            }
        }
    }
    return Smoothness{static_cast<int>(colours.size()), edges ? static_cast<double>(intermediate) / edges : 0.0};
}

// The share of pixels that are equal in both pictures.
double sameShare(const Rows& a, const Rows& b) {
    size_t same = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        same += a.rgb[i] == b.rgb[i] && a.rgb[i + 1] == b.rgb[i + 1] && a.rgb[i + 2] == b.rgb[i + 2];
    return a.rgb.empty() ? 0.0 : static_cast<double>(same) / (a.rgb.size() / 3);
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The paused ride shows the same scene before and after u, so the two
// pictures differ only by the averaging.
TEST_F(ModesRun, AntialiasingWritesItsLineAndSmoothsTheEdges) {
    launch({{"RC_DEBUG", "1"}});
    e2ePressKeys(&program, {"s"});
    E2EPicture stopped;
    ASSERT_TRUE(e2eWaitForStill(program, &stopped)) << "s did not stop the ride";
    Smoothness single = smoothness(fromSnap(stopped));

    e2ePressKeys(&program, {"u"});
    ASSERT_TRUE(waitForCount(accumulatedLine, 3)) << e2eStandardError(program);
    const auto smoother = [&single](const Smoothness& averaged) {
        return averaged.distinctColours > single.distinctColours * 3 / 2 &&
               averaged.intermediateShare > single.intermediateShare + 0.1;
    };
    const E2EPicture smoothed = e2eWaitForPicture(
        program, [&](const E2EPicture& picture) { return smoother(smoothness(fromSnap(picture))); });
    Smoothness averaged = smoothness(fromSnap(smoothed));
    EXPECT_GT(averaged.distinctColours, single.distinctColours * 3 / 2)
        << single.distinctColours << " colours before, " << averaged.distinctColours << " after";
    EXPECT_GT(averaged.intermediateShare, single.intermediateShare + 0.1)
        << single.intermediateShare << " before, " << averaged.intermediateShare << " after";

    // Switched off, no more lines; every line written was whole.
    e2ePressKeys(&program, {"u"});
    const std::string written = quietError();
    EXPECT_EQ(occurrences(written, "rc:Accumulating:"), occurrences(written, accumulatedLine));
}

// Without double buffering the passes draw into the front buffer, which the
// capture reads: the file is the picture itself, bottom row first.
TEST_F(ModesRun, CaptureSavesTheWindowAndTheAveragedPicture) {
    std::string path = e2eTemporaryDirectory() + "/picture.raw";
    launch({{"RC_DEBUG", "1"}, {"RC_IMG_FILE", path}});
    const std::string saved = "RC:Saved Image " + path + "\n";
    e2ePressKeys(&program, {"s", "n"});
    // Stopped: the pictures hold still, up to a frame caught half drawn in
    // the front buffer.
    E2EPicture stopped;
    ASSERT_TRUE(e2eWaitForStill(program, &stopped, 320 * 200 / 50)) << "s did not stop the ride";
    e2ePressKeys(&program, {"I"});
    ASSERT_TRUE(waitForCount(saved, 1)) << e2eStandardError(program);
    std::vector<unsigned char> file = readFile(path);
    ASSERT_EQ(file.size(), 320u * 200u * 3u);
    Rows single = fromCapture(file, 320, 200);
    // The capture is the picture on screen the right way up: far more of it
    // matches the window with its bottom row first than read top row first.
    // (Drawn straight to the window, a snap may catch part of a frame, so
    // the match is not exact.)
    Rows upsideDown = fromCapture(single.rgb, 320, 200);
    const auto matches = [&](const Rows& screen) {
        return sameShare(screen, single) > std::max(0.5, 3 * sameShare(screen, upsideDown));
    };
    Rows screen =
        fromSnap(e2eWaitForPicture(program, [&](const E2EPicture& picture) { return matches(fromSnap(picture)); }));
    ASSERT_EQ(screen.rgb.size(), single.rgb.size());
    double matching = sameShare(screen, single), matchingUpsideDown = sameShare(screen, upsideDown);
    EXPECT_GT(matching, 0.5);
    EXPECT_GT(matching, 3 * matchingUpsideDown) << matching << " against " << matchingUpsideDown;

    e2ePressKeys(&program, {"u"});
    ASSERT_TRUE(waitForCount(accumulatedLine, 2)) << e2eStandardError(program);
    e2ePressKeys(&program, {"I"});
    ASSERT_TRUE(waitForCount(saved, 2)) << e2eStandardError(program);
    file = readFile(path);
    ASSERT_EQ(file.size(), 320u * 200u * 3u);
    Smoothness before = smoothness(single), after = smoothness(fromCapture(file, 320, 200));
    EXPECT_GT(after.distinctColours, before.distinctColours * 3 / 2)
        << before.distinctColours << " colours in the single pass, " << after.distinctColours << " averaged";
}

TEST_F(ModesRun, CaptureFailuresAreReportedAndTheRideGoesOn) {
    launch({});
    e2ePressKeys(&program, {"I"});
    ASSERT_TRUE(waitForCount("RC: No image file! Use: RC_IMG_FILE\n", 1)) << e2eStandardError(program);
    e2ePressKeys(&program, {"I"});
    EXPECT_TRUE(waitForCount("RC: No image file! Use: RC_IMG_FILE\n", 2)) << e2eStandardError(program);
    EXPECT_TRUE(stillRunning());
    e2eStop(&program);

    const std::string unwritable = "/nonexistent-zarelloop-dir/picture.raw";
    launch({{"RC_IMG_FILE", unwritable}});
    e2ePressKeys(&program, {"I"});
    EXPECT_TRUE(waitForCount("RC:(rcSaveImg) Cannot Open File: " + unwritable + "\n", 1))
        << e2eStandardError(program);
    // That no second message comes can only be shown by waiting a while: a
    // second go at the file would come within the next frames.
    e2eSleep(1.0);
    EXPECT_EQ(occurrences(e2eStandardError(program), "Cannot Open File"), 1) << "one message a request";
    EXPECT_TRUE(stillRunning());
}

// Every frame in feedback mode prints one line, all at the rate measured last
// before y; with antialiasing every pass prints its own. Clipped polygons
// the GL hands back do not end the program.
TEST_F(ModesRun, FeedbackReportsEveryFrameAtOneRate) {
    launch({{"RC_DEBUG", "1"}});
    e2ePressKeys(&program, {"y"});
    ASSERT_TRUE(waitForCount("Depth=", 10)) << e2eStandardError(program);
    e2ePressKeys(&program, {"u"});
    // The reports of the passes come between the dots.
    ASSERT_TRUE(waitForCount(". Finished\n", 2)) << e2eStandardError(program);
    e2ePressKeys(&program, {"y", "u"});
    // No lines once feedback is off.
    const std::string written = quietError();
    EXPECT_TRUE(stillRunning());

    const std::regex report(
        R"(Depth=\d+\.\d\d \((\d{4,}) T\) \(\d+\.\d\d T/s\) \(\d+\.\d\d MP\) \(\d+\.\d\d MP/s\) \(F=(\d\d+\.\d{3})\))");
    std::set<std::string> rates;
    int lines = 0;
    for (std::sregex_iterator it(written.begin(), written.end(), report), end; it != end; ++it) {
        ++lines;
        rates.insert((*it)[2]);
        EXPECT_GT(std::stoi((*it)[1]), 0) << "the scene sends triangles";
    }
    EXPECT_GE(lines, 10);
    EXPECT_EQ(rates.size(), 1u) << "the rate is not measured in feedback mode";
    EXPECT_EQ(occurrences(written, "Depth="), lines) << "every report has the line's format";
    EXPECT_EQ(written.find("(overflow)"), std::string::npos);

    // Each whole antialiased frame holds eight reports, one a pass.
    const std::regex frame(R"(rc:Accumulating:((?:Depth=[^\n]*\n\.){8}) Finished\n)");
    int frames = 0;
    for (std::sregex_iterator it(written.begin(), written.end(), frame), end; it != end; ++it) ++frames;
    EXPECT_GE(frames, 2) << written.substr(written.size() > 2000 ? written.size() - 2000 : 0);
    // The frames between the two keys y and u accumulate without reports.
    EXPECT_EQ(frames + occurrences(written, accumulatedLine), occurrences(written, "rc:Accumulating:"))
        << "every antialiased frame in feedback mode has eight reports";
}

// H and Space: the help screen's white lettering over the scene and the
// frame-rate caption in the lower-left corner each appear with their key
// and go with the next press.
TEST_F(ModesRun, HelpScreenAndFrameRateCaptionComeAndGoWithTheirKeys) {
    launch({});
    // The caption's corner: the bottom 20 rows of the left 120 columns.
    struct Counts {
        int caption = 0, rest = 0;  // pure white pixels inside and outside the corner
    };
    const auto count = [](const E2EPicture& picture) {
        Counts counts;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const unsigned char* p = picture.at(x, y);
                if (p[0] != 255 || p[1] != 255 || p[2] != 255) continue;
                if (y >= picture.height - 20 && x < 120)
                    ++counts.caption;
                else
                    ++counts.rest;
            }
        }
        return counts;
    };
    // Presses the key and counts the white pixels of the first picture
    // that meets the condition (of the last one taken at the time-out).
    const auto whites = [&](const char* key, const std::function<bool(const Counts&)>& condition) {
        e2ePressKeys(&program, {key});
        return count(e2eWaitForPicture(program, [&](const E2EPicture& picture) { return condition(count(picture)); }));
    };
    // Stopped, so that only the overlays change between pictures.
    e2ePressKeys(&program, {"s"});
    E2EPicture stopped;
    ASSERT_TRUE(e2eWaitForStill(program, &stopped)) << "s did not stop the ride";
    const Counts plain = count(stopped);

    const Counts help = whites("h", [&](const Counts& c) { return c.rest > plain.rest + 300; });
    EXPECT_GT(help.rest, plain.rest + 300) << "no help screen";
    const Counts helpGone = whites("H", [&](const Counts& c) { return c.rest <= plain.rest + 20; });
    EXPECT_LE(helpGone.rest, plain.rest + 20) << "the help screen stayed";

    const Counts rate = whites("space", [&](const Counts& c) { return c.caption > plain.caption + 20; });
    EXPECT_GT(rate.caption, plain.caption + 20) << "no frame-rate caption";
    EXPECT_LE(rate.rest, plain.rest + 20) << "the caption is drawn elsewhere";
    const Counts rateGone = whites("space", [&](const Counts& c) { return c.caption <= plain.caption + 5; });
    EXPECT_LE(rateGone.caption, plain.caption + 5) << "the caption stayed";
}
