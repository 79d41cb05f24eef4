/*
 * Checks the bounding helpers of an object record. rcResetBounds sets an inverted box from 100000
 * down to -100000 and leaves corners, centre and radius untouched. rcExtendBounds widens the box
 * one point at a time and rewrites its eight corners. rcComputeCentre and rcComputeRadius then
 * derive a sphere from the box. The tests reset before extending and compute the centre before the
 * radius, which is measured as the half diagonal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/object_record.h"

namespace {

void ExpectVec(vec3 actual, vec3 expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST(GeometryBounds, ResetGivesTheEmptyBoxAndLeavesTheRestAlone) {
    // Corner, centre and radius are preset to show that the reset writes only boxMin and boxMax.
    ObjectRecord record = {};
    record.corners[3] = vec3{1, 2, 3};
    record.centre = vec3{4, 5, 6};
    record.radius = 7;
    rcResetBounds(&record);
    ExpectVec(record.boxMin, vec3{100000, 100000, 100000});
    ExpectVec(record.boxMax, vec3{-100000, -100000, -100000});
    ExpectVec(record.corners[3], vec3{1, 2, 3});
    ExpectVec(record.centre, vec3{4, 5, 6});
    EXPECT_EQ(record.radius, 7);
}

TEST(GeometryBounds, EmptyBoxHasCentreZeroAndHugeRadius) {
    ObjectRecord record = {};
    rcResetBounds(&record);
    rcComputeCentre(&record);
    rcComputeRadius(&record);
    ExpectVec(record.centre, vec3{0, 0, 0});
    // The inverted box averages to a centre of 0, and its half diagonal (100000, 100000, 100000)
    // has length sqrt(3) * 100000.
    EXPECT_FLOAT_EQ(record.radius, std::sqrt(3.0f) * 100000.0f);
}

TEST(GeometryBounds, ExtendWritesTheCornersInOrder) {
    ObjectRecord record = {};
    rcResetBounds(&record);
    rcExtendBounds(&record, vec3{1, -2, 3});
    // A single point is the whole box.
    for (const vec3& corner : record.corners) ExpectVec(corner, vec3{1, -2, 3});

    rcExtendBounds(&record, vec3{-1, 4, 0.5f});
    rcExtendBounds(&record, vec3{0, 0, 2});  // inside: changes nothing
    ExpectVec(record.boxMin, vec3{-1, -2, 0.5f});
    ExpectVec(record.boxMax, vec3{1, 4, 3});
    // Corners run over the boxMin.z face first, then the boxMax.z face, each as (min x, min y),
    // (max x, min y), (max x, max y), (min x, max y).
    const vec3 expected[8] = {{-1, -2, 0.5f}, {1, -2, 0.5f}, {1, 4, 0.5f}, {-1, 4, 0.5f},
                              {-1, -2, 3},    {1, -2, 3},    {1, 4, 3},    {-1, 4, 3}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ExpectVec(record.corners[i], expected[i]);
    }

    rcComputeCentre(&record);
    rcComputeRadius(&record);
    ExpectVec(record.centre, vec3{0, 1, 1.75f});
    // Box (-1,-2,0.5) to (1,4,3) gives centre (0,1,1.75) and half extents (1,3,1.25), so the
    // radius is sqrt(1 + 9 + 1.5625).
    EXPECT_FLOAT_EQ(record.radius, std::sqrt(1.0f + 9.0f + 1.5625f));
}

TEST(GeometryBounds, EqualCoordinatesDoNotReplaceTheBound) {
    // Only a strictly greater or smaller value moves a bound, which shows
    // with the two zeros: -0 does not replace +0.
    ObjectRecord record = {};
    rcResetBounds(&record);
    rcExtendBounds(&record, vec3{0.0f, 0.0f, 0.0f});
    rcExtendBounds(&record, vec3{-0.0f, -0.0f, -0.0f});
    // Had -0 replaced a bound, its sign bit would be set.
    EXPECT_FALSE(std::signbit(record.boxMin.x));
    EXPECT_FALSE(std::signbit(record.boxMax.y));
    EXPECT_FALSE(std::signbit(record.corners[6].z));
}

}  // namespace
