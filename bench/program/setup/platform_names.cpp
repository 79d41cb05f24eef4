/*
 * Maps each platform to the name that is printed for it and back again. It also derives from the
 * platform whether it draws in a window, and so how a frame ends: a swap on glx and wayland, and
 * glFinish on the egl offscreen surface.
 */
#include "bench/program/setup/platform_names.h"

const char* rcBenchPlatformName(BenchPlatform platform) {
    switch (platform) {
        case RC_BENCH_PLATFORM_GLX: return "glx";
        case RC_BENCH_PLATFORM_EGL: return "egl";
        case RC_BENCH_PLATFORM_WAYLAND: return "wayland";
    }
    // Reached only for a value outside the three enumerators, which falls back to the glx name.
    return "glx";
}

bool rcBenchReadPlatform(const std::string& name, BenchPlatform* platform) {
    // Names are read back through rcBenchPlatformName, so only the exact printed names match:
    // "egl" gives RC_BENCH_PLATFORM_EGL, while "EGL" matches none.
    for (BenchPlatform known : {RC_BENCH_PLATFORM_GLX, RC_BENCH_PLATFORM_EGL, RC_BENCH_PLATFORM_WAYLAND}) {
        if (name == rcBenchPlatformName(known)) {
            *platform = known;
            return true;
        }
    }
    return false;
}

const char* rcBenchFrameEndName(BenchFrameEnd frameEnd) {
    return frameEnd == RC_BENCH_FRAME_END_GLFINISH ? "glFinish" : "swap";
}

BenchFrameEnd rcBenchFrameEnd(BenchPlatform platform) {
    return rcBenchWindowed(platform) ? RC_BENCH_FRAME_END_SWAP : RC_BENCH_FRAME_END_GLFINISH;
}

bool rcBenchWindowed(BenchPlatform platform) { return platform != RC_BENCH_PLATFORM_EGL; }

const char* rcBenchDisplayName(BenchPlatform platform) {
    return platform == RC_BENCH_PLATFORM_WAYLAND ? "Wayland display" : "X display";
}
