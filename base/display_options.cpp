/*
 * Builds the starting options: value-initialisation zeroes every field, then the listed switches
 * are set to 1 and the look angles are given.
 */
#include "base/display_options.h"

DisplayOptions rcDefaultOptions() {
    DisplayOptions options{};
    options.smoothShading = 1;
    options.dither = 1;
    options.appCulling = 1;
    options.fog = 1;
    options.backfaceRemoval = 1;
    options.shadows = 1;
    options.texturedCarriages = 1;
    options.showCarriages = 1;
    options.doubleBuffer = 1;
    options.lookYaw = 0.0f;
    options.lookPitch = 60.0f;
    return options;
}
