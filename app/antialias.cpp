#include "app/antialias.h"

#include <cmath>

#include "app/accum_target.h"
#include "app/app_context.h"
#include "base/diagnostics.h"
#include "app/scene_target.h"
#include "platform/gl.h"
#include "render/scene.h"

const JitterOffset rcJitterTable[RC_JITTER_PASSES] = {
    {-0.334818f, 0.435331f}, {0.286438f, -0.393495f},  {0.459462f, 0.141540f},  {-0.414498f, -0.192829f},
    {-0.183790f, 0.082102f}, {-0.079263f, -0.317383f}, {0.102254f, 0.299133f}, {0.164216f, -0.054399f},
};

// The stand-in for the accumulation buffer keeps every pass of a frame.
static_assert(static_cast<int>(RC_JITTER_PASSES) <= static_cast<int>(RC_ACCUM_TARGET_PASSES), "the stand-in holds a frame's passes");

namespace {
const double kPi = 3.141592653589793;
const float kPassWeight = 0.125f;  // each of the eight passes adds an eighth
}  // namespace

FrustumBounds rcPerspectiveBounds(double fovy, double aspect, double zNear) {
    double half = fovy * kPi / 180.0 / 2.0;
    double top = zNear / (std::cos(half) / std::sin(half));
    double right = top * aspect;
    return FrustumBounds{-right, right, -top, top};
}

FrustumBounds rcJitteredBounds(const FrustumBounds* bounds, double zNear, int viewportWidth, int viewportHeight,
                               double pixelDx, double pixelDy, double eyeDx, double eyeDy, double focus) {
    double pixelShiftX = viewportWidth > 0 ? pixelDx * (bounds->right - bounds->left) / viewportWidth : 0.0;
    double pixelShiftY = viewportHeight > 0 ? pixelDy * (bounds->top - bounds->bottom) / viewportHeight : 0.0;
    double dx = -(pixelShiftX + eyeDx * zNear / focus);
    double dy = -(pixelShiftY + eyeDy * zNear / focus);
    return FrustumBounds{bounds->left + dx, bounds->right + dx, bounds->bottom + dy, bounds->top + dy};
}

void rcJitterPerspective(double fovy, double aspect, double zNear, double zFar, double pixelDx, double pixelDy,
                         double eyeDx, double eyeDy, double focus) {
    FrustumBounds bounds = rcPerspectiveBounds(fovy, aspect, zNear);
    rcJitterFrustum(bounds.left, bounds.right, bounds.bottom, bounds.top, zNear, zFar, pixelDx, pixelDy, eyeDx,
                    eyeDy, focus);
}

void rcJitterFrustum(double left, double right, double bottom, double top, double zNear, double zFar,
                     double pixelDx, double pixelDy, double eyeDx, double eyeDy, double focus) {
    // The viewport is read at every pass: in full-screen mode it is the
    // letterbox, whose size sets how far a pixel reaches.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    FrustumBounds window{left, right, bottom, top};
    FrustumBounds shifted =
        rcJitteredBounds(&window, zNear, viewport[2], viewport[3], pixelDx, pixelDy, eyeDx, eyeDy, focus);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(shifted.left, shifted.right, shifted.bottom, shifted.top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(static_cast<GLfloat>(-eyeDx), static_cast<GLfloat>(-eyeDy), 0.0f);
}

AntialiasChoice rcChooseAntialiasPath(int32_t emulated, bool standInReady, int32_t alreadySaid) {
    if (!emulated) return AntialiasChoice{RC_ANTIALIAS_ACCUM_BUFFER, false};
    if (standInReady) return AntialiasChoice{RC_ANTIALIAS_STAND_IN, false};
    return AntialiasChoice{RC_ANTIALIAS_NONE, alreadySaid == 0};
}

void rcAccumDisplay(AppContext* app, const SceneRect* scene) {
    const Camera* camera = &app->state.camera;
    double fovy = camera->fovDegrees;
    double aspect = camera->aspect;
    double zNear = camera->zNear;
    double zFar = camera->zFar;

    // Every pass draws all sections at the finest level (rcChooseSection
    // sees antialiasing on): culling and the level choice would differ
    // between jittered passes.

    // glAccum adds the read buffer: make it the buffer the passes draw into,
    // which with double buffering off is the front one.
    GLint savedReadBuffer = GL_BACK, drawBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    bool readDrawBuffer = drawBuffer != GL_FRONT_AND_BACK && drawBuffer != GL_NONE && drawBuffer != savedReadBuffer;
    if (readDrawBuffer) glReadBuffer(static_cast<GLenum>(drawBuffer));

    // Without an accumulation buffer the passes are summed in the stand-in
    // target (app/accum_target.h), one step for each glAccum call; the
    // frame has made sure it could be prepared (rcChooseAntialiasPath).
    AccumTarget* target = &app->accum;
    if (target->emulated && !rcPrepareAccumTarget(target, scene->width, scene->height)) {
        if (readDrawBuffer) glReadBuffer(static_cast<GLenum>(savedReadBuffer));
        return;
    }
    if (target->emulated)
        rcAccumTargetClear(target);
    else
        glClear(GL_ACCUM_BUFFER_BIT);
    if (rcDebugMessages()) rcMessage("rc:Accumulating:");
    glMatrixMode(GL_MODELVIEW);
    for (int pass = 0; pass < RC_JITTER_PASSES; ++pass) {
        glLoadIdentity();
        glPushMatrix();
        // Each wire-frame pass adds its own outline on black; the clear
        // spares the logo bands in full-screen mode.
        if (app->options.wireFrame) rcClearScene(scene, GL_COLOR_BUFFER_BIT);
        rcSwapDepthHalf(&app->cache);
        rcJitterPerspective(fovy, aspect, zNear, zFar, rcJitterTable[pass].x, rcJitterTable[pass].y, 0.0, 0.0, 1.0);
        glMultMatrixf(camera->modelview);
        rcDrawScene(&app->state, &app->options, &app->cache, &app->feedback, app->clock.instantRate, &app->objects);
        if (target->emulated)
            rcAccumTargetAdd(target, scene, kPassWeight);
        else
            glAccum(GL_ACCUM, kPassWeight);
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        if (rcDebugMessages()) rcMessage(".");
    }
    if (target->emulated)
        rcAccumTargetReturn(target, scene);
    else
        glAccum(GL_RETURN, 1.0f);
    if (rcDebugMessages()) rcMessage(" Finished\n");
    if (readDrawBuffer) glReadBuffer(static_cast<GLenum>(savedReadBuffer));
}
