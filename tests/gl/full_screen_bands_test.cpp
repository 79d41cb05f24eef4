// The logo bands put their pictures where they belong, the layout leaves
// them in both buffers around a cleared letterbox, and the per-frame clear
// of full-screen mode spares them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "app/full_screen.h"
#include "app/scene_target.h"
#include "platform/toolkit.h"
#include "ride/camera.h"
#include "tests/support/gl_test_support.h"

namespace {

const int kPictureWidth = 256, kPictureHeight = 128;

struct Rgb {
    unsigned char r, g, b;
};
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kCyan{0, 255, 255};

// A band picture: the left half of the columns opaque, in `top` for the
// file's first half of rows and `bottom` for the rest; the right half
// transparent green, which decal texturing must never show.
std::vector<unsigned char> bandPicture(Rgb top, Rgb bottom) {
    std::vector<unsigned char> texels;
    for (int row = 0; row < kPictureHeight; ++row) {
        for (int column = 0; column < kPictureWidth; ++column) {
            bool opaque = column < kPictureWidth / 2;
            Rgb colour = opaque ? (row < kPictureHeight / 2 ? top : bottom) : Rgb{0, 255, 0};
            texels.insert(texels.end(), {colour.r, colour.g, colour.b, static_cast<unsigned char>(opaque ? 255 : 0)});
        }
    }
    return texels;
}

class FullScreenBandsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        savedDirectory = buffer;
        // The band lists open their pictures by bare name: work in a
        // directory of our own with pictures whose layout is known.
        directory = testing::TempDir() + "zarelloop_full_screen_bands";
        mkdir(directory.c_str(), 0755);
        writePicture("tex1.raw", bandPicture(kRed, kBlue));
        writePicture("tex2.raw", bandPicture(kYellow, kCyan));
        ASSERT_EQ(chdir(directory.c_str()), 0);

        app = std::make_unique<AppContext>();
        rcResetContext(app.get());
        app->state.windowWidth = GL_TEST_WIDTH;
        app->state.windowHeight = GL_TEST_HEIGHT;
        rcInitCamera(&app->state);

        // Whatever earlier tests left switched on, the bands are drawn with
        // the fixed-function defaults; everything is put back afterwards.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_POLYGON_STIPPLE);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        rcQueryRenderState(&app->cache);
    }

    void TearDown() override {
        glPopAttrib();
        if (app->fullScreen.lowerBandList != 0) glDeleteLists(app->fullScreen.lowerBandList, 1);
        if (app->fullScreen.upperBandList != 0) glDeleteLists(app->fullScreen.upperBandList, 1);
        EXPECT_EQ(chdir(savedDirectory.c_str()), 0);
        std::remove((directory + "/tex1.raw").c_str());
        std::remove((directory + "/tex2.raw").c_str());
        rmdir(directory.c_str());
        GLTest::TearDown();
    }

    void writePicture(const char* name, const std::vector<unsigned char>& texels) {
        std::FILE* file = std::fopen((directory + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(texels.data(), 1, texels.size(), file);
        std::fclose(file);
    }

    static void fillWindow(Rgb colour) {
        glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    static void usePixelUnits() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0.0, GL_TEST_WIDTH, 0.0, GL_TEST_HEIGHT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    std::string savedDirectory, directory;
    std::unique_ptr<AppContext> app;
};

struct Probe {
    int x, y;  // window pixel, origin at the lower left
    Rgb expected;
    const char* what;
};

void expectPixels(const std::vector<unsigned char>& pixels, const std::vector<Probe>& probes) {
    for (const Probe& probe : probes) {
        const unsigned char* p = &pixels[(static_cast<size_t>(probe.y) * GL_TEST_WIDTH + probe.x) * 3];
        EXPECT_EQ(p[0], probe.expected.r) << probe.what << " at " << probe.x << "," << probe.y;
        EXPECT_EQ(p[1], probe.expected.g) << probe.what << " at " << probe.x << "," << probe.y;
        EXPECT_EQ(p[2], probe.expected.b) << probe.what << " at " << probe.x << "," << probe.y;
    }
}

// The bands of a 320 x 200 window: lower 0..40, upper 160..200, scene between.
const std::vector<Probe> bandProbes = {
    // Lower band: quarter 80 wide; left picture x 8..72, y 4..36, its opaque
    // half x 8..40, the file's first rows on top.
    {20, 30, kRed, "left picture, upper half"},
    {20, 10, kBlue, "left picture, lower half"},
    {56, 20, kBlack, "left picture, transparent half"},
    {160, 20, kBlack, "ground between the pictures"},
    {2, 2, kBlack, "ground in the margin"},
    {260, 30, kRed, "right picture, upper half"},
    {260, 10, kBlue, "right picture, lower half"},
    {300, 20, kBlack, "right picture, transparent half"},
    // Upper band: the picture spans x 80..240; clamping repeats its first
    // column to the left and its last (transparent) column to the right.
    {120, 190, kYellow, "upper picture, upper half"},
    {120, 170, kCyan, "upper picture, lower half"},
    {200, 180, kBlack, "upper picture, transparent half"},
    {20, 190, kYellow, "first column repeated"},
    {300, 180, kBlack, "last column repeated"},
};

TEST_F(FullScreenBandsTest, BandsPutTheirPicturesInPlace) {
    fillWindow(kWhite);
    usePixelUnits();
    rcDrawLowerBand(&app->fullScreen, 0.0f, 0.0f, 320.0f, 40.0f);
    rcDrawUpperBand(&app->fullScreen, 0.0f, 160.0f, 320.0f, 200.0f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    std::vector<unsigned char> pixels = glTestReadPixels();
    expectPixels(pixels, bandProbes);
    expectPixels(pixels, {{160, 100, kWhite, "outside both bands"}});
}

TEST_F(FullScreenBandsTest, BandListsAreBuiltOnceAndKept) {
    usePixelUnits();
    rcDrawLowerBand(&app->fullScreen, 0.0f, 0.0f, 320.0f, 40.0f);
    rcDrawUpperBand(&app->fullScreen, 0.0f, 160.0f, 320.0f, 200.0f);
    const uint32_t lower = app->fullScreen.lowerBandList, upper = app->fullScreen.upperBandList;
    EXPECT_NE(lower, 0u);
    EXPECT_NE(upper, 0u);
    EXPECT_NE(lower, upper);
    // The pictures come from the lists: gone files do not matter any more.
    std::remove("tex1.raw");
    std::remove("tex2.raw");
    fillWindow(kWhite);
    rcDrawLowerBand(&app->fullScreen, 0.0f, 0.0f, 320.0f, 40.0f);
    rcDrawUpperBand(&app->fullScreen, 0.0f, 160.0f, 320.0f, 200.0f);
    EXPECT_EQ(app->fullScreen.lowerBandList, lower);
    EXPECT_EQ(app->fullScreen.upperBandList, upper);
    expectPixels(glTestReadPixels(), bandProbes);
}

TEST_F(FullScreenBandsTest, LayoutLeavesTheBandsInBothBuffersAroundAClearedLetterbox) {
    glDrawBuffer(GL_FRONT_AND_BACK);
    fillWindow(kWhite);
    glDrawBuffer(GL_BACK);
    // A wire-frame frame before the layout must not turn the bands to outlines.
    rcPolygonMode(&app->cache, GL_FRONT_AND_BACK, GL_LINE);
    rcEnable(&app->cache, GL_DEPTH_TEST);

    rcApplyFullScreenLayout(app.get(), GL_TEST_WIDTH, GL_TEST_HEIGHT);

    EXPECT_EQ(app->state.windowWidth, 320);
    EXPECT_EQ(app->state.windowHeight, 120);
    EXPECT_FLOAT_EQ(app->state.camera.aspect, 320.0f / 120.0f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 40);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 120);
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(rcCachedState(&app->cache, GL_DEPTH_TEST), 0);
    EXPECT_EQ(app->cache.shadeModel, GL_FLAT);
    GLint projection[1];
    glGetIntegerv(GL_MATRIX_MODE, projection);
    EXPECT_EQ(projection[0], GL_MODELVIEW);
    GLfloat loaded[16];
    glGetFloatv(GL_PROJECTION_MATRIX, loaded);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(loaded[i], app->state.camera.projection[i]) << i;
    EXPECT_EQ(app->fullScreen.letterbox, 1);
    EXPECT_EQ(app->fullScreen.bandHeight, 40);

    const std::vector<Probe> letterbox = {{160, 100, kBlack, "letterbox"}, {0, 40, kBlack, "letterbox corner"},
                                          {319, 159, kBlack, "letterbox corner"}};
    expectPixels(glTestReadPixels(GL_BACK), bandProbes);
    expectPixels(glTestReadPixels(GL_BACK), letterbox);
    expectPixels(glTestReadPixels(GL_FRONT), bandProbes);

    // Frames that follow swap the buffers: the bands stay whichever buffer
    // comes next.
    for (int frame = 0; frame < 3; ++frame) {
        tkSwapBuffers();
        expectPixels(glTestReadPixels(GL_BACK), bandProbes);
    }
}

TEST_F(FullScreenBandsTest, LayoutWithSingleBufferingDrawsTheFollowingFramesIntoTheFront) {
    app->options.doubleBuffer = 0;
    rcApplyFullScreenLayout(app.get(), GL_TEST_WIDTH, GL_TEST_HEIGHT);
    GLint drawBuffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    EXPECT_EQ(drawBuffer, GL_FRONT);
    expectPixels(glTestReadPixels(GL_FRONT), bandProbes);
    expectPixels(glTestReadPixels(GL_FRONT), {{160, 100, kBlack, "letterbox"}});
}

TEST_F(FullScreenBandsTest, SceneClearSparesTheBandsOnlyInFullScreenMode) {
    struct Case {
        int fullScreen, letterbox;
        Rgb band;  // what the clear leaves in the band rows
    } cases[] = {
        {1, 1, kWhite},  // the letterbox alone is cleared
        {1, 0, kBlack},  // a resize brought the normal layout back
        {0, 0, kBlack},  // normal mode: the whole window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullScreen << c.letterbox);
        fillWindow(kWhite);
        app->fullScreen.fullScreen = c.fullScreen;
        app->fullScreen.letterbox = c.letterbox;
        app->fullScreen.bandHeight = 40;
        app->state.windowWidth = 320;
        app->state.windowHeight = c.letterbox ? 120 : 200;
        const SceneRect scene = rcSceneRect(app.get());
        rcClearScene(&scene, GL_COLOR_BUFFER_BIT);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        expectPixels(glTestReadPixels(), {{160, 100, kBlack, "scene"},
                                          {160, 39, c.band, "top row of the lower band"},
                                          {160, 160, c.band, "bottom row of the upper band"},
                                          {0, 0, c.band, "corner"}});
    }
}

TEST_F(FullScreenBandsTest, CaptureInFullScreenHoldsTheLetterboxRows) {
    // A picture whose every row is told apart by its red value, in both
    // buffers, whichever one the capture reads.
    std::vector<unsigned char> picture(GL_TEST_WIDTH * GL_TEST_HEIGHT * 3);
    for (int y = 0; y < GL_TEST_HEIGHT; ++y)
        for (int x = 0; x < GL_TEST_WIDTH; ++x) {
            unsigned char* p = &picture[(static_cast<size_t>(y) * GL_TEST_WIDTH + x) * 3];
            p[0] = static_cast<unsigned char>(y);
            p[1] = static_cast<unsigned char>(x);
            p[2] = 7;
        }
    glDrawBuffer(GL_FRONT_AND_BACK);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glRasterPos2f(-1.0f, -1.0f);
    glDrawPixels(GL_TEST_WIDTH, GL_TEST_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, picture.data());
    glFinish();
    glDrawBuffer(GL_BACK);

    const std::string file = directory + "/capture.raw";
    const char* saved = std::getenv("RC_IMG_FILE");
    const std::string savedValue = saved != nullptr ? saved : "";
    setenv("RC_IMG_FILE", file.c_str(), 1);
    app->fullScreen.fullScreen = 1;
    app->fullScreen.letterbox = 1;
    app->fullScreen.bandHeight = 40;
    app->state.windowWidth = 320;
    app->state.windowHeight = 120;
    app->options.captureRequest = 1;
    app->firstFrame = 0;
    const SceneRect scene = rcSceneRect(app.get());
    rcServeCaptureRequest(app.get(), &scene);
    if (saved != nullptr)
        setenv("RC_IMG_FILE", savedValue.c_str(), 1);
    else
        unsetenv("RC_IMG_FILE");

    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> captured((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    ASSERT_EQ(captured.size(), static_cast<size_t>(320 * 120 * 3));
    // Bottom row first, from the letterbox's lower edge at row 40.
    for (int row = 0; row < 120; row += 17) {
        EXPECT_EQ(captured[static_cast<size_t>(row) * 320 * 3], 40 + row) << row;
        EXPECT_EQ(captured[(static_cast<size_t>(row) * 320 + 100) * 3 + 1], 100) << row;
    }
    EXPECT_EQ(captured[static_cast<size_t>(119) * 320 * 3], 159);
}

}  // namespace
