// Where a run's GL draws and how its frames end there, as the options, the
// plan and the processes it starts decide by, and the names the terminal,
// the JSON lines, the history and the results page print them with.
#pragma once

#include <string>

enum BenchPlatform {
    RC_BENCH_PLATFORM_GLX,      // a window on the X display
    RC_BENCH_PLATFORM_EGL,      // an offscreen surface, no X server needed
    RC_BENCH_PLATFORM_WAYLAND,  // a window on the Wayland compositor, through EGL
};

enum BenchFrameEnd {
    RC_BENCH_FRAME_END_SWAP,      // a buffer swap
    RC_BENCH_FRAME_END_GLFINISH,  // glFinish: an offscreen surface has nothing to swap
};

// "glx", "egl" or "wayland".
const char* rcBenchPlatformName(BenchPlatform platform);
// The platform named so; false for any other name.
bool rcBenchReadPlatform(const std::string& name, BenchPlatform* platform);

// "swap" or "glFinish".
const char* rcBenchFrameEndName(BenchFrameEnd frameEnd);

// How a frame on the platform ends.
BenchFrameEnd rcBenchFrameEnd(BenchPlatform platform);

// Whether the platform draws in a window (glx, wayland), which a display
// server shows, rather than on an offscreen surface.
bool rcBenchWindowed(BenchPlatform platform);

// The display server a windowed platform draws on, for messages: "X
// display", "Wayland display".
const char* rcBenchDisplayName(BenchPlatform platform);
