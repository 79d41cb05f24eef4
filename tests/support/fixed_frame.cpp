/*
 * Draws the fixed-clock frame by resetting the context and pointing its frame clock at a stepping
 * ride clock, then building the track and running the frames; the process clock is put back
 * whether or not the track was built.
 */
#include "tests/support/fixed_frame.h"

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "app/scene_target.h"
#include "base/frame_clock.h"
#include "render/scene.h"

bool rcDrawFixedFrame(AppContext* app, int width, int height) {
    rcResetContext(app);
    // Lives on this stack frame, so app's clock pointers to it must be cleared before returning.
    SteppingClock rideClock{0, 40};
    app->clock.readMilliseconds = rcSteppingClock;
    app->clock.clockData = &rideClock;
    app->state.windowWidth = width;
    app->state.windowHeight = height;
    const bool built = rcInitTrack(&app->state) != 0;
    if (built) {
        rcInit(app);
        rcReshape(app, width, height);
        // 50 frames at 40 ms each make the two seconds of ride.
        for (int frame = 0; frame < 50; ++frame) rcFrame(app);
        rcSwapDepthHalf(&app->cache);
        const SceneRect scene = rcSceneRect(app);
        rcDisplay(app, &scene);
    }
    // The ride clock ends with this call: the frame clock goes back to the
    // process clock.
    app->clock.readMilliseconds = nullptr;
    app->clock.clockData = nullptr;
    return built;
}
