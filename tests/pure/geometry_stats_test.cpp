/*
 * Checks the coaster statistics. rcFormatCoasterStats prints a heading and one line per level with
 * its total zero-padded to five digits, and rcCoasterStatsTotals sums the polygon counts of every
 * section and support group per level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/coaster_stats.h"
#include "geometry/object_record.h"

namespace {

TEST(GeometryStats, ReportPadsToFiveDigitsAndKeepsLongerTotals) {
    struct Case {
        int32_t totals[RC_LEVELS];
        const char* text;
    };
    const Case cases[] = {
        {{734, 734, 734, 734},
         "\nCoaster Stats\n"
         "00734 LOD1 (High)   Polygons\n"
         "00734 LOD2 (Medium) Polygons\n"
         "00734 LOD3 (Low)    Polygons\n"
         "00734 LOD4 (Shadow) Polygons\n"},
        {{0, 123456, 99999, 2147483647},
         "\nCoaster Stats\n"
         "00000 LOD1 (High)   Polygons\n"
         "123456 LOD2 (Medium) Polygons\n"
         "99999 LOD3 (Low)    Polygons\n"
         "2147483647 LOD4 (Shadow) Polygons\n"},
    };
    // Padding only widens short totals: 123456 and 2147483647 are printed in full.
    for (const Case& c : cases) EXPECT_EQ(rcFormatCoasterStats(c.totals), c.text);
}

TEST(GeometryStats, TotalsAddEveryGroupPerLevel) {
    CoasterState state = {};
    state.numSections = 2;
    state.numSupports = 1;
    // Three groups (two sections, one support) of RC_LEVELS records each, placed by rcGroupRecord.
    std::vector<ObjectRecord> records(3 * RC_LEVELS);
    const int32_t counts[3][RC_LEVELS] = {{5, 5, 5, 5}, {7, 7, 7, 8}, {0, 1, 2, 3}};
    for (int g = 0; g < 3; ++g) {
        for (int k = 0; k < RC_LEVELS; ++k) records[rcGroupRecord(g, k)].polygonCount = counts[g][k];
    }
    state.segmentObjects = records.data();
    int32_t totals[RC_LEVELS];
    rcCoasterStatsTotals(&state, totals);
    // Per level: 5+7+0 = 12, 5+7+1 = 13, 5+7+2 = 14, 5+8+3 = 16.
    EXPECT_EQ(totals[0], 12);
    EXPECT_EQ(totals[1], 13);
    EXPECT_EQ(totals[2], 14);
    EXPECT_EQ(totals[3], 16);
}

}  // namespace
