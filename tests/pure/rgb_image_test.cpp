// The picture checks every test and the benchmark share: the comparison at
// the edges of the one tolerance, the row flip, and the difference picture.
#include <gtest/gtest.h>

#include <vector>

#include "base/rgb_image.h"
#include "tests/pure/image_fixture.h"

namespace {

// Changes the green channel of the first count pixels by delta.
RgbImage withChangedPixels(RgbImage image, int count, int delta) {
    // The first count pixels are taken in memory order, that is, row by row from the top.
    for (int p = 0; p < count; ++p) {
        int g = image.pixels[3 * p + 1] + delta;
        // A green value that would pass 255 is moved down instead, to g - 2 * delta, the original
        // minus delta. The size of the change stays delta: green 250 with delta 11 becomes 239,
        // not a wrapped 5.
        image.pixels[3 * p + 1] = static_cast<uint8_t>(g > 255 ? g - 2 * delta : g);
    }
    return image;
}

}  // namespace

TEST(RgbImage, ComparisonCountsPixelsBeyondTheTolerance) {
    // 100 x 100 pixels: the share limit of 0.1% allows 10 of them to differ.
    const RgbImage reference = rcTestGradient(100, 100);
    struct Case {
        int changed;
        int delta;
        int worst;
        long differing;
        bool pass;
    };
    // The 5000 pixels changed by exactly the tolerance count as alike. Ten pixels over it give a
    // share of 0.001, which equals the limit and still passes, so the limit is inclusive. Eleven
    // give 0.0011 and fail. worstDifference is the largest channel change whether or not it
    // counts.
    const Case cases[] = {
        {0, 0, 0, 0, true},
        {5000, RC_IMAGE_CHANNEL_TOLERANCE, RC_IMAGE_CHANNEL_TOLERANCE, 0, true},  // at the tolerance: alike
        {10, RC_IMAGE_CHANNEL_TOLERANCE + 1, RC_IMAGE_CHANNEL_TOLERANCE + 1, 10, true},
        {11, RC_IMAGE_CHANNEL_TOLERANCE + 1, RC_IMAGE_CHANNEL_TOLERANCE + 1, 11, false},
        {400, 100, 100, 400, false},
    };
    for (const Case& c : cases) {
        // withChangedPixels takes its image by value, so every case starts from the untouched
        // reference.
        RgbImage picture = withChangedPixels(reference, c.changed, c.delta);
        ImageComparison result =
            rcCompareImages(&picture, &reference, RC_IMAGE_CHANNEL_TOLERANCE, RC_IMAGE_MAX_DIFFERING_SHARE);
        EXPECT_TRUE(result.sameSize);
        EXPECT_EQ(result.worstDifference, c.worst) << c.changed << " " << c.delta;
        EXPECT_EQ(result.differingPixels, c.differing) << c.changed << " " << c.delta;
        EXPECT_DOUBLE_EQ(result.differingShare, c.differing / 10000.0);
        EXPECT_EQ(result.pass, c.pass) << c.changed << " " << c.delta;
    }
}

// Both pictures hold 64000 pixels. The check compares width and height, not the pixel count, and a
// size mismatch reports the largest possible difference, 255.
TEST(RgbImage, PicturesOfAnotherSizeFail) {
    RgbImage a = rcTestGradient(320, 200), b = rcTestGradient(200, 320);
    ImageComparison result = rcCompareImages(&a, &b, RC_IMAGE_CHANNEL_TOLERANCE, RC_IMAGE_MAX_DIFFERING_SHARE);
    EXPECT_FALSE(result.sameSize);
    EXPECT_FALSE(result.pass);
    EXPECT_EQ(result.worstDifference, 255);
}

TEST(RgbImage, FlipRowsTurnsThePictureUpsideDown) {
    RgbImage image = rcTestGradient(3, 5);
    RgbImage flipped = image;
    rcFlipRows(&flipped);
    for (int y = 0; y < 5; ++y)
        for (int i = 0; i < 9; ++i) EXPECT_EQ(flipped.pixels[y * 9 + i], image.pixels[(4 - y) * 9 + i]);
    rcFlipRows(&flipped);
    EXPECT_EQ(flipped.pixels, image.pixels);
}

TEST(RgbImage, TheDifferencePictureMarksPixelsOverTheTolerance) {
    RgbImage reference{3, 2, std::vector<uint8_t>(18, 100)};
    struct Case {
        const char* what;
        int x, y, channel, delta;
        bool red;
    };
    const Case cases[] = {
        {"the same", 0, 0, 0, 0, false},
        {"at the tolerance", 1, 0, 1, RC_IMAGE_CHANNEL_TOLERANCE, false},
        {"one over in blue", 2, 0, 2, RC_IMAGE_CHANNEL_TOLERANCE + 1, true},
        {"below in red", 0, 1, 0, -(RC_IMAGE_CHANNEL_TOLERANCE + 1), true},
    };
    RgbImage picture = reference;
    // Each case changes one channel of a different pixel, so the four outcomes cannot mix.
    for (const Case& c : cases) picture.pixels[(c.y * 3 + c.x) * 3 + c.channel] += c.delta;
    RgbImage difference = rcDifferenceImage(&picture, &reference, RC_IMAGE_CHANNEL_TOLERANCE);
    ASSERT_EQ(difference.width, 3);
    ASSERT_EQ(difference.height, 2);
    // A pixel over the tolerance is pure red (255, 0, 0). Any other pixel is a non-black grey, so
    // the unchanged picture stays faintly visible behind the marks.
    for (const Case& c : cases) {
        const uint8_t* p = &difference.pixels[(c.y * 3 + c.x) * 3];
        bool red = p[0] == 255 && p[1] == 0 && p[2] == 0;
        EXPECT_EQ(red, c.red) << c.what;
        if (!c.red) {
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2] && p[0] > 0) << c.what;  // grey, not black
        }
    }

    // A smaller picture: the reference's pixels it does not cover differ.
    RgbImage small{2, 1, std::vector<uint8_t>(6, 100)};
    // The result covers the reference. Pixel (0, 0) lies inside the 2 x 1 picture and matches,
    // while (2, 0) and all of row 1 lie outside it and are marked.
    difference = rcDifferenceImage(&small, &reference, RC_IMAGE_CHANNEL_TOLERANCE);
    EXPECT_NE(difference.pixels[0], 255);
    EXPECT_EQ(difference.pixels[2 * 3], 255);  // x = 2
    EXPECT_EQ(difference.pixels[3 * 3], 255);  // second row
}

TEST(RgbImage, TheDifferencePictureRingsEachDifferingPixel) {
    enum Kind { GREY, RED, YELLOW };
    struct Case {
        const char* what;
        int markRadius;
        int x, y;  // the pixel looked at; the differing ones are at (10, 7) and (1, 1)
        Kind kind;
    };
    // Around the pixel at (10, 7) with radius 4, the ring is the square outline 4 pixels out on
    // each axis. (14, 8) lies on a side, (6, 3) on a corner, (7, 4) three out is inside, and (15,
    // 7) five out is outside. Around (1, 1) the ring's top edge falls off the picture, but its
    // side at (5, 0) is still drawn. With radius 9 the ring of (10, 7) passes through (1, 1),
    // which stays red. At radius 8 the ring is two pixels thick, at 7 and 8 out.
    const Case cases[] = {
        {"the differing pixel", 4, 10, 7, RED},
        {"next to it, inside the ring", 4, 11, 7, GREY},
        {"three out, inside the ring", 4, 7, 4, GREY},
        {"on the ring's side", 4, 14, 8, YELLOW},
        {"on the ring's corner", 4, 6, 3, YELLOW},
        {"just outside the ring", 4, 15, 7, GREY},
        {"a ring cut by the edge", 4, 5, 0, YELLOW},
        {"a red pixel is not painted over by another's ring", 9, 1, 1, RED},
        {"no ring without a radius", 0, 14, 8, GREY},
        {"a wide ring is thicker: its inner line", 8, 17, 7, YELLOW},
        {"a wide ring is thicker: its outer line", 8, 18, 7, YELLOW},
        {"a wide ring is thicker: inside it", 8, 16, 7, GREY},
    };
    const RgbImage reference{21, 15, std::vector<uint8_t>(21 * 15 * 3, 100)};
    RgbImage picture = reference;
    // The red channel of both pixels goes from 100 to 200; the comparison test above shows a
    // change of 100 exceeds the tolerance.
    for (int at : {7 * 21 + 10, 1 * 21 + 1}) picture.pixels[at * 3] = 200;
    for (const Case& c : cases) {
        const RgbImage difference = rcDifferenceImage(&picture, &reference, RC_IMAGE_CHANNEL_TOLERANCE, c.markRadius);
        const uint8_t* p = &difference.pixels[(c.y * 21 + c.x) * 3];
        // A pixel that fits none of the three colours yields Kind(-1), which no case expects, so
        // stray colours fail.
        const Kind kind = p[0] == 255 && p[1] == 0 && p[2] == 0     ? RED
                          : p[0] == 255 && p[1] > 128 && p[2] == 0 ? YELLOW
                          : p[0] == p[1] && p[1] == p[2]           ? GREY
                                                                   : Kind(-1);
        EXPECT_EQ(kind, c.kind) << c.what;
    }
}

TEST(RgbImage, TheRingGrowsWithThePicture) {
    const struct {
        int width, radius;
    } cases[] = {{200, 4}, {320, 4}, {639, 4}, {640, 8}, {1280, 16}};
    // The radius stays 4 below a width of 640, then grows in step with width: 8 at 640 and 16 at
    // 1280.
    for (const auto& c : cases) EXPECT_EQ(rcDifferenceMarkRadius(c.width), c.radius) << c.width;
}
