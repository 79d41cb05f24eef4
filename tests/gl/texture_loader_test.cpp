// The loaders specify the current 2-D texture image from a raw file, keyed or
// plain, and report every failure with its fixed line.
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/diagnostics.h"
#include "geometry/texture_files.h"
#include "tests/support/gl_test_support.h"

namespace {

// Turns debug messages off before each test, puts back the previous setting afterwards and removes
// every file the test wrote.
class TextureLoaderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The setting is saved so that TearDown restores whatever the process had; turning it off
        // keeps "Loaded Texture" lines out of captured stderr unless a test turns it on.
        savedDebug = rcDebugMessages();
        rcSetDebugMessages(0);
    }
    void TearDown() override {
        rcSetDebugMessages(savedDebug);
        for (const std::string& path : written) std::remove(path.c_str());
        GLTest::TearDown();
    }

    // Writes bytes to a fresh file in the test's temporary directory.
    std::string writeFile(const char* name, const std::vector<unsigned char>& bytes) {
        // The process id in the name keeps separate test processes that share TempDir from writing
        // to the same file.
        const std::string path = testing::TempDir() + "zarelloop_texture_" + std::to_string(::getpid()) + "_" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr) << path;
        // On open failure the expectation records it and the unwritten path is returned, so the
        // load that follows fails and reports it instead of crashing here.
        if (file == nullptr) return path;
        // An empty vector still leaves an empty file behind.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        // A path is recorded only after its file was created and closed, so TearDown removes only
        // files this fixture made.
        written.push_back(path);
        return path;
    }

    int savedDebug = 0;
    std::vector<std::string> written;
};

// The current texture image as RGBA bytes, with its size.
std::vector<unsigned char> rcReadTextureImage(GLint* width, GLint* height) {
    // Size comes from level 0 of the bound texture; the byte count is computed in size_t, four
    // bytes per texel.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, height);
    std::vector<unsigned char> texels(static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4);
    // Alignment 1 packs the rows tightly, so glGetTexImage writes exactly width * height * 4 bytes
    // into the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With no image specified, width and height read 0, the vector is empty and nothing is read.
    if (!texels.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// For callers that compare only the texels and do not need the size.
std::vector<unsigned char> rcReadTextureImage() {
    GLint width = 0, height = 0;
    return rcReadTextureImage(&width, &height);
}

} // namespace

// rcSetTextureFilters must leave both filters of the bound texture at GL_NEAREST.
TEST_F(TextureLoaderTest, FiltersAreNearestBothWays) {
    rcSetTextureFilters();
    GLint mag = 0, min = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    EXPECT_EQ(mag, GL_NEAREST);
    EXPECT_EQ(min, GL_NEAREST);
}

TEST_F(TextureLoaderTest, KeyedLoadMakesOnlyExactWhiteTransparent) {
    // 2 x 2, first row first: white, nearly white, red, white.
    const std::string path = writeFile("keyed.raw", {255, 255, 255, 255, 255, 254, 200, 10, 20, 255, 255, 255});
    // RGB source, 2 x 2, with the key colour 255, 255, 255.
    ASSERT_EQ(rcLoadTextureKeyed(path.c_str(), GL_RGB, 2, 2, 255, 255, 255), 1);
    GLint width = 0, height = 0;
    const std::vector<unsigned char> texels = rcReadTextureImage(&width, &height);
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 2);
    // Each texel gets an alpha byte: 0 only for an exact key match. The second texel, 255, 255,
    // 254, misses the key by one in blue and stays opaque at 255.
    const std::vector<unsigned char> expected = {255, 255, 255, 0,   255, 255, 254, 255,
                                                 200, 10,  20,  255, 255, 255, 255, 0};
    EXPECT_EQ(texels, expected);
}

TEST_F(TextureLoaderTest, KeyedRgbaFileIgnoresItsOwnAlpha) {
    const std::string rgb = writeFile("key_rgb.raw", {255, 255, 255, 1, 2, 3, 255, 255, 254, 40, 50, 60});
    const std::string rgba =
        writeFile("key_rgba.raw", {255, 255, 255, 255, 1, 2, 3, 0, 255, 255, 254, 7, 40, 50, 60, 128});
    // Both files hold the same colours, and the RGBA one carries alphas 255, 0, 7 and 128. Equal
    // results show that the key alone sets alpha: the 1, 2, 3 texel has alpha 0 in its file but
    // comes out 255.
    ASSERT_EQ(rcLoadTextureKeyed(rgb.c_str(), GL_RGB, 2, 2, 255, 255, 255), 1);
    const std::vector<unsigned char> fromRgb = rcReadTextureImage();
    ASSERT_EQ(rcLoadTextureKeyed(rgba.c_str(), GL_RGBA, 2, 2, 255, 255, 255), 1);
    EXPECT_EQ(rcReadTextureImage(), fromRgb);
}

// Plain RGB files load unchanged (alpha reads back as 255); a longer file
// loads its first bytes, a shorter one loads with the missing texels zero.
TEST_F(TextureLoaderTest, PlainLoadTakesThePicturesBytesOnly) {
    struct Case {
        const char* name;
        std::vector<unsigned char> file;
        std::vector<unsigned char> expected;
    };
    const Case cases[] = {
        {"exact.raw", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {"long.raw", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {"short.raw", {1, 2, 3, 4, 5}, {1, 2, 3, 255, 4, 5, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile(c.name, c.file);
        // Each case loads a 2 x 2 RGB image of unsigned bytes, whatever the file's length.
        ASSERT_EQ(rcLoadTexture(path.c_str(), GL_RGB, GL_UNSIGNED_BYTE, 2, 2), 1);
        EXPECT_EQ(rcReadTextureImage(), c.expected);
    }
}

TEST_F(TextureLoaderTest, PlainRgbaKeepsItsAlpha) {
    // The alphas 0, 255 and 128 must read back as written, with no keying applied.
    const std::vector<unsigned char> bytes = {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 128, 10, 11, 12, 255};
    const std::string path = writeFile("plain_rgba.raw", bytes);
    ASSERT_EQ(rcLoadTexture(path.c_str(), GL_RGBA, GL_UNSIGNED_BYTE, 2, 2), 1);
    EXPECT_EQ(rcReadTextureImage(), bytes);
}

TEST_F(TextureLoaderTest, LoadedMessageOnlyWithDebugMessages) {
    // Twelve bytes of 9 make a full 2 x 2 RGB picture.
    const std::string path = writeFile("quiet.raw", std::vector<unsigned char>(12, 9));
    // A control character in the path is shown escaped.
    const std::string escaped = writeFile("quiet\x1b.raw", std::vector<unsigned char>(12, 9));
    // The name's last five characters, ESC and ".raw", are replaced by the escaped text
    // "\x1b.raw".
    const std::string escapedShown = escaped.substr(0, escaped.size() - 5) + "\\x1b.raw";
    // With debug off the expected output is empty; with it on each loader writes one "RC:Loaded
    // Texture" line with the shown path.
    for (int debug : {0, 1}) {
        for (const std::string* file : {&path, &escaped}) {
            SCOPED_TRACE(testing::Message() << debug << " " << *file);
            rcSetDebugMessages(debug);
            // Comparing the pointer picks the plain or the escaped form of the path.
            const std::string shown = file == &path ? path : escapedShown;
            const std::string expected = debug ? "RC:Loaded Texture " + shown + "\n" : "";
            testing::internal::CaptureStderr();
            EXPECT_EQ(rcLoadTexture(file->c_str(), GL_RGB, GL_UNSIGNED_BYTE, 2, 2), 1);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
            testing::internal::CaptureStderr();
            EXPECT_EQ(rcLoadTextureKeyed(file->c_str(), GL_RGB, 2, 2, 255, 255, 255), 1);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
        }
    }
}

// Every failure prints its one line, returns 0 and leaves the current image
// as it was (no image is specified), debug messages on or off.
TEST_F(TextureLoaderTest, FailuresReportAndSpecifyNothing) {
    // marker is a known 2 x 2 image that is reloaded before each case; present holds 48 bytes,
    // enough for the 2 x 2 RGB loads to get past the file check.
    const std::string marker = writeFile("marker.raw", {9, 9, 9, 8, 8, 8, 7, 7, 7, 6, 6, 6});
    const std::string present = writeFile("present.raw", std::vector<unsigned char>(48, 100));
    // This path is never written, so opening it fails.
    const std::string missing = testing::TempDir() + "zarelloop_texture_no_such_file.raw";
    // A data folder's name is the user's: its control characters are shown
    // escaped, so the message stays one line that cannot drive the terminal.
    const std::string hostile = testing::TempDir() + "zarelloop\n\x1b[2Jno_such\tfile.raw";
    // The newline, ESC and tab are shown as \n, \x1b and \t, while the printable "[2J" stays as it
    // is.
    const std::string hostileShown = testing::TempDir() + "zarelloop\\n\\x1b[2Jno_such\\tfile.raw";
    // So large that no allocation can succeed; the loader must say so, not crash.
    const int huge = 1 << 30;

    struct Case {
        const char* what;
        bool keyed;
        const char* path;
        GLenum format;
        GLenum type;
        int size;
        std::string message;
    };
    // The "before" cases fix the order of the checks: a missing file is reported before a bad
    // format or type, and a bad format before a bad type. A null path returns 0 with no line at
    // all.
    const Case cases[] = {
        {"null path", false, nullptr, GL_RGB, GL_UNSIGNED_BYTE, 2, ""},
        {"null path keyed", true, nullptr, GL_RGB, GL_UNSIGNED_BYTE, 2, ""},
        {"missing", false, missing.c_str(), GL_RGB, GL_UNSIGNED_BYTE, 2,
         "RC:(rcLoadTexture) No Texture File: " + missing + "\n"},
        {"missing keyed", true, missing.c_str(), GL_RGB, GL_UNSIGNED_BYTE, 2,
         "RC:(rcLoadTexture) No Texture File: " + missing + "\n"},
        {"missing with control characters", true, hostile.c_str(), GL_RGB, GL_UNSIGNED_BYTE, 2,
         "RC:(rcLoadTexture) No Texture File: " + hostileShown + "\n"},
        {"missing before format", false, missing.c_str(), GL_LUMINANCE, GL_FLOAT, 2,
         "RC:(rcLoadTexture) No Texture File: " + missing + "\n"},
        {"format", false, present.c_str(), GL_LUMINANCE, GL_UNSIGNED_BYTE, 2, "RC:(rcLoadTexture) Unsupported Format\n"},
        {"format keyed", true, present.c_str(), GL_LUMINANCE, GL_UNSIGNED_BYTE, 2,
         "RC:(rcLoadTexture) Unsupported Format\n"},
        {"format before type", false, present.c_str(), GL_LUMINANCE, GL_FLOAT, 2,
         "RC:(rcLoadTexture) Unsupported Format\n"},
        {"type", false, present.c_str(), GL_RGB, GL_FLOAT, 2, "RC:(rcLoadTexture) Unsupported Type\n"},
        {"memory", false, present.c_str(), GL_RGB, GL_UNSIGNED_BYTE, huge, "RC:(rcLoadTexture) Memory Error\n"},
        {"memory keyed", true, present.c_str(), GL_RGB, GL_UNSIGNED_BYTE, huge, "RC:(rcLoadTexture) Memory Error\n"},
        {"negative size", false, present.c_str(), GL_RGB, GL_UNSIGNED_BYTE, -4, "RC:(rcLoadTexture) Memory Error\n"},
    };
    for (int debug : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", debug " << debug);
            // Debug stays off while the marker loads, so its "Loaded" line is not captured and
            // before is always the marker image.
            rcSetDebugMessages(0);
            ASSERT_EQ(rcLoadTexture(marker.c_str(), GL_RGB, GL_UNSIGNED_BYTE, 2, 2), 1);
            const std::vector<unsigned char> before = rcReadTextureImage();
            rcSetDebugMessages(debug);
            testing::internal::CaptureStderr();
            // The keyed loader takes no type argument, so c.type only matters for plain loads.
            const int result = c.keyed ? rcLoadTextureKeyed(c.path, c.format, c.size, c.size, 255, 255, 255)
                                       : rcLoadTexture(c.path, c.format, c.type, c.size, c.size);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
            EXPECT_EQ(result, 0);
            // An unchanged image shows that the failed load specified no texture image.
            EXPECT_EQ(rcReadTextureImage(), before);
        }
    }
}

// The generated support lattice, loaded as the track builder loads it: its
// white holes come out clear and the girders opaque.
TEST_F(TextureLoaderTest, SupportPictureHolesKeyOut) {
    // Opened by relative name, so this depends on the working directory holding the generated
    // file.
    std::FILE* file = std::fopen("support.raw", "rb");
    ASSERT_NE(file, nullptr) << "the textures target writes support.raw into the build directory";
    // 128 x 128 texels at three RGB bytes each.
    std::vector<unsigned char> source(128 * 128 * 3);
    ASSERT_EQ(std::fread(source.data(), 1, source.size(), file), source.size());
    std::fclose(file);

    ASSERT_EQ(rcLoadTextureKeyed("support.raw", GL_RGB, 128, 128, 255, 255, 255), 1);
    GLint width = 0, height = 0;
    const std::vector<unsigned char> texels = rcReadTextureImage(&width, &height);
    ASSERT_EQ(width, 128);
    ASSERT_EQ(height, 128);
    size_t clear = 0, opaque = 0;
    for (size_t i = 0; i < 128 * 128; ++i) {
        // A texel must come out alpha 0 exactly where its source is pure white, and 255 everywhere
        // else.
        const bool white = source[i * 3] == 255 && source[i * 3 + 1] == 255 && source[i * 3 + 2] == 255;
        ASSERT_EQ(texels[i * 4 + 3], white ? 0 : 255) << "texel " << i;
        (white ? clear : opaque)++;
    }
    // Both counts above zero show that the picture has holes as well as girders.
    EXPECT_GT(clear, 0u);
    EXPECT_GT(opaque, 0u);
}
