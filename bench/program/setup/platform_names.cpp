#include "bench/program/setup/platform_names.h"

const char* rcBenchPlatformName(BenchPlatform platform) { return platform == RC_BENCH_PLATFORM_EGL ? "egl" : "glx"; }

bool rcBenchReadPlatform(const std::string& name, BenchPlatform* platform) {
    for (BenchPlatform known : {RC_BENCH_PLATFORM_GLX, RC_BENCH_PLATFORM_EGL}) {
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
    return platform == RC_BENCH_PLATFORM_EGL ? RC_BENCH_FRAME_END_GLFINISH : RC_BENCH_FRAME_END_SWAP;
}
