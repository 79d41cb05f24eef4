// The track sections and supports compiled into display lists: three drawing
// levels and a ground shadow for each group.
#pragma once

#include <cstdint>

#include "ride/coaster_state.h"

struct TrackLists {
    uint32_t segmentListBase;     // first of the (numSections + numSupports) * 4 list ids
    uint32_t trackTextureList;    // 0 until first built
    uint32_t supportTextureList;  // 0 until first built
    int32_t polygonCounter;       // polygons emitted into the list being compiled
};

// Allocates segmentObjects, sets param = paramInitial and compiles every
// group. Returns 1 on success, 0 when the records cannot be allocated.
int rcBuildTrackLists(CoasterState* state, TrackLists* lists);
// Deletes the group lists and frees segmentObjects (the texture lists stay).
void rcDeleteTrackLists(CoasterState* state, TrackLists* lists);
// Moves a point onto the ground plane along the fixed light direction.
void rcProjectToGround(vec3* point);
