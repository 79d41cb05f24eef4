// The letterbox numbers, the band picture quads, what F does in each window
// state, and which size reports belong to full-screen mode's own change.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/app_context.h"
#include "app/full_screen.h"
#include "app/scene_target.h"

namespace {

struct LayoutCase {
    int width, height;
    int sceneHeight, bandHeight;
    float lowerTop, upperBottom;  // 0.2 and 0.8 of the height, not truncated
};

TEST(FullScreenLayout, LetterboxAndBandsForWindowSizes) {
    const LayoutCase cases[] = {
        {1024, 768, 460, 153, 153.6f, 614.4f},   // 460.8 and 153.6 truncated
        {1280, 1024, 614, 204, 204.8f, 819.2f},  // the test screen
        {320, 200, 120, 40, 40.0f, 160.0f},      // whole numbers stay
        {1001, 333, 199, 66, 66.6f, 266.4f},     // odd sizes
        {640, 5, 3, 1, 1.0f, 4.0f},              // 5 x 0.6 rounds to exactly 3 in double
        {640, 7, 4, 1, 1.4f, 5.6f},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const FullScreenLayout layout = rcComputeFullScreenLayout(c.width, c.height);
        EXPECT_EQ(layout.sceneHeight, c.sceneHeight);
        EXPECT_EQ(layout.bandHeight, c.bandHeight);
        EXPECT_FLOAT_EQ(layout.aspect, static_cast<float>(c.width) / static_cast<float>(c.sceneHeight));
        EXPECT_EQ(layout.viewport[0], 0);
        EXPECT_EQ(layout.viewport[1], c.bandHeight);
        EXPECT_EQ(layout.viewport[2], c.width);
        EXPECT_EQ(layout.viewport[3], c.sceneHeight);
        const float lower[4] = {0.0f, 0.0f, static_cast<float>(c.width), c.lowerTop};
        const float upper[4] = {0.0f, c.upperBottom, static_cast<float>(c.width), static_cast<float>(c.height)};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(layout.lowerBand[i], lower[i]) << i;
            EXPECT_FLOAT_EQ(layout.upperBand[i], upper[i]) << i;
        }
    }
}

TEST(FullScreenLayout, WindowTooLowForASceneRowKeepsAFiniteAspect) {
    const FullScreenLayout layout = rcComputeFullScreenLayout(800, 1);
    EXPECT_EQ(layout.sceneHeight, 0);
    EXPECT_EQ(layout.bandHeight, 0);
    EXPECT_EQ(layout.aspect, 1.0f);
}

TEST(FullScreenBands, LowerBandPicturesFillTheOuterQuartersWithTheFirstRowOnTop) {
    // The 1024 x 768 lower band: quarter 256 wide, band 153.6 high.
    BandVertex v[8];
    rcLowerBandQuads(0.0f, 0.0f, 1024.0f, 153.6f, v);
    const float bottom = 15.36f, top = 138.24f;
    const BandVertex expected[8] = {
        {0, 1, 25.6f, bottom},  {1, 1, 230.4f, bottom}, {1, 0, 230.4f, top}, {0, 0, 25.6f, top},
        {0, 1, 793.6f, bottom}, {1, 1, 998.4f, bottom}, {1, 0, 998.4f, top}, {0, 0, 793.6f, top},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].s, expected[i].s);
        EXPECT_EQ(v[i].t, expected[i].t);
        EXPECT_NEAR(v[i].x, expected[i].x, 1e-3f);
        EXPECT_NEAR(v[i].y, expected[i].y, 1e-3f);
    }
}

TEST(FullScreenBands, LowerBandQuadsFollowAnOffsetBand) {
    BandVertex v[8];
    rcLowerBandQuads(100.0f, 50.0f, 500.0f, 150.0f, v);
    EXPECT_FLOAT_EQ(v[0].x, 110.0f);  // x0 + 0.1 q, q = 100
    EXPECT_FLOAT_EQ(v[0].y, 60.0f);   // y0 + 0.1 h, h = 100
    EXPECT_FLOAT_EQ(v[2].y, 140.0f);
    EXPECT_FLOAT_EQ(v[5].x, 490.0f);  // x1 - 0.1 q
}

TEST(FullScreenBands, UpperBandQuadSpansTheBandWithThePictureInTheMiddleHalf) {
    BandVertex v[4];
    rcUpperBandQuad(0.0f, 614.4f, 1024.0f, 768.0f, v);
    const BandVertex expected[4] = {
        {-0.5f, 0, 0, 768}, {-0.5f, 1, 0, 614.4f}, {1.5f, 1, 1024, 614.4f}, {1.5f, 0, 1024, 768}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].s, expected[i].s);
        EXPECT_EQ(v[i].t, expected[i].t);
        EXPECT_FLOAT_EQ(v[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(v[i].y, expected[i].y);
    }
}

TEST(FullScreenToggle, ActionForEachWindowState) {
    struct Case {
        int fullScreen, maximised;
        FullScreenAction action;
    } cases[] = {
        {0, 0, RC_FULL_SCREEN_ENTER},
        {1, 0, RC_FULL_SCREEN_LEAVE},
        {1, 1, RC_FULL_SCREEN_LEAVE},     // full-screen mode keeps the window maximised
        {0, 1, RC_FULL_SCREEN_NOTHING},  // maximised by the user: F leaves it alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(rcFullScreenActionFor(c.fullScreen, c.maximised), c.action) << c.fullScreen << c.maximised;
}

std::unique_ptr<AppContext> fullScreenContext() {
    auto app = std::make_unique<AppContext>();
    rcResetContext(app.get());
    FullScreenState* fs = &app->fullScreen;
    fs->fullScreen = 1;
    fs->letterbox = 1;
    fs->bandHeight = 204;
    fs->savedWindowRect = WindowRect{0, 0, 320, 200};
    fs->fullScreenRect = WindowRect{0, 0, 1280, 1024};
    app->state.windowWidth = 1280;
    app->state.windowHeight = 614;
    return app;
}

TEST(FullScreenScene, RectangleIsTheLetterboxOnlyWhileTheLetterboxStands) {
    auto app = fullScreenContext();
    SceneRect scene = rcSceneRect(app.get());
    EXPECT_EQ(scene.x, 0);
    EXPECT_EQ(scene.y, 204);
    EXPECT_EQ(scene.width, 1280);
    EXPECT_EQ(scene.height, 614);
    EXPECT_EQ(scene.betweenBands, 1);

    app->fullScreen.letterbox = 0;  // a resize brought the normal layout back
    app->state.windowHeight = 600;
    scene = rcSceneRect(app.get());
    EXPECT_EQ(scene.y, 0);
    EXPECT_EQ(scene.height, 600);
    EXPECT_EQ(scene.betweenBands, 0);

    rcResetContext(app.get());
    app->state.windowWidth = 320;
    app->state.windowHeight = 200;
    app->fullScreen.letterbox = 1;  // left over: without full-screen mode no bands
    app->fullScreen.bandHeight = 40;
    scene = rcSceneRect(app.get());
    EXPECT_EQ(scene.x, 0);
    EXPECT_EQ(scene.y, 0);
    EXPECT_EQ(scene.width, 320);
    EXPECT_EQ(scene.height, 200);
    EXPECT_EQ(scene.betweenBands, 0);
}

const WindowRect kFullScreen{0, 0, 1280, 1024};

TEST(FullScreenReshape, ReportOfTheMaximisedSizeKeepsTheLetterboxAndALaterResizeEndsIt) {
    auto app = fullScreenContext();
    FullScreenState* fs = &app->fullScreen;
    fs->layoutPending = 0;  // the first frame has already redone the layout

    EXPECT_TRUE(rcFullScreenOwnsReshape(app.get(), 1280, 1024, &kFullScreen));
    EXPECT_EQ(fs->layoutPending, 1);  // made again once the size has arrived
    EXPECT_EQ(fs->letterbox, 1);
    // The same size again (a window manager that reports late, or twice).
    fs->layoutPending = 0;
    EXPECT_TRUE(rcFullScreenOwnsReshape(app.get(), 1280, 1024, nullptr));
    EXPECT_EQ(fs->layoutPending, 1);

    const WindowRect resized{0, 0, 800, 600};
    EXPECT_FALSE(rcFullScreenOwnsReshape(app.get(), 800, 600, &resized));
    EXPECT_EQ(fs->fullScreen, 1);  // the next F still restores the saved rectangle
    EXPECT_EQ(fs->letterbox, 0);
    EXPECT_EQ(fs->layoutPending, 0);

    // Even a resize back to the full-screen size is the user's now.
    EXPECT_FALSE(rcFullScreenOwnsReshape(app.get(), 1280, 1024, &kFullScreen));
    EXPECT_EQ(fs->letterbox, 0);
}

TEST(FullScreenReshape, ReportsAreToldApartByTheSizeTheySayNotByWhenTheyCome) {
    // F pressed quickly: the reports of earlier changes arrive after the
    // window has taken the full screen again. The window's present size tells
    // them from a resize; the toolkit may also skip some of them.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> reports;
        int letterboxAfter;
    };
    const Case cases[] = {
        {"an old report of the normal size, then the full size", {{320, 200}, {1280, 1024}}, 1},
        {"only the old report", {{320, 200}}, 1},
        {"a window manager's passing sizes before the final one", {{1280, 1000}, {1270, 1024}, {1280, 1024}}, 1},
        {"the full size first, an old report after it", {{1280, 1024}, {320, 200}}, 1},
    };
    for (const Case& c : cases) {
        auto app = fullScreenContext();
        for (const auto& [width, height] : c.reports)
            EXPECT_TRUE(rcFullScreenOwnsReshape(app.get(), width, height, &kFullScreen)) << c.what;
        EXPECT_EQ(app->fullScreen.letterbox, c.letterboxAfter) << c.what;
        EXPECT_EQ(app->fullScreen.fullScreen, 1) << c.what;
    }
}

TEST(FullScreenReshape, WithoutTheWindowsSizeEveryOtherSizeIsAResize) {
    auto app = fullScreenContext();
    EXPECT_FALSE(rcFullScreenOwnsReshape(app.get(), 320, 200, nullptr));
    EXPECT_EQ(app->fullScreen.letterbox, 0);
}

TEST(FullScreenReshape, NormalModeNeverOwnsAReport) {
    auto app = std::make_unique<AppContext>();
    rcResetContext(app.get());
    const WindowRect normal{0, 0, 320, 200};
    EXPECT_FALSE(rcFullScreenOwnsReshape(app.get(), 320, 200, &normal));
    EXPECT_FALSE(rcFullScreenOwnsReshape(app.get(), 1280, 1024, &normal));
}

}  // namespace
