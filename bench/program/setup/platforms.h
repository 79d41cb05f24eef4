// Where a run's GL draws (setup/platform_names.h): a window on the X
// display or on the Wayland compositor, each frame ending in a buffer swap;
// or an offscreen surface that needs no display server, each frame ending in
// glFinish (platform/offscreen.h).
// And the offscreen devices a run can be pointed at.
#pragma once

#include <string>

#include "bench/program/setup/options.h"
#include "bench/program/setup/platform_names.h"

// --platform as given; else egl for --device; else the demo's choice of
// window system (platform/platform_choice.h: wayland when WAYLAND_DISPLAY is
// set and DISPLAY is not, or ZARELLOOP_PLATFORM names it), glx when DISPLAY
// is set (or ZARELLOOP_PLATFORM=x11), and egl when neither display is.
BenchPlatform rcBenchChoosePlatform(const BenchOptions* options);

// RC_BENCH_GO_AHEAD when the device exists (or none is asked for);
// otherwise one line and 2.
int rcBenchCheckDevice(int device);

// --list-devices: one line a device, "N: FILE (DRIVER)"; returns the exit
// status (1 when the devices cannot be enumerated).
int rcBenchListDevices();
