// The window the toolkit opens: the pixel format the program asks for, the
// native window it hands out and the arrow keys it delivers.
#include "tests/support/gl_test_support.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <GL/glx.h>

#include "app/app_context.h"
#include "platform/toolkit.h"
#include "platform/x11/glx_config.h"
#include "tests/support/gl_app.h"

TEST_F(GLTest, WindowHasDoubleBufferDepthAndAccumulation) {
    GLint depth = 0, accumRed = 0, accumGreen = 0, accumBlue = 0, red = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_ACCUM_RED_BITS, &accumRed);
    glGetIntegerv(GL_ACCUM_GREEN_BITS, &accumGreen);
    glGetIntegerv(GL_ACCUM_BLUE_BITS, &accumBlue);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(depth, 16);
    EXPECT_GE(accumRed + accumGreen + accumBlue, 24);
    EXPECT_GE(red, 8);
    EXPECT_TRUE(doubleBuffered);
}

// The toolkit's check before freeglut opens the window must look at the very
// configuration freeglut then takes; asked differently, it could pass a
// display on which freeglut ends the process, or judge other buffers than
// the window gets.
TEST_F(GLTest, ProbeSeesTheConfigurationFreeglutTook) {
    Display* display = glXGetCurrentDisplay();
    ASSERT_NE(display, nullptr);
    int taken = 0;
    ASSERT_EQ(glXQueryContext(display, glXGetCurrentContext(), GLX_FBCONFIG_ID, &taken), Success);
    const GlxConfigChoice choice =
        tkFreeglutConfig(display, DefaultScreen(display), TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16);
    EXPECT_EQ(choice.id, taken);
    EXPECT_TRUE(tkBuffersFitMode(choice.bits, TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16));
}

// Full-screen mode and the warning box act on this window: it must be the
// program's own 320 x 200 drawing area on the toolkit's display, mapped.
TEST_F(GLTest, NativeWindowIsTheProgramsMappedDrawingArea) {
    Display* display = static_cast<Display*>(tkGetNativeDisplay());
    const Window window = tkGetNativeWindow();
    ASSERT_NE(display, nullptr);
    ASSERT_NE(window, 0UL);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
    EXPECT_EQ(attributes.width, GL_TEST_WIDTH);
    EXPECT_EQ(attributes.height, GL_TEST_HEIGHT);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_NE(window, DefaultRootWindow(display));
}

// The arrow keys arrive as X key events and reach the program's callbacks
// as their own codes: Up raises the look pitch, Down lowers it, Left turns
// the look left, Right turns it right.
TEST_F(GLTest, ArrowKeysReachTheProgramAsTheirOwnCodes) {
    AppContext* app = glTestStartedApp();
    Display* display = static_cast<Display*>(tkGetNativeDisplay());
    const Window window = tkGetNativeWindow();
    struct Case {
        KeySym key;
        float yaw, pitch;  // change of the look angles
    } cases[] = {{XK_Up, 0.0f, 1.0f}, {XK_Down, 0.0f, -1.0f}, {XK_Left, -1.0f, 0.0f}, {XK_Right, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        const float yaw = app->options.lookYaw, pitch = app->options.lookPitch;
        for (int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display);
            event.xkey.same_screen = True;
            event.xkey.keycode = XKeysymToKeycode(display, c.key);
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
        XSync(display, False);
        tkProcessEvents();
        EXPECT_EQ(app->options.lookYaw, yaw + c.yaw) << XKeysymToString(c.key);
        EXPECT_EQ(app->options.lookPitch, pitch + c.pitch) << XKeysymToString(c.key);
    }
}
