// Where a run's GL draws: "glx", a window on the X display, each frame
// ending in a buffer swap; or "egl", an offscreen surface that needs no X
// server, each frame ending in glFinish (platform/offscreen.h). And the
// offscreen devices a run can be pointed at.
#pragma once

#include <string>

#include "bench/program/setup/options.h"

// --platform as given; else egl for --device; else glx when DISPLAY is
// set and egl when it is not.
std::string rcBenchChoosePlatform(const BenchOptions* options);

// How a frame on the platform ends: "swap" or "glFinish".
const char* rcBenchFrameEnd(const std::string& platform);

// RC_BENCH_GO_AHEAD when the device exists (or none is asked for);
// otherwise one line and 2.
int rcBenchCheckDevice(int device);

// --list-devices: one line a device, "N: FILE (DRIVER)"; returns the exit
// status (1 when the devices cannot be enumerated).
int rcBenchListDevices();
