/*
 * Holds the fixed table of benchmark configurations, each a name, a description, an optional fixed
 * window size and a function that changes the default display options. A configuration's options
 * are the defaults from rcDefaultOptions with its function applied, and its window is the fixed
 * size when both sides are set, otherwise the run's size.
 */
#include "bench/program/setup/configs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Each function changes one field of the defaults; asDefault leaves them as they are.
void asDefault(DisplayOptions*) {}
void wireFrame(DisplayOptions* o) { o->wireFrame = 1; }
void flatShading(DisplayOptions* o) { o->smoothShading = 0; }
void noFog(DisplayOptions* o) { o->fog = 0; }
void noShadows(DisplayOptions* o) { o->shadows = 0; }
void noCulling(DisplayOptions* o) { o->appCulling = 0; }
void onBoard(DisplayOptions* o) { o->onBoardView = 1; }
void antialias(DisplayOptions* o) { o->antialias = 1; }
// Twenty carriages: carriages 0 to 19.
void twentyCarriages(DisplayOptions* o) { o->lastCarriage = 19; }

}  // namespace

// A size of 0 by 0 means the run's size; names should differ, since rcBenchFindConfig returns the
// first match.
const BenchConfig rcBenchConfigs[] = {
    {"default", "the options the demo starts with", 0, 0, asDefault},
    {"wireframe", "wire frame (colour cleared each frame, no depth test)", 0, 0, wireFrame},
    {"flat", "flat shading", 0, 0, flatShading},
    {"nofog", "fog off", 0, 0, noFog},
    {"noshadows", "projected shadows off", 0, 0, noShadows},
    {"noculling", "application culling and level choice off", 0, 0, noCulling},
    {"onboard", "the on-board view from the lead carriage", 0, 0, onBoard},
    {"antialias", "accumulation-buffer antialiasing, eight passes a frame", 0, 0, antialias},
    {"carriages20", "a train of twenty carriages", 0, 0, twentyCarriages},
    {"default-1280x720", "the default options in a 1280 x 720 window", 1280, 720, asDefault},
};

// Taken from the table's size, so adding a row needs no other change.
int rcBenchConfigCount() { return static_cast<int>(sizeof rcBenchConfigs / sizeof rcBenchConfigs[0]); }

// Linear search by exact strcmp; null when no name matches.
const BenchConfig* rcBenchFindConfig(const char* name) {
    for (int i = 0; i < rcBenchConfigCount(); ++i)
        if (std::strcmp(rcBenchConfigs[i].name, name) == 0) return &rcBenchConfigs[i];
    return nullptr;
}

DisplayOptions rcBenchConfigOptions(const BenchConfig* config) {
    DisplayOptions options = rcDefaultOptions();
    config->apply(&options);
    return options;
}

// Both fixed sides must be positive: default-1280x720 gives 1280 x 720 whatever the run's size,
// and every other row takes runWidth by runHeight.
void rcBenchWindowSize(const BenchConfig* config, int runWidth, int runHeight, int* width, int* height) {
    if (config->fixedWidth > 0 && config->fixedHeight > 0) {
        *width = config->fixedWidth;
        *height = config->fixedHeight;
    } else {
        *width = runWidth;
        *height = runHeight;
    }
}

void rcBenchPrintConfigs() {
    for (int i = 0; i < rcBenchConfigCount(); ++i) {
        const BenchConfig* config = &rcBenchConfigs[i];
        std::string size = config->fixedWidth > 0
                               ? std::to_string(config->fixedWidth) + "x" + std::to_string(config->fixedHeight)
                               : "run size";
        // Names are padded to 18 columns; the longest, default-1280x720, has 16 characters.
        std::printf("%-18s %-10s %s\n", config->name, size.c_str(), config->description);
    }
}
