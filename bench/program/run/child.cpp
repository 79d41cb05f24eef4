#include "bench/program/run/child.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/accum_target.h"
#include "app/app_context.h"
#include "app/frame_loop.h"
#include "base/frame_clock.h"
#include "base/png_file.h"
#include "base/rgb_image.h"
#include "bench/program/run/child_clock.h"
#include "bench/program/run/child_picture.h"
#include "bench/program/run/child_scene.h"
#include "bench/program/run/fault_injection.h"
#include "bench/program/run/own_work.h"
#include "bench/program/run/progress.h"
#include "bench/program/run/protocol.h"
#include "bench/program/run/surface.h"
#include "bench/program/setup/drivers.h"
#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"
#include "platform/frame_timing.h"
#include "platform/gl.h"
#include "platform/offscreen.h"
#include "platform/toolkit.h"

namespace {

// Tells the reader which phase of which task begins.
struct Reporter {
    int fd;
    int task;
    void phase(int32_t which) const { rcBenchWriteMessage(fd, RC_MSG_PHASE, task, which, nullptr, 0); }
    // After a GL phase: true when it left no GL error; otherwise the phase is
    // reported lost with the error's name.
    bool clean(int32_t which) const {
        GLenum error = rcBenchTakeGlError();
        if (error == GL_NO_ERROR) return true;
        char why[64];
        std::snprintf(why, sizeof why, "%s (0x%04x)", rcBenchGlErrorName(error), error);
        rcBenchWriteMessage(fd, RC_MSG_LOST, task, which, why, std::strlen(why) + 1);
        return false;
    }
};

// What the timed frames leave for the phases after them: the states the
// picture's frame and the last frame were drawn from, with their
// depth-range halves.
struct FramesDrawn {
    CoasterState beforePicture, beforeLast;
    int32_t nearHalfPicture = 1, nearHalfLast = 1;
};

// One end of a count's counted frames, with the driver's threads idle.
void markCount() {
    glFinish();
    rcBenchCountMark();
}

// The timed frames of a task from the start every configuration shares,
// each one's wall-clock, CPU and GL time into *samples; *startupMs from the
// configuration's set-up to the end of its first frame.
FramesDrawn drawFrames(const BenchPlan* plan, AppContext* app, const CoasterState* base, const BenchConfig* config,
                       const GpuTimer* gpuTimer, const OffscreenSurface* offscreen, BenchProgress* progress,
                       std::vector<FrameSample>* samples, double* startupMs) {
    // The frame clock reads it once a frame: the ride moves plan->stepMs a frame.
    SteppingClock rideClock{0, plan->stepMs};
    FramesDrawn drawn{*base, *base};
    samples->assign(static_cast<size_t>(plan->frames), FrameSample{});
    BenchSteadyClock::time_point setupStart = BenchSteadyClock::now();
    rcBenchStartConfig(app, base, config, &rideClock);
    for (int frame = 0; frame < plan->frames; ++frame) {
        if (frame == plan->pictureFrame - 1) {
            drawn.beforePicture = app->state;
            drawn.nearHalfPicture = app->cache.nearHalf;
        }
        if (frame == plan->frames - 1) {
            drawn.beforeLast = app->state;
            drawn.nearHalfLast = app->cache.nearHalf;
        }
        if (plan->countFrom > 0 && frame == plan->countFrom) markCount();
        tkGpuTimerBegin(gpuTimer);
        BenchSteadyClock::time_point before = BenchSteadyClock::now();
        double cpuBefore = rcBenchProcessCpuMs();
        rcFrame(app);
        if (plan->markFrames) tkMarkOffscreenFrame(offscreen);
        rcBenchInjectSlowdown(config->name, 1, cpuBefore);
        BenchSteadyClock::time_point after = BenchSteadyClock::now();
        double cpuAfter = rcBenchProcessCpuMs();
        double gpuMs = tkGpuTimerEndMs(gpuTimer);
        (*samples)[static_cast<size_t>(frame)] = FrameSample{rcBenchMsBetween(before, after), cpuAfter - cpuBefore, gpuMs};
        if (frame == 0) *startupMs = rcBenchMsBetween(setupStart, after);
        rcBenchProgressUpdate(progress, frame + 1);
    }
    if (plan->countFrom > 0) markCount();
    rcBenchProgressEnd(progress);
    return drawn;
}

void sendFrames(const Reporter* reporter, double startupMs, const std::vector<FrameSample>& samples) {
    std::vector<char> payload(sizeof(FramesMessage) + samples.size() * sizeof(FrameSample));
    FramesMessage head{startupMs};
    std::memcpy(payload.data(), &head, sizeof head);
    std::memcpy(payload.data() + sizeof head, samples.data(), samples.size() * sizeof(FrameSample));
    rcBenchWriteMessage(reporter->fd, RC_MSG_FRAMES, reporter->task, static_cast<int32_t>(samples.size()),
                        payload.data(), payload.size());
}

// The picture of the chosen frame: validated, written beside the others
// (--save-pictures) and for the results page (--report).
void takePicture(const BenchPlan* plan, const BenchWork* work, AppContext* app, const BenchConfig* config,
                 const FramesDrawn* drawn, const Reporter* reporter) {
    reporter->phase(RC_PHASE_PICTURE);
    rcBenchInjectFault(config->name, RC_PHASE_PICTURE);
    RgbImage picture = rcBenchRedrawPicture(app, &drawn->beforePicture, drawn->nearHalfPicture);
    if (!reporter->clean(RC_PHASE_PICTURE)) return;
    PictureMessage result{};
    if (plan->validatePictures) rcBenchValidatePicture(plan, config->name, &picture, &result);
    std::string error;
    if (!plan->options.pictureDir.empty() &&
        !rcBenchKeepPicture(plan->options.pictureDir + "/" + config->name + ".png", &picture, &error)) {
        if (result.validation == RC_BENCH_NOT_VALIDATED) result.validation = RC_BENCH_FAIL;
        rcBenchCopyText(result.note, sizeof result.note, error.c_str());
    }
    // A picture the page does not get is told by the page's writer.
    if (!plan->options.reportDir.empty())
        rcWritePng(plan->reportStage + "/" + rcBenchReportPicture(config->name, work->driver, ""),
                   &picture, &error);
    rcBenchWriteMessage(reporter->fd, RC_MSG_PICTURE, reporter->task, 0, &result, sizeof result);
}

// The load of the last picture: the same frame once more, from the state
// it was drawn in, through the feedback parser.
void measureLoad(AppContext* app, const BenchConfig* config, const FramesDrawn* drawn, const Reporter* reporter) {
    reporter->phase(RC_PHASE_LOAD);
    rcBenchInjectFault(config->name, RC_PHASE_LOAD);
    app->state = drawn->beforeLast;
    app->cache.nearHalf = drawn->nearHalfLast;
    app->options.feedbackMode = 1;
    app->feedback.triangles = 0;
    app->feedback.area = 0.0f;
    // The figures are read from the capture below; its report line is
    // not wanted among the benchmark's output.
    app->feedback.reports = MessageSink{rcDropMessage, nullptr};
    rcFrame(app);
    app->options.feedbackMode = 0;
    if (reporter->clean(RC_PHASE_LOAD)) {
        LoadMessage load{app->feedback.triangles, app->feedback.area};
        rcBenchWriteMessage(reporter->fd, RC_MSG_LOAD, reporter->task, 0, &load, sizeof load);
    }
}

// The window's events, where there is a window.
void processEvents(const BenchPlan* plan) {
    if (plan->platform != RC_BENCH_PLATFORM_EGL) tkProcessEvents();
}

// Runs one task: the frames, then the phases it asks for. The load comes
// last, since some drivers crash in feedback mode.
void runTask(const BenchPlan* plan, const BenchWork* work, AppContext* app, const CoasterState* base,
             const BenchTask* task, const Reporter* reporter, const GpuTimer* gpuTimer,
             const OffscreenSurface* offscreen) {
    const BenchConfig* config = task->config;
    std::string label = config->name;
    if (work->rounds > 1) label += " (round " + std::to_string(work->round) + ")";
    BenchProgress progress{plan->progressOnTerminal, label, plan->frames, 0};
    reporter->phase(RC_PHASE_TIMING);
    rcBenchProgressStart(&progress);
    rcBenchTakeGlError();
    if (task->phases & RC_PHASE_TIMING) rcBenchInjectFault(config->name, RC_PHASE_TIMING);
    std::vector<FrameSample> samples;
    double startupMs = 0.0;
    const FramesDrawn drawn = drawFrames(plan, app, base, config, gpuTimer, offscreen, &progress, &samples, &startupMs);
    if (!reporter->clean(RC_PHASE_TIMING)) {
        // The later phases start from the state these frames left: none of them count.
        for (int32_t phase : {RC_PHASE_PICTURE, RC_PHASE_OWN, RC_PHASE_LOAD})
            if (task->phases & phase) {
                const char* why = "the frames before it gave a GL error";
                rcBenchWriteMessage(reporter->fd, RC_MSG_LOST, reporter->task, phase, why, std::strlen(why) + 1);
            }
        rcBenchWriteMessage(reporter->fd, RC_MSG_DONE, reporter->task, 0, nullptr, 0);
        return;
    }
    if (task->phases & RC_PHASE_TIMING) sendFrames(reporter, startupMs, samples);
    if ((task->phases & RC_PHASE_PICTURE) && plan->pictureFrame > 0)
        takePicture(plan, work, app, config, &drawn, reporter);
    if (task->phases & RC_PHASE_OWN) {
        reporter->phase(RC_PHASE_OWN);
        rcBenchInjectFault(config->name, RC_PHASE_OWN);
        double ownMs = rcBenchMeasureOwnWork(base, &app->options, plan->frames, plan->stepMs);
        rcBenchWriteMessage(reporter->fd, RC_MSG_OWN, reporter->task, 0, &ownMs, sizeof ownMs);
    }
    if (task->phases & RC_PHASE_LOAD) measureLoad(app, config, &drawn, reporter);
    processEvents(plan);
    rcBenchWriteMessage(reporter->fd, RC_MSG_DONE, reporter->task, 0, nullptr, 0);
}

// Waits for the runner's go: one byte, or the end of the channel where the
// runner stopped or went.
void waitForGo(int fd) {
    if (fd < 0) return;
    char go = 0;
    while (read(fd, &go, 1) < 0 && errno == EINTR) {
    }
}

// A task that cannot be drawn here: every figure it was to give is lost, with the reason.
void loseTask(const BenchTask* task, const Reporter* reporter, const char* why) {
    reporter->phase(RC_PHASE_TIMING);
    for (int32_t phase : {RC_PHASE_TIMING, RC_PHASE_PICTURE, RC_PHASE_OWN, RC_PHASE_LOAD})
        if (phase == RC_PHASE_TIMING || (task->phases & phase))
            rcBenchWriteMessage(reporter->fd, RC_MSG_LOST, reporter->task, phase, why, std::strlen(why) + 1);
    rcBenchWriteMessage(reporter->fd, RC_MSG_DONE, reporter->task, 0, nullptr, 0);
}

}  // namespace

extern "C" __attribute__((noinline)) void rcBenchCountMark() {
    // An empty body with a side effect the compiler must keep, so the call
    // is neither inlined nor dropped.
    asm volatile("" ::: "memory");
}

int rcBenchRunWork(const BenchPlan* plan, const BenchWork* work, int fd) {
    BenchSteadyClock::time_point initStart = BenchSteadyClock::now();
    OffscreenSurface offscreen;
    std::string device;
    if (!rcBenchOpenSurface(plan, work, &offscreen, &device)) return 1;
    const bool windowed = plan->platform != RC_BENCH_PLATFORM_EGL;

    // The swap must not wait for the display's refresh, or every
    // configuration would report the refresh rate. An offscreen surface
    // has no swap.
    SwapInterval swap = windowed ? tkSetSwapInterval(0) : SwapInterval{-1, nullptr};
    GpuTimer gpuTimer{0};
    bool timed = tkGpuTimerInit(&gpuTimer);
    WindowMessage window = rcBenchSurfaceFacts(&swap);
    rcBenchCopyText(window.device, sizeof window.device, device.c_str());
    window.gpuTimer = timed ? 1 : 0;
    window.driverRunning = work->driver.empty() || rcBenchDriverRunning(work->driver, window.renderer) ? 1 : 0;
    if (!window.driverRunning) {
        rcBenchWriteMessage(fd, RC_MSG_WINDOW, -1, 0, &window, sizeof window);
        return 0;
    }

    if (windowed) {
        rcClearWindow();
        tkProcessEvents();
    }
    std::unique_ptr<AppContext> app = rcBenchBuildScene(work->width, work->height, windowed);
    if (!app) return 1;
    // Antialiasing sums its passes in the accumulation buffer, or where the
    // surface has none (EGL's) in the textures and shader that stand in for it.
    window.accumulation = RC_BENCH_ACCUM_BUFFER;
    if (!rcSurfaceHasAccumBuffer()) {
        app->accum.emulated = 1;
        window.accumulation =
            rcPrepareAccumTarget(&app->accum, work->width, work->height) ? RC_BENCH_ACCUM_EMULATED : RC_BENCH_ACCUM_NONE;
    }
    glFinish();
    processEvents(plan);
    rcBenchTakeGlError();
    window.windowInitMs = rcBenchMsBetween(initStart, BenchSteadyClock::now());
    rcBenchWriteMessage(fd, RC_MSG_WINDOW, -1, 0, &window, sizeof window);
    waitForGo(work->goFd);
    const CoasterState base = app->state;
    for (size_t i = 0; i < work->tasks.size(); ++i) {
        Reporter reporter{fd, static_cast<int>(i)};
        // The size the window system settled on, after the events of the
        // first frames or the task before.
        std::string wrongSize;
        if (windowed && !rcBenchWindowKeptSize(work, &wrongSize)) {
            loseTask(&work->tasks[i], &reporter, wrongSize.c_str());
            continue;
        }
        if (window.accumulation == RC_BENCH_ACCUM_NONE && rcBenchConfigOptions(work->tasks[i].config).antialias) {
            loseTask(&work->tasks[i], &reporter,
                     "no accumulation buffer, and no framebuffer object and shader to stand in for it");
            continue;
        }
        runTask(plan, work, app.get(), &base, &work->tasks[i], &reporter, &gpuTimer, &offscreen);
    }

    tkGpuTimerDelete(&gpuTimer);
    app->state = base;
    rcDeleteScene(app.get());
    tkCloseOffscreen(&offscreen);
    return 0;
}

int rcBenchRunWorkHere(const BenchPlan* plan, const BenchWork* work) {
    FILE* messages = std::tmpfile();
    if (messages == nullptr) return rcBenchError(RC_BENCH_EXIT_FAILED, "cannot make a temporary file");
    const int fd = fileno(messages);
    const int status = rcBenchRunWork(plan, work, fd);
    lseek(fd, 0, SEEK_SET);
    BenchMessage message;
    bool done = false, wasLost = false;
    std::string lost;
    while (status == 0 && !wasLost && rcBenchReadMessage(fd, &message)) {
        wasLost = rcBenchDecodeLost(&message, &lost);
        done = done || message.header.kind == RC_MSG_DONE;
    }
    std::fclose(messages);
    if (status != 0) return status;
    if (wasLost) return rcBenchError(RC_BENCH_EXIT_FAILED, "lost: " + lost);
    return done ? 0 : rcBenchError(RC_BENCH_EXIT_FAILED, "the frames were not drawn");
}
