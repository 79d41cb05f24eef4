// The ride on screen as a person sees it: keys pressed on the real window
// change the picture (wire frame, shadows, the view volume, the carriages),
// and the picture is never left black or frozen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/e2e_harness.h"

namespace {

// Conditions on a picture against another.
std::function<bool(const E2EPicture&)> differsFrom(const E2EPicture& other, int pixels) {
    return [&other, pixels](const E2EPicture& picture) { return e2eDifferingPixels(picture, other) > pixels; };
}
std::function<bool(const E2EPicture&)> sameSceneAs(const E2EPicture& other) {
    return [&other](const E2EPicture& picture) { return e2eSameScene(picture, other); };
}

class SceneOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        program = e2eLaunch(e2eRunDirectory());
        ASSERT_FALSE(program.windowId.empty()) << program.problem << e2eStandardError(program);
        ASSERT_TRUE(e2eFloatAtOwnSize(&program)) << e2eXTool("geometry " + program.windowId);
    }
    void TearDown() override { e2eStop(&program); }

    // Presses keys and waits for a picture that meets the condition; after
    // the time-out, the last picture taken.
    E2EPicture after(const std::vector<std::string>& keys, const std::function<bool(const E2EPicture&)>& condition) {
        e2ePressKeys(&program, keys);
        return e2eWaitForPicture(program, condition);
    }

    // Presses keys and waits until the picture holds still: for s, the
    // stopped ride. A picture that holds still does not tell that every key
    // has come (a busy machine may take them a frame apart), so the keys
    // after s go through changed().
    E2EPicture still(const std::vector<std::string>& keys) {
        e2ePressKeys(&program, keys);
        E2EPicture picture;
        EXPECT_TRUE(e2eWaitForStill(program, &picture)) << "the picture still changes";
        return picture;
    }

    // Presses keys on the stopped ride that change the picture from the one
    // given, and waits until it has changed and holds still again.
    E2EPicture changed(const std::vector<std::string>& keys, const E2EPicture& from) {
        e2ePressKeys(&program, keys);
        const E2EPicture first = e2eWaitForPicture(program, differsFrom(from, E2E_DEPTH_HALF_FLICKER));
        EXPECT_GT(e2eDifferingPixels(first, from), E2E_DEPTH_HALF_FLICKER) << "the keys changed nothing";
        return still({});
    }

    E2EProgram program;
};

bool isBlack(const unsigned char* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }
// A solid picture may still hold black: the shadows blacken half the pixels
// they cover. Wire frame leaves far more than this black.
constexpr double kSolidBlackShare = 0.2;
bool isOrange(const unsigned char* p) { return p[0] > 200 && p[1] > 70 && p[1] < 140 && p[2] < 40; }

double blackShare(const E2EPicture& picture) {
    if (picture.width == 0) return 1.0;
    int black = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) black += isBlack(picture.at(x, y));
    return static_cast<double>(black) / (picture.width * picture.height);
}

bool solid(const E2EPicture& picture) { return blackShare(picture) < kSolidBlackShare; }
bool wireFrame(const E2EPicture& picture) { return blackShare(picture) > 0.3 && blackShare(picture) < 0.999; }

int distinctColours(const E2EPicture& picture) {
    std::vector<bool> seen(1 << 15, false);
    int count = 0;
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
        const int key = (picture.rgb[i] >> 3) << 10 | (picture.rgb[i + 1] >> 3) << 5 | (picture.rgb[i + 2] >> 3);
        if (!seen[key]) seen[key] = true, ++count;
    }
    return count;
}

}  // namespace

TEST_F(SceneOnScreen, RideMovesOverALandscapeAndPausesOnS) {
    // The first frames of a busy machine may not be on the screen yet.
    const E2EPicture first = e2eWaitForPicture(program, [](const E2EPicture& picture) {
        return blackShare(picture) < kSolidBlackShare && distinctColours(picture) > 40;
    });
    ASSERT_EQ(first.width, 320);
    EXPECT_LT(blackShare(first), kSolidBlackShare) << "sky and terrain cover the window";
    EXPECT_GT(distinctColours(first), 40) << "a landscape, a track and a carriage, not a flat fill";
    const E2EPicture later = e2eWaitForPicture(program, differsFrom(first, 1000));
    EXPECT_GT(e2eDifferingPixels(first, later), 1000) << "the ride moves";

    e2ePressKeys(&program, {"s"});
    E2EPicture paused;
    EXPECT_TRUE(e2eWaitForStill(program, &paused)) << "s stops the ride";
    const E2EPicture going = after({"g"}, differsFrom(paused, 1000));
    EXPECT_GT(e2eDifferingPixels(going, paused), 1000) << "g starts it again";
}

TEST_F(SceneOnScreen, WireFrameIsLinesOnBlackAndBack) {
    const E2EPicture wire = after({"w"}, wireFrame);
    EXPECT_GT(blackShare(wire), 0.3);
    EXPECT_LT(blackShare(wire), 0.999) << "the outlines are drawn";
    const E2EPicture shaded = after({"W"}, solid);
    EXPECT_LT(blackShare(shaded), kSolidBlackShare);
}

TEST_F(SceneOnScreen, ShadowsAreABlackCheckerboardThatKTakesAway) {
    // Paused and without fog, so the only change is the shadows themselves,
    // drawn pure black through the stipple.
    const E2EPicture withShadows = changed({"o"}, still({"s"}));
    const E2EPicture without = after({"k"}, differsFrom(withShadows, 50));
    int changed = 0, wrong = 0;
    for (int y = 0; y < withShadows.height; ++y) {
        for (int x = 0; x < withShadows.width; ++x) {
            const unsigned char* a = withShadows.at(x, y);
            const unsigned char* b = without.at(x, y);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            ++changed;
            // Snapshots count rows from the top, the stipple from the
            // window's bottom row.
            const int windowY = withShadows.height - 1 - y;
            if (!isBlack(a) || (x + windowY) % 2 != 0) ++wrong;
        }
    }
    EXPECT_GT(changed, 50) << "shadows are in view at the start of the ride";
    EXPECT_LE(wrong, E2E_DEPTH_HALF_FLICKER);
    const E2EPicture back = after({"K"}, sameSceneAs(withShadows));
    EXPECT_TRUE(e2eSameScene(back, withShadows)) << "K brings them back";
}

TEST_F(SceneOnScreen, ViewVolumeAndCarriagesFollowTheirKeys) {
    const E2EPicture plain = changed({"w"}, still({"s"}));
    const auto orangeAtTheCentre = [](const E2EPicture& picture) {
        int orange = 0;
        for (int y = picture.height / 2 - 6; y <= picture.height / 2 + 6 && picture.width > 0; ++y)
            for (int x = picture.width / 2 - 6; x <= picture.width / 2 + 6; ++x) orange += isOrange(picture.at(x, y));
        return orange;
    };
    const E2EPicture volume = after({"f"}, [&](const E2EPicture& picture) { return orangeAtTheCentre(picture) >= 4; });
    EXPECT_GE(orangeAtTheCentre(volume), 4) << "the aim point shows orange at the centre of the view";
    const E2EPicture noVolume = after({"f"}, sameSceneAs(plain));
    EXPECT_TRUE(e2eSameScene(noVolume, plain)) << "f takes the view volume away";

    // The lead carriage sits at the centre of the chase view; j hides it.
    const E2EPicture noCarriages = after({"j"}, differsFrom(plain, 100));
    EXPECT_GT(e2eDifferingPixels(noCarriages, plain), 100);
    // More carriages behind the lead change the picture as well (and the
    // picture is not the one without carriages, before j has come).
    const E2EPicture longTrain = after({"j", "t", "t", "t"}, [&](const E2EPicture& picture) {
        return e2eDifferingPixels(picture, plain) > 100 && e2eDifferingPixels(picture, noCarriages) > 100;
    });
    EXPECT_GT(e2eDifferingPixels(longTrain, plain), 100);
    EXPECT_GT(e2eDifferingPixels(longTrain, noCarriages), 100);
    const E2EPicture shortAgain = after({"shift+t", "shift+t", "shift+t", "shift+t"}, sameSceneAs(plain));
    EXPECT_TRUE(e2eSameScene(shortAgain, plain)) << "T removes them again, down to the lead carriage";
}

TEST_F(SceneOnScreen, AHeldKeyComesAgainUntilItIsLetGo) {
    // On X11 the server repeats keys, and Xvfb repeats none of those the
    // tests send; on Wayland the program repeats them itself, at the rate
    // and after the delay the compositor gives.
    if (!e2eOnWayland()) GTEST_SKIP() << "the X server repeats keys, not the program";
    // The chase view from 3 m further back (the camera follows while the
    // ride goes), then paused: carriages added behind the lead come into
    // view one after another.
    e2ePressKeys(&program, std::vector<std::string>(30, "z"));
    const E2EPicture plain = still({"s"});
    // One carriage more: the picture changes and then holds still.
    const E2EPicture once = after({"t"}, differsFrom(plain, E2E_DEPTH_HALF_FLICKER));
    EXPECT_GT(e2eDifferingPixels(once, plain), E2E_DEPTH_HALF_FLICKER) << "t adds a carriage in view";
    const E2EPicture onceStill = still({});
    const E2EPicture shorter = after({"shift+t"}, sameSceneAs(plain));
    EXPECT_TRUE(e2eSameScene(shorter, plain))
        << e2eDifferingPixels(shorter, plain) << " pixels differ: T takes it away";
    // Held past the repeat delay (600 ms on sway), t comes again and again
    // (25 times a second there): more carriages than one press adds, and
    // no more once the key is let go.
    e2eHoldKey(&program, "t", 1.5);
    const E2EPicture held = e2eWaitForPicture(program, differsFrom(onceStill, 100));
    EXPECT_GT(e2eDifferingPixels(held, onceStill), 100) << "holding t added no more carriages than one press";
    E2EPicture settled;
    EXPECT_TRUE(e2eWaitForStill(program, &settled)) << "carriages keep coming after the key was let go";
    // That nothing more comes can only be shown by waiting: longer than
    // the repeat delay, in which a repeat still pending would add one.
    e2eSleep(1.5);
    const E2EPicture later = e2eSnap(program);
    EXPECT_TRUE(e2eSameScene(later, settled))
        << e2eDifferingPixels(later, settled) << " pixels differ: carriages still come after the key was let go";
}

TEST_F(SceneOnScreen, NeverBlackOrFrozenThroughEveryFeatureKey) {
    // Every feature key once (each picture must still show the scene), then
    // every toggle again to return to the defaults. Feedback mode is left
    // out: it sends the scene to the feedback buffer instead of the screen.
    const std::vector<std::string> toggles = {"c", "d", "o", "r", "k", "x", "j", "q", "L", "p", "space", "n", "u"};
    for (const std::string& key : toggles) {
        const E2EPicture picture = after({key}, solid);
        ASSERT_EQ(picture.width, 320) << "after " << key << ": " << e2eStandardError(program);
        EXPECT_LT(blackShare(picture), kSolidBlackShare) << "after " << key;
    }
    for (const char* key : {"t", "t", "3", "Right", "Up", "z"}) {
        const E2EPicture picture = after({key}, solid);
        EXPECT_LT(blackShare(picture), kSolidBlackShare) << "after " << key;
    }
    for (auto it = toggles.rbegin(); it != toggles.rend(); ++it) e2ePressKeys(&program, {*it});
    const E2EPicture a = after({"0", "shift+t", "shift+t"}, solid);
    EXPECT_LT(blackShare(a), kSolidBlackShare);
    EXPECT_GT(e2eDifferingPixels(a, e2eWaitForPicture(program, differsFrom(a, 1000))), 1000) << "still moving";
    e2ePressKeys(&program, {"Escape"});
    ASSERT_TRUE(e2eWaitForExit(&program));
    EXPECT_EQ(program.exitStatus, 1);
}

TEST_F(SceneOnScreen, SingleBufferedFramesReachTheScreenWithoutASwap) {
    const E2EPicture doubled = still({"s"});
    // Drawn straight into the front buffer the picture shows while it is
    // being drawn (a snapshot may catch the track half painted over), but
    // it is there.
    const E2EPicture single = after({"n"}, solid);
    EXPECT_LT(blackShare(single), kSolidBlackShare);
    // A Wayland window shows only what a swap hands the compositor: there
    // the frames drawn into the front buffer are not promised to show
    // (Mesa's software path shows them, a GPU's driver need not).
    if (e2eOnWayland()) {
        e2ePressKeys(&program, {"w"});
    } else {
        const E2EPicture wire = after({"w"}, [](const E2EPicture& picture) { return blackShare(picture) > 0.3; });
        EXPECT_GT(blackShare(wire), 0.3) << "the next frames show without a swap";
    }
    const auto nearlyDoubled = [&](const E2EPicture& picture) {
        const int differing = e2eDifferingPixels(picture, doubled);
        return differing >= 0 && differing < 320 * 200 / 50;
    };
    const E2EPicture back = after({"W", "N"}, nearlyDoubled);
    EXPECT_TRUE(nearlyDoubled(back)) << e2eDifferingPixels(back, doubled) << " pixels differ";
}
