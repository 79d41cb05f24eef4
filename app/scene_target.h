// Where the frame draws its scene: the buffer and the rectangle of the
// window. The frame works the rectangle out once and hands the same value to
// the clears, the antialiasing passes and the capture.
#pragma once

#include <cstdint>

#include "platform/gl.h"

struct AppContext;
struct DisplayOptions;

// A rectangle of the window in pixels, origin at the lower left.
struct SceneRect {
    int32_t x, y;          // lower-left corner
    int32_t width, height;
    int32_t betweenBands;  // the full-screen bands lie around it; clears must spare them
};

// The whole window (as the last layout left it), or in full-screen mode,
// while the letterbox stands, the letterbox between the bands.
SceneRect rcSceneRect(const AppContext* app);

// The buffer the scene is drawn into: the back buffer with double
// buffering, the front one without.
GLenum rcSceneBuffer(const DisplayOptions* options);
// Directs drawing to that buffer.
void rcSelectSceneBuffer(const DisplayOptions* options);

// Clears the buffers in mask where the scene is drawn: the whole window, or
// only the rectangle when bands lie around it.
void rcClearScene(const SceneRect* scene, GLbitfield mask);
