// Arc length of the track and the gravity-driven ride of the lead carriage.
#include "ride/ride_physics.h"

#include <cmath>

#include "ride/camera.h"
#include "ride/track_curve.h"

namespace {

constexpr float kGravity = 9.81f;
constexpr float kMinimumSpeed = 0.3f;
// Trails up to this many places behind the lead wrap by one period at most.
constexpr int kSingleWrapCarriages = 199;

// The built-in track needs nine levels of halving.
float segmentLengthAt(const CoasterState* state, float a, float b, int depth) {
    float chord = 0.0f;
    if (rcIntervalFlat(state, a, b, depth, &chord)) return chord;
    const float m = (a + b) / 2.0f;
    return segmentLengthAt(state, a, m, depth + 1) + segmentLengthAt(state, m, b, depth + 1);
}

// Brings any parameter into [paramStart, paramEnd] by whole periods.
float wrapFully(const CoasterState* state, double t) {
    double period = static_cast<double>(state->paramEnd) - state->paramStart;
    if (!std::isfinite(t) || !(period > 0.0)) return state->paramStart;
    double offset = std::fmod(t - state->paramStart, period);
    if (offset < 0.0) offset += period;
    float wrapped = static_cast<float>(state->paramStart + offset);
    // Rounding to float may land on paramEnd's neighbour 19, which is the start again.
    if (wrapped > state->paramEnd || wrapped < state->paramStart) wrapped = state->paramStart;
    return wrapped;
}

}  // namespace

float rcSegmentLength(const CoasterState* state, float t0, float t1) {
    return segmentLengthAt(state, t0, t1, 0);
}

void rcInitRide(CoasterState* state, const DisplayOptions* options) {
    state->trackLength = rcSegmentLength(state, state->paramStart, state->paramEnd);
    state->paramPerLength = (state->paramEnd - state->paramStart) / state->trackLength;
    rcTrackFrame(state, state->param, &state->frame);
    rcUpdateCamera(state, state->param, &state->camera, options);
    state->timeStep = 0.0f;
    state->height = state->frame.position.z;
    state->prevHeight = state->height;
}

void rcAdvanceRide(CoasterState* state, const DisplayOptions* options) {
    float dt = rcParamStep(state);
    state->param = rcAdvanceParam(state, state->param, dt);
    rcTrackFrame(state, state->param, &state->frame);
    rcUpdateCamera(state, state->param, &state->camera, options);
    state->prevHeight = state->height;
    state->height = state->frame.position.z;
}

float rcUpdateSpeed(CoasterState* state) {
    // Energy per unit mass left for motion after the last height change.
    float e = kGravity * state->prevHeight + state->speed * state->speed / 2.0f - kGravity * state->height;
    float v = kMinimumSpeed;
    if (e > 0.0f) {
        v = std::sqrt(2.0f * e);
        if (v < kMinimumSpeed) v = kMinimumSpeed;
    }
    state->speed = v;
    return v * state->timeStep;
}

float rcParamStep(CoasterState* state) { return rcUpdateSpeed(state) * state->paramPerLength; }

float rcAdvanceParam(const CoasterState* state, float t, float dt) {
    float next = t + dt;
    if (next > state->paramEnd) next = next - state->paramEnd + state->paramStart;
    // A step longer than a whole lap (a stalled frame at high speed) wraps fully.
    if (!(next >= state->paramStart && next <= state->paramEnd)) {
        next = wrapFully(state, static_cast<double>(t) + dt);
    }
    return next;
}

float rcCarriageParam(const CoasterState* state, int k) {
    if (k < 0 || k > kSingleWrapCarriages) {
        // Trails of a period or more: wrap by whole periods so the parameter
        // always lies on the track.
        return wrapFully(state, static_cast<double>(state->param) - static_cast<double>(RC_CARRIAGE_SPACING) * k);
    }
    float tk = state->param - RC_CARRIAGE_SPACING * static_cast<float>(k);
    if (tk > state->paramEnd) {
        tk = tk - state->paramEnd + state->paramStart;
    } else if (tk < state->paramStart) {
        tk = state->paramEnd - (state->paramStart - tk);
    }
    return tk;
}
