// Installing the built-in track into the ride record.
#include <gtest/gtest.h>

#include <cstring>

#include "ride/coaster_state.h"

namespace {

TEST(CoasterState, InitTrackFillsAZeroedRecord) {
    // Value-initialised, so every field rcInitTrack leaves alone reads as zero or null, which the
    // checks below on trackLength, speed, timeStep and segmentObjects rely on.
    CoasterState state{};
    // ASSERT rather than EXPECT, so a failed install stops here before the table pointers are
    // dereferenced.
    ASSERT_EQ(rcInitTrack(&state), 1);
    ASSERT_NE(state.controlPoints, nullptr);
    ASSERT_NE(state.bankAngles, nullptr);
    EXPECT_EQ(state.numControlPoints, 16);
    EXPECT_EQ(state.paramStart, 3.0f);
    EXPECT_EQ(state.paramEnd, 18.999998f);
    // paramEnd must sit strictly below 19.0, so a table value rounded up to 19 fails here as well
    // as on the exact check above.
    EXPECT_LT(state.paramEnd, 19.0f);
    EXPECT_EQ(state.paramInitial, 3.0f);
    EXPECT_EQ(state.curveTolerance, 0.00005f);
    EXPECT_EQ(state.numSections, 65);
    EXPECT_EQ(state.numSupports, 14);
    // Everything else stays zero until the ride is set up.
    EXPECT_EQ(state.trackLength, 0.0f);
    EXPECT_EQ(state.speed, 0.0f);
    EXPECT_EQ(state.timeStep, 0.0f);
    EXPECT_EQ(state.segmentObjects, nullptr);

    // Spot checks of both tables, including the padding column.
    EXPECT_EQ(state.controlPoints[2][2], 2.5f);
    EXPECT_EQ(state.controlPoints[15][0], -1.5f);
    EXPECT_EQ(state.bankAngles[0][0], 20.0f);
    EXPECT_EQ(state.bankAngles[9][0], -40.0f);
    EXPECT_EQ(state.bankAngles[14][0], 45.0f);
    // Each of the 16 rows holds four floats; the unused columns must all be zero.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(state.controlPoints[i][3], 0.0f);
        EXPECT_EQ(state.bankAngles[i][1], 0.0f);
        EXPECT_EQ(state.bankAngles[i][2], 0.0f);
        EXPECT_EQ(state.bankAngles[i][3], 0.0f);
    }
}

TEST(CoasterState, InitTrackTwiceChangesNothing) {
    CoasterState first{};
    rcInitTrack(&first);
    CoasterState second = first;
    // The second call starts from a copied record, so memcmp matches byte for byte only if
    // rcInitTrack writes back the same pointers and values rather than new tables.
    ASSERT_EQ(rcInitTrack(&second), 1);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
}

}  // namespace
