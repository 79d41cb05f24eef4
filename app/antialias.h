// Accumulation-buffer antialiasing: eight jittered passes averaged, in the
// accumulation buffer or in its stand-in (app/accum_target.h).
#pragma once

#include <cstdint>

struct AppContext;
struct SceneRect;

enum { RC_JITTER_PASSES = 8 };

// A sub-pixel offset of one pass, in pixels of the current viewport.
struct JitterOffset {
    float x, y;
};

// The offsets of the eight passes, in the order they are drawn.
extern const JitterOffset rcJitterTable[RC_JITTER_PASSES];

// The window of a frustum on its near plane.
struct FrustumBounds {
    double left, right, bottom, top;
};

// The symmetric window of a perspective lens: fovy is the full vertical
// field of view in degrees.
FrustumBounds rcPerspectiveBounds(double fovy, double aspect, double zNear);

// The window shifted by a pixel offset converted to frustum units for a
// viewport of that size, plus the eye offset seen at the focus distance.
// A viewport without area gets no pixel shift (nothing is visible then).
FrustumBounds rcJitteredBounds(const FrustumBounds* bounds, double zNear, int viewportWidth, int viewportHeight,
                               double pixelDx, double pixelDy, double eyeDx, double eyeDy, double focus);

// Where a frame with antialiasing on sums its passes: the surface's
// accumulation buffer, its stand-in (app/accum_target.h), or nowhere, when
// the surface has no buffer and the stand-in cannot be made there (no
// framebuffer objects or shaders): the frame is then drawn in one plain
// pass, so the picture stays right, only not antialiased.
enum AntialiasPath { RC_ANTIALIAS_ACCUM_BUFFER, RC_ANTIALIAS_STAND_IN, RC_ANTIALIAS_NONE };

struct AntialiasChoice {
    AntialiasPath path;
    bool sayUnavailable;  // the first frame that finds neither says so, once
};

// The choice for a surface without (emulated 1) or with the buffer, whether
// the stand-in could be prepared for this frame, and whether the frames
// have said already that antialiasing is not available.
AntialiasChoice rcChooseAntialiasPath(int32_t emulated, bool standInReady, int32_t alreadySaid);

// Draws one antialiased picture of the scene into the current draw buffer.
// Used by the frame in place of the single pass while antialiasing is on (the
// scene pass then draws every track section at level 0); a wire-frame pass clears
// the scene's rectangle first.
void rcAccumDisplay(AppContext* app, const SceneRect* scene);
// Loads a jittered symmetric perspective; see rcJitterFrustum.
void rcJitterPerspective(double fovy, double aspect, double zNear, double zFar, double pixelDx,
                         double pixelDy, double eyeDx, double eyeDy, double focus);
// Loads the shifted frustum into the projection matrix (reading the viewport
// now) and the eye offset into the model-view matrix; leaves model-view the
// current matrix.
void rcJitterFrustum(double left, double right, double bottom, double top, double zNear, double zFar,
                     double pixelDx, double pixelDy, double eyeDx, double eyeDy, double focus);
