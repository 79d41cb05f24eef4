// What the track, support, terrain, sky and carriage lists draw, read back
// through feedback mode under an orthographic projection whose window
// coordinates convert straight back to world coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "geometry/carriage_model.h"
#include "geometry/carriage_tables.h"
#include "geometry/coaster_stats.h"
#include "geometry/terrain.h"
#include "geometry/track_lists.h"
#include "tests/support/gl_test_support.h"

namespace {

// The scene fits in (-20 ... 20)^3, a carriage in (-0.1 ... 0.1)^3.
constexpr float kSceneExtent = 20.0f;
// A carriage is fed back under its own, much smaller cube, so its vertices spread over the whole
// window rather than a few pixels near the centre.
constexpr float kCarriageExtent = 0.1f;

// World (-extent ... extent)^3 onto the whole window; +z points at the viewer.
void UseWorldOrtho(float extent) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Near -extent and far +extent put world z = +extent at window depth 0 and z = -extent at
    // depth 1, so depth grows away from the viewer; WorldFromWindow undoes this with its minus
    // sign.
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    // With the modelview at identity, the coordinates a list gives are world coordinates, and only
    // the projection lies between them and the window.
    glLoadIdentity();
}

// Inverts the viewport and depth-range mapping, which must cover the full GL_TEST_WIDTH x
// GL_TEST_HEIGHT window with depth 0..1. For example, with extent 20, x = GL_TEST_WIDTH / 2 gives
// 0, x = GL_TEST_WIDTH gives 20, and depth 0.5 gives z = 0.
vec3 WorldFromWindow(const GLfloat* w, float extent) {
    return vec3{(w[0] / GL_TEST_WIDTH * 2.0f - 1.0f) * extent, (w[1] / GL_TEST_HEIGHT * 2.0f - 1.0f) * extent,
                -(w[2] * 2.0f - 1.0f) * extent};
}

// One vertex as GL_3D_COLOR_TEXTURE reports it: position, then RGBA colour, then the four texture
// coordinates s, t, r, q.
struct Vertex {
    vec3 position;
    GLfloat colour[4];
    GLfloat texCoord[4];
};

// Calls one list in feedback mode and returns its triangles (Mesa hands back
// every quad as two triangles), three vertices each.
std::vector<std::vector<Vertex>> FeedbackTriangles(GLuint list, float extent = kSceneExtent) {
    UseWorldOrtho(extent);
    // The lambda is what is recorded, so only this one list's primitives end up in the buffer.
    std::vector<GLfloat> buffer =
        glTestFeedback(GL_3D_COLOR_TEXTURE, [list] { glCallList(list); });
    std::vector<std::vector<Vertex>> triangles;
    // Eleven floats make up one GL_3D_COLOR_TEXTURE vertex: 3 for window position, 4 for colour
    // and 4 for texture.
    for (const FeedbackPrimitive& primitive : glTestParseFeedback(buffer, 11)) {
        // A point, line or bitmap token here means the list drew something other than filled
        // polygons.
        EXPECT_EQ(primitive.token, static_cast<GLenum>(GL_POLYGON_TOKEN));
        std::vector<Vertex> polygon;
        // The bound stops at the last whole vertex, so a short tail is never read past its end.
        for (size_t i = 0; i + 11 <= primitive.vertices.size(); i += 11) {
            const GLfloat* v = &primitive.vertices[i];
            Vertex vertex;
            vertex.position = WorldFromWindow(v, extent);
            std::copy(v + 3, v + 7, vertex.colour);
            std::copy(v + 7, v + 11, vertex.texCoord);
            polygon.push_back(vertex);
        }
        // Triangles are all the callers expect; a larger polygon would break SignedArea and the
        // per-triangle counts.
        EXPECT_EQ(polygon.size(), 3u);
        triangles.push_back(polygon);
    }
    return triangles;
}

// Twice the signed area of a triangle seen from above (+z).
float SignedArea(const std::vector<Vertex>& t) {
    // This is the z component of (v1 - v0) x (v2 - v0). For (0,0), (1,0), (0,1) it is 1*1 - 0*0 =
    // 1, so a positive result means counter-clockwise as seen from +z.
    const vec3 a = rcSub(t[1].position, t[0].position);
    const vec3 b = rcSub(t[2].position, t[0].position);
    return a.x * b.y - a.y * b.x;
}

// The built-in track's lists, built once for every test that only reads them.
struct BuiltTrack {
    CoasterState state;
    TrackLists lists;
    // This is the return value of rcBuildTrackLists, kept so that each test can check it.
    int result;
    // Everything written to stderr during the build, with progress messages on.
    std::string messages;
};

// Built lazily the first time it is asked for, then returned unchanged to every later caller, so
// the read-only tests share one build.
const BuiltTrack& Track() {
    static std::unique_ptr<BuiltTrack> built;
    if (!built) {
        built = std::make_unique<BuiltTrack>();
        BuiltTrack* b = built.get();
        b->state = CoasterState{};
        b->lists = TrackLists{};
        rcInitTrack(&b->state);
        // The build is expected to put param back to paramInitial, and -1 makes any leftover value
        // show.
        b->state.param = -1.0f;
        // Progress messages are on only for the build, and stderr is captured, so the closing
        // statistics report can be compared later.
        rcSetDebugMessages(1);
        ::testing::internal::CaptureStderr();
        b->result = rcBuildTrackLists(&b->state, &b->lists);
        b->messages = ::testing::internal::GetCapturedStderr();
        rcSetDebugMessages(0);
    }
    return *built;
}

class GeometryLists : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // With culling off, feedback returns every face whatever its winding, and the counts below
        // rely on that.
        glDisable(GL_CULL_FACE);
    }
};

TEST_F(GeometryLists, TrackBuildFillsEveryGroupAndReportsEqualTotals) {
    const BuiltTrack& track = Track();
    const CoasterState& state = track.state;
    ASSERT_EQ(track.result, 1);
    ASSERT_NE(state.segmentObjects, nullptr);
    EXPECT_EQ(state.param, state.paramInitial);
    const int groups = state.numSections + state.numSupports;
    for (int i = 0; i < groups * RC_LEVELS; ++i) {
        // Record i uses list base + i, so the ids of all groups and levels are contiguous.
        EXPECT_EQ(state.segmentObjects[i].list, track.lists.segmentListBase + i);
        EXPECT_TRUE(glIsList(state.segmentObjects[i].list));
    }
    // Supports count nothing and keep the empty box.
    for (int g = state.numSections; g < groups; ++g) {
        for (int k = 0; k < RC_LEVELS; ++k) {
            const ObjectRecord& record = state.segmentObjects[rcGroupRecord(g, k)];
            EXPECT_EQ(record.polygonCount, 0);
            // 100000 and -100000 are the untouched sentinels of a box that has taken in no point.
            EXPECT_EQ(record.boxMin.x, 100000.0f);
            EXPECT_EQ(record.boxMax.z, -100000.0f);
        }
    }
    int32_t totals[RC_LEVELS];
    rcCoasterStatsTotals(&state, totals);
    EXPECT_GT(totals[0], 2 * state.numSections);
    // Every level counts as many polygons as level 0.
    for (int k = 1; k < RC_LEVELS; ++k) EXPECT_EQ(totals[k], totals[0]);
    // With progress messages on, the build ends with the report.
    const std::string report = rcFormatCoasterStats(totals);
    ASSERT_GE(track.messages.size(), report.size());
    // The report has to be the very end of what the build printed.
    EXPECT_EQ(track.messages.substr(track.messages.size() - report.size()), report);
    EXPECT_EQ(track.messages.find("Error"), std::string::npos);
}

TEST_F(GeometryLists, SectionListsDrawTheirRibbonInsideTheirBox) {
    const BuiltTrack& track = Track();
    const CoasterState& state = track.state;
    int quadTotals[RC_LEVELS] = {};
    for (int g = 0; g < state.numSections; ++g) {
        for (int k = 0; k < RC_LEVELS; ++k) {
            SCOPED_TRACE(testing::Message() << "group " << g << " level " << k);
            const ObjectRecord& record = state.segmentObjects[rcGroupRecord(g, k)];
            const auto triangles = FeedbackTriangles(record.list);
            // A section of m samples counts m and draws m - 1 quads.
            EXPECT_EQ(static_cast<int>(triangles.size()), 2 * (record.polygonCount - 1));
            // Two triangles make up each quad.
            quadTotals[k] += static_cast<int>(triangles.size()) / 2;
            // These sentinels start out outside any point of the scene, so the first vertex sets
            // both ends.
            vec3 lo = {1e9f, 1e9f, 1e9f};
            vec3 hi = {-1e9f, -1e9f, -1e9f};
            float tMin = 1e9f;
            float tMax = -1e9f;
            for (const auto& triangle : triangles) {
                for (const Vertex& v : triangle) {
                    lo = vec3{std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
                              std::min(lo.z, v.position.z)};
                    hi = vec3{std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
                              std::max(hi.z, v.position.z)};
                    tMin = std::min(tMin, v.texCoord[1]);
                    tMax = std::max(tMax, v.texCoord[1]);
                    // The shadow level is the ribbon flattened onto the ground plane z = 0.
                    if (k == RC_SHADOW_LEVEL) {
                        ASSERT_NEAR(v.position.z, 0.0f, 1e-4f);
                    }
                }
            }
            // The record's box is the box of exactly what the list draws.
            const float tolerance = 2e-3f;
            EXPECT_NEAR(lo.x, record.boxMin.x, tolerance);
            EXPECT_NEAR(lo.y, record.boxMin.y, tolerance);
            EXPECT_NEAR(lo.z, record.boxMin.z, tolerance);
            EXPECT_NEAR(hi.x, record.boxMax.x, tolerance);
            EXPECT_NEAR(hi.y, record.boxMax.y, tolerance);
            EXPECT_NEAR(hi.z, record.boxMax.z, tolerance);
            if (k == RC_SHADOW_LEVEL) {
                EXPECT_EQ(record.boxMin.z, 0.0f);
                EXPECT_EQ(record.boxMax.z, 0.0f);
            }
            // Texture t runs 3, 6, ... 3m from each section's start.
            EXPECT_EQ(tMin, 3.0f);
            EXPECT_EQ(tMax, 3.0f * static_cast<float>(record.polygonCount));
        }
    }
    // Each level draws as many quads as level 0, the same agreement the totals showed.
    for (int k = 1; k < RC_LEVELS; ++k) EXPECT_EQ(quadTotals[k], quadTotals[0]);
    int32_t totals[RC_LEVELS];
    rcCoasterStatsTotals(&state, totals);
    // A section counts m samples but draws m - 1 quads. For example, sections of 5 and 7 samples
    // give totals 12 and quads 4 + 6 = 10 = 12 - 2.
    EXPECT_EQ(quadTotals[0], totals[0] - state.numSections);
}

TEST_F(GeometryLists, SupportListsDrawBothSidesAndLeaveCullingAsTheyFoundIt) {
    const BuiltTrack& track = Track();
    const CoasterState& state = track.state;
    const ObjectRecord& firstSection = state.segmentObjects[0];
    // Culling every face removes the ribbon, but the support panels switch
    // culling off while they draw.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    EXPECT_TRUE(FeedbackTriangles(firstSection.list).empty());
    for (int j = 0; j < state.numSupports; ++j) {
        const int group = state.numSections + j;
        for (int k = 0; k < RC_LEVELS; ++k) {
            SCOPED_TRACE(testing::Message() << "support " << j << " level " << k);
            const auto triangles = FeedbackTriangles(state.segmentObjects[rcGroupRecord(group, k)].list);
            ASSERT_EQ(triangles.size(), 2u);
            // Shadow panels are black and the rest white, both fully opaque.
            const float grey = k == RC_SHADOW_LEVEL ? 0.0f : 1.0f;
            for (const auto& triangle : triangles) {
                for (const Vertex& v : triangle) {
                    EXPECT_EQ(v.colour[0], grey);
                    EXPECT_EQ(v.colour[3], 1.0f);
                    if (k == RC_SHADOW_LEVEL) {
                        EXPECT_NEAR(v.position.z, 0.0f, 1e-4f);
                    }
                }
            }
        }
    }
    // Back-face culling is put back before the state checks below.
    glCullFace(GL_BACK);

    const GLuint support = state.segmentObjects[rcGroupRecord(state.numSections, 0)].list;
    const GLuint shadow = state.segmentObjects[rcGroupRecord(state.numSections, RC_SHADOW_LEVEL)].list;
    // Each culling state is tried in turn, and the lists must leave it as they found it.
    for (GLboolean culling : {GL_TRUE, GL_FALSE}) {
        if (culling) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        glCallList(support);
        glCallList(shadow);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), culling);
        // Neither list leaves texturing or the alpha test switched on.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    }
    glDisable(GL_CULL_FACE);
    GLint alphaFunc = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
    // After these calls the alpha comparison function reads GL_NOTEQUAL, while the alpha test
    // itself is off.
    EXPECT_EQ(alphaFunc, GL_NOTEQUAL);
}

TEST_F(GeometryLists, DeletingFreesTheRecordsAndTheLists) {
    CoasterState state = {};
    TrackLists lists = {};
    rcInitTrack(&state);
    state.numSections = 3;
    state.numSupports = 0;  // only section groups: 3 x 4 lists
    ASSERT_EQ(rcBuildTrackLists(&state, &lists), 1);
    const GLuint base = lists.segmentListBase;
    // base + 11 is the last of the twelve ids.
    EXPECT_TRUE(glIsList(base + 11));
    rcDeleteTrackLists(&state, &lists);
    EXPECT_EQ(state.segmentObjects, nullptr);
    // Every id of the range is freed, not only the base.
    for (GLuint id = base; id < base + 12; ++id) EXPECT_FALSE(glIsList(id));
}

TEST_F(GeometryLists, ErrorPendingAfterATextureListIsReportedAndBuildingGoesOn) {
    CoasterState state = {};
    TrackLists lists = {};
    rcInitTrack(&state);
    state.numSections = 1;
    state.numSupports = 0;
    glEnable(0x7FFF);  // leaves GL_INVALID_ENUM pending
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(rcBuildTrackLists(&state, &lists), 1);
    // The pending error shows on stderr as exactly "Error", with no prefix or newline.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error");
    // The build consumed the pending error, so none is left for the next call.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The section still got its samples after the report.
    EXPECT_GT(state.segmentObjects[0].polygonCount, 1);
    rcDeleteTrackLists(&state, &lists);
    glDeleteLists(lists.trackTextureList, 1);
}

TEST_F(GeometryLists, RecordsThatCannotBeAllocatedFailCleanly) {
    CoasterState state = {};
    TrackLists lists = {};
    rcInitTrack(&state);
    state.numSections = 1 << 28;  // far more records than the machine holds
    // This id is taken only to compare it with the next one generated after the failed build.
    const GLuint before = glGenLists(1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(rcBuildTrackLists(&state, &lists), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "RC:(rcBuildTrackLists) Memory Error\n");
    EXPECT_EQ(state.segmentObjects, nullptr);
    // No list ids were taken.
    const GLuint after = glGenLists(1);
    // The next id follows straight on, so the failed build held on to no range.
    EXPECT_EQ(after, before + 1);
    // Both probe ids, before and before + 1, are freed together.
    glDeleteLists(before, 2);
}

TEST_F(GeometryLists, TerrainIsTwentyStripsOfCounterClockwiseQuads) {
    auto grid = std::make_unique<TerrainGrid>();
    rcMakeTerrain(grid.get());
    const ObjectRecord terrain = rcBuildTerrainObject(grid.get());
    const auto triangles = FeedbackTriangles(terrain.list);
    // A 20 x 20 grid of quads, each fed back as two triangles, gives 800 triangles.
    EXPECT_EQ(triangles.size(), 20u * 20u * 2u);
    for (const auto& triangle : triangles) {
        // Every quad is counter-clockwise as seen from above.
        EXPECT_GT(SignedArea(triangle), 0.0f);
        for (const Vertex& v : triangle) {
            // Grid points sit at whole x and y from -10 to 10, so adding 10 gives the indices
            // 0..20. For example, x = -10 gives i = 0 and x = 10 gives i = 20.
            const int i = static_cast<int>(std::lround(v.position.x)) + 10;
            const int j = static_cast<int>(std::lround(v.position.y)) + 10;
            ASSERT_TRUE(i >= 0 && i <= 20 && j >= 0 && j <= 20);
            EXPECT_NEAR(v.position.z, grid->height[i][j], 1e-4f);
            EXPECT_NEAR(v.colour[1], grid->colour[i][j][1], 1e-6f);
        }
    }
    // The terrain adds nothing to the polygon count.
    EXPECT_EQ(terrain.polygonCount, 0);
    glDeleteLists(terrain.list, 1);
}

TEST_F(GeometryLists, SkyIsAFanOfFourTrianglesFacingInwards) {
    const ObjectRecord sky = rcBuildSkyObject();
    const auto triangles = FeedbackTriangles(sky.list);
    ASSERT_EQ(triangles.size(), 4u);
    for (const auto& triangle : triangles) {
        // Clockwise from above outside is counter-clockwise from inside.
        EXPECT_LT(SignedArea(triangle), 0.0f);
        int apex = 0;
        for (const Vertex& v : triangle) {
            // The apex stands at z = 10, and every other vertex lies on the rim.
            if (v.position.z > 9.99f) {
                ++apex;
                EXPECT_EQ(v.colour[0], 0.0f);
                EXPECT_EQ(v.colour[2], 1.0f);
            } else {
                // The rim corners sit at (+-10, +-10, -0.1).
                EXPECT_NEAR(v.position.z, -0.1f, 1e-4f);
                EXPECT_NEAR(std::fabs(v.position.x), 10.0f, 1e-3f);
                EXPECT_NEAR(std::fabs(v.position.y), 10.0f, 1e-3f);
            }
        }
        EXPECT_EQ(apex, 1);
    }
    glDeleteLists(sky.list, 1);
}

// A triangle counts as degenerate when the length of its cross product is at most 1e-9, as when a
// vertex is repeated.
bool HasArea(vec3 a, vec3 b, vec3 c) { return rcLength(rcCross(rcSub(b, a), rcSub(c, a))) > 1e-9f; }

// The triangles of a strip table that cover any area. (Strips may repeat a
// vertex on purpose, and when a list is replayed strips may be joined by
// degenerate triangles; neither covers anything.)
int TableTrianglesWithArea(const float* table, int textured) {
    // A vertex takes 8 floats in textured tables and 6 in plain ones, and its position is always
    // the last three of them.
    const int perVertex = textured ? 8 : 6;
    // table[0] holds the strip count. Each strip then has a 4-float header whose first float is
    // its vertex count n, followed by n vertices.
    const float* p = table + 1;
    int count = 0;
    for (int s = 0; s < static_cast<int>(table[0]); ++s) {
        const int n = static_cast<int>(p[0]);
        // Skips the header, then everything in vertex 0 before its position. In a plain table that
        // is 4 + 3 = 7 floats.
        const float* first = p + 4 + perVertex - 3;  // position of vertex 0
        // A strip of n vertices makes n - 2 triangles, and each one counts only if it covers area.
        for (int i = 0; i + 2 < n; ++i) {
            const float* v0 = first + i * perVertex;
            const float* v1 = v0 + perVertex;
            const float* v2 = v1 + perVertex;
            count += HasArea(vec3{v0[0], v0[1], v0[2]}, vec3{v1[0], v1[1], v1[2]}, vec3{v2[0], v2[1], v2[2]});
        }
        // Steps past the header and all n vertices to the next strip.
        p += 4 + n * perVertex;
    }
    return count;
}

// Filters feedback triangles the same way, so they can be compared with the table counts.
std::vector<std::vector<Vertex>> WithArea(const std::vector<std::vector<Vertex>>& triangles) {
    std::vector<std::vector<Vertex>> kept;
    for (const auto& t : triangles) {
        if (HasArea(t[0].position, t[1].position, t[2].position)) kept.push_back(t);
    }
    return kept;
}

TEST_F(GeometryLists, CarriageListsDrawTheSameStripsPlainOrTextured) {
    for (CarriageModel model : {RC_LEAD_CARRIAGE, RC_ORDINARY_CARRIAGE}) {
        SCOPED_TRACE(model);
        const CarriageTables tables = rcCarriageTables(model);
        const int expected = TableTrianglesWithArea(tables.plain, 0);
        const int panels = TableTrianglesWithArea(tables.panels, 1);
        // The untextured strips plus the picture panels cover exactly what the plain table covers.
        EXPECT_EQ(TableTrianglesWithArea(tables.untextured, 0) + panels, expected);
        EXPECT_EQ(panels, 6);

        const ObjectRecord carriage = rcBuildCarriageObject(model);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The plain list and the textured list are two separate lists.
        EXPECT_NE(carriage.list, carriage.texturedList);
        EXPECT_EQ(WithArea(FeedbackTriangles(carriage.list, kCarriageExtent)).size(),
                  static_cast<size_t>(expected));
        const auto textured = WithArea(FeedbackTriangles(carriage.texturedList, kCarriageExtent));
        ASSERT_EQ(textured.size(), static_cast<size_t>(expected));
        // The picture panels come last, mapped corner to corner.
        for (size_t i = textured.size() - panels; i < textured.size(); ++i) {
            for (const Vertex& v : textured[i]) {
                // Each coordinate is exactly 0 or 1, which maps one picture corner to one panel
                // corner.
                EXPECT_TRUE(v.texCoord[0] == 0.0f || v.texCoord[0] == 1.0f);
                EXPECT_TRUE(v.texCoord[1] == 0.0f || v.texCoord[1] == 1.0f);
            }
        }
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        glDeleteLists(carriage.list, 1);
        glDeleteLists(carriage.texturedList, 1);
    }
}

}  // namespace
