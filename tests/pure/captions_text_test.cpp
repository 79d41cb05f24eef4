// The texts of the two overlays: the frame-rate figures, the help lines, the
// version caption and the renderer string.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/captions.h"

namespace {

TEST(CaptionText, FrameRateShowsTwoWholeNumbersOfAtLeastThreeDigits) {
    struct Case {
        float instant, average;
        const char* text;
    } cases[] = {
        {60.0f, 58.0f, "060 058"},    {7.4f, 0.0f, "007 000"},        // no average before the first window
        {59.6f, 99.5f, "060 100"},    {1234.4f, 999.6f, "1234 1000"},  // the field widens
        {0.4f, 0.0f, "000 000"},      {123456.0f, 5.0f, "123456 005"},
    };
    for (const Case& c : cases) {
        char buf[64];
        int length = rcFormatFrameRate(buf, sizeof buf, c.instant, c.average);
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.text)));
    }
}

TEST(CaptionText, HelpLinesAreTheKeyList) {
    const char* const keyLines[] = {
        " Key       Description",
        " S/s       Stop",
        " G/g       Go",
        " J/j       Show Carriage(s) (Toggle)",
        " Q/q       Shade Model (Toggle)",
        " D/d       Dither (Toggle)",
        " O/o       Fog (Toggle)",
        " K/k       Shadows (Toggle)",
        " W/w       Wire Frame (Toggle)",
        " T/t       Add/Remove Carriages (Count)",
        " R/r       Backface Removal (Toggle)",
        " U/u       Antialiase [Accumulation Buffer] (Toggle)",
        " P/p       Change View",
        " H/h       Display Help (Toggle)",
        " Y/y       Enter Feedback Mode (Toggle)",
        " Z/z       Increase/Decreas Viewing Distance",
        " C/c       Application Culling (Toggle)",
        " F         Full Screen Mode (Toggle)(WIN32)",
        "<ENTER>    Single Step (when stationary)",
        "<ESC>      Quit",
        "<SPACE>    Display Frame Rate",
        "<ARROW>    Change View Direction",
    };
    ASSERT_EQ(RC_HELP_LINES, 25);
    EXPECT_GT(std::strlen(rcHelpLines[0]), 0u);
    EXPECT_GT(std::strlen(rcHelpLines[1]), 0u);
    EXPECT_STREQ(rcHelpLines[2], "");
    for (int i = 0; i < 22; ++i) EXPECT_STREQ(rcHelpLines[3 + i], keyLines[i]) << "line " << 4 + i;
}

// Lines start at x = 110 of the 650-unit screen and every character advances
// 6 x 1.71 units, so a line of more than 52 characters runs off the right.
TEST(CaptionText, EveryHelpLineFitsTheScreen) {
    for (int i = 0; i < RC_HELP_LINES; ++i) {
        EXPECT_LE(110.0f + std::strlen(rcHelpLines[i]) * 6 * 1.71f, 650.0f) << "line " << i + 1;
    }
}

TEST(CaptionText, VersionCaptionStartsWithTheVersion) {
    EXPECT_EQ(std::strncmp(rcVersionCaption, "v1.1", 4), 0);
}

TEST(CaptionText, RendererStringJoinsVendorAndRenderer) {
    char buf[RC_RENDERER_STRING_SIZE];
    rcFormatRendererString(buf, sizeof buf, "Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_STREQ(buf, "(OpenGL:Mesa llvmpipe (LLVM 15.0.6, 256 bits))");
    rcFormatRendererString(buf, sizeof buf, nullptr, nullptr);
    EXPECT_STREQ(buf, "(OpenGL: )");
}

// Names too long for the buffer are cut so the closing parenthesis stays,
// and nothing is written past the given size.
TEST(CaptionText, RendererStringTruncatesLongNamesSafely) {
    struct Case {
        size_t size;
        size_t vendorLength, rendererLength;
        std::string expected;
    };
    const std::string vendor(300, 'v');
    const std::string renderer(300, 'r');
    Case cases[] = {
        {400, 300, 300, "(OpenGL:" + vendor + " " + std::string(89, 'r') + ")"},
        {400, 389, 0, "(OpenGL:" + std::string(389, 'v') + " )"},
        {400, 200, 189, "(OpenGL:" + std::string(200, 'v') + " " + std::string(189, 'r') + ")"},
        {12, 300, 300, "(OpenGL:v )"},
        {11, 300, 300, "(OpenGL: )"},
        {5, 300, 300, "(Ope"},
        {1, 300, 300, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " vendor " << c.vendorLength);
        std::vector<char> buf(c.size + 8, '#');
        std::string v(c.vendorLength, 'v');
        std::string r(c.rendererLength, 'r');
        rcFormatRendererString(buf.data(), c.size, v.c_str(), r.c_str());
        EXPECT_EQ(std::string(buf.data()), c.expected);
        for (size_t i = c.size; i < buf.size(); ++i) ASSERT_EQ(buf[i], '#') << "byte " << i << " written";
    }
}

}  // namespace
