// PNG files: what is written reads back pixel for pixel, RGBA included, and
// files that are missing, no PNG or cut short are refused with a reason.
// Not in the Windows build, which has no libpng.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/png_file.h"
#include "tests/pure/image_fixture.h"

namespace {

// The name is appended straight to TempDir(), which gtest returns ending in a path separator.
std::string tempPath(const char* name) { return ::testing::TempDir() + name; }

}  // namespace

TEST(PngFile, RoundTrip) {
    // A 37-pixel RGB row is 111 bytes, which is not a multiple of 4. Any row alignment in the
    // writer or reader would show up as shifted pixels.
    RgbImage image = rcTestGradient(37, 23);  // odd row length: no padding may creep in
    std::string path = tempPath("png_round_trip.png");
    std::string error;
    ASSERT_TRUE(rcWritePng(path, &image, &error)) << error;
    RgbImage read;
    ASSERT_TRUE(rcReadPng(path, &read, &error)) << error;
    EXPECT_EQ(read.width, 37);
    EXPECT_EQ(read.height, 23);
    EXPECT_EQ(read.pixels, image.pixels);
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> stored;
    // The raw reader reports the layout as stored: 3 channels shows that an RgbImage is written as
    // plain RGB with no alpha added.
    ASSERT_TRUE(rcReadPngPixels(path, &width, &height, &channels, &stored, &error)) << error;
    EXPECT_EQ(channels, 3);
    EXPECT_EQ(stored, image.pixels);
    // The file is removed so that a later run cannot pass by reading a stale picture.
    std::remove(path.c_str());
}

TEST(PngFile, RgbaPixelsAreWrittenWithTheirAlphaAndReadBackWithout) {
    // 5 x 3 RGBA, top row first: every texel's alpha differs from its colour,
    // so a file written as RGB from RGBA rows would read back shifted.
    const int width = 5, height = 3;
    std::vector<uint8_t> rgba;
    RgbImage expected{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        // Texel i is (10i, 200 - i, 3i, 255 for even i else 0), so i = 1 gives (10, 199, 3, 0).
        // The expected RGB keeps the first three bytes of each texel.
        const uint8_t texel[4] = {static_cast<uint8_t>(i * 10), static_cast<uint8_t>(200 - i),
                                  static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i % 2 ? 0 : 255)};
        rgba.insert(rgba.end(), texel, texel + 4);
        expected.pixels.insert(expected.pixels.end(), texel, texel + 3);
    }
    std::string path = tempPath("png_rgba.png");
    std::string error;
    ASSERT_TRUE(rcWritePngPixels(path, width, height, 4, rgba.data(), &error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The colour type sits at byte 25: an 8-byte signature, then 4 bytes of chunk length, 4 of
    // chunk type, 4 of width, 4 of height and 1 of bit depth.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], 6) << "the colour type of the header: RGB with alpha";
    RgbImage read;
    // rcReadPng gives RGB even for a file with alpha: the alpha byte of each texel is dropped, not
    // blended.
    ASSERT_TRUE(rcReadPng(path, &read, &error)) << error;
    EXPECT_EQ(read.width, width);
    EXPECT_EQ(read.height, height);
    EXPECT_EQ(read.pixels, expected.pixels);
    // As stored: the alpha kept.
    int storedWidth = 0, storedHeight = 0, channels = 0;
    std::vector<uint8_t> stored;
    ASSERT_TRUE(rcReadPngPixels(path, &storedWidth, &storedHeight, &channels, &stored, &error)) << error;
    EXPECT_EQ(storedWidth, width);
    EXPECT_EQ(storedHeight, height);
    EXPECT_EQ(channels, 4);
    EXPECT_EQ(stored, rgba);
    std::remove(path.c_str());
}

TEST(PngFile, UnreadableFilesAreReportedNotRead) {
    std::string notPng = tempPath("png_not_a.png");
    // Text under a .png name fails at the PNG signature, unlike the truncated file below.
    std::ofstream(notPng) << "plain text, not a picture";
    std::string truncated = tempPath("png_truncated.png");
    {
        RgbImage image = rcTestGradient(40, 40);
        std::string error;
        ASSERT_TRUE(rcWritePng(truncated, &image, &error)) << error;
        std::ifstream in(truncated, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the first half of a valid file is kept, so the header reads fine but the image data
        // ends early.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // Each failure kind is checked with both readers. Each must return false and leave a non-empty
    // reason in its own error string.
    for (const std::string& path : {tempPath("png_missing.png"), notPng, truncated}) {
        RgbImage image;
        std::string error;
        EXPECT_FALSE(rcReadPng(path, &image, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
        int width = 0, height = 0, channels = 0;
        std::vector<uint8_t> pixels;
        std::string storedError;
        EXPECT_FALSE(rcReadPngPixels(path, &width, &height, &channels, &pixels, &storedError)) << path;
        EXPECT_FALSE(storedError.empty()) << path;
    }
    std::remove(notPng.c_str());
    std::remove(truncated.c_str());
}

TEST(PngFile, WritingNeedsAPictureAndAPlace) {
    RgbImage empty;
    std::string error;
    // A default RgbImage has no pixels and is refused rather than written as an empty file.
    EXPECT_FALSE(rcWritePng(tempPath("png_empty.png"), &empty, &error));
    const std::vector<uint8_t> pixels(4 * 4 * 2, 100);
    // Two channels per pixel are refused; only the 3 and 4 channel layouts appear as accepted in
    // these tests.
    EXPECT_FALSE(rcWritePngPixels(tempPath("png_two_channels.png"), 4, 4, 2, pixels.data(), &error));
    RgbImage image = rcTestGradient(4, 4);
    EXPECT_FALSE(rcWritePng("/nonexistent-folder/x.png", &image, &error));
    // The error string is shared by the three calls, so only the failed open of the missing folder
    // is sure to have left this message.
    EXPECT_FALSE(error.empty());
}
