// The texture set-up each list carries (environment, wrapping, filters) and
// lists that are still built when their picture file is missing.
#include "tests/support/gl_test_support.h"

#include <unistd.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>

#include "app/app_context.h"
#include "app/full_screen.h"
#include "geometry/carriage_model.h"
#include "geometry/track_lists.h"
#include "tests/support/gl_app.h"

namespace {

// Values no list sets, so a list that leaves one out is seen.
void unusualTextureState() {
    // Each value differs from what any case expects of a list that sets it: blend instead of decal
    // or modulate, and clamp-to-edge instead of repeat or clamp. The linear filters are only left
    // standing by lists that do not set filters, which is how the test sees that those lists leave
    // them alone.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

// mode starts at 0, which matches no expected case, so a query that writes nothing fails the
// comparison rather than passing by chance.
GLint texEnvMode() {
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    return mode;
}

// Reads from whatever texture is bound to GL_TEXTURE_2D at the time of the call, so called right
// after glCallList it sees the state the list just left.
GLint texParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Runs body with the working directory an empty temporary one, where no
// picture file is found.
void inEmptyDirectory(const std::function<void()>& body) {
    // getcwd returns null when the path does not fit in PATH_MAX bytes, and the assertion then
    // returns from this helper before the directory is changed or body runs.
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // mkdtemp rewrites the six X's in place, so the template must be a writable array rather than
    // a pointer to a literal.
    char directory[] = "/tmp/rc-no-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    ASSERT_EQ(chdir(directory), 0);
    // Any relative picture path a loader opens now resolves inside the empty directory and finds
    // nothing.
    body();
    // Going back lets later tests that open files by relative name, such as support.raw, find them
    // again.
    EXPECT_EQ(chdir(previous), 0);
    // rmdir's result is not checked; it removes the directory only if it is empty.
    rmdir(directory);
}

}  // namespace

TEST_F(GLTest, EveryTextureListSetsItsEnvironmentWrappingAndFilters) {
    AppContext* app = glTestStartedApp();
    FullScreenState bands{};
    // The band lists are built on first use.
    rcDrawLowerBand(&bands, 0.0f, 0.0f, 320.0f, 40.0f);
    rcDrawUpperBand(&bands, 0.0f, 160.0f, 320.0f, 200.0f);
    struct Case {
        const char* what;
        GLuint list;
        GLint mode, wrap;
        GLint filter;  // 0: the lists leave the filters to start-up (nearest)
    } cases[] = {
        {"track", app->trackLists.trackTextureList, GL_DECAL, GL_REPEAT, 0},
        {"support", app->trackLists.supportTextureList, GL_MODULATE, GL_REPEAT, 0},
        {"lead carriage", app->objects.leadCarriage.texturedList, GL_DECAL, GL_CLAMP, 0},
        {"carriage", app->objects.carriage.texturedList, GL_DECAL, GL_CLAMP, 0},
        {"lower band", bands.lowerBandList, GL_DECAL, GL_REPEAT, GL_NEAREST},
        {"upper band", bands.upperBandList, GL_DECAL, GL_CLAMP, GL_NEAREST},
    };
    // The unusual state is set before each list, so an expectation can only hold if that list
    // itself sets the value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ASSERT stops at the first id that is not a list, since calling it would draw nothing and
        // the checks would only read back the unusual state.
        ASSERT_TRUE(glIsList(c.list));
        unusualTextureState();
        glCallList(c.list);
        EXPECT_EQ(texEnvMode(), c.mode);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(texParameter(GL_TEXTURE_WRAP_T), c.wrap);
        // A filter of 0 maps to GL_LINEAR, the value unusualTextureState left: the track case
        // expects LINEAR for both filters, while the lower band expects NEAREST because its list
        // sets them.
        const GLint filter = c.filter != 0 ? c.filter : GL_LINEAR;
        EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), filter);
        EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), filter);
    }
    glDisable(GL_TEXTURE_2D);
    // Only the band lists made here are deleted; the track and carriage lists are left to the app
    // context that built them.
    glDeleteLists(bands.lowerBandList, 1);
    glDeleteLists(bands.upperBandList, 1);
    // Start-up's filters again for the tests that follow.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

// A missing picture is reported, and every list is still built and draws
// its geometry without the picture.
TEST_F(GLTest, MissingPictureFilesLeaveEveryListBuilt) {
    // Feedback mode records primitives instead of drawing them, so the count shows the polygons
    // the list emits whether or not a texture image is present.
    const auto polygons = [](GLuint list) {
        int count = 0;
        for (const FeedbackPrimitive& p : glTestParseFeedback(glTestFeedback(GL_3D, [list] { glCallList(list); }), 3))
            if (p.token == GL_POLYGON_TOKEN) ++count;
        return count;
    };
    // Built in the normal working directory, where the picture is found, to give the reference
    // count that the build without it must match.
    const ObjectRecord withPicture = rcBuildCarriageObject(RC_LEAD_CARRIAGE);
    const int texturedPolygons = polygons(withPicture.texturedList);
    EXPECT_GT(texturedPolygons, 0);
    // This record is a local build, so both of its lists are deleted here.
    glDeleteLists(withPicture.list, 1);
    glDeleteLists(withPicture.texturedList, 1);

    inEmptyDirectory([&] {
        ::testing::internal::CaptureStderr();

        // A fresh state and fresh lists keep this build apart from the app's own track lists.
        CoasterState state{};
        TrackLists lists{};
        rcInitTrack(&state);
        // The counts are set after rcInitTrack, so the build uses two sections and one support
        // whatever rcInitTrack left in them.
        state.numSections = 2;
        state.numSupports = 1;
        // rcBuildTrackLists still returns 1 with both track pictures missing.
        EXPECT_EQ(rcBuildTrackLists(&state, &lists), 1);
        EXPECT_TRUE(glIsList(lists.trackTextureList));
        EXPECT_TRUE(glIsList(lists.supportTextureList));
        ASSERT_NE(state.segmentObjects, nullptr);
        // Every one of the 3 * RC_LEVELS records must be a list; the index is streamed so a
        // failure names the record.
        for (int i = 0; i < 3 * RC_LEVELS; ++i) EXPECT_TRUE(glIsList(state.segmentObjects[i].list)) << i;
        // More than one polygon shows that geometry was emitted into the list, not just an empty
        // list.
        EXPECT_GT(state.segmentObjects[rcGroupRecord(1, 0)].polygonCount, 1);

        const ObjectRecord carriage = rcBuildCarriageObject(RC_LEAD_CARRIAGE);
        EXPECT_TRUE(glIsList(carriage.list));
        // An equal count shows that the missing picture removes no polygons from the textured
        // list.
        EXPECT_EQ(polygons(carriage.texturedList), texturedPolygons);

        FullScreenState bands{};
        rcDrawLowerBand(&bands, 0.0f, 0.0f, 320.0f, 40.0f);
        rcDrawUpperBand(&bands, 0.0f, 160.0f, 320.0f, 200.0f);
        EXPECT_TRUE(glIsList(bands.lowerBandList));
        EXPECT_TRUE(glIsList(bands.upperBandList));

        // Holds everything written to stderr since the capture began, including every loader
        // report above.
        const std::string messages = ::testing::internal::GetCapturedStderr();
        // One report each, naming the last place the file was looked for.
        for (const std::string file : {"track.raw", "support.raw", "Kelvards.raw", "tex1.raw", "tex2.raw"}) {
            bool reported = false;
            std::istringstream lines(messages);
            for (std::string line; std::getline(lines, line);) {
                // The size check comes first because line.size() - file.size() would wrap around
                // for a shorter line and make compare throw; once true, reported stays true.
                reported = reported || (line.find("No Texture File: ") != std::string::npos &&
                                        line.size() >= file.size() &&
                                        line.compare(line.size() - file.size(), file.size(), file) == 0);
            }
            EXPECT_TRUE(reported) << file << " in:\n" << messages;
        }

        // The two texture lists, the carriage's lists and the band lists are deleted one by one
        // here, after rcDeleteTrackLists.
        rcDeleteTrackLists(&state, &lists);
        glDeleteLists(lists.trackTextureList, 1);
        glDeleteLists(lists.supportTextureList, 1);
        glDeleteLists(carriage.list, 1);
        glDeleteLists(carriage.texturedList, 1);
        glDeleteLists(bands.lowerBandList, 1);
        glDeleteLists(bands.upperBandList, 1);
    });
}
