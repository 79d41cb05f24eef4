#include "bench/program/bench_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "base/diagnostics.h"
#include "app/frame_loop.h"
#include "bench/program/bench_image.h"
#include "platform/gl.h"
#include "platform/toolkit.h"
#include "render/carriages.h"
#include "render/scene.h"
#include "ride/camera.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The antialiasing path draws the scene this many times a frame.
const int antialiasPasses = 8;

double msBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The ride clock: the benchmark moves it on by a fixed step before every
// frame, and the frame clock reads it instead of the process clock.
struct FixedStepClock {
    int32_t now;
};

int32_t readFixedClock(void* data) { return static_cast<FixedStepClock*>(data)->now; }

// While the feedback frame runs, standard error goes to a temporary file: the
// parser's "Depth=" report line is not wanted among the benchmark's output,
// but any other line is passed on afterwards. Should the program end inside
// that frame, the exit handler passes the lines on as well.
struct StderrCapture {
    int savedFd = -1;
    FILE* file = nullptr;
};

// The exit handler reaches the active capture through this one pointer.
StderrCapture* activeCapture = nullptr;

void endCapture(StderrCapture* capture) {
    if (capture->file == nullptr) return;
    std::fflush(stderr);
    dup2(capture->savedFd, STDERR_FILENO);
    close(capture->savedFd);
    std::rewind(capture->file);
    char line[512];
    while (std::fgets(line, sizeof line, capture->file) != nullptr)
        if (std::strncmp(line, "Depth=", 6) != 0) std::fputs(line, stderr);
    std::fflush(stderr);
    std::fclose(capture->file);
    capture->file = nullptr;
    capture->savedFd = -1;
    if (activeCapture == capture) activeCapture = nullptr;
}

void endActiveCaptureAtExit() {
    if (activeCapture != nullptr) endCapture(activeCapture);
}

void beginCapture(StderrCapture* capture) {
    static bool handlerInstalled = false;
    if (!handlerInstalled) handlerInstalled = std::atexit(endActiveCaptureAtExit) == 0;
    std::fflush(stderr);
    capture->file = std::tmpfile();
    if (capture->file == nullptr) return;  // then the report line simply shows
    capture->savedFd = dup(STDERR_FILENO);
    if (capture->savedFd < 0 || dup2(fileno(capture->file), STDERR_FILENO) < 0) {
        if (capture->savedFd >= 0) close(capture->savedFd);
        std::fclose(capture->file);
        capture->file = nullptr;
        return;
    }
    activeCapture = capture;
}

// Progress of the timed frames on standard error: a counter on a terminal,
// otherwise one dot for every tenth of the frames.
struct Progress {
    bool terminal;
    const char* name;
    int total;
    int shown;  // tenths or percent already shown
};

void progressStart(Progress* progress) {
    if (!progress->terminal) std::fprintf(stderr, "%s ", progress->name);
    std::fflush(stderr);
}

void progressUpdate(Progress* progress, int done) {
    if (progress->terminal) {
        int percent = static_cast<int>(100LL * done / progress->total);
        if (percent == progress->shown) return;
        progress->shown = percent;
        std::fprintf(stderr, "\r%-18s %d/%d frames", progress->name, done, progress->total);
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
void startConfig(AppContext* app, const CoasterState* base, const BenchConfig* config, FixedStepClock* clock) {
    app->state = *base;
    app->options = rcBenchOptions(config);
    app->clock = FrameClock{};
    app->clock.clock = readFixedClock;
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
// ride step, the culling and level choice of the track sections, and the
// placement of every carriage, replayed from the same start for the same
// frames with the same options. The best of three replays, per frame.
// Where the replay's results go, so it cannot be optimised away.
volatile float sinkFloat = 0.0f;

double measureOwnWork(const CoasterState* base, const DisplayOptions* options, int frames, int stepMs) {
    const int passes = options->antialias ? antialiasPasses : 1;
    const bool culling = options->appCulling && !options->antialias;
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
                if (culling) {
                    for (int g = 0; g < state.numSections; ++g) {
                        const ObjectRecord* record = &state.segmentObjects[4 * g];
                        if (rcSectionVisible(record, &state.camera))
                            chosen += static_cast<float>(rcSelectLevel(record, &state.camera));
                    }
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

// Compares the picture with NAME.png of the reference folder.
void validatePicture(const BenchPlan* plan, const RgbImage* picture, BenchResult* result) {
    std::string path = plan->referenceDir + "/" + result->name + ".png";
    RgbImage reference;
    std::string error;
    if (!rcReadPng(path, &reference, &error)) {
        result->validation = RC_BENCH_FAIL;
        result->worstDifference = 255;
        result->overShare = 1.0;
        rcBenchCopyText(result->validationNote, sizeof result->validationNote, error.c_str());
        return;
    }
    ImageComparison comparison =
        rcCompareImages(picture, &reference, RC_BENCH_CHANNEL_TOLERANCE, RC_BENCH_MAX_DIFFERING_SHARE);
    result->validation = comparison.pass ? RC_BENCH_PASS : RC_BENCH_FAIL;
    result->worstDifference = comparison.worstDifference;
    result->overShare = comparison.differingShare;
    if (!comparison.sameSize) {
        std::string note = "the reference is " + std::to_string(reference.width) + "x" +
                           std::to_string(reference.height);
        rcBenchCopyText(result->validationNote, sizeof result->validationNote, note.c_str());
    }
}

// Runs one configuration; returns false when its picture could not be saved.
bool runConfig(const BenchPlan* plan, AppContext* app, const CoasterState* base, const BenchConfig* config,
               double windowInitMs, BenchResult* result) {
    std::memset(static_cast<void*>(result), 0, sizeof *result);
    rcBenchCopyText(result->name, sizeof result->name, config->name);
    rcBenchCopyText(result->renderer, sizeof result->renderer, glString(GL_RENDERER).c_str());
    rcBenchCopyText(result->version, sizeof result->version, glString(GL_VERSION).c_str());
    result->width = base->windowWidth;
    result->height = base->windowHeight;
    result->frames = plan->frames;
    result->stepMs = plan->stepMs;
    result->windowInitMs = windowInitMs;

    FixedStepClock rideClock{0};
    std::vector<double> frameMs(static_cast<size_t>(plan->frames));
    // The state the last frame was drawn from, and its depth-range half.
    CoasterState beforeLast = *base;
    int32_t nearHalfBeforeLast = 1;
    Progress progress{plan->progressOnTerminal, config->name, plan->frames, 0};
    progressStart(&progress);

    SteadyClock::time_point setupStart = SteadyClock::now();
    startConfig(app, base, config, &rideClock);
    for (int frame = 0; frame < plan->frames; ++frame) {
        rideClock.now += plan->stepMs;
        if (frame == plan->frames - 1) {
            beforeLast = app->state;
            nearHalfBeforeLast = app->cache.nearHalf;
        }
        SteadyClock::time_point before = SteadyClock::now();
        rcFrame(app);
        SteadyClock::time_point after = SteadyClock::now();
        frameMs[static_cast<size_t>(frame)] = msBetween(before, after);
        if (frame == 0) result->startupMs = msBetween(setupStart, after);
        progressUpdate(&progress, frame + 1);
    }
    progressEnd(&progress);
    // The first frame counts as start-up; the figures of the run are those of
    // the frames after it.
    if (frameMs.size() > 1) frameMs.erase(frameMs.begin());
    result->stats = rcFrameStats(frameMs);

    // The last picture once more, from the state it was drawn in, into the
    // back buffer but without the swap (with doubleBuffer off the frame
    // neither finishes nor swaps), and read from there: what a swap leaves in
    // the back buffer is undefined, and the front buffer of a window cannot
    // be read back on every GLX driver (on Mesa's software one it reads black).
    bool saved = true;
    if (plan->validate || !plan->pictureDir.empty()) {
        app->state = beforeLast;
        app->cache.nearHalf = nearHalfBeforeLast;
        app->options.doubleBuffer = 0;
        glDrawBuffer(GL_BACK);
        rcFrame(app);
        app->options.doubleBuffer = 1;
        RgbImage picture = readBackBuffer(base->windowWidth, base->windowHeight);
        if (plan->validate) validatePicture(plan, &picture, result);
        if (!plan->pictureDir.empty()) {
            std::string error;
            if (!rcWritePng(plan->pictureDir + "/" + config->name + ".png", &picture, &error)) {
                std::fprintf(stderr, "zarelloop-bench: %s\n", error.c_str());
                saved = false;
            }
        }
    }

    // The load of the last picture: the same frame once more, from the state
    // it was drawn in, through the feedback parser.
    app->state = beforeLast;
    app->cache.nearHalf = nearHalfBeforeLast;
    app->options.feedbackMode = 1;
    app->feedback.triangles = 0;
    app->feedback.area = 0.0f;
    StderrCapture capture;
    beginCapture(&capture);
    rcFrame(app);
    endCapture(&capture);
    app->options.feedbackMode = 0;
    result->triangles = app->feedback.triangles;
    result->area = app->feedback.area;

    result->ownWorkMs = measureOwnWork(base, &app->options, plan->frames, plan->stepMs);
    tkProcessEvents();
    return saved;
}

}  // namespace

int rcRunBenchGroup(const BenchPlan* plan, const BenchGroup* group, BenchReport report, void* data) {
    SteadyClock::time_point initStart = SteadyClock::now();
    tkInitDisplayMode(TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16);
    tkInitPosition(0, 0, group->width, group->height);
    if (!tkInitWindow("Zarelloop benchmark")) return 1;
    rcClearWindow();
    tkProcessEvents();

    // Large (the feedback buffer alone is half a megabyte): on the heap.
    std::unique_ptr<AppContext> app(new AppContext);
    rcResetContext(app.get());
    app->state.windowWidth = group->width;
    app->state.windowHeight = group->height;
    if (!rcInitTrack(&app->state)) return 1;
    rcReadDebugEnvironment();
    rcInit(app.get());
    rcReshape(app.get(), group->width, group->height);
    glFinish();
    tkProcessEvents();
    double windowInitMs = msBetween(initStart, SteadyClock::now());
    const CoasterState base = app->state;

    int status = 0;
    for (const BenchConfig* config : group->configs) {
        BenchResult result;
        if (!runConfig(plan, app.get(), &base, config, windowInitMs, &result)) status = 1;
        report(&result, data);
    }

    app->state = base;
    glDeleteLists(app->objects.sky.list, 1);
    glDeleteLists(app->objects.terrain.list, 1);
    glDeleteLists(app->objects.leadCarriage.list, 1);
    glDeleteLists(app->objects.carriage.list, 1);
    rcDeleteTrackLists(&app->state, &app->trackLists);
    return status;
}
