// A reference picture: the program's own start-up, a fixed number of frames
// at a fixed time step through the real frame loop, then the picture read
// back and compared with the stored one within the tolerance every picture
// check uses (base/rgb_image.h). Setting ZARELLOOP_UPDATE_REFERENCE writes
// the picture as the new reference instead.
//
// The stored picture is the fixed-clock frame (tests/support/fixed_frame.h:
// 50 frames of 40 ms, the ride 1.96 s on), not the benchmark's default.png
// (30 frames of 20 ms, the picture 0.56 s on): the train is elsewhere.
#include "tests/support/gl_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "base/png_file.h"
#include "base/rgb_image.h"
#include "tests/support/fixed_frame.h"

TEST_F(GLTest, DefaultSceneMatchesTheReferencePicture) {
    // The picture is made with the texture pictures the build writes beside
    // the program; elsewhere there is nothing to compare.
    for (const char* name : {"track.raw", "support.raw", "Kelvards.raw", "ogl256x128.raw"}) {
        if (!std::filesystem::exists(name))
            GTEST_SKIP() << "run from the build directory: " << name << " is not in the working directory";
    }
    auto app = std::make_unique<AppContext>();
    ASSERT_TRUE(rcDrawFixedFrame(app.get(), GL_TEST_WIDTH, GL_TEST_HEIGHT));
    RgbImage actual{GL_TEST_WIDTH, GL_TEST_HEIGHT, glTestReadPixels()};
    rcFlipRows(&actual);
    rcDeleteScene(app.get());
    glDepthRange(0.0, 1.0);

    const std::string path = std::string(ZARELLOOP_SOURCE_DIR) + "/tests/reference/scene_default_320x200.png";
    std::string error;
    if (std::getenv("ZARELLOOP_UPDATE_REFERENCE") != nullptr) {
        ASSERT_TRUE(rcWritePng(path, &actual, &error)) << error;
        GTEST_SKIP() << "reference written to " << path;
    }
    RgbImage expected;
    ASSERT_TRUE(rcReadPng(path, &expected, &error)) << error;

    const ImageComparison comparison =
        rcCompareImages(&actual, &expected, RC_IMAGE_CHANNEL_TOLERANCE, RC_IMAGE_MAX_DIFFERING_SHARE);
    std::string saved;
    if (!comparison.pass) {
        const std::string directory = std::filesystem::temp_directory_path().string();
        const RgbImage difference = rcDifferenceImage(&actual, &expected, RC_IMAGE_CHANNEL_TOLERANCE);
        if (rcWritePng(directory + "/scene_reference_actual.png", &actual, &error) &&
            rcWritePng(directory + "/scene_reference_difference.png", &difference, &error))
            saved = "; the picture and the difference are in " + directory + "/scene_reference_*.png";
    }
    EXPECT_TRUE(comparison.pass) << (comparison.sameSize ? "" : "the reference has another size; ")
                                 << comparison.differingPixels << " pixels differ by more than "
                                 << RC_IMAGE_CHANNEL_TOLERANCE << ", the worst by " << comparison.worstDifference
                                 << saved;
}
