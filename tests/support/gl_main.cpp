/*
 * Creates the one fixed-size GL window that every GL test shares, plus the helpers that read back
 * from it. GLTest resets matrices, viewport and buffers before each test and checks for errors
 * after it. glTestFeedback captures what a draw emits, and glTestParseFeedback splits those values
 * into primitives.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/toolkit.h"
#include "tests/support/gl_test_support.h"

void GLTest::SetUp() {
    // glGetError returns one recorded error per call, so it is called until none remain; otherwise
    // an earlier test's error would fail this test's TearDown.
    while (glGetError() != GL_NO_ERROR) {
    }
    glViewport(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
}

void GLTest::TearDown() { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

std::vector<GLfloat> glTestFeedback(GLenum type, const std::function<void()>& draw, int capacity) {
    std::vector<GLfloat> buffer(static_cast<size_t>(capacity));
    glFeedbackBuffer(capacity, type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of values written, or a negative count when the
    // buffer overflowed.
    GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "feedback buffer overflowed";
    buffer.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return buffer;
}

std::vector<unsigned char> glTestReadPixels(GLenum buffer) {
    std::vector<unsigned char> pixels(GL_TEST_WIDTH * GL_TEST_HEIGHT * 3);
    glFinish();
    glReadBuffer(buffer);
    // Rows are packed without padding, so the vector is exactly width × height × 3 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<FeedbackPrimitive> glTestParseFeedback(const std::vector<GLfloat>& buffer, int valuesPerVertex) {
    std::vector<FeedbackPrimitive> primitives;
    size_t i = 0;
    auto take = [&](FeedbackPrimitive* primitive, int vertices) {
        for (int v = 0; v < vertices * valuesPerVertex && i < buffer.size(); ++v) primitive->vertices.push_back(buffer[i++]);
    };
    while (i < buffer.size()) {
        // Each primitive starts with its token, stored as a float.
        FeedbackPrimitive primitive{static_cast<GLenum>(static_cast<int>(buffer[i++])), {}};
        switch (primitive.token) {
            case GL_POINT_TOKEN:
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN: take(&primitive, 1); break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN: take(&primitive, 2); break;
            case GL_POLYGON_TOKEN: {
                // A polygon's token is followed by its vertex count; a triangle reads 3, then 3 ×
                // valuesPerVertex values.
                int count = static_cast<int>(buffer[i++]);
                take(&primitive, count);
                break;
            }
            case GL_PASS_THROUGH_TOKEN: primitive.vertices.push_back(buffer[i++]); break;
            // After an unknown token the rest cannot be split, so parsing stops with what it has.
            default: ADD_FAILURE() << "unexpected feedback token " << primitive.token; return primitives;
        }
        primitives.push_back(primitive);
    }
    return primitives;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no window.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // The pictures are of one size: a tiling desktop floats the window.
    tkInitDisplayMode(TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16 | TK_FIXED_SIZE);
    tkInitPosition(0, 0, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    if (!tkInitWindow("Zarelloop GL tests")) {
        std::fprintf(stderr, "GL tests need an X display with OpenGL\n");
        return 1;
    }
    tkProcessEvents();
    return RUN_ALL_TESTS();
}
