/*
 * Tests the picture helpers from bench_image.h: comparing a picture with a reference, flipping
 * rows, and writing and reading PNG files. Each test builds its pictures with gradient, which
 * stores three bytes per pixel, row by row. withChangedPixels then alters a copy by a known
 * amount, so the expected worst difference and differing-pixel count are known before the
 * comparison runs. PNG tests write into the test temporary folder and remove their files
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/program/bench_image.h"

namespace {

// Every channel depends on x, y or both, so a swapped row, a flipped row or stray padding shows up
// as a changed byte.
RgbImage gradient(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The cast wraps modulo 256, for example x = 40 gives 280, which is stored as 24.
            image.pixels.push_back(static_cast<uint8_t>(x * 7));
            image.pixels.push_back(static_cast<uint8_t>(y * 11));
            image.pixels.push_back(static_cast<uint8_t>((x + y) * 3));
        }
    return image;
}

// Changes the green channel of the first count pixels by delta.
RgbImage withChangedPixels(RgbImage image, int count, int delta) {
    // Pixel p's green byte sits at 3p + 1, so count must not exceed width × height.
    for (int p = 0; p < count; ++p) {
        int g = image.pixels[3 * p + 1] + delta;
        // When adding would pass 255, the change goes downward instead, and g - 2*delta is the old
        // value minus delta. The size of the change therefore stays delta: an old value of 250
        // with delta 10 gives 260, which becomes 240.
        image.pixels[3 * p + 1] = static_cast<uint8_t>(g > 255 ? g - 2 * delta : g);
    }
    return image;
}

// The name is appended directly to whatever TempDir returns.
std::string tempPath(const char* name) { return ::testing::TempDir() + name; }

}  // namespace

TEST(BenchImage, ComparisonCountsPixelsBeyondTheTolerance) {
    // 100 x 100 pixels: the share limit of 0.1% allows 10 of them to differ.
    const RgbImage reference = gradient(100, 100);
    // changed and delta shape the picture, and the other three fields are the expected comparison
    // results.
    struct Case {
        int changed;
        int delta;
        int worst;
        long differing;
        bool pass;
    };
    const Case cases[] = {
        {0, 0, 0, 0, true},
        {5000, RC_BENCH_CHANNEL_TOLERANCE, RC_BENCH_CHANNEL_TOLERANCE, 0, true},  // at the tolerance: alike
        {10, RC_BENCH_CHANNEL_TOLERANCE + 1, RC_BENCH_CHANNEL_TOLERANCE + 1, 10, true},
        {11, RC_BENCH_CHANNEL_TOLERANCE + 1, RC_BENCH_CHANNEL_TOLERANCE + 1, 11, false},
        {400, 100, 100, 400, false},
    };
    for (const Case& c : cases) {
        // withChangedPixels takes the reference by value, so every case starts from the unaltered
        // gradient.
        RgbImage picture = withChangedPixels(reference, c.changed, c.delta);
        ImageComparison result =
            rcCompareImages(&picture, &reference, RC_BENCH_CHANNEL_TOLERANCE, RC_BENCH_MAX_DIFFERING_SHARE);
        EXPECT_TRUE(result.sameSize);
        EXPECT_EQ(result.worstDifference, c.worst) << c.changed << " " << c.delta;
        EXPECT_EQ(result.differingPixels, c.differing) << c.changed << " " << c.delta;
        // The share is differing pixels over all 10000 pixels, so 11 differing pixels give 0.0011,
        // just above the limit.
        EXPECT_DOUBLE_EQ(result.differingShare, c.differing / 10000.0);
        EXPECT_EQ(result.pass, c.pass) << c.changed << " " << c.delta;
    }
}

// 320 × 200 and 200 × 320 hold the same number of pixels, so only the dimensions differ. The
// mismatch must still fail and report the largest possible difference, 255.
TEST(BenchImage, PicturesOfAnotherSizeFail) {
    RgbImage a = gradient(320, 200), b = gradient(200, 320);
    ImageComparison result = rcCompareImages(&a, &b, RC_BENCH_CHANNEL_TOLERANCE, RC_BENCH_MAX_DIFFERING_SHARE);
    EXPECT_FALSE(result.sameSize);
    EXPECT_FALSE(result.pass);
    EXPECT_EQ(result.worstDifference, 255);
}

// At 3 pixels wide a row is 9 bytes, so row y of the flipped picture must equal row 4 - y of the
// original.
TEST(BenchImage, FlipRowsTurnsThePictureUpsideDown) {
    RgbImage image = gradient(3, 5);
    RgbImage flipped = image;
    rcFlipRows(&flipped);
    for (int y = 0; y < 5; ++y)
        for (int i = 0; i < 9; ++i) EXPECT_EQ(flipped.pixels[y * 9 + i], image.pixels[(4 - y) * 9 + i]);
    // A second flip must restore the original exactly.
    rcFlipRows(&flipped);
    EXPECT_EQ(flipped.pixels, image.pixels);
}

TEST(BenchImage, PngRoundTrip) {
    // 37 pixels make a row 111 bytes, which is not a multiple of 4.
    RgbImage image = gradient(37, 23);  // odd row length: no padding may creep in
    std::string path = tempPath("bench_round_trip.png");
    std::string error;
    // ASSERT stops the test here, because the read that follows needs the file.
    ASSERT_TRUE(rcWritePng(path, &image, &error)) << error;
    RgbImage read;
    ASSERT_TRUE(rcReadPng(path, &read, &error)) << error;
    EXPECT_EQ(read.width, 37);
    EXPECT_EQ(read.height, 23);
    EXPECT_EQ(read.pixels, image.pixels);
    std::remove(path.c_str());
}

// Three kinds of failure are checked: a file that does not exist, a file that is text, and a valid
// PNG cut to half its length.
TEST(BenchImage, UnreadableFilesAreReportedNotRead) {
    std::string notPng = tempPath("bench_not_a.png");
    std::ofstream(notPng) << "plain text, not a picture";
    std::string truncated = tempPath("bench_truncated.png");
    {
        RgbImage image = gradient(40, 40);
        std::string error;
        ASSERT_TRUE(rcWritePng(truncated, &image, &error)) << error;
        std::ifstream in(truncated, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file is rewritten in binary mode with only its first half of bytes.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // bench_missing.png is never created, so it stands for a missing file.
    for (const std::string& path : {tempPath("bench_missing.png"), notPng, truncated}) {
        RgbImage image;
        std::string error;
        EXPECT_FALSE(rcReadPng(path, &image, &error)) << path;
        // Each failure must come with an explanation, not just a false result.
        EXPECT_FALSE(error.empty()) << path;
    }
    std::remove(notPng.c_str());
    std::remove(truncated.c_str());
}

TEST(BenchImage, WritingNeedsAPictureAndAPlace) {
    // A default RgbImage has no pixels, and writing it must be refused.
    RgbImage empty;
    std::string error;
    EXPECT_FALSE(rcWritePng(tempPath("bench_empty.png"), &empty, &error));
    RgbImage image = gradient(4, 4);
    EXPECT_FALSE(rcWritePng("/nonexistent-folder/x.png", &image, &error));
    // The folder does not exist, so the write must fail and give a reason.
    EXPECT_FALSE(error.empty());
}
