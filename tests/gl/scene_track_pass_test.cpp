// Which track lists one scene pass calls, in which order and in which
// colour: the shadow of every group, the sections the camera sees at the
// level their distance chooses (or all at the first level without
// application culling and in an antialiasing pass), the supports at their first level, and the level
// colours with the track colour set again after each.
#include "tests/support/gl_test_support.h"

#include <set>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "render/scene.h"
#include "ride/camera.h"
#include "ride/track_curve.h"
#include "tests/support/gl_app.h"
#include "tests/support/gl_trace.h"

namespace {

struct Rgb {
    GLfloat r, g, b;
};
const Rgb kTrackColour = {0.5f, 0.1f, 0.1f};
const Rgb kLevelColours[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

bool sameColour(const GLTraceCall& call, const Rgb& c) {
    return call.kind == GLTraceCall::COLOUR && call.colour[0] == c.r && call.colour[1] == c.g && call.colour[2] == c.b;
}

std::string describe(const GLTraceCall& call) {
    if (call.kind == GLTraceCall::LIST) return "list " + std::to_string(call.list);
    return "colour " + std::to_string(call.colour[0]) + " " + std::to_string(call.colour[1]) + " " +
           std::to_string(call.colour[2]);
}

class TrackPass : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        app = glTestDefaultSceneApp();
        rcReshape(app, GL_TEST_WIDTH, GL_TEST_HEIGHT);
    }
    void TearDown() override {
        glTestTraceStop();
        glTestUndoFrameState();
        GLTest::TearDown();
    }

    std::vector<GLTraceCall> tracePass() {
        std::vector<GLTraceCall> trace;
        glTestTraceStart(&trace);
        glLoadMatrixf(app->state.camera.modelview);
        rcDrawScene(&app->state, &app->options, &app->cache, &app->feedback, 30.0f, &app->objects);
        glTestTraceStop();
        return trace;
    }

    AppContext* app = nullptr;
};

}  // namespace

TEST_F(TrackPass, ShadowsSectionsAndSupportsInTheirLevelsAndColours) {
    struct Case {
        const char* what;
        int32_t culling, lodColours, shadows, antialias;
    } cases[] = {
        {"culling", 1, 0, 1, 0},
        {"culling with level colours", 1, 1, 1, 0},
        {"no culling: level colours do not apply", 0, 1, 1, 0},
        {"no shadows", 1, 0, 0, 0},
        {"an antialiasing pass neither culls nor colours levels", 1, 1, 1, 1},
    };
    const CoasterState* state = &app->state;
    const ObjectRecord* records = state->segmentObjects;
    const int groups = state->numSections + state->numSupports;
    std::set<GLuint> trackLists;
    for (int i = 0; i < groups * RC_LEVELS; ++i) trackLists.insert(records[i].list);

    // A view that shows sections at all three levels and culls others, or
    // the cases below could not tell the levels and the culling apart: the
    // chase view from the first place along the track that has one.
    CoasterState* ride = &app->state;
    const auto viewTellsLevelsApart = [&] {
        std::set<int> levelsSeen;
        int culled = 0;
        for (int g = 0; g < state->numSections; ++g) {
            const ObjectRecord* first = &records[rcGroupRecord(g, 0)];
            if (rcSectionVisible(first, &state->camera))
                levelsSeen.insert(rcSelectLevel(first, &state->camera));
            else
                ++culled;
        }
        return levelsSeen.size() == 3 && culled > 0;
    };
    bool found = false;
    for (float t = ride->paramStart; t < ride->paramEnd && !found; t += 0.25f) {
        ride->param = t;
        rcTrackFrame(ride, t, &ride->frame);
        rcUpdateCamera(ride, t, &ride->camera, &app->options);
        found = viewTellsLevelsApart();
    }
    ASSERT_TRUE(found);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->options.appCulling = c.culling;
        app->options.lodColours = c.lodColours;
        app->options.shadows = c.shadows;
        app->options.antialias = c.antialias;
        app->options.showCarriages = 0;
        const bool culled = c.culling && !c.antialias;

        std::vector<GLuint> expected;
        std::vector<int> sectionLevel(groups * RC_LEVELS + 1, -1);  // by record index: the level of a section list
        if (c.shadows)
            for (int g = 0; g < groups; ++g) expected.push_back(records[rcGroupRecord(g, RC_SHADOW_LEVEL)].list);
        for (int g = 0; g < state->numSections; ++g) {
            const ObjectRecord* first = &records[rcGroupRecord(g, 0)];
            int level = 0;
            if (culled) {
                if (!rcSectionVisible(first, &state->camera)) continue;
                level = rcSelectLevel(first, &state->camera);
            }
            expected.push_back(records[rcGroupRecord(g, level)].list);
            sectionLevel[rcGroupRecord(g, level)] = level;
        }
        for (int s = 0; s < state->numSupports; ++s)
            expected.push_back(records[rcGroupRecord(state->numSections + s, 0)].list);

        const std::vector<GLTraceCall> trace = tracePass();
        std::vector<GLuint> called;
        for (const GLTraceCall& call : trace)
            if (call.kind == GLTraceCall::LIST && trackLists.count(call.list)) called.push_back(call.list);
        EXPECT_EQ(called, expected);

        // The colour each section is drawn in, and the track colour again
        // after a level colour.
        const bool levelColours = culled && c.lodColours;
        const GLTraceCall* lastColour = nullptr;
        for (size_t i = 0; i < trace.size(); ++i) {
            const GLTraceCall& call = trace[i];
            if (call.kind == GLTraceCall::COLOUR) {
                lastColour = &call;
                continue;
            }
            const GLuint index = call.list - records[0].list;
            if (call.list < records[0].list || index >= sectionLevel.size() || sectionLevel[index] < 0) continue;
            const int level = sectionLevel[index];
            ASSERT_NE(lastColour, nullptr);
            EXPECT_TRUE(sameColour(*lastColour, levelColours ? kLevelColours[level] : kTrackColour))
                << "list " << call.list << " at level " << level << " drawn in " << describe(*lastColour);
            if (levelColours) {
                ASSERT_LT(i + 1, trace.size());
                EXPECT_TRUE(sameColour(trace[i + 1], kTrackColour))
                    << "after list " << call.list << ": " << describe(trace[i + 1]);
            }
        }
    }
}
