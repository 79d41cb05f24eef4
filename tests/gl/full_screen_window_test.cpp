// The window-system layer of full-screen mode on the GL tests' own window:
// its rectangle, the style it records, moving and sizing it, and F on a
// window that is maximised already. Without a window manager nothing here
// moves the window for longer than one test.
#include <memory>

#include "app/app_context.h"
#include "app/full_screen.h"
#include "platform/toolkit.h"
#include "platform/window_system.h"
#include "tests/support/gl_test_support.h"

namespace {

class FullScreenWindowTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        native = rcToolkitWindow();
        ASSERT_NE(native.display, nullptr);
        ASSERT_NE(native.window, 0ul);
        ASSERT_EQ(rcGetWindowRect(&native, &start), 1);
    }

    void TearDown() override {
        const WindowStyle normal{1, 0};
        rcSetWindowStyle(&native, &normal);
        WindowRect now{};
        rcGetWindowRect(&native, &now);
        if (now.left != start.left || now.top != start.top || now.right != start.right || now.bottom != start.bottom)
            rcSetWindowRect(&native, &start);
        for (int i = 0; i < 5; ++i) tkProcessEvents();
        GLTest::TearDown();
    }

    bool bareServer() { return !rcWindowManagerRunning(&native); }

    NativeWindow native{};
    WindowRect start{};
};

TEST_F(FullScreenWindowTest, RectangleIsTheDrawingArea) {
    EXPECT_EQ(start.right - start.left, GL_TEST_WIDTH);
    EXPECT_EQ(start.bottom - start.top, GL_TEST_HEIGHT);
}

TEST_F(FullScreenWindowTest, StyleReadsBackAsSet) {
    if (!bareServer()) GTEST_SKIP() << "a window manager would really maximise the window";
    const WindowStyle styles[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const WindowStyle& set : styles) {
        rcSetWindowStyle(&native, &set);
        WindowStyle read{-1, -1};
        ASSERT_EQ(rcGetWindowStyle(&native, &read), 1);
        EXPECT_EQ(read.framed, set.framed) << set.framed << set.maximised;
        EXPECT_EQ(read.maximised, set.maximised) << set.framed << set.maximised;
    }
}

TEST_F(FullScreenWindowTest, SetRectangleMovesAndSizesTheDrawingArea) {
    if (!bareServer()) GTEST_SKIP() << "a window manager places the window itself";
    const WindowRect larger{start.left + 7, start.top + 5, start.left + 7 + 330, start.top + 5 + 210};
    rcSetWindowRect(&native, &larger);
    WindowRect now{};
    ASSERT_EQ(rcGetWindowRect(&native, &now), 1);
    EXPECT_EQ(now.left, larger.left);
    EXPECT_EQ(now.top, larger.top);
    EXPECT_EQ(now.right, larger.right);
    EXPECT_EQ(now.bottom, larger.bottom);
}

TEST_F(FullScreenWindowTest, FOnAMaximisedWindowChangesNothing) {
    if (!bareServer()) GTEST_SKIP() << "a window manager would really maximise the window";
    const WindowStyle maximised{1, 1};
    rcSetWindowStyle(&native, &maximised);
    auto app = std::make_unique<AppContext>();
    rcResetContext(app.get());
    app->state.windowWidth = GL_TEST_WIDTH;
    app->state.windowHeight = GL_TEST_HEIGHT;

    rcToggleFullScreen(app.get());

    EXPECT_EQ(app->fullScreen.fullScreen, 0);
    EXPECT_EQ(app->fullScreen.layoutPending, 0);
    EXPECT_EQ(app->fullScreen.letterbox, 0);
    EXPECT_EQ(app->state.windowHeight, GL_TEST_HEIGHT);
    WindowRect now{};
    ASSERT_EQ(rcGetWindowRect(&native, &now), 1);
    EXPECT_EQ(now.left, start.left);
    EXPECT_EQ(now.top, start.top);
    EXPECT_EQ(now.right, start.right);
    EXPECT_EQ(now.bottom, start.bottom);
    WindowStyle read{};
    rcGetWindowStyle(&native, &read);
    EXPECT_EQ(read.framed, 1);
    EXPECT_EQ(read.maximised, 1);
}

}  // namespace
