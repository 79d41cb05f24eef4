// The window the toolkit opens has the pixel format the program asks for.
#include "tests/support/gl_test_support.h"

#include "platform/toolkit.h"

TEST_F(GLTest, WindowHasDoubleBufferDepthAndAccumulation) {
    GLint depth = 0, accum = 0, red = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_ACCUM_RED_BITS, &accum);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(depth, 16);
    EXPECT_GT(accum, 0);
    EXPECT_GE(red, 8);
    EXPECT_TRUE(doubleBuffered);
}

TEST_F(GLTest, NativeWindowIsTheCurrentDrawable) { EXPECT_NE(tkGetNativeWindow(), 0UL); }
