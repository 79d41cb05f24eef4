/*
 * Runs the program: it opens the toolkit window, builds the scene's records once, then hands frame
 * drawing and resizes to toolkit callbacks that receive the one AppContext as their data pointer.
 * rcInit needs the window's GL context, so it follows tkInitWindow; rcReshape follows rcInit, so
 * the first frame has a projection. Each frame draws the scene in one pass or as summed jittered
 * passes, then overlays help and the frame rate. It ends the frame by a swap or glFinish, then
 * advances the ride. Whether the passes use glAccum or textures comes from the emulated flag, set
 * once when the window opens.
 */
#include "app/frame_loop.h"

#include <cstdlib>
#include <cstring>

#include "app/accum_target.h"
#include "app/antialias.h"
#include "app/app_context.h"
#include "app/full_screen.h"
#include "app/image_capture.h"
#include "app/keys.h"
#include "app/message_text.h"
#include "app/scene_target.h"
#include "base/diagnostics.h"
#include "geometry/carriage_model.h"
#include "geometry/terrain.h"
#include "geometry/texture_files.h"
#include "geometry/track_lists.h"
#include "platform/gl.h"
#include "platform/message_box.h"
#include "platform/toolkit.h"
#include "platform/window_system.h"
#include "render/captions.h"
#include "render/carriages.h"
#include "render/scene.h"
#include "render/stroke_font.h"
#include "ride/camera.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"

namespace {

const char* const kWindowTitle = "Kelvards' Zarelloop";

// The GL vendors whose visuals the demo was made for: the maker's own and
// the board vendor that ships its accelerator.
const char* const kAcceptedVendors[] = {"Kelvards", "TARNEX"};

const char* const kVendorWarning =
    "This OpenGL visual is not exported by Kelvards' OpenGL.\n"
    "This means that if you have a TARNEX based graphics\n"
    "accelerator it is NOT being used by this demo.\n"
    "Check the information supplied by your board vendor for\n"
    "details of which OpenGL visuals are supported by your board.";

// A case-sensitive, exact match of the GL_VENDOR string against the accepted list. A null string,
// as with no current context, counts as not accepted and brings up the warning.
bool vendorAccepted(const char* vendor) {
    if (vendor == nullptr) return false;
    for (const char* accepted : kAcceptedVendors)
        if (std::strcmp(vendor, accepted) == 0) return true;
    return false;
}

// Both callbacks recover the context from the data pointer they were registered with.
void frameCallback(void* data) { rcFrame(static_cast<AppContext*>(data)); }

void reshapeCallback(void* data, int width, int height) { rcWindowResized(static_cast<AppContext*>(data), width, height); }

}  // namespace

// Returns 1 when the track or the window cannot be set up; otherwise it returns what tkExec
// returns.
int rcMain(AppContext* app) {
    app->state.windowWidth = 320;
    app->state.windowHeight = 200;
    if (!rcInitTrack(&app->state)) return 1;
    rcReadDebugEnvironment();

    // An accumulation buffer and a 16-bit depth buffer are always requested. Double buffering
    // follows the options, so the options must hold their values before this call.
    unsigned mode = TK_RGB | TK_ACCUM | TK_DEPTH16;
    if (app->options.doubleBuffer) mode |= TK_DOUBLE;
    tkInitDisplayMode(mode);
    tkInitPosition(0, 0, app->state.windowWidth, app->state.windowHeight);
    rcRegisterKeys(app);
    // Before the window opens: a window whose bar the program draws shows
    // its title in the program's font from the first.
    rcPaintMessageBoxText(app);
    if (!tkInitWindow(kWindowTitle)) return 1;
    rcClearWindow();
    // A window system without an accumulation buffer (EGL's) gets the
    // antialiasing passes summed in its stand-in.
    if (!rcSurfaceHasAccumBuffer()) app->accum.emulated = 1;
    unsigned long window = tkGetNativeWindow();

    // A vendor that does not match only brings up a warning; the program goes on.
    if (!vendorAccepted(reinterpret_cast<const char*>(glGetString(GL_VENDOR))))
        tkMessageBox(window, "Resource Error", kVendorWarning);

    tkReshapeFunc(reshapeCallback, app);
    rcInit(app);
    rcReshape(app, app->state.windowWidth, app->state.windowHeight);
    // The same frame callback serves idle time and tkExec, so frames are drawn without waiting for
    // events.
    tkIdleFunc(frameCallback, app);
    return tkExec(frameCallback, app);
}

void rcInit(AppContext* app) {
    CoasterState* state = &app->state;
    rcQueryRenderState(&app->cache);
    rcSetShadowStipple();
    rcSetTextureFilters();
    // The message box may have made the font already.
    if (app->fontListBase == 0) app->fontListBase = rcMakeCharacterFont();
    rcInitCamera(state);
    if (!rcBuildTrackLists(state, &app->trackLists)) {
        // Nothing can be drawn without the track records.
        std::exit(1);
    }
    rcInitRide(state, &app->options);
    rcMakeTerrain(&app->terrain);
    app->objects.sky = rcBuildSkyObject();
    app->objects.terrain = rcBuildTerrainObject(&app->terrain);
    app->objects.leadCarriage = rcBuildCarriageObject(RC_LEAD_CARRIAGE);
    app->objects.carriage = rcBuildCarriageObject(RC_ORDINARY_CARRIAGE);
    // The frame and the camera are computed for the starting parameter before any frame is drawn.
    rcTrackFrame(state, state->param, &state->frame);
    rcUpdateCamera(state, state->param, &state->camera, &app->options);
    rcSetupLights();
    rcSetupMaterial();
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    rcSetupFog();
    glDepthFunc(GL_LEQUAL);
    rcSelectSceneBuffer(&app->options);
    // The depth buffer is cleared this once; the frames alternate depth-range
    // halves instead.
    glClearColor(0, 0, 0, 0);
    glClear(GL_DEPTH_BUFFER_BIT);
    rcCheckGLError();
    if (rcDebugMessages()) rcMessage("RC:Initialised\n");
}

void rcReshape(AppContext* app, int width, int height) {
    CoasterState* state = &app->state;
    state->windowWidth = width;
    state->windowHeight = height;
    // A minimised window reports height 0; any finite aspect will do then.
    state->camera.aspect = static_cast<float>(static_cast<double>(width) / (height > 0 ? height : 1));
    glViewport(0, 0, width, height);
    // The projection is rebuilt for the new aspect and loaded. The model-view matrix is left
    // current, as rcDisplay's single pass expects.
    rcProjectionMatrix(&state->camera);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(state->camera.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    rcCheckGLError();
}

void rcWindowResized(AppContext* app, int width, int height) {
    const NativeWindow native = tkMainWindow();
    WindowRect rect{};
    const bool known = tkGetWindowRect(&native, &rect) != 0;
    // When full-screen handling claims the resize, rcReshape is skipped. The window rectangle is
    // passed only if the toolkit reported one; otherwise null is passed.
    if (rcFullScreenOwnsReshape(app, width, height, known ? &rect : nullptr)) return;
    rcReshape(app, width, height);
}

// The swap shows the cleared buffer, so the first picture the window shows is black.
void rcClearWindow() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    tkSwapBuffers();
}

void rcServeCaptureRequest(AppContext* app, const SceneRect* scene) {
    // On the first frame the request stays pending and is served on the next one. It is cleared
    // only after a capture.
    if (!app->options.captureRequest || app->firstFrame) return;
    rcCaptureScene(scene, &app->options);
    app->options.captureRequest = 0;
}

namespace {

// The antialiasing path this frame can take; says once where it has none.
AntialiasPath antialiasPath(AppContext* app, const SceneRect* scene) {
    AccumTarget* target = &app->accum;
    // An emulated surface is prepared on every frame with antialiasing on. At an unchanged size
    // this returns at once; at a new size it rebuilds.
    const bool standInReady = target->emulated && rcPrepareAccumTarget(target, scene->width, scene->height);
    const AntialiasChoice choice = rcChooseAntialiasPath(target->emulated, standInReady, target->unavailableSaid);
    // unavailableSaid stops the message after its first time, since rcChooseAntialiasPath only
    // asks for it while the flag is 0.
    if (choice.sayUnavailable) {
        rcMessage("RC:Antialiasing is not available on this surface: the frames are drawn without it\n");
        target->unavailableSaid = 1;
    }
    return choice.path;
}

}  // namespace

void rcDisplay(AppContext* app, const SceneRect* scene) {
    // Because of the short circuit, preparation and the message happen only with antialiasing on.
    // With no path available, the frame falls back to the single pass.
    if (app->options.antialias && antialiasPath(app, scene) != RC_ANTIALIAS_NONE) {
        rcAccumDisplay(app, scene);
    } else {
        // This replaces the current matrix and relies on model-view being current, as rcReshape
        // and rcJitterFrustum leave it.
        glLoadMatrixf(app->state.camera.modelview);
        rcDrawScene(&app->state, &app->options, &app->cache, &app->feedback, app->clock.instantRate, &app->objects);
    }
    // The capture comes before the frame-rate and help overlays, so the saved picture has neither.
    rcServeCaptureRequest(app, scene);
    if (app->options.showFrameRate) rcDrawFrameRate(&app->state, &app->cache, &app->clock, app->fontListBase);
}

void rcFrame(AppContext* app) {
    DisplayOptions* options = &app->options;
    rcFullScreenBeginFrame(app);
    const SceneRect scene = rcSceneRect(app);
    // Only wire frames clear colour; solid frames cover the scene. Depth is never cleared: the
    // depth-half swap takes its place.
    if (options->wireFrame) rcClearScene(&scene, GL_COLOR_BUFFER_BIT);
    rcSwapDepthHalf(&app->cache);
    rcDisplay(app, &scene);
    if (options->showHelp) rcDrawHelpScreen(&app->state, &app->cache, app->fontListBase);
    if (options->doubleBuffer) {
        // glFinish waits for the drawing to complete. Windows then swap; offscreen surfaces stop
        // here.
        glFinish();
        if (app->swapsBuffers) tkSwapBuffers();
    }
    // In feedback mode the previous time step is kept.
    if (!options->feedbackMode) app->state.timeStep = rcFrameTime(&app->clock);
    // While paused, the ride moves one step per step request, and the request is then cleared.
    if (!options->paused) {
        rcAdvanceRide(&app->state, options);
    } else if (options->stepRequest) {
        rcAdvanceRide(&app->state, options);
        options->stepRequest = 0;
    }
    // This is cleared last, so everything within the first frame sees 1.
    app->firstFrame = 0;
}

// Frees the display lists, the track lists and the antialiasing target.
void rcDeleteScene(AppContext* app) {
    glDeleteLists(app->objects.sky.list, 1);
    glDeleteLists(app->objects.terrain.list, 1);
    glDeleteLists(app->objects.leadCarriage.list, 1);
    glDeleteLists(app->objects.carriage.list, 1);
    rcDeleteTrackLists(&app->state, &app->trackLists);
    rcDeleteAccumTarget(&app->accum);
}

void rcQuit(AppContext* app) {
    rcDeleteScene(app);
    std::exit(1);
}
