// The frame-rate caption and the help screen as GL draws them, read back
// through feedback mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/captions.h"
#include "render/state_cache.h"
#include "render/stroke_font.h"
#include "tests/gl/font_layout.h"
#include "tests/support/gl_test_support.h"

namespace {

class CaptionDrawTest : public GLTest {
protected:
    static void SetUpTestSuite() { base_ = rcMakeCharacterFont(); }

    void SetUp() override {
        GLTest::SetUp();
        ASSERT_NE(base_, 0u);
        state_ = CoasterState{};
        state_.windowWidth = GL_TEST_WIDTH;
        state_.windowHeight = GL_TEST_HEIGHT;
        // The scene's state before an overlay: lit and depth-tested.
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        cache_ = rcMakeRenderStateCache(nullptr);
        rcQueryRenderState(&cache_);
        glColor3f(0.2f, 0.3f, 0.4f);
    }

    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_DEPTH_TEST);
        GLTest::TearDown();
    }

    // Both overlays draw unlit, without depth test, in white.
    void expectOverlayState() {
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_EQ(rcCachedState(&cache_, GL_DEPTH_TEST), 0);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0], 1.0f);
        EXPECT_EQ(colour[1], 1.0f);
        EXPECT_EQ(colour[2], 1.0f);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }

    static std::vector<GLfloat> projectionMatrix() {
        std::vector<GLfloat> m(16);
        glGetFloatv(GL_PROJECTION_MATRIX, m.data());
        return m;
    }

    static uint32_t base_;
    CoasterState state_;
    RenderStateCache cache_;
};
uint32_t CaptionDrawTest::base_ = 0;

// The caption is 5 pixels in and 3 up from the lower left corner, one font
// unit per pixel whatever the viewport's size, and the projection it found
// is back afterwards.
TEST_F(CaptionDrawTest, FrameRateCaptionKeepsItsPixelSizeInTheLowerLeftCorner) {
    const int sizes[][2] = {{GL_TEST_WIDTH, GL_TEST_HEIGHT}, {160, 100}, {320, 60}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        glViewport(0, 0, size[0], size[1]);
        state_.windowWidth = size[0];
        state_.windowHeight = size[1];
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-1, 1, -1, 1, 1, 10);
        glMatrixMode(GL_MODELVIEW);
        std::vector<GLfloat> sceneProjection = projectionMatrix();

        FrameClock clock{};
        clock.instantRate = 7.4f;
        clock.averageRate = 0.0f;
        std::vector<FontSegment> drawn = feedbackSegments(
            glTestFeedback(GL_2D, [&] { rcDrawFrameRate(&state_, &cache_, &clock, base_); }));
        float penX = 5, penY = 3;
        std::vector<FontSegment> expected = fontLayout("007 000", &penX, &penY);
        EXPECT_EQ(drawn.size(), expected.size());
        expectSameSegments(drawn, expected, expected.size());
        EXPECT_EQ(projectionMatrix(), sceneProjection);
        expectOverlayState();
    }
}

TEST_F(CaptionDrawTest, FrameRateCaptionWidensForFourDigitRates) {
    FrameClock clock{};
    clock.instantRate = 1234.0f;
    clock.averageRate = 60.0f;
    std::vector<FontSegment> drawn =
        feedbackSegments(glTestFeedback(GL_2D, [&] { rcDrawFrameRate(&state_, &cache_, &clock, base_); }));
    float penX = 5, penY = 3;
    std::vector<FontSegment> expected = fontLayout("1234 060", &penX, &penY);
    EXPECT_EQ(drawn.size(), expected.size());
    expectSameSegments(drawn, expected, expected.size());
}

// The 25 lines from x = 110, y = 430 down in steps of 16, then the version
// caption and the renderer string from (5, 5), on a 650 x 450 screen
// stretched over the viewport; the camera's projection is loaded afterwards.
TEST_F(CaptionDrawTest, HelpScreenDrawsItsLinesAndTheRendererOnTheFixedScreen) {
    for (int i = 0; i < 16; ++i) state_.camera.projection[i] = i % 5 == 0 ? 0.5f : 0.01f * static_cast<float>(i);
    std::vector<FontSegment> drawn =
        feedbackSegments(glTestFeedback(GL_2D, [&] { rcDrawHelpScreen(&state_, &cache_, base_); }));

    const float scaleX = GL_TEST_WIDTH / 650.0f;
    const float scaleY = GL_TEST_HEIGHT / 450.0f;
    std::vector<FontSegment> expected;
    for (int i = 0; i < RC_HELP_LINES; ++i) {
        float penX = 110, penY = 430.0f - 16.0f * static_cast<float>(i);
        std::vector<FontSegment> line = fontLayout(rcHelpLines[i], &penX, &penY, scaleX, scaleY);
        expected.insert(expected.end(), line.begin(), line.end());
    }
    std::string renderer = std::string("(OpenGL:") + reinterpret_cast<const char*>(glGetString(GL_VENDOR)) + " " +
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ")";
    float penX = 5, penY = 5;
    std::vector<FontSegment> foot = fontLayout((rcVersionCaption + renderer).c_str(), &penX, &penY, scaleX, scaleY);
    expected.insert(expected.end(), foot.begin(), foot.end());

    // A long renderer name may run off the right edge, where the clip cuts
    // it; everything before that must match exactly.
    size_t visible = 0;
    while (visible < expected.size() && expected[visible].x0 < GL_TEST_WIDTH - 0.5f &&
           expected[visible].x1 < GL_TEST_WIDTH - 0.5f) {
        ++visible;
    }
    EXPECT_GT(visible, expected.size() - foot.size());
    EXPECT_LE(drawn.size(), expected.size());
    expectSameSegments(drawn, expected, visible);

    std::vector<GLfloat> loaded = projectionMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(loaded[i], state_.camera.projection[i]) << i;
    expectOverlayState();
}

// Drawn for real, the help lines light pixels, and none left of their
// starting column (x = 110 of 650 units).
TEST_F(CaptionDrawTest, HelpScreenLightsPixelsWhereTheTextIs) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    rcDrawHelpScreen(&state_, &cache_, base_);
    std::vector<unsigned char> pixels = glTestReadPixels();
    int lit = 0, leftOfLines = 0;
    for (int y = 30; y < GL_TEST_HEIGHT; ++y) {
        for (int x = 0; x < GL_TEST_WIDTH; ++x) {
            if (pixels[(y * GL_TEST_WIDTH + x) * 3] < 128) continue;
            ++lit;
            if (x < 50) ++leftOfLines;  // 50 pixels are 101 units
        }
    }
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(leftOfLines, 0);
}

}  // namespace
