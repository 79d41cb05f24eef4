// The jittered frustum arithmetic of the antialiasing passes, without GL.
#include <gtest/gtest.h>

#include <cmath>

#include "app/antialias.h"

namespace {

// The camera's lens: 30 degrees, 0.05 to 50, on a 320 x 200 window.
const double fovy = 30.0, aspect = 320.0 / 200.0, zNear = 0.05;

}  // namespace

// Aspect 1.6 equals 320 / 200, so right is top times 1.6: 0.0133975 × 1.6 = 0.0214359.
TEST(AntialiasJitter, PerspectiveWindowOfTheCameraLens) {
    FrustumBounds bounds = rcPerspectiveBounds(fovy, 1.6, zNear);
    EXPECT_DOUBLE_EQ(bounds.top, 0.013397459621556135);  // 0.05 tan 15 degrees
    EXPECT_DOUBLE_EQ(bounds.bottom, -0.013397459621556135);
    EXPECT_DOUBLE_EQ(bounds.right, 0.02143593539448982);
    EXPECT_DOUBLE_EQ(bounds.left, -0.02143593539448982);
}

TEST(AntialiasJitter, FirstPassOn320By200ShiftsByItsPixelFraction) {
    FrustumBounds lens = rcPerspectiveBounds(fovy, 1.6, zNear);
    // The offset is in pixels. The lens window is 0.0428719 wide over 320 pixels, so x = -0.334818
    // moves left and right by +0.0000449, against the sign of the offset. The trailing 0, 0, 1
    // mean no eye offset at focus 1.
    FrustumBounds shifted = rcJitteredBounds(&lens, zNear, 320, 200, rcJitterTable[0].x, rcJitterTable[0].y, 0, 0, 1);
    EXPECT_DOUBLE_EQ(shifted.left, -0.021391078287388975);
    EXPECT_DOUBLE_EQ(shifted.right, 0.021480792501590663);
    EXPECT_DOUBLE_EQ(shifted.bottom, -0.01345578291475645);
    EXPECT_DOUBLE_EQ(shifted.top, 0.01333913632835582);
}

TEST(AntialiasJitter, OnePixelMovesTheWindowOnePixelWidthTheOtherWay) {
    struct Case {
        int width, height;
        double pixelDx, pixelDy;
    } cases[] = {{320, 200, 1.0, 0.0}, {320, 200, 0.0, -1.0}, {1024, 460, 0.5, 0.25}, {1, 1, -0.3, 0.7}};
    FrustumBounds lens = rcPerspectiveBounds(fovy, aspect, zNear);
    for (const Case& c : cases) {
        FrustumBounds shifted = rcJitteredBounds(&lens, zNear, c.width, c.height, c.pixelDx, c.pixelDy, 0, 0, 1);
        // One pixel's size is the lens window divided by the viewport's pixel count; the shift
        // must be minus the offset times that size, to within 1e-15.
        double pixelWidth = (lens.right - lens.left) / c.width;
        double pixelHeight = (lens.top - lens.bottom) / c.height;
        EXPECT_NEAR(shifted.left - lens.left, -c.pixelDx * pixelWidth, 1e-15) << c.width;
        EXPECT_NEAR(shifted.right - lens.right, -c.pixelDx * pixelWidth, 1e-15) << c.width;
        EXPECT_NEAR(shifted.bottom - lens.bottom, -c.pixelDy * pixelHeight, 1e-15) << c.width;
        EXPECT_NEAR(shifted.top - lens.top, -c.pixelDy * pixelHeight, 1e-15) << c.width;
    }
}

TEST(AntialiasJitter, EyeOffsetShiftsByItsShareAtTheFocus) {
    FrustumBounds lens = rcPerspectiveBounds(fovy, aspect, zNear);
    // The eye shift is scaled by zNear over the focus: 1.0 × 0.05 / 2 moves left down by 0.025,
    // and -2.0 × 0.05 / 2 moves bottom up by 0.05.
    FrustumBounds shifted = rcJitteredBounds(&lens, zNear, 320, 200, 0, 0, 1.0, -2.0, 2.0);
    EXPECT_DOUBLE_EQ(shifted.left, lens.left - 0.025);
    EXPECT_DOUBLE_EQ(shifted.bottom, lens.bottom + 0.05);
}

TEST(AntialiasJitter, ViewportWithoutAreaGivesAFiniteUnshiftedWindow) {
    FrustumBounds lens = rcPerspectiveBounds(fovy, aspect, zNear);
    // With zero width and height, the 0.4 pixel offset must not be applied, and the window must
    // equal the lens exactly.
    FrustumBounds shifted = rcJitteredBounds(&lens, zNear, 0, 0, 0.4, 0.4, 0, 0, 1);
    EXPECT_EQ(shifted.left, lens.left);
    EXPECT_EQ(shifted.top, lens.top);
}

TEST(AntialiasJitter, TableHoldsEightSubPixelOffsetsInPassOrder) {
    const float expected[RC_JITTER_PASSES][2] = {
        {-0.334818f, 0.435331f}, {0.286438f, -0.393495f},  {0.459462f, 0.141540f},  {-0.414498f, -0.192829f},
        {-0.183790f, 0.082102f}, {-0.079263f, -0.317383f}, {0.102254f, 0.299133f}, {0.164216f, -0.054399f}};
    // Entries are compared as exact floats, in the order the passes use them.
    for (int i = 0; i < RC_JITTER_PASSES; ++i) {
        EXPECT_EQ(rcJitterTable[i].x, expected[i][0]) << i;
        EXPECT_EQ(rcJitterTable[i].y, expected[i][1]) << i;
    }
}

TEST(AntialiasPath, TheBufferElseTheStandInElseOnePlainPassSaidOnce) {
    const struct {
        const char* what;
        int32_t emulated;
        bool standInReady;
        int32_t alreadySaid;
        AntialiasPath path;
        bool say;
    } cases[] = {
        {"the surface has the buffer", 0, false, 0, RC_ANTIALIAS_ACCUM_BUFFER, false},
        {"no buffer, the stand-in made", 1, true, 0, RC_ANTIALIAS_STAND_IN, false},
        {"no buffer, the stand-in made after it once failed", 1, true, 1, RC_ANTIALIAS_STAND_IN, false},
        // Never glAccum on a surface without the buffer: a GL error and a
        // picture of the last pass alone.
        {"neither, the first time", 1, false, 0, RC_ANTIALIAS_NONE, true},
        {"neither, said already", 1, false, 1, RC_ANTIALIAS_NONE, false},
    };
    for (const auto& c : cases) {
        // sayUnavailable must be true only when neither path is available and nothing has been
        // said yet.
        const AntialiasChoice choice = rcChooseAntialiasPath(c.emulated, c.standInReady, c.alreadySaid);
        EXPECT_EQ(choice.path, c.path) << c.what;
        EXPECT_EQ(choice.sayUnavailable, c.say) << c.what;
    }
}
