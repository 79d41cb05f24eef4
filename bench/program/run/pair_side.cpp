#include "bench/program/run/pair_side.h"

#include <memory>

#include "app/frame_loop.h"
#include "base/frame_clock.h"
#include "base/rgb_image.h"
#include "bench/program/run/child_clock.h"
#include "bench/program/run/child_picture.h"
#include "bench/program/run/child_scene.h"
#include "bench/program/run/fault_injection.h"
#include "bench/program/run/protocol.h"
#include "bench/program/run/surface.h"
#include "bench/program/setup/plan.h"
#include "platform/frame_timing.h"
#include "platform/gl.h"
#include "platform/toolkit.h"

int rcBenchRunPairSide(const BenchConfig* config, int width, int height, int in, int out) {
    rcBenchWriteMessage(out, RC_MSG_HELLO, -1, RC_BENCH_PAIR_PROTOCOL, nullptr, 0);
    tkInitDisplayMode(TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16);
    tkInitPosition(0, 0, width, height);
    if (!rcBenchOpenWindow()) return 1;
    SwapInterval swap = tkSetSwapInterval(0);
    std::unique_ptr<AppContext> app = rcBenchBuildScene(width, height, true);
    if (!app) return 1;
    glFinish();
    tkProcessEvents();
    rcBenchTakeGlError();
    const CoasterState base = app->state;
    SteppingClock rideClock{0, RC_BENCH_STEP_MS};
    rcBenchStartConfig(app.get(), &base, config, &rideClock);
    WindowMessage window = rcBenchSurfaceFacts(&swap);
    window.driverRunning = 1;
    rcBenchWriteMessage(out, RC_MSG_WINDOW, -1, 0, &window, sizeof window);

    BenchMessage command;
    while (rcBenchReadMessage(in, &command)) {
        if (command.header.kind == RC_CMD_SEGMENT) {
            BenchSteadyClock::time_point start = BenchSteadyClock::now();
            const double cpuStart = rcBenchProcessCpuMs();
            rcBenchInjectFault(config->name, RC_PHASE_TIMING);
            for (int frame = 0; frame < command.header.value; ++frame) rcFrame(app.get());
            glFinish();
            SegmentMessage segment{rcBenchMsBetween(start, BenchSteadyClock::now()), rcBenchProcessCpuMs() - cpuStart};
            rcBenchWriteMessage(out, RC_MSG_SEGMENT_DONE, -1, 0, &segment, sizeof segment);
        } else if (command.header.kind == RC_CMD_PICTURE) {
            const CoasterState now = app->state;
            RgbImage picture = rcBenchRedrawPicture(app.get(), &now, app->cache.nearHalf);
            app->state = now;
            rcBenchWriteMessage(out, RC_MSG_PIXELS, -1, picture.width, picture.pixels.data(), picture.pixels.size());
        } else {
            break;
        }
    }
    app->state = base;
    rcDeleteScene(app.get());
    return 0;
}
