#include "bench/program/setup/platforms.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/program/setup/errors.h"
#include "bench/program/setup/plan.h"
#include "platform/offscreen.h"

std::string rcBenchChoosePlatform(const BenchOptions* options) {
    if (!options->platform.empty()) return options->platform;
    if (options->device >= 0) return "egl";
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0' ? "glx" : "egl";
}

const char* rcBenchFrameEnd(const std::string& platform) { return platform == "egl" ? "glFinish" : "swap"; }

int rcBenchCheckDevice(int device) {
    if (device < 0) return RC_BENCH_GO_AHEAD;
    std::vector<OffscreenDevice> devices;
    std::string error;
    if (!tkListOffscreenDevices(&devices, &error)) return rcBenchError(2, error);
    if (device < static_cast<int>(devices.size())) return RC_BENCH_GO_AHEAD;
    return rcBenchError(2, "there is no device " + std::to_string(device) + " (" + std::to_string(devices.size()) +
                               (devices.size() == 1 ? " device" : " devices") + ": --list-devices shows them)");
}

int rcBenchListDevices() {
    std::vector<OffscreenDevice> devices;
    std::string error;
    if (!tkListOffscreenDevices(&devices, &error)) return rcBenchError(1, error);
    for (size_t i = 0; i < devices.size(); ++i) {
        const OffscreenDevice& device = devices[i];
        std::printf("%zu: %s (%s)\n", i, device.file.empty() ? "no device file" : device.file.c_str(),
                    device.driver.c_str());
    }
    if (devices.empty()) std::printf("no EGL devices\n");
    return 0;
}
