/*
 * Draws a chosen frame again into the back buffer, reads it back as RGB rows with the top first,
 * and then compares it with a reference PNG or writes it to a file. The redraw sets the ride state
 * and depth-range half before the frame. The read-back puts back the pack alignment and read
 * buffer it changes, so later frames find GL as it was.
 */
#include "bench/program/run/child_picture.h"

#include "app/frame_loop.h"
#include "base/png_file.h"
#include "bench/program/setup/errors.h"
#include "platform/gl.h"

namespace {

// The back buffer, where the picture was just drawn.
RgbImage readBackBuffer(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 3);
    // Alignment 1 packs rows of width*3 bytes with no padding: a width of 101 gives 303-byte rows,
    // not 304.
    GLint savedAlignment = 4, savedReadBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &savedAlignment);
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    glReadBuffer(static_cast<GLenum>(savedReadBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, savedAlignment);
    // glReadPixels returns the bottom row first, so the rows are flipped to put row 0 at the top.
    rcFlipRows(&image);
    return image;
}

}  // namespace

RgbImage rcBenchRedrawPicture(AppContext* app, const CoasterState* state, int32_t nearHalf) {
    app->state = *state;
    app->cache.nearHalf = nearHalf;
    // With doubleBuffer off the frame neither finishes nor swaps.
    app->options.doubleBuffer = 0;
    glDrawBuffer(GL_BACK);
    rcFrame(app);
    // Turned back on so the frames that follow swap again.
    app->options.doubleBuffer = 1;
    return readBackBuffer(state->windowWidth, state->windowHeight);
}

void rcBenchValidatePicture(const BenchPlan* plan, const char* name, const RgbImage* picture, PictureMessage* result) {
    std::string path = plan->referenceDir + "/" + name + ".png";
    RgbImage reference;
    std::string error;
    if (!rcReadPng(path, &reference, &error)) {
        // A reference that cannot be read counts as the worst result: every channel off by 255 and
        // the whole picture over the tolerance.
        result->validation = RC_BENCH_FAIL;
        result->worstDifference = 255;
        result->overShare = 1.0;
        rcBenchCopyText(result->note, sizeof result->note, error.c_str());
        return;
    }
    ImageComparison comparison =
        rcCompareImages(picture, &reference, RC_IMAGE_CHANNEL_TOLERANCE, RC_IMAGE_MAX_DIFFERING_SHARE);
    result->validation = comparison.pass ? RC_BENCH_PASS : RC_BENCH_FAIL;
    result->worstDifference = comparison.worstDifference;
    result->overShare = comparison.differingShare;
    // When the sizes differ, the note gives the reference's size, such as "the reference is
    // 640x480".
    if (!comparison.sameSize) {
        std::string note = "the reference is " + std::to_string(reference.width) + "x" +
                           std::to_string(reference.height);
        rcBenchCopyText(result->note, sizeof result->note, note.c_str());
    }
}

bool rcBenchKeepPicture(const std::string& path, const RgbImage* picture, std::string* error) {
    if (rcWritePng(path, picture, error)) return true;
    // Also printed here with status 0, and the caller still gets the reason in *error.
    rcBenchError(0, *error);
    return false;
}
