/*
 * Runs one side of a paired benchmark as a command loop. It announces its pair protocol, opens a
 * window or offscreen surface, builds the scene and starts the configuration, then reports the
 * surface facts. After that it answers each command read from in with a message on out. A segment
 * draws frames and reports wall and CPU time, a picture reads back the current frame, and a frame
 * picture restarts the configuration and redraws a given frame. Any other command, or a failed
 * read, ends the loop and tears down the scene and surface.
 */
#include "bench/program/run/pair_side.h"

#include <memory>
#include <string>

#include "app/accum_target.h"
#include "app/frame_loop.h"
#include "base/frame_clock.h"
#include "base/rgb_image.h"
#include "bench/program/run/child.h"
#include "bench/program/run/child_clock.h"
#include "bench/program/run/child_picture.h"
#include "bench/program/run/child_scene.h"
#include "bench/program/run/fault_injection.h"
#include "bench/program/run/protocol.h"
#include "bench/program/run/surface.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/plan.h"
#include "platform/frame_timing.h"
#include "platform/gl.h"
#include "platform/offscreen.h"
#include "platform/toolkit.h"

namespace {

void sendPicture(int out, const RgbImage* picture) {
    rcBenchWriteMessage(out, RC_MSG_PIXELS, -1, picture->width, picture->pixels.data(), picture->pixels.size());
}

}  // namespace

int rcBenchRunPairSide(const BenchConfig* config, int width, int height, BenchPlatform platform, int device, int in,
                       int out) {
    // The hello goes out before any GL work, so the benchmark can tell a side speaking another
    // protocol from one whose surface fails.
    rcBenchWriteMessage(out, RC_MSG_HELLO, -1, RC_BENCH_PAIR_PROTOCOL, nullptr, 0);
    // The rounds' surface: a window on the X display, or an offscreen one.
    BenchPlan plan;
    plan.platform = platform;
    plan.options.device = device;
    const BenchWork work{width, height, "", 1, 1, {}};
    OffscreenSurface offscreen;
    std::string surfaceDevice;
    if (!rcBenchOpenSurface(&plan, &work, &offscreen, &surfaceDevice)) return 1;
    const bool windowed = platform != RC_BENCH_PLATFORM_EGL;
    // Windowed sides set swap interval 0 so swaps need not wait for vertical sync; the offscreen
    // EGL side gets {-1, nullptr}.
    SwapInterval swap = windowed ? tkSetSwapInterval(0) : SwapInterval{-1, nullptr};
    std::unique_ptr<AppContext> app = rcBenchBuildScene(width, height, windowed);
    if (!app) return 1;
    // Antialiasing sums its passes where a round's child sums them.
    if (!rcSurfaceHasAccumBuffer()) {
        // Without a real accumulation buffer, an emulated one is prepared at the surface size
        // before any frame is drawn.
        app->accum.emulated = 1;
        rcPrepareAccumTarget(&app->accum, width, height);
    }
    // The GL is finished and pending window events are handled before the check that the window
    // kept the size it was asked for.
    glFinish();
    if (windowed) tkProcessEvents();
    std::string wrongSize;
    if (windowed && !rcBenchWindowKeptSize(&work, &wrongSize)) return rcBenchError(1, wrongSize);
    rcBenchTakeGlError();
    // Every restart below goes back to base, so all frame pictures come from the same start.
    const CoasterState base = app->state;
    SteppingClock rideClock{0, RC_BENCH_STEP_MS};
    rcBenchStartConfig(app.get(), &base, config, &rideClock);
    WindowMessage window = rcBenchSurfaceFacts(&swap);
    rcBenchCopyText(window.device, sizeof window.device, surfaceDevice.c_str());
    // The flag is set unconditionally; the benchmark checks the reported renderer against the
    // expected driver itself.
    window.driverRunning = 1;
    rcBenchWriteMessage(out, RC_MSG_WINDOW, -1, 0, &window, sizeof window);

    BenchMessage command;
    while (rcBenchReadMessage(in, &command)) {
        if (command.header.kind == RC_CMD_SEGMENT) {
            BenchSteadyClock::time_point start = BenchSteadyClock::now();
            const double cpuStart = rcBenchProcessCpuMs();
            rcBenchInjectFault(config->name, RC_PHASE_TIMING);
            // header.value is the frame count the benchmark chose for this segment.
            for (int frame = 0; frame < command.header.value; ++frame) rcFrame(app.get());
            // glFinish comes before the clocks are read, so GL work queued by the frames counts in
            // the segment.
            glFinish();
            // The slowdown runs after glFinish but before the times are taken, so its spin counts
            // in both wall and CPU time.
            rcBenchInjectSlowdown(config->name, command.header.value, cpuStart);
            SegmentMessage segment{rcBenchMsBetween(start, BenchSteadyClock::now()), rcBenchProcessCpuMs() - cpuStart};
            rcBenchWriteMessage(out, RC_MSG_SEGMENT_DONE, -1, 0, &segment, sizeof segment);
        } else if (command.header.kind == RC_CMD_PICTURE) {
            // The state is saved and put back around the redraw, so reading the picture does not
            // move where the next segment continues.
            const CoasterState now = app->state;
            RgbImage picture = rcBenchRedrawPicture(app.get(), &now, app->cache.nearHalf);
            app->state = now;
            sendPicture(out, &picture);
        } else if (command.header.kind == RC_CMD_FRAME_PICTURE) {
            // From the start every configuration shares, the frames before
            // the one asked for, then that one drawn again and read back.
            rcBenchInjectFault(config->name, RC_PHASE_PICTURE);
            // Resetting the clock and configuration makes the frame asked for the same on both
            // sides, whatever segments ran before.
            rideClock = SteppingClock{0, RC_BENCH_STEP_MS};
            rcBenchStartConfig(app.get(), &base, config, &rideClock);
            // The test is frame + 1 < value: asking for frame 5 draws four frames, and the redraw
            // below then draws the fifth from the state they leave.
            for (int frame = 0; frame + 1 < command.header.value; ++frame) rcFrame(app.get());
            const CoasterState before = app->state;
            RgbImage picture = rcBenchRedrawPicture(app.get(), &before, app->cache.nearHalf);
            sendPicture(out, &picture);
        } else {
            // Quit, like any unknown command, leaves the loop.
            break;
        }
    }
    app->state = base;
    rcDeleteScene(app.get());
    tkCloseOffscreen(&offscreen);
    return 0;
}
