#include "app/image_capture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/scene_target.h"
#include "base/diagnostics.h"
#include "platform/gl.h"

size_t rcCaptureBytes(int width, int height, bool* fits) {
    *fits = true;
    if (width <= 0 || height <= 0) return 0;
    size_t w = static_cast<size_t>(width);
    size_t h = static_cast<size_t>(height);
    if (w > SIZE_MAX / 3 / h) {
        *fits = false;
        return 0;
    }
    return w * h * 3;
}

namespace {

// Reads the buffer's rectangle packed without row padding, and puts back the
// pack alignment and read buffer it changed.
void readPixels(GLenum buffer, int x, int y, int width, int height, unsigned char* pixels) {
    GLint savedAlignment = 4, savedReadBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &savedAlignment);
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, savedAlignment);
    glReadBuffer(static_cast<GLenum>(savedReadBuffer));
}

}  // namespace

void rcSaveImg(int width, int height, int x, int y, GLenum buffer) {
    // Read at every capture: the variable may change while the program runs.
    const char* path = std::getenv("RC_IMG_FILE");
    if (path == nullptr) {
        rcMessage("RC: No image file! Use: RC_IMG_FILE\n");
        return;
    }
    // The path as the messages name it: one line, whatever bytes it holds.
    const std::string shown = rcPrintableText(path);
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        rcMessage("RC:(rcSaveImg) Cannot Open File: %s\n", shown.c_str());
        return;
    }

    bool fits = true;
    size_t bytes = rcCaptureBytes(width, height, &fits);
    unsigned char* pixels = nullptr;
    if (bytes > 0) pixels = static_cast<unsigned char*>(std::malloc(bytes));
    if (!fits || (bytes > 0 && pixels == nullptr)) {
        rcMessage("RC:(rcSaveImg) Memory Error\n");
        std::fclose(file);
        return;
    }

    size_t written = 0;
    if (bytes > 0) {
        readPixels(buffer, x, y, width, height, pixels);
        written = std::fwrite(pixels, 1, bytes, file);
    }
    std::free(pixels);
    // Buffered bytes reach the file only at the close, which can fail too.
    bool closed = std::fclose(file) == 0;
    if (written < bytes || !closed) {
        rcMessage("RC:(rcSaveImg) Error Writing Data to File: %s\n", shown.c_str());
        return;
    }
    if (rcDebugMessages()) rcMessage("RC:Saved Image %s\n", shown.c_str());
}

void rcCaptureScene(const SceneRect* scene, const DisplayOptions* options) {
    // The picture is read from the buffer the frame has just drawn its scene
    // into. With double buffering the front buffer's contents after a swap
    // are not reliably readable (Mesa under X returns black), so the back
    // buffer, which holds this frame's finished scene, is read instead.
    rcSaveImg(scene->width, scene->height, scene->x, scene->y, rcSceneBuffer(options));
}
