// The chase and on-board views: eye and axes, culling frustum, view and
// projection matrices.
#pragma once

#include "ride/coaster_state.h"

struct DisplayOptions;

// Lens and chase settings; the aspect comes from the state's window size.
void rcInitCamera(CoasterState* state);
// Recomputes the camera for the lead carriage at parameter t (the state's
// frame must already be evaluated at t) in the view the options choose.
void rcUpdateCamera(CoasterState* state, float t, Camera* camera, const DisplayOptions* options);
void rcViewFrustum(const Camera* camera, float tanHalfFov, float aspect, ViewFrustum* frustum);
void rcViewMatrix(Camera* camera);
void rcProjectionMatrix(Camera* camera);
