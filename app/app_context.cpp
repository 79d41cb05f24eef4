/*
 * Resets the application record: all zeros first, then the few non-zero start values.
 */
#include "app/app_context.h"

#include <cstring>

void rcResetContext(AppContext* app) {
    std::memset(static_cast<void*>(app), 0, sizeof *app);
    app->options = rcDefaultOptions();
    app->cache = rcMakeRenderStateCache(nullptr);
    app->firstFrame = 1;
    app->swapsBuffers = 1;
}
