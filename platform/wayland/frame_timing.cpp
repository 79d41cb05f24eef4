// The window-system half of frame timing on Wayland: the swap interval of
// the current EGL surface, and whether the compositor takes connections.
// (The GL timer queries are the same on every platform.)
#include "platform/frame_timing.h"
#include "platform/wayland/wayland_calls.h"

#include <EGL/egl.h>
#include <wayland-client.h>

SwapInterval tkWaylandSetSwapInterval(int interval) {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display == EGL_NO_DISPLAY || eglGetCurrentSurface(EGL_DRAW) == EGL_NO_SURFACE) return SwapInterval{-1, nullptr};
    // EGL cannot read the interval back; the call fails when the surface's
    // configuration cannot take it.
    if (!eglSwapInterval(display, interval)) return SwapInterval{-1, nullptr};
    return SwapInterval{interval, "eglSwapInterval"};
}

bool tkWaylandDisplayReachable() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return false;
    wl_display_disconnect(display);
    return true;
}

bool tkWaylandHoldDisplay() {
    // A compositor does not reset when its last client leaves, but the
    // connection is kept as on X11, never used and closed by the process's
    // end.
    static wl_display* held = nullptr;
    if (held == nullptr) held = wl_display_connect(nullptr);
    return held != nullptr;
}
