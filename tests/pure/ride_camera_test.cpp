// The chase and on-board views, the culling frustum and both matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "base/display_options.h"
#include "ride/camera.h"
#include "ride/coaster_state.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"
#include "tests/pure/ride_fixture.h"

namespace {

// This is 180 / pi, turning the radians from atan2 into degrees.
constexpr float kDegrees = 57.29577951f;

void rcExpectNear(vec3 actual, vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The view axes must be unit length and pairwise perpendicular, whichever view produced them.
void rcExpectUnitAxes(const Camera& c) {
    EXPECT_NEAR(rcLength(c.forward), 1.0f, 1e-5f);
    EXPECT_NEAR(rcLength(c.up), 1.0f, 1e-5f);
    EXPECT_NEAR(rcLength(c.right), 1.0f, 1e-5f);
    EXPECT_NEAR(rcDot(c.forward, c.up), 0.0f, 1e-5f);
    EXPECT_NEAR(rcDot(c.forward, c.right), 0.0f, 1e-5f);
    EXPECT_NEAR(rcDot(c.up, c.right), 0.0f, 1e-5f);
}


TEST(Camera, InitSetsLensAndChaseSettings) {
    RideFixture r;
    const Camera& c = r.state.camera;
    // The 320 x 200 window gives an aspect of 1.6. Half of 30 degrees is 0.2617994 radians, and
    // tan 15 degrees is 0.267949.
    EXPECT_EQ(c.fovDegrees, 30.0f);
    EXPECT_EQ(c.halfFov, 0.2617994f);
    EXPECT_NEAR(c.tanHalfFov, 0.267949f, 1e-6f);
    EXPECT_EQ(c.zNear, 0.05f);
    EXPECT_EQ(c.zFar, 50.0f);
    EXPECT_EQ(c.aspect, 1.6f);
    EXPECT_EQ(c.chaseDistance, 0.5f);
    // This is the unit vector along (-0.6, -2, 1), which has length about 2.315.
    rcExpectNear(c.chaseDirection, vec3{-0.2591606f, -0.8638687f, 0.4319343f}, 1e-6f);
}

TEST(Camera, StartChaseViewLooksAtTheLeadCarriage) {
    RideFixture r;
    const Camera& c = r.state.camera;
    // The eye sits chaseDistance along chaseDirection from the lead carriage: 0.5 * -0.2591606
    // gives -0.1296. The view then looks back along -chaseDirection at the carriage, and the right
    // axis stays horizontal.
    rcExpectNear(rcSub(c.eye, r.state.frame.position), vec3{-0.1296f, -0.4319f, 0.2160f}, 1e-4f);
    rcExpectNear(c.forward, rcScale(c.chaseDirection, -1.0f), 1e-6f);
    rcExpectNear(c.right, vec3{0.9578f, -0.2873f, 0.0f}, 1e-4f);
    rcExpectNear(c.up, vec3{0.1241f, 0.4137f, 0.9019f}, 1e-4f);
    rcExpectUnitAxes(c);
}

TEST(Camera, FrustumPlanesPassThroughTheEyeAndFaceInwards) {
    RideFixture r;
    const Camera& c = r.state.camera;
    const ViewFrustum& f = c.frustum;
    float t = c.tanHalfFov, a = c.aspect;
    vec3 centre = rcAdd(c.eye, c.forward);
    // The corners lie on the plane one unit in front of the eye, half t high and half t * a wide.
    // Corner 0 is top-right and corner 3 is bottom-left.
    rcExpectNear(f.corners[0], rcAdd(centre, rcAdd(rcScale(c.up, t), rcScale(c.right, t * a))), 1e-6f);
    rcExpectNear(f.corners[3], rcSub(centre, rcAdd(rcScale(c.up, t), rcScale(c.right, t * a))), 1e-6f);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rcLength(f.planeNormals[i]), 1.0f, 1e-5f);
        // The view axis lies inside every plane; the opposite corners too.
        EXPECT_GT(rcDot(f.planeNormals[i], c.forward), 0.0f);
    }
    // Top plane: the bottom corners are inside, a point above the top edge is not.
    EXPECT_GT(rcDot(f.planeNormals[0], rcSub(f.corners[1], c.eye)), 0.0f);
    // A point one up-vector above the top-right corner must fall outside the top plane.
    EXPECT_LT(rcDot(f.planeNormals[0], rcSub(rcAdd(f.corners[0], c.up), c.eye)), 0.0f);
    // Right plane: the left corners are inside.
    EXPECT_GT(rcDot(f.planeNormals[2], rcSub(f.corners[2], c.eye)), 0.0f);
    // Corner 0 lies on the top and right planes and strictly inside the other two.
    EXPECT_GT(rcDot(f.planeNormals[3], rcSub(f.corners[0], c.eye)), 0.0f);
    EXPECT_GT(rcDot(f.planeNormals[1], rcSub(f.corners[0], c.eye)), 0.0f);
}

TEST(Camera, ViewMatrixMovesTheEyeToTheOriginLookingDownMinusZ) {
    RideFixture r;
    const Camera& c = r.state.camera;
    const float* m = c.modelview;
    auto apply = [m](vec3 p) {
        // The matrix is column-major in the OpenGL layout, with the translation in elements 12 to
        // 14.
        return vec3{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                    m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    };
    // The eye maps to the origin, forward to -z, up to +y and right to +x, which is OpenGL's eye
    // space.
    rcExpectNear(apply(c.eye), vec3{0, 0, 0}, 1e-6f);
    rcExpectNear(apply(rcAdd(c.eye, c.forward)), vec3{0, 0, -1}, 1e-6f);
    rcExpectNear(apply(rcAdd(c.eye, c.up)), vec3{0, 1, 0}, 1e-6f);
    rcExpectNear(apply(rcAdd(c.eye, c.right)), vec3{1, 0, 0}, 1e-6f);
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[7], 0.0f);
    EXPECT_EQ(m[11], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
}

TEST(Camera, ProjectionFor320By200Window) {
    RideFixture r;
    rcProjectionMatrix(&r.state.camera);
    const float* p = r.state.camera.projection;
    // The values follow the OpenGL perspective layout. p[5] = 1 / tan 15 degrees = 3.7321, and
    // p[0] = p[5] / 1.6 = 2.3325. p[10] = -(far + near) / (far - near), and p[14] = -2 * far *
    // near / (far - near) = -5 / 49.95.
    EXPECT_NEAR(p[0], 2.3325f, 1e-3f);
    EXPECT_NEAR(p[5], 3.7321f, 1e-3f);
    EXPECT_NEAR(p[10], -50.05f / 49.95f, 1e-6f);
    EXPECT_EQ(p[11], -1.0f);
    EXPECT_NEAR(p[14], -0.1001f, 1e-4f);
    EXPECT_EQ(p[15], 0.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13}) EXPECT_EQ(p[i], 0.0f) << i;
}

TEST(Camera, LookAnglesDoNotTurnTheChaseView) {
    RideFixture r;
    Camera before = r.state.camera;
    r.options.lookYaw = 33.0f;
    r.options.lookPitch = -12.0f;
    r.update();
    // The look angles are ignored by the chase view, so its axes must match bit for bit.
    rcExpectNear(r.state.camera.forward, before.forward, 0.0f);
    rcExpectNear(r.state.camera.up, before.up, 0.0f);
}

// Angle of the view below the seat's direction of travel, in degrees.
float rcAngleBelowTravel(const CoasterState& state, const DisplayOptions& options) {
    TrackFrame seat;
    // Carriage 0 uses the lead parameter itself; other seats use their trailing parameter.
    float s = options.rideCarriage == 0 ? state.param : rcCarriageParam(&state, options.rideCarriage);
    rcTrackFrame(&state, s, &seat);
    const vec3& f = state.camera.forward;
    // The result is positive when the view points below the seat's tangent, toward the track, and
    // negative above it.
    return std::atan2(-rcDot(f, seat.normal), rcDot(f, seat.tangent)) * kDegrees;
}

TEST(Camera, OnBoardLeadSeatLooksDownAtTheRailThenPitchesUp) {
    RideFixture r;
    r.options.onBoardView = 1;
    r.options.lookPitch = 0.0f;
    r.update();
    const Camera& c = r.state.camera;
    // 10 cm above and 3 cm behind the rail point: aimed 73.3 degrees down.
    EXPECT_NEAR(rcAngleBelowTravel(r.state, r.options), 73.3f, 0.1f);
    rcExpectNear(c.eye,
                 rcSub(rcAdd(r.state.frame.position, rcScale(r.state.frame.normal, 0.1f)),
                       rcScale(r.state.frame.tangent, 0.03f)),
                 1e-6f);
    rcExpectUnitAxes(c);

    r.options.lookPitch = 60.0f;
    r.update();
    EXPECT_NEAR(rcAngleBelowTravel(r.state, r.options), 13.3f, 0.1f);
    rcExpectUnitAxes(r.state.camera);
}

TEST(Camera, OnBoardFromARearSeatLooksAboveTravelWithTheStartPitch) {
    RideFixture r;
    r.options.onBoardView = 1;
    r.options.lastCarriage = 3;
    for (int seat = 1; seat <= 3; ++seat) {
        SCOPED_TRACE(seat);
        r.options.rideCarriage = seat;
        r.update();
        // With the default look pitch, every rear seat from 1 to 3 looks above its direction of
        // travel.
        EXPECT_LT(rcAngleBelowTravel(r.state, r.options), 0.0f);
        rcExpectUnitAxes(r.state.camera);
    }
}

TEST(Camera, OnBoardYawNinetyFacesTheRightOfTheTrack) {
    RideFixture r;
    r.options.onBoardView = 1;
    r.options.lookPitch = 0.0f;
    r.update();
    vec3 right = r.state.camera.right;
    r.options.lookYaw = 90.0f;
    r.update();
    // A yaw of 90 degrees turns the view onto the right axis it had at yaw 0.
    rcExpectNear(r.state.camera.forward, right, 1e-6f);
}

TEST(Camera, ToggledViewReturnsToTheSameChaseCamera) {
    RideFixture r;
    Camera chase = r.state.camera;
    r.options.onBoardView = 1;
    r.update();
    r.options.onBoardView = 0;
    r.update();
    rcExpectNear(r.state.camera.eye, chase.eye, 0.0f);
    rcExpectNear(r.state.camera.forward, chase.forward, 0.0f);
    // The chase camera is rebuilt from the frame and its settings alone, so the on-board view
    // leaves no trace once it is toggled off.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.state.camera.modelview[i], chase.modelview[i]);
}

// The Z key: the distance shrinks by 0.1 per press, worked in double and stored as float.
void rcPressCloser(Camera* camera) { camera->chaseDistance = static_cast<float>(camera->chaseDistance - 0.1); }

TEST(Camera, ChaseEyeOnTheCarriageKeepsTheLastAxes) {
    RideFixture r;
    Camera before = r.state.camera;
    // Five presses of 0.1 worked in double do not reach zero from 0.5f. They leave a tiny positive
    // distance, which the next two checks pin down.
    for (int i = 0; i < 5; ++i) rcPressCloser(&r.state.camera);
    EXPECT_GT(r.state.camera.chaseDistance, 0.0f);
    EXPECT_LT(r.state.camera.chaseDistance, 1e-6f);
    // Along the whole track the tiny remainder is lost against the
    // position; the view keeps its axes instead of going zero or random.
    for (float t = r.state.paramStart; t < r.state.paramEnd; t += 0.25f) {
        SCOPED_TRACE(t);
        r.state.param = t;
        rcTrackFrame(&r.state, t, &r.state.frame);
        r.update();
        const Camera& c = r.state.camera;
        rcExpectNear(c.eye, r.state.frame.position, 1e-6f);
        rcExpectNear(c.forward, before.forward, 0.0f);
        rcExpectNear(c.up, before.up, 0.0f);
        rcExpectNear(c.right, before.right, 0.0f);
        // Every matrix element must be finite, so no division by a near-zero length may leak into
        // the view.
        for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(c.modelview[i]));
    }
}

TEST(Camera, NegativeChaseDistancePutsTheEyeOppositeStillLookingAtTheCarriage) {
    RideFixture r;
    // Six presses give about -0.1, which puts the eye on the far side of the carriage.
    for (int i = 0; i < 6; ++i) rcPressCloser(&r.state.camera);
    r.update();
    const Camera& c = r.state.camera;
    EXPECT_LT(c.chaseDistance, 0.0f);
    vec3 offset = rcSub(c.eye, r.state.frame.position);
    EXPECT_NEAR(rcDot(offset, c.chaseDirection), -0.1f, 1e-5f);
    rcExpectNear(c.forward, rcNormalise(rcScale(offset, -1.0f)), 1e-5f);
    // Forward now runs along +chaseDirection, and up keeps a positive z, so the view stays
    // upright.
    rcExpectNear(c.forward, c.chaseDirection, 1e-5f);
    rcExpectUnitAxes(c);
    EXPECT_GT(c.up.z, 0.0f);
}

}  // namespace
