// Every record the program keeps for its whole life, in one place. There is
// one instance (owned by the entry point) and everything else receives the
// parts it needs by pointer.
#pragma once

#include <cstdint>

#include "app/accum_target.h"
#include "base/display_options.h"
#include "base/frame_clock.h"
#include "app/full_screen.h"
#include "geometry/object_record.h"
#include "geometry/terrain.h"
#include "geometry/track_lists.h"
#include "render/feedback_stats.h"
#include "render/scene.h"
#include "render/state_cache.h"
#include "ride/coaster_state.h"

struct AppContext {
    CoasterState state;
    DisplayOptions options;
    FrameClock clock;
    RenderStateCache cache;
    SceneObjects objects;
    TrackLists trackLists;
    TerrainGrid terrain;
    uint32_t fontListBase;
    FullScreenState fullScreen;
    FeedbackCapture feedback;
    int32_t firstFrame;  // 1 until the end of the first frame; no capture is served then
    // How a double-buffered frame ends: 1 with a buffer swap (a window); 0
    // with glFinish alone (an offscreen surface, which has nothing to swap).
    int32_t swapsBuffers;
    AccumTarget accum;  // where antialiasing sums its passes
};

// A context at its start values: zeroed records, default options, an empty
// render-state cache, firstFrame 1, frames ending in a swap, antialiasing
// in the accumulation buffer.
void rcResetContext(AppContext* app);
