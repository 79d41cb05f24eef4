// The pieces of the scene pass that need GL but not the whole program: the
// depth-range halves, the view-volume display, carriage placement with
// stand-in carriage lists, the shadow stipple on screen and the key that
// switches buffers.
#include "tests/support/gl_test_support.h"

#include <memory>
#include <vector>

#include "app/app_context.h"
#include "platform/toolkit.h"
#include "render/carriages.h"
#include "render/scene.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"
#include "tests/support/gl_app.h"

namespace {

// World x, y in [-5, 5] to the 320 x 200 window; z in [-5, 5] to depth.
void orthoView() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The box spans 10 units on each axis, so world x = 0 lands at window x 160 and world y = 0 at
    // window y 100; toWindow below relies on exactly this box.
    glOrtho(-5, 5, -5, 5, -5, 5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Repeats the orthoView mapping on the CPU so feedback coordinates can be checked: x = 2.5 gives
// (0.5 + 1) * 0.5 * 320 = 240. Depth is set to 0 because only x and y are ever compared.
vec3 toWindow(vec3 p) {
    return rcVec((p.x / 5.0f + 1.0f) * 0.5f * GL_TEST_WIDTH, (p.y / 5.0f + 1.0f) * 0.5f * GL_TEST_HEIGHT, 0.0f);
}

RenderStateCache primedCache() {
    // The cache gets no GL entry table here; it is then filled from the context's current state so
    // that its flags start out equal to GL instead of to assumed defaults.
    RenderStateCache cache = rcMakeRenderStateCache(nullptr);
    rcQueryRenderState(&cache);
    return cache;
}

// Lighting and its light are switched as a group outside the cache, so
// only the other seven are compared.
void expectCacheAgrees(const RenderStateCache* cache, const char* when) {
    // Walks the cache's own capability table, so a capability added to that table is checked here
    // as well.
    for (int i = 0; i < RC_CACHED_CAPABILITIES; ++i) {
        const GLenum cap = rcCachedCapabilities[i];
        if (cap == GL_LIGHTING || cap == GL_LIGHT0) continue;
        EXPECT_EQ(rcCachedState(cache, cap), glIsEnabled(cap) ? 1 : 0) << when << ", capability 0x" << std::hex << cap;
    }
}

}  // namespace

TEST_F(GLTest, DepthHalvesAlternateEveryPass) {
    RenderStateCache cache = primedCache();
    struct Expect {
        GLfloat nearValue, farValue;
        GLint func;
    };
    const Expect passes[] = {{0.0f, 0.5f, GL_LESS}, {1.0f, 0.5f, GL_GREATER}, {0.0f, 0.5f, GL_LESS}, {1.0f, 0.5f, GL_GREATER}};
    for (const Expect& e : passes) {
        // Each call flips between the near half [0, 0.5] tested with GL_LESS and the reversed half
        // [1, 0.5] tested with GL_GREATER, so the third call is back to the first call's state.
        rcSwapDepthHalf(&cache);
        GLfloat range[2] = {-1, -1};
        GLint func = 0;
        glGetFloatv(GL_DEPTH_RANGE, range);
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        EXPECT_EQ(range[0], e.nearValue);
        EXPECT_EQ(range[1], e.farValue);
        EXPECT_EQ(func, e.func);
    }
    // Restores the full range and the usual depth test for the tests that share this context,
    // because the swaps leave the range halved.
    glDepthRange(0.0, 1.0);
    glDepthFunc(GL_LESS);
}

TEST_F(GLTest, ViewVolumeIsFourEdgesALoopAPointAndThreeAxes) {
    orthoView();
    Camera camera{};
    // The eye is at world (0.5, -0.5) and looks along +y, with up along +z, which the orthographic
    // view flattens away.
    camera.eye = rcVec(0.5f, -0.5f, 0.0f);
    camera.forward = rcVec(0, 1, 0);
    camera.up = rcVec(0, 0, 1);
    camera.right = rcVec(1, 0, 0);
    camera.frustum.corners[0] = rcVec(1.5f, 0.5f, 1.0f);    // top right
    camera.frustum.corners[1] = rcVec(1.5f, 0.5f, -1.0f);   // bottom right
    camera.frustum.corners[2] = rcVec(-0.5f, 0.5f, 1.0f);   // top left
    camera.frustum.corners[3] = rcVec(-0.5f, 0.5f, -1.0f);  // bottom left
    // With lighting off, every feedback vertex carries the current colour unchanged, so the
    // colours set by rcDrawViewVolume can be checked exactly.
    glDisable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);

    GLint matrixDepthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &matrixDepthBefore);
    const std::vector<GLfloat> buffer =
        glTestFeedback(GL_3D_COLOR, [&] { rcDrawViewVolume(&camera.frustum, &camera); });
    // GL_3D_COLOR in RGBA mode gives 7 floats per vertex: x, y, z and then red, green, blue,
    // alpha.
    const std::vector<FeedbackPrimitive> primitives = glTestParseFeedback(buffer, 7);

    // Four edges from the eye, the far rectangle as a loop, the aim point,
    // then blue forward, green up, red right.
    ASSERT_EQ(primitives.size(), 12u);
    const vec3 eyeWin = toWindow(camera.eye);
    for (int i = 0; i < 12; ++i) {
        const FeedbackPrimitive& p = primitives[i];
        // Only primitive 8, the aim point, is a point; the other eleven are line segments.
        const bool isPoint = i == 8;
        EXPECT_EQ(p.token == GL_POINT_TOKEN, isPoint) << "primitive " << i;
        if (!isPoint) {
            EXPECT_TRUE(p.token == GL_LINE_TOKEN || p.token == GL_LINE_RESET_TOKEN) << i;
        }
        // Every primitive is orange except the three axes, which come last.
        float r = 1.0f, g = 0.4f, b = 0.0f;  // orange
        if (i == 9) r = 0, g = 0, b = 1;
        if (i == 10) r = 0, g = 1, b = 0;
        if (i == 11) r = 1, g = 0, b = 0;
        // The stride is 7 floats per vertex; offsets 3 to 5 hold red, green and blue.
        for (size_t v = 0; v < p.vertices.size(); v += 7) {
            EXPECT_NEAR(p.vertices[v + 3], r, 0.01f) << "primitive " << i;
            EXPECT_NEAR(p.vertices[v + 4], g, 0.01f) << "primitive " << i;
            EXPECT_NEAR(p.vertices[v + 5], b, 0.01f) << "primitive " << i;
        }
        // The four edges (0 to 3) and the three axes (9 to 11) start at the eye. The loop segments
        // (4 to 7) and the point (8) do not.
        if (i < 4 || i > 8) {
            EXPECT_NEAR(p.vertices[0], eyeWin.x, 0.01f) << "starts at the eye: " << i;
            EXPECT_NEAR(p.vertices[1], eyeWin.y, 0.01f) << "starts at the eye: " << i;
        }
    }
    // Edge order: corners 0, 1, 3, 2; the loop runs 0, 1, 3, 2 as well.
    const int order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        const vec3 c = toWindow(camera.frustum.corners[order[i]]);
        // vertices[7] is the x of a segment's second vertex, so edge i must end at the corner that
        // loop segment 4 + i starts from.
        EXPECT_NEAR(primitives[i].vertices[7], c.x, 0.01f);
        EXPECT_NEAR(primitives[4 + i].vertices[0], c.x, 0.01f);
    }
    // The aim point is eye + forward = (0.5, 0.5), which maps to window (176, 110).
    const vec3 aim = toWindow(rcAdd(camera.eye, camera.forward));
    EXPECT_NEAR(primitives[8].vertices[0], aim.x, 0.01f);
    EXPECT_NEAR(primitives[8].vertices[1], aim.y, 0.01f);
    // Up is +z, which the view flattens away, so the up tip shares the eye's window x of 176. The
    // right tip at x = 0.8 maps to window x 185.6.
    const vec3 upTip = toWindow(rcAdd(camera.eye, rcScale(camera.up, 0.3f)));
    EXPECT_NEAR(primitives[10].vertices[7], upTip.x, 0.01f);
    const vec3 rightTip = toWindow(rcAdd(camera.eye, rcScale(camera.right, 0.3f)));
    EXPECT_NEAR(primitives[11].vertices[7], rightTip.x, 0.01f);

    // rcDrawViewVolume must give the point size back and pop every matrix it pushed.
    GLfloat pointSize = 0;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    EXPECT_EQ(pointSize, 1.0f);
    GLint matrixDepthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &matrixDepthAfter);
    EXPECT_EQ(matrixDepthAfter, matrixDepthBefore);
}

// Stand-in carriage lists: each says which list it is, then marks the
// model's origin and the tip of its x axis.
class CarriageTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        base = glGenLists(4);
        for (GLuint i = 0; i < 4; ++i) {
            glNewList(base + i, GL_COMPILE);
            // The pass-through value, 1 to 4, marks in the feedback buffer which of the four lists
            // a carriage called.
            glPassThrough(static_cast<GLfloat>(i + 1));
            glBegin(GL_POINTS);
            glVertex3f(0, 0, 0);
            glVertex3f(1, 0, 0);
            glEnd();
            glEndList();
        }
        // The lead carriage uses lists 1 and 2 and every other carriage uses 3 and 4, so a
        // textured carriage's tag is always one more than the plain carriage's tag.
        lead.list = base;
        lead.texturedList = base + 1;
        other.list = base + 2;
        other.texturedList = base + 3;
        // The track has to exist before param can be set from paramStart and before rcTrackFrame
        // is used in the test.
        ASSERT_EQ(rcInitTrack(&state), 1);
        state.param = state.paramStart + 0.05f;  // the train straddles the start
        cache = primedCache();
        options = rcDefaultOptions();
        orthoView();
    }
    void TearDown() override {
        glDeleteLists(base, 4);
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        GLTest::TearDown();
    }

    GLuint base = 0;
    ObjectRecord lead{}, other{};
    CoasterState state{};
    RenderStateCache cache{};
    DisplayOptions options{};
};

TEST_F(CarriageTest, EveryCarriageSitsOnItsTrackFrameWithTheRightList) {
    struct Case {
        int32_t lastCarriage;
        int32_t textured;
    };
    // The cases are one carriage, four textured, four plain, and 251 carriages to cover a long
    // train.
    const Case cases[] = {{0, 1}, {3, 1}, {3, 0}, {250, 1}};
    for (const Case& c : cases) {
        options.lastCarriage = c.lastCarriage;
        options.texturedCarriages = c.textured;
        const std::vector<GLfloat> buffer = glTestFeedback(
            GL_3D, [&] { rcDrawCarriages(&state, &options, &cache, &lead, &other); }, 400000);
        const std::vector<FeedbackPrimitive> primitives = glTestParseFeedback(buffer, 3);
        ASSERT_EQ(primitives.size(), static_cast<size_t>(3 * (c.lastCarriage + 1))) << c.lastCarriage;
        for (int i = 0; i <= c.lastCarriage; ++i) {
            const FeedbackPrimitive& tag = primitives[3 * i];
            ASSERT_EQ(tag.token, static_cast<GLenum>(GL_PASS_THROUGH_TOKEN));
            // For example, carriage 0 textured calls base + 1 and tags 2; carriage 2 plain calls
            // base + 2 and tags 3.
            const float expectedTag = (i == 0 ? 1.0f : 3.0f) + (c.textured ? 1.0f : 0.0f);
            EXPECT_EQ(tag.vertices[0], expectedTag) << "carriage " << i;

            TrackFrame frame;
            // The model's origin and its x tip must land on the frame position and on position +
            // tangent, which shows that each carriage's transform maps model x onto the tangent at
            // its own place.
            rcTrackFrame(&state, rcCarriageParam(&state, i), &frame);
            const vec3 origin = toWindow(frame.position);
            const vec3 tip = toWindow(rcAdd(frame.position, frame.tangent));
            EXPECT_NEAR(primitives[3 * i + 1].vertices[0], origin.x, 0.02f) << "carriage " << i;
            EXPECT_NEAR(primitives[3 * i + 1].vertices[1], origin.y, 0.02f) << "carriage " << i;
            EXPECT_NEAR(primitives[3 * i + 2].vertices[0], tip.x, 0.02f) << "carriage " << i;
            EXPECT_NEAR(primitives[3 * i + 2].vertices[1], tip.y, 0.02f) << "carriage " << i;
        }
    }
    // Carriages leave lighting on and colour material off, in the cache too.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // Both GL and the cache must show colour material as off.
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(rcCachedState(&cache, GL_COLOR_MATERIAL), 0);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

// Stand-in shadow lists: one quad over the left half of the window per
// group, drawn through the real shadow pass onto white.
TEST_F(GLTest, ShadowsAreABlackOnePixelCheckerboard) {
    orthoView();
    CoasterState state{};
    // Two sections and one support make three groups. Each group has four records, and all three
    // groups get a shadow list.
    state.numSections = 2;
    state.numSupports = 1;
    std::vector<ObjectRecord> records(4 * 3);
    const GLuint base = glGenLists(1);
    glNewList(base, GL_COMPILE);
    glBegin(GL_QUADS);
    glVertex3f(-5, -5, 0);
    glVertex3f(0, -5, 0);
    glVertex3f(0, 5, 0);
    glVertex3f(-5, 5, 0);
    glEnd();
    glEndList();
    // Every group's shadow record calls the same quad, so the left half is drawn three times over
    // and stays pure black.
    for (int g = 0; g < 3; ++g) records[rcGroupRecord(g, RC_SHADOW_LEVEL)].list = base;
    state.segmentObjects = records.data();

    RenderStateCache cache = primedCache();
    DisplayOptions options = rcDefaultOptions();
    rcSetShadowStipple();
    // These capabilities are switched off through the cache so that it keeps agreeing with GL, and
    // so that the pixels come out exactly black or exactly white.
    rcDisable(&cache, GL_DEPTH_TEST);
    rcDisable(&cache, GL_FOG);
    rcDisable(&cache, GL_DITHER);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    rcDrawShadows(&state, &options, &cache);
    const std::vector<unsigned char> pixels = glTestReadPixels();
    // The shadow pass must switch the stipple off again before it returns.
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
    expectCacheAgrees(&cache, "after the shadows");

    int wrong = 0;
    for (int y = 0; y < GL_TEST_HEIGHT; ++y) {
        for (int x = 0; x < GL_TEST_WIDTH; ++x) {
            const unsigned char* p = &pixels[3 * (y * GL_TEST_WIDTH + x)];
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            // Example: pixel (0, 0) is black, (1, 0) is white, and (160, 0) is white because it
            // lies in the right half.
            const bool shadowed = x < GL_TEST_WIDTH / 2 && (x + y) % 2 == 0;
            if (shadowed ? !black : !white) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    glDeleteLists(base, 1);
    glClearColor(0, 0, 0, 0);
}

TEST_F(GLTest, KeyNSwitchesDrawingBetweenBackAndFrontBuffer) {
    AppContext* app = glTestStartedApp();
    // Starts from double buffering, so the first key press must switch drawing to the front
    // buffer.
    app->options.doubleBuffer = 1;
    GLint buffer = 0;
    EXPECT_EQ(tkDispatchKey('n'), 1);
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    EXPECT_EQ(app->options.doubleBuffer, 0);
    EXPECT_EQ(buffer, GL_FRONT);
    // The capital letter toggles as well, so the two presses together get back to the back buffer.
    EXPECT_EQ(tkDispatchKey('N'), 1);
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    EXPECT_EQ(app->options.doubleBuffer, 1);
    EXPECT_EQ(buffer, GL_BACK);
}
