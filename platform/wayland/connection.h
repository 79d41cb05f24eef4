// The program's one connection to the Wayland compositor, shared by the
// toolkit's main window and the message box: the globals it binds, the
// keyboard (xkbcommon with the compositor's keymap, key repeat at the
// compositor's rate), the pointer, and the EGL display and context every
// window of the program draws with.
#pragma once

#include <EGL/egl.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <deque>
#include <string>

#include "platform/wayland/keyboard.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

// A press and release of the pointer's left button over a surface, at the
// surface's pixel.
struct WaylandClick {
    wl_surface* surface;
    int x, y;
    bool pressed;  // false: released
    uint32_t serial;  // the button event's, for a move the click starts
};

struct WaylandConnection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    xdg_wm_base* shell = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;  // absent where the compositor draws no frames
    // For the frame the program draws itself where the compositor draws none.
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    bool lost = false;  // the connection broke

    // The keys that came, the focus, and the repeat at the compositor's
    // rate and delay.
    WaylandKeyboard typing;

    wl_surface* pointerFocus = nullptr;
    int pointerX = 0, pointerY = 0;
    std::deque<WaylandClick> clicks;

    EGLDisplay egl = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
};

// The connection, opened at the first call (WAYLAND_DISPLAY names the
// compositor), with the EGL context made; nullptr with the reason when it
// cannot be had. Later calls return the same connection.
WaylandConnection* tkWaylandConnect(std::string* error);

// The open connection, or nullptr when none is open.
WaylandConnection* tkWaylandConnection();

// Sends what is queued, waits up to timeoutMs for events (0: does not
// wait; a key repeat falling due ends the wait early) and dispatches them;
// then queues the repeats due (none for a key whose release was among
// them). Ends the process with status 1 and a message
// when the compositor has gone.
void tkWaylandPump(WaylandConnection* connection, int timeoutMs);

// Seconds on the steady clock.
double tkWaylandNow();
// Milliseconds on the steady clock, wrapping as the compositor's event times
// do.
uint32_t tkWaylandNowMs();
