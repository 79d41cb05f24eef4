/*
 * Builds the program's context once on the tests' window and hands out that one shared instance.
 * glTestDefaultSceneApp resets its options and render-state cache on each call, and
 * glTestUndoFrameState puts GL switches back after frames are drawn.
 */
#include "tests/support/gl_app.h"

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "app/keys.h"
#include "base/display_options.h"
#include "render/state_cache.h"
#include "ride/coaster_state.h"
#include "tests/support/gl_test_support.h"

AppContext* glTestStartedApp() {
    // A function-local static, so it is built on the first call only and never deleted, and every
    // test sees the same context.
    static AppContext* app = [] {
        auto* a = new AppContext;
        rcResetContext(a);
        a->state.windowWidth = GL_TEST_WIDTH;
        a->state.windowHeight = GL_TEST_HEIGHT;
        rcInitTrack(&a->state);
        rcInit(a);
        rcRegisterKeys(a);
        return a;
    }();
    return app;
}

AppContext* glTestDefaultSceneApp() {
    AppContext* app = glTestStartedApp();
    app->options = rcDefaultOptions();
    app->cache = rcMakeRenderStateCache(nullptr);
    rcQueryRenderState(&app->cache);
    return app;
}

void glTestUndoFrameState() {
    glDepthRange(0.0, 1.0);
    glDepthFunc(GL_LESS);
    for (GLenum cap : {GL_LIGHTING, GL_LIGHT0, GL_FOG, GL_DEPTH_TEST, GL_COLOR_MATERIAL, GL_CULL_FACE,
                       GL_POLYGON_STIPPLE, GL_LINE_STIPPLE, GL_TEXTURE_2D})
        glDisable(cap);
    glEnable(GL_DITHER);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
}
