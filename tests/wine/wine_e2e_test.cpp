// The Windows build under Wine, as a person uses it: the warning box, the
// window, keys, full-screen mode, the capture, the ways out, the pictures it
// cannot find, and the picture it draws beside the Linux build's.
// Run by the Windows build's tests, which name its program and folder in
// ZARELLOOP_E2E_PROGRAM, ZARELLOOP_E2E_RUN_DIR and ZARELLOOP_WINE_RUN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/png_file.h"
#include "base/rgb_image.h"
#include "tests/support/e2e_harness.h"

namespace {

class WindowsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("ZARELLOOP_E2E_PROGRAM") == nullptr || std::getenv("ZARELLOOP_WINE_RUN") == nullptr)
            GTEST_SKIP() << "run by the Windows build's tests, which name the program under Wine";
    }
    void TearDown() override { e2eStop(&program); }

    void launch(const std::map<std::string, std::string>& environment = {}) {
        program = e2eLaunch(e2eRunDirectory(), environment);
        ASSERT_FALSE(program.windowId.empty()) << program.problem << "\n" << e2eStandardError(program);
        // Wine hands the focus back to the window a little after the box has
        // gone, and keys typed before it may be lost. Wine shows no sign of
        // it an X client can wait for, so the test waits a while; long
        // enough on a busy machine, where Wine is slow to do it.
        e2eSleep(2.0);
    }

    // "x y width height" of the window's drawing area on the screen.
    std::string geometry() {
        std::string text = e2eShell(std::string(X_TOOL) + " geometry " + program.windowId, 5.0);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    bool waitForSize(int width, int height, double timeoutSeconds = TEST_DEADLINE_SECONDS) {
        return testWaitUntil(
            [&] {
                const E2EPicture picture = e2eSnap(program);
                return picture.width == width && picture.height == height;
            },
            timeoutSeconds);
    }

    // How the picture settles: still and other than the one given, still and
    // the same as it, or changing still when the time is up.
    enum class Still { Yes, Unchanged, Changing };

    // Waits until two snaps half a second apart show the same scene and,
    // when `other` is given, one other than its; the last snap goes to
    // `picture`.
    Still waitForStillPicture(const E2EPicture* other, E2EPicture* picture,
                              double timeoutSeconds = TEST_DEADLINE_SECONDS) {
        *picture = e2eSnap(program);
        const bool settled = testWaitUntil(
            [&] {
                e2eSleep(0.5);
                const E2EPicture next = e2eSnap(program);
                const bool still = e2eSameScene(next, *picture);
                *picture = next;
                return still && (other == nullptr || !e2eSameScene(next, *other));
            },
            timeoutSeconds, 0.0);
        if (settled) return Still::Yes;
        return other != nullptr && e2eSameScene(*picture, *other) ? Still::Unchanged : Still::Changing;
    }

    E2EProgram program;
};

// Standard error with Windows line ends made Linux ones: the C runtime
// writes "\r\n" for each "\n" the program prints.
std::string linuxLines(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::vector<char> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A raw RGB picture, bottom row first, as the fixed-frame program writes it.
bool readRawPicture(const std::string& path, int width, int height, RgbImage* image) {
    const std::vector<char> bytes = readFile(path);
    if (bytes.size() != static_cast<size_t>(width) * height * 3) return false;
    image->width = width;
    image->height = height;
    image->pixels.assign(bytes.begin(), bytes.end());
    rcFlipRows(image);
    return true;
}

}  // namespace

TEST_F(WindowsProgram, WarningBoxGivesWayToA320By200DrawingArea) {
    // e2eLaunch waits for the "Resource Error" box and presses Enter on it.
    launch();
    E2EPicture picture = e2eSnap(program);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 200);
}

TEST_F(WindowsProgram, CharacterAndVirtualKeysAct) {
    launch();
    // s (a character) stops the ride: the picture holds still.
    e2ePressKeys(&program, {"s"});
    E2EPicture stopped;
    ASSERT_TRUE(waitForStillPicture(nullptr, &stopped) == Still::Yes) << "the ride did not stop";
    ASSERT_EQ(stopped.width, 320) << "the window could not be read";
    // Enter (a virtual key) steps the stopped ride once: a short way on, and
    // still again there.
    e2ePressKeys(&program, {"Return"});
    E2EPicture stepped;
    const Still step = waitForStillPicture(&stopped, &stepped);
    ASSERT_TRUE(step != Still::Unchanged) << "Enter did not step the ride";
    ASSERT_TRUE(step != Still::Changing) << "the ride went on after one step";
    // Space (a virtual key) shows the frame-rate caption on the stopped ride.
    e2ePressKeys(&program, {"space"});
    const E2EPicture captioned =
        e2eWaitForPicture(program, [&](const E2EPicture& picture) { return !e2eSameScene(stepped, picture); });
    EXPECT_FALSE(e2eSameScene(stepped, captioned)) << "Space did not show the caption";
    // Y (a shifted character) starts feedback mode: a line of figures a frame.
    e2ePressKeys(&program, {"g", "shift+y"});
    EXPECT_TRUE(e2eWaitForError(program, "Depth=", TEST_DEADLINE_SECONDS)) << e2eStandardError(program);
}

TEST_F(WindowsProgram, FullScreenTakesTheScreenAndGivesTheWindowBack) {
    launch();
    const std::string before = geometry();
    const std::string screen = e2eShell("xdotool getdisplaygeometry", 5.0);
    const int screenWidth = std::atoi(screen.c_str());
    const int screenHeight = std::atoi(screen.substr(screen.find(' ') + 1).c_str());
    ASSERT_GT(screenWidth, 320) << screen;

    e2ePressKeys(&program, {"F"});
    EXPECT_TRUE(waitForSize(screenWidth, screenHeight)) << geometry();

    e2ePressKeys(&program, {"F"});
    EXPECT_TRUE(waitForSize(320, 200)) << geometry();
    EXPECT_TRUE(testWaitUntil([&] { return geometry() == before; })) << geometry() << " after, " << before << " before";
}

TEST_F(WindowsProgram, CaptureWritesTheWindowToTheNamedFile) {
    const std::string directory = e2eTemporaryDirectory();
    const std::string path = directory + "/capture.raw";
    launch({{"RC_IMG_FILE", path}});
    e2ePressKeys(&program, {"I"});
    const size_t expected = 320 * 200 * 3;
    testWaitUntil([&] { return readFile(path).size() == expected; });
    const std::vector<char> capture = readFile(path);
    ASSERT_EQ(capture.size(), expected);
    long lit = 0;
    for (char value : capture) lit += value != 0;
    EXPECT_GT(lit, static_cast<long>(expected / 4)) << "the capture is mostly black";
}

TEST_F(WindowsProgram, EscEndsWithStatusOne) {
    launch();
    e2ePressKeys(&program, {"Escape"});
    ASSERT_TRUE(e2eWaitForExit(&program));
    EXPECT_EQ(program.exitStatus, 1);
}

TEST_F(WindowsProgram, ClosingTheWindowEndsWithStatusZero) {
    launch();
    e2eCloseWindow(&program);
    ASSERT_TRUE(e2eWaitForExit(&program));
    EXPECT_EQ(program.exitStatus, 0);
}

TEST_F(WindowsProgram, MissingPicturesAreReportedAndTheProgramGoesOn) {
    // An empty folder: the program is started from it, with none of its pictures.
    program = e2eLaunch(e2eTemporaryDirectory());
    ASSERT_FALSE(program.windowId.empty()) << program.problem << "\n" << e2eStandardError(program);
    // The same lines as the Linux build's, in the order the pictures are read.
    EXPECT_TRUE(e2eWaitForError(program, "ogl256x128.raw", TEST_DEADLINE_SECONDS)) << e2eStandardError(program);
    EXPECT_EQ(linuxLines(e2eStandardError(program)),
              "RC:(rcLoadTexture) No Texture File: track.raw\n"
              "RC:(rcLoadTexture) No Texture File: support.raw\n"
              "RC:(rcLoadTexture) No Texture File: Kelvards.raw\n"
              "RC:(rcLoadTexture) No Texture File: ogl256x128.raw\n");
    EXPECT_EQ(program.exitStatus, -1) << "the program ended";
    e2ePressKeys(&program, {"Escape"});
    ASSERT_TRUE(e2eWaitForExit(&program));
    EXPECT_EQ(program.exitStatus, 1);
}

TEST_F(WindowsProgram, FixedClockFrameMatchesTheLinuxBuilds) {
    const std::string directory = e2eTemporaryDirectory();
    const std::string windowsPath = directory + "/windows.raw", linuxPath = directory + "/linux.raw";
    int status = -1;
    const std::string runDirectory = e2eRunDirectory();
    e2eShell("cd '" + runDirectory + "' && '" + std::getenv("ZARELLOOP_WINE_RUN") + "' ./rc-fixed-frame.exe '" +
                 windowsPath + "'",
             120.0, &status);
    ASSERT_EQ(status, 0) << "the Windows build's frame";
    e2eShell("cd '" + std::string(ZARELLOOP_RUN_DIR) + "' && '" + FIXED_FRAME + "' '" + linuxPath + "'", 60.0, &status);
    ASSERT_EQ(status, 0) << "the Linux build's frame";

    RgbImage windowsPicture, linuxPicture;
    ASSERT_TRUE(readRawPicture(windowsPath, 320, 200, &windowsPicture));
    ASSERT_TRUE(readRawPicture(linuxPath, 320, 200, &linuxPicture));
    const ImageComparison comparison = rcCompareImages(&windowsPicture, &linuxPicture, RC_IMAGE_CHANNEL_TOLERANCE,
                                                       RC_IMAGE_MAX_DIFFERING_SHARE);
    std::string saved;
    if (!comparison.pass) {
        std::string error;
        const RgbImage difference = rcDifferenceImage(&windowsPicture, &linuxPicture, RC_IMAGE_CHANNEL_TOLERANCE);
        if (rcWritePng(directory + "/windows.png", &windowsPicture, &error) &&
            rcWritePng(directory + "/linux.png", &linuxPicture, &error) &&
            rcWritePng(directory + "/difference.png", &difference, &error))
            saved = "; both pictures and their difference are in " + directory;
    }
    EXPECT_TRUE(comparison.pass) << comparison.differingPixels << " pixels differ by more than "
                                 << RC_IMAGE_CHANNEL_TOLERANCE << ", the worst by " << comparison.worstDifference
                                 << saved;
}
