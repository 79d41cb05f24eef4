// The six pictures written by zarelloop-texgen into the build directory (the
// working directory of these tests; build the "textures" target first).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct PictureFile {
    const char* name;
    int width;
    int height;
    int channels;
    bool keyed; // loaded with white as the transparent key colour
};

const PictureFile kPictures[] = {
    {"track.raw", 128, 128, 3, false},      {"support.raw", 128, 128, 3, true},
    {"Kelvards.raw", 256, 256, 3, true},    {"ogl256x128.raw", 256, 128, 3, true},
    {"tex1.raw", 256, 128, 4, false},       {"tex2.raw", 256, 128, 4, false},
};

std::vector<unsigned char> rcReadWholeFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(TexturePictures, EachFileHoldsExactlyItsPicture) {
    for (const PictureFile& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        const std::vector<unsigned char> bytes = rcReadWholeFile(picture.name);
        EXPECT_EQ(bytes.size(), static_cast<size_t>(picture.width * picture.height * picture.channels))
            << "missing or wrong size; the textures target writes the files";
    }
}

// A keyed picture must have texels of exact white, which the loader makes
// transparent, and others that stay opaque.
TEST(TexturePictures, KeyedPicturesHaveExactWhiteAndOtherColours) {
    for (const PictureFile& picture : kPictures) {
        if (!picture.keyed) continue;
        SCOPED_TRACE(picture.name);
        const std::vector<unsigned char> bytes = rcReadWholeFile(picture.name);
        size_t white = 0, other = 0;
        for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
            (bytes[i] == 255 && bytes[i + 1] == 255 && bytes[i + 2] == 255 ? white : other)++;
        }
        EXPECT_GT(white, 0u);
        EXPECT_GT(other, 0u);
    }
}

// The logo pictures show through their alpha: 255 where the picture is and
// 0 where the band's ground shows; nothing half-transparent.
TEST(TexturePictures, LogoPicturesHaveOnlyClearAndOpaqueTexels) {
    for (const PictureFile& picture : kPictures) {
        if (picture.channels != 4) continue;
        SCOPED_TRACE(picture.name);
        const std::vector<unsigned char> bytes = rcReadWholeFile(picture.name);
        size_t clear = 0, opaque = 0, other = 0;
        for (size_t i = 3; i < bytes.size(); i += 4) (bytes[i] == 0 ? clear : bytes[i] == 255 ? opaque : other)++;
        EXPECT_GT(clear, 0u);
        EXPECT_GT(opaque, 0u);
        EXPECT_EQ(other, 0u);
    }
}

// The upper band clamps its picture and stretches the first and last columns
// over a quarter of the band each, so those columns must be clear.
TEST(TexturePictures, UpperBandEdgeColumnsAreClear) {
    const std::vector<unsigned char> bytes = rcReadWholeFile("tex2.raw");
    ASSERT_EQ(bytes.size(), 256u * 128u * 4u);
    for (int row = 0; row < 128; ++row) {
        EXPECT_EQ(bytes[(row * 256 + 0) * 4 + 3], 0) << "row " << row;
        EXPECT_EQ(bytes[(row * 256 + 255) * 4 + 3], 0) << "row " << row;
    }
}
