// Drives the program's own frame loop in one process, with a real window and
// GL context, a ride clock that steps 20 ms a frame and seeded random keys
// sent through the toolkit's key dispatch, as the event loop sends them.
// After every frame it checks that the session is still consistent and stops
// at the first fault. Used by the key-storm test, scripts/soak and
// scripts/leakcheck.
//
//   rc-test-session [options]
//     --seed N            the random sequence (default 1)
//     --keys N            storm: N random key codes, with frames between them
//     --frame-every N     storm: a frame after one key in N on average (default 16)
//     --seconds S         soak: a warm-up tour of the switches that change what
//                         the GL driver builds, then laps of the same seeded
//                         random keys for S seconds of wall-clock time
//     --key-every N       soak: a key every N frames (default 25)
//     --lap-keys N        soak: the keys of one lap (default 200)
//     --sample-seconds S  soak: print the resident memory at the end of a lap
//                         every S seconds (default 60)
//     --quit              press Esc at the end (the program ends with status 1)
//     --print-keys        print each key code as it is sent
//
// Prints "keys K frames F seconds T" at the end; on a fault prints
// "FAULT after key K (code C), frame F: what" and exits with status 3.
// The feedback reports go to a sink that drops them, so whatever the
// program writes on standard error is a diagnostic worth reading.
#include <X11/Xlib.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "app/full_screen.h"
#include "app/keys.h"
#include "base/diagnostics.h"
#include "base/frame_clock.h"
#include "platform/gl.h"
#include "platform/toolkit.h"
#include "platform/window_system.h"
#include "ride/track_curve.h"

namespace {

const int32_t kStepMs = 20;
const int kWindowWidth = 320, kWindowHeight = 200;

struct SessionOptions {
    uint64_t seed = 1;
    long keys = -1;
    int frameEvery = 16;
    double seconds = -1.0;
    int keyEvery = 25;
    int lapKeys = 200;
    double sampleSeconds = 60.0;
    bool quit = false;
    bool printKeys = false;
};

struct Session {
    AppContext* app;
    SteppingClock rideClock{0, kStepMs};
    std::mt19937_64 random;
    std::vector<int> boundCodes;
    int leftOutCode = -1;  // a code randomCode never gives; -1: none
    DisplayOptions startOptions{};
    CoasterState startState{};
    long keys = 0;
    long frames = 0;
    int lastCode = -1;
    WindowRect normalRect{};
    WindowRect screenRect{};
};

bool parseOptions(int argc, char** argv, SessionOptions* options) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (name == "--quit") options->quit = true;
        else if (name == "--print-keys") options->printKeys = true;
        else if ((v = value()) == nullptr) return false;
        else if (name == "--seed") options->seed = std::strtoull(v, nullptr, 10);
        else if (name == "--keys") options->keys = std::strtol(v, nullptr, 10);
        else if (name == "--frame-every") options->frameEvery = std::atoi(v);
        else if (name == "--seconds") options->seconds = std::atof(v);
        else if (name == "--key-every") options->keyEvery = std::atoi(v);
        else if (name == "--lap-keys") options->lapKeys = std::atoi(v);
        else if (name == "--sample-seconds") options->sampleSeconds = std::atof(v);
        else return false;
    }
    return (options->keys >= 0) != (options->seconds >= 0.0) && options->frameEvery > 0 && options->keyEvery > 0 &&
           options->lapKeys > 0 && options->sampleSeconds > 0.0;
}

long residentKilobytes() {
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return -1;
    long size = 0, resident = 0;
    int read = std::fscanf(file, "%ld %ld", &size, &resident);
    std::fclose(file);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

bool finite3(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool sameRect(const WindowRect& a, const WindowRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string describe(const WindowRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// Everything that must hold after any frame, whatever keys came before.
std::string checkSession(Session* session) {
    AppContext* app = session->app;
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) return "GL error " + std::to_string(error) + " left after the frame";

    const DisplayOptions& o = app->options;
    const int32_t flags[] = {o.smoothShading, o.dither,       o.appCulling, o.fog,         o.backfaceRemoval,
                             o.shadows,       o.texturedCarriages, o.showCarriages, o.doubleBuffer, o.onBoardView,
                             o.showViewVolume, o.paused,      o.wireFrame,  o.showFrameRate, o.showHelp,
                             o.antialias,     o.lodColours,   o.feedbackMode};
    for (int32_t flag : flags)
        if (flag != 0 && flag != 1) return "a switch holds " + std::to_string(flag);
    if (o.captureRequest != 0) return "a capture request outlived its frame";
    if (o.lastCarriage < 0 || o.rideCarriage < 0 || o.rideCarriage > 3 || o.rideCarriage > o.lastCarriage)
        return "seat " + std::to_string(o.rideCarriage) + " of carriages 0.." + std::to_string(o.lastCarriage);

    const CoasterState& s = app->state;
    if (!std::isfinite(s.speed) || !std::isfinite(s.height) || !std::isfinite(o.lookYaw) ||
        !std::isfinite(o.lookPitch) || !std::isfinite(s.camera.chaseDistance))
        return "a ride value is not finite";
    if (!(s.param >= s.paramStart && s.param <= s.paramEnd)) return "the train left the track: t = " + std::to_string(s.param);
    if (!finite3(s.camera.eye) || !finite3(s.camera.forward) || !std::isfinite(s.camera.aspect) ||
        !(s.camera.aspect > 0.0f))
        return "the camera is not finite";

    // The window: its normal place or the whole screen, with the frame and
    // maximised state to match, and the GL viewport and the ride's window
    // size those of the layout in effect.
    const NativeWindow native = tkMainWindow();
    WindowRect rect{};
    WindowStyle style{};
    if (!tkGetWindowRect(&native, &rect) || !tkGetWindowStyle(&native, &style)) return "the window cannot be read";
    const FullScreenState& fs = app->fullScreen;
    const WindowRect& expected = fs.fullScreen ? session->screenRect : session->normalRect;
    if (!sameRect(rect, expected)) return "window at " + describe(rect) + ", expected " + describe(expected);
    if (style.framed != (fs.fullScreen ? 0 : 1) || style.maximised != fs.fullScreen)
        return "window style framed " + std::to_string(style.framed) + " maximised " + std::to_string(style.maximised) +
               " in full-screen mode " + std::to_string(fs.fullScreen);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int32_t want[4] = {0, 0, width, height};
    if (fs.fullScreen && fs.letterbox) {
        const FullScreenLayout layout = rcComputeFullScreenLayout(width, height);
        std::memcpy(want, layout.viewport, sizeof want);
    } else if (fs.fullScreen) {
        return "full-screen mode without its letterbox in a window nobody resized";
    }
    for (int i = 0; i < 4; ++i)
        if (viewport[i] != want[i])
            return "viewport " + std::to_string(viewport[0]) + "," + std::to_string(viewport[1]) + " " +
                   std::to_string(viewport[2]) + "x" + std::to_string(viewport[3]) + ", expected " +
                   std::to_string(want[0]) + "," + std::to_string(want[1]) + " " + std::to_string(want[2]) + "x" +
                   std::to_string(want[3]);
    if (s.windowWidth != want[2] || s.windowHeight != want[3])
        return "the ride's window is " + std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight);
    return "";
}

void fault(const Session& session, const std::string& what) {
    std::printf("FAULT after key %ld (code %d), frame %ld: %s\n", session.keys, session.lastCode, session.frames,
                what.c_str());
    std::fflush(stdout);
    std::exit(3);
}

void frame(Session* session) {
    tkProcessEvents();
    // A frame in feedback mode does not read the frame clock; the ride clock
    // moves on all the same, as the wall clock would.
    if (session->app->options.feedbackMode) rcSteppingClock(&session->rideClock);
    rcFrame(session->app);
    tkProcessEvents();
    ++session->frames;
    std::string problem = checkSession(session);
    if (!problem.empty()) fault(*session, problem);
}

// A bound key most of the time, any other code now and then. Esc is left
// to --quit: it ends the process.
int randomCode(Session* session) {
    int code;
    do {
        std::uniform_int_distribution<int> share(0, 15);
        if (share(session->random) == 0) {
            std::uniform_int_distribution<int> any(0, 255);
            code = any(session->random);
            if (code == TK_ESCAPE) code = 0;
        } else {
            std::uniform_int_distribution<size_t> pick(0, session->boundCodes.size() - 1);
            code = session->boundCodes[pick(session->random)];
        }
    } while (code == session->leftOutCode);
    return code;
}

void pressKey(Session* session, int code, bool print) {
    if (print) std::printf("key %d\n", code);
    session->lastCode = code;
    tkDispatchKey(code);
    ++session->keys;
}

// Full screen, antialiasing, feedback mode, wire frame, single buffering,
// textured carriages and fog: the switches that make the GL driver allocate
// buffers of the window's size or build new shader variants.
const int kTourKeys[] = {'F', 'u', 'y', 'w', 'n', 'x', 'o'};
const int kTourKeyCount = static_cast<int>(sizeof kTourKeys / sizeof kTourKeys[0]);

// Visits every combination of those switches once (one key a step, in Gray
// code order) with two frames each, and ends where it began; the soak's
// resident memory is measured after it.
void warmUpTour(Session* session, bool print) {
    const unsigned combinations = 1u << kTourKeyCount;
    for (unsigned step = 1; step <= combinations; ++step) {
        const unsigned now = step % combinations, before = step - 1;
        const unsigned changed = (now ^ (now >> 1)) ^ (before ^ (before >> 1));
        for (int bit = 0; bit < kTourKeyCount; ++bit)
            if (changed & (1u << bit)) pressKey(session, kTourKeys[bit], print);
        frame(session);
        frame(session);
    }
}

// Brings every switch and the ride back to where the session began, so that
// every lap of the soak starts in the same state and every memory sample is
// taken after the same frames: a sample taken with the help screen, feedback
// mode or antialiasing on would count what they hold as growth, and even the
// train's place on the track changes how much the driver keeps from the
// last frame. Full screen, antialiasing and single buffering go back through
// their keys, since they change the window and the GL buffers; the rest is
// the records, which is all their keys change. Two frames draw the state,
// and the allocator then hands its free pages back, so that a sample counts
// memory in use, not what the modes left free in the heap.
void settle(Session* session, bool print) {
    AppContext* app = session->app;
    if (app->fullScreen.fullScreen) pressKey(session, 'F', print);
    if (app->options.antialias) pressKey(session, 'u', print);
    if (!app->options.doubleBuffer) pressKey(session, 'n', print);
    app->options = session->startOptions;
    app->state = session->startState;
    frame(session);
    frame(session);
    malloc_trim(0);
}

void sizeReport(void* data, int width, int height) {
    rcWindowResized(static_cast<AppContext*>(data), width, height);
}

bool startSession(Session* session) {
    AppContext* app = session->app;
    rcResetContext(app);
    app->state.windowWidth = kWindowWidth;
    app->state.windowHeight = kWindowHeight;
    if (!rcInitTrack(&app->state)) return false;
    tkInitDisplayMode(TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16);
    tkInitPosition(0, 0, kWindowWidth, kWindowHeight);
    rcRegisterKeys(app);
    if (!tkInitWindow("Zarelloop session")) return false;
    rcClearWindow();
    tkReshapeFunc(sizeReport, app);
    rcInit(app);
    rcReshape(app, kWindowWidth, kWindowHeight);
    app->clock.readMilliseconds = rcSteppingClock;
    app->clock.clockData = &session->rideClock;
    // The session reads no report; hundreds of frames in feedback mode would
    // bury any other line.
    app->feedback.reports = MessageSink{rcDropMessage, nullptr};
    for (int i = 0; i < 5; ++i) tkProcessEvents();

    const NativeWindow native = tkMainWindow();
    if (!tkGetWindowRect(&native, &session->normalRect)) return false;
    // The whole screen: where the window goes in full-screen mode.
    Display* display = static_cast<Display*>(native.display);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    session->screenRect = WindowRect{0, 0, screenWidth, screenHeight};

    for (const KeyBinding* b = rcKeyTable; b < rcKeyTable + rcKeyTableSize; ++b)
        if (b->code != TK_ESCAPE) session->boundCodes.push_back(b->code);
    session->startOptions = app->options;
    session->startState = app->state;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SessionOptions options;
    if (!parseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: %s (--keys N [--frame-every N] | --seconds S [--key-every N] [--sample-seconds S])\n"
                     "          [--seed N] [--quit] [--print-keys]\n",
                     argv[0]);
        return 2;
    }
    // Lives for the whole process, as the program's own context does.
    static AppContext app;
    Session session;
    session.app = &app;
    session.random.seed(options.seed);
    if (!startSession(&session)) return 1;
    frame(&session);

    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    if (options.keys >= 0) {
        std::uniform_int_distribution<int> frameChance(1, options.frameEvery);
        while (session.keys < options.keys) {
            pressKey(&session, randomCode(&session), options.printKeys);
            if (frameChance(session.random) == 1) frame(&session);
        }
        frame(&session);
    } else {
        // The driver may keep the buffers of the full-screen size (about 10 MB
        // at 1280 x 1024) for a while after the window has left full screen,
        // depending on when the window system's replies arrive, so a sample
        // would measure that race rather than the program. Full screen is
        // toured in the warm-up and left out of the random keys after it;
        // the key storm and the leak check press it at random.
        warmUpTour(&session, options.printKeys);
        session.leftOutCode = 'F';
        std::printf("warm-up tour: %ld keys, %ld frames\n", session.keys, session.frames);
        // Every lap sends the same keys from the same state, so it asks the
        // GL driver for the same buffers and shader variants as the laps
        // before it: once the first laps have filled the driver's caches,
        // memory that still grows from lap to lap is held by something that
        // never lets it go.
        std::vector<int> lap;
        for (int i = 0; i < options.lapKeys; ++i) lap.push_back(randomCode(&session));
        start = Clock::now();
        double nextSample = 0.0;
        int sample = 0;
        long laps = 0;
        settle(&session, options.printKeys);
        for (;;) {
            double now = elapsed();
            const bool done = now >= options.seconds;
            if (now >= nextSample || done) {
                std::printf("sample %d at %.0f s after %ld laps: %ld kB resident\n", sample++, now, laps,
                            residentKilobytes());
                std::fflush(stdout);
                while (nextSample <= now) nextSample += options.sampleSeconds;
            }
            if (done) break;
            for (int code : lap) {
                pressKey(&session, code, options.printKeys);
                for (int i = 0; i < options.keyEvery; ++i) frame(&session);
            }
            settle(&session, options.printKeys);
            ++laps;
        }
    }
    std::printf("keys %ld frames %ld seconds %.1f\n", session.keys, session.frames, elapsed());
    std::fflush(stdout);
    if (options.quit) {
        session.lastCode = TK_ESCAPE;
        tkDispatchKey(TK_ESCAPE);
        return 4;  // Esc returned, which it never should
    }
    return 0;
}
