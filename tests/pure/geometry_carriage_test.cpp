/*
 * Checks the carriage strip tables through rcWalkStripTable and rcStripTableCounts. It covers each
 * table's strip and vertex counts and exact float length, and shows that the plain table is the
 * untextured one with the three picture panels put back. It also checks the pictures and sizes
 * that rcCarriageTables returns, and the numeric sanity of the normals and nose rim. Strips
 * compare by colour, normals and positions only, so a textured panel can equal its plain copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/carriage_tables.h"

namespace {

struct Strip {
    std::vector<float> colour;
    std::vector<float> vertices;  // normal and position of each vertex, texture coordinates dropped
    bool operator==(const Strip& other) const {
        return colour == other.colour && vertices == other.vertices;
    }
};

std::vector<Strip> ReadStrips(const float* table, bool textured) {
    std::vector<Strip> strips;
    // The callback runs once per strip. rcStripPosition finds the position whatever
    // floatsPerVertex is, so textured and untextured vertices give the same six floats.
    rcWalkStripTable(table, textured, [&](const TableStrip& s) {
        Strip strip;
        strip.colour.assign(s.colour, s.colour + 3);
        for (int v = 0; v < s.vertexCount; ++v) {
            const float* normal = s.vertices + v * s.floatsPerVertex + RC_STRIP_NORMAL;
            strip.vertices.insert(strip.vertices.end(), normal, normal + 3);
            strip.vertices.insert(strip.vertices.end(), rcStripPosition(s, v), rcStripPosition(s, v) + 3);
        }
        strips.push_back(strip);
    });
    return strips;
}

struct TableCase {
    const char* name;
    const float* table;
    int length;
    bool textured;
    int strips;
    int vertices;
};

// length is the number of floats the whole table holds, the leading strip count included.
const TableCase kTables[] = {
    {"lead plain", rcLeadPlainTable, rcLeadPlainTableLength, false, 26, 140},
    {"lead untextured", rcLeadUntexturedTable, rcLeadUntexturedTableLength, false, 23, 128},
    {"lead panels", rcLeadPanelTable, rcLeadPanelTableLength, true, 3, 12},
    {"ordinary plain", rcCarriagePlainTable, rcCarriagePlainTableLength, false, 26, 104},
    {"ordinary untextured", rcCarriageUntexturedTable, rcCarriageUntexturedTableLength, false, 23, 92},
    {"ordinary panels", rcCarriagePanelTable, rcCarriagePanelTableLength, true, 3, 12},
};

TEST(GeometryCarriage, TablesHoldTheirStripsAndVerticesExactly) {
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.name);
        int strips = 0;
        int vertices = 0;
        // Reading the table consumes it to the last float, no more, no less.
        EXPECT_EQ(rcStripTableCounts(c.table, c.textured, &strips, &vertices), c.length);
        EXPECT_EQ(strips, c.strips);
        EXPECT_EQ(vertices, c.vertices);
    }
}

TEST(GeometryCarriage, TexturedListDrawsTheSameStripsAsThePlainOne) {
    for (CarriageModel model : {RC_LEAD_CARRIAGE, RC_ORDINARY_CARRIAGE}) {
        SCOPED_TRACE(model);
        const CarriageTables tables = rcCarriageTables(model);
        std::vector<Strip> plain = ReadStrips(tables.plain, false);
        std::vector<Strip> untextured = ReadStrips(tables.untextured, false);
        std::vector<Strip> panels = ReadStrips(tables.panels, true);
        // Taking the three picture panels out of the plain table leaves the
        // untextured part, in the same order.
        std::vector<Strip> rest;
        int found = 0;
        for (const Strip& strip : plain) {
            bool isPanel = false;
            // A plain strip counts as a panel if it equals any of the three, in both colour and
            // geometry.
            for (const Strip& panel : panels) isPanel = isPanel || strip == panel;
            if (isPanel) {
                ++found;
            } else {
                rest.push_back(strip);
            }
        }
        EXPECT_EQ(found, 3);
        // Vector equality also demands the same order, not just the same set of strips.
        EXPECT_TRUE(rest == untextured);
    }
}

TEST(GeometryCarriage, PicturesAndPanelCoordinates) {
    const CarriageTables lead = rcCarriageTables(RC_LEAD_CARRIAGE);
    const CarriageTables ordinary = rcCarriageTables(RC_ORDINARY_CARRIAGE);
    EXPECT_STREQ(lead.picture, "Kelvards.raw");
    EXPECT_EQ(lead.pictureWidth, 256);
    EXPECT_EQ(lead.pictureHeight, 256);
    EXPECT_STREQ(ordinary.picture, "ogl256x128.raw");
    EXPECT_EQ(ordinary.pictureWidth, 256);
    EXPECT_EQ(ordinary.pictureHeight, 128);
    // Picture row 0 (t = 0) lies along the top edge (z = 0.03) of every panel.
    const float* p = lead.panels + 1;
    for (int s = 0; s < 3; ++s) {
        const int count = static_cast<int>(*p);
        p += 4;
        for (int v = 0; v < count; ++v, p += 8) {
            const float t = p[4];
            const float z = p[7];
            // Checks both directions: t is zero on the vertices where z is 0.03, and only there.
            EXPECT_EQ(t == 0.0f, z == 0.03f) << "strip " << s << " vertex " << v;
        }
    }
}

TEST(GeometryCarriage, NormalsAreUnitAndTheNoseRimIsRound) {
    // Catches a mistyped number: every normal but the two placeholders at the
    // nose ends has unit length, and the rim points of the nose lie on a
    // circle of radius 0.035 round (0.03, 0).
    const float* tables[] = {rcLeadPlainTable, rcCarriagePlainTable};
    int rimPoints = 0;
    for (const float* table : tables) {
        // Untextured vertices take six floats, the normal then the position, so p[3] to p[5] are
        // x, y and z.
        const float* p = table + 1;
        const int strips = static_cast<int>(table[0]);
        for (int s = 0; s < strips; ++s) {
            const int count = static_cast<int>(*p);
            p += 4;
            for (int v = 0; v < count; ++v, p += 6) {
                const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                // Zero-length normals are skipped; all others must be unit length within 1e-5.
                if (length != 0.0f) {
                    EXPECT_NEAR(length, 1.0f, 1e-5f) << "strip " << s;
                }
                // Rim points are picked by exact z equality, and both plain tables together must
                // hold 22 of them.
                if (p[5] == 0.010001f) {
                    ++rimPoints;
                    EXPECT_NEAR(std::hypot(p[3] - 0.03f, p[4]), 0.035f, 5e-6f) << "strip " << s;
                }
            }
        }
    }
    EXPECT_EQ(rimPoints, 22);
}

}  // namespace
