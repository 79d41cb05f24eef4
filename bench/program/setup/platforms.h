// Where a run's GL draws (setup/platform_names.h): a window on the X
// display, each frame ending in a buffer swap; or an offscreen surface that
// needs no X server, each frame ending in glFinish (platform/offscreen.h).
// And the offscreen devices a run can be pointed at.
#pragma once

#include <string>

#include "bench/program/setup/options.h"
#include "bench/program/setup/platform_names.h"

// --platform as given; else egl for --device; else glx when DISPLAY is
// set and egl when it is not.
BenchPlatform rcBenchChoosePlatform(const BenchOptions* options);

// RC_BENCH_GO_AHEAD when the device exists (or none is asked for);
// otherwise one line and 2.
int rcBenchCheckDevice(int device);

// --list-devices: one line a device, "N: FILE (DRIVER)"; returns the exit
// status (1 when the devices cannot be enumerated).
int rcBenchListDevices();
