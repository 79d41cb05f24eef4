// Arc length of the track and the gravity-driven ride.
#pragma once

#include "ride/coaster_state.h"

struct DisplayOptions;

// Curve parameter between neighbouring carriages.
constexpr float RC_CARRIAGE_SPACING = 0.08f;

float rcSegmentLength(const CoasterState* state, float t0, float t1);
// Measures the track and prepares the first step.
void rcInitRide(CoasterState* state, const DisplayOptions* options);
// One step: speed from the energy balance, new parameter, frame and camera.
void rcAdvanceRide(CoasterState* state, const DisplayOptions* options);
float rcUpdateSpeed(CoasterState* state);
float rcParamStep(CoasterState* state);
float rcAdvanceParam(const CoasterState* state, float t, float dt);
// Parameter of carriage k (k >= 0), k places behind the lead carriage.
float rcCarriageParam(const CoasterState* state, int k);
