// The Mesa drivers a run can be asked for by name, and how a driver is
// chosen and recognised.
#pragma once

#include <string>
#include <vector>

// The software rasterisers of Mesa's Gallium loader, chosen with GALLIUM_DRIVER.
extern const char* const rcBenchGalliumSoftwareDrivers[];
int rcBenchGalliumSoftwareDriverCount();

// The names a run accepts on this machine: the Gallium software drivers
// and, for a machine with a GPU, every NAME_dri.so Mesa's loader finds in
// the folders given (chosen with MESA_LOADER_DRIVER_OVERRIDE).
std::vector<std::string> rcBenchAvailableDrivers(const std::vector<std::string>& driverFolders);
// The folders Mesa's loader searches: LIBGL_DRIVERS_PATH, else the usual ones.
std::vector<std::string> rcBenchDriverFolders();

bool rcBenchIsGalliumSoftwareDriver(const std::string& name);

// The environment variable and value that choose the driver for a process.
struct DriverChoice {
    const char* variable;
    std::string value;
};
DriverChoice rcBenchDriverChoice(const std::string& name);

// Whether the GL renderer string shows that the driver asked for is the one
// drawing: a Gallium software driver names itself in it; for a hardware
// driver, the loader's fall-back to a software one gives it away.
bool rcBenchDriverRunning(const std::string& name, const std::string& renderer);
