// Drawing strings with the compiled font, read back through GL feedback mode
// in window coordinates (one unit per pixel).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/stroke_font.h"
#include "tests/gl/font_layout.h"
#include "tests/support/gl_test_support.h"

namespace {

class FontDrawTest : public GLTest {
protected:
    static void SetUpTestSuite() { base_ = rcMakeCharacterFont(); }

    void SetUp() override {
        GLTest::SetUp();
        ASSERT_NE(base_, 0u);
        glMatrixMode(GL_PROJECTION);
        glOrtho(0, GL_TEST_WIDTH, 0, GL_TEST_HEIGHT, -1, 1);
        glMatrixMode(GL_MODELVIEW);
    }

    static float translationAfter(int axis) {
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        return m[12 + axis];
    }

    static uint32_t base_;
};
uint32_t FontDrawTest::base_ = 0;

TEST_F(FontDrawTest, LetterAIsTwoStripsScaledFromTheGrid) {
    glTranslatef(10, 20, 0);
    std::vector<FontSegment> drawn = feedbackSegments(glTestFeedback(GL_2D, [] { rcDrawString(base_, "A"); }));
    ASSERT_EQ(drawn.size(), 6u);
    // The left upright and the crossbar.
    EXPECT_NEAR(drawn[0].x0, 10.0f, 1e-3);
    EXPECT_NEAR(drawn[0].y0, 20 + 2 * 1.71f, 1e-3);
    EXPECT_NEAR(drawn[0].y1, 20 + 7 * 1.71f, 1e-3);
    EXPECT_NEAR(drawn[5].x0, 10.0f, 1e-3);
    EXPECT_NEAR(drawn[5].x1, 10 + 4 * 1.71f, 1e-3);
    EXPECT_NEAR(drawn[5].y1, 20 + 5 * 1.71f, 1e-3);
    EXPECT_NEAR(translationAfter(0), 10 + 6 * 1.71f, 1e-3);
}

// Each case: what the string draws (compared with the table's layout) and
// where it leaves the pen.
TEST_F(FontDrawTest, StringsDrawTheirGlyphsAndLeaveThePenAfterThem) {
    struct Case {
        const char* name;
        std::string text;
        float penX, penY;  // font units after the string
    } cases[] = {
        {"digits and a space", "10.5 g", 6 * 6, 0},
        {"line feed goes down without returning", "A\nB", 12, -9},
        {"codes without a glyph neither draw nor advance", "\t\rA\x7f\x80\xff", 6, 0},
        {"symbols", "\x01\x02\x07\x0c\x0e\x1b\x1c\x1d", 48, 1},
        {"odd advances", "$%'A", 26, 1},
        {"empty string", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glLoadIdentity();
        glTranslatef(40, 100, 0);
        std::vector<FontSegment> drawn =
            feedbackSegments(glTestFeedback(GL_2D, [&] { rcDrawString(base_, c.text.c_str()); }));
        float penX = 0, penY = 0;
        std::vector<FontSegment> expected = fontLayout(c.text.c_str(), &penX, &penY);
        for (FontSegment& s : expected) s = {s.x0 + 40, s.y0 + 100, s.x1 + 40, s.y1 + 100};
        EXPECT_EQ(drawn.size(), expected.size());
        expectSameSegments(drawn, expected, expected.size());
        EXPECT_NEAR(translationAfter(0), 40 + c.penX * 1.71f, 1e-3);
        EXPECT_NEAR(translationAfter(1), 100 + c.penY * 1.71f, 1e-3);
    }
    // A glyph-less code draws exactly what the string without it draws.
    glLoadIdentity();
    std::vector<GLfloat> plain = glTestFeedback(GL_2D, [] { rcDrawString(base_, "AB"); });
    glLoadIdentity();
    std::vector<GLfloat> withTab = glTestFeedback(GL_2D, [] { rcDrawString(base_, "A\tB\x90"); });
    EXPECT_EQ(plain, withTab);
}

TEST_F(FontDrawTest, SecondCallContinuesWhereTheFirstEnded) {
    std::vector<GLfloat> once = glTestFeedback(GL_2D, [] { rcDrawString(base_, "AB C"); });
    glLoadIdentity();
    std::vector<GLfloat> twice = glTestFeedback(GL_2D, [] {
        rcDrawString(base_, "AB");
        rcDrawString(base_, " C");
    });
    EXPECT_FALSE(once.empty());
    EXPECT_EQ(once, twice);
}

TEST_F(FontDrawTest, ListBaseInForceBeforeIsRestored) {
    glListBase(77);
    rcDrawString(base_, "A");
    GLint listBase = 0;
    glGetIntegerv(GL_LIST_BASE, &listBase);
    EXPECT_EQ(listBase, 77);
    glListBase(0);
}

TEST_F(FontDrawTest, NoFontDrawsNothing) {
    EXPECT_TRUE(glTestFeedback(GL_2D, [] { rcDrawString(0, "ABC"); }).empty());
    EXPECT_TRUE(glTestFeedback(GL_2D, [] { rcDrawString(base_, nullptr); }).empty());
    EXPECT_EQ(translationAfter(0), 0.0f);
}

// A table the program's own never is: a record without an end command, a
// code outside the block, and no end record within the limit.
TEST_F(FontDrawTest, CompilingAnOddTableStaysInsideItsRecordsAndItsBlock) {
    static int16_t records[3][RC_GLYPH_WORDS];
    std::memset(records, 0, sizeof records);
    records[0][0] = 'A';
    for (int slot = 0; slot < RC_GLYPH_COMMAND_SLOTS; ++slot) {
        records[0][1 + 3 * slot] = slot == 0 ? 1 : 2;
        records[0][2 + 3 * slot] = static_cast<int16_t>(slot % 2);
        records[0][3 + 3 * slot] = static_cast<int16_t>(slot / 2 % 3);
    }
    records[1][0] = 300;
    records[1][1] = 4;
    records[1][2] = 50;
    records[2][0] = 'B';
    records[2][1] = 4;
    records[2][2] = 6;

    GLuint block = glGenLists(512);
    ASSERT_NE(block, 0u);
    // A list just past the font's block that the code 300 must not replace.
    glNewList(block + 300, GL_COMPILE);
    glTranslatef(1000, 0, 0);
    glEndList();

    EXPECT_FALSE(rcCompileStrokeFont(block, records, 3));
    glCallList(block + 300);
    EXPECT_EQ(translationAfter(0), 1000.0f);

    glLoadIdentity();
    std::vector<FontSegment> drawn = feedbackSegments(glTestFeedback(GL_2D, [&] { rcDrawString(block, "AB"); }));
    // The endless record draws its 256 vertices as one strip and does not
    // advance; B advances 6 units.
    EXPECT_EQ(drawn.size(), 255u);
    EXPECT_NEAR(translationAfter(0), 6 * 1.71f, 1e-3);

    records[1][0] = 256;
    EXPECT_TRUE(rcCompileStrokeFont(block, records, 3));
    glDeleteLists(block, 512);
}

TEST_F(FontDrawTest, FailedAllocationIsReportedAndLeavesNoFont) {
    testing::internal::CaptureStderr();
    // glGenLists is refused between glBegin and glEnd and returns 0.
    glBegin(GL_LINES);
    uint32_t base = rcMakeCharacterFont();
    glEnd();
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(base, 0u);
    EXPECT_EQ(messages, "RC:rcMakeCharacterFont Error glGenLists() Failed\n");
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(FontDrawTest, TheProgramsTableCompilesWithoutErrors) {
    GLuint block = glGenLists(256);
    ASSERT_NE(block, 0u);
    EXPECT_TRUE(tkCreateStrokeFont(block));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsList(block + 'A'));
    glDeleteLists(block, 256);
}

}  // namespace
