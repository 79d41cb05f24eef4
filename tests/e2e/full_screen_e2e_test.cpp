// Full-screen mode as a person uses it, on a bare server and under a window
// manager: F fills the screen with the letterbox and the two logo bands,
// which stay frame after frame in solid and wire frame; a capture holds the
// letterbox; a resize brings the normal layout back; F again gives back the
// window exactly as it was, frame included, however quickly F is pressed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/e2e_harness.h"

namespace {

// The test X server's screen, and the letterbox of a window that fills it.
const int kScreenWidth = 1280, kScreenHeight = 1024;
const int kBandHeight = 204;   // 1024 x 0.2, truncated
const int kSceneHeight = 614;  // 1024 x 0.6, truncated

bool isBlack(const unsigned char* p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; }

// The lettering and track of the logo pictures: gold, orange, red, cream.
bool isLogoColour(const unsigned char* p) { return p[0] > 150 && p[2] < 200 && p[0] > p[2] + 40; }

// Fraction of pixels in rows [top, bottom) and columns [left, right) (rows
// counted from the top) that satisfy the test.
template <typename Test>
double fraction(const E2EPicture& picture, int left, int top, int right, int bottom, Test test) {
    long hits = 0, all = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++all)
            if (test(picture.at(x, y))) ++hits;
    return all > 0 ? static_cast<double>(hits) / all : 0.0;
}

double logoShare(const E2EPicture& p, int left, int top, int right, int bottom) {
    return fraction(p, left, top, right, bottom, isLogoColour);
}
double litShare(const E2EPicture& p, int left, int top, int right, int bottom) {
    return fraction(p, left, top, right, bottom, [](const unsigned char* c) { return !isBlack(c); });
}

// Both logo bands stand: "ZARELLOOP" across the middle of the top fifth,
// a picture near each end of the bottom fifth, black around them.
void expectBands(const E2EPicture& picture, const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(picture.width, kScreenWidth);
    ASSERT_EQ(picture.height, kScreenHeight);
    const int lowerTop = kScreenHeight - kBandHeight;
    EXPECT_GT(logoShare(picture, 320, 0, 960, kBandHeight), 0.05) << "upper band picture";
    EXPECT_GT(logoShare(picture, 0, lowerTop, 320, kScreenHeight), 0.03) << "lower band, left picture";
    EXPECT_GT(logoShare(picture, 960, lowerTop, 1280, kScreenHeight), 0.03) << "lower band, right picture";
    EXPECT_LT(litShare(picture, 400, lowerTop + 5, 880, kScreenHeight), 0.01) << "lower band ground";
    EXPECT_LT(litShare(picture, 0, 0, 1280, 2), 0.05) << "top edge of the upper band";
}

// expectBands' checks as one condition, for waiting on them.
bool bandsStand(const E2EPicture& picture) {
    if (picture.width != kScreenWidth || picture.height != kScreenHeight) return false;
    const int lowerTop = kScreenHeight - kBandHeight;
    return logoShare(picture, 320, 0, 960, kBandHeight) > 0.05 &&
           logoShare(picture, 0, lowerTop, 320, kScreenHeight) > 0.03 &&
           logoShare(picture, 960, lowerTop, 1280, kScreenHeight) > 0.03 &&
           litShare(picture, 400, lowerTop + 5, 880, kScreenHeight) < 0.01 && litShare(picture, 0, 0, 1280, 2) < 0.05;
}

// The ride fills the letterbox (solid mode: sky and terrain everywhere).
double letterboxLitShare(const E2EPicture& picture) {
    if (picture.width != kScreenWidth || picture.height != kScreenHeight) return 0.0;
    return litShare(picture, 0, kBandHeight + 2, kScreenWidth, kBandHeight + kSceneHeight - 2);
}
bool sceneInLetterbox(const E2EPicture& picture) { return letterboxLitShare(picture) > 0.6; }
bool fullScreenRide(const E2EPicture& picture) { return bandsStand(picture) && sceneInLetterbox(picture); }

// The normal window with the scene over all of it: where the bands were,
// sky and terrain are drawn (black shadow stipple at most halves them).
bool sceneOverTheWholeWindow(const E2EPicture& picture) {
    return picture.width > 0 && litShare(picture, 0, 0, picture.width, picture.height / 5) > 0.6 &&
           litShare(picture, 0, picture.height * 4 / 5, picture.width, picture.height) > 0.6;
}
void expectSceneInLetterbox(const E2EPicture& picture) { EXPECT_GT(letterboxLitShare(picture), 0.6); }

class FullScreenRun : public ::testing::Test {
protected:
    void TearDown() override { e2eStop(&program); }

    std::string geometry() { return e2eXTool("geometry " + program.windowId); }

    // The window manager's frame round the window: "left right top bottom".
    std::string frame() { return e2eXTool("frame " + program.windowId); }

    // Waits until the window's geometry reads as expected (or ends so: a
    // size alone); false after the time-out.
    bool waitForGeometry(const std::string& expected, double timeoutSeconds = TEST_DEADLINE_SECONDS) {
        return testWaitUntil(
            [&] {
                const std::string now = geometry();
                return now.size() >= expected.size() &&
                       now.compare(now.size() - expected.size(), expected.size(), expected) == 0;
            },
            timeoutSeconds);
    }

    // Starts the program and notes where its window is and how it is framed.
    void launch(const std::map<std::string, std::string>& environment = {}) {
        program = e2eLaunch(e2eRunDirectory(), environment);
        ASSERT_FALSE(program.windowId.empty()) << program.problem << e2eStandardError(program);
        normalGeometry = geometry();
        normalFrame = frame();
        // sway, in its tiling layout, gives the window a tile of its own size.
        if (!e2eOnWayland()) {
            ASSERT_TRUE(waitForGeometry(" 320 200")) << normalGeometry;
        }
    }

    // The normal window again, the scene over all of it.
    void expectSceneOverTheWholeWindow() {
        E2EPicture normal = e2eWaitForPicture(program, [](const E2EPicture& picture) {
            return picture.width == 320 && sceneOverTheWholeWindow(picture);
        });
        ASSERT_EQ(normal.width, 320);
        ASSERT_EQ(normal.height, 200);
        EXPECT_GT(litShare(normal, 0, 0, 320, 40), 0.6) << "upper band rows";
        EXPECT_GT(litShare(normal, 0, 160, 320, 200), 0.6) << "lower band rows";
    }

    // One more round of F and F from the normal window, as the first one.
    void enterAndLeaveAgain(const char* when) {
        e2ePressKeys(&program, {"F"});
        ASSERT_TRUE(waitForGeometry("0 0 1280 1024")) << geometry();
        expectBands(e2eWaitForPicture(program, bandsStand), when);
        e2ePressKeys(&program, {"F"});
        expectRestored();
        EXPECT_EQ(e2eStandardError(program), "");
    }

    // The window is back where it was, with its frame, and stays so: on a
    // busy machine the program may still be working through keys.
    void expectRestored() {
        // Back once the geometry has read as it was for two seconds on end:
        // the program may answer a last F late.
        std::string last;
        int steadyLooks = 0;
        testWaitUntil(
            [&] {
                const std::string now = geometry();
                steadyLooks = (now == normalGeometry && now == last) ? steadyLooks + 1 : 0;
                last = now;
                return steadyLooks >= 20;
            },
            30.0);
        ASSERT_EQ(last, normalGeometry) << "the window did not come back, or did not stay";
        EXPECT_TRUE(testWaitUntil([&] { return frame() == normalFrame; })) << frame();
    }

    E2EProgram program;
    std::string normalGeometry, normalFrame;
};

TEST_F(FullScreenRun, BandsStandFrameAfterFrameInSolidAndWireFrameAndFLeavesExactly) {
    launch();
    if (HasFatalFailure()) return;

    e2ePressKeys(&program, {"F"});
    ASSERT_TRUE(waitForGeometry("0 0 1280 1024")) << geometry();
    EXPECT_TRUE(testWaitUntil([&] { return frame() == "0 0 0 0"; })) << frame() << ": no frame in full-screen mode";
    // The first full-screen frames may take a while on a busy machine.
    const E2EPicture entered = e2eWaitForPicture(program, fullScreenRide);
    expectBands(entered, "after entering");
    expectSceneInLetterbox(entered);

    // Frames later (the ride has moved on) the bands are still in the
    // buffer each frame shows.
    const E2EPicture later = e2eWaitForPicture(
        program, [&](const E2EPicture& picture) { return e2eDifferingPixels(picture, entered) > 1000; });
    expectBands(later, "frames later");
    expectSceneInLetterbox(later);

    // Wire frame clears the colour buffer every frame: only the letterbox.
    e2ePressKeys(&program, {"w"});
    const auto wireLetterbox = [](const E2EPicture& picture) {
        return picture.width == kScreenWidth && picture.height == kScreenHeight &&
               fraction(picture, 0, kBandHeight + 2, kScreenWidth, kBandHeight + kSceneHeight - 2, isBlack) > 0.3;
    };
    const E2EPicture wire = e2eWaitForPicture(program, wireLetterbox);
    expectBands(wire, "wire frame");
    EXPECT_TRUE(wireLetterbox(wire)) << "the wire-frame letterbox is cleared to black";
    expectBands(e2eWaitForPicture(program,
                                  [&](const E2EPicture& picture) { return e2eDifferingPixels(picture, wire) > 100; }),
                "wire frame, frames later");

    e2ePressKeys(&program, {"w", "F"});
    expectRestored();
    expectSceneOverTheWholeWindow();
    // A second round behaves as the first.
    enterAndLeaveAgain("second entry");
}

TEST_F(FullScreenRun, ResizeInFullScreenBringsTheNormalLayoutAndFStillRestores) {
    launch();
    if (HasFatalFailure()) return;
    e2ePressKeys(&program, {"F"});
    ASSERT_TRUE(waitForGeometry("0 0 1280 1024")) << geometry();
    // Full screen as drawn, before the resize.
    expectBands(e2eWaitForPicture(program, bandsStand), "before the resize");

    // A window manager keeps a maximised window's size: the person takes the
    // maximised state off first (on a bare server that asks nobody), and
    // asks for the size again while the manager has not yet let go of it.
    e2eXTool("unmaximise " + program.windowId);
    ASSERT_TRUE(testWaitUntil([&] {
        e2eShell("xdotool windowsize " + program.windowId + " 800 600", 5.0);
        return waitForGeometry(" 800 600", 2.0);
    })) << geometry();
    E2EPicture resized = e2eWaitForPicture(program, [](const E2EPicture& picture) {
        return picture.width == 800 && picture.height == 600 && sceneOverTheWholeWindow(picture);
    });
    ASSERT_EQ(resized.width, 800);
    ASSERT_EQ(resized.height, 600);
    // Sky and terrain over the whole window: no band rows at top or bottom.
    EXPECT_GT(litShare(resized, 0, 0, 800, 120), 0.6) << "upper band rows";
    EXPECT_GT(litShare(resized, 0, 480, 800, 600), 0.6) << "lower band rows";

    e2ePressKeys(&program, {"F"});
    expectRestored();
}

TEST_F(FullScreenRun, FPressedTwentyTimesQuicklyLeavesAConsistentWindow) {
    launch();
    if (HasFatalFailure()) return;
    // Twenty presses 30 ms apart, far quicker than a window manager answers.
    std::string presses;
    for (int i = 0; i < 20; ++i) presses += " F";
    e2eShell("xdotool windowfocus " + program.windowId + "; sleep 0.05; xdotool key --clearmodifiers --delay 30" +
                 presses,
             10.0);
    // An even count: the normal window, where it was, framed, the scene over
    // all of it.
    expectRestored();
    expectSceneOverTheWholeWindow();
    // F still works from there.
    enterAndLeaveAgain("after the presses");
}

TEST_F(FullScreenRun, CaptureInFullScreenHoldsTheLetterbox) {
    const std::string file = e2eTemporaryDirectory() + "/capture.raw";
    launch({{"RC_IMG_FILE", file}});
    if (HasFatalFailure()) return;
    // Stopped, so that the capture and a later photograph show the same picture.
    e2ePressKeys(&program, {"s", "F"});
    ASSERT_TRUE(waitForGeometry("0 0 1280 1024")) << geometry();
    // The letterbox drawn, before the capture reads it.
    expectBands(e2eWaitForPicture(program, fullScreenRide), "before the capture");
    e2ePressKeys(&program, {"I"});

    // The width of the screen by the letterbox's height, three bytes a pixel.
    const long expectedBytes = static_cast<long>(kScreenWidth) * kSceneHeight * 3;
    struct stat info {};
    testWaitUntil([&] { return stat(file.c_str(), &info) == 0 && info.st_size == expectedBytes; });
    ASSERT_EQ(static_cast<long>(info.st_size), expectedBytes) << e2eStandardError(program);

    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> captured((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(static_cast<long>(captured.size()), expectedBytes);

    // The capture's rows run bottom first from the letterbox's lower edge,
    // and none of them is a band row.
    const auto sameShare = [&](const E2EPicture& window) {
        if (window.width != kScreenWidth || window.height != kScreenHeight) return 0.0;
        long same = 0;
        for (int row = 0; row < kSceneHeight; ++row) {
            const int windowRow = kScreenHeight - 1 - (kBandHeight + row);
            for (int x = 0; x < kScreenWidth; ++x) {
                const unsigned char* c = &captured[(static_cast<size_t>(row) * kScreenWidth + x) * 3];
                const unsigned char* w = window.at(x, windowRow);
                if (c[0] == w[0] && c[1] == w[1] && c[2] == w[2]) ++same;
            }
        }
        return static_cast<double>(same) / (static_cast<double>(kScreenWidth) * kSceneHeight);
    };
    const E2EPicture window = e2eWaitForPicture(program, [&](const E2EPicture& p) { return sameShare(p) > 0.98; });
    ASSERT_EQ(window.width, kScreenWidth);
    ASSERT_EQ(window.height, kScreenHeight);
    EXPECT_GT(sameShare(window), 0.98);
}

}  // namespace
