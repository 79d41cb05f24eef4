// Antialiasing where the surface has no accumulation buffer: the eight
// passes kept in textures and summed by a shader instead. The default
// scene drawn both ways in the tests' window (which has the buffer) must
// agree within the picture tolerance, and the stand-in must leave the GL
// and the render-state cache as it found them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/accum_target.h"
#include "app/app_context.h"
#include "app/frame_loop.h"
#include "app/scene_target.h"
#include "base/frame_clock.h"
#include "base/rgb_image.h"
#include "render/scene.h"
#include "render/state_cache.h"
#include "tests/support/gl_app.h"
#include "tests/support/gl_test_support.h"

namespace {

class AccumEmulation : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        for (const char* name : {"track.raw", "support.raw", "Kelvards.raw", "ogl256x128.raw"})
            if (!std::filesystem::exists(name))
                GTEST_SKIP() << "run from the build directory: " << name << " is not in the working directory";
        app = std::make_unique<AppContext>();
        rcResetContext(app.get());
        app->clock.readMilliseconds = rcSteppingClock;
        app->clock.clockData = &rideClock;
        app->state.windowWidth = GL_TEST_WIDTH;
        app->state.windowHeight = GL_TEST_HEIGHT;
        ASSERT_NE(rcInitTrack(&app->state), 0);
        rcInit(app.get());
        rcReshape(app.get(), GL_TEST_WIDTH, GL_TEST_HEIGHT);
        // Some ride, so the train and the track's curves are in view.
        for (int frame = 0; frame < 20; ++frame) rcFrame(app.get());
        start = app->state;
        startHalf = app->cache.nearHalf;
    }
    void TearDown() override {
        if (app != nullptr && app->state.numSections > 0) {
            rcDeleteScene(app.get());
            glTestUndoFrameState();
        }
        GLTest::TearDown();
    }

    // The picture of the same frame: antialiased through the accumulation
    // buffer or its stand-in, or in a single pass.
    RgbImage draw(int antialias, int emulated) {
        app->state = start;
        app->cache.nearHalf = startHalf;
        app->options.antialias = antialias;
        app->accum.emulated = emulated;
        glDrawBuffer(GL_BACK);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        rcReshape(app.get(), GL_TEST_WIDTH, GL_TEST_HEIGHT);
        rcSwapDepthHalf(&app->cache);
        const SceneRect scene = rcSceneRect(app.get());
        rcDisplay(app.get(), &scene);
        RgbImage picture{GL_TEST_WIDTH, GL_TEST_HEIGHT, glTestReadPixels()};
        return picture;
    }

    // The time of one antialiased picture, drawn and finished, in
    // milliseconds.
    double timeAntialiased(int emulated) {
        app->state = start;
        app->cache.nearHalf = startHalf;
        app->options.antialias = 1;
        app->accum.emulated = emulated;
        glFinish();
        const auto begin = std::chrono::steady_clock::now();
        rcSwapDepthHalf(&app->cache);
        const SceneRect scene = rcSceneRect(app.get());
        rcDisplay(app.get(), &scene);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    }

    std::unique_ptr<AppContext> app;
    SteppingClock rideClock{0, 40};
    CoasterState start{};
    int32_t startHalf = 1;
};

}  // namespace

TEST_F(AccumEmulation, AgreesWithTheAccumulationBuffer) {
    ASSERT_TRUE(rcSurfaceHasAccumBuffer());
    const RgbImage single = draw(0, 0);
    const RgbImage buffer = draw(1, 0);
    const RgbImage emulated = draw(1, 1);
    ASSERT_EQ(app->accum.emulated, 1) << "the stand-in could not be made";

    const ImageComparison same =
        rcCompareImages(&emulated, &buffer, RC_IMAGE_CHANNEL_TOLERANCE, RC_IMAGE_MAX_DIFFERING_SHARE);
    EXPECT_TRUE(same.pass) << same.differingPixels << " pixels differ by more than " << RC_IMAGE_CHANNEL_TOLERANCE
                           << ", the worst by " << same.worstDifference;
    // The rounding of eight sums apart, the two agree to a step or two.
    EXPECT_LE(same.worstDifference, 3);
    // The antialiased pictures are not the single pass: the comparison above
    // would see a stand-in that kept only one of the passes.
    const ImageComparison antialiased = rcCompareImages(&buffer, &single, 0, 1.0);
    EXPECT_GT(antialiased.differingPixels, 500);

    // What the stand-in costs beside the buffer, in this one process: the
    // two timed in turns, the order swapped every pair, and the medians
    // printed (a figure to read, not a limit: the machine's speed drifts).
    std::vector<double> bufferMs, emulatedMs;
    for (int pair = 0; pair < 12; ++pair) {
        for (int side = 0; side < 2; ++side) {
            const int emulated = (pair + side) % 2;
            (emulated ? emulatedMs : bufferMs).push_back(timeAntialiased(emulated));
        }
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("antialiased frame %dx%d, median of %zu: accumulation buffer %.2f ms, stand-in %.2f ms (%.2fx)\n",
                GL_TEST_WIDTH, GL_TEST_HEIGHT, bufferMs.size(), median(bufferMs), median(emulatedMs),
                median(emulatedMs) / median(bufferMs));
}

TEST_F(AccumEmulation, LeavesTheGLAsTheAccumulationBufferDoes) {
    GLint framebufferBefore = -1, textureBefore = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferBefore);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &textureBefore);
    draw(1, 0);
    std::vector<GLboolean> afterBuffer;
    for (GLenum cap : rcCachedCapabilities) afterBuffer.push_back(glIsEnabled(cap));
    draw(1, 1);
    GLint framebuffer = -1, texture = -1, readBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    EXPECT_EQ(framebuffer, framebufferBefore);
    EXPECT_EQ(texture, textureBefore);
    EXPECT_EQ(readBuffer, GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The cached capabilities as the accumulation buffer's frame leaves them,
    // so the cache's shadow copy holds after either.
    for (size_t i = 0; i < afterBuffer.size(); ++i)
        EXPECT_EQ(glIsEnabled(rcCachedCapabilities[i]), afterBuffer[i])
            << "capability 0x" << std::hex << rcCachedCapabilities[i];
    EXPECT_EQ(app->accum.width, GL_TEST_WIDTH);
    EXPECT_EQ(app->accum.height, GL_TEST_HEIGHT);
}
