// One window of the program on Wayland: an xdg-shell toplevel with an EGL
// window surface the connection's context draws into, the frame drawn by the
// compositor where it offers xdg-decoration, and the size and states the
// compositor's configure events give it.
#pragma once

#include <EGL/egl.h>
#include <wayland-egl.h>

#include <cstdint>
#include <string>

#include "platform/wayland/connection.h"

struct WaylandToplevel {
    WaylandConnection* connection = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* shellSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    wl_egl_window* eglWindow = nullptr;
    EGLSurface eglSurface = EGL_NO_SURFACE;

    int32_t width = 0, height = 0;  // the drawing area now
    // The size the program chooses where the compositor leaves the choice to
    // it (a configure of 0 x 0): the size it opened with, or the one the
    // program last asked for.
    int32_t wantedWidth = 0, wantedHeight = 0;
    bool fullScreen = false, maximised = false;  // as the compositor last said
    bool serverFrame = false;  // the compositor draws the frame
    bool resized = false;      // the size changed since the owner last looked
    bool closeRequested = false;
    uint32_t configures = 0;  // configure events acknowledged

    // The last toplevel configure, applied when its surface configure comes.
    int32_t pendingWidth = 0, pendingHeight = 0;
    bool pendingFullScreen = false, pendingMaximised = false;
};

// Opens the window with its title, asks for the size, and waits for the
// compositor's first configure before making the EGL surface. parent, when
// given, makes it a dialog of that window; fixedSize keeps it at one size.
// False with the reason when it cannot be made.
bool tkWaylandOpenToplevel(WaylandConnection* connection, const char* title, int width, int height,
                           const WaylandToplevel* parent, bool fixedSize, WaylandToplevel* window, std::string* error);
void tkWaylandCloseToplevel(WaylandToplevel* window);

// Pumps the connection until the window has acknowledged a configure after
// the first `after` ones, or the time-out passes; true when it came.
bool tkWaylandAwaitConfigure(WaylandToplevel* window, uint32_t after, double timeoutSeconds);

// Makes the window's surface current with the connection's context.
bool tkWaylandMakeCurrent(const WaylandToplevel* window);
