/*
 * Decides where a run's GL draws, and checks an offscreen device number against the devices the
 * platform layer enumerates. rcBenchChoosePlatform takes --platform first, then --device, then the
 * environment. rcBenchCheckDevice is a check made before the run and returns RC_BENCH_GO_AHEAD or
 * the usage status. rcBenchListDevices serves --list-devices from the same enumeration, so its
 * numbers are the ones --device accepts.
 */
#include "bench/program/setup/platforms.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/program/setup/errors.h"
#include "bench/program/setup/exit_status.h"
#include "bench/program/setup/plan.h"
#include "platform/offscreen.h"
#include "platform/platform_choice.h"

BenchPlatform rcBenchChoosePlatform(const BenchOptions* options) {
    if (options->platform) return *options->platform;
    // A device number only makes sense for an offscreen device, so it selects egl even where a
    // display is set.
    if (options->device >= 0) return RC_BENCH_PLATFORM_EGL;
    // The demo's own choice of window system, then no window at all where
    // there is no display.
    const char* named = std::getenv("ZARELLOOP_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    switch (tkChoosePlatform(named, std::getenv("WAYLAND_DISPLAY"), display)) {
        case TK_PLATFORM_WAYLAND: return RC_BENCH_PLATFORM_WAYLAND;
        case TK_PLATFORM_X11:
            // Glx is kept only when ZARELLOOP_PLATFORM or DISPLAY is non-empty. Otherwise the
            // fall-through below chooses, and with DISPLAY empty it gives egl.
            if ((named != nullptr && named[0] != '\0') || (display != nullptr && display[0] != '\0'))
                return RC_BENCH_PLATFORM_GLX;
            break;
        case TK_PLATFORM_UNKNOWN: break;
    }
    return display != nullptr && display[0] != '\0' ? RC_BENCH_PLATFORM_GLX : RC_BENCH_PLATFORM_EGL;
}

int rcBenchCheckDevice(int device) {
    if (device < 0) return RC_BENCH_GO_AHEAD;
    std::vector<OffscreenDevice> devices;
    std::string error;
    if (!tkListOffscreenDevices(&devices, &error)) return rcBenchError(RC_BENCH_EXIT_USAGE, error);
    // Devices are numbered from 0 in enumeration order. With 2 devices, --device 1 passes, while
    // --device 2 fails with a message that names the count.
    if (device < static_cast<int>(devices.size())) return RC_BENCH_GO_AHEAD;
    return rcBenchError(RC_BENCH_EXIT_USAGE, "there is no device " + std::to_string(device) + " (" + std::to_string(devices.size()) +
                               (devices.size() == 1 ? " device" : " devices") + ": --list-devices shows them)");
}

int rcBenchListDevices() {
    std::vector<OffscreenDevice> devices;
    std::string error;
    if (!tkListOffscreenDevices(&devices, &error)) return rcBenchError(RC_BENCH_EXIT_FAILED, error);
    for (size_t i = 0; i < devices.size(); ++i) {
        const OffscreenDevice& device = devices[i];
        std::printf("%zu: %s (%s)\n", i, device.file.empty() ? "no device file" : device.file.c_str(),
                    device.driver.c_str());
    }
    // An empty list is still reported as success.
    if (devices.empty()) std::printf("no EGL devices\n");
    return RC_BENCH_EXIT_OK;
}
