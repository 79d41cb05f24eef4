// The loaders' file reading and key-colour conversion, without a GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "geometry/texture_files.h"

namespace {

// A temporary file holding bytes, positioned at its start.
std::FILE* rcTestFileWith(const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return nullptr;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}

std::vector<unsigned char> rcCountingBytes(size_t n) {
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i + 1);
    return bytes;
}

} // namespace

TEST(TextureFiles, BytesPerPixelOfEachFormat) {
    EXPECT_EQ(rcTextureBytesPerPixel(GL_RGB), 3);
    EXPECT_EQ(rcTextureBytesPerPixel(GL_RGBA), 4);
    EXPECT_EQ(rcTextureBytesPerPixel(GL_LUMINANCE), 0);
    EXPECT_EQ(rcTextureBytesPerPixel(GL_ALPHA), 0);
}

TEST(TextureFiles, ByteCountOfPicturesAndImpossibleSizes) {
    std::size_t bytes = 0;
    ASSERT_EQ(rcTextureByteCount(256, 128, 4, &bytes), 1);
    EXPECT_EQ(bytes, 131072u);
    ASSERT_EQ(rcTextureByteCount(0, 128, 3, &bytes), 1);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(rcTextureByteCount(-1, 128, 3, &bytes), 0);
    EXPECT_EQ(rcTextureByteCount(128, -1, 3, &bytes), 0);
}

// The file gives `fileBytes` bytes and the picture wants `wanted`: a short
// file reads what it has and zero-fills the rest; a long one reads only the
// picture's bytes and leaves the caller's buffer beyond them alone.
TEST(TextureFiles, ReadZeroFillsShortFilesAndIgnoresExtraBytes) {
    struct Case {
        size_t fileBytes;
        size_t wanted;
    };
    const Case cases[] = {{5, 12}, {0, 12}, {12, 12}, {20, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileBytes << " file bytes for " << c.wanted);
        const std::vector<unsigned char> content = rcCountingBytes(c.fileBytes);
        std::FILE* file = rcTestFileWith(content);
        ASSERT_NE(file, nullptr);
        std::vector<unsigned char> buffer(c.wanted + 4, 0xAA); // 4 guard bytes
        const size_t got = rcReadRawTexels(file, buffer.data(), c.wanted);
        std::fclose(file);

        EXPECT_EQ(got, std::min(c.fileBytes, c.wanted));
        for (size_t i = 0; i < c.wanted; ++i) EXPECT_EQ(buffer[i], i < c.fileBytes ? content[i] : 0) << i;
        for (size_t i = c.wanted; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAA) << i;
    }
}

TEST(TextureFiles, OnlyTheExactKeyColourTurnsTransparent) {
    struct Case {
        unsigned char r, g, b;
        unsigned char alpha;
    };
    const Case cases[] = {
        {255, 255, 255, 0},   {255, 255, 254, 255}, {254, 255, 255, 255}, {255, 254, 255, 255},
        {0, 0, 0, 255},       {12, 200, 40, 255},
    };
    std::vector<unsigned char> source;
    for (const Case& c : cases) source.insert(source.end(), {c.r, c.g, c.b});
    std::vector<unsigned char> output(std::size(cases) * 4, 0xAA);
    rcKeyTexels(source.data(), 3, std::size(cases), output.data(), 255, 255, 255);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(output[i * 4 + 0], cases[i].r);
        EXPECT_EQ(output[i * 4 + 1], cases[i].g);
        EXPECT_EQ(output[i * 4 + 2], cases[i].b);
        EXPECT_EQ(output[i * 4 + 3], cases[i].alpha);
    }
}

TEST(TextureFiles, KeyColourIsNotAlwaysWhite) {
    const unsigned char source[] = {0, 0, 0, 255, 255, 255, 10, 20, 30};
    unsigned char output[12];
    rcKeyTexels(source, 3, 3, output, 10, 20, 30);
    EXPECT_EQ(output[3], 255);
    EXPECT_EQ(output[7], 255);
    EXPECT_EQ(output[11], 0);
}

// The file's own alpha plays no part: an RGBA source keys exactly like the
// RGB source with the same colours.
TEST(TextureFiles, RgbaSourceKeysLikeTheRgbSource) {
    const unsigned char rgb[] = {255, 255, 255, 255, 255, 254, 9, 8, 7, 255, 255, 255};
    const unsigned char rgba[] = {255, 255, 255, 255, 255, 255, 254, 0, 9, 8, 7, 0, 255, 255, 255, 17};
    unsigned char fromRgb[16];
    unsigned char fromRgba[16];
    rcKeyTexels(rgb, 3, 4, fromRgb, 255, 255, 255);
    rcKeyTexels(rgba, 4, 4, fromRgba, 255, 255, 255);
    EXPECT_EQ(std::vector<unsigned char>(fromRgb, fromRgb + 16), std::vector<unsigned char>(fromRgba, fromRgba + 16));
}
