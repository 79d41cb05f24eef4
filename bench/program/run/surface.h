// Where a child draws: a window on the X display (GLX) or on the Wayland
// compositor, or an offscreen surface (EGL), opened and made current; what it tells of the GL; and the
// GL's error flags after a phase drawn on it.
#pragma once

#include <string>

#include "bench/program/run/child.h"
#include "bench/program/run/protocol.h"
#include "bench/program/setup/plan.h"
#include "platform/frame_timing.h"
#include "platform/gl.h"
#include "platform/offscreen.h"

// An X server that resets when its last client leaves refuses connections
// for a moment while it does: a display counts as lost only when it stays
// out of reach this long.
enum { RC_BENCH_DISPLAY_GRACE_MS = 5000 };

// Points the window toolkit at the platform's window system (X11 for glx,
// Wayland for wayland), whatever the environment would choose.
void rcBenchUseWindowSystem(BenchPlatform platform);

// Whether the display the toolkit draws on (DISPLAY's X display, or
// WAYLAND_DISPLAY's compositor) accepts connections within the grace
// period, looking every tenth of a second.
bool rcBenchDisplayComesBack();

// Opens the one window of this process (its size and mode set before),
// waiting out a display that refuses connections for a moment rather than
// losing the figures at once.
bool rcBenchOpenWindow();

// Where the frames are drawn, made current, at the work's size: a window on
// the X display or the Wayland compositor, or on the plan's EGL platform an offscreen surface (held in
// *offscreen). *device names it. False when it cannot be made (a reason on
// standard error for an offscreen one).
bool rcBenchOpenSurface(const BenchPlan* plan, const BenchWork* work, OffscreenSurface* offscreen, std::string* device);

// Where the window system gave the window another size than the work's
// (a tiling desktop that kept it from floating): false with the line that
// names both. The figures would be of a size the report does not name.
bool rcBenchWindowKeptSize(const BenchWork* work, std::string* why);

// What the surface just made current tells of the GL: the renderer, its
// vendor and version, and the swap interval in force.
WindowMessage rcBenchSurfaceFacts(const SwapInterval* swap);

// Empties the GL's error flags; the first error found, or GL_NO_ERROR.
GLenum rcBenchTakeGlError();

// The diagnostics' name of an error code; "GL error" for one outside the six
// standard ones.
const char* rcBenchGlErrorName(GLenum error);
