// One picture of the ride: sky, terrain, shadows, track and supports,
// carriages and the optional view volume; the fixed lighting, material and
// fog; the depth-range alternation; culling and the level choice.
#pragma once

#include <cstdint>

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

// How the scene pass draws one track section.
struct SectionChoice {
    int32_t drawn;        // 0: left out, out of view
    int32_t level;        // the record level drawn, 0 ... 2
    int32_t levelColour;  // 1: drawn in its level's colour instead of the track's
};

// Decides, without GL, whether and at which level the scene pass draws track
// section `section` (0 ... numSections - 1). With application culling on the
// sections out of view are left out and the others drawn at the level their
// distance gives, in the level's colour when level colouring is on. Without
// it, and in every antialiasing pass (the culling and the level choice would
// differ between the jittered passes), every section is drawn at level 0 in
// the track's colour.
SectionChoice rcChooseSection(const CoasterState* state, const DisplayOptions* options, int section);

bool rcSectionVisible(const ObjectRecord* record, const Camera* camera);
// 0, 1 or 2 by the squared distance of the record's centre from the eye.
int rcSelectLevel(const ObjectRecord* record, const Camera* camera);
