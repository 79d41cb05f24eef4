// The chase and on-board views: eye and axes at every ride step, the culling
// frustum and viewing matrix derived from them, and the perspective matrix.
#include "ride/camera.h"

#include <cfloat>
#include <cmath>

#include "base/display_options.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"

namespace {

// A view direction shorter than this many float steps of the eye's
// coordinates is rounding noise: the eye has met the point it looks at.
constexpr float kResolvableSteps = 64.0f;
// Below this the right vector is too short to give a direction: the view
// looks straight along its up hint.
constexpr float kMinimumRightLength = 1e-6f;

float maxAbs(vec3 v) { return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z))); }

// Computes forward and right from the eye, the target and an up hint. Returns
// 0 without touching the camera when either would degenerate.
int aimAxes(const Camera* camera, vec3 target, vec3 upHint, vec3* forward, vec3* right) {
    vec3 toTarget = rcSub(target, camera->eye);
    float resolution = kResolvableSteps * FLT_EPSILON * (1.0f + maxAbs(camera->eye));
    if (!(rcLength(toTarget) > resolution)) return 0;
    *forward = rcNormalise(toTarget);
    vec3 across = rcCross(*forward, upHint);
    if (!(rcLength(across) > kMinimumRightLength)) return 0;
    *right = rcNormalise(across);
    return 1;
}

// The camera keeps its last valid axes when a new aim degenerates; a camera
// that never had any takes the given fallback so it is never all zero.
void holdAxes(Camera* camera, vec3 forward, vec3 up, vec3 right) {
    if (rcLength(camera->forward) != 0.0f) return;
    camera->forward = forward;
    camera->up = up;
    camera->right = right;
}

void chaseCamera(CoasterState* state, Camera* camera) {
    const vec3 worldUp{0.0f, 0.0f, 1.0f};
    vec3 target = state->frame.position;
    camera->eye = rcAdd(target, rcScale(camera->chaseDirection, camera->chaseDistance));
    vec3 forward, right;
    if (aimAxes(camera, target, worldUp, &forward, &right)) {
        camera->forward = forward;
        camera->right = right;
        camera->up = rcNormalise(rcCross(right, forward));
        return;
    }
    vec3 fallbackForward = rcScale(camera->chaseDirection, -1.0f);
    vec3 fallbackRight = rcNormalise(rcCross(fallbackForward, worldUp));
    holdAxes(camera, fallbackForward, rcNormalise(rcCross(fallbackRight, fallbackForward)),
               fallbackRight);
}

void onBoardCamera(CoasterState* state, float t, Camera* camera, const DisplayOptions* options) {
    float seat = (options->rideCarriage == 0) ? t : rcCarriageParam(state, options->rideCarriage);
    TrackFrame f;
    rcTrackFrame(state, seat, &f);
    // 10 cm above the rail, 3 cm back.
    camera->eye = rcSub(rcAdd(f.position, rcScale(f.normal, 0.1f)), rcScale(f.tangent, 0.03f));
    vec3 target;
    rcTrackPosition(state, t, &target);
    vec3 forward, right;
    if (aimAxes(camera, target, f.normal, &forward, &right)) {
        camera->forward = forward;
        camera->right = right;
        camera->up = rcCross(right, forward);
        // The look-around turn; held axes already carry last step's turn.
        if (options->lookYaw != 0.0f || options->lookPitch != 0.0f) {
            rcRotateFrame(&camera->forward, &camera->up, &camera->right, 0.0f, options->lookYaw,
                          options->lookPitch);
        }
        return;
    }
    holdAxes(camera, f.tangent, f.normal, rcScale(f.side, -1.0f));
}

}  // namespace

void rcInitCamera(CoasterState* state) {
    Camera* camera = &state->camera;
    camera->fovDegrees = 30.0f;
    camera->halfFov = 0.2617994f;
    camera->tanHalfFov = std::tan(camera->halfFov);
    camera->zNear = 0.05f;
    camera->zFar = 50.0f;
    // A window without height has no shape yet; keep the start-up shape.
    camera->aspect = (state->windowHeight > 0)
                         ? static_cast<float>(state->windowWidth) / static_cast<float>(state->windowHeight)
                         : 1.6f;
    camera->chaseDistance = 0.5f;
    camera->chaseDirection = rcNormalise(vec3{-0.3f, -1.0f, 0.5f});
}

void rcUpdateCamera(CoasterState* state, float t, Camera* camera, const DisplayOptions* options) {
    if (options != nullptr && options->onBoardView != 0) {
        onBoardCamera(state, t, camera, options);
    } else {
        chaseCamera(state, camera);
    }
    rcViewFrustum(camera, camera->tanHalfFov, camera->aspect, &camera->frustum);
    rcViewMatrix(camera);
}

void rcViewFrustum(const Camera* camera, float tanHalfFov, float aspect, ViewFrustum* frustum) {
    vec3 u = rcScale(camera->up, tanHalfFov);
    vec3 r = rcScale(camera->right, tanHalfFov * aspect);
    vec3 b = rcAdd(camera->eye, camera->forward);
    frustum->corners[0] = rcAdd(rcAdd(b, u), r);
    frustum->corners[1] = rcAdd(rcSub(b, u), r);
    frustum->corners[2] = rcSub(rcAdd(b, u), r);
    frustum->corners[3] = rcSub(rcSub(b, u), r);
    vec3 e[4];
    for (int i = 0; i < 4; ++i) e[i] = rcSub(frustum->corners[i], camera->eye);
    frustum->planeNormals[0] = rcNormalise(rcCross(e[2], e[0]));  // top
    frustum->planeNormals[1] = rcNormalise(rcCross(e[1], e[3]));  // bottom
    frustum->planeNormals[2] = rcNormalise(rcCross(e[0], e[1]));  // right
    frustum->planeNormals[3] = rcNormalise(rcCross(e[3], e[2]));  // left
}

void rcViewMatrix(Camera* camera) {
    float* m = camera->modelview;
    const vec3 r = camera->right, u = camera->up, f = camera->forward, e = camera->eye;
    m[0] = r.x;
    m[4] = r.y;
    m[8] = r.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = -f.x;
    m[6] = -f.y;
    m[10] = -f.z;
    m[3] = 0.0f;
    m[7] = 0.0f;
    m[11] = 0.0f;
    m[12] = -rcDot(e, r);
    m[13] = -rcDot(e, u);
    m[14] = rcDot(e, f);
    m[15] = 1.0f;
}

void rcProjectionMatrix(Camera* camera) {
    float* p = camera->projection;
    float c = std::cos(camera->halfFov) / std::sin(camera->halfFov);
    rcIdentityMatrix(p);
    float depth = camera->zFar - camera->zNear;
    p[0] = c / camera->aspect;
    p[5] = c;
    p[10] = -(camera->zFar + camera->zNear) / depth;
    p[11] = -1.0f;
    p[14] = -2.0f * camera->zNear * camera->zFar / depth;
    p[15] = 0.0f;
}
