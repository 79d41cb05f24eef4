// A reference picture: the program's own start-up, a fixed number of frames
// at a fixed time step through the real frame loop, then the picture read
// back and compared with the stored one within a small tolerance. Setting
// ZARELLOOP_UPDATE_REFERENCE writes the picture as the new reference instead.
#include "tests/support/gl_test_support.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/frame_loop.h"
#include "tests/support/fixed_frame.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // top row first
};

std::string referencePath(const std::string& name) {
    return std::string(ZARELLOOP_SOURCE_DIR) + "/tests/reference/" + name;
}

bool writePng(const std::string& path, const Picture& picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, &picture.rgb[static_cast<size_t>(y) * picture.width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

bool readPng(const std::string& path, Picture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace

TEST_F(GLTest, DefaultSceneMatchesTheReferencePicture) {
    // The picture is made with the texture pictures the build writes beside
    // the program; elsewhere there is nothing to compare.
    for (const char* name : {"track.raw", "support.raw", "Kelvards.raw", "ogl256x128.raw"}) {
        if (!std::filesystem::exists(name))
            GTEST_SKIP() << "run from the build directory: " << name << " is not in the working directory";
    }
    auto app = std::make_unique<AppContext>();
    ASSERT_TRUE(rcDrawFixedFrame(app.get(), GL_TEST_WIDTH, GL_TEST_HEIGHT));
    const std::vector<unsigned char> bottomUp = glTestReadPixels();

    Picture actual;
    actual.width = GL_TEST_WIDTH;
    actual.height = GL_TEST_HEIGHT;
    actual.rgb.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(GL_TEST_WIDTH) * 3;
    for (int y = 0; y < GL_TEST_HEIGHT; ++y)
        std::copy(&bottomUp[(GL_TEST_HEIGHT - 1 - y) * row], &bottomUp[(GL_TEST_HEIGHT - y) * row], &actual.rgb[y * row]);

    rcDeleteScene(app.get());
    glDepthRange(0.0, 1.0);

    const std::string path = referencePath("scene_default_320x200.png");
    if (std::getenv("ZARELLOOP_UPDATE_REFERENCE") != nullptr) {
        ASSERT_TRUE(writePng(path, actual)) << path;
        GTEST_SKIP() << "reference written to " << path;
    }
    Picture expected;
    ASSERT_TRUE(readPng(path, &expected)) << "cannot read " << path;
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);

    // Small rasteriser differences are allowed: a few stray pixels and a low
    // average difference.
    long total = 0;
    int differing = 0;
    Picture difference = actual;
    for (size_t i = 0; i < actual.rgb.size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(static_cast<int>(actual.rgb[i + c]) - static_cast<int>(expected.rgb[i + c]));
            total += d;
            worst = std::max(worst, d);
            difference.rgb[i + c] = static_cast<unsigned char>(std::min(255, d * 4));
        }
        if (worst > 24) ++differing;
    }
    const double meanDifference = static_cast<double>(total) / static_cast<double>(actual.rgb.size());
    const int pixels = actual.width * actual.height;
    const bool matches = differing <= pixels / 200 && meanDifference < 1.5;
    std::string saved;
    if (!matches) {
        const std::string directory = std::filesystem::temp_directory_path().string();
        if (writePng(directory + "/scene_reference_actual.png", actual) &&
            writePng(directory + "/scene_reference_difference.png", difference))
            saved = "; the picture and the difference are in " + directory + "/scene_reference_*.png";
    }
    EXPECT_TRUE(matches) << differing << " pixels differ by more than 24, mean difference " << meanDifference
                         << saved;
}
