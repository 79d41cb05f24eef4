// The window-system layer of full-screen mode on the GL tests' own window:
// its rectangle, the style it records, moving and sizing it, and F on a
// window that is maximised already; on a bare server and under a window
// manager, which carries the requests out in its own time. Nothing here
// leaves the window changed after its test.
#include <memory>

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "app/full_screen.h"
#include "platform/toolkit.h"
#include "platform/window_system.h"
#include "tests/support/gl_test_support.h"
#include "tests/support/wait_until.h"

namespace {

class FullScreenWindowTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        native = tkMainWindow();
        ASSERT_NE(native.display, nullptr);
        ASSERT_NE(native.window, 0ul);
        ASSERT_EQ(tkGetWindowRect(&native, &start), 1);
    }

    void TearDown() override {
        const WindowStyle normal{1, 0};
        tkSetWindowStyle(&native, &normal);
        waitForStyle(normal);
        WindowRect now{};
        tkGetWindowRect(&native, &now);
        if (now.left != start.left || now.top != start.top || now.right != start.right || now.bottom != start.bottom)
            tkSetWindowRect(&native, &start);
        for (int i = 0; i < 5; ++i) tkProcessEvents();
        GLTest::TearDown();
    }

    // Reads the style until it is the wanted one (a window manager answers
    // in its own time); the last reading.
    WindowStyle waitForStyle(const WindowStyle& wanted) {
        WindowStyle read{-1, -1};
        testWaitUntil(
            [&] {
                tkGetWindowStyle(&native, &read);
                if (read.framed == wanted.framed && read.maximised == wanted.maximised) return true;
                for (int i = 0; i < 2; ++i) tkProcessEvents();
                return false;
            },
            TEST_DEADLINE_SECONDS, 0.02);
        return read;
    }

    NativeWindow native{};
    WindowRect start{};
};

TEST_F(FullScreenWindowTest, RectangleIsTheDrawingArea) {
    EXPECT_EQ(start.right - start.left, GL_TEST_WIDTH);
    EXPECT_EQ(start.bottom - start.top, GL_TEST_HEIGHT);
}

TEST_F(FullScreenWindowTest, StyleReadsBackAsSet) {
    const WindowStyle styles[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const WindowStyle& set : styles) {
        tkSetWindowStyle(&native, &set);
        const WindowStyle read = waitForStyle(set);
        EXPECT_EQ(read.framed, set.framed) << set.framed << set.maximised;
        EXPECT_EQ(read.maximised, set.maximised) << set.framed << set.maximised;
    }
}

TEST_F(FullScreenWindowTest, SetRectangleMovesAndSizesTheDrawingArea) {
    const WindowRect larger{start.left + 7, start.top + 5, start.left + 7 + 330, start.top + 5 + 210};
    tkSetWindowRect(&native, &larger);
    WindowRect now{};
    ASSERT_EQ(tkGetWindowRect(&native, &now), 1);
    EXPECT_EQ(now.left, larger.left);
    EXPECT_EQ(now.top, larger.top);
    EXPECT_EQ(now.right, larger.right);
    EXPECT_EQ(now.bottom, larger.bottom);
}

TEST_F(FullScreenWindowTest, FOnAMaximisedWindowChangesNothing) {
    const WindowStyle maximised{1, 1};
    tkSetWindowStyle(&native, &maximised);
    ASSERT_EQ(waitForStyle(maximised).maximised, 1);
    // A window manager has made it as large as the screen by now; without
    // one it stays where it was.
    WindowRect before{};
    ASSERT_EQ(tkGetWindowRect(&native, &before), 1);
    auto app = std::make_unique<AppContext>();
    rcResetContext(app.get());
    app->state.windowWidth = before.right - before.left;
    app->state.windowHeight = before.bottom - before.top;

    rcToggleFullScreen(app.get());

    EXPECT_EQ(app->fullScreen.fullScreen, 0);
    EXPECT_EQ(app->fullScreen.layoutPending, 0);
    EXPECT_EQ(app->fullScreen.letterbox, 0);
    EXPECT_EQ(app->state.windowHeight, before.bottom - before.top);
    WindowRect now{};
    ASSERT_EQ(tkGetWindowRect(&native, &now), 1);
    EXPECT_EQ(now.left, before.left);
    EXPECT_EQ(now.top, before.top);
    EXPECT_EQ(now.right, before.right);
    EXPECT_EQ(now.bottom, before.bottom);
    WindowStyle read{};
    tkGetWindowStyle(&native, &read);
    EXPECT_EQ(read.framed, 1);
    EXPECT_EQ(read.maximised, 1);
}

TEST_F(FullScreenWindowTest, AnOldSizeReportKeepsTheLetterbox) {
    // Full-screen mode as it stands once the window has its full size (here
    // the window's present size), the letterbox laid out; then the toolkit
    // hands over a report of the size the window had before, late. The
    // reshape handling reads the window's present size itself, tells the
    // report is old and leaves the letterbox alone.
    const int width = start.right - start.left, height = start.bottom - start.top;
    const FullScreenLayout layout = rcComputeFullScreenLayout(width, height);
    auto app = std::make_unique<AppContext>();
    rcResetContext(app.get());
    FullScreenState* fs = &app->fullScreen;
    fs->fullScreen = 1;
    fs->fullScreenRect = start;
    fs->letterbox = 1;
    fs->bandHeight = layout.bandHeight;
    app->state.windowWidth = width;
    app->state.windowHeight = layout.sceneHeight;

    rcWindowResized(app.get(), width / 2, height / 2);
    EXPECT_EQ(fs->letterbox, 1);
    EXPECT_EQ(fs->layoutPending, 0);
    EXPECT_EQ(app->state.windowWidth, width);  // no normal layout over the window
    EXPECT_EQ(app->state.windowHeight, layout.sceneHeight);

    // The report of the size the window has: the letterbox is made again at
    // the next frame.
    rcWindowResized(app.get(), width, height);
    EXPECT_EQ(fs->letterbox, 1);
    EXPECT_EQ(fs->layoutPending, 1);
    EXPECT_EQ(app->state.windowHeight, layout.sceneHeight);
}

}  // namespace
