// The texts of the two overlays: the frame-rate figures, the help lines, the
// version caption and the renderer string.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/keys.h"
#include "platform/toolkit.h"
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

// The key codes a help line's key column names: "S/s" names S and s,
// "<ARROW>" the four arrow keys. Empty for a name it does not know.
std::vector<int> codesNamed(const std::string& column) {
    std::vector<int> codes;
    std::istringstream names(column);
    std::string name;
    while (std::getline(names, name, '/')) {
        if (name.size() == 1) codes.push_back(static_cast<unsigned char>(name[0]));
        else if (name == "<ENTER>") codes.push_back(TK_RETURN);
        else if (name == "<ESC>") codes.push_back(TK_ESCAPE);
        else if (name == "<SPACE>") codes.push_back(TK_SPACE);
        else if (name == "<ARROW>") codes.insert(codes.end(), {TK_LEFT, TK_RIGHT, TK_UP, TK_DOWN});
        else return {};
    }
    return codes;
}

bool bound(int code) {
    for (int i = 0; i < rcKeyTableSize; ++i)
        if (rcKeyTable[i].code == code) return true;
    return false;
}

// The help screen's key list, the lines after its " Key  Description"
// heading, names only keys the key table binds, so a key renamed or dropped
// from the table cannot stay advertised on the screen.
TEST(CaptionText, EveryKeyTheHelpNamesIsBound) {
    int heading = -1;
    for (int i = 0; i < RC_HELP_LINES && heading < 0; ++i) {
        std::istringstream words(rcHelpLines[i]);
        std::string first, second;
        words >> first >> second;
        if (first == "Key" && second == "Description") heading = i;
    }
    ASSERT_GE(heading, 0) << "no key list heading in the help";
    ASSERT_LT(heading + 1, RC_HELP_LINES) << "the key list is empty";
    for (int i = heading + 1; i < RC_HELP_LINES; ++i) {
        std::istringstream words(rcHelpLines[i]);
        std::string column;
        words >> column;
        const std::vector<int> codes = codesNamed(column);
        EXPECT_FALSE(codes.empty()) << "line " << i + 1 << " names no key: " << rcHelpLines[i];
        for (int code : codes)
            EXPECT_TRUE(bound(code)) << "line " << i + 1 << " (" << column << ") names the unbound key code " << code;
    }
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
