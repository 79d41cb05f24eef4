// Arc length, the energy balance and the parameter bookkeeping of the ride.
#include <gtest/gtest.h>

#include <cmath>

#include "base/display_options.h"
#include "ride/camera.h"
#include "ride/coaster_state.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"
#include "tests/pure/ride_fixture.h"

namespace {


TEST(RidePhysics, InitMeasuresTheTrackAndSetsTheFirstFrame) {
    RideFixture r;
    // Each piece the flatness test accepts counts its chord; counting the way
    // through its midpoint instead would give 21.879185.
    EXPECT_NEAR(r.state.trackLength, 21.874855f, 2e-6f);
    // 0.73 parameter units per unit of length fits the roughly 16 parameter units of the loop
    // spread over its 21.87 length.
    EXPECT_NEAR(r.state.paramPerLength, 0.73f, 0.005f);
    EXPECT_EQ(r.state.timeStep, 0.0f);
    EXPECT_EQ(r.state.speed, 0.0f);
    vec3 start;
    rcTrackPosition(&r.state, 3.0f, &start);
    // Init places the first frame at parameter 3.0, the start of the loop. Both heights are set to
    // its z, so the first step sees no change in height.
    EXPECT_EQ(r.state.frame.position.z, start.z);
    EXPECT_EQ(r.state.height, start.z);
    EXPECT_EQ(r.state.prevHeight, start.z);
}

// The chase camera is placed from the lead carriage's frame: the step must
// move the frame first, or the camera shows where the train was a step ago.
TEST(RidePhysics, StepPlacesTheChaseCameraAtTheFrameItHasJustReached) {
    RideFixture r;
    // The lead carriage starts at parameter 5 with speed 2, and each step then lasts 0.05.
    r.placeAt(5.0f, 2.0f);
    r.state.timeStep = 0.05f;
    const vec3 eyeBefore = r.state.camera.eye;
    for (int step = 0; step < 3; ++step) {
        rcAdvanceRide(&r.state, &r.options);
        vec3 reached;
        rcTrackPosition(&r.state, r.state.param, &reached);
        EXPECT_EQ(r.state.frame.position.x, reached.x) << step;
        EXPECT_EQ(r.state.frame.position.y, reached.y) << step;
        EXPECT_EQ(r.state.frame.position.z, reached.z) << step;
        // Exact equality holds only if the eye is computed after the frame has moved, from that
        // same frame.
        const vec3 eye = rcAdd(reached, rcScale(r.state.camera.chaseDirection, r.state.camera.chaseDistance));
        EXPECT_EQ(r.state.camera.eye.x, eye.x) << step;
        EXPECT_EQ(r.state.camera.eye.y, eye.y) << step;
        EXPECT_EQ(r.state.camera.eye.z, eye.z) << step;
    }
    // Over three steps the carriage covers about 0.3 units of length, so an eye that never moved
    // would fail here.
    EXPECT_GT(rcLength(rcSub(r.state.camera.eye, eyeBefore)), 0.01f);
}

TEST(RidePhysics, SegmentLengthAgreesWithFineSampling) {
    RideFixture r;
    // The reference length is the sum of 4000 chords over [5, 7], accumulated in double.
    double sum = 0.0;
    vec3 prev;
    rcTrackPosition(&r.state, 5.0f, &prev);
    for (int i = 1; i <= 4000; ++i) {
        vec3 p;
        rcTrackPosition(&r.state, 5.0f + 2.0f * static_cast<float>(i) / 4000.0f, &p);
        sum += rcLength(rcSub(p, prev));
        prev = p;
    }
    EXPECT_NEAR(rcSegmentLength(&r.state, 5.0f, 7.0f), sum, 1e-3);
}

TEST(RidePhysics, SegmentLengthEndsEvenWithZeroTolerance) {
    RideFixture r;
    float measured = rcSegmentLength(&r.state, 3.0f, 3.5f);
    // A tolerance of zero leaves the flatness test almost no piece to accept. The measure must
    // still stop and agree with the normal result within 1e-3.
    r.state.curveTolerance = 0.0f;
    EXPECT_NEAR(rcSegmentLength(&r.state, 3.0f, 3.5f), measured, 1e-3f);
}

TEST(RidePhysics, FirstStepMovesNothingAndSetsTheMinimumSpeed) {
    RideFixture r;
    // Init leaves timeStep at 0, so the first step covers no distance. The speed is only raised to
    // the 0.3 floor.
    rcAdvanceRide(&r.state, &r.options);
    EXPECT_EQ(r.state.param, r.state.paramInitial);
    EXPECT_EQ(r.state.speed, 0.3f);
}

TEST(RidePhysics, StepMovesByTheAverageParameterRate) {
    RideFixture r;
    r.placeAt(10.0f, 2.0f);
    r.state.timeStep = 0.1f;
    rcAdvanceRide(&r.state, &r.options);
    // A speed of 2 over 0.1 gives 0.2 units of length, which is about 0.146 in parameter.
    EXPECT_NEAR(r.state.param, 10.0f + 2.0f * 0.1f * r.state.paramPerLength, 1e-5f);
    vec3 p;
    rcTrackPosition(&r.state, r.state.param, &p);
    EXPECT_EQ(r.state.height, p.z);
    // The new height is read at the new parameter, and the old one moves into prevHeight.
    EXPECT_NE(r.state.prevHeight, r.state.height);
}

struct SpeedCase {
    const char* name;
    float prevHeight, height, speed, timeStep;
    float expectedSpeed;
};

TEST(RidePhysics, SpeedFollowsTheEnergyBalanceWithAFloor) {
    // The new speed is sqrt(v^2 + 2 * 9.81 * (prevHeight - height)), floored at 0.3. A descent of
    // 0.5 from 2 gives sqrt(13.81) = 3.716, and a rise of 0.1 gives sqrt(2.038) = 1.428. A level
    // 0.1 and a negative energy, 1 - 19.62, both floor to 0.3.
    const SpeedCase cases[] = {
        {"level keeps speed", 1.0f, 1.0f, 2.0f, 0.1f, 2.0f},
        {"descent adds energy", 1.5f, 1.0f, 2.0f, 0.1f, std::sqrt(4.0f + 2.0f * 9.81f * 0.5f)},
        {"faster key from 2.0", 1.5f, 1.0f, static_cast<float>(2.0f * 1.05), 0.1f,
         std::sqrt(2.1f * 2.1f + 2.0f * 9.81f * 0.5f)},
        {"rise slows", 1.0f, 1.1f, 2.0f, 0.1f, std::sqrt(4.0f - 2.0f * 9.81f * 0.1f)},
        {"tiny energy floors", 1.0f, 1.0f, 0.1f, 0.1f, 0.3f},
        {"no energy floors", 1.0f, 2.0f, 1.0f, 0.1f, 0.3f},
        {"start from rest", 1.0f, 1.0f, 0.0f, 0.0f, 0.3f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        CoasterState state{};
        state.prevHeight = c.prevHeight;
        state.height = c.height;
        state.speed = c.speed;
        state.timeStep = c.timeStep;
        float distance = rcUpdateSpeed(&state);
        EXPECT_NEAR(state.speed, c.expectedSpeed, 1e-5f);
        // The distance returned is the new speed times timeStep.
        EXPECT_FLOAT_EQ(distance, state.speed * c.timeStep);
    }
}

TEST(RidePhysics, DescentSpeedTelescopesFromTheStartingEnergy) {
    RideFixture r;
    // From the highest point every later point is lower, so the floor never
    // bites and the speed is exactly the energy balance from the start.
    const float s = 1.0f;
    // Parameter 3.94 is the track's highest point, as the track test measures, and 2000 steps of
    // 0.02 cover 40 seconds.
    r.placeAt(3.94f, s);
    const float h0 = r.state.height;
    r.state.timeStep = 0.02f;
    for (int step = 0; step < 2000; ++step) {
        rcAdvanceRide(&r.state, &r.options);
        float expected = std::sqrt(s * s + 2.0f * 9.81f * (h0 - r.state.prevHeight));
        // The tolerance is relative, 0.2% of the expected speed, since the error grows along with
        // the speed.
        ASSERT_NEAR(r.state.speed, expected, 2e-3f * expected) << step;
    }
}

TEST(RidePhysics, LongRiseCreepsAtTheMinimumSpeed) {
    RideFixture r;
    // The carriage starts at 17, the track's lowest point at z 0.2, with little speed.
    r.placeAt(17.0f, 0.5f);  // the lowest point; the track then climbs to the top
    r.state.timeStep = 0.02f;
    bool crept = false;
    // The loop ends once the parameter wraps past the end of the track and falls below 16, or
    // after 3000 steps.
    for (int step = 0; step < 3000 && r.state.param > 16.0f; ++step) {
        rcAdvanceRide(&r.state, &r.options);
        ASSERT_GE(r.state.speed, 0.3f);
        // Exact equality with 0.3f shows the floor was applied, not merely approached.
        if (r.state.speed == 0.3f) crept = true;
    }
    EXPECT_TRUE(crept);
}

struct AdvanceCase {
    const char* name;
    float t, dt;
    float expected;
};

TEST(RidePhysics, AdvanceParamWrapsPastTheEnd) {
    CoasterState state{};
    rcInitTrack(&state);
    const float end = state.paramEnd;
    const float period = end - state.paramStart;
    const AdvanceCase cases[] = {
        {"inside", 5.0f, 0.25f, 5.25f},
        {"past the end", end - 0.01f, 0.02f, 3.01f},
        {"exactly the end", 18.0f, end - 18.0f, end},
        {"several laps", 5.0f, 2.0f * period + 0.5f, 5.5f},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        float t = rcAdvanceParam(&state, c.t, c.dt);
        EXPECT_NEAR(t, c.expected, 1e-5f);
        EXPECT_GE(t, state.paramStart);
        EXPECT_LE(t, state.paramEnd);
    }
}

struct CarriageCase {
    const char* name;
    float param;
    int k;
    float expected;
};

TEST(RidePhysics, CarriageParamTrailsTheLeadAndWraps) {
    CoasterState state{};
    rcInitTrack(&state);
    const float start = state.paramStart, end = state.paramEnd;
    const double period = static_cast<double>(end) - start;
    const CarriageCase cases[] = {
        {"lead", 7.0f, 0, 7.0f},
        {"third", 10.0f, 3, 9.76f},
        {"below the start", start + 0.05f, 1, end - 0.03f},
        {"last single wrap", start, 199, static_cast<float>(start + period - 0.08 * 199)},
        {"one period behind", start + 1.0f, 200, static_cast<float>(start + 1.0 - 16.0 + period)},
        {"many periods behind", 10.0f, 1000,
         static_cast<float>(start + std::fmod(10.0 - start - 80.0 + 6.0 * period, period))},
    };
    for (const CarriageCase& c : cases) {
        SCOPED_TRACE(c.name);
        state.param = c.param;
        float t = rcCarriageParam(&state, c.k);
        EXPECT_NEAR(t, c.expected, 1e-4f);
        EXPECT_GE(t, start);
        EXPECT_LE(t, end);
    }
}

TEST(RidePhysics, EveryCarriageOfALongTrainStaysOnTheTrack) {
    CoasterState state{};
    rcInitTrack(&state);
    for (float lead : {state.paramStart, 11.0f, state.paramEnd}) {
        state.param = lead;
        // Every seventh carriage up to 5000 is checked, from leads at the start, in the middle and
        // at the very end.
        for (int k = 0; k < 5000; k += 7) {
            float t = rcCarriageParam(&state, k);
            ASSERT_GE(t, state.paramStart) << k;
            ASSERT_LE(t, state.paramEnd) << k;
        }
    }
}

}  // namespace
