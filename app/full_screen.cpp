#include "app/full_screen.h"

#include "app/app_context.h"
#include "base/diagnostics.h"
#include "app/frame_loop.h"
#include "app/scene_target.h"
#include "geometry/texture_files.h"
#include "platform/gl.h"
#include "platform/window_system.h"
#include "ride/camera.h"

namespace {

const char* const kLowerBandPicture = "tex1.raw";
const char* const kUpperBandPicture = "tex2.raw";
const int kBandPictureWidth = 256;
const int kBandPictureHeight = 128;

int widthOf(const WindowRect& rect) { return rect.right - rect.left; }
int heightOf(const WindowRect& rect) { return rect.bottom - rect.top; }

// One band picture's list: the picture becomes the current texture with
// decal environment, the given wrapping and nearest-texel filters.
uint32_t buildBandList(const char* picture, GLint wrap, bool blackAfter) {
    GLuint list = glGenLists(1);
    if (list == 0) return 0;
    glNewList(list, GL_COMPILE);
    rcLoadTexture(picture, GL_RGBA, GL_UNSIGNED_BYTE, kBandPictureWidth, kBandPictureHeight);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Where the upper picture is transparent the fragment colour shows: black.
    if (blackAfter) glColor3f(0.0f, 0.0f, 0.0f);
    glEndList();
    return list;
}

void emitQuads(const BandVertex* vertices, int count) {
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i) {
        // Black again before the lower band's second picture; decal
        // texturing shows it only through transparent texels.
        if (i == 4) glColor3f(0.0f, 0.0f, 0.0f);
        glTexCoord2f(vertices[i].s, vertices[i].t);
        glVertex2f(vertices[i].x, vertices[i].y);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void enterFullScreen(AppContext* app, const NativeWindow* native, WindowStyle style) {
    FullScreenState* fs = &app->fullScreen;
    WindowRect rect{};
    if (!tkGetWindowRect(native, &rect)) return;
    fs->savedWindowRect = rect;

    style.framed = 0;
    tkSetWindowStyle(native, &style);
    tkShowMaximised(native);
    if (!tkGetWindowRect(native, &rect)) return;
    fs->fullScreenRect = rect;

    // The window system reports the change later, after this key callback;
    // rcFullScreenOwnsReshape knows those reports by their size.
    fs->layoutPending = 1;
    rcApplyFullScreenLayout(app, widthOf(fs->fullScreenRect), heightOf(fs->fullScreenRect));
    fs->fullScreen = 1;
}

void leaveFullScreen(AppContext* app, const NativeWindow* native, WindowStyle style) {
    FullScreenState* fs = &app->fullScreen;
    style.framed = 1;
    style.maximised = 0;
    tkSetWindowStyle(native, &style);
    const WindowRect saved = fs->savedWindowRect;
    tkSetWindowRect(native, &saved);
    fs->fullScreen = 0;
    fs->letterbox = 0;
    fs->layoutPending = 0;
    // The toolkit's size report brings the normal layout back too, but none
    // comes when the size did not change; make it now so that the very next
    // frame and capture use the whole window.
    WindowRect now = saved;
    tkGetWindowRect(native, &now);
    rcReshape(app, now.right - now.left, now.bottom - now.top);
}

}  // namespace

FullScreenLayout rcComputeFullScreenLayout(int width, int height) {
    FullScreenLayout layout{};
    layout.sceneHeight = static_cast<int32_t>(height * 0.6);
    layout.bandHeight = static_cast<int32_t>(height * 0.2);
    // A window too low for a letterbox row still gets a finite aspect.
    layout.aspect = layout.sceneHeight > 0
                        ? static_cast<float>(static_cast<double>(width) / layout.sceneHeight)
                        : 1.0f;
    layout.viewport[0] = 0;
    layout.viewport[1] = layout.bandHeight;
    layout.viewport[2] = width;
    layout.viewport[3] = layout.sceneHeight;
    layout.lowerBand[0] = 0.0f;
    layout.lowerBand[1] = 0.0f;
    layout.lowerBand[2] = static_cast<float>(width);
    layout.lowerBand[3] = static_cast<float>(height * 0.2);
    layout.upperBand[0] = 0.0f;
    layout.upperBand[1] = static_cast<float>(height * 0.8);
    layout.upperBand[2] = static_cast<float>(width);
    layout.upperBand[3] = static_cast<float>(height);
    return layout;
}

void rcLowerBandQuads(float x0, float y0, float x1, float y1, BandVertex vertices[8]) {
    const float q = (x1 - x0) / 4.0f;
    const float h = y1 - y0;
    const float bottom = y0 + 0.1f * h;
    const float top = y0 + 0.9f * h;
    // Left picture in the outer left quarter, right picture in the outer
    // right quarter; t = 0 (the file's first row) at the top.
    const float left[2] = {x0 + 0.1f * q, x0 + 0.9f * q};
    const float right[2] = {x1 - 0.9f * q, x1 - 0.1f * q};
    const float* sides[2] = {left, right};
    for (int p = 0; p < 2; ++p) {
        BandVertex* v = vertices + 4 * p;
        v[0] = BandVertex{0.0f, 1.0f, sides[p][0], bottom};
        v[1] = BandVertex{1.0f, 1.0f, sides[p][1], bottom};
        v[2] = BandVertex{1.0f, 0.0f, sides[p][1], top};
        v[3] = BandVertex{0.0f, 0.0f, sides[p][0], top};
    }
}

void rcUpperBandQuad(float x0, float y0, float x1, float y1, BandVertex vertices[4]) {
    // s from -0.5 to 1.5 with clamped wrapping: the picture fills the middle
    // half, its edge columns repeat across the outer quarters.
    vertices[0] = BandVertex{-0.5f, 0.0f, x0, y1};
    vertices[1] = BandVertex{-0.5f, 1.0f, x0, y0};
    vertices[2] = BandVertex{1.5f, 1.0f, x1, y0};
    vertices[3] = BandVertex{1.5f, 0.0f, x1, y1};
}

FullScreenAction rcFullScreenActionFor(int32_t fullScreen, int32_t windowMaximised) {
    if (fullScreen) return RC_FULL_SCREEN_LEAVE;
    if (!windowMaximised) return RC_FULL_SCREEN_ENTER;
    return RC_FULL_SCREEN_NOTHING;
}

void rcToggleFullScreen(AppContext* app) {
    const NativeWindow native = tkMainWindow();
    WindowStyle style{};
    tkGetWindowStyle(&native, &style);
    switch (rcFullScreenActionFor(app->fullScreen.fullScreen, style.maximised)) {
        case RC_FULL_SCREEN_ENTER: enterFullScreen(app, &native, style); break;
        case RC_FULL_SCREEN_LEAVE: leaveFullScreen(app, &native, style); break;
        case RC_FULL_SCREEN_NOTHING: break;
    }
}

void rcApplyFullScreenLayout(AppContext* app, int width, int height) {
    CoasterState* state = &app->state;
    RenderStateCache* cache = &app->cache;
    FullScreenState* fs = &app->fullScreen;
    const FullScreenLayout layout = rcComputeFullScreenLayout(width, height);

    state->windowWidth = width;
    state->windowHeight = layout.sceneHeight;
    state->camera.aspect = layout.aspect;

    // The bands, drawn into both buffers over the whole window in pixel
    // units.
    glViewport(0, 0, width, height);
    glDrawBuffer(GL_FRONT_AND_BACK);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, width, 0.0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    rcDisable(cache, GL_DEPTH_TEST);
    rcShadeModel(cache, GL_FLAT);
    // The frame before may have left lighting, fog, stipple, culling or
    // wire-frame polygons on; the bands are plain filled pictures in every
    // mode. The scene pass sets all of these again for its own drawing.
    rcLightingOff(cache);
    rcDisable(cache, GL_COLOR_MATERIAL);
    rcDisable(cache, GL_FOG);
    rcDisable(cache, GL_POLYGON_STIPPLE);
    rcDisable(cache, GL_CULL_FACE);
    rcPolygonMode(cache, GL_FRONT_AND_BACK, GL_FILL);

    // Twice, with a presentation between, so that whichever buffer the
    // presentation leaves behind holds the bands as well.
    const NativeWindow native = tkMainWindow();
    for (int pass = 0; pass < 2; ++pass) {
        rcDrawLowerBand(fs, layout.lowerBand[0], layout.lowerBand[1], layout.lowerBand[2], layout.lowerBand[3]);
        rcDrawUpperBand(fs, layout.upperBand[0], layout.upperBand[1], layout.upperBand[2], layout.upperBand[3]);
        tkPresentBuffers(&native);
    }

    rcSelectSceneBuffer(&app->options);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    // The scene's letterbox.
    glViewport(layout.viewport[0], layout.viewport[1], layout.viewport[2], layout.viewport[3]);
    rcProjectionMatrix(&state->camera);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(state->camera.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    fs->letterbox = 1;
    fs->bandHeight = layout.bandHeight;

    // Only the letterbox is cleared: a clear of the whole window would wipe
    // the bands from the buffer the following frames draw into.
    const SceneRect letterbox{layout.viewport[0], layout.viewport[1], layout.viewport[2], layout.viewport[3], 1};
    rcClearScene(&letterbox, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    rcCheckGLError();
}

void rcDrawLowerBand(FullScreenState* fullScreen, float x0, float y0, float x1, float y1) {
    if (fullScreen->lowerBandList == 0) fullScreen->lowerBandList = buildBandList(kLowerBandPicture, GL_REPEAT, false);
    if (fullScreen->lowerBandList != 0) glCallList(fullScreen->lowerBandList);
    // The band's black ground; the pictures' transparent texels show it.
    glColor3f(0.0f, 0.0f, 0.0f);
    glRectf(x0, y0, x1, y1);
    BandVertex vertices[8];
    rcLowerBandQuads(x0, y0, x1, y1, vertices);
    emitQuads(vertices, 8);
}

void rcDrawUpperBand(FullScreenState* fullScreen, float x0, float y0, float x1, float y1) {
    if (fullScreen->upperBandList == 0) fullScreen->upperBandList = buildBandList(kUpperBandPicture, GL_CLAMP, true);
    if (fullScreen->upperBandList != 0) glCallList(fullScreen->upperBandList);
    BandVertex vertices[4];
    rcUpperBandQuad(x0, y0, x1, y1, vertices);
    emitQuads(vertices, 4);
}

void rcFullScreenBeginFrame(AppContext* app) {
    FullScreenState* fs = &app->fullScreen;
    if (!fs->layoutPending) return;
    rcApplyFullScreenLayout(app, widthOf(fs->fullScreenRect), heightOf(fs->fullScreenRect));
    fs->layoutPending = 0;
}

bool rcFullScreenOwnsReshape(AppContext* app, int width, int height, const WindowRect* windowNow) {
    FullScreenState* fs = &app->fullScreen;
    if (!fs->fullScreen) return false;
    // A report of a size the window no longer has is an old one, of an
    // earlier change (F pressed again before it arrived); a later report
    // follows with the size the window has now.
    if (windowNow != nullptr && (width != widthOf(*windowNow) || height != heightOf(*windowNow))) return true;
    // The size full-screen mode asked for, reported however late: the
    // letterbox is made again at the next frame, now that the window system
    // has settled.
    if (fs->letterbox && width == widthOf(fs->fullScreenRect) && height == heightOf(fs->fullScreenRect)) {
        fs->layoutPending = 1;
        return true;
    }
    // Someone else resized the window: the normal layout over the whole
    // window comes back while full-screen mode stays on until the next F.
    fs->letterbox = 0;
    fs->layoutPending = 0;
    return false;
}
