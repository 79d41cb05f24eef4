#include "bench/program/run/child.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/accum_target.h"
#include "app/antialias.h"
#include "app/app_context.h"
#include "app/frame_loop.h"
#include "base/diagnostics.h"
#include "base/frame_clock.h"
#include "base/png_file.h"
#include "base/rgb_image.h"
#include "bench/program/run/protocol.h"
#include "bench/program/setup/drivers.h"
#include "bench/program/setup/errors.h"
#include "platform/frame_timing.h"
#include "platform/gl.h"
#include "platform/offscreen.h"
#include "platform/toolkit.h"
#include "render/carriages.h"
#include "render/scene.h"
#include "ride/camera.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double msBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The CPU time of the whole process, every thread of it (a software
// renderer's rasteriser threads among them), in ms.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Progress of the timed frames on standard error: a counter on a terminal,
// otherwise one dot for every tenth of the frames.
struct Progress {
    bool terminal;
    std::string name;
    int total;
    int shown;  // tenths or percent already shown
};

void progressStart(Progress* progress) {
    if (!progress->terminal) std::fprintf(stderr, "%s ", progress->name.c_str());
    std::fflush(stderr);
}

void progressUpdate(Progress* progress, int done) {
    if (progress->terminal) {
        int percent = static_cast<int>(100LL * done / progress->total);
        if (percent == progress->shown) return;
        progress->shown = percent;
        std::fprintf(stderr, "\r%-28s %d/%d frames", progress->name.c_str(), done, progress->total);
    } else {
        int tenths = static_cast<int>(10LL * done / progress->total);
        if (tenths == progress->shown) return;
        for (; progress->shown < tenths; ++progress->shown) std::fputc('.', stderr);
    }
    std::fflush(stderr);
}

void progressEnd(Progress* progress) {
    if (progress->terminal)
        std::fprintf(stderr, "\r%-40s\r", "");
    else
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The back buffer, where the picture was just drawn.
RgbImage readBackBuffer(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    GLint savedAlignment = 4, savedReadBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &savedAlignment);
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    glReadBuffer(static_cast<GLenum>(savedReadBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, savedAlignment);
    rcFlipRows(&image);
    return image;
}

// Puts the ride, the options and the clocks back to where every
// configuration starts: the state just after start-up, the configuration's
// options, a fresh frame clock on the fixed-step ride clock, the first
// depth-range half, and the window's viewport and projection (the
// antialiasing passes leave a jittered projection behind).
void startConfig(AppContext* app, const CoasterState* base, const BenchConfig* config, SteppingClock* clock) {
    app->state = *base;
    app->options = rcBenchConfigOptions(config);
    app->clock = FrameClock{};
    app->clock.readMilliseconds = rcSteppingClock;
    app->clock.clockData = clock;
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
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
}

// The program's own work in the frames just run, timed apart from GL: the
// ride step, the scene pass's choice of track sections and levels, and the
// placement of every carriage, in every antialiasing pass when antialiasing
// is on, replayed from the same start for the same frames with the same
// options. The best of three replays, per frame.
// Where the replay's results go, so it cannot be optimised away.
volatile float sinkFloat = 0.0f;

double measureOwnWork(const CoasterState* base, const DisplayOptions* options, int frames, int stepMs) {
    const int passes = options->antialias ? RC_JITTER_PASSES : 1;
    double best = 0.0;
    for (int replay = 0; replay < 3; ++replay) {
        CoasterState state = *base;
        DisplayOptions opts = *options;
        rcTrackFrame(&state, state.param, &state.frame);
        rcUpdateCamera(&state, state.param, &state.camera, &opts);
        float chosen = 0.0f;
        SteadyClock::time_point start = SteadyClock::now();
        for (int frame = 0; frame < frames; ++frame) {
            for (int pass = 0; pass < passes; ++pass) {
                for (int g = 0; g < state.numSections; ++g) {
                    const SectionChoice choice = rcChooseSection(&state, &opts, g);
                    if (choice.drawn) chosen += static_cast<float>(choice.level + choice.levelColour);
                }
                if (opts.showCarriages) {
                    for (int k = 0; k <= opts.lastCarriage; ++k) {
                        TrackFrame placed;
                        float matrix[16];
                        rcTrackFrame(&state, rcCarriageParam(&state, k), &placed);
                        rcCarriageMatrix(&placed, matrix);
                        chosen += matrix[0];
                    }
                }
            }
            state.timeStep = frame == 0 ? 0.0f : static_cast<float>(stepMs) / 1000.0f;
            rcAdvanceRide(&state, &opts);
        }
        double ms = msBetween(start, SteadyClock::now()) / frames;
        // Kept, so the compiler cannot drop the work whose result goes nowhere else.
        sinkFloat = chosen;
        if (replay == 0 || ms < best) best = ms;
    }
    return best;
}

std::string glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "unknown";
}

// What the surface just made current tells of the GL: the renderer, its
// version and the swap interval in force.
WindowMessage surfaceFacts(const SwapInterval* swap) {
    WindowMessage window{};
    rcBenchCopyText(window.renderer, sizeof window.renderer, glString(GL_RENDERER).c_str());
    rcBenchCopyText(window.version, sizeof window.version, glString(GL_VERSION).c_str());
    rcBenchCopyText(window.swapControl, sizeof window.swapControl, swap->extension);
    window.swapInterval = swap->interval;
    return window;
}

// Compares the picture with NAME.png of the reference folder.
void validatePicture(const BenchPlan* plan, const char* name, const RgbImage* picture, PictureMessage* result) {
    std::string path = plan->referenceDir + "/" + name + ".png";
    RgbImage reference;
    std::string error;
    if (!rcReadPng(path, &reference, &error)) {
        result->validation = RC_BENCH_FAIL;
        result->worstDifference = 255;
        result->overShare = 1.0;
        rcBenchCopyText(result->note, sizeof result->note, error.c_str());
        return;
    }
    ImageComparison comparison =
        rcCompareImages(picture, &reference, RC_IMAGE_CHANNEL_TOLERANCE, RC_IMAGE_MAX_DIFFERING_SHARE);
    result->validation = comparison.pass ? RC_BENCH_PASS : RC_BENCH_FAIL;
    result->worstDifference = comparison.worstDifference;
    result->overShare = comparison.differingShare;
    if (!comparison.sameSize) {
        std::string note = "the reference is " + std::to_string(reference.width) + "x" +
                           std::to_string(reference.height);
        rcBenchCopyText(result->note, sizeof result->note, note.c_str());
    }
}

// The diagnostics' name of an error code; "GL error" for one outside the six
// standard ones.
const char* glErrorName(GLenum error) {
    const char* name = rcGLErrorName(error);
    return name != nullptr ? name : "GL error";
}

// Empties the GL's error flags; the first error found, or GL_NO_ERROR.
GLenum takeGlError() {
    GLenum first = GL_NO_ERROR;
    for (int i = 0; i < 32; ++i) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (first == GL_NO_ERROR) first = error;
    }
    return first;
}

// A fault put into one phase of one configuration on purpose, for the tests
// of fault isolation: ZARELLOOP_BENCH_FAULT=CONFIG:PHASE:KIND, PHASE one of
// timing, picture, own, load and KIND one of crash, hang, glerror.
void injectFault(const char* config, int32_t phase) {
    const char* fault = std::getenv("ZARELLOOP_BENCH_FAULT");
    if (fault == nullptr) return;
    const char* phaseWord = phase == RC_PHASE_TIMING    ? "timing"
                            : phase == RC_PHASE_PICTURE ? "picture"
                            : phase == RC_PHASE_OWN     ? "own"
                                                        : "load";
    std::string prefix = std::string(config) + ":" + phaseWord + ":";
    if (std::strncmp(fault, prefix.c_str(), prefix.size()) != 0) return;
    std::string kind = fault + prefix.size();
    if (kind == "crash") raise(SIGSEGV);
    if (kind == "hang")
        for (;;) pause();
    if (kind == "glerror") glEnable(0xFFFF);  // GL_INVALID_ENUM, as a driver's own error would be
}

// Tells the reader which phase of which task begins.
struct Reporter {
    int fd;
    int task;
    void phase(int32_t which) const { rcBenchWriteMessage(fd, RC_MSG_PHASE, task, which, nullptr, 0); }
    // After a GL phase: true when it left no GL error; otherwise the phase is
    // reported lost with the error's name.
    bool clean(int32_t which) const {
        GLenum error = takeGlError();
        if (error == GL_NO_ERROR) return true;
        char why[64];
        std::snprintf(why, sizeof why, "%s (0x%04x)", glErrorName(error), error);
        rcBenchWriteMessage(fd, RC_MSG_LOST, task, which, why, std::strlen(why) + 1);
        return false;
    }
};

// Draws the frame of the state given once more into the back buffer
// without the swap (with doubleBuffer off the frame neither finishes nor
// swaps), and reads it from there: what a swap leaves in the back buffer is
// undefined, and the front buffer of a window cannot be read back on every
// GLX driver (on Mesa's software one it reads black).
RgbImage redrawPicture(AppContext* app, const CoasterState* state, int32_t nearHalf) {
    app->state = *state;
    app->cache.nearHalf = nearHalf;
    app->options.doubleBuffer = 0;
    glDrawBuffer(GL_BACK);
    rcFrame(app);
    app->options.doubleBuffer = 1;
    return readBackBuffer(state->windowWidth, state->windowHeight);
}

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
                       const GpuTimer* gpuTimer, Progress* progress, std::vector<FrameSample>* samples,
                       double* startupMs) {
    // The frame clock reads it once a frame: the ride moves plan->stepMs a frame.
    SteppingClock rideClock{0, plan->stepMs};
    FramesDrawn drawn{*base, *base};
    samples->assign(static_cast<size_t>(plan->frames), FrameSample{});
    SteadyClock::time_point setupStart = SteadyClock::now();
    startConfig(app, base, config, &rideClock);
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
        SteadyClock::time_point before = SteadyClock::now();
        double cpuBefore = processCpuMs();
        rcFrame(app);
        SteadyClock::time_point after = SteadyClock::now();
        double cpuAfter = processCpuMs();
        double gpuMs = tkGpuTimerEndMs(gpuTimer);
        (*samples)[static_cast<size_t>(frame)] = FrameSample{msBetween(before, after), cpuAfter - cpuBefore, gpuMs};
        if (frame == 0) *startupMs = msBetween(setupStart, after);
        progressUpdate(progress, frame + 1);
    }
    if (plan->countFrom > 0) markCount();
    progressEnd(progress);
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

// Writes a picture where the run keeps it; false with the reason when it cannot.
bool keepPicture(const std::string& path, const RgbImage* picture, std::string* error) {
    if (rcWritePng(path, picture, error)) return true;
    rcBenchError(0, *error);
    return false;
}

// The picture of the chosen frame: validated, written beside the others
// (--save-pictures) and for the results page (--report).
void takePicture(const BenchPlan* plan, const BenchWork* work, AppContext* app, const BenchConfig* config,
                 const FramesDrawn* drawn, const Reporter* reporter) {
    reporter->phase(RC_PHASE_PICTURE);
    injectFault(config->name, RC_PHASE_PICTURE);
    RgbImage picture = redrawPicture(app, &drawn->beforePicture, drawn->nearHalfPicture);
    if (!reporter->clean(RC_PHASE_PICTURE)) return;
    PictureMessage result{};
    if (plan->validatePictures) validatePicture(plan, config->name, &picture, &result);
    std::string error;
    if (!plan->options.pictureDir.empty() &&
        !keepPicture(plan->options.pictureDir + "/" + config->name + ".png", &picture, &error)) {
        if (result.validation == RC_BENCH_NOT_VALIDATED) result.validation = RC_BENCH_FAIL;
        rcBenchCopyText(result.note, sizeof result.note, error.c_str());
    }
    if (!plan->options.reportDir.empty())
        keepPicture(plan->options.reportDir + "/" + rcBenchReportPicture(config->name, work->driver, ""), &picture,
                    &error);
    rcBenchWriteMessage(reporter->fd, RC_MSG_PICTURE, reporter->task, 0, &result, sizeof result);
}

// The load of the last picture: the same frame once more, from the state
// it was drawn in, through the feedback parser.
void measureLoad(AppContext* app, const BenchConfig* config, const FramesDrawn* drawn, const Reporter* reporter) {
    reporter->phase(RC_PHASE_LOAD);
    injectFault(config->name, RC_PHASE_LOAD);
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
             const BenchTask* task, const Reporter* reporter, const GpuTimer* gpuTimer) {
    const BenchConfig* config = task->config;
    std::string label = config->name;
    if (work->rounds > 1) label += " (round " + std::to_string(work->round) + ")";
    Progress progress{plan->progressOnTerminal, label, plan->frames, 0};
    reporter->phase(RC_PHASE_TIMING);
    progressStart(&progress);
    takeGlError();
    if (task->phases & RC_PHASE_TIMING) injectFault(config->name, RC_PHASE_TIMING);
    std::vector<FrameSample> samples;
    double startupMs = 0.0;
    const FramesDrawn drawn = drawFrames(plan, app, base, config, gpuTimer, &progress, &samples, &startupMs);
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
        injectFault(config->name, RC_PHASE_OWN);
        double ownMs = measureOwnWork(base, &app->options, plan->frames, plan->stepMs);
        rcBenchWriteMessage(reporter->fd, RC_MSG_OWN, reporter->task, 0, &ownMs, sizeof ownMs);
    }
    if (task->phases & RC_PHASE_LOAD) measureLoad(app, config, &drawn, reporter);
    processEvents(plan);
    rcBenchWriteMessage(reporter->fd, RC_MSG_DONE, reporter->task, 0, nullptr, 0);
}

// A task that cannot be drawn here: every figure it was to give is lost, with the reason.
void loseTask(const BenchTask* task, const Reporter* reporter, const char* why) {
    reporter->phase(RC_PHASE_TIMING);
    for (int32_t phase : {RC_PHASE_TIMING, RC_PHASE_PICTURE, RC_PHASE_OWN, RC_PHASE_LOAD})
        if (phase == RC_PHASE_TIMING || (task->phases & phase))
            rcBenchWriteMessage(reporter->fd, RC_MSG_LOST, reporter->task, phase, why, std::strlen(why) + 1);
    rcBenchWriteMessage(reporter->fd, RC_MSG_DONE, reporter->task, 0, nullptr, 0);
}

// Opens the window, waiting out a display that refuses connections for a
// moment (an X server resetting) rather than losing the figures at once.
// Only the first refusal is reported.
bool openWindow() {
    if (tkInitWindow("Zarelloop benchmark")) return true;
    const auto giveUp = SteadyClock::now() + std::chrono::seconds(5);
    while (SteadyClock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (tkDisplayReachable()) return tkInitWindow("Zarelloop benchmark");
    }
    return false;
}

// The scene on the surface just made current, as the program builds it at
// start-up; null when the track cannot be read. A window's frames end in a
// swap, an offscreen surface's in glFinish. Large (the feedback buffer alone
// is half a megabyte): on the heap.
std::unique_ptr<AppContext> buildScene(int width, int height, bool windowed) {
    std::unique_ptr<AppContext> app(new AppContext);
    rcResetContext(app.get());
    app->state.windowWidth = width;
    app->state.windowHeight = height;
    if (!rcInitTrack(&app->state)) return nullptr;
    rcReadDebugEnvironment();
    app->swapsBuffers = windowed ? 1 : 0;
    rcInit(app.get());
    rcReshape(app.get(), width, height);
    return app;
}

}  // namespace

// Where the frames are drawn, made current: a window on the X display, or
// an offscreen surface (held in *offscreen). *device names it.
bool openSurface(const BenchPlan* plan, const BenchWork* work, OffscreenSurface* offscreen, std::string* device) {
    if (plan->platform == RC_BENCH_PLATFORM_EGL) {
        std::string error;
        if (!tkOpenOffscreen(plan->options.device, work->width, work->height, offscreen, &error)) {
            rcBenchError(0, error);
            return false;
        }
        *device = offscreen->device;
        return true;
    }
    tkInitDisplayMode(TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16);
    tkInitPosition(0, 0, work->width, work->height);
    if (!openWindow()) return false;
    const char* display = std::getenv("DISPLAY");
    *device = std::string("X display ") + (display != nullptr ? display : "");
    return true;
}

extern "C" __attribute__((noinline)) void rcBenchCountMark() {
    // An empty body with a side effect the compiler must keep, so the call
    // is neither inlined nor dropped.
    asm volatile("" ::: "memory");
}

int rcBenchRunWork(const BenchPlan* plan, const BenchWork* work, int fd) {
    SteadyClock::time_point initStart = SteadyClock::now();
    OffscreenSurface offscreen;
    std::string device;
    if (!openSurface(plan, work, &offscreen, &device)) return 1;
    const bool windowed = plan->platform != RC_BENCH_PLATFORM_EGL;

    // The swap must not wait for the display's refresh, or every
    // configuration would report the refresh rate. An offscreen surface
    // has no swap.
    SwapInterval swap = windowed ? tkSetSwapInterval(0) : SwapInterval{-1, nullptr};
    GpuTimer gpuTimer{0};
    bool timed = tkGpuTimerInit(&gpuTimer);
    WindowMessage window = surfaceFacts(&swap);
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
    std::unique_ptr<AppContext> app = buildScene(work->width, work->height, windowed);
    if (!app) return 1;
    // Antialiasing sums its passes in the accumulation buffer, or where the
    // surface has none (an offscreen one) in a 16-bit target in its place.
    window.accumulation = RC_BENCH_ACCUM_BUFFER;
    if (!rcSurfaceHasAccumBuffer()) {
        app->accum.emulated = 1;
        window.accumulation =
            rcPrepareAccumTarget(&app->accum, work->width, work->height) ? RC_BENCH_ACCUM_EMULATED : RC_BENCH_ACCUM_NONE;
    }
    glFinish();
    processEvents(plan);
    takeGlError();
    window.windowInitMs = msBetween(initStart, SteadyClock::now());
    rcBenchWriteMessage(fd, RC_MSG_WINDOW, -1, 0, &window, sizeof window);
    const CoasterState base = app->state;

    for (size_t i = 0; i < work->tasks.size(); ++i) {
        Reporter reporter{fd, static_cast<int>(i)};
        if (window.accumulation == RC_BENCH_ACCUM_NONE && rcBenchConfigOptions(work->tasks[i].config).antialias) {
            loseTask(&work->tasks[i], &reporter,
                     "no accumulation buffer, and no 16-bit framebuffer object to stand in for it");
            continue;
        }
        runTask(plan, work, app.get(), &base, &work->tasks[i], &reporter, &gpuTimer);
    }

    tkGpuTimerDelete(&gpuTimer);
    app->state = base;
    rcDeleteScene(app.get());
    tkCloseOffscreen(&offscreen);
    return 0;
}

int rcBenchRunPairSide(const BenchConfig* config, int width, int height, int in, int out) {
    rcBenchWriteMessage(out, RC_MSG_HELLO, -1, RC_BENCH_PAIR_PROTOCOL, nullptr, 0);
    tkInitDisplayMode(TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16);
    tkInitPosition(0, 0, width, height);
    if (!openWindow()) return 1;
    SwapInterval swap = tkSetSwapInterval(0);
    std::unique_ptr<AppContext> app = buildScene(width, height, true);
    if (!app) return 1;
    glFinish();
    tkProcessEvents();
    takeGlError();
    const CoasterState base = app->state;
    SteppingClock rideClock{0, RC_BENCH_STEP_MS};
    startConfig(app.get(), &base, config, &rideClock);
    WindowMessage window = surfaceFacts(&swap);
    window.driverRunning = 1;
    rcBenchWriteMessage(out, RC_MSG_WINDOW, -1, 0, &window, sizeof window);

    BenchMessage command;
    while (rcBenchReadMessage(in, &command)) {
        if (command.header.kind == RC_CMD_SEGMENT) {
            SteadyClock::time_point start = SteadyClock::now();
            const double cpuStart = processCpuMs();
            injectFault(config->name, RC_PHASE_TIMING);
            for (int frame = 0; frame < command.header.value; ++frame) rcFrame(app.get());
            glFinish();
            SegmentMessage segment{msBetween(start, SteadyClock::now()), processCpuMs() - cpuStart};
            rcBenchWriteMessage(out, RC_MSG_SEGMENT_DONE, -1, 0, &segment, sizeof segment);
        } else if (command.header.kind == RC_CMD_PICTURE) {
            const CoasterState now = app->state;
            RgbImage picture = redrawPicture(app.get(), &now, app->cache.nearHalf);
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
