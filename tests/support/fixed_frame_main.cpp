// Draws the fixed-clock frame of the default scene (fixed_frame.h) in a
// 320 x 200 window and writes it to a file as raw RGB, bottom row first.
// Built for each window system, so that the pictures of two builds on one
// driver can be compared.
#include <cstdio>
#include <memory>
#include <vector>

#include "app/app_context.h"
#include "platform/gl.h"
#include "platform/toolkit.h"
#include "tests/support/fixed_frame.h"

namespace {

const int kWidth = 320, kHeight = 200;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PICTURE.raw\n", argv[0]);
        return 2;
    }
    // The pictures are of one size: a tiling desktop floats the window.
    tkInitDisplayMode(TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16 | TK_FIXED_SIZE);
    tkInitPosition(0, 0, kWidth, kHeight);
    if (!tkInitWindow("Zarelloop fixed frame")) return 1;
    tkProcessEvents();

    auto app = std::make_unique<AppContext>();
    if (!rcDrawFixedFrame(app.get(), kWidth, kHeight)) return 1;

    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) {
        std::fprintf(stderr, "fixed frame: the picture could not be read\n");
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(pixels.data(), 1, pixels.size(), file) != pixels.size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "fixed frame: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
