// GL tests run in one real window with a current Mesa context, created by
// gl_main.cpp before any test: 320 x 200, RGBA, double-buffered, with depth
// and accumulation buffers, the same pixel format as the program's.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gl.h"

enum { GL_TEST_WIDTH = 320, GL_TEST_HEIGHT = 200 };

// Each test starts with identity matrices, the full viewport, the default
// draw buffer (back), no pending GL error, and ends with no GL error left.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Runs draw in GL feedback mode with the given type and returns the values
// written (empty when nothing was captured; the test fails on overflow).
std::vector<GLfloat> glTestFeedback(GLenum type, const std::function<void()>& draw, int capacity = 200000);

// Reads the back buffer's RGB pixels of the whole window, bottom row first.
std::vector<unsigned char> glTestReadPixels(GLenum buffer = GL_BACK);

// A feedback buffer split into primitives.
struct FeedbackPrimitive {
    GLenum token;                  // GL_POLYGON_TOKEN, GL_LINE_TOKEN, ...
    std::vector<GLfloat> vertices; // all values of every vertex of the primitive
};
std::vector<FeedbackPrimitive> glTestParseFeedback(const std::vector<GLfloat>& buffer, int valuesPerVertex);
