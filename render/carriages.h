// The train on the banked track, the stippled shadows and the view-volume
// display.
#pragma once

#include "geometry/object_record.h"
#include "render/state_cache.h"
#include "ride/coaster_state.h"

struct DisplayOptions;

void rcSetShadowStipple();
void rcShadowStippleOn(RenderStateCache* cache);
void rcShadowStippleOff(RenderStateCache* cache);
void rcDrawShadows(CoasterState* state, const DisplayOptions* options, RenderStateCache* cache);
void rcDrawCarriages(CoasterState* state, const DisplayOptions* options, RenderStateCache* cache,
                     const ObjectRecord* leadCarriage, const ObjectRecord* carriage);
void rcDrawViewVolume(const ViewFrustum* frustum, const Camera* camera);
void rcDrawCameraAxes(const Camera* camera);
