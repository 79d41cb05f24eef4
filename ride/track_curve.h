// Evaluation of the closed cubic B-spline track and its bank-angle channel,
// and the small row-major 4 x 4 matrix helpers that rotate a frame about its
// own axes. Pure: reads the state's tables, writes only its outputs.
#pragma once

#include "ride/coaster_state.h"

// Parameters must lie in [paramStart, paramEnd] (or be one period above it).
void rcTrackPosition(const CoasterState* state, float t, vec3* point);
void rcTrackPositionAndTangent(const CoasterState* state, float t, vec3* point, vec3* derivative);
void rcTrackBank(const CoasterState* state, float t, float angles[3]);
void rcTrackFrame(const CoasterState* state, float t, TrackFrame* frame);

// The flatness test of the length measurement and of the section sampler.
// The interval [a, b] is taken as its chord when the way through its
// midpoint is longer than the chord by less than the state's tolerance, or
// when it must not be split any further: at RC_FLATNESS_DEPTH_LIMIT
// halvings (the bound keeps a zero, negative or NaN tolerance from
// splitting for ever) or when float has no parameter between a and b.
// Writes the chord's length.
enum { RC_FLATNESS_DEPTH_LIMIT = 16 };
bool rcIntervalFlat(const CoasterState* state, float a, float b, int depth, float* chord);

// Rotates three direction vectors in place about their own axes: pitch,
// then roll, then yaw, all about the axes they had before the call; angles
// in degrees. All three zero: nothing is changed.
void rcRotateFrame(vec3* forward, vec3* up, vec3* side, float roll, float yaw, float pitch);

// Row-major matrices: element (row r, column c) at index 4r + c.
void rcTransformVectors(const float m[16], vec3* a, vec3* b, vec3* c);
// Leaves out untouched when the first row of m is zero.
void rcInvertRigidMatrix(const float m[16], float out[16]);
// out = a * b; out may be b but not a.
void rcMultMatrix(const float a[16], const float b[16], float out[16]);
