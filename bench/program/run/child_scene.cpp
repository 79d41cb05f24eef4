/*
 * Builds the scene once for the current surface and puts it back before each configuration, so
 * every configuration starts from the same ride state, options, clock at zero and cleared buffers.
 * rcBenchBuildScene must run first with the surface current, and rcBenchStartConfig then copies
 * the saved base state back.
 */
#include "bench/program/run/child_scene.h"

#include "app/frame_loop.h"
#include "platform/gl.h"
#include "ride/camera.h"
#include "ride/track_curve.h"

std::unique_ptr<AppContext> rcBenchBuildScene(int width, int height, bool windowed) {
    std::unique_ptr<AppContext> app(new AppContext);
    rcResetContext(app.get());
    app->state.windowWidth = width;
    app->state.windowHeight = height;
    // A track that cannot be read gives null, and the unique_ptr frees the context.
    if (!rcInitTrack(&app->state)) return nullptr;
    rcReadDebugEnvironment();
    app->swapsBuffers = windowed ? 1 : 0;
    rcInit(app.get());
    rcReshape(app.get(), width, height);
    return app;
}

void rcBenchStartConfig(AppContext* app, const CoasterState* base, const BenchConfig* config, SteppingClock* clock) {
    app->state = *base;
    app->options = rcBenchConfigOptions(config);
    app->clock = FrameClock{};
    app->clock.readMilliseconds = rcSteppingClock;
    app->clock.clockData = clock;
    // Restarted at zero so every configuration's ride covers the same steps.
    clock->now = 0;
    app->firstFrame = 1;
    app->cache.nearHalf = 1;
    app->feedback.triangles = 0;
    app->feedback.area = 0.0f;
    rcReshape(app, base->windowWidth, base->windowHeight);
    // The camera for this configuration's view, as start-up computes it.
    rcTrackFrame(&app->state, app->state.param, &app->state.frame);
    rcUpdateCamera(&app->state, app->state.param, &app->state.camera, &app->options);
    glClearColor(0, 0, 0, 0);
    // The accumulation buffer is cleared as well, so the antialiasing sums start empty.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
}
