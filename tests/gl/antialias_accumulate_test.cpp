// The eight jittered passes averaged in the accumulation buffer: a slanted
// edge comes out with intermediate shades, the read buffer follows the draw
// buffer, and the frame's switches and matrices are left as they were.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/antialias.h"
#include "app/app_context.h"
#include "app/frame_loop.h"
#include "app/scene_target.h"
#include "base/diagnostics.h"
#include "render/scene.h"
#include "tests/support/gl_test_support.h"

namespace {

class Accumulation : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        app = std::make_unique<AppContext>();
        rcResetContext(app.get());
        rcQueryRenderState(&app->cache);
        app->firstFrame = 0;
        DisplayOptions* options = &app->options;
        options->showCarriages = 0;
        options->shadows = 0;
        options->fog = 0;
        options->dither = 0;
        options->showViewVolume = 0;
        options->appCulling = 1;
        Camera* camera = &app->state.camera;
        camera->fovDegrees = 30.0f;
        camera->aspect = 1.6f;
        camera->zNear = 0.05f;
        camera->zFar = 50.0f;
        for (int i = 0; i < 16; ++i) camera->modelview[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        app->state.windowWidth = GL_TEST_WIDTH;
        app->state.windowHeight = GL_TEST_HEIGHT;

        // The scene's sky: a white triangle with slanted edges straight ahead.
        app->objects.sky.list = glGenLists(1);
        glNewList(app->objects.sky.list, GL_COMPILE);
        glColor3f(1, 1, 1);
        glBegin(GL_TRIANGLES);
        glVertex3f(-0.3f, -0.2f, -1.0f);
        glVertex3f(0.3f, -0.2f, -1.0f);
        glVertex3f(-0.1f, 0.2f, -1.0f);
        glEnd();
        glEndList();
        app->objects.terrain.list = glGenLists(1);
        glNewList(app->objects.terrain.list, GL_COMPILE);
        glEndList();

        const char* old = std::getenv("RC_IMG_FILE");
        hadImageFile = old != nullptr;
        if (hadImageFile) oldImageFile = old;
        unsetenv("RC_IMG_FILE");
    }
    void TearDown() override {
        glDeleteLists(app->objects.sky.list, 1);
        glDeleteLists(app->objects.terrain.list, 1);
        glDrawBuffer(GL_BACK);
        glDepthRange(0.0, 1.0);
        glDepthFunc(GL_LESS);
        glDisable(GL_DEPTH_TEST);
        glShadeModel(GL_SMOOTH);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glEnable(GL_DITHER);
        if (hadImageFile) setenv("RC_IMG_FILE", oldImageFile.c_str(), 1);
        rcSetDebugMessages(0);
        GLTest::TearDown();
    }

    void clear(GLenum buffer, float r, float g, float b) {
        glDrawBuffer(buffer);
        glClearColor(r, g, b, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    std::unique_ptr<AppContext> app;
    bool hadImageFile = false;
    std::string oldImageFile;
};

struct Shades {
    int white = 0, black = 0, between = 0, other = 0;
};

Shades shades(const std::vector<unsigned char>& rgb) {
    Shades count;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        unsigned char r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
        if (r != g || g != b)
            ++count.other;
        else if (r == 255)
            ++count.white;
        else if (r == 0)
            ++count.black;
        else
            ++count.between;
    }
    return count;
}

}  // namespace

TEST_F(Accumulation, SlantedEdgesComeOutShadedAndTheFrameIsLeftAsItWas) {
    // One pass without jitter: only black and white.
    clear(GL_BACK, 0, 0, 0);
    rcJitterPerspective(30.0, 1.6, 0.05, 50.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    rcDrawScene(&app->state, &app->options, &app->cache, &app->feedback, 0.0f, &app->objects);
    Shades single = shades(glTestReadPixels(GL_BACK));
    EXPECT_EQ(single.between, 0);
    EXPECT_GT(single.white, 3000);

    clear(GL_BACK, 0, 0, 0);
    // Through the frame's picture, which serves a pending capture after the
    // passes.
    app->options.captureRequest = 1;
    app->options.antialias = 1;
    rcSetDebugMessages(1);
    testing::internal::CaptureStderr();
    const SceneRect scene = rcSceneRect(app.get());
    rcDisplay(app.get(), &scene);
    std::string written = testing::internal::GetCapturedStderr();

    Shades picture = shades(glTestReadPixels(GL_BACK));
    EXPECT_EQ(picture.other, 0);
    EXPECT_GT(picture.white, 3000);
    // The three edges, some 500 pixels long together, each leave a band of mixed
    // pixels; a single pass leaves none.
    EXPECT_GT(picture.between, 150);

    EXPECT_EQ(written, "rc:Accumulating:........ Finished\nRC: No image file! Use: RC_IMG_FILE\n");
    EXPECT_EQ(app->options.captureRequest, 0);
    EXPECT_EQ(app->options.appCulling, 1);
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

// Without double buffering the passes draw into the front buffer: that is the
// buffer accumulated, not the stale back one.
TEST_F(Accumulation, DrawingIntoTheFrontAccumulatesTheFront) {
    clear(GL_BACK, 1, 0, 0);
    clear(GL_FRONT, 0, 0, 0);
    glReadBuffer(GL_BACK);
    const SceneRect scene = rcSceneRect(app.get());
    rcAccumDisplay(app.get(), &scene);
    GLint readBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ(readBuffer, GL_BACK);
    Shades front = shades(glTestReadPixels(GL_FRONT));
    EXPECT_EQ(front.other, 0) << "no red from the back buffer";
    EXPECT_GT(front.white, 3000);
}
