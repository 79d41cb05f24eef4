// One window of the program on Wayland: an xdg-shell toplevel with an EGL
// window surface the connection's context draws into, the frame drawn by the
// compositor where it offers xdg-decoration, and the size and states the
// compositor's configure events give it.
#pragma once

#include <EGL/egl.h>
#include <wayland-egl.h>

#include <cstdint>
#include <string>

#include "platform/wayland/configure.h"
#include "platform/wayland/connection.h"

struct WaylandToplevel {
    WaylandConnection* connection = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* shellSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    wl_egl_window* eglWindow = nullptr;
    EGLSurface eglSurface = EGL_NO_SURFACE;

    std::string title;              // shown on the program's own bar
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

    // The frame the program draws where the compositor draws none
    // (platform/wayland/client_frame.cpp): a bar above the drawing area that
    // moves the window, with a close box at its right end.
    wl_surface* frameSurface = nullptr;
    wl_subsurface* frameSubsurface = nullptr;
    wl_buffer* frameBuffer = nullptr;
    int32_t frameWidth = 0;  // the bar drawn; 0: none shown

    // The last toplevel configure, applied when its surface configure comes.
    WaylandConfigure pending;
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

// The frame the program draws itself where the compositor draws none:
// shown, at the window's width, while the window is not full screen, and
// hidden in full screen; nothing where the compositor frames the window.
void tkWaylandUpdateFrame(WaylandToplevel* window);
// True where the program draws the window's frame itself: the compositor
// draws none and offers what the program's bar is made with.
bool tkWaylandOwnFrame(const WaylandToplevel* window);
// A click on the window's own frame: a press on the bar starts a move, a
// release in the close box asks for the window to close. False when the
// click was not on the frame.
bool tkWaylandFrameClick(WaylandToplevel* window, const WaylandClick& click);
void tkWaylandDestroyFrame(WaylandToplevel* window);

// Makes the window's surface current with the connection's context.
bool tkWaylandMakeCurrent(const WaylandToplevel* window);
