/*
 * Chooses an EGL config of the given surface type with 8-bit RGB and at least 16 depth bits. It
 * reads each offered config's buffer sizes and hands the ranking to tkChooseOffscreenConfig.
 */
#include "platform/egl/egl_config.h"

#include <vector>

#include "platform/buffer_request.h"
#include "platform/offscreen.h"

bool tkChooseEglConfig(EGLDisplay display, EGLint surfaceType, bool opaque, EGLConfig* config) {
    const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,     8,           EGL_GREEN_SIZE,      8,
                                 EGL_BLUE_SIZE,    8,           EGL_DEPTH_SIZE,      TK_MIN_DEPTH_BITS,
                                 EGL_NONE};
    EGLint count = 0;
    // The first call only counts the matches, so the vector can be sized before the second call
    // fills it.
    if (!eglChooseConfig(display, attributes, nullptr, 0, &count) || count < 1) return false;
    std::vector<EGLConfig> offered(static_cast<size_t>(count));
    if (!eglChooseConfig(display, attributes, offered.data(), count, &count)) return false;
    // The second call may return fewer configs than were counted.
    offered.resize(static_cast<size_t>(count));
    std::vector<OffscreenConfigBits> bits;
    for (EGLConfig each : offered) {
        auto value = [display, each](EGLint name) {
            EGLint v = 0;
            eglGetConfigAttrib(display, each, name, &v);
            return static_cast<int>(v);
        };
        bits.push_back({value(EGL_RED_SIZE), value(EGL_GREEN_SIZE), value(EGL_BLUE_SIZE), value(EGL_ALPHA_SIZE),
                        value(EGL_DEPTH_SIZE), value(EGL_STENCIL_SIZE), value(EGL_SAMPLES)});
    }
    const int chosen = tkChooseOffscreenConfig(bits);
    // When opaque is asked for, a chosen config that has alpha fails the whole call; no other
    // config is tried.
    if (chosen < 0 || (opaque && bits[static_cast<size_t>(chosen)].alpha != 0)) return false;
    *config = offered[static_cast<size_t>(chosen)];
    return true;
}
