// One picture of the ride: sky, terrain, shadows, track and supports,
// carriages and the optional view volume; the fixed lighting, material and
// fog; the depth-range alternation; culling and the level choice.
#pragma once

#include "geometry/object_record.h"
#include "render/state_cache.h"
#include "ride/coaster_state.h"

struct DisplayOptions;
struct FeedbackCapture;

// The four scenery and carriage objects the scene pass draws.
struct SceneObjects {
    ObjectRecord sky;
    ObjectRecord terrain;
    ObjectRecord leadCarriage;
    ObjectRecord carriage;
};

void rcSetupLights();
void rcSetupMaterial();
void rcSetupFog();

// Alternates the depth-range half, so the depth buffer never needs clearing.
void rcSwapDepthHalf(RenderStateCache* cache);

// Expects the camera's view matrix in the model-view matrix and the
// projection set. frameRate is the rate the feedback report multiplies by.
void rcDrawScene(CoasterState* state, const DisplayOptions* options, RenderStateCache* cache,
                 FeedbackCapture* feedback, float frameRate, const SceneObjects* objects);

bool rcSectionVisible(const ObjectRecord* record, const Camera* camera);
// 0, 1 or 2 by the squared distance of the record's centre from the eye.
int rcSelectLevel(const ObjectRecord* record, const Camera* camera);
