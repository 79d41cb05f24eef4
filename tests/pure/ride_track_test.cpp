// Track curve evaluation, the banked frame and the frame matrix helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "ride/coaster_state.h"
#include "ride/track_curve.h"

namespace {

CoasterState rcBuiltInTrack() {
    CoasterState state{};
    rcInitTrack(&state);
    return state;
}

void rcExpectNear(vec3 actual, vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A control-point row holds four floats, and the position is its first three.
vec3 rcRow(const float row[4]) { return vec3{row[0], row[1], row[2]}; }

TEST(TrackCurve, StartPointAndDerivativeBlendTheFirstControlPoints) {
    CoasterState state = rcBuiltInTrack();
    vec3 p0 = rcRow(state.controlPoints[0]);
    vec3 p1 = rcRow(state.controlPoints[1]);
    vec3 p2 = rcRow(state.controlPoints[2]);

    vec3 point, derivative;
    rcTrackPositionAndTangent(&state, 3.0f, &point, &derivative);
    // The curve is a uniform cubic B-spline. At the start of a segment the point is (p0 + 4 p1 +
    // p2) / 6, and the derivative is (p2 - p0) / 2.
    rcExpectNear(point, rcScale(rcAdd(rcAdd(p0, rcScale(p1, 4.0f)), p2), 1.0f / 6.0f), 1e-6f);
    rcExpectNear(derivative, rcScale(rcSub(p2, p0), 0.5f), 1e-6f);

    vec3 alone;
    rcTrackPosition(&state, 3.0f, &alone);
    EXPECT_EQ(alone.x, point.x);
    EXPECT_EQ(alone.y, point.y);
    EXPECT_EQ(alone.z, point.z);

    float bank[3];
    rcTrackBank(&state, 3.0f, bank);
    // The bank angles use the same blend: (20 + 4 * 10 - 10) / 6 = 50 / 6.
    EXPECT_NEAR(bank[0], (20.0f + 4.0f * 10.0f - 10.0f) / 6.0f, 1e-5f);
    EXPECT_EQ(bank[1], 0.0f);
    EXPECT_EQ(bank[2], 0.0f);
}

TEST(TrackCurve, LoopClosesAtTheEndOfTheRange) {
    CoasterState state = rcBuiltInTrack();
    vec3 start, end, wrapped;
    rcTrackPosition(&state, 3.0f, &start);
    rcTrackPosition(&state, state.paramEnd, &end);
    rcTrackPosition(&state, 19.0f, &wrapped);
    EXPECT_LT(rcLength(rcSub(end, start)), 1e-4f);
    // 19 selects control points 16..19, i.e. 0..3 again: bit for bit the start.
    EXPECT_EQ(wrapped.x, start.x);
    EXPECT_EQ(wrapped.y, start.y);
    EXPECT_EQ(wrapped.z, start.z);
    // The end parameter lies in segment 15, the last of the 16 control-point windows.
    EXPECT_EQ(std::floor(state.paramEnd) - 3.0f, 15.0f);
}

TEST(TrackCurve, HeightStaysBetweenKnownLowestAndHighestPoints) {
    CoasterState state = rcBuiltInTrack();
    vec3 lowest;
    rcTrackPosition(&state, 17.0f, &lowest);
    EXPECT_NEAR(lowest.z, 0.2f, 1e-6f);

    float minZ = 1e9f, maxZ = -1e9f, maxAt = 0.0f;
    for (int i = 0; i <= 16000; ++i) {
        float t = 3.0f + 0.001f * static_cast<float>(i);
        // Sampling at steps of 0.001 from 3 runs over the end, so the last samples are clamped to
        // paramEnd.
        if (t > state.paramEnd) t = state.paramEnd;
        vec3 p;
        rcTrackPosition(&state, t, &p);
        minZ = std::fmin(minZ, p.z);
        if (p.z > maxZ) {
            maxZ = p.z;
            maxAt = t;
        }
    }
    EXPECT_NEAR(minZ, 0.2f, 1e-4f);
    EXPECT_GT(minZ, 0.0f);
    EXPECT_NEAR(maxZ, 1.91f, 0.01f);
    EXPECT_NEAR(maxAt, 3.94f, 0.02f);
}

TEST(TrackCurve, FramesAreOrthonormalAndRightHandedAlongTheTrack) {
    CoasterState state = rcBuiltInTrack();
    for (float t = 3.0f; t < 19.0f; t += 0.37f) {
        TrackFrame f;
        rcTrackFrame(&state, t, &f);
        SCOPED_TRACE(t);
        EXPECT_NEAR(rcLength(f.tangent), 1.0f, 1e-5f);
        EXPECT_NEAR(rcLength(f.side), 1.0f, 1e-5f);
        EXPECT_NEAR(rcLength(f.normal), 1.0f, 1e-5f);
        EXPECT_NEAR(rcDot(f.tangent, f.side), 0.0f, 1e-5f);
        EXPECT_NEAR(rcDot(f.tangent, f.normal), 0.0f, 1e-5f);
        // A right-handed frame needs tangent cross side to give the normal.
        rcExpectNear(rcCross(f.tangent, f.side), f.normal, 1e-5f);
    }
}

TEST(TrackCurve, UnbankedFrameIsLeftExactlyAsBuilt) {
    // A copy of the built-in track with every bank angle zero.
    static const float noBank[16][4] = {};
    CoasterState state = rcBuiltInTrack();
    // The zero-initialised static array has the shape of bankAngles, 16 rows of 4, and stays alive
    // for as long as state points to it.
    state.bankAngles = noBank;

    TrackFrame f;
    rcTrackFrame(&state, 5.3f, &f);
    vec3 p, d;
    rcTrackPositionAndTangent(&state, 5.3f, &p, &d);
    vec3 tangent = rcNormalise(d);
    vec3 side = rcNormalise(vec3{-tangent.y, tangent.x, 0.0f});
    vec3 normal = rcNormalise(rcCross(tangent, side));
    // Bit-for-bit equality shows that a zero bank applies no rotation at all, not even an identity
    // one that could round. The side is the horizontal perpendicular (-ty, tx, 0), and the normal
    // is tangent cross side.
    EXPECT_EQ(f.tangent.x, tangent.x);
    EXPECT_EQ(f.tangent.y, tangent.y);
    EXPECT_EQ(f.tangent.z, tangent.z);
    EXPECT_EQ(f.side.x, side.x);
    EXPECT_EQ(f.side.y, side.y);
    EXPECT_EQ(f.side.z, side.z);
    EXPECT_EQ(f.normal.x, normal.x);
    EXPECT_EQ(f.normal.y, normal.y);
    EXPECT_EQ(f.normal.z, normal.z);
}

// One angle at a time on the level frame (forward +x, up +z, side +y).
struct RotationCase {
    const char* name;
    float roll, yaw, pitch;
    vec3 forward, up, side;
};

TEST(TrackRotateFrame, SingleAnglesTurnTheLevelFrame) {
    // Roll turns about forward, yaw about up, and pitch about side. For example, roll 90 takes up
    // (0, 0, 1) to (0, -1, 0).
    const RotationCase cases[] = {
        {"roll 90", 90.0f, 0.0f, 0.0f, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {"yaw 90", 0.0f, 90.0f, 0.0f, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {"pitch 90", 0.0f, 0.0f, 90.0f, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {"roll -45", -45.0f, 0.0f, 0.0f, {1, 0, 0}, {0, 0.70710678f, 0.70710678f},
         {0, 0.70710678f, -0.70710678f}},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        vec3 forward{1, 0, 0}, up{0, 0, 1}, side{0, 1, 0};
        rcRotateFrame(&forward, &up, &side, c.roll, c.yaw, c.pitch);
        rcExpectNear(forward, c.forward, 1e-6f);
        rcExpectNear(up, c.up, 1e-6f);
        rcExpectNear(side, c.side, 1e-6f);
    }
}

TEST(TrackRotateFrame, AnglesApplyPitchThenRollThenYawAboutTheOriginalAxes) {
    // Pitch 90 sends forward to up; roll about the original forward axis then
    // carries it to -side; yaw about the original up leaves the pair in the
    // forward-side plane and turns it.
    vec3 forward{1, 0, 0}, up{0, 0, 1}, side{0, 1, 0};
    rcRotateFrame(&forward, &up, &side, 90.0f, 0.0f, 90.0f);
    rcExpectNear(forward, vec3{0, -1, 0}, 1e-6f);
    // Checking forward plus the handedness of the result fixes the whole frame without listing up
    // and side.
    rcExpectNear(rcCross(forward, side), up, 1e-6f);
}

TEST(TrackRotateFrame, AllZeroAnglesChangeNothing) {
    // The frame is deliberately not orthonormal. Zero angles must still leave it bit for bit as
    // given.
    vec3 forward{0.3f, 0.4f, 0.5f}, up{1, 2, 3}, side{-1, 0, 7};
    rcRotateFrame(&forward, &up, &side, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(forward.x, 0.3f);
    EXPECT_EQ(up.y, 2.0f);
    EXPECT_EQ(side.z, 7.0f);
}

TEST(TrackRotateFrame, ZeroFrameStaysZero) {
    // A zero frame has nothing to rotate, and the result must not turn into NaN.
    vec3 forward{0, 0, 0}, up{0, 0, 0}, side{0, 0, 0};
    rcRotateFrame(&forward, &up, &side, 30.0f, 10.0f, 5.0f);
    rcExpectNear(forward, vec3{0, 0, 0}, 0.0f);
    rcExpectNear(up, vec3{0, 0, 0}, 0.0f);
    rcExpectNear(side, vec3{0, 0, 0}, 0.0f);
}

TEST(TrackMatrix, RigidInverseUndoesRotationScaleAndTranslation) {
    // Rotation by 90 degrees about z, scaled by 2, translated by (1, 2, 3).
    const float m[16] = {0, -2, 0, 1,  //
                         2, 0, 0, 2,   //
                         0, 0, 2, 3,   //
                         0, 0, 0, 1};
    float inverse[16];
    rcInvertRigidMatrix(m, inverse);
    float product[16];
    rcMultMatrix(inverse, m, product);
    // The matrix is row-major, with the translation in elements 3, 7 and 11. The inverse of a
    // scaled rotation is its transpose divided by the scale squared: inverse[1] = m[4] / 4 = 0.5.
    // i % 5 == 0 picks the diagonal: 0, 5, 10 and 15.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-6f) << i;
    EXPECT_FLOAT_EQ(inverse[1], 0.5f);
    EXPECT_FLOAT_EQ(inverse[4], -0.5f);
    EXPECT_FLOAT_EQ(inverse[3], -1.0f);  // -(0*1 + 0.5*2 + 0*3)
}

TEST(TrackMatrix, RigidInverseOfZeroFirstRowLeavesOutputUntouched) {
    // With a zero first row the scale cannot be derived. The inverse is skipped and out keeps its
    // 42s.
    const float m[16] = {0, 0, 0, 5, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    float out[16];
    for (int i = 0; i < 16; ++i) out[i] = 42.0f;
    rcInvertRigidMatrix(m, out);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], 42.0f);
}

TEST(TrackMatrix, ProductMayOverwriteItsRightOperand) {
    const float a[16] = {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float b[16] = {1, 0, 0, 3, 0, 1, 0, 4, 0, 0, 1, 5, 0, 0, 0, 1};
    // Passing b as both input and output must still give a times the original b. Row 0 of a times
    // column 3 of b gives 1 * 3 + 2 * 4 = 11.
    rcMultMatrix(a, b, b);
    const float expected[16] = {1, 2, 0, 11, 0, 1, 0, 4, 0, 0, 1, 5, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], expected[i]) << i;
}

TEST(TrackMatrix, TransformVectorsUsesTheRowsOfTheUpperBlock) {
    const float m[16] = {0, 1, 0, 9, -1, 0, 0, 9, 0, 0, 2, 9, 9, 9, 9, 9};
    vec3 a{1, 0, 0}, b{0, 1, 0}, c{1, 2, 3};
    // Each vector v becomes (row0 . v, row1 . v, row2 . v) from the upper 3 x 3 block, so c = (1,
    // 2, 3) becomes (2, -1, 6). The 9s in the translation column and the bottom row are ignored.
    rcTransformVectors(m, &a, &b, &c);
    rcExpectNear(a, vec3{0, -1, 0}, 0.0f);
    rcExpectNear(b, vec3{1, 0, 0}, 0.0f);
    rcExpectNear(c, vec3{2, -1, 6}, 0.0f);
}

}  // namespace
