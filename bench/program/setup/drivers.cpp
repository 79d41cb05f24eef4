/*
 * Knows Mesa's Gallium software rasterisers by name, and lists the driver names a run may ask for
 * by scanning loader folders for NAME_dri.so files. It also maps a name to the environment
 * variable that selects it, and checks a GL renderer string against the name asked for.
 * rcBenchDriverFolders feeds rcBenchAvailableDrivers. rcBenchDriverChoice and rcBenchDriverRunning
 * both branch on rcBenchIsGalliumSoftwareDriver, so a name in the table is treated as software
 * everywhere. No state is kept beyond that constant table.
 */
#include "bench/program/setup/drivers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

// rcBenchAvailableDrivers lists these first and in this order, and every software-name check below
// walks this table.
const char* const rcBenchGalliumSoftwareDrivers[] = {"llvmpipe", "softpipe"};

int rcBenchGalliumSoftwareDriverCount() {
    // The element count comes from the array's size, 2 here, so a name added to the table is
    // counted with no other change.
    return static_cast<int>(sizeof rcBenchGalliumSoftwareDrivers / sizeof rcBenchGalliumSoftwareDrivers[0]);
}

namespace {

std::string lowerCase(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127, which a plain char
    // would pass as negative.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The match is exact and case-sensitive: "LLVMpipe" is not a software driver here and goes to
// MESA_LOADER_DRIVER_OVERRIDE.
bool rcBenchIsGalliumSoftwareDriver(const std::string& name) {
    for (int i = 0; i < rcBenchGalliumSoftwareDriverCount(); ++i)
        if (name == rcBenchGalliumSoftwareDrivers[i]) return true;
    return false;
}

std::vector<std::string> rcBenchDriverFolders() {
    const char* path = std::getenv("LIBGL_DRIVERS_PATH");
    std::vector<std::string> folders;
    // A variable that is set but empty falls through to the default folders, the same as an unset
    // one.
    if (path != nullptr && path[0] != '\0') {
        std::string list = path;
        size_t start = 0;
        // The list is split on ':' and empty entries are skipped: "/a::/b:" gives /a and /b. The
        // loop runs while start is at most the size, and find's npos is clamped to the size, so
        // the last entry, with no colon after it, is still taken.
        while (start <= list.size()) {
            size_t colon = std::min(list.find(':', start), list.size());
            if (colon > start) folders.push_back(list.substr(start, colon - start));
            start = colon + 1;
        }
        return folders;
    }
    return {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri", "/usr/lib64/dri", "/usr/lib/dri"};
}

std::vector<std::string> rcBenchAvailableDrivers(const std::vector<std::string>& driverFolders) {
    std::vector<std::string> names;
    // The software names are listed whatever the folders hold, even when none of them can be read.
    for (int i = 0; i < rcBenchGalliumSoftwareDriverCount(); ++i) names.push_back(rcBenchGalliumSoftwareDrivers[i]);
    const std::string suffix = "_dri.so";
    for (const std::string& folder : driverFolders) {
        std::error_code error;
        // With the error_code form, a missing or unreadable folder gives an empty iteration
        // instead of an exception, and the next folder is tried.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            std::string file = entry.path().filename().string();
            // The name must be longer than the suffix, so a file called just _dri.so gives no
            // empty name.
            if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            std::string name = file.substr(0, file.size() - suffix.size());
            // The software loaders are not drivers of their own.
            if (name == "swrast" || name == "kms_swrast") continue;
            // A driver found in two folders is listed once, at its first place; so is a file named
            // after a software driver already listed.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    return names;
}

DriverChoice rcBenchDriverChoice(const std::string& name) {
    // Software drivers go through GALLIUM_DRIVER and every other name through the loader override,
    // with the name unchanged in both.
    if (rcBenchIsGalliumSoftwareDriver(name)) return DriverChoice{"GALLIUM_DRIVER", name};
    return DriverChoice{"MESA_LOADER_DRIVER_OVERRIDE", name};
}

bool rcBenchDriverRunning(const std::string& name, const std::string& renderer) {
    // The renderer is compared in lower case. A software name is matched as it stands, so only the
    // lower-case names of the table can match.
    std::string shown = lowerCase(renderer);
    if (rcBenchIsGalliumSoftwareDriver(name)) return shown.find(name) != std::string::npos;
    // A hardware driver whose lower-cased name appears anywhere in the renderer counts as running.
    if (shown.find(lowerCase(name)) != std::string::npos) return true;
    // Otherwise a software rasteriser named in the renderer means the loader fell back: asked for
    // radeonsi, the renderer "llvmpipe (LLVM ...)" gives false.
    for (int i = 0; i < rcBenchGalliumSoftwareDriverCount(); ++i)
        if (shown.find(rcBenchGalliumSoftwareDrivers[i]) != std::string::npos) return false;
    // With neither name in it, any renderer but an empty one or "unknown" is taken as the hardware
    // driver running.
    return !shown.empty() && shown != "unknown";
}
