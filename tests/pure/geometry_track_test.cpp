/*
 * Checks the track geometry routines: projecting points to the ground along a fixed light,
 * adaptively sampling one section of the track, and building ribbon edges and support panels from
 * those samples. Each test starts from the state rcInitTrack builds, sometimes with a straight,
 * unbanked line swapped in. A section is one of numSections equal spans of the parameter range.
 * rcSampleSection returns the span's start and its split points but not its end, so the tests
 * append the end before checking intervals. The ribbon and panel builders take a last argument of
 * 0 for the upright geometry or 1 for its ground shadow, and the shadow must equal the upright
 * geometry passed through rcProjectToGround.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/track_lists.h"
#include "ride/track_curve.h"

namespace {

// Value-initialising the state first means any field rcInitTrack leaves alone is zero, so every
// test starts from the same track.
CoasterState BuiltInTrack() {
    CoasterState state = {};
    rcInitTrack(&state);
    return state;
}

// Control points evenly spaced on a line at height 1: the first segments of
// this loop are straight.
const float kLinePoints[16][4] = {
    {0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 1, 0},  {3, 0, 1, 0},  {4, 0, 1, 0},  {5, 0, 1, 0},
    {6, 0, 1, 0}, {7, 0, 1, 0}, {8, 0, 1, 0},  {9, 0, 1, 0},  {10, 0, 1, 0}, {11, 0, 1, 0},
    {12, 0, 1, 0}, {13, 0, 1, 0}, {14, 0, 1, 0}, {15, 0, 1, 0},
};
const float kNoBank[16][4] = {};

// Only the control points and bank angles change; everything else stays as rcInitTrack set it. The
// pointers refer to static arrays, so the returned state stays valid.
CoasterState StraightTrack() {
    CoasterState state = BuiltInTrack();
    state.controlPoints = kLinePoints;
    state.bankAngles = kNoBank;
    return state;
}

// Splits the parameter range evenly: a range of 0 to 16 with 16 sections gives a step of 1.
float SectionStep(const CoasterState& state) {
    return (state.paramEnd - state.paramStart) / static_cast<float>(state.numSections);
}

void ExpectVecNear(vec3 actual, vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(GeometryTrack, ProjectionFollowsTheLightOntoTheGround) {
    struct Case {
        vec3 point;
        vec3 expected;
    };
    // Light (3, 4, 4): a point at height z moves by -(3/4, 1, 1) z.
    const Case cases[] = {
        {{1.5f, -2.0f, 0.0f}, {1.5f, -2.0f, 0.0f}},  // on the ground: stays put
        {{1.0f, 2.0f, 4.0f}, {-2.0f, -2.0f, 0.0f}},
        {{0.0f, 0.0f, -0.4f}, {0.3f, 0.4f, 0.0f}},  // below the ground: back up the ray
    };
    for (const Case& c : cases) {
        vec3 p = c.point;
        rcProjectToGround(&p);
        ExpectVecNear(p, c.expected, 1e-5f);
        // z is compared exactly rather than within tolerance, because the shadow tests below also
        // expect z to be exactly 0.
        EXPECT_EQ(p.z, 0.0f);
    }
    // A point already on the ground must keep x and y exactly, not merely within 1e-5.
    vec3 ground = {1.5f, -2.0f, 0.0f};
    rcProjectToGround(&ground);
    EXPECT_EQ(ground.x, 1.5f);
    EXPECT_EQ(ground.y, -2.0f);
}

TEST(GeometryTrack, FlatSectionGetsOnlyItsStart) {
    CoasterState state = StraightTrack();
    const float ta = state.paramStart;
    const float tb = ta + SectionStep(state);
    std::vector<float> samples;
    // On a straight line the midpoint lies on the chord, so the first flatness check finds no
    // error and the section is not split.
    rcSampleSection(&state, &samples, ta, tb);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0], ta);
}

TEST(GeometryTrack, BuiltInSectionsAreSampledInOrderWithinTolerance) {
    CoasterState state = BuiltInTrack();
    const float h = SectionStep(state);
    size_t total = 0;
    for (int k = 0; k < state.numSections; ++k) {
        SCOPED_TRACE(k);
        const float ta = static_cast<float>(k) * h + state.paramStart;
        const float tb = ta + h;
        std::vector<float> samples;
        rcSampleSection(&state, &samples, ta, tb);
        ASSERT_FALSE(samples.empty());
        EXPECT_EQ(samples.front(), ta);
        // The end is appended so that the last interval, which ends at tb, is checked too.
        samples.push_back(tb);
        total += samples.size();
        for (size_t i = 1; i < samples.size(); ++i) {
            ASSERT_LT(samples[i - 1], samples[i]);
            // Every accepted interval passed the flatness test: none was cut
            // short by the depth limit.
            vec3 pa, pb, pm;
            const float a = samples[i - 1];
            const float b = samples[i];
            rcTrackPosition(&state, a, &pa);
            rcTrackPosition(&state, b, &pb);
            rcTrackPosition(&state, (a + b) / 2.0f, &pm);
            // The path through the midpoint minus the direct chord: 0 on a straight span, and
            // larger the more the curve bows.
            const float error = std::fabs(rcLength(rcSub(pm, pa)) + rcLength(rcSub(pb, pm)) -
                                          rcLength(rcSub(pb, pa)));
            EXPECT_LT(error, state.curveTolerance);
        }
    }
    // More than two points per section on average means sections were really split, so the
    // flatness checks above did not pass trivially on whole sections.
    EXPECT_GT(total, 2u * state.numSections);
}

TEST(GeometryTrack, ToleranceThatNeverPassesStillTerminates) {
    const float tolerances[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float tolerance : tolerances) {
        SCOPED_TRACE(tolerance);
        CoasterState state = BuiltInTrack();
        state.curveTolerance = tolerance;
        const float ta = state.paramStart;
        const float tb = ta + SectionStep(state);
        std::vector<float> samples;
        rcSampleSection(&state, &samples, ta, tb);
        // No interval ever counts as flat, so each level of subdivision doubles the count until
        // the depth limit stops it; a limit of 3 gives 8 samples.
        EXPECT_EQ(samples.size(), size_t{1} << RC_FLATNESS_DEPTH_LIMIT);
        EXPECT_EQ(samples.front(), ta);
        // The section end is still left out, even when subdivision is cut off by the depth limit.
        EXPECT_LT(samples.back(), tb);
    }
}

TEST(GeometryTrack, RibbonEdgesTextureAndShadow) {
    CoasterState state = BuiltInTrack();
    const float h = SectionStep(state);
    // A later section: its texture still starts at t = 3.
    const float ta = 20.0f * h + state.paramStart;
    std::vector<float> samples;
    rcSampleSection(&state, &samples, ta, ta + h);
    samples.push_back(ta + h);

    const std::vector<RibbonVertex> upright = rcComputeRibbon(&state, samples, RC_TRACK_HALF_WIDTH, 0);
    const std::vector<RibbonVertex> shadow = rcComputeRibbon(&state, samples, RC_TRACK_HALF_WIDTH, 1);
    ASSERT_EQ(upright.size(), samples.size());
    ASSERT_EQ(shadow.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        TrackFrame frame;
        rcTrackFrame(&state, samples[i], &frame);
        const RibbonVertex& v = upright[i];
        // The texture coordinate restarts with each call and grows by 3 per vertex: the third
        // vertex gets 9.
        EXPECT_EQ(v.t, 3.0f * static_cast<float>(i + 1));
        // a is the left edge (along side), b the right, centred on the curve.
        ExpectVecNear(rcSub(v.a, frame.position), rcScale(frame.side, RC_TRACK_HALF_WIDTH), 1e-6f);
        ExpectVecNear(rcSub(frame.position, v.b), rcScale(frame.side, RC_TRACK_HALF_WIDTH), 1e-6f);
        EXPECT_NEAR(rcLength(v.normal), 1.0f, 1e-5f);

        vec3 a = v.a;
        vec3 b = v.b;
        rcProjectToGround(&a);
        rcProjectToGround(&b);
        // Shadow vertices must equal the projected upright ones and keep their texture coordinate.
        EXPECT_EQ(shadow[i].a.z, 0.0f);
        EXPECT_EQ(shadow[i].b.z, 0.0f);
        ExpectVecNear(shadow[i].a, a, 1e-6f);
        ExpectVecNear(shadow[i].b, b, 1e-6f);
        EXPECT_EQ(shadow[i].t, v.t);
    }
}

TEST(GeometryTrack, SupportPanelsStandOnTheGroundBelowTheTrack) {
    CoasterState state = BuiltInTrack();
    // Supports have their own even spacing over the range, set by numSupports and independent of
    // the sections.
    const float hs = (state.paramEnd - state.paramStart) / static_cast<float>(state.numSupports);
    int sloped = 0;
    for (int j = 0; j < state.numSupports; ++j) {
        SCOPED_TRACE(j);
        const float t = static_cast<float>(j) * hs + state.paramStart;
        TrackFrame frame;
        rcTrackFrame(&state, t, &frame);
        const SupportPanel panel = rcComputeSupportPanel(&state, t, 0);
        const vec3* v = panel.vertices;  // foot plus, top plus, top minus, foot minus
        // The top corners sit half a support width either side of the curve point, along
        // frame.side, so banking tilts the top edge.
        ExpectVecNear(v[1], rcAdd(frame.position, rcScale(frame.side, RC_SUPPORT_HALF_WIDTH)), 1e-6f);
        ExpectVecNear(v[2], rcSub(frame.position, rcScale(frame.side, RC_SUPPORT_HALF_WIDTH)), 1e-6f);
        // Feet straight below the top corners.
        EXPECT_EQ(v[0].z, 0.0f);
        EXPECT_EQ(v[3].z, 0.0f);
        EXPECT_EQ(v[0].x, v[1].x);
        EXPECT_EQ(v[0].y, v[1].y);
        EXPECT_EQ(v[3].x, v[2].x);
        EXPECT_EQ(v[3].y, v[2].y);
        // A difference in height of more than 1e-3 between the top corners counts as a sloped top.
        if (std::fabs(v[1].z - v[2].z) > 1e-3f) ++sloped;

        // The vertical texture repeat is the plus-side top height over the texture height. A top
        // at 2.5 with a texture height of 0.5 gives 5 repeats, and the minus side uses the same
        // value even when the top slopes.
        const float repeats = v[1].z / RC_SUPPORT_TEXTURE_HEIGHT;
        const float expected[4][2] = {{0, 0}, {0, repeats}, {1, repeats}, {1, 0}};
        const SupportPanel shadow = rcComputeSupportPanel(&state, t, 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(panel.texCoords[i][0], expected[i][0]);
            EXPECT_EQ(panel.texCoords[i][1], expected[i][1]);
            // The shadow keeps the upright panel's texture coordinates.
            EXPECT_EQ(shadow.texCoords[i][0], expected[i][0]);
            EXPECT_EQ(shadow.texCoords[i][1], expected[i][1]);
            EXPECT_EQ(shadow.vertices[i].z, 0.0f);
        }
        // The feet are on the ground already, so their shadows are the feet.
        EXPECT_EQ(shadow.vertices[0].x, v[0].x);
        EXPECT_EQ(shadow.vertices[3].y, v[3].y);
    }
    // The built-in track is banked at some supports: their top edge slopes.
    EXPECT_GT(sloped, 0);
}

}  // namespace
