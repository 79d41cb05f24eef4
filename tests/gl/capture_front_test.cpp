// Image capture reads the front buffer: exact bytes, bottom row first, no
// row padding, from the given corner; and its failures.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "app/image_capture.h"
#include "tests/support/gl_test_support.h"

namespace {

// A pattern where every pixel differs from its neighbours in each channel.
unsigned char patternAt(int x, int y, int channel) {
    // Channel 0 repeats every 256 columns, so channel 1 adds 128 from column 256 on to keep x and
    // x + 256 apart. For (300, 10) the bytes are 44, 30 + 128 = 158, and (2100 + 130) mod 256 =
    // 182.
    switch (channel) {
        case 0: return static_cast<unsigned char>(x);
        case 1: return static_cast<unsigned char>(y * 3 + (x >> 8) * 128);
        default: return static_cast<unsigned char>(x * 7 + y * 13);
    }
}

class CaptureTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        const char* old = std::getenv("RC_IMG_FILE");
        hadValue = old != nullptr;
        if (hadValue) oldValue = old;
        // mkdtemp fills in the XXXXXX in place, so directory then names the folder it created; a
        // null return means no folder was made, and the assertion ends SetUp.
        char directory[] = "/tmp/zarelloop-capture-XXXXXX";
        ASSERT_NE(mkdtemp(directory), nullptr);
        path = std::string(directory) + "/picture.raw";
        folder = directory;
    }
    // The file must go before the folder, because rmdir only removes an empty folder. Debug
    // messages and the draw buffer are also reset for the next test.
    void TearDown() override {
        std::remove(path.c_str());
        rmdir(folder.c_str());
        if (hadValue)
            setenv("RC_IMG_FILE", oldValue.c_str(), 1);
        else
            unsetenv("RC_IMG_FILE");
        rcSetDebugMessages(0);
        glDrawBuffer(GL_BACK);
        GLTest::TearDown();
    }

    // Puts the pattern into the whole front buffer.
    void drawPatternToFront() {
        // Packed RGB rows, bottom row first as glDrawPixels reads them: pixel (x, y) starts at
        // byte (y * width + x) * 3.
        std::vector<unsigned char> pixels(GL_TEST_WIDTH * GL_TEST_HEIGHT * 3);
        for (int y = 0; y < GL_TEST_HEIGHT; ++y)
            for (int x = 0; x < GL_TEST_WIDTH; ++x)
                for (int c = 0; c < 3; ++c) pixels[(y * GL_TEST_WIDTH + x) * 3 + c] = patternAt(x, y, c);
        glDrawBuffer(GL_FRONT);
        // Dithering could change the stored bytes, so it is off while drawing and turned back on
        // only if it was on before.
        GLboolean dither = glIsEnabled(GL_DITHER);
        glDisable(GL_DITHER);
        // With alignment 1, rows are read without padding. The value is put back to 4, the GL
        // default, afterwards.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glRasterPos2f(-1.0f, -1.0f);
        glDrawPixels(GL_TEST_WIDTH, GL_TEST_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (dither) glEnable(GL_DITHER);
        // The front buffer must hold the whole pattern before any capture reads it.
        glFinish();
        glDrawBuffer(GL_BACK);
    }

    // Returns everything rcSaveImg printed to stderr during the call, so messages can be compared
    // exactly.
    std::string save(int width, int height, int x, int y) {
        testing::internal::CaptureStderr();
        rcSaveImg(width, height, x, y);
        return testing::internal::GetCapturedStderr();
    }

    std::vector<unsigned char> readFile() {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file as bytes; a missing file gives an empty vector.
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool hadValue = false;
    std::string oldValue, path, folder;
};

}  // namespace

TEST_F(CaptureTest, SavesTheFrontBufferRectangleBottomRowFirst) {
    drawPatternToFront();
    setenv("RC_IMG_FILE", path.c_str(), 1);
    rcSetDebugMessages(1);
    struct Case {
        int width, height, x, y;
    } cases[] = {{320, 200, 0, 0}, {317, 100, 2, 5}, {1, 1, 319, 199}, {5, 3, 100, 60}};
    for (const Case& c : cases) {
        EXPECT_EQ(save(c.width, c.height, c.x, c.y), "RC:Saved Image " + path + "\n");
        std::vector<unsigned char> file = readFile();
        // For example, 317 x 100 must give 95100 bytes, three per pixel with nothing between rows.
        ASSERT_EQ(file.size(), static_cast<size_t>(c.width) * c.height * 3) << c.width << "x" << c.height;
        size_t mismatches = 0;
        for (int row = 0; row < c.height; ++row)
            for (int column = 0; column < c.width; ++column)
                for (int channel = 0; channel < 3; ++channel)
                    if (file[(static_cast<size_t>(row) * c.width + column) * 3 + channel] !=
                        patternAt(c.x + column, c.y + row, channel))
                        ++mismatches;
        EXPECT_EQ(mismatches, 0u) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

TEST_F(CaptureTest, LeavesPackAlignmentAndReadBufferAsTheyWere) {
    setenv("RC_IMG_FILE", path.c_str(), 1);
    // These values differ from what a capture would need, so the test can check that rcSaveImg
    // puts them back; here the save is expected to print nothing.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glReadBuffer(GL_BACK);
    EXPECT_EQ(save(317, 100, 0, 0), "");
    GLint alignment = 0, readBuffer = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(readBuffer, GL_BACK);
    // Back to the default, so later tests start from it.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

TEST_F(CaptureTest, FailuresAreReportedAndTheProgramGoesOn) {
    rcSetDebugMessages(1);
    struct Case {
        const char* file;  // nullptr: the variable is not set
        int width, height;
        std::string message;
    } cases[] = {
        {nullptr, 320, 200, "RC: No image file! Use: RC_IMG_FILE\n"},
        {"/nonexistent-zarelloop-dir/picture.raw", 320, 200,
         "RC:(rcSaveImg) Cannot Open File: /nonexistent-zarelloop-dir/picture.raw\n"},
        // A full device: a large write fails at once, a small one at the close.
        {"/dev/full", 320, 200, "RC:(rcSaveImg) Error Writing Data to File: /dev/full\n"},
        {"/dev/full", 1, 1, "RC:(rcSaveImg) Error Writing Data to File: /dev/full\n"},
        // More memory than any machine has: the allocation fails.
        {"", 1 << 30, 1 << 30, "RC:(rcSaveImg) Memory Error\n"},
    };
    for (const Case& c : cases) {
        if (c.file == nullptr)
            unsetenv("RC_IMG_FILE");
        else
            setenv("RC_IMG_FILE", c.file[0] ? c.file : path.c_str(), 1);
        // The file name, or "(unset)", labels which case failed.
        EXPECT_EQ(save(c.width, c.height, 0, 0), c.message) << (c.file ? c.file : "(unset)");
    }
}
