// Closed uniform cubic B-spline evaluation of the track and its bank angles,
// and the row-major matrix helpers that turn a frame about its own axes.
#include "ride/track_curve.h"

#include <cmath>

namespace {

// Stands for 1/6, the common factor of the uniform cubic B-spline weights.
constexpr float kSixth = 0.1666666666f;
constexpr float kDegreesToRadians = 0.017453292f;

// Weights and table rows of the segment that parameter t falls in.
struct SplineSpan {
    float u;
    int rows[4];
};

SplineSpan spanAt(const CoasterState* state, float t) {
    SplineSpan span;
    float f = std::floor(t);
    span.u = t - f;
    int n = state->numControlPoints;
    int segment = static_cast<int>(f) - 3;
    for (int j = 0; j < 4; ++j) {
        // Indices wrap around the closed loop; the positive remainder keeps a
        // stray parameter below the start inside the table.
        int row = (segment + j) % n;
        span.rows[j] = row < 0 ? row + n : row;
    }
    return span;
}

void positionWeights(float u, float w[4]) {
    float u2 = u * u;
    float u3 = u2 * u;
    w[0] = -u3 + 3.0f * u2 - 3.0f * u + 1.0f;
    w[1] = 3.0f * u3 - 6.0f * u2 + 4.0f;
    w[2] = -3.0f * u3 + 3.0f * u2 + 3.0f * u + 1.0f;
    w[3] = u3;
}

void derivativeWeights(float u, float w[4]) {
    float u2 = u * u;
    w[0] = -3.0f * u2 + 6.0f * u - 3.0f;
    w[1] = 9.0f * u2 - 12.0f * u;
    w[2] = -9.0f * u2 + 6.0f * u + 3.0f;
    w[3] = 3.0f * u2;
}

// Weighted sum of three columns of a table, in row order, then the 1/6.
vec3 blend(const float (*table)[4], const SplineSpan& span, const float w[4]) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    for (int j = 0; j < 4; ++j) {
        const float* row = table[span.rows[j]];
        x += w[j] * row[0];
        y += w[j] * row[1];
        z += w[j] * row[2];
    }
    return vec3{x * kSixth, y * kSixth, z * kSixth};
}

// Sets the upper 3 x 3 block of an identity matrix from three rows.
void setRows(float m[16], vec3 r0, vec3 r1, vec3 r2) {
    rcIdentityMatrix(m);
    m[0] = r0.x; m[1] = r0.y; m[2] = r0.z;
    m[4] = r1.x; m[5] = r1.y; m[6] = r1.z;
    m[8] = r2.x; m[9] = r2.y; m[10] = r2.z;
}

vec3 apply(const float m[16], vec3 v) {
    return vec3{m[0] * v.x + m[1] * v.y + m[2] * v.z,
                m[4] * v.x + m[5] * v.y + m[6] * v.z,
                m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

}  // namespace

void rcTrackPosition(const CoasterState* state, float t, vec3* point) {
    SplineSpan span = spanAt(state, t);
    float w[4];
    positionWeights(span.u, w);
    *point = blend(state->controlPoints, span, w);
}

void rcTrackPositionAndTangent(const CoasterState* state, float t, vec3* point, vec3* derivative) {
    SplineSpan span = spanAt(state, t);
    float w[4];
    float d[4];
    positionWeights(span.u, w);
    derivativeWeights(span.u, d);
    *point = blend(state->controlPoints, span, w);
    *derivative = blend(state->controlPoints, span, d);
}

void rcTrackBank(const CoasterState* state, float t, float angles[3]) {
    SplineSpan span = spanAt(state, t);
    float w[4];
    positionWeights(span.u, w);
    vec3 bank = blend(state->bankAngles, span, w);
    angles[0] = bank.x;
    angles[1] = bank.y;
    angles[2] = bank.z;
}

void rcTrackFrame(const CoasterState* state, float t, TrackFrame* frame) {
    rcTrackPositionAndTangent(state, t, &frame->position, &frame->tangent);
    frame->tangent = rcNormalise(frame->tangent);
    // Level side vector to the left of travel; a vertical or zero tangent
    // leaves it (and the normal) zero.
    frame->side = rcNormalise(rcCross(frame->tangent, vec3{0.0f, 0.0f, -1.0f}));
    frame->normal = rcNormalise(rcCross(frame->tangent, frame->side));
    rcTrackBank(state, t, frame->bank);
    rcRotateFrame(&frame->tangent, &frame->normal, &frame->side, frame->bank[0], frame->bank[1],
                  frame->bank[2]);
}

bool rcIntervalFlat(const CoasterState* state, float a, float b, int depth, float* chord) {
    vec3 pa, pb, pm;
    const float m = (a + b) / 2.0f;
    rcTrackPosition(state, a, &pa);
    rcTrackPosition(state, b, &pb);
    rcTrackPosition(state, m, &pm);
    *chord = rcLength(rcSub(pb, pa));
    const float d1 = rcLength(rcSub(pm, pa));
    const float d2 = rcLength(rcSub(pb, pm));
    const float error = std::fabs((d1 + d2) - *chord);
    return error < state->curveTolerance || depth >= RC_FLATNESS_DEPTH_LIMIT || !(m > a && m < b);
}

void rcRotateFrame(vec3* forward, vec3* up, vec3* side, float roll, float yaw, float pitch) {
    float alpha = roll * kDegreesToRadians;
    float beta = yaw * kDegreesToRadians;
    float gamma = pitch * kDegreesToRadians;
    if (alpha == 0.0f && beta == 0.0f && gamma == 0.0f) return;

    // Into the frame's own coordinates: forward -> x, side -> y, up -> z.
    float basis[16];
    setRows(basis, *forward, *side, *up);
    rcTransformVectors(basis, forward, up, side);

    // R = Rz(yaw) * Rx(roll) * Ry(pitch): pitch first, then roll, then yaw.
    float rotation[16];
    float step[16];
    rcIdentityMatrix(rotation);
    float c = std::cos(gamma), s = std::sin(gamma);
    setRows(step, vec3{c, 0.0f, -s}, vec3{0.0f, 1.0f, 0.0f}, vec3{s, 0.0f, c});
    rcMultMatrix(step, rotation, rotation);
    c = std::cos(alpha);
    s = std::sin(alpha);
    setRows(step, vec3{1.0f, 0.0f, 0.0f}, vec3{0.0f, c, -s}, vec3{0.0f, s, c});
    rcMultMatrix(step, rotation, rotation);
    c = std::cos(beta);
    s = std::sin(beta);
    setRows(step, vec3{c, -s, 0.0f}, vec3{s, c, 0.0f}, vec3{0.0f, 0.0f, 1.0f});
    rcMultMatrix(step, rotation, rotation);
    rcTransformVectors(rotation, forward, up, side);

    // Back to world coordinates. A zero forward has no inverse basis; the
    // identity then stands in so the output is still defined.
    float inverse[16];
    rcIdentityMatrix(inverse);
    rcInvertRigidMatrix(basis, inverse);
    rcTransformVectors(inverse, forward, up, side);
}

void rcTransformVectors(const float m[16], vec3* a, vec3* b, vec3* c) {
    *a = apply(m, *a);
    *b = apply(m, *b);
    *c = apply(m, *c);
}

void rcInvertRigidMatrix(const float m[16], float out[16]) {
    float s = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    if (s == 0.0f) return;
    float k = 1.0f / s;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[4 * r + c] = k * m[4 * c + r];
    }
    for (int r = 0; r < 3; ++r) {
        out[4 * r + 3] = -(out[4 * r + 0] * m[3] + out[4 * r + 1] * m[7] + out[4 * r + 2] * m[11]);
    }
    out[12] = 0.0f;
    out[13] = 0.0f;
    out[14] = 0.0f;
    out[15] = 1.0f;
}

void rcMultMatrix(const float a[16], const float b[16], float out[16]) {
    // b is copied first so out may alias it.
    float bc[16];
    for (int i = 0; i < 16; ++i) bc[i] = b[i];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[4 * i + k] * bc[4 * k + j];
            out[4 * i + j] = sum;
        }
    }
}
