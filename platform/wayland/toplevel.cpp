/*
 * Opens, configures and closes one program window as an xdg-shell toplevel with an EGL surface.
 * Opening makes the surface and its xdg roles and registers listeners. Each toplevel configure is
 * recorded in pending and applied when the matching surface configure arrives. Opening then
 * commits the bare surface and pumps until the first configure is acknowledged; only then is the
 * wl_egl_window made, at the size that configure set. The configures counter ties the listeners to
 * tkWaylandAwaitConfigure, which callers use to wait for the compositor's answer to a request, and
 * closing releases the objects in the reverse order of their making.
 */
#include "platform/wayland/toplevel.h"

namespace {

// How long the compositor is given to configure a new window.
const double kFirstConfigureSeconds = 5.0;

// A width or height of zero or less means the compositor leaves the choice open, so it is ignored,
// as is an unchanged size; resized is thus set only on a real change. The EGL window is resized
// only once it exists, so the first configure, which comes before it is made, just records the
// size.
void applySize(WaylandToplevel* w, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || (width == w->width && height == w->height)) return;
    w->width = width;
    w->height = height;
    if (w->eglWindow != nullptr) wl_egl_window_resize(w->eglWindow, width, height, 0, 0);
    w->resized = true;
}

// Each event replaces pending whole, so a state missing from it reads as false, e.g. leaving full
// screen; nothing takes effect until surfaceConfigure. The states array is walked as 32-bit values
// up to its size in bytes.
void toplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
    auto* w = static_cast<WaylandToplevel*>(data);
    w->pending = WaylandConfigure{};
    w->pending.size = WaylandSize{width, height};
    const uint32_t* state = nullptr;
    for (state = static_cast<const uint32_t*>(states->data);
         reinterpret_cast<const char*>(state) < static_cast<const char*>(states->data) + states->size; ++state) {
        if (*state == XDG_TOPLEVEL_STATE_FULLSCREEN) w->pending.fullScreen = true;
        if (*state == XDG_TOPLEVEL_STATE_MAXIMIZED) w->pending.maximised = true;
    }
}

// Only the flag is set; the owner's loop sees it and closes the window itself.
void toplevelClose(void* data, xdg_toplevel*) { static_cast<WaylandToplevel*>(data)->closeRequested = true; }

// Sent from versions 4 and 5 on, above the one bound; here for completeness.
void toplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

// The order must match the protocol's event order: configure, close, bounds, capabilities.
const xdg_toplevel_listener kToplevelListener = {toplevelConfigure, toplevelClose, toplevelBounds,
                                                 toplevelCapabilities};

// The serial is acknowledged, the pending states and size are applied, and the frame is updated
// before the count rises, so a waiter in tkWaylandAwaitConfigure finds the new size already in
// place.
void surfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* w = static_cast<WaylandToplevel*>(data);
    xdg_surface_ack_configure(surface, serial);
    w->fullScreen = w->pending.fullScreen;
    w->maximised = w->pending.maximised;
    const WaylandSize area =
        tkWaylandDrawingArea(w->pending, WaylandSize{w->wantedWidth, w->wantedHeight}, tkWaylandOwnFrame(w));
    applySize(w, area.width, area.height);
    tkWaylandUpdateFrame(w);
    ++w->configures;
}

const xdg_surface_listener kSurfaceListener = {surfaceConfigure};

// The compositor may answer with client-side frames despite the request for server-side ones.
void decorationConfigure(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode) {
    static_cast<WaylandToplevel*>(data)->serverFrame = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
}

const zxdg_toplevel_decoration_v1_listener kDecorationListener = {decorationConfigure};

}  // namespace

bool tkWaylandOpenToplevel(WaylandConnection* c, const char* title, int width, int height,
                           const WaylandToplevel* parent, bool fixedSize, WaylandToplevel* w, std::string* error) {
    *w = WaylandToplevel{};
    // The listeners keep w as their data, so the struct must stay at this address until it is
    // closed.
    w->connection = c;
    w->title = title;
    w->wantedWidth = width;
    w->wantedHeight = height;
    w->surface = wl_compositor_create_surface(c->compositor);
    w->shellSurface = xdg_wm_base_get_xdg_surface(c->shell, w->surface);
    xdg_surface_add_listener(w->shellSurface, &kSurfaceListener, w);
    w->toplevel = xdg_surface_get_toplevel(w->shellSurface);
    xdg_toplevel_add_listener(w->toplevel, &kToplevelListener, w);
    xdg_toplevel_set_title(w->toplevel, title);
    xdg_toplevel_set_app_id(w->toplevel, "zarelloop");
    if (parent != nullptr) xdg_toplevel_set_parent(w->toplevel, parent->toplevel);
    if (fixedSize) {
        // Equal least and greatest sizes: a tiling compositor floats the
        // window instead of sizing it. They are for the window's geometry,
        // which holds the program's own bar where the compositor offers no
        // frames.
        const bool ownFrame = c->decorations == nullptr && c->subcompositor != nullptr && c->shm != nullptr;
        const int32_t geometryHeight = height + (ownFrame ? kWaylandBarHeight : 0);
        xdg_toplevel_set_min_size(w->toplevel, width, geometryHeight);
        xdg_toplevel_set_max_size(w->toplevel, width, geometryHeight);
    }
    if (c->decorations != nullptr) {
        w->decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(c->decorations, w->toplevel);
        zxdg_toplevel_decoration_v1_add_listener(w->decoration, &kDecorationListener, w);
        zxdg_toplevel_decoration_v1_set_mode(w->decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    // A commit with no buffer asks for the first configure; an `after` of 0 waits for that one.
    wl_surface_commit(w->surface);
    if (!tkWaylandAwaitConfigure(w, 0, kFirstConfigureSeconds)) {
        *error = "The Wayland compositor did not configure the window";
        tkWaylandCloseToplevel(w);
        return false;
    }
    // Where the configure left no size, the asked-for size is taken; resized is cleared because
    // the owner starts at this size rather than learning of it as a change.
    if (w->width <= 0 || w->height <= 0) applySize(w, width, height);
    w->resized = false;
    // Made at the configured size, e.g. 800 x 600 from a tiling compositor even though 320 x 200
    // was asked for.
    w->eglWindow = wl_egl_window_create(w->surface, w->width, w->height);
    w->eglSurface = w->eglWindow != nullptr ? eglCreateWindowSurface(c->egl, c->config,
                                                                     reinterpret_cast<EGLNativeWindowType>(w->eglWindow),
                                                                     nullptr)
                                            : EGL_NO_SURFACE;
    if (w->eglSurface == EGL_NO_SURFACE) {
        *error = "Cannot create the window's EGL surface";
        tkWaylandCloseToplevel(w);
        return false;
    }
    return true;
}

// A null connection means never opened or already closed, since the struct is reset at the end, so
// a second close does nothing.
void tkWaylandCloseToplevel(WaylandToplevel* w) {
    WaylandConnection* c = w->connection;
    if (c == nullptr) return;
    if (w->eglSurface != EGL_NO_SURFACE) {
        // A current surface is first unbound from the context, so destroying it leaves no current
        // surface behind.
        if (eglGetCurrentSurface(EGL_DRAW) == w->eglSurface)
            eglMakeCurrent(c->egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(c->egl, w->eglSurface);
    }
    if (w->eglWindow != nullptr) wl_egl_window_destroy(w->eglWindow);
    tkWaylandDestroyFrame(w);
    if (w->decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(w->decoration);
    if (w->toplevel != nullptr) xdg_toplevel_destroy(w->toplevel);
    if (w->shellSurface != nullptr) xdg_surface_destroy(w->shellSurface);
    if (w->surface != nullptr) {
        // The focus pointers are cleared so that later input events are not matched against a
        // destroyed surface.
        if (c->typing.focus == w->surface) c->typing.focus = nullptr;
        if (c->pointerFocus == w->surface) c->pointerFocus = nullptr;
        wl_surface_destroy(w->surface);
    }
    // The destroy requests go out now, as no pump may follow.
    wl_display_flush(c->display);
    *w = WaylandToplevel{};
}

bool tkWaylandAwaitConfigure(WaylandToplevel* w, uint32_t after, double timeoutSeconds) {
    const double deadline = tkWaylandNow() + timeoutSeconds;
    while (w->configures <= after) {
        const double left = deadline - tkWaylandNow();
        if (left <= 0.0) return false;
        // The wait is the time left plus 1 ms, so under 1 ms left, e.g. 0.4 ms, still waits 1 ms
        // instead of polling with 0.
        tkWaylandPump(w->connection, static_cast<int>(left * 1000.0) + 1);
    }
    return true;
}

bool tkWaylandMakeCurrent(const WaylandToplevel* w) {
    const WaylandConnection* c = w->connection;
    return eglMakeCurrent(c->egl, w->eglSurface, w->eglSurface, c->context) == EGL_TRUE;
}
