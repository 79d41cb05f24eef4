// The GL-free parts of the scene pass: section culling, level choice, the
// choice of sections and levels the pass draws under each option, the
// shadow stipple and the carriage orientation and placement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <vector>

#include "base/display_options.h"
#include "geometry/object_record.h"
#include "render/carriages.h"
#include "render/scene.h"
#include "ride/coaster_state.h"
#include "ride/ride_physics.h"
#include "ride/track_curve.h"

namespace {

ObjectRecord boxRecord(vec3 lo, vec3 hi) {
    ObjectRecord record{};
    rcResetBounds(&record);
    rcExtendBounds(&record, lo);
    rcExtendBounds(&record, hi);
    rcComputeCentre(&record);
    rcComputeRadius(&record);
    return record;
}

// An eye at the origin looking along +x with z up and a 90-degree view both
// ways: the inside is |y| < x and |z| < x.
Camera squareCamera() {
    Camera camera{};
    camera.eye = rcVec(0, 0, 0);
    camera.forward = rcVec(1, 0, 0);
    camera.frustum.planeNormals[0] = rcNormalise(rcVec(1, 0, -1));  // top
    camera.frustum.planeNormals[1] = rcNormalise(rcVec(1, 0, 1));   // bottom
    camera.frustum.planeNormals[2] = rcNormalise(rcVec(1, 1, 0));   // right (-y)
    camera.frustum.planeNormals[3] = rcNormalise(rcVec(1, -1, 0));  // left (+y)
    return camera;
}

// The same view moved to another eye, so no test relies on the eye at 0.
Camera movedCamera(vec3 eye) {
    Camera camera = squareCamera();
    camera.eye = eye;
    return camera;
}

}  // namespace

TEST(SectionVisible, BoxesAgainstTheFivePlanes) {
    struct Case {
        const char* what;
        vec3 lo, hi;
        bool visible;
    };
    const Case cases[] = {
        {"straight ahead", {2, -0.5f, -0.5f}, {3, 0.5f, 0.5f}, true},
        {"far ahead, partly outside every side", {10, -30, -30}, {20, 30, 30}, true},
        {"around the eye", {-1, -1, -1}, {1, 1, 1}, true},
        {"behind the eye", {-5, -1, -1}, {-3, 1, 1}, false},
        {"far out to the left", {1, 10, -0.5f}, {2, 11, 0.5f}, false},
        {"far above", {1, -0.5f, 10}, {2, 0.5f, 11}, false},
        // The bounding sphere reaches over the left plane (y = x) but all
        // eight corners lie behind it: the box stage rejects it.
        {"sphere straddles left plane, corners behind", {1, 2.1f, -0.5f}, {2, 3, 0.5f}, false},
        // The same with the corner (2, 2) exactly on the plane: on the plane
        // does not count as in front.
        {"one corner exactly on left plane", {1, 2, -0.5f}, {2, 3, 0.5f}, false},
        // Nudged so that corner is just inside.
        {"one corner just inside left plane", {1, 2, -0.5f}, {2.01f, 3, 0.5f}, true},
        // Straddling the forward plane with every corner behind or on it.
        {"sphere straddles the eye plane, corners behind", {-1, -1, -1}, {-0.1f, 1, 1}, false},
        {"box face lying in the eye plane", {-1, -1, -1}, {0, 1, 1}, false},
    };
    const vec3 eyes[] = {{0, 0, 0}, {5, -7, 3}};
    for (const vec3& eye : eyes) {
        const Camera camera = movedCamera(eye);
        for (const Case& c : cases) {
            const ObjectRecord record = boxRecord(rcAdd(c.lo, eye), rcAdd(c.hi, eye));
            // Moving the eye by a non-representable amount must not move a
            // corner off the plane, so the exact-plane cases run at eye 0 only.
            if (eye.x != 0 && (std::string(c.what).find("exactly") != std::string::npos ||
                               std::string(c.what).find("face lying") != std::string::npos))
                continue;
            EXPECT_EQ(rcSectionVisible(&record, &camera), c.visible) << c.what << " eye " << eye.x;
        }
    }
}

TEST(SectionVisible, SphereStageRejectsBeforeLookingAtCorners) {
    // Corners that would pass the box stage everywhere, with a centre and
    // radius that put the sphere wholly behind the eye: the sphere stage is
    // the first word.
    const Camera camera = squareCamera();
    ObjectRecord record = boxRecord({2, -0.5f, -0.5f}, {3, 0.5f, 0.5f});
    record.centre = rcVec(-10, 0, 0);
    record.radius = 1;
    EXPECT_FALSE(rcSectionVisible(&record, &camera));
    record.radius = 10.5f;
    EXPECT_TRUE(rcSectionVisible(&record, &camera));
}

TEST(SelectLevel, SquaredDistanceThresholdsAtThreeQuartersAndOneAndAHalf) {
    struct Case {
        float distance;
        int level;
    };
    const Case cases[] = {
        {0.0f, 0}, {0.74f, 0}, {0.75f, 1}, {1.0f, 1}, {1.49f, 1}, {1.5f, 2}, {40.0f, 2},
    };
    Camera camera{};
    camera.eye = rcVec(1, 2, 3);
    for (const Case& c : cases) {
        ObjectRecord record{};
        // Along an axis so the squared distance is exact: 0.75^2 and 1.5^2
        // are representable, so the boundaries fall on the far side.
        record.centre = rcVec(1, 2, 3 + c.distance);
        EXPECT_EQ(rcSelectLevel(&record, &camera), c.level) << c.distance;
        record.centre = rcVec(1 - c.distance, 2, 3);
        EXPECT_EQ(rcSelectLevel(&record, &camera), c.level) << c.distance;
    }
}

TEST(ChooseSection, CullingLevelsAndColoursFollowTheOptions) {
    // Four sections seen from the square camera: near, middle distance and
    // far ahead, and one behind the eye.
    const vec3 boxes[][2] = {
        {{0.3f, -0.2f, -0.2f}, {0.7f, 0.2f, 0.2f}},
        {{0.9f, -0.1f, -0.1f}, {1.1f, 0.1f, 0.1f}},
        {{9, -1, -1}, {11, 1, 1}},
        {{-5, -1, -1}, {-3, 1, 1}},
    };
    const int sections = 4;
    std::vector<ObjectRecord> records(sections * RC_LEVELS);
    for (int g = 0; g < sections; ++g) records[rcGroupRecord(g, 0)] = boxRecord(boxes[g][0], boxes[g][1]);
    CoasterState state{};
    state.numSections = sections;
    state.segmentObjects = records.data();
    state.camera = squareCamera();

    struct Case {
        const char* what;
        int32_t appCulling, antialias, lodColours;
        SectionChoice expected[4];
    };
    const Case cases[] = {
        {"culling", 1, 0, 0, {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {0, 0, 0}}},
        {"culling with level colours", 1, 0, 1, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {0, 0, 0}}},
        {"no culling: all at level 0, no level colours", 0, 0, 1, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
        {"antialiasing: as without culling", 1, 1, 1, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
    };
    for (const Case& c : cases) {
        DisplayOptions options = rcDefaultOptions();
        options.appCulling = c.appCulling;
        options.antialias = c.antialias;
        options.lodColours = c.lodColours;
        for (int g = 0; g < sections; ++g) {
            const SectionChoice got = rcChooseSection(&state, &options, g);
            const SectionChoice& want = c.expected[g];
            EXPECT_EQ(got.drawn, want.drawn) << c.what << " section " << g;
            if (!want.drawn) continue;
            EXPECT_EQ(got.level, want.level) << c.what << " section " << g;
            EXPECT_EQ(got.levelColour, want.levelColour) << c.what << " section " << g;
        }
    }
}

TEST(ShadowStipple, PassesExactlyThePixelsWithEvenCoordinateSum) {
    const uint8_t* pattern = rcShadowStipplePattern();
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Row y (bottom first), 4 bytes a row, most significant bit first.
            const uint8_t byte = pattern[4 * y + x / 8];
            const bool passes = ((byte >> (7 - x % 8)) & 1) != 0;
            EXPECT_EQ(passes, (x + y) % 2 == 0) << x << "," << y;
        }
    }
    EXPECT_EQ(pattern[0], 0xAA);
    EXPECT_EQ(pattern[4], 0x55);
    EXPECT_EQ(pattern[RC_SHADOW_STIPPLE_BYTES - 1], 0x55);
}

TEST(CarriageMatrix, ColumnsAreTangentSideNormalAndNoTranslation) {
    TrackFrame frame{};
    frame.position = rcVec(7, 8, 9);
    frame.tangent = rcVec(0, 0.6f, 0.8f);
    frame.side = rcVec(-1, 0, 0);
    frame.normal = rcVec(0, -0.8f, 0.6f);
    float m[16];
    rcCarriageMatrix(&frame, m);
    const float expected[16] = {0, 0.6f, 0.8f, 0, -1, 0, 0, 0, 0, -0.8f, 0.6f, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << i;

    // Applied to the model's axes (column-major: M * e_k is column k), x goes
    // along the track, y to its left, z along the banked normal.
    auto apply = [&](vec3 v) {
        return rcVec(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                     m[2] * v.x + m[6] * v.y + m[10] * v.z);
    };
    const vec3 x = apply(rcVec(1, 0, 0));
    const vec3 z = apply(rcVec(0, 0, 1));
    EXPECT_FLOAT_EQ(x.z, 0.8f);
    EXPECT_FLOAT_EQ(z.y, -0.8f);
}

// The whole train placed with the ride's own functions, as the carriage
// pass places it: every carriage on the closed track, each close behind the
// one before, across the start of the parameter range and however many
// carriages there are.
TEST(CarriagePlacement, TrainStaysOnTheTrackAcrossTheWrapAndBeyondOneLap) {
    CoasterState state{};
    ASSERT_EQ(rcInitTrack(&state), 1);
    const float period = state.paramEnd - state.paramStart;

    const float leads[] = {state.paramStart, state.paramStart + 0.05f, state.paramStart + 0.3f,
                           state.paramEnd - 0.01f, 10.0f};
    for (float lead : leads) {
        state.param = lead;
        TrackFrame previous{};
        rcTrackFrame(&state, rcCarriageParam(&state, 0), &previous);
        // Past 200 carriages the trail is longer than one lap.
        for (int k = 1; k <= 450; ++k) {
            const float t = rcCarriageParam(&state, k);
            ASSERT_GE(t, state.paramStart) << "lead " << lead << " carriage " << k;
            ASSERT_LE(t, state.paramEnd) << "lead " << lead << " carriage " << k;
            // Same place on the track as the unwrapped trail.
            const float trail = std::fmod(lead - state.paramStart - RC_CARRIAGE_SPACING * k, period);
            const float expected = state.paramStart + (trail < 0 ? trail + period : trail);
            const float gap = std::fabs(t - expected);
            EXPECT_LT(std::fmin(gap, period - gap), 1e-3f) << "lead " << lead << " carriage " << k;

            TrackFrame frame;
            rcTrackFrame(&state, t, &frame);
            // Neighbours stay close in space; the built-in track's gap
            // between carriages is at most about 0.21 m.
            EXPECT_LT(rcLength(rcSub(frame.position, previous.position)), 0.3f)
                << "lead " << lead << " carriage " << k;
            previous = frame;

            float m[16];
            rcCarriageMatrix(&frame, m);
            for (int c = 0; c < 3; ++c) {
                const vec3 column = rcVec(m[4 * c], m[4 * c + 1], m[4 * c + 2]);
                EXPECT_NEAR(rcLength(column), 1.0f, 1e-3f) << "carriage " << k;
            }
        }
    }

    // The first carriage behind a lead just past the start sits just before
    // the end of the range.
    state.param = state.paramStart + 0.05f;
    EXPECT_NEAR(rcCarriageParam(&state, 1), state.paramEnd - 0.03f, 1e-4f);
}
