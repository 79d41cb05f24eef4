// The train on the banked track, the stippled shadows and the view-volume
// display.
#pragma once

#include <cstdint>

#include "geometry/object_record.h"
#include "render/state_cache.h"
#include "ride/coaster_state.h"

struct DisplayOptions;

enum { RC_SHADOW_STIPPLE_BYTES = 128 };

// The shadow's 32 x 32 polygon stipple, bottom row first, 4 bytes a row,
// most significant bit first: it passes exactly the window pixels (x, y)
// with x + y even, a one-pixel checkerboard over half the pixels.
const uint8_t* rcShadowStipplePattern();

// The carriage orientation for glMultMatrixf (column-major): columns
// (tangent, 0), (side, 0), (normal, 0), (0, 0, 0, 1). The model's x axis
// points along the track, y to the left of travel, z along the banked normal.
void rcCarriageMatrix(const TrackFrame* frame, float out[16]);

void rcSetShadowStipple();
void rcShadowStippleOn(RenderStateCache* cache);
void rcShadowStippleOff(RenderStateCache* cache);
void rcDrawShadows(CoasterState* state, const DisplayOptions* options, RenderStateCache* cache);
void rcDrawCarriages(CoasterState* state, const DisplayOptions* options, RenderStateCache* cache,
                     const ObjectRecord* leadCarriage, const ObjectRecord* carriage);
void rcDrawViewVolume(const ViewFrustum* frustum, const Camera* camera);
void rcDrawCameraAxes(const Camera* camera);
