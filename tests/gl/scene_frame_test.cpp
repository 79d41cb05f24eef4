// The whole scene pass over the program's own start-up: the cache and GL in
// agreement after every kind of frame, fog and face culling as the options
// say, the shadows on screen, the polygon stipple left alone when shadows
// are off, and the view volume in its own colours.
#include "tests/support/gl_test_support.h"

#include <functional>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "render/carriages.h"
#include "render/scene.h"
#include "tests/support/gl_app.h"

namespace {

// A recording front for the cache's GL entry points that still reaches GL.
std::vector<std::string>* recorded = nullptr;
void recordEnable(GLenum cap) {
    if (recorded) recorded->push_back("enable " + std::to_string(cap));
    glEnable(cap);
}
void recordDisable(GLenum cap) {
    if (recorded) recorded->push_back("disable " + std::to_string(cap));
    glDisable(cap);
}
GLboolean recordIsEnabled(GLenum cap) { return glIsEnabled(cap); }
void recordShadeModel(GLenum mode) { glShadeModel(mode); }
void recordPolygonMode(GLenum face, GLenum mode) { glPolygonMode(face, mode); }
const RenderStateGL recordingGL = {recordEnable, recordDisable, recordIsEnabled, recordShadeModel,
                                   recordPolygonMode};

void appendReport(void* data, const char* text) { static_cast<std::string*>(data)->append(text); }

class SceneTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        app = glTestDefaultSceneApp();
        rcSetShadowStipple();
        glLoadIdentity();
        rcSetupLights();
        rcSetupMaterial();
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        rcSetupFog();
        glDepthRange(0.0, 1.0);
        glDepthFunc(GL_LEQUAL);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        rcReshape(app, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    }
    void TearDown() override {
        app->cache.gl = nullptr;
        recorded = nullptr;
        glDepthRange(0.0, 1.0);
        GLTest::TearDown();
    }

    // The picture of one frame as the frame loop draws it, without the swap
    // and without moving the ride.
    std::vector<unsigned char> drawPicture() {
        if (app->options.wireFrame) glClear(GL_COLOR_BUFFER_BIT);
        rcSwapDepthHalf(&app->cache);
        glLoadMatrixf(app->state.camera.modelview);
        rcDrawScene(&app->state, &app->options, &app->cache, &app->feedback, 30.0f, &app->objects);
        return glTestReadPixels();
    }

    AppContext* app = nullptr;
};

bool isOrange(const unsigned char* p) { return p[0] > 200 && p[1] > 70 && p[1] < 140 && p[2] < 40; }

}  // namespace

TEST_F(SceneTest, CacheAndGLAgreeAfterEveryKindOfFrame) {
    struct Case {
        const char* what;
        std::function<void(DisplayOptions*)> set;
    };
    const Case cases[] = {
        {"defaults", [](DisplayOptions*) {}},
        {"wire frame", [](DisplayOptions* o) { o->wireFrame = 1; }},
        {"no back-face removal", [](DisplayOptions* o) { o->backfaceRemoval = 0; }},
        {"no shadows", [](DisplayOptions* o) { o->shadows = 0; }},
        {"no carriages", [](DisplayOptions* o) { o->showCarriages = 0; }},
        {"wire frame without carriages", [](DisplayOptions* o) { o->wireFrame = 1, o->showCarriages = 0; }},
        {"view volume", [](DisplayOptions* o) { o->showViewVolume = 1; }},
        {"no fog, no dither, flat", [](DisplayOptions* o) { o->fog = 0, o->dither = 0, o->smoothShading = 0; }},
        {"no culling", [](DisplayOptions* o) { o->appCulling = 0; }},
        {"level colours", [](DisplayOptions* o) { o->lodColours = 1; }},
        {"plain carriages, four of them", [](DisplayOptions* o) { o->texturedCarriages = 0, o->lastCarriage = 3; }},
    };
    const GLenum cachedOnly[] = {GL_LINE_STIPPLE, GL_FOG,           GL_DEPTH_TEST,    GL_DITHER,
                                 GL_CULL_FACE,    GL_POLYGON_STIPPLE, GL_COLOR_MATERIAL};
    for (const Case& c : cases) {
        app->options = rcDefaultOptions();
        c.set(&app->options);
        // Two frames: the second one starts from what the first left behind,
        // in the other depth half.
        for (int frame = 0; frame < 2; ++frame) {
            GLint depthFuncBefore = 0;
            rcSwapDepthHalf(&app->cache);
            glGetIntegerv(GL_DEPTH_FUNC, &depthFuncBefore);
            glLoadMatrixf(app->state.camera.modelview);
            rcDrawScene(&app->state, &app->options, &app->cache, &app->feedback, 30.0f, &app->objects);
            const std::string when = std::string(c.what) + ", frame " + std::to_string(frame);

            for (GLenum cap : cachedOnly)
                EXPECT_EQ(rcCachedState(&app->cache, cap), glIsEnabled(cap) ? 1 : 0)
                    << when << ", capability 0x" << std::hex << cap;
            // Face culling really is what the option asks for: the support
            // lists restore it themselves.
            EXPECT_EQ(glIsEnabled(GL_CULL_FACE) ? 1 : 0, app->options.backfaceRemoval) << when;
            EXPECT_FALSE(glIsEnabled(GL_FOG)) << when;
            EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE)) << when;
            EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) ? 1 : 0, app->options.wireFrame ? 0 : 1) << when;

            // The lighting group is switched outside the cache: lighting is
            // left on by the track or the carriages, off after the view
            // volume or an unlit wire-frame track without carriages.
            const bool lit = !app->options.showViewVolume && (app->options.showCarriages || !app->options.wireFrame);
            EXPECT_EQ(glIsEnabled(GL_LIGHTING) ? 1 : 0, lit ? 1 : 0) << when;
            EXPECT_EQ(glIsEnabled(GL_LIGHT0) ? 1 : 0, lit ? 1 : 0) << when;
            if (!lit) {
                EXPECT_EQ(rcCachedState(&app->cache, GL_LIGHTING), 0) << when;
                EXPECT_EQ(rcCachedState(&app->cache, GL_LIGHT0), 0) << when;
            }

            GLint shadeModel = 0, polygonMode[2] = {0, 0}, depthFuncAfter = 0;
            glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
            glGetIntegerv(GL_POLYGON_MODE, polygonMode);
            glGetIntegerv(GL_DEPTH_FUNC, &depthFuncAfter);
            EXPECT_EQ(shadeModel, app->cache.shadeModel) << when;
            EXPECT_EQ(shadeModel, app->options.smoothShading ? GL_SMOOTH : GL_FLAT) << when;
            EXPECT_EQ(polygonMode[0], app->cache.polygonModeMode) << when;
            EXPECT_EQ(polygonMode[0], app->options.wireFrame ? GL_LINE : GL_FILL) << when;
            EXPECT_EQ(depthFuncAfter, depthFuncBefore) << when;
            EXPECT_EQ(depthFuncAfter, frame == 0 ? GL_LESS : GL_GREATER) << when;

            GLint matrixDepth = 0;
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &matrixDepth);
            EXPECT_EQ(matrixDepth, 1) << when;
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << when;
        }
    }
}

TEST_F(SceneTest, SkyAndTerrainCoverEveryPixelWithoutAClear) {
    // Fill the buffer with a colour the scene never uses; a solid frame must
    // paint over all of it.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    const std::vector<unsigned char> pixels = drawPicture();
    int magenta = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
        if (pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255) ++magenta;
    EXPECT_EQ(magenta, 0);
}

TEST_F(SceneTest, ShadowsShowAsABlackCheckerboardOnTheGround) {
    // Without fog the shadow is pure black; every pixel it changes is black
    // and lies on the stipple's even squares.
    app->options.fog = 0;
    app->options.shadows = 0;
    const std::vector<unsigned char> plain = drawPicture();
    app->options.shadows = 1;
    const std::vector<unsigned char> shadowed = drawPicture();

    int changed = 0, wrong = 0;
    for (int y = 0; y < GL_TEST_HEIGHT; ++y) {
        for (int x = 0; x < GL_TEST_WIDTH; ++x) {
            const size_t i = 3 * (static_cast<size_t>(y) * GL_TEST_WIDTH + x);
            if (plain[i] == shadowed[i] && plain[i + 1] == shadowed[i + 1] && plain[i + 2] == shadowed[i + 2]) continue;
            ++changed;
            const bool black = shadowed[i] == 0 && shadowed[i + 1] == 0 && shadowed[i + 2] == 0;
            if (!black || (x + y) % 2 != 0) ++wrong;
        }
    }
    EXPECT_GT(changed, 200) << "the default view shows shadows on the ground";
    EXPECT_EQ(wrong, 0);
}

TEST_F(SceneTest, StippleIsNotTouchedWhenShadowsAreOff) {
    std::vector<std::string> calls;
    recorded = &calls;
    app->cache.gl = &recordingGL;
    const std::string stippleOn = "enable " + std::to_string(GL_POLYGON_STIPPLE);
    const std::string stippleOff = "disable " + std::to_string(GL_POLYGON_STIPPLE);
    auto count = [&](const std::string& call) {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    };

    app->options.shadows = 0;
    drawPicture();
    drawPicture();
    EXPECT_EQ(count(stippleOn) + count(stippleOff), 0);

    calls.clear();
    app->options.shadows = 1;
    drawPicture();
    EXPECT_EQ(count(stippleOn), 1);
    EXPECT_EQ(count(stippleOff), 1);
}

TEST_F(SceneTest, ViewVolumeShowsInItsOwnColours) {
    // In wire frame nothing hides the aim point at the centre of the view;
    // it must come out orange, not darkened by lighting.
    app->options.wireFrame = 1;
    app->options.showViewVolume = 1;
    const std::vector<unsigned char> pixels = drawPicture();
    int orangeNearCentre = 0;
    for (int y = GL_TEST_HEIGHT / 2 - 4; y <= GL_TEST_HEIGHT / 2 + 4; ++y)
        for (int x = GL_TEST_WIDTH / 2 - 4; x <= GL_TEST_WIDTH / 2 + 4; ++x)
            orangeNearCentre += isOrange(&pixels[3 * (static_cast<size_t>(y) * GL_TEST_WIDTH + x)]);
    EXPECT_GE(orangeNearCentre, 4);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(SceneTest, WireFrameIsOutlinesOnBlack) {
    app->options.wireFrame = 1;
    const std::vector<unsigned char> pixels = drawPicture();
    int black = 0;
    for (size_t i = 0; i < pixels.size(); i += 3) black += pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
    const int total = GL_TEST_WIDTH * GL_TEST_HEIGHT;
    EXPECT_GT(black, total / 4) << "mostly black between the lines";
    EXPECT_LT(black, total) << "some lines drawn";
}

TEST_F(SceneTest, FeedbackModeCountsTheSceneAndStillShowsTheViewVolume) {
    // Everything up to the end of the capture goes to the feedback buffer,
    // so the colour buffer keeps its fill; the view volume comes after the
    // capture and is drawn for real.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    app->options.feedbackMode = 1;
    app->options.showViewVolume = 1;
    app->options.wireFrame = 0;
    app->feedback.triangles = 0;
    std::string report;
    app->feedback.reports = MessageSink{appendReport, &report};
    rcSwapDepthHalf(&app->cache);
    glLoadMatrixf(app->state.camera.modelview);
    rcDrawScene(&app->state, &app->options, &app->cache, &app->feedback, 30.0f, &app->objects);
    app->feedback.reports = MessageSink{};
    const std::vector<unsigned char> pixels = glTestReadPixels();

    GLint renderMode = 0;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    EXPECT_EQ(renderMode, GL_RENDER);
    EXPECT_GT(app->feedback.triangles, 100) << report;
    EXPECT_FALSE(report.empty());
    int magenta = 0, orange = 0;
    for (size_t i = 0; i < pixels.size(); i += 3) {
        magenta += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 255;
        orange += isOrange(&pixels[i]);
    }
    EXPECT_GT(magenta, GL_TEST_WIDTH * GL_TEST_HEIGHT * 9 / 10);
    EXPECT_GT(orange, 0);
}
