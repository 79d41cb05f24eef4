/*
 * Tests the driver helpers. They decide whether the renderer string shows that the asked-for
 * driver really drew, and which environment variable selects a driver. They also decide which
 * driver names folders of _dri.so files offer.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/program/setup/drivers.h"

TEST(BenchDrivers, TellsTheDriverDrawingFromTheRenderer) {
    struct Case {
        const char* driver;
        const char* renderer;
        bool running;
    };
    const Case cases[] = {
        {"llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", "softpipe", true},
        {"softpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", false},  // the loader fell back
        {"llvmpipe", "softpipe", false},
        {"zink", "zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"zink", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"iris", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},  // hardware names itself otherwise
        {"iris", "unknown", false},
    };
    // Software drivers must appear by name in the renderer. Hardware names itself differently, and
    // only "unknown" counts against it.
    for (const Case& c : cases) EXPECT_EQ(rcBenchDriverRunning(c.driver, c.renderer), c.running) << c.driver << " / " << c.renderer;
}

TEST(BenchDrivers, ChoosesGalliumSoftwareDriversAndOverridesTheLoaderOtherwise) {
    EXPECT_STREQ(rcBenchDriverChoice("softpipe").variable, "GALLIUM_DRIVER");
    EXPECT_EQ(rcBenchDriverChoice("softpipe").value, "softpipe");
    // Any driver other than the software ones is chosen through the loader override variable
    // instead.
    EXPECT_STREQ(rcBenchDriverChoice("radeonsi").variable, "MESA_LOADER_DRIVER_OVERRIDE");
}

TEST(BenchDrivers, OffersTheSoftwareDriversAndTheLoadersFiles) {
    char folder[] = "/tmp/bench-drivers-XXXXXX";
    // mkdtemp replaces XXXXXX in place, so folder then holds the created directory's path.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    // Empty files are enough, since only the names are read. llvmpipe, softpipe and iris must be
    // offered while swrast, kms_swrast and a bare _dri.so are not, and a file without the suffix
    // is ignored.
    for (const char* file : {"iris_dri.so", "swrast_dri.so", "kms_swrast_dri.so", "notes.txt", "_dri.so"})
        std::ofstream(dir + "/" + file) << "";
    // A folder that does not exist is listed too and must not stop the others being read.
    std::vector<std::string> names = rcBenchAvailableDrivers({dir, "/nonexistent"});
    auto has = [&names](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_TRUE(has("llvmpipe") && has("softpipe") && has("iris"));
    EXPECT_FALSE(has("swrast") || has("kms_swrast") || has("notes.txt") || has(""));
    for (const char* file : {"iris_dri.so", "swrast_dri.so", "kms_swrast_dri.so", "notes.txt", "_dri.so"})
        std::remove((dir + "/" + file).c_str());
    rmdir(folder);
}
