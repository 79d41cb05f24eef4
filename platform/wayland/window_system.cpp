// Full-screen mode's window-system calls on Wayland. A Wayland window knows
// neither where it is on the screen nor the screen's size: its rectangle is
// its drawing area at 0,0, and full screen is the compositor's own state
// (xdg_toplevel.set_fullscreen), which hides the frame and gives the size of
// the output. Leaving it, the window asks for its old size back.
#include "platform/window_system.h"
#include "platform/wayland/wayland_calls.h"

#include "platform/wayland/toolkit_window.h"

namespace {

// How long the compositor is given to carry out a change.
const double kSettleSeconds = 1.0;

// The frame and full-screen state the program last asked for: the
// compositor's answer comes later.
struct StyleRequest {
    bool framed = true;
};

StyleRequest request;

}  // namespace

NativeWindow tkWaylandMainWindow() { return NativeWindow{tkWaylandGetNativeDisplay(), tkWaylandGetNativeWindow()}; }

bool tkWaylandWindowManagerRunning(const NativeWindow* native) {
    // The compositor is the window manager.
    return native->display != nullptr;
}

int tkWaylandGetWindowStyle(const NativeWindow* native, WindowStyle* style) {
    style->framed = 1;
    style->maximised = 0;
    const WaylandToplevel* w = tkWaylandMainToplevel();
    if (w == nullptr || native->window == 0) return 0;
    style->framed = request.framed && !w->fullScreen ? 1 : 0;
    style->maximised = w->fullScreen || w->maximised ? 1 : 0;
    return 1;
}

void tkWaylandSetWindowStyle(const NativeWindow* native, const WindowStyle* style) {
    WaylandToplevel* w = tkWaylandMainToplevel();
    if (w == nullptr || native->window == 0) return;
    request.framed = style->framed != 0;
    if (style->maximised || !(w->fullScreen || w->maximised)) return;
    const uint32_t before = w->configures;
    if (w->fullScreen) xdg_toplevel_unset_fullscreen(w->toplevel);
    if (w->maximised) xdg_toplevel_unset_maximized(w->toplevel);
    wl_surface_commit(w->surface);
    tkWaylandAwaitConfigure(w, before, kSettleSeconds);
}

int tkWaylandGetWindowRect(const NativeWindow* native, WindowRect* rect) {
    const WaylandToplevel* w = tkWaylandMainToplevel();
    if (w == nullptr || native->window == 0) return 0;
    *rect = WindowRect{0, 0, w->width, w->height};
    return 1;
}

void tkWaylandShowMaximised(const NativeWindow* native) {
    WaylandToplevel* w = tkWaylandMainToplevel();
    if (w == nullptr || native->window == 0 || w->fullScreen) return;
    const uint32_t before = w->configures;
    xdg_toplevel_set_fullscreen(w->toplevel, nullptr);
    wl_surface_commit(w->surface);
    tkWaylandAwaitConfigure(w, before, kSettleSeconds);
}

void tkWaylandSetWindowRect(const NativeWindow* native, const WindowRect* rect) {
    WaylandToplevel* w = tkWaylandMainToplevel();
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (w == nullptr || native->window == 0 || width <= 0 || height <= 0) return;
    // The size the window takes wherever the compositor leaves it the
    // choice; a tiling compositor keeps its own.
    w->wantedWidth = width;
    w->wantedHeight = height;
    if (!w->fullScreen && !w->maximised && (w->width != width || w->height != height)) {
        w->width = width;
        w->height = height;
        wl_egl_window_resize(w->eglWindow, width, height, 0, 0);
        w->resized = true;
        tkWaylandUpdateFrame(w);
    }
}

void tkWaylandPresentBuffers(const NativeWindow* native) {
    const WaylandToplevel* w = tkWaylandMainToplevel();
    if (w == nullptr || native->window == 0) return;
    eglSwapBuffers(w->connection->egl, w->eglSurface);
}
