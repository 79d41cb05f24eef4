// Image capture failures that happen before any pixel is read, and the size
// of the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/diagnostics.h"
#include "app/image_capture.h"

namespace {

// Sets or removes RC_IMG_FILE for one test and puts the old value back.
class CaptureEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("RC_IMG_FILE");
        hadValue = old != nullptr;
        if (hadValue) oldValue = old;
    }
    void TearDown() override {
        if (hadValue)
            setenv("RC_IMG_FILE", oldValue.c_str(), 1);
        else
            unsetenv("RC_IMG_FILE");
        rcSetDebugMessages(0);
    }
    std::string capture(int width, int height) {
        testing::internal::CaptureStderr();
        rcSaveImg(width, height);
        return testing::internal::GetCapturedStderr();
    }
    bool hadValue = false;
    std::string oldValue;
};

}  // namespace

TEST_F(CaptureEnvironment, MissingVariableIsReportedEveryTime) {
    unsetenv("RC_IMG_FILE");
    EXPECT_EQ(capture(320, 200), "RC: No image file! Use: RC_IMG_FILE\n");
    EXPECT_EQ(capture(320, 200), "RC: No image file! Use: RC_IMG_FILE\n");
}

TEST_F(CaptureEnvironment, UnopenablePathIsReportedWithThePath) {
    rcSetDebugMessages(1);
    for (const char* path : {"/nonexistent-zarelloop-dir/picture.raw", ""}) {
        setenv("RC_IMG_FILE", path, 1);
        EXPECT_EQ(capture(320, 200), std::string("RC:(rcSaveImg) Cannot Open File: ") + path + "\n");
    }
}

// A variable holding a line break (or any control character) still gives
// one line naming the path.
TEST_F(CaptureEnvironment, PathWithControlCharactersIsReportedOnOneLine) {
    setenv("RC_IMG_FILE", "/nonexistent-zarelloop-dir/a\nb\tc\x1b", 1);
    EXPECT_EQ(capture(320, 200), "RC:(rcSaveImg) Cannot Open File: /nonexistent-zarelloop-dir/a\\nb\\tc\\x1b\n");
}

TEST(CaptureSize, ExactlyThreeBytesAPixelWithoutPadding) {
    struct Case {
        int width, height;
        size_t bytes;
    } cases[] = {{320, 200, 192000}, {317, 100, 95100}, {1, 1, 3}, {0, 200, 0}, {320, -1, 0}, {-5, -5, 0}};
    for (const Case& c : cases) {
        bool fits = false;
        EXPECT_EQ(rcCaptureBytes(c.width, c.height, &fits), c.bytes) << c.width << "x" << c.height;
        EXPECT_TRUE(fits);
    }
}
