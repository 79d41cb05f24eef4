/*
 * Opens the micro-benchmarks' shared window on the first call only, through a function-local
 * static set by a lambda. Every later call gets the stored outcome and size without retrying, even
 * after a failure.
 */
#include "bench/micro/micro_window.h"

#include "platform/gl.h"
#include "platform/toolkit.h"

namespace {

struct MicroWindow {
    int ready = 0;
    int width = 0, height = 0;
};

} // namespace

int rcMicroBenchWindow(int* width, int* height) {
    static const MicroWindow window = [] {
        MicroWindow w;
        tkInitDisplayMode(TK_RGB | TK_DOUBLE | TK_ACCUM | TK_DEPTH16);
        tkInitPosition(0, 0, RC_MICRO_WINDOW_WIDTH, RC_MICRO_WINDOW_HEIGHT);
        // On failure w keeps ready 0 and size 0 x 0, and every later caller gets that outcome.
        if (!tkInitWindow("Zarelloop micro-benchmark")) return w;
        tkProcessEvents();
        // The viewport covers the whole drawable until someone sets it.
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        w.ready = 1;
        w.width = viewport[2];
        w.height = viewport[3];
        return w;
    }();
    *width = window.width;
    *height = window.height;
    return window.ready;
}
